// CDockBar and CMiniDockFrameWnd: the holders of docked and floating control bars that
// extensions of the framework's docking build on.

#include "afxpriv.h"

#include <windows.h>

IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

void AFXAPI AfxThrowResourceException()
{
    throw new CResourceException;
}
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
ON_WM_PAINT()
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL bFloating)
    : m_bFloating(bFloating)
{
    SetBorders(0, 0, 0, 0);
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateBar(nullptr, dwStyle, pParentWnd, nID);
}

CControlBar* CDockBar::GetDockedControlBar(int nPos) const
{
    return nPos >= 0 && nPos < GetDockedCount() ? static_cast<CControlBar*>(m_arrBars[nPos])
                                                : nullptr;
}

BOOL CDockBar::IsDockedHere(const CControlBar* pBar) const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (m_arrBars[i] == pBar)
            return TRUE;
    return FALSE;
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    if (!pBar || !pBar->m_hWnd || !m_hWnd)
        return;
    // A bar leaves the dock bar or floating frame it was in.
    HWND hOldParent = ::GetParent(pBar->m_hWnd);
    if (hOldParent != m_hWnd) {
        if (auto* pOldDock = dynamic_cast<CDockBar*>(CWnd::FromHandlePermanent(hOldParent)))
            pOldDock->RemoveControlBar(pBar);
        ::SetParent(pBar->m_hWnd, m_hWnd);
        if (auto* pOldMini = dynamic_cast<CMiniDockFrameWnd*>(
                CWnd::FromHandlePermanent(::GetParent(hOldParent)));
            pOldMini && pOldMini->m_wndDockBar.GetDockedCount() == 0)
            pOldMini->DestroyWindow();
    }
    if (!IsDockedHere(pBar))
        m_arrBars.Add(pBar);
    const DWORD align = m_bFloating ? (pBar->m_dwStyle & CBRS_ALIGN_ANY) | CBRS_FLOATING
                                    : (m_dwStyle & CBRS_ALIGN_ANY);
    pBar->SetBarStyle((pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | align);
    if (CFrameWnd* pFrame = GetDockingFrame())
        pBar->m_pDockSite = m_bFloating ? pBar->m_pDockSite : pFrame;
    if (lpRect) {
        CRect rc(*lpRect);
        ScreenToClient(&rc);
        pBar->SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

BOOL CDockBar::RemoveControlBar(CControlBar* pBar)
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        if (m_arrBars[i] == pBar) {
            m_arrBars.RemoveAt(i);
            return TRUE;
        }
    }
    return FALSE;
}

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    if (auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam)) {
        m_rectLayout = lpLayout->rect;
        m_bLayoutQuery = FALSE;
    }
    return CControlBar::OnSizeParent(wParam, lParam);
}

CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // Bars in a row along the side; the dock bar is as thick as its thickest visible bar.
    int length = 0;
    int across = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        auto* pBar = static_cast<CControlBar*>(m_arrBars[i]);
        if (!pBar->m_hWnd || !(pBar->GetStyle() & WS_VISIBLE))
            continue;
        const CSize size = pBar->CalcFixedLayout(FALSE, bHorz);
        if (!m_bLayoutQuery) {
            if (bHorz)
                pBar->SetWindowPos(nullptr, length, 0, size.cx, size.cy,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
            else
                pBar->SetWindowPos(nullptr, 0, length, size.cx, size.cy,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
        }
        length += bHorz ? size.cx : size.cy;
        across = std::max<int>(across, bHorz ? size.cy : size.cx);
    }
    if (across == 0)
        return CSize(0, 0);
    CSize size = bHorz ? CSize(length, across) : CSize(across, length);
    size.cx += m_cxLeftBorder + m_cxRightBorder;
    size.cy += m_cyTopBorder + m_cyBottomBorder;
    if (bStretch)
        (bHorz ? size.cx : size.cy) = 32767;
    return size;
}

void CDockBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        auto* pBar = static_cast<CControlBar*>(m_arrBars[i]);
        if (pBar->m_hWnd && (pBar->GetStyle() & WS_VISIBLE))
            pBar->OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    }
}

