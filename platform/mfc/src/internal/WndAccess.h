#pragma once

#include "afxwnd.h"

namespace platform::internal {

/// What the window layer's own files need of CWnd beyond its public face.
struct WndAccess
{
    /// Attaches a window being created to pWnd and installs AfxWndProc in front of its class
    /// procedure.
    static void AttachCreated(CWnd* pWnd, HWND hWnd);
    static LRESULT WindowProc(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam);
    /// The first child of hParent with the control id nID, or null.
    static HWND FindChild(HWND hParent, int nID);
    static BOOL OnWndMsg(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

} // namespace platform::internal
