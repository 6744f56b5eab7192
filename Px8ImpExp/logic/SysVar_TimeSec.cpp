/*
 * Reads the second of the minute from the provider's local time.
 */
#include "SysVar_TimeSec.h"

#include "SysVarProvider.h"

const long CSysVar_TimeSec::GetValue(CPageElement*)
{
    return CSysVarProvider::Get().GetLocalTime().wSecond;
}
