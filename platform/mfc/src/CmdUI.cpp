// CCmdUI over controls and menu items, and the update of a popup's items before it opens.

#include "afxgdi.h"
#include "afxmenu.h"
#include "afxwnd.h"

#include <windows.h>

namespace {

/// The mark of radio items: one bitmap shared by every menu, which code may repaint in place.
HBITMAP DotBitmap()
{
    static const HBITMAP dot = [] {
        const int cx = ::GetSystemMetrics(SM_CXMENUCHECK);
        const int cy = ::GetSystemMetrics(SM_CYMENUCHECK);
        HBITMAP bitmap = ::CreateBitmap(cx, cy, 1, 1, nullptr);
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
        RECT all{0, 0, cx, cy};
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
        HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
        ::Ellipse(dc, cx / 2 - 2, cy / 2 - 2, cx / 2 + 3, cy / 2 + 3);
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
        ::SelectObject(dc, oldBitmap);
        ::DeleteDC(dc);
        return bitmap;
    }();
    return dot;
}

/// The menu whose item opens hPopup, among the bar's items; null when hPopup is not on it.
CMenu* ParentOnBar(HWND hWnd, HMENU hPopup)
{
    HMENU hBar = ::GetMenu(hWnd);
    const int count = hBar ? ::GetMenuItemCount(hBar) : 0;
    for (int i = 0; i < count; ++i)
        if (::GetSubMenu(hBar, i) == hPopup)
            return CMenu::FromHandle(hBar);
    return nullptr;
}

} // namespace

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu) {
        if (m_pSubMenu)
            return; // an item that opens a submenu follows the submenu's first command only
        m_pMenu->EnableMenuItem(m_nIndex,
                                MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther) {
        // Moving the focus on first keeps it away from a window that can no longer take it.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
            if (HWND hParent = ::GetParent(m_pOther->m_hWnd))
                ::SendMessage(hParent, WM_NEXTDLGCTL, 0, FALSE);
        }
        m_pOther->EnableWindow(bOn);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu) {
        if (m_pSubMenu)
            return;
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
        return;
    }
    if (!m_pOther)
        return;
    constexpr UINT kDlgcButton = 0x2000;
    constexpr UINT kBmSetCheck = 0x00F1;
    if (m_pOther->SendMessage(WM_GETDLGCODE) & kDlgcButton)
        m_pOther->SendMessage(kBmSetCheck, static_cast<WPARAM>(nCheck));
}

void CCmdUI::SetRadio(BOOL bOn)
{
    SetCheck(bOn ? 1 : 0);
    if (m_pMenu && !m_pSubMenu)
        ::SetMenuItemBitmaps(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION, nullptr, DotBitmap());
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (!lpszText)
        return;
    if (m_pMenu) {
        if (m_pSubMenu)
            return; // rewriting the item would drop its submenu
        // The item keeps its state and id; only a picture or owner-drawn look gives way to text.
        const UINT nState = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION)
                            & ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | nState, m_nID, lpszText);
        return;
    }
    if (m_pOther)
        m_pOther->SetWindowText(lpszText);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (!pTarget || m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE; // separators and unnamed items are left alone
    m_bEnableChanged = FALSE;
    const BOOL bResult = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        // Enabled as well when a handler is found: an item an update handler greyed for a
        // while (a gesture's) comes back once that handler no longer speaks for it.
        AFX_CMDHANDLERINFO info{nullptr, nullptr};
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return bResult;
}

void CWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu || !pPopupMenu || !::IsMenu(pPopupMenu->m_hMenu))
        return; // the system menu's commands are the window's, not the program's
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_pParentMenu = ParentOnBar(m_hWnd, pPopupMenu->m_hMenu);
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0)
            continue; // a separator
        if (state.m_nID == static_cast<UINT>(-1)) {
            // An item that opens a submenu is updated as the submenu's first command, and never
            // disabled for want of a handler.
            state.m_pSubMenu = pPopupMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (!state.m_pSubMenu)
                continue;
            state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
            if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
                continue;
            state.DoUpdate(this, FALSE);
        } else {
            state.m_pSubMenu = nullptr;
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
        // A handler may have added or removed items: carry on after the one just updated.
        const UINT nCount = pPopupMenu->GetMenuItemCount();
        if (nCount < state.m_nIndexMax) {
            const UINT removed = state.m_nIndexMax - nCount;
            state.m_nIndex = state.m_nIndex >= removed ? state.m_nIndex - removed : 0;
            while (state.m_nIndex < nCount
                   && pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
                ++state.m_nIndex;
        }
        state.m_nIndexMax = nCount;
    }
}
