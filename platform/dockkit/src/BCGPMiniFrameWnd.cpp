// The floating frame of a kit bar.

#include "BCGCBProInc.h"

IMPLEMENT_DYNCREATE(CBCGPMiniFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CBCGPMiniFrameWnd, CMiniFrameWnd)
ON_WM_SIZE()
ON_WM_CLOSE()
ON_WM_NCLBUTTONDBLCLK()
END_MESSAGE_MAP()

BOOL CBCGPMiniFrameWnd::CreateFor(CBCGPBaseControlBar* pBar, const CRect& rectFloat,
                                  CWnd* pDockFrame)
{
    CString title;
    pBar->GetWindowText(title);
    if (!CreateEx(WS_EX_TOOLWINDOW, nullptr, title,
                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_THICKFRAME, rectFloat,
                  pDockFrame))
        return FALSE;
    m_pBar = pBar;
    ::SetParent(pBar->m_hWnd, m_hWnd);
    return TRUE;
}

void CBCGPMiniFrameWnd::SizeToBar()
{
    if (!m_pBar || !m_pBar->m_hWnd)
        return;
    CSize size = m_pBar->CalcFixedLayout(FALSE, TRUE);
    if (auto* pDocking = dynamic_cast<CBCGPDockingControlBar*>(m_pBar))
        size = pDocking->m_sizeDefault;
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    CRect rc(rectWindow.TopLeft(), size);
    ::AdjustWindowRectEx(&rc, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, rectWindow.left, rectWindow.top, rc.Width(), rc.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    m_pBar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBCGPMiniFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CMiniFrameWnd::OnSize(nType, cx, cy);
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
    auto* pFrame = dynamic_cast<CBCGPMDIFrameWnd*>(pBar->m_pDockSite);
    if (!pFrame)
        return;
    pFrame->DockControlBar(pBar);
}
