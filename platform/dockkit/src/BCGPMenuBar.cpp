// The frame's menu as a bar of menu buttons.

#include "BCGCBProInc.h"

// Shows a menu's top-level items as toolbar buttons and opens their popups by index, mnemonic or
// neighbour. CreateEx hands the finished bar to the MDI frame, which then supplies menus through
// CreateFromMenu. The opening calls all end in OpenMenu, which either sends a button's command or
// shows its popup.
IMPLEMENT_DYNCREATE(CBCGPMenuBar, CBCGPToolBar)

CBCGPMenuBar::CBCGPMenuBar()
{
    m_bMenuBar = TRUE;
}

CBCGPMenuBar::~CBCGPMenuBar() = default;

BOOL CBCGPMenuBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, CRect(1, 1, 1, 1), nID);
}

BOOL CBCGPMenuBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders,
                            UINT nID)
{
    if (!CBCGPToolBar::CreateEx(pParentWnd, dwCtrlStyle, dwStyle, rcBorders, nID))
        return FALSE;
    SetWindowText("Menu Bar");
    if (auto* pFrame = dynamic_cast<CBCGPMDIFrameWnd*>(pParentWnd))
        pFrame->SetMenuBar(this);
    return TRUE;
}

void CBCGPMenuBar::CreateFromMenu(HMENU hMenu, BOOL bDefaultMenu, BOOL bForceUpdate)
{
    if (bDefaultMenu)
        m_hDefaultMenu = hMenu;
    // The same handle with buttons already in place is skipped, so the frame can call this
    // repeatedly at little cost. A menu edited in place therefore needs bForceUpdate to show its
    // changes.
    if (hMenu == m_hMenu && !bForceUpdate && GetCount() > 0)
        return;
    if (CBCGPPopupMenu* pOpen = CBCGPPopupMenu::GetActiveMenu())
        pOpen->CloseMenu();
    m_hMenu = hMenu;
    RemoveAllButtons();
    if (!hMenu || !::IsMenu(hMenu))
        return;
    const int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; ++i) {
        char text[256] = {};
        ::GetMenuStringA(hMenu, static_cast<UINT>(i), text, sizeof text - 1, MF_BYPOSITION);
        HMENU hSub = ::GetSubMenu(hMenu, i);
        // An item with a submenu has no command of its own and gets 0; without a submenu, 0 marks
        // a separator.
        const UINT nID = hSub ? 0 : ::GetMenuItemID(hMenu, i);
        if (!hSub && nID == 0)
            continue; // separators have no place on the bar
        CBCGPToolbarMenuButton button(nID, hSub, -1, text);
        button.m_bText = TRUE;
        button.m_bImage = FALSE;
        InsertButton(button);
    }
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->RecalcLayout();
}

CSize CBCGPMenuBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // The base is asked for the unstretched size, and stretching is applied afterwards along the
    // bar's direction. Borders of 1 above and below give a least height of 22.
    CSize size = CBCGPToolBar::CalcFixedLayout(FALSE, bHorz);
    if (bHorz)
        size.cy = std::max<int>(size.cy, 20 + m_cyTopBorder + m_cyBottomBorder);
    if (bStretch)
        (bHorz ? size.cx : size.cy) = 32767;
    return size;
}

BOOL CBCGPMenuBar::OpenMenu(int iIndex)
{
    auto* pButton = dynamic_cast<CBCGPToolbarMenuButton*>(GetButton(iIndex));
    if (!pButton)
        return FALSE;
    if (!pButton->GetMenu()) {
        // A command on the bar itself.
        SendCommand(pButton->m_nID);
        return TRUE;
    }
    if (CBCGPPopupMenu* pOpen = CBCGPPopupMenu::GetActiveMenu();
        pOpen && pOpen->GetParentButton() != pButton)
        pOpen->CloseMenu();
    const BOOL bOpened = pButton->OpenPopupMenu(this);
    Invalidate();
    return bOpened;
}

BOOL CBCGPMenuBar::OpenMenuByMnemonic(char ch)
{
    // Matching ignores case and looks only at the first ampersand: &File answers to F, E&xit to X.
    // The first matching button decides the result, even if its menu does not open.
    const char key = static_cast<char>(::toupper(static_cast<unsigned char>(ch)));
    for (int i = 0; i < GetCount(); ++i) {
        const CString& text = GetButton(i)->m_strText;
        const int amp = text.Find('&');
        if (amp >= 0 && amp + 1 < text.GetLength()
            && ::toupper(static_cast<unsigned char>(text[amp + 1])) == key)
            return OpenMenu(i);
    }
    return FALSE;
}

void CBCGPMenuBar::OpenNeighbour(BOOL bNext)
{
    CBCGPPopupMenu* pOpen = CBCGPPopupMenu::GetActiveMenu();
    while (pOpen && pOpen->GetParentPopupMenu())
        pOpen = pOpen->GetParentPopupMenu();
    int iCurrent = -1;
    for (int i = 0; i < GetCount() && pOpen; ++i)
        if (GetButton(i) == pOpen->GetParentButton())
            iCurrent = i;
    if (iCurrent < 0 || GetCount() == 0)
        return;
    const int n = GetCount();
    // Adding n - 1 steps back without going negative: with five buttons, back from 0 gives 4, and
    // forward from 4 gives 0.
    const int iNext = (iCurrent + (bNext ? 1 : n - 1)) % n;
    pOpen->CloseMenu();
    OpenMenu(iNext);
}

// The menu bar's buttons come from the frame's menu, never from the profile.
BOOL CBCGPMenuBar::LoadState(LPCTSTR lpszProfileName, int nIndex, UINT uiID)
{
    return CBCGPBaseControlBar::LoadState(lpszProfileName, nIndex, uiID);
}

// Saving bypasses the toolbar level just as loading does, so both work on the same set of values.
BOOL CBCGPMenuBar::SaveState(LPCTSTR lpszProfileName, int nIndex, UINT uiID)
{
    return CBCGPBaseControlBar::SaveState(lpszProfileName, nIndex, uiID);
}
