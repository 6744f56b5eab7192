// The kit's MDI frame: the menu bar in place of the window's menu, the docking layout, the
// document tabs, popup menus closing on outside clicks, and the workspace's saved layout.

#include "BCGCBProInc.h"

// Runs the MDI main window: it moves menus given to the window or the MDI client onto the menu
// bar, mirrors the child windows as tabs, and divides the client area among bars, panes, tabs and
// the MDI client. Window messages and idle time lead back to TakeMenuToBar and UpdateMDITabs,
// which do little when nothing has changed. RecalcLayout does the placing, and one flag each keeps
// it and the menu transfer from re-entering themselves. Saved workspace state is applied near the
// end of LoadFrame and written in OnClose.
IMPLEMENT_DYNCREATE(CBCGPMDIFrameWnd, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CBCGPMDIFrameWnd, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_WINDOWPOSCHANGED()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_REGISTERED_MESSAGE(BCGM_CHANGE_ACTIVE_TAB, OnChangeActiveTab)
END_MESSAGE_MAP()

namespace {

constexpr UINT kMDITabsId = 0xE8F0;
constexpr char kClientProcProp[] = "BCGPMDIClientProc";

bool IsInPopupMenu(HWND hWnd)
{
    // The walk starts at the window itself and climbs through parents, or owners for popup
    // windows. FromHandlePermanent finds only windows with a lasting C++ object, so others are
    // passed over; a null handle gives false.
    for (HWND h = hWnd; h; h = ::GetParent(h))
        if (dynamic_cast<CBCGPPopupMenu*>(CWnd::FromHandlePermanent(h)))
            return true;
    return false;
}

/// The MDI client's procedure under a kit frame: the menus it is given go to the menu bar.
LRESULT CALLBACK MDIClientProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The procedure that was in place before is kept as a property of the window, so each client
    // forwards to its own.
    auto clientProc = reinterpret_cast<WNDPROC>(::GetPropA(hWnd, kClientProcProp));
    if (!clientProc)
        return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
    // The property goes with the client's last message; clientProc was read above, so this message
    // still reaches the earlier procedure.
    if (uMsg == WM_NCDESTROY)
        ::RemovePropA(hWnd, kClientProcProp);
    auto* pFrame = dynamic_cast<CBCGPMDIFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(hWnd)));
    if (uMsg != WM_MDISETMENU || !wParam || !pFrame || !pFrame->GetMenuBar()
        || !pFrame->GetMenuBar()->m_hWnd)
        return ::CallWindowProc(clientProc, hWnd, uMsg, wParam, lParam);
    // A child's menu goes straight to the bar: put on the window first, it would take the bar's
    // height from the frame and give it back, laying every pane and the children out twice.
    // The client still keeps the window menu and its list of children.
    ::CallWindowProc(clientProc, hWnd, uMsg, 0, lParam);
    // Read before CreateFromMenu replaces it, because WM_MDISETMENU is answered with the previous
    // frame menu.
    const HMENU hOld = pFrame->GetMenuBar()->GetHMenu();
    const auto hMenu = reinterpret_cast<HMENU>(wParam);
    pFrame->GetMenuBar()->CreateFromMenu(hMenu, hMenu == pFrame->GetDefaultMenu());
    return reinterpret_cast<LRESULT>(hOld);
}

} // namespace

CBCGPMDIFrameWnd::CBCGPMDIFrameWnd()
    : m_dockManager(this)
{}

CBCGPMDIFrameWnd::~CBCGPMDIFrameWnd() = default;

int CBCGPMDIFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!m_wndMDITabs.Create(m_tabStyle, CRect(0, 0, 0, 0), this, kMDITabsId, m_tabLocation))
        return -1;
    m_wndMDITabs.SetOwner(this);
    // The tabs start hidden with an empty rectangle; RecalcLayout sizes and shows them once there
    // is at least one tab.
    m_wndMDITabs.ShowWindow(SW_HIDE);
    if (m_hWndMDIClient) {
        const auto clientProc = ::SetWindowLongPtr(m_hWndMDIClient, GWLP_WNDPROC,
                                                   reinterpret_cast<LONG_PTR>(&MDIClientProc));
        ::SetPropA(m_hWndMDIClient, kClientProcProp, reinterpret_cast<HANDLE>(clientProc));
    }
    return 0;
}

