#pragma once

#include <afxwin.h>
#include <atlwin.h>
#include <winext_export.h>

class CMsgHookManager;

/// Offered a window message, a hook turns it into one call per kind of input; a handler that
/// answers nonzero takes the message (result 1). Every handler declines by default.
class WINEXT_EXPORT CMsgHook : public CMessageMap
{
public:
    CMsgHook() = default;
    CMsgHook(const CMsgHook&) = delete;
    CMsgHook& operator=(const CMsgHook&) = delete;
    /// Leaves the manager's list it is in.
    ~CMsgHook() override;

    /// Only the default map (id 0) exists; messages outside the input table are never taken.
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD dwMsgMapID) override;

    // Points are client coordinates, copies a handler may change freely.
    virtual int MouseMove(UINT nFlags, CPoint& point);
    virtual int LButtonDown(UINT nFlags, CPoint& point);
    virtual int LButtonDblClk(UINT nFlags, CPoint& point);
    virtual int LButtonUp(UINT nFlags, CPoint& point);
    virtual int RButtonDown(UINT nFlags, CPoint& point);
    virtual int RButtonDblClk(UINT nFlags, CPoint& point);
    virtual int RButtonUp(UINT nFlags, CPoint& point);
    virtual int DoSetCursor(UINT nHitTest, UINT message);
    // The window arguments below carry the raw window handle of the message under the window
    // type: use them as HWND, never as objects.
    virtual int DoSetFocus(CWnd* pOldWnd);
    virtual int DoKillFocus(CWnd* pNewWnd);
    virtual int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual int DoOnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual int DoOnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    /// The point is in screen coordinates.
    virtual int ContextMenu(CWnd* pWnd, CPoint point);
    virtual int DoOnTimer(UINT_PTR nIDEvent);
    virtual void SetMsgHookManager(CMsgHookManager* pManager);
    /// Deletes this hook.
    virtual void DeleteHook();

    CMsgHookManager* GetMsgHookManager() const { return m_pManager; }

protected:
    int MsgSetFocus(WPARAM wParam, LPARAM lParam);
    int MsgKillFocus(WPARAM wParam, LPARAM lParam);
    int MsgSetCursor(WPARAM wParam, LPARAM lParam);
    int MsgContextMenu(WPARAM wParam, LPARAM lParam);
    int MsgKeyDown(WPARAM wParam, LPARAM lParam);
    int MsgKeyUp(WPARAM wParam, LPARAM lParam);
    int MsgChar(WPARAM wParam, LPARAM lParam);
    int MsgOnTimer(WPARAM wParam, LPARAM lParam);
    int MsgMouseMove(WPARAM wParam, LPARAM lParam);
    int MsgLButtonDown(WPARAM wParam, LPARAM lParam);
    int MsgLButtonUp(WPARAM wParam, LPARAM lParam);
    int MsgLButtonDblClk(WPARAM wParam, LPARAM lParam);
    int MsgRButtonDown(WPARAM wParam, LPARAM lParam);
    int MsgRButtonUp(WPARAM wParam, LPARAM lParam);
    int MsgRButtonDblClk(WPARAM wParam, LPARAM lParam);

private:
    CMsgHookManager* m_pManager = nullptr;
};
