#include "SysVar_TimeHour.h"

#include "SysVarProvider.h"

long CSysVar_TimeHour::GetValue(CPageElement*)
{
    return CSysVarProvider::Get().GetLocalTime().wHour;
}
