#include "SysVar_TimeSec.h"

#include "SysVarProvider.h"

long CSysVar_TimeSec::GetValue(CPageElement*)
{
    return CSysVarProvider::Get().GetLocalTime().wSecond;
}
