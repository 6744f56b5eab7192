#pragma once

#pragma GCC visibility push(default)

// Automatic completion of an edit window's text. Modules bind SHAutoComplete at run time from
// "SHLWAPI.DLL".

#include "minwindef.h"

#define SHACF_DEFAULT 0x00000000
#define SHACF_FILESYSTEM 0x00000001
#define SHACF_URLHISTORY 0x00000002
#define SHACF_URLMRU 0x00000004
#define SHACF_URLALL (SHACF_URLHISTORY | SHACF_URLMRU)
#define SHACF_USETAB 0x00000008
#define SHACF_FILESYS_ONLY 0x00000010
#define SHACF_FILESYS_DIRS 0x00000020
#define SHACF_AUTOSUGGEST_FORCE_ON 0x10000000
#define SHACF_AUTOSUGGEST_FORCE_OFF 0x20000000
#define SHACF_AUTOAPPEND_FORCE_ON 0x40000000
#define SHACF_AUTOAPPEND_FORCE_OFF 0x80000000

extern "C" {
/// Offers the file system's paths (folders only with SHACF_FILESYS_DIRS) as completions of a
/// single-line "EDIT" window's text; there is no address history here. E_INVALIDARG for any
/// other window.
HRESULT SHAutoComplete(HWND hwndEdit, DWORD dwFlags);
}

#pragma GCC visibility pop
