// A docking bar holding other docking bars as tabs.

#include "BCGCBProInc.h"

#include <algorithm>

// Groups docking bars in one window and shows one at a time, picked by a tab strip along the
// bottom. m_bars holds every member in order and m_hidden those without a tab, so m_hidden must
// stay a subset of m_bars. The strip is derived from the two: after a change to either,
// RebuildTabs fills it again and AdjustLayout shows the active bar and hides the others. Tab
// indexes therefore count shown bars only and are not positions in m_bars.
IMPLEMENT_DYNCREATE(CBCGPTabbedControlBar, CBCGPDockingControlBar)

BEGIN_MESSAGE_MAP(CBCGPTabbedControlBar, CBCGPDockingControlBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_REGISTERED_MESSAGE(BCGM_CHANGE_ACTIVE_TAB, OnChangeActiveTab)
END_MESSAGE_MAP()

CBCGPTabbedControlBar::~CBCGPTabbedControlBar() = default;

int CBCGPTabbedControlBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CBCGPDockingControlBar::OnCreate(lpcs) == -1)
        return -1;
    // Created with an empty rectangle; AdjustLayout gives it its place. Returning -1 makes the
    // creation of the whole bar fail.
    if (!m_wndTabs.Create(CBCGPTabWnd::STYLE_3D, CRect(0, 0, 0, 0), this, 1))
        return -1;
    // As owner, this bar receives the strip's BCGM_CHANGE_ACTIVE_TAB.
    m_wndTabs.SetOwner(this);
    return 0;
}

BOOL CBCGPTabbedControlBar::HasBar(const CBCGPDockingControlBar* pBar) const
{
    return std::find(m_bars.begin(), m_bars.end(), pBar) != m_bars.end();
}

BOOL CBCGPTabbedControlBar::IsTabShown(const CBCGPDockingControlBar* pBar) const
{
    return HasBar(pBar) && std::find(m_hidden.begin(), m_hidden.end(), pBar) == m_hidden.end();
}

BOOL CBCGPTabbedControlBar::AddTab(CBCGPDockingControlBar* pBar, BOOL bVisible, BOOL bSetActive)
{
    // A bar needs a window to be reparented, and a second entry for the same bar would break
    // RemoveTab, which erases just one.
    if (!pBar || !pBar->m_hWnd || HasBar(pBar))
        return FALSE;
    pBar->UndockFromFrame();
    ::SetParent(pBar->m_hWnd, m_hWnd);
    // These bits describe a place at the frame's edge or afloat, which a bar inside a group does
    // not have.
    pBar->m_dwStyle &= ~(CBRS_ALIGN_ANY | CBRS_FLOATING);
    // Inside a group the tab names the bar: no caption of its own.
    pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_bars.push_back(pBar);
    // Has to happen before RebuildTabs, which would otherwise give the bar a tab.
    if (!bVisible)
        m_hidden.push_back(pBar);
    RebuildTabs(bSetActive && bVisible ? pBar : nullptr);
    return TRUE;
}

