/*
 * Takes the day of the month, 1 to 31, from local time.
 */
#include "SysVar_DateDay.h"

#include "SysVarProvider.h"

long CSysVar_DateDay::GetValue(CPageElement*)
{
    return CSysVarProvider::Get().GetLocalTime().wDay;
}
