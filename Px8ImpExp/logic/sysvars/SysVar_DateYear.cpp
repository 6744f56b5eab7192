/*
 * Takes the full year from local time, 1999 rather than 99.
 */
#include "SysVar_DateYear.h"

#include "SysVarProvider.h"

long CSysVar_DateYear::GetValue(CPageElement*)
{
    return CSysVarProvider::Get().GetLocalTime().wYear;
}
