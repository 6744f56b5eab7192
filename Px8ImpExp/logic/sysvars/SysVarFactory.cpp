/*
 * Creates the system variables and appends them to a list given by the caller. AddSystemVariables
 * is the plain function that CSysVarList's constructor calls, and it forwards to
 * CSysVarFactory::AddAll, so the list code needs none of the variable headers included here.
 */
#include "SysVarFactory.h"

#include "SysVarSource.h"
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

#include <Px8ImpExp/VarList.h>

// The list receives the only pointer to each new object. Nothing here looks for variables already
// present, so call this once for a list.
void CSysVarFactory::AddAll(CVarList& list)
{
    // The order is by class name with capitals before small letters, which is why Timer follows
    // TimeSec. A new variable needs both its header above and a line here, and a line put in the
    // middle shifts the position of those after it.
    list.AddLast(new CSysVar_ColorBits);
    list.AddLast(new CSysVar_Colors);
    list.AddLast(new CSysVar_ComputerName);
    list.AddLast(new CSysVar_Cpu);
    list.AddLast(new CSysVar_CursorXpos);
    list.AddLast(new CSysVar_CursorYpos);
    list.AddLast(new CSysVar_Date);
    list.AddLast(new CSysVar_DateDay);
    list.AddLast(new CSysVar_DateMonth);
    list.AddLast(new CSysVar_DateYear);
    list.AddLast(new CSysVar_DesktopDir);
    list.AddLast(new CSysVar_DocDir);
    list.AddLast(new CSysVar_Key);
    list.AddLast(new CSysVar_Os);
    list.AddLast(new CSysVar_PageCount);
    list.AddLast(new CSysVar_PageName);
    list.AddLast(new CSysVar_PageNum);
    list.AddLast(new CSysVar_PageRange);
    list.AddLast(new CSysVar_ProgramDir);
    list.AddLast(new CSysVar_ScreenXsize);
    list.AddLast(new CSysVar_ScreenYsize);
    list.AddLast(new CSysVar_SystemDir);
    list.AddLast(new CSysVar_TempDir);
    list.AddLast(new CSysVar_Time);
    list.AddLast(new CSysVar_TimeHour);
    list.AddLast(new CSysVar_TimeMin);
    list.AddLast(new CSysVar_TimeSec);
    list.AddLast(new CSysVar_Timer);
    list.AddLast(new CSysVar_UserName);
    list.AddLast(new CSysVar_WindowsDir);
}

void AddSystemVariables(CVarList& list)
{
    CSysVarFactory::AddAll(list);
}
