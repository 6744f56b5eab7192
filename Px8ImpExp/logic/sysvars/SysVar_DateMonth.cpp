/*
 * Takes the month from local time, with January as 1.
 */
#include "SysVar_DateMonth.h"

#include "SysVarProvider.h"

long CSysVar_DateMonth::GetValue(CPageElement*)
{
    return CSysVarProvider::Get().GetLocalTime().wMonth;
}
