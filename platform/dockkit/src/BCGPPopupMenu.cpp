// A kit popup menu: a borderless frame around its bar of items, chained to the menu or button
// that opened it.

#include "BCGCBProInc.h"

IMPLEMENT_SERIAL(CBCGPPopupMenu, CMiniFrameWnd, 1)

CBCGPPopupMenu* CBCGPPopupMenu::m_pActivePopupMenu = nullptr;
CBCGPPopupMenu::ANIMATION_TYPE CBCGPPopupMenu::m_AnimationType = CBCGPPopupMenu::NO_ANIMATION;
void (*CBCGPPopupMenu::m_pRecorder)(UINT) = nullptr;
UINT CBCGPPopupMenu::m_uiTrackResult = 0;

BEGIN_MESSAGE_MAP(CBCGPPopupMenu, CMiniFrameWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CBCGPPopupMenu::CBCGPPopupMenu() = default;

CBCGPPopupMenu::~CBCGPPopupMenu()
{
    if (m_hMenu)
        ::DestroyMenu(m_hMenu);
    if (m_pActivePopupMenu == this)
        m_pActivePopupMenu = m_pParentMenu;
}

namespace {

HMENU CopyOf(HMENU hSource)
{
    if (!hSource || !::IsMenu(hSource))
        return nullptr;
    // The button's copy keeps the items; the menu holds its own, since the button may go first.
    CBCGPToolbarMenuButton holder(0, hSource, -1);
    HMENU hCopy = ::CreatePopupMenu();
    HMENU hItems = holder.GetMenu();
    const int n = hItems ? ::GetMenuItemCount(hItems) : 0;
    for (int i = 0; i < n; ++i) {
        char text[256] = {};
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text - 1;
        if (!::GetMenuItemInfoA(hItems, static_cast<UINT>(i), TRUE, &info))
            continue;
        if (info.hSubMenu)
            info.hSubMenu = CopyOf(info.hSubMenu);
        info.dwTypeData = text;
        ::InsertMenuItemA(hCopy, static_cast<UINT>(i), TRUE, &info);
    }
    return hCopy;
}

// The submenu of the bar's menu that the button at iIndex opens, as the program and the MDI
// client keep it now (the button holds a copy made when the bar was built); null for none.
HMENU SourceSubMenu(const CBCGPMenuBar& bar, int iIndex)
{
    HMENU hMenu = bar.GetHMenu();
    if (!hMenu || !::IsMenu(hMenu) || iIndex < 0)
        return nullptr;
    // The buttons follow the menu's items, leaving out the separators the bar leaves out.
    int iButton = 0;
    const int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; ++i) {
        HMENU hSub = ::GetSubMenu(hMenu, i);
        if (!hSub && ::GetMenuItemID(hMenu, i) == 0)
            continue;
        if (iButton++ == iIndex)
            return hSub;
    }
    return nullptr;
}

} // namespace

BOOL CBCGPPopupMenu::Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL, BOOL bOwnMessage)
{
    // A menu of the frame's menu bar shows the frame's menu as it is now, and its owner fills it
    // first, as before any menu opens: the recent files go in, and the MDI client keeps the
    // open windows at the end of the window menu.
    if (auto* pBar =
            m_pParentBtn ? dynamic_cast<CBCGPMenuBar*>(m_pParentBtn->GetParentWnd()) : nullptr) {
        int iIndex = pBar->GetCount() - 1;
        while (iIndex >= 0 && pBar->GetButton(iIndex) != m_pParentBtn)
            --iIndex;
        if (HMENU hSource = SourceSubMenu(*pBar, iIndex)) {
            hMenu = hSource;
            if (pWndParent && pWndParent->m_hWnd)
                pWndParent->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu),
                                        MAKELPARAM(iIndex, FALSE));
        }
    }
    m_hMenu = CopyOf(hMenu);
    m_bOwnMessage = bOwnMessage;
    m_hWndOwner = pWndParent ? pWndParent->GetSafeHwnd() : nullptr;
    if (m_pParentBtn) {
        if (auto* pParentBar = dynamic_cast<CBCGPPopupMenuBar*>(m_pParentBtn->GetParentWnd()))
            m_pParentMenu = dynamic_cast<CBCGPPopupMenu*>(pParentBar->GetParent());
    }
    if (m_pParentMenu) {
        m_hWndOwner = m_pParentMenu->m_hWndOwner;
        m_bOwnMessage = m_pParentMenu->m_bOwnMessage;
        m_bTrackMode = m_pParentMenu->m_bTrackMode;
    }
    auto* pTopFrame = dynamic_cast<CBCGPMDIFrameWnd*>(AfxGetMainWnd());
    if (!m_pParentMenu && pTopFrame && !pTopFrame->OnShowPopupMenu(this)) {
        if (m_pParentBtn)
            m_pParentBtn->OnPopupClosed();
        delete this;
        return FALSE;
    }
    if (!m_pParentMenu && m_pActivePopupMenu && m_pActivePopupMenu != this)
        m_pActivePopupMenu->CloseMenu();
    HWND hOwnerTop = m_hWndOwner ? ::GetAncestor(m_hWndOwner, GA_ROOT) : nullptr;
    CWnd* pOwnerTop = hOwnerTop ? CWnd::FromHandle(hOwnerTop) : nullptr;
    if (!CMiniFrameWnd::CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, nullptr,
                                 WS_POPUP | WS_CLIPCHILDREN, CRect(x, y, x + 10, y + 10),
                                 pOwnerTop)) {
        if (m_pParentBtn)
            m_pParentBtn->OnPopupClosed();
        delete this;
        return FALSE;
    }
    m_pActivePopupMenu = this;
    PlaceOnScreen(x, y);
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