BOOL CBCGPMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                                 CCreateContext* pContext)
{
    if (!CMDIFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    // The menu bar took the window's menu while the frame was made.
    if (m_pMenuBar && m_pMenuBar->GetDefaultMenu())
        m_hMenuDefault = m_pMenuBar->GetDefaultMenu();
    m_bCreated = TRUE;
    // m_hMenuDefault has to be settled before this call, which compares the window's menu with it
    // to tell the default menu from a document's.
    TakeMenuToBar();
    if (CBCGPWorkspace* pWorkspace = CBCGPWorkspace::GetCurrent())
        pWorkspace->LoadState(this);
    RecalcLayout();
    return TRUE;
}

// Called by the menu bar at the end of its own creation. The first menu seen becomes the default.
// The bar is filled here; TakeMenuToBar then offers it the same handle, which CreateFromMenu
// ignores once buttons exist, so what is left to do is take the menu off the window.
void CBCGPMDIFrameWnd::SetMenuBar(CBCGPMenuBar* pMenuBar)
{
    m_pMenuBar = pMenuBar;
    HMENU hMenu = ::GetMenu(m_hWnd);
    if (!m_hMenuDefault)
        m_hMenuDefault = hMenu;
    if (pMenuBar && hMenu)
        pMenuBar->CreateFromMenu(hMenu, TRUE);
    TakeMenuToBar();
}

void CBCGPMDIFrameWnd::TakeMenuToBar()
{
    // Without a live bar the window keeps its menu. The flag is needed because SetMenu changes the
    // window's frame, which brings WM_WINDOWPOSCHANGED and, through its handler, another call to
    // this method.
    if (!m_pMenuBar || !m_pMenuBar->m_hWnd || m_bTakingMenu || !m_hWnd)
        return;
    HMENU hMenu = ::GetMenu(m_hWnd);
    if (!hMenu)
        return;
    m_bTakingMenu = TRUE;
    // SetMenu detaches the old menu without destroying it, so the handle the bar now holds stays
    // valid.
    m_pMenuBar->CreateFromMenu(hMenu, hMenu == m_hMenuDefault);
    ::SetMenu(m_hWnd, nullptr);
    m_bTakingMenu = FALSE;
}

void CBCGPMDIFrameWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CMDIFrameWnd::OnWindowPosChanged(lpwndpos);
    // A template's menu put on the window (an MDI child activated) goes to the bar.
    if (lpwndpos && (lpwndpos->flags & SWP_FRAMECHANGED))
        TakeMenuToBar();
}

LRESULT CBCGPMDIFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam)
{
    // Idle time picks up what was not announced in another way, such as a menu set on the window
    // or a child renamed. FALSE limits the relayout to the tab strip appearing or vanishing.
    TakeMenuToBar();
    UpdateMDITabs(FALSE);
    return CMDIFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
}

void CBCGPMDIFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    // The docking manager lays the bars out: the frame gets none of the framework's dock bars.
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
    m_dockManager.EnableDocking(dwDockStyle);
}

void CBCGPMDIFrameWnd::EnableAutoHideBars(DWORD dwStyle)
{
    m_dockManager.EnableAutoHideBars(dwStyle);
}

// Brings a bar back from a tab group, auto-hide or a floating frame. Each of these has to let go
// of the bar before the docking manager takes it, so that one owner at a time places the window. A
// null bar or one without a window is ignored.
void CBCGPMDIFrameWnd::DockControlBar(CBCGPBaseControlBar* pBar, UINT nDockBarID, LPCRECT)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    if (auto* pPane = dynamic_cast<CBCGPDockingControlBar*>(pBar)) {
        if (CBCGPTabbedControlBar* pGroup = pPane->GetParentTabbedBar())
            pGroup->RemoveTab(pPane);
        if (pPane->IsAutoHideMode())
            m_dockManager.SetAutoHide(pPane, FALSE, pPane->m_dwAutoHideSide);
    }
    // Visibility is noted before the reparenting and put back after docking, without activating
    // the bar.
    const bool bWasVisible = (pBar->GetStyle() & WS_VISIBLE) != 0;
    if (CBCGPMiniFrameWnd* pMini = pBar->GetParentMiniFrame()) {
        // The mini frame forgets the bar first, so its size and close handlers leave it alone. The
        // bar must change parents before the frame goes, since destroying a window destroys its
        // children.
        pMini->m_pBar = nullptr;
        ::SetParent(pBar->m_hWnd, m_hWnd);
        pMini->DestroyWindow();
    } else if (::GetParent(pBar->m_hWnd) != m_hWnd) {
        ::SetParent(pBar->m_hWnd, m_hWnd);
    }
    pBar->m_pDockSite = this;
    // Docking a bar again must not list it twice; ShowFullScreen walks this list.
    if (!m_listControlBars.Find(pBar))
        m_listControlBars.AddTail(pBar);
    m_dockManager.DockControlBar(pBar, nDockBarID);
    if (bWasVisible)
        pBar->ShowWindow(SW_SHOWNA);
    // A bar that was floating has a caption again.
    pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RecalcLayout();
}

