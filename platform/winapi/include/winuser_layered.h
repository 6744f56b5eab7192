#pragma once

#pragma GCC visibility push(default)

// Layered windows: a colour made transparent and/or a constant opacity. The window needs
// WS_EX_LAYERED; the attributes apply to what its back buffer shows. Modules bind these at run
// time from "USER32.DLL".

#include "minwindef.h"

#define LWA_COLORKEY 0x00000001
#define LWA_ALPHA 0x00000002

extern "C" {
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* pcrKey, BYTE* pbAlpha, DWORD* pdwFlags);
}

#pragma GCC visibility pop
