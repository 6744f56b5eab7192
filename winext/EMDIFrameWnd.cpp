// The MDI frame with splitting dock bars and floating bars remembered in the profile.

#include "EMDIFrameWnd.h"

#include "DialogDock.h"
#include "DockBarExt.h"
#include "EApplication.h"

#include <cstdio>

IMPLEMENT_DYNCREATE(EMDIFrameWnd, CMDIFrameWnd)

namespace {

const char kFloatingSection[] = "Floating Bars";

struct Side
{
    UINT nID;
    DWORD dwStyle;
};

const Side kSides[] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT},
};

} // namespace

CDockBarExt* EMDIFrameWnd::GetDockBar(UINT nDockBarID)
{
    return m_hWnd ? dynamic_cast<CDockBarExt*>(
               CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(nDockBarID))))
                  : nullptr;
}

void EMDIFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
    for (const Side& side : kSides) {
        if (GetDockBar(side.nID))
            continue;
        auto* pDockBar = new CDockBarExt;
        pDockBar->m_bAutoDelete = TRUE;
        if (!pDockBar->Create(
                this, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | side.dwStyle,
                side.nID)) {
            delete pDockBar;
            AfxThrowResourceException();
        }
    }
    CMDIFrameWnd::EnableDocking(dwDockStyle);
}

BOOL EMDIFrameWnd::CanDock()
{
    for (const Side& side : kSides)
        if (GetDockBar(side.nID))
            return TRUE;
    return FALSE;
}

void EMDIFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    CDockBarExt* pDockBar = nDockBarID ? GetDockBar(nDockBarID) : nullptr;
    if (!nDockBarID) {
        const DWORD allowed =
            pBar->m_dwDockStyle & (m_dwDockStyle ? m_dwDockStyle : CBRS_ALIGN_ANY);
        for (const Side& side : kSides)
            if ((allowed & side.dwStyle & CBRS_ALIGN_ANY) && (pDockBar = GetDockBar(side.nID)))
                break;
    }
    if (!pDockBar) {
        CMDIFrameWnd::DockControlBar(pBar, nDockBarID, lpRect);
        return;
    }
    const bool bWasVisible = (pBar->GetStyle() & WS_VISIBLE) != 0;
    pBar->m_pDockSite = this;
    pDockBar->DockControlBar(pBar, lpRect);
    if (bWasVisible)
        pBar->ShowWindow(SW_SHOWNA);
    RecalcLayout();
}

void EMDIFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    auto* pMini = dynamic_cast<CMiniDockFrameWnd*>(
        CWnd::FromHandlePermanent(::GetParent(::GetParent(pBar->m_hWnd))));
    if (!pMini) {
        CObject* pObject = m_pFloatingFrameClass ? m_pFloatingFrameClass->CreateObject() : nullptr;
        pMini = dynamic_cast<CMiniDockFrameWnd*>(pObject);
        if (!pMini) {
            delete pObject;
            pMini = new CMiniDockFrameWnd;
        }
        if (!pMini->Create(this, dwStyle)) {
            delete pMini;
            return;
        }
        const bool bWasVisible = (pBar->GetStyle() & WS_VISIBLE) != 0;
        pBar->m_pDockSite = this;
        pMini->m_wndDockBar.DockControlBar(pBar);
        pBar->SetBarStyle((pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | (dwStyle & CBRS_ALIGN_ANY)
                          | CBRS_FLOATING);
        if (bWasVisible)
            pBar->ShowWindow(SW_SHOWNA);
    }
    // The bar takes its floating size.
    const CSize size = pBar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH);
    pBar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    pMini->SetWindowPos(nullptr, point.x, point.y, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pMini->RecalcLayout();
    pMini->ShowWindow((pBar->GetStyle() & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
    RecalcLayout();
}

void EMDIFrameWnd::SaveFloatBarInRegistry(CControlBar* pBar, LPCTSTR lpszName)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !pBar || !pBar->m_hWnd || !lpszName)
        return;
    if (!pBar->IsFloating()) {
        pApp->WriteProfileString(kFloatingSection, lpszName, nullptr);
        return;
    }
    if (auto* pDialogBar = dynamic_cast<CDialogDock*>(pBar);
        pDialogBar && !pDialogBar->m_bActivated)
        return;
    CWnd* pFloatingFrame = pBar->GetParentFrame();
    if (!pFloatingFrame)
        return;
    CRect rect;
    pFloatingFrame->GetWindowRect(&rect);
    int cx = -1;
    int cy = -1;
    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
        CRect rectBar;
        pBar->GetWindowRect(&rectBar);
        cx = rectBar.Width();
        cy = rectBar.Height();
    }
    // A frame at the screen's top-left corner or beyond its far edges is not remembered.
    if (rect.left > 0 && rect.top > 0 && rect.left < ::GetSystemMetrics(SM_CXSCREEN) - 10
        && rect.top < ::GetSystemMetrics(SM_CYSCREEN) - 10) {
        CString text;
        text.Format("%i %i %i %i %i", pBar->IsVisible() ? 1 : 0, rect.left, rect.top, cx, cy);
        pApp->WriteProfileString(kFloatingSection, lpszName, text);
    }
}

void EMDIFrameWnd::LoadFloatBarFromRegistry(CControlBar* pBar, LPCTSTR lpszName)
{
    if (!pBar || !pBar->m_hWnd || !lpszName)
        return;
    CString text;
    if (auto* pApp = dynamic_cast<EApplication*>(AfxGetApp()))
        text = pApp->GetProfileStringA(kFloatingSection, lpszName, "");
    else if (CWinApp* pWinApp = AfxGetApp())
        text = pWinApp->GetProfileString(kFloatingSection, lpszName, "");
    if (text.IsEmpty())
        return;
    int visible = 1;
    int left = 0;
    int top = 0;
    int cx = -1;
    int cy = -1;
    if (sscanf(text, "%i %i %i %i %i", &visible, &left, &top, &cx, &cy) < 3)
        return;
    if (left > ::GetSystemMetrics(SM_CXSCREEN) - 10 || left < 0)
        left = 0;
    if (top > ::GetSystemMetrics(SM_CYSCREEN) - 10 || top < 0)
        top = 0;
    FloatControlBar(pBar, CPoint(left, top), CBRS_ALIGN_TOP);
    pBar->ShowWindow(visible ? SW_SHOWNA : SW_HIDE);
    if (CWnd* pFloatingFrame = pBar->GetParentFrame())
        pFloatingFrame->ShowWindow(visible ? SW_SHOWNA : SW_HIDE);
    if (cx > 0 && cy > 0) {
        if (auto* pDialogBar = dynamic_cast<CDialogDock*>(pBar)) {
            pDialogBar->SetFixedWidth(cx);
            pDialogBar->SetFixedHeight(cy);
            pDialogBar->SetWindowPos(nullptr, 0, 0, cx, cy,
                                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            if (auto* pMini = dynamic_cast<CMiniDockFrameWnd*>(pBar->GetParentFrame()))
                pMini->RecalcLayout();
        }
    }
    RecalcLayout();
}
