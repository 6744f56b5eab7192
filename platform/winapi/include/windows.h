#pragma once

#pragma GCC visibility push(default)

// All of the Windows API the layer offers, as <windows.h> gathers it, in the order it builds up.
// clang-format off
#include "minwindef.h"
#include "winerror.h"
#include "errhandlingapi.h"
#include "wincrt.h"
#include "stringapiset.h"
#include "guiddef.h"
#include "unknwn.h"
#include "objbase.h"
#include "oleauto.h"
#include "winreg.h"
#include "winprofile.h"
#include "fileapi.h"
#include "lfile.h"
#include "shlwapi.h"
#include "shlobj.h"
#include "libloaderapi.h"
#include "synchapi.h"
#include "processthreadsapi.h"
#include "sysinfoapi.h"
#include "winnls.h"
#include "mmsystem.h"
#include "wingdi.h"
#include "winuser.h"
// clang-format on
#ifndef WIN32_LEAN_AND_MEAN
#include "commdlg.h"
#endif

#pragma GCC visibility pop
