#include "SysVar_TimeMin.h"

#include "SysVarProvider.h"

long CSysVar_TimeMin::GetValue(CPageElement*)
{
    return CSysVarProvider::Get().GetLocalTime().wMinute;
}