void CBCGPMDIFrameWnd::DockControlBarLeftOf(CBCGPBaseControlBar* pBar, CBCGPBaseControlBar* pLeftOf)
{
    if (!pBar || !pLeftOf)
        return;
    // A bar not yet docked in this frame goes through the full DockControlBar first, which
    // reparents and records it; only then is it ordered beside the other.
    if (!m_dockManager.IsDockedHere(pBar))
        DockControlBar(pBar);
    m_dockManager.DockControlBarLeftOf(pBar, pLeftOf);
    RecalcLayout();
}

void CBCGPMDIFrameWnd::ShowControlBar(CBCGPBaseControlBar* pBar, BOOL bShow, BOOL bDelay,
                                      BOOL bActivate)
{
    if (pBar)
        pBar->ShowControlBar(bShow, bDelay, bActivate);
}

void CBCGPMDIFrameWnd::RecalcLayout(BOOL)
{
    // A call that arrives while a layout is running returns at once and leaves the work to the
    // outer pass.
    if (m_bInRecalcLayout || !m_hWnd)
        return;
    m_bInRecalcLayout = TRUE;
    CRect rect;
    GetClientRect(&rect);
    // The order decides who gets space first: toolbars, then the framework's bars, then panes,
    // then tabs, and the MDI client receives what remains. rect carries the remaining area from
    // step to step.
    m_dockManager.LayoutToolbars(rect);
    // The framework's own bars (status bar, plain toolbars) take their sides next.
    AFX_SIZEPARENTPARAMS layout{};
    layout.rect = rect;
    layout.bStretch = TRUE;
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        CWnd* pChild = CWnd::FromHandlePermanent(hChild);
        if (!dynamic_cast<CControlBar*>(pChild) || dynamic_cast<CBCGPBaseControlBar*>(pChild))
            continue;
        ::SendMessage(hChild, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    rect = layout.rect;
    m_dockManager.LayoutPanes(rect);
    const bool bTabs = m_bMDITabs && m_wndMDITabs.m_hWnd && m_wndMDITabs.GetTabsNum() > 0;
    if (m_wndMDITabs.m_hWnd) {
        if (bTabs) {
            // With rect running from 50 to 500 and tabs 24 high, tabs on top take 50 to 74 and the
            // client starts at 74; at the bottom they take 476 to 500 and the client ends at 476.
            const int cy = CBCGPTabWnd::GetTabsHeight();
            CRect rectTabs(rect);
            if (m_tabLocation == CBCGPTabWnd::LOCATION_TOP) {
                rectTabs.bottom = rect.top + cy;
                rect.top += cy;
            } else {
                rectTabs.top = rect.bottom - cy;
                rect.bottom -= cy;
            }
            m_wndMDITabs.SetWindowPos(nullptr, rectTabs.left, rectTabs.top, rectTabs.Width(),
                                      rectTabs.Height(),
                                      SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        } else {
            m_wndMDITabs.ShowWindow(SW_HIDE);
        }
    }
    if (m_hWndMDIClient) {
        // Bars can claim more than a small window has, so a negative width or height becomes zero:
        // left 300 with right 260 gives right 300.
        if (rect.right < rect.left)
            rect.right = rect.left;
        if (rect.bottom < rect.top)
            rect.bottom = rect.top;
        ::SetWindowPos(m_hWndMDIClient, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_bInRecalcLayout = FALSE;
}

void CBCGPMDIFrameWnd::EnableMDITabs(BOOL bEnable, BOOL bIcons, CBCGPTabWnd::Location tabLocation,
                                     BOOL bTabCloseButton, CBCGPTabWnd::Style style, BOOL, BOOL)
{
    m_bMDITabs = bEnable;
    m_bMDITabIcons = bIcons;
    m_bMDITabCloseButton = bTabCloseButton;
    m_tabLocation = tabLocation;
    m_tabStyle = style;
    // Applies the stored settings. With tabs switched off the list of children stays empty, which
    // differs from any existing tabs and so removes them.
    UpdateMDITabs(TRUE);
}

void CBCGPMDIFrameWnd::UpdateMDITabs(BOOL bRedraw)
{
    if (!m_wndMDITabs.m_hWnd || !m_hWndMDIClient)
        return;
    // One tab per child frame in the client's order; the active child's tab is the active one.
    std::vector<std::pair<HWND, CString>> children;
    if (m_bMDITabs) {
        for (HWND h = ::GetWindow(m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
            if (!dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h)))
                continue;
            char text[256] = {};
            ::GetWindowTextA(h, text, sizeof text);
            children.emplace_back(h, text);
        }
        // An unknown window ranks at 1 << 20, that is 1048576, far behind real tab indexes. With A
        // at tab 0, B at tab 1 and a new window C, the result is A, B, C even when the client
        // lists C first.
        std::sort(children.begin(), children.end(), [this](const auto& a, const auto& b) {
            const int ia = m_wndMDITabs.GetTabFromHwnd(a.first);
            const int ib = m_wndMDITabs.GetTabFromHwnd(b.first);
            // Known tabs keep their order; new windows go to the end.
            return (ia < 0 ? 1 << 20 : ia) < (ib < 0 ? 1 << 20 : ib);
        });
    }
    // The tabs are rebuilt only on a difference: another count, another window at an index, or a
    // changed label. The loop stops at the first one found.
    bool bChanged = static_cast<int>(children.size()) != m_wndMDITabs.GetTabsNum();
    for (size_t i = 0; !bChanged && i < children.size(); ++i) {
        CString label;
        m_wndMDITabs.GetTabLabel(static_cast<int>(i), label);
        CWnd* pTab = m_wndMDITabs.GetTabWnd(static_cast<int>(i));
        bChanged = !pTab || pTab->m_hWnd != children[i].first || label != children[i].second;
    }
    const bool bHadTabs = m_wndMDITabs.GetTabsNum() > 0;
    if (bChanged) {
        m_wndMDITabs.RemoveAllTabs();
        for (const auto& [hWnd, label] : children)
            m_wndMDITabs.AddTab(CWnd::FromHandle(hWnd), label);
    }
    // The active tab is looked up after the rebuild, because indexes from before it may no longer
    // hold.
    if (CMDIChildWnd* pActive = MDIGetActive()) {
        const int iActive = m_wndMDITabs.GetTabFromHwnd(pActive->m_hWnd);
        if (iActive >= 0 && iActive != m_wndMDITabs.GetActiveTab()) {
            m_wndMDITabs.SetActiveTab(iActive);
            bChanged = true;
        }
    }
    // The strip appearing or vanishing changes the space left for the client, so it forces a
    // layout even when bRedraw is FALSE. That is why bHadTabs is read before the rebuild. Other
    // changes are laid out only on request.
    if (bChanged && (bHadTabs != (m_wndMDITabs.GetTabsNum() > 0) || bRedraw))
        RecalcLayout();
}

LRESULT CBCGPMDIFrameWnd::OnChangeActiveTab(WPARAM wParam, LPARAM lParam)
{
    HWND hWndTabs = reinterpret_cast<HWND>(lParam);
    // wParam is the tab's index and lParam the tab window that sent the message. The document tabs
    // activate an MDI child; a message from another tab window goes to the docking manager as an
    // auto-hide tab.
    if (hWndTabs == m_wndMDITabs.m_hWnd) {
        if (CWnd* pChild = m_wndMDITabs.GetTabWnd(static_cast<int>(wParam)))
            MDIActivate(pChild);
        return 0;
    }
    m_dockManager.OnAutoHideTab(hWndTabs, static_cast<int>(wParam));
    return 0;
}

BOOL CBCGPMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CBCGPPopupMenu* pMenu = CBCGPPopupMenu::GetActiveMenu()) {
        // An open menu takes the keyboard; a press anywhere else closes it.
        if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) {
            // System keys are passed on as plain key presses too, so Alt makes no difference to
            // the open menu. Returning TRUE keeps the key from accelerators and from the focused
            // window.
            pMenu->GetMenuBar()->SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
            return TRUE;
        }
        if ((pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_RBUTTONDOWN
             || pMsg->message == WM_NCLBUTTONDOWN || pMsg->message == WM_NCRBUTTONDOWN)
            && !IsInPopupMenu(pMsg->hwnd)) {
            // A press on the menu bar is left for the bar to handle. Otherwise the climb to the
            // root matters, because the active menu may be a submenu and closing the root takes
            // the whole chain with it.
            const bool bOnMenuBar = m_pMenuBar && pMsg->hwnd == m_pMenuBar->m_hWnd;
            if (!bOnMenuBar) {
                while (pMenu->GetParentPopupMenu())
                    pMenu = pMenu->GetParentPopupMenu();
                pMenu->CloseMenu();
            }
        }
    } else if (m_pMenuBar && pMsg->message == WM_SYSKEYDOWN && (pMsg->lParam & (1 << 29))
               && pMsg->wParam != VK_MENU && pMsg->wParam != VK_F4) {
        // Alt with a letter opens the menu of that mnemonic. Keys pressed in a window without a
        // focus (a floating pane's frame) come as system keys too, but without Alt they are the
        // frame's accelerators.
        if (m_pMenuBar->OpenMenuByMnemonic(static_cast<char>(pMsg->wParam)))
            return TRUE;
    } else if (m_pMenuBar && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F10
               && !(::GetKeyState(VK_SHIFT) & 0x8000)) {
        // F10 without Shift opens the first menu. Shift+F10 is the usual context menu key and
        // passes through.
        if (m_pMenuBar->OpenMenu(0))
            return TRUE;
    }
    if ((pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_RBUTTONDOWN)
        && !IsInPopupMenu(pMsg->hwnd)) {
        // A click outside a slid-out bar takes it back to its tab.
        auto* pClicked = CWnd::FromHandlePermanent(pMsg->hwnd);
        // The loop goes on after a match, so pKeep ends as the outermost docking bar around the
        // click, or null when there is none. Clicks on a tab window skip the slide-in.
        CBCGPDockingControlBar* pKeep = nullptr;
        for (HWND h = pMsg->hwnd; h && h != m_hWnd; h = ::GetParent(h))
            if (auto* p = dynamic_cast<CBCGPDockingControlBar*>(CWnd::FromHandlePermanent(h)))
                pKeep = p;
        if (!dynamic_cast<CBCGPTabWnd*>(pClicked))
            m_dockManager.SlideAllIn(pKeep);
    }
    return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

void CBCGPMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CMDIFrameWnd::OnUpdateFrameTitle(bAddToTitle);
    UpdateMDITabs(FALSE);
}

