#pragma once

#include <afxwin.h>

/// Makes a window class its own state manager: every message is offered to the manager (and
/// so to its states) before the window's message map sees it.
template <class TWindow, class TManager> class CMsgHookManagerT : public TWindow, public TManager
{
public:
    CMsgHookManagerT() = default;
    /// The manager part goes first, deleting the states while the window still exists.
    ~CMsgHookManagerT() override { TManager::CleanUp(); }

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        LRESULT result = 0;
        if (TManager::ProcessWindowMessageEx(TWindow::GetSafeHwnd(), message, wParam, lParam,
                                             result, 0)) {
            if (pResult)
                *pResult = result;
            return TRUE;
        }
        return TWindow::OnWndMsg(message, wParam, lParam, pResult);
    }
};
