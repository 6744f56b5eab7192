/*
 * Reads the minute of the hour from the provider's local time.
 */
#include "SysVar_TimeMin.h"

#include "SysVarProvider.h"

const long CSysVar_TimeMin::GetValue(CPageElement*)
{
    return CSysVarProvider::Get().GetLocalTime().wMinute;
}
