#include "SysVarList.h"

#include "SysVarProvider.h"
#include "SysVar_ColorBits.h"
#include "SysVar_Colors.h"
#include "SysVar_ComputerName.h"
#include "SysVar_Cpu.h"
#include "SysVar_CursorXpos.h"
#include "SysVar_CursorYpos.h"
#include "SysVar_Date.h"
#include "SysVar_DateDay.h"
#include "SysVar_DateMonth.h"
#include "SysVar_DateYear.h"
#include "SysVar_DesktopDir.h"
#include "SysVar_DocDir.h"
#include "SysVar_Key.h"
#include "SysVar_Os.h"
#include "SysVar_PageCount.h"
#include "SysVar_PageName.h"
#include "SysVar_PageNum.h"
#include "SysVar_PageRange.h"
#include "SysVar_ProgramDir.h"
#include "SysVar_ScreenXsize.h"
#include "SysVar_ScreenYsize.h"
#include "SysVar_SystemDir.h"
#include "SysVar_TempDir.h"
#include "SysVar_Time.h"
#include "SysVar_TimeHour.h"
#include "SysVar_TimeMin.h"
#include "SysVar_TimeSec.h"
#include "SysVar_Timer.h"
#include "SysVar_UserName.h"
#include "SysVar_WindowsDir.h"

#include <mmsystem.h>

namespace {

// Set when the library is loaded.
DWORD g_sysVarTimerOrigin = timeGetTime();

} // namespace

CSysVarList::CSysVarList()
{
    AddLast(new CSysVar_ColorBits);
    AddLast(new CSysVar_Colors);
    AddLast(new CSysVar_ComputerName);
    AddLast(new CSysVar_Cpu);
    AddLast(new CSysVar_CursorXpos);
    AddLast(new CSysVar_CursorYpos);
    AddLast(new CSysVar_Date);
    AddLast(new CSysVar_DateDay);
    AddLast(new CSysVar_DateMonth);
    AddLast(new CSysVar_DateYear);
    AddLast(new CSysVar_DesktopDir);
    AddLast(new CSysVar_DocDir);
    AddLast(new CSysVar_Key);
    AddLast(new CSysVar_Os);
    AddLast(new CSysVar_PageCount);
    AddLast(new CSysVar_PageName);
    AddLast(new CSysVar_PageNum);
    AddLast(new CSysVar_PageRange);
    AddLast(new CSysVar_ProgramDir);
    AddLast(new CSysVar_ScreenXsize);
    AddLast(new CSysVar_ScreenYsize);
    AddLast(new CSysVar_SystemDir);
    AddLast(new CSysVar_TempDir);
    AddLast(new CSysVar_Time);
    AddLast(new CSysVar_TimeHour);
    AddLast(new CSysVar_TimeMin);
    AddLast(new CSysVar_TimeSec);
    AddLast(new CSysVar_Timer);
    AddLast(new CSysVar_UserName);
    AddLast(new CSysVar_WindowsDir);
}

void CSysVarList::Reset()
{
    g_sysVarTimerOrigin = CSysVarProvider::Get().GetTime();
}

DWORD CSysVarList::GetTimerOrigin()
{
    return g_sysVarTimerOrigin;
}
