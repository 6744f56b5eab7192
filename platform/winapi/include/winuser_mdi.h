#pragma once

#pragma GCC visibility push(default)

// The multiple-document interface: the "MDICLIENT" window class that holds a frame's document
// windows, and the default procedures of MDI frames and children. Include it beside <windows.h>.

#include "winuser_window.h"

#define MDIS_ALLCHILDSTYLES 0x0001
#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002

typedef struct tagCLIENTCREATESTRUCT
{
    HANDLE hWindowMenu; // the menu that lists the children; may be null
    UINT idFirstChild;  // command id of the first child's item
} CLIENTCREATESTRUCT, *LPCLIENTCREATESTRUCT;

typedef struct tagMDICREATESTRUCTA
{
    LPCSTR szClass;
    LPCSTR szTitle;
    HANDLE hOwner;
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;
    LPARAM lParam;
} MDICREATESTRUCTA, *LPMDICREATESTRUCTA;
typedef MDICREATESTRUCTA MDICREATESTRUCT;
typedef LPMDICREATESTRUCTA LPMDICREATESTRUCT;

extern "C" {
/// The default of an MDI frame: sizes the client to the frame's client area, activates a child
/// chosen from the window menu and hands the focus to the client.
LRESULT DefFrameProcA(HWND hWnd, HWND hWndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam);
/// The default of an MDI child: activation by click or WM_CHILDACTIVATE, maximising and
/// restoring through the client, SC_CLOSE as WM_CLOSE.
LRESULT DefMDIChildProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
}

inline LRESULT DefFrameProc(HWND h, HWND c, UINT m, WPARAM w, LPARAM l)
{
    return DefFrameProcA(h, c, m, w, l);
}
inline LRESULT DefMDIChildProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return DefMDIChildProcA(h, m, w, l);
}

#pragma GCC visibility pop
