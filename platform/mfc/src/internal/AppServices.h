#pragma once

// The application's resource chain and message boxes belong to the windowing part of the
// library. The part without windows calls them through weak references: they resolve when the
// program links the windowing part as well, and are null in a program without windows, which
// then uses its own module's resources and shows no box.

#include "../../include/afxwnd.h"

HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType) __attribute__((weak));
int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) __attribute__((weak));
int AFXAPI AfxLoadString(UINT nIDS, LPTSTR lpszBuf, UINT nMaxBuf) __attribute__((weak));
// AfxMessageBox is overloaded, and clang binds an overloaded name strongly even when one of its
// declarations is weak, which leaves the part without windows unlinkable on its own: exception
// reports reach the box through this single name instead.
int AFXAPI AfxReportMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
    __attribute__((weak, visibility("default")));

// The module of the first library application object, in construction order, that holds the
// resource; null when none does.
HINSTANCE AfxFindLibraryResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);
