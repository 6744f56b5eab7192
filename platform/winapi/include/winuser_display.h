#pragma once

// The display's settings and the process's priority class, which only the presentation
// library's display manager asks for.

#include "processthreadsapi.h"
#include "wingdi.h"

#pragma GCC visibility push(default)

#define DM_BITSPERPEL 0x00040000
#define DM_PELSWIDTH 0x00080000
#define DM_PELSHEIGHT 0x00100000
#define DM_DISPLAYFREQUENCY 0x00400000

#define ENUM_CURRENT_SETTINGS ((DWORD)-1)
#define ENUM_REGISTRY_SETTINGS ((DWORD)-2)
/// The one mode of the primary screen, "DISPLAY1" at 32 bits, for the current or stored
/// settings and index 0; FALSE for another device or index.
BOOL EnumDisplaySettingsA(LPCSTR lpszDeviceName, DWORD iModeNum, DEVMODEA* lpDevMode);

#define IDLE_PRIORITY_CLASS 0x00000040
#define NORMAL_PRIORITY_CLASS 0x00000020
#define HIGH_PRIORITY_CLASS 0x00000080
#define REALTIME_PRIORITY_CLASS 0x00000100
/// Like thread priorities, the class is remembered and reported; the scheduler is left alone.
BOOL SetPriorityClass(HANDLE hProcess, DWORD dwPriorityClass);
DWORD GetPriorityClass(HANDLE hProcess);

#pragma GCC visibility pop