BOOL CBCGPTabbedControlBar::RemoveTab(CBCGPDockingControlBar* pBar)
{
    if (!HasBar(pBar))
        return FALSE;
    m_bars.erase(std::find(m_bars.begin(), m_bars.end(), pBar));
    // Unlike the line above, the bar may be missing from this list; erase with remove copes with
    // that.
    m_hidden.erase(std::remove(m_hidden.begin(), m_hidden.end(), pBar), m_hidden.end());
    if (CFrameWnd* pFrame = GetDockingFrame()) {
        // Hidden before it goes back to the frame, so it does not flash up there; showing it again
        // is left to the caller.
        pBar->ShowWindow(SW_HIDE);
        ::SetParent(pBar->m_hWnd, pFrame->m_hWnd);
        pBar->SetWindowPos(nullptr, 0, 0, pBar->m_sizeDefault.cx, pBar->m_sizeDefault.cy,
                           SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RebuildTabs();
    return TRUE;
}

CBCGPDockingControlBar* CBCGPTabbedControlBar::GetTabBar(int iTab) const
{
    return dynamic_cast<CBCGPDockingControlBar*>(m_wndTabs.GetTabWnd(iTab));
}

BOOL CBCGPTabbedControlBar::SetActiveTab(int iTab)
{
    // The strip changes first because AdjustLayout reads the active tab from it.
    if (!m_wndTabs.SetActiveTab(iTab))
        return FALSE;
    AdjustLayout();
    return TRUE;
}

void CBCGPTabbedControlBar::ShowTab(CBCGPDockingControlBar* pBar, BOOL bShow, BOOL bActivate)
{
    if (!HasBar(pBar))
        return;
    // Both branches look at the list first, so a bar is in m_hidden at most once however often it
    // is hidden.
    auto it = std::find(m_hidden.begin(), m_hidden.end(), pBar);
    if (bShow && it != m_hidden.end())
        m_hidden.erase(it);
    else if (!bShow && it == m_hidden.end())
        m_hidden.push_back(pBar);
    RebuildTabs(bShow && bActivate ? pBar : nullptr);
}

void CBCGPTabbedControlBar::RebuildTabs(CBCGPDockingControlBar* pActivate)
{
    // The window is remembered, not its index, because indexes shift: with B active in A, B, C,
    // hiding A moves B from 1 to 0.
    CWnd* pWasActive = m_wndTabs.GetTabWnd(m_wndTabs.GetActiveTab());
    m_wndTabs.RemoveAllTabs();
    for (CBCGPDockingControlBar* pBar : m_bars) {
        if (!IsTabShown(pBar)) {
            pBar->ShowWindow(SW_HIDE);
            continue;
        }
        CString title;
        pBar->GetWindowText(title);
        m_wndTabs.AddTab(pBar, title);
    }
    CWnd* pActive = pActivate ? pActivate : pWasActive;
    const int iActive = pActive ? m_wndTabs.GetTabFromHwnd(pActive->m_hWnd) : -1;
    // If the former active bar has lost its tab, the first tab takes over. With no tabs at all the
    // call fails and the index stays -1.
    m_wndTabs.SetActiveTab(iActive >= 0 ? iActive : 0);
    // A group with no tab left is hidden; a tab shown again brings it back.
    const BOOL bAny = m_wndTabs.GetTabsNum() > 0;
    // Called only when the visible state really has to change, as this runs after every change to
    // the tabs.
    if (m_hWnd && bAny != ((GetStyle() & WS_VISIBLE) != 0))
        CBCGPDockingControlBar::ShowControlBar(bAny, FALSE, FALSE);
    AdjustLayout();
}

void CBCGPTabbedControlBar::AdjustLayout()
{
    if (!m_hWnd || !m_wndTabs.m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const int cyTabs = CBCGPTabWnd::GetTabsHeight();
    // The maximum keeps the height from going negative: with a 20 pixel strip, a client height of
    // 200 leaves 180 for the bar, and one of 10 leaves 0.
    CRect rectBars(client.left, client.top, client.right,
                   std::max(client.top, client.bottom - cyTabs));
    m_wndTabs.SetWindowPos(nullptr, client.left, rectBars.bottom, client.Width(), cyTabs,
                           SWP_NOZORDER | SWP_NOACTIVATE);
    const int iActive = m_wndTabs.GetActiveTab();
    for (int i = 0; i < m_wndTabs.GetTabsNum(); ++i) {
        CWnd* pBar = m_wndTabs.GetTabWnd(i);
        if (!pBar)
            continue;
        if (i == iActive) {
            pBar->SetWindowPos(nullptr, rectBars.left, rectBars.top, rectBars.Width(),
                               rectBars.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            // The group takes over the title of the active bar, so its own caption names what is
            // shown.
            CString title;
            pBar->GetWindowText(title);
            SetWindowText(title);
        } else {
            pBar->ShowWindow(SW_HIDE);
        }
    }
    // Redraws the whole non-client area at once; wParam 1 stands for the entire window frame.
    SendMessage(WM_NCPAINT, 1, 0);
}

void CBCGPTabbedControlBar::OnSize(UINT nType, int cx, int cy)
{
    CBCGPDockingControlBar::OnSize(nType, cx, cy);
}

LRESULT CBCGPTabbedControlBar::OnChangeActiveTab(WPARAM wParam, LPARAM)
{
    // After a click the strip has already switched; selecting the same tab again still succeeds,
    // so AdjustLayout runs and swaps the bars.
    SetActiveTab(static_cast<int>(wParam));
    return 0;
}

void CBCGPTabbedControlBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // The group's own update comes first, then that of members with the visible style; bars behind
    // other tabs are skipped.
    CBCGPDockingControlBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    // The bars inside keep their own idle updates (their focus flags, their toolbars).
    for (CBCGPDockingControlBar* pBar : m_bars)
        if (pBar->m_hWnd && (pBar->GetStyle() & WS_VISIBLE))
            pBar->OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}
