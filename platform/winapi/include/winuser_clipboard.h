#pragma once

#pragma GCC visibility push(default)

// The clipboard, shared with the desktop's: what our windows put on it other programs can paste,
// and what other programs copy our windows can read.

#include "minwindef.h"

#define CF_TEXT 1
#ifndef CF_BITMAP
#define CF_BITMAP 2
#endif
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#ifndef CF_DIB
#define CF_DIB 8
#endif
#define CF_PALETTE 9
#define CF_PENDATA 10
#define CF_RIFF 11
#define CF_WAVE 12
#define CF_UNICODETEXT 13
#define CF_ENHMETAFILE 14
#define CF_HDROP 15
#define CF_LOCALE 16
#define CF_DIBV5 17
#define CF_OWNERDISPLAY 0x0080
#define CF_DSPTEXT 0x0081
#define CF_DSPBITMAP 0x0082
#define CF_PRIVATEFIRST 0x0200
#define CF_PRIVATELAST 0x02FF
#define CF_GDIOBJFIRST 0x0300
#define CF_GDIOBJLAST 0x03FF

#define WM_CLIPBOARDUPDATE 0x031D

/// Fails (FALSE) while another window of the process holds the clipboard open. hWndNewOwner may
/// be null: EmptyClipboard then leaves the clipboard without an owner.
BOOL WINAPI OpenClipboard(HWND hWndNewOwner);
/// Publishes what was put since OpenClipboard: listeners get WM_CLIPBOARDUPDATE and the desktop
/// sees the new content.
BOOL WINAPI CloseClipboard();
/// Frees every format (the previous owner first gets WM_DESTROYCLIPBOARD) and makes the window
/// that opened the clipboard its owner. FALSE when the clipboard is not open.
BOOL WINAPI EmptyClipboard();
/// The clipboard takes hMem over (a global block; an HBITMAP for CF_BITMAP) and returns it; a null
/// hMem promises the format, which the owner renders on WM_RENDERFORMAT when it is first asked
/// for, or on WM_RENDERALLFORMATS (opening the clipboard without emptying it) before the owner
/// window is destroyed; a promise it leaves unrendered then goes. Null on failure (not open, not
/// emptied by this opening), when hMem stays the caller's.
HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem);
/// The clipboard's handle, valid until the clipboard is emptied: never free it. Text formats are
/// made from one another, CF_DIB and CF_BITMAP likewise. Null when the format is not there or
/// its owner did not render it.
HANDLE WINAPI GetClipboardData(UINT uFormat);
BOOL WINAPI IsClipboardFormatAvailable(UINT format);
/// The format after format (0: the first), 0 after the last.
UINT WINAPI EnumClipboardFormats(UINT format);
int WINAPI CountClipboardFormats();
HWND WINAPI GetClipboardOwner();
HWND WINAPI GetOpenClipboardWindow();
/// Counts every change of the clipboard's content, ours or another program's.
DWORD WINAPI GetClipboardSequenceNumber();
BOOL WINAPI AddClipboardFormatListener(HWND hwnd);
BOOL WINAPI RemoveClipboardFormatListener(HWND hwnd);

/// The same name (compared without regard to case) gives the same number, from 0xC000 on, here
/// and in our other processes, where it travels as "application/x-nodara-<name>". 0 for an
/// empty name.
UINT WINAPI RegisterClipboardFormatA(LPCSTR lpszFormat);
inline UINT RegisterClipboardFormat(LPCSTR lpszFormat)
{
    return RegisterClipboardFormatA(lpszFormat);
}
/// Copies the registered name, truncated to cchMaxCount - 1 characters; returns its length, 0
/// for a format that is not registered.
int WINAPI GetClipboardFormatNameA(UINT format, LPSTR lpszFormatName, int cchMaxCount);
inline int GetClipboardFormatName(UINT format, LPSTR lpszFormatName, int cchMaxCount)
{
    return GetClipboardFormatNameA(format, lpszFormatName, cchMaxCount);
}

#pragma GCC visibility pop