BOOL CBCGPMDIFrameWnd::OnShowPopupMenu(CBCGPPopupMenu*)
{
    // The popup code calls this with a root menu before it opens, where FALSE would cancel it, and
    // with null after that menu is gone.
    return TRUE;
}

BOOL CBCGPMDIFrameWnd::OnDrawMenuImage(CDC*, const CBCGPToolbarMenuButton*, const CRect&)
{
    return FALSE;
}

void CBCGPMDIFrameWnd::ShowFullScreen()
{
    if (!m_bFullScreen) {
        m_barsHiddenInFullScreen.clear();
        POSITION pos = m_listControlBars.GetHeadPosition();
        while (pos) {
            auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
            // Only bars visible now are hidden and remembered, so leaving full screen does not
            // reveal bars that were already hidden.
            if (!pBar->m_hWnd || !pBar->IsVisible()
                || (m_bFullScreenMainMenu && pBar == m_pMenuBar))
                continue;
            m_barsHiddenInFullScreen.push_back(pBar);
            pBar->ShowWindow(SW_HIDE);
        }
        GetWindowRect(&m_rectBeforeFullScreen);
        m_bFullScreen = TRUE;
        SetWindowPos(nullptr, 0, 0, ::GetSystemMetrics(SM_CXSCREEN),
                     ::GetSystemMetrics(SM_CYSCREEN), SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        m_bFullScreen = FALSE;
        // A bar may have left the frame meanwhile. Find compares pointers only, so it has to come
        // before m_hWnd is read.
        for (CControlBar* pBar : m_barsHiddenInFullScreen)
            if (m_listControlBars.Find(pBar) && pBar->m_hWnd)
                pBar->ShowWindow(SW_SHOWNA);
        m_barsHiddenInFullScreen.clear();
        SetWindowPos(nullptr, m_rectBeforeFullScreen.left, m_rectBeforeFullScreen.top,
                     m_rectBeforeFullScreen.Width(), m_rectBeforeFullScreen.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RecalcLayout();
}

// Nothing is saved while full screen is on, since the hidden bars and the screen-sized window are
// a temporary state.
void CBCGPMDIFrameWnd::OnClose()
{
    // The layout as the user left it, before the documents close.
    if (CBCGPWorkspace* pWorkspace = CBCGPWorkspace::GetCurrent(); pWorkspace && !m_bFullScreen)
        pWorkspace->SaveState(this);
    CMDIFrameWnd::OnClose();
}

void CBCGPMDIFrameWnd::OnDestroy()
{
    // Closing from the root takes the submenus along, and it happens while the frame still has its
    // window, because a closing root menu reports back to the main frame.
    if (CBCGPPopupMenu* pMenu = CBCGPPopupMenu::GetActiveMenu()) {
        while (pMenu->GetParentPopupMenu())
            pMenu = pMenu->GetParentPopupMenu();
        pMenu->CloseMenu();
    }
    CMDIFrameWnd::OnDestroy();
}
