#pragma once

// The rich-text control's HTML add-on ("hts32.dll"), reached by ordinal like the control.

#include <windows.h>

#pragma GCC visibility push(default)

extern "C" {
/// Enables HTML for the control: from then on its loading operation (31) takes HTML as well.
/// The second window is the one whose messages the add-on sees; here always the control.
BOOL Ordinal3(HWND hWnd, HWND hTarget);
/// Replaces the control's text by HTML (UTF-8, length bytes); false for a control without the
/// add-on or a text that holds no markup.
BOOL Ordinal4(HWND hWnd, LPCSTR html, LONG length);
}

#pragma GCC visibility pop
