#pragma once

#include <afxstr.h>
#include <windows.h>

namespace inspector::internal {

/// Where a resource of this library is read: the language module or the program when they
/// carry it, else the library's own resources.
HINSTANCE ResourceModule(LPCSTR name, LPCSTR type);
/// The dialog template id from there, or null.
LPCDLGTEMPLATE FindDialogTemplate(UINT id);
/// One of the library's own strings, from there.
CString LoadLibraryString(UINT id);

} // namespace inspector::internal
