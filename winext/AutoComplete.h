#pragma once

#include <windows.h>
#include <winext_export.h>

/// Switches on the shell's completion in an edit window with the shell's SHACF_ flags, bound
/// at run time; FALSE for a null window or when the shell lacks it or refuses.
WINEXT_EXPORT int SetupForAutoComplete(HWND hWndEdit, DWORD dwFlags);
