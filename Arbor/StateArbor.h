#pragma once

#include <afxwin.h>
#include <arbor_export.h>

class CStateManagerArbor;
struct AFX_CMDHANDLERINFO;

/// An interaction state of a tree window: it receives the window's input and says whether it
/// handled it. Every hook does nothing by default.
class ARBOR_EXPORT CStateArbor
{
public:
    CStateArbor();
    explicit CStateArbor(CStateManagerArbor* pManager);
    virtual ~CStateArbor();

    /// True when this state is its manager's capturing (static) state.
    virtual bool IsActive();
    /// true captures the manager's events; false stops capturing, only when this state does.
    virtual void SetActive(bool active);
    virtual bool IsStateValid();
    virtual void DocumentZommed();
    virtual void LButtonDown(UINT nFlags, CPoint& point);
    virtual void LButtonDblClk(UINT nFlags, CPoint& point);
    virtual void LButtonUp(UINT nFlags, CPoint& point);
    virtual void RButtonDown(UINT nFlags, CPoint& point);
    virtual void RButtonDblClk(UINT nFlags, CPoint& point);
    virtual void RButtonUp(UINT nFlags, CPoint& point);
    virtual void MouseMove(UINT nFlags, CPoint& point);
    /// Nonzero when the state set the cursor.
    virtual int DoSetCursor(UINT nHitTest, UINT message);
    virtual void DoSetFocus(CWnd* pWnd);
    virtual void DoKillFocus(CWnd* pWnd);
    virtual void PaintCallback(CDC* pDC);
    virtual void TimerCallback(UINT nIDEvent);
    virtual bool DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual int CmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    /// point in screen coordinates.
    virtual int ContextMenu(CWnd* pWnd, CPoint point);
    virtual int DoPreTranslateMessage(MSG* pMsg);

    void SetStateManager(CStateManagerArbor* pManager) { m_pStateManager = pManager; }
    CStateManagerArbor* GetStateManager() const { return m_pStateManager; }

protected:
    CStateManagerArbor* m_pStateManager = nullptr; // not owned
};
