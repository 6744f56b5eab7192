/*
 * Reads the month from the provider's local time; January is 1.
 */
#include "SysVar_DateMonth.h"

#include "SysVarProvider.h"

const long CSysVar_DateMonth::GetValue(CPageElement*)
{
    return CSysVarProvider::Get().GetLocalTime().wMonth;
}
