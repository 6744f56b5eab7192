#pragma once

// Everything of the Windows API that the layer offers, as <windows.h> gathers it.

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

#ifndef WIN32_LEAN_AND_MEAN
#include "commdlg.h"
#endif
