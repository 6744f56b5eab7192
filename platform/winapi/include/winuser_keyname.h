#pragma once

#pragma GCC visibility push(default)

// The names of keys as menus and shortcut texts show them ("Ctrl", "F12", "Page Up"). Kept out
// of windows.h so that adding it did not rebuild every module; include it where it is used.
#include "windows.h"

/// The name of the key whose scan code is in bits 16-23 of lParam (bit 24: the extended key);
/// the length copied into lpString, 0 for a key without a name.
int GetKeyNameTextA(LONG lParam, LPSTR lpString, int cchSize);
inline int GetKeyNameText(LONG lParam, LPSTR lpString, int cchSize)
{
    return GetKeyNameTextA(lParam, lpString, cchSize);
}

#pragma GCC visibility pop
