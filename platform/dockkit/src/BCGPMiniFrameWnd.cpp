// The floating frame of a kit bar.

#include "BCGCBProInc.h"

#include <afxpriv.h>

// Holds one floating bar as its child window, keeps the two the same size, and lets the user drag
// it back to a docking place. CreateFor takes the bar in; SizeToBar fits the frame to it. A
// caption press starts either the bar's own drag or the one here, which runs under mouse capture
// through OnMouseMove and finishes in EndDrag. Docking destroys the frame, so code that docks the
// bar must not touch members afterwards.
IMPLEMENT_DYNCREATE(CBCGPMiniFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CBCGPMiniFrameWnd, CMiniFrameWnd)
ON_WM_SIZE()
ON_WM_CLOSE()
ON_WM_NCLBUTTONDBLCLK()
ON_WM_NCLBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CAPTURECHANGED()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {

// Gives null for a null bar or one whose dock site is not a kit MDI frame, so callers test the
// result.
CBCGPDockManager* DockManagerFor(CBCGPBaseControlBar* pBar)
{
    auto* pFrame = pBar ? dynamic_cast<CBCGPMDIFrameWnd*>(pBar->m_pDockSite) : nullptr;
    return pFrame ? pFrame->GetDockManager() : nullptr;
}

} // namespace

BOOL CBCGPMiniFrameWnd::CreateFor(CBCGPBaseControlBar* pBar, const CRect& rectFloat,
                                  CWnd* pDockFrame)
{
    CString title;
    pBar->GetWindowText(title);
    if (!CreateEx(WS_EX_TOOLWINDOW, nullptr, title,
                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_THICKFRAME, rectFloat,
                  pDockFrame))
        return FALSE;
    // Set only after the window exists, so size messages sent during creation find no bar to
    // resize. If creation fails, the bar keeps its old parent.
    m_pBar = pBar;
    ::SetParent(pBar->m_hWnd, m_hWnd);
    return TRUE;
}

void CBCGPMiniFrameWnd::SizeToBar()
{
    if (!m_pBar || !m_pBar->m_hWnd)
        return;
    CSize size = m_pBar->CalcFixedLayout(FALSE, TRUE);
    // A docking pane floats at its stored default size instead of the size calculated from its
    // layout.
    if (auto* pDocking = dynamic_cast<CBCGPDockingControlBar*>(m_pBar))
        size = pDocking->m_sizeDefault;
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    // The rectangle describes the client area and is grown by the borders and caption. Its corner
    // moves outward too, so only its width and height are used: 200 by 100 with 4 pixel edges and
    // a 20 pixel caption becomes 208 by 128.
    CRect rc(rectWindow.TopLeft(), size);
    ::AdjustWindowRectEx(&rc, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, rectWindow.left, rectWindow.top, rc.Width(), rc.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    m_pBar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBCGPMiniFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CMiniFrameWnd::OnSize(nType, cx, cy);
    // The parent test leaves the bar alone while it is not, or no longer, a child of this frame.
    if (m_pBar && m_pBar->m_hWnd && ::GetParent(m_pBar->m_hWnd) == m_hWnd)
        m_pBar->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBCGPMiniFrameWnd::OnClose()
{
    // Closing a floating bar hides it; it keeps its place for when it is shown again.
    if (m_pBar)
        m_pBar->ShowControlBar(FALSE, FALSE, FALSE);
    else
        CMiniFrameWnd::OnClose();
}

void CBCGPMiniFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (nHitTest != HTCAPTION || !m_pBar) {
        CMiniFrameWnd::OnNcLButtonDblClk(nHitTest, point);
        return;
    }
    // Docks the bar back on its side; the mini frame goes.
    CBCGPBaseControlBar* pBar = m_pBar;
    // With another kind of dock site the double-click is swallowed and the bar stays floating.
    auto* pFrame = dynamic_cast<CBCGPMDIFrameWnd*>(pBar->m_pDockSite);
    if (!pFrame)
        return;
    pFrame->DockControlBar(pBar);
}

void CBCGPMiniFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    // A toolbar goes back to the frame's rows by its own drag.
    if (nHitTest == HTCAPTION && m_pBar && m_pBar->m_pDockContext) {
        m_pBar->m_pDockContext->StartDrag(point);
        return;
    }
    // Returning without the base handler keeps the system's own move loop from starting, which
    // would take the mouse messages this drag relies on.
    if (nHitTest == HTCAPTION && m_pBar) {
        StartDrag(point);
        return;
    }
    CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CBCGPMiniFrameWnd::StartDrag(CPoint ptScreen)
{
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    // The offset keeps the grabbed point under the cursor. Pressed at (310, 205) with the corner
    // at (300, 200), it is (10, 5); a move to (400, 300) then puts the corner at (390, 295).
    m_ptGrab = ptScreen - rectWindow.TopLeft();
    m_bDragging = TRUE;
    SetCapture();
}

void CBCGPMiniFrameWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragging) {
        CMiniFrameWnd::OnMouseMove(nFlags, point);
        return;
    }
    // Mouse messages carry client coordinates, while the window position and the drop target need
    // screen ones.
    ClientToScreen(&point);
    if (!(nFlags & MK_LBUTTON)) {
        EndDrag(FALSE, point); // the button went up where we could not see it
        return;
    }
    SetWindowPos(nullptr, point.x - m_ptGrab.x, point.y - m_ptGrab.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (CBCGPDockManager* pManager = DockManagerFor(m_pBar))
        pManager->ShowDropIndicator(pManager->FindDropTarget(m_pBar, point));
}

void CBCGPMiniFrameWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bDragging) {
        CMiniFrameWnd::OnLButtonUp(nFlags, point);
        return;
    }
    ClientToScreen(&point);
    EndDrag(TRUE, point);
}

void CBCGPMiniFrameWnd::OnCaptureChanged(CWnd* pWnd)
{
    // Capture taken away mid-drag: the bar stays floating where it is.
    if (m_bDragging && pWnd != this) {
        m_bDragging = FALSE;
        if (CBCGPDockManager* pManager = DockManagerFor(m_pBar))
            pManager->ShowDropIndicator({});
    }
    CMiniFrameWnd::OnCaptureChanged(pWnd);
}

void CBCGPMiniFrameWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Escape ends the drag without docking; the frame stays where it was moved to and does not
    // jump back.
    if (m_bDragging && nChar == VK_ESCAPE) {
        CPoint point;
        ::GetCursorPos(&point);
        EndDrag(FALSE, point);
        return;
    }
    CMiniFrameWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CBCGPMiniFrameWnd::EndDrag(BOOL bDrop, CPoint ptScreen)
{
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; OnCaptureChanged would
    // otherwise take it for an interrupted drag.
    m_bDragging = FALSE;
    if (GetCapture() == this)
        ::ReleaseCapture();
    CBCGPDockManager* pManager = DockManagerFor(m_pBar);
    if (!pManager)
        return;
    pManager->ShowDropIndicator({});
    if (!bDrop)
        return;
    // Docking destroys this frame: nothing of it is touched after.
    CBCGPBaseControlBar* pBar = m_pBar;
    pManager->Drop(pBar, pManager->FindDropTarget(pBar, ptScreen));
}
