#include "SysVar_Timer.h"

#include "SysVarProvider.h"

#include <mmsystem.h>

namespace {

// Set when the library is loaded.
DWORD g_sysVarTimerOrigin = timeGetTime();

} // namespace

long CSysVar_Timer::GetValue(CPageElement*)
{
    return static_cast<long>((CSysVarProvider::Get().GetTime() - g_sysVarTimerOrigin) / 1000u);
}

void CSysVar_Timer::Restart()
{
    g_sysVarTimerOrigin = CSysVarProvider::Get().GetTime();
}
