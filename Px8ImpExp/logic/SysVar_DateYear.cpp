/*
 * Reads the full year, such as 1999, from the provider's local time.
 */
#include "SysVar_DateYear.h"

#include "SysVarProvider.h"

const long CSysVar_DateYear::GetValue(CPageElement*)
{
    return CSysVarProvider::Get().GetLocalTime().wYear;
}