void CDockBar::DoPaint(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}

void CDockBar::OnPaint()
{
    CPaintDC dc(this);
    DoPaint(&dc);
}

// CMiniDockFrameWnd

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
ON_WM_NCLBUTTONDBLCLK()
ON_WM_SYSCOMMAND()
ON_WM_CLOSE()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd()
    : m_wndDockBar(TRUE)
{}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    if (!CreateEx(WS_EX_TOOLWINDOW, nullptr, nullptr,
                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, CRect(0, 0, 100, 40),
                  pParent))
        return FALSE;
    return m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | (dwBarStyle & CBRS_ALIGN_ANY),
                               AFX_IDW_DOCKBAR_FLOAT);
}

CControlBar* CMiniDockFrameWnd::GetControlBar() const
{
    return m_wndDockBar.GetDockedControlBar(0);
}

void CMiniDockFrameWnd::RecalcLayout(BOOL)
{
    CControlBar* pBar = GetControlBar();
    if (!pBar || !pBar->m_hWnd || !m_wndDockBar.m_hWnd)
        return;
    CRect rcBar;
    pBar->GetWindowRect(&rcBar);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    CRect rc(rcWindow.TopLeft(), rcBar.Size());
    ::AdjustWindowRectEx(&rc, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, rc.Width(), rc.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_wndDockBar.SetWindowPos(nullptr, 0, 0, rcBar.Width(), rcBar.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE);
    pBar->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CString title;
    pBar->GetWindowText(title);
    SetWindowText(title);
}

namespace {

UINT DockBarIdOfStyle(DWORD dwStyle)
{
    if (dwStyle & CBRS_ALIGN_TOP)
        return AFX_IDW_DOCKBAR_TOP;
    if (dwStyle & CBRS_ALIGN_BOTTOM)
        return AFX_IDW_DOCKBAR_BOTTOM;
    if (dwStyle & CBRS_ALIGN_LEFT)
        return AFX_IDW_DOCKBAR_LEFT;
    return AFX_IDW_DOCKBAR_RIGHT;
}

} // namespace

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    CControlBar* pBar = GetControlBar();
    CFrameWnd* pFrame = pBar ? pBar->m_pDockSite : nullptr;
    if (nHitTest != HTCAPTION || !pFrame) {
        CMiniFrameWnd::OnNcLButtonDblClk(nHitTest, point);
        return;
    }
    // Back into the frame's dock bar of the first side the bar may dock on, when the frame has
    // dock bars; otherwise the frame docks it itself.
    const DWORD allowed = pBar->m_dwDockStyle ? pBar->m_dwDockStyle : CBRS_ALIGN_TOP;
    for (DWORD side : {DWORD(CBRS_ALIGN_TOP), DWORD(CBRS_ALIGN_BOTTOM), DWORD(CBRS_ALIGN_LEFT),
                       DWORD(CBRS_ALIGN_RIGHT)}) {
        if (!(allowed & side))
            continue;
        auto* pDock = dynamic_cast<CDockBar*>(pFrame->GetDlgItem(DockBarIdOfStyle(side)));
        if (!pDock)
            continue;
        pDock->DockControlBar(pBar);
        pFrame->RecalcLayout();
        return;
    }
    m_wndDockBar.RemoveControlBar(pBar);
    pFrame->DockControlBar(pBar);
    DestroyWindow();
}

void CMiniDockFrameWnd::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == SC_CLOSE) {
        if (CControlBar* pBar = GetControlBar()) {
            pBar->ShowWindow(SW_HIDE);
            ShowWindow(SW_HIDE);
            if (pBar->m_pDockSite)
                pBar->m_pDockSite->RecalcLayout();
            return;
        }
    }
    CMiniFrameWnd::OnSysCommand(nID, lParam);
}

void CMiniDockFrameWnd::OnClose()
{
    // With a bar it only hides; an empty floating frame goes.
    if (GetControlBar())
        OnSysCommand(SC_CLOSE, 0);
    else
        CMiniFrameWnd::OnClose();
}
