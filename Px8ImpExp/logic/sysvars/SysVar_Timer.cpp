#include "SysVar_Timer.h"

#include "SysVarList.h"
#include "SysVarProvider.h"

long CSysVar_Timer::GetValue(CPageElement*)
{
    return static_cast<long>((CSysVarProvider::Get().GetTime() - CSysVarList::GetTimerOrigin())
                             / 1000u);
}
