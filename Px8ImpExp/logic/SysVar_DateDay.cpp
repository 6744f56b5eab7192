/*
 * Reads the day of the month from the provider's local time.
 */
#include "SysVar_DateDay.h"

#include "SysVarProvider.h"

const long CSysVar_DateDay::GetValue(CPageElement*)
{
    return CSysVarProvider::Get().GetLocalTime().wDay;
}
