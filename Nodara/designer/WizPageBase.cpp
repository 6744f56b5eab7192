/*
 * Rescales the controls of a wizard page to the screen's resolution and resizes the page around
 * them. InitPageHeader is the start for derived pages: it fills the tab, then calls
 * CorrectDialogUnits and FitToChildren in that order, because the second measures the rectangles
 * the first has just set. Both helpers look at the immediate children alone and do nothing without
 * a window.
 */
#include "WizPageBase.h"

#include "res/WizardRes.h"

#include <algorithm>

CWizPageBase::CWizPageBase(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent)
{}

void CWizPageBase::CorrectDialogUnits(CWnd* pParent, bool bMove, bool bSize)
{
    if (!pParent || !pParent->GetSafeHwnd())
        return;
    HDC hScreen = ::GetDC(nullptr);
    const int nDpiX = ::GetDeviceCaps(hScreen, LOGPIXELSX);
    const int nDpiY = ::GetDeviceCaps(hScreen, LOGPIXELSY);
    ::ReleaseDC(nullptr, hScreen);
    // A resolution of zero or less cannot serve as a divisor below, so the page then stays as laid
    // out, as it does at 96.
    if ((nDpiX == 96 && nDpiY == 96) || nDpiX <= 0 || nDpiY <= 0)
        return;
    for (CWnd* pChild = pParent->GetWindow(GW_CHILD); pChild;
         pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        CRect rect;
        pChild->GetWindowRect(&rect);
        pParent->ScreenToClient(&rect);
        // The edges are scaled one by one and truncated: at 120 dpi a control from 150 to 300 goes
        // to 120 to 240, and controls that shared an edge still share it.
        const CRect scaled(rect.left * 96 / nDpiX, rect.top * 96 / nDpiY, rect.right * 96 / nDpiX,
                           rect.bottom * 96 / nDpiY);
        UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE;
        if (!bMove)
            nFlags |= SWP_NOMOVE;
        if (!bSize)
            nFlags |= SWP_NOSIZE;
        pChild->SetWindowPos(nullptr, scaled.left, scaled.top, scaled.Width(), scaled.Height(),
                             nFlags);
    }
}

void CWizPageBase::FitToChildren(CWnd* pWnd, int nExtraWidth, int nExtraHeight)
{
    if (!pWnd || !pWnd->GetSafeHwnd())
        return;
    CRect united;
    bool bAny = false;
    for (CWnd* pChild = pWnd->GetWindow(GW_CHILD); pChild;
         pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        CRect rect;
        pChild->GetWindowRect(&rect);
        pWnd->ScreenToClient(&rect);
        if (bAny) {
            united.UnionRect(&united, &rect);
        } else {
            united = rect;
            bAny = true;
        }
    }
    if (!bAny)
        return;
    const UINT nFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (pWnd->GetStyle() & WS_CHILD) {
        // Adding the left edge to the right one repeats the left margin on the other side:
        // children from 10 to 300 give a width of 310.
        pWnd->SetWindowPos(nullptr, 0, 0, united.left + united.right + nExtraWidth,
                           united.top + united.bottom + nExtraHeight, nFlags);
        return;
    }
    CRect client(0, 0, united.right + 2 * united.left + nExtraWidth,
                 united.bottom + 2 * united.top + nExtraHeight);
    ::AdjustWindowRectEx(&client, pWnd->GetStyle(), FALSE, pWnd->GetExStyle());
    pWnd->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), nFlags);
}

void CWizPageBase::InitPageHeader(UINT nTitle)
{
    if (m_tab.SubclassDlgItem(IDC_WIZ_PAGE_TAB, this)) {
        m_tab.SetPadding(CSize(20, 20));
        m_tab.SetItemSize(CSize(20, 20));
        CString title;
        title.LoadString(nTitle);
        m_tab.InsertItem(0, title);
        m_tab.SetCurSel(0);
    }
    CorrectDialogUnits(this, true, true);
    FitToChildren(this, 0, 0);
}
