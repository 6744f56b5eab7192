/*
 * Reads the hour, 0 to 23, from the provider's local time.
 */
#include "SysVar_TimeHour.h"

#include "SysVarProvider.h"

const long CSysVar_TimeHour::GetValue(CPageElement*)
{
    return CSysVarProvider::Get().GetLocalTime().wHour;
}