int CBCGPPopupMenu::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMiniFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!m_wndMenuBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 1))
        return -1;
    m_wndMenuBar.SetOwner(GetMessageWnd());
    m_wndMenuBar.ImportFromMenu(m_hMenu);
    return 0;
}

void CBCGPPopupMenu::PlaceOnScreen(int x, int y)
{
    CBCGPPopupMenuBar* pBar = GetMenuBar();
    if (!pBar || !pBar->m_hWnd)
        return;
    // The owner's update handlers grey and check the items before they show.
    pBar->OnUpdateCmdUI(dynamic_cast<CFrameWnd*>(GetMessageWnd()), TRUE);
    CSize size = pBar->CalcSize(TRUE);
    size.cx += 4;
    size.cy += 4;
    const int cxScreen = ::GetSystemMetrics(SM_CXSCREEN);
    const int cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    if (x + size.cx > cxScreen)
        x = std::max(0, cxScreen - size.cx);
    if (y + size.cy > cyScreen)
        y = std::max(0, cyScreen - size.cy);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, size.cx, size.cy, SWP_NOACTIVATE);
    pBar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    pBar->AdjustLayout();
}

void CBCGPPopupMenu::OnSize(UINT nType, int cx, int cy)
{
    CMiniFrameWnd::OnSize(nType, cx, cy);
    if (CBCGPPopupMenuBar* pBar = GetMenuBar(); pBar && pBar->m_hWnd) {
        pBar->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
        pBar->AdjustLayout();
    }
}

CWnd* CBCGPPopupMenu::GetMessageWnd() const
{
    if (m_bOwnMessage && m_hWndOwner)
        return CWnd::FromHandle(m_hWndOwner);
    if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->m_hWnd)
        return pMain;
    return m_hWndOwner ? CWnd::FromHandle(m_hWndOwner) : nullptr;
}

void CBCGPPopupMenu::CloseMenu(BOOL)
{
    if (m_bClosing)
        return;
    m_bClosing = TRUE;
    // An open submenu goes first.
    if (CBCGPPopupMenuBar* pBar = GetMenuBar(); pBar && pBar->m_hWnd) {
        for (int i = 0; i < pBar->GetCount(); ++i) {
            auto* pButton = dynamic_cast<CBCGPToolbarMenuButton*>(pBar->GetButton(i));
            if (pButton && pButton->GetPopupMenu())
                pButton->GetPopupMenu()->CloseMenu();
        }
    }
    if (m_hWnd)
        DestroyWindow();
    else
        delete this;
}

void CBCGPPopupMenu::OnDestroy()
{
    if (m_pParentBtn) {
        m_pParentBtn->OnPopupClosed();
        if (CWnd* pParentWnd = m_pParentBtn->GetParentWnd(); pParentWnd && pParentWnd->m_hWnd) {
            // The command chosen may open a dialog at once, and no idle time comes before it
            // ends to take the title's hot look away.
            if (auto* pBar = dynamic_cast<CBCGPToolBar*>(pParentWnd))
                pBar->ForgetHotButtonOffCursor();
            pParentWnd->Invalidate();
        }
        m_pParentBtn = nullptr;
    }
    if (m_pActivePopupMenu == this)
        m_pActivePopupMenu = m_pParentMenu;
    CMiniFrameWnd::OnDestroy();
    auto* pTopFrame = dynamic_cast<CBCGPMDIFrameWnd*>(AfxGetMainWnd());
    if (!m_pParentMenu && pTopFrame && pTopFrame->m_hWnd)
        pTopFrame->OnShowPopupMenu(nullptr);
}

void CBCGPPopupMenu::PostNcDestroy()
{
    delete this;
}

void CBCGPPopupMenu::SendCommand(UINT nID)
{
    CBCGPPopupMenu* pRoot = this;
    while (pRoot->m_pParentMenu)
        pRoot = pRoot->m_pParentMenu;
    const BOOL bTrack = pRoot->m_bTrackMode;
    HWND hTarget = nullptr;
    if (CWnd* pTarget = GetMessageWnd())
        hTarget = pTarget->m_hWnd;
    pRoot->CloseMenu();
    if (m_pRecorder)
        m_pRecorder(nID);
    if (bTrack) {
        m_uiTrackResult = nID;
        return;
    }
    // Sent after the menu went, so the command runs with no menu open.
    if (hTarget && ::IsWindow(hTarget))
        ::SendMessage(hTarget, WM_COMMAND, MAKEWPARAM(nID, 0), 0);
}

BOOL CBCGPPopupMenu::PreTranslateMessage(MSG* pMsg)
{
    return CMiniFrameWnd::PreTranslateMessage(pMsg);
}

BOOL CBCGPPopupMenu::ActivatePopupMenu(CFrameWnd*, CBCGPPopupMenu* pPopupMenu)
{
    if (m_pActivePopupMenu && m_pActivePopupMenu != pPopupMenu && pPopupMenu
        && !pPopupMenu->m_pParentMenu)
        m_pActivePopupMenu->CloseMenu();
    m_pActivePopupMenu = pPopupMenu;
    return TRUE;
}
