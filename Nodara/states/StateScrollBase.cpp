/*
 * Scrolls the view while the mouse is dragged near or past its edges. MouseMove and the timer both
 * lead to DoDragScroll, which picks a direction, asks the view whether it can move that way and
 * limits the steps by time. Each successful call starts the timer, so scrolling goes on while the
 * mouse rests. Derived states learn of the movement through OnDragScrolled.
 */
#include "states/StateScrollBase.h"

#include "states/MindMapView.h"
#include "states/StateManager.h"

#include <afxwin.h>

CStateScrollBase::CStateScrollBase()
{
    // The desktop's drag settings, as every dragging window reads them.
    m_nScrollInset = static_cast<int>(::GetProfileIntA("windows", "DragScrollInset", 11));
    m_nScrollInterval = static_cast<int>(::GetProfileIntA("windows", "DragScrollInterval", 50));
}

int CStateScrollBase::MouseMove(UINT, CPoint& point)
{
    // Forgetting the last direction makes the next drag wait a full interval again.
    if (IsActive() && m_bScrollEnabled)
        DoDragScroll(point);
    else
        m_nLastScrollCode = kNoScroll;
    return 0;
}

void CStateScrollBase::OnStateTimer(UINT nID)
{
    // A resting mouse sends no moves, so the timer reads the cursor position itself.
    if (nID != TIMER_DRAG_SCROLL || !IsActive())
        return;
    HWND hWnd = GetViewWindow();
    CPoint point;
    if (!hWnd || !::GetCursorPos(&point))
        return;
    ::ScreenToClient(hWnd, &point);
    DoDragScroll(point);
}

DWORD CStateScrollBase::Now() const
{
    return ::GetTickCount();
}

bool CStateScrollBase::IsDragScrolling() const
{
    const CStateManager* pManager = GetStateManager();
    // The timer counts too, because the latest step may have moved nothing while it was waiting
    // for its interval.
    return (pManager && pManager->IsTimerRunning(TIMER_DRAG_SCROLL))
           || m_ptScrolled != CPoint(0, 0);
}

bool CStateScrollBase::DoDragScroll(CPoint point)
{
    if (!m_bScrollEnabled)
        return false;
    m_ptScrolled = CPoint(0, 0);
    CMindMapView* pView = GetMapView();
    if (pView) {
        CRect client;
        pView->GetClientRect(&client);
        CRect inner = client;
        inner.DeflateRect(m_nScrollInset, m_nScrollInset);
        const bool bInside = client.PtInRect(point) != FALSE;
        if (!inner.PtInRect(point) && (bInside || m_bScrollOutside)) {
            // Line steps in the band, page steps outside the window.
            int nHorizontal = 0xff;
            int nVertical = 0xff;
            if (point.x < inner.left)
                nHorizontal = bInside ? SB_LINELEFT : SB_PAGELEFT;
            else if (point.x >= inner.right)
                nHorizontal = bInside ? SB_LINERIGHT : SB_PAGERIGHT;
            if (point.y < inner.top)
                nVertical = bInside ? SB_LINEUP : SB_PAGEUP;
            else if (point.y >= inner.bottom)
                nVertical = bInside ? SB_LINEDOWN : SB_PAGEDOWN;
            // The horizontal code is the low byte and the vertical one the high byte, with 0xff
            // for no movement. The left band alone gives 0xff00; a corner fills both bytes.
            int nCode = MAKEWORD(nHorizontal, nVertical);
            // FALSE asks whether the view could scroll, without moving it. At the end of the range
            // the code becomes kNoScroll and the method returns false.
            if (!pView->OnScroll(static_cast<UINT>(nCode), 0, FALSE))
                nCode = kNoScroll;
            if (nCode != kNoScroll) {
                const DWORD dwNow = Now();
                if (nCode != m_nLastScrollCode)
                    m_dwLastScrollTick = dwNow; // a new direction waits one interval first
                const CPoint before = pView->GetScrollPosition();
                // With an interval of 50 and a new direction at tick 1000, tick 1050 is still too
                // early and 1051 scrolls. The unsigned subtraction stays right when the tick count
                // wraps to zero.
                if (dwNow - m_dwLastScrollTick > static_cast<DWORD>(m_nScrollInterval)) {
                    pView->OnScroll(static_cast<UINT>(nCode), 0, TRUE);
                    m_dwLastScrollTick = dwNow;
                }
                m_nLastScrollCode = nCode;
                GetStateManager()->StartTimer(TIMER_DRAG_SCROLL, this,
                                              static_cast<UINT>(m_nScrollInterval));
                const CPoint after = pView->GetScrollPosition();
                // Old minus new: scrolling from x 100 to 115 gives -15, the way the content moved
                // on screen.
                m_ptScrolled = CPoint(before.x - after.x, before.y - after.y);
                if (m_ptScrolled != CPoint(0, 0))
                    OnDragScrolled(m_ptScrolled.x, m_ptScrolled.y);
                return true;
            }
        }
    }
    m_nLastScrollCode = kNoScroll;
    m_ptScrolled = CPoint(0, 0);
    return false;
}
