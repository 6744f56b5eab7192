// A button that opens a popup menu: the menu bar's items and drop-down toolbar buttons.

#include "BCGCBProInc.h"

// Opens a popup menu from a toolbar or menu bar button. The button owns m_hMenu, a deep copy made
// by CreateFromMenu, and hands it to each popup it opens. OnClick toggles: it closes the popup
// that m_pPopupMenu points to, or opens one through OpenPopupMenu and CreatePopupMenu. The parent
// bar's class decides in OnChangeParentWnd whether the button is measured and drawn as a menu bar
// item or as a toolbar button with an arrow.
IMPLEMENT_SERIAL(CBCGPToolbarMenuButton, CBCGPToolbarButton, 1)

CBCGPToolbarMenuButton::CBCGPToolbarMenuButton() = default;

CBCGPToolbarMenuButton::CBCGPToolbarMenuButton(UINT uiID, HMENU hMenu, int iImage, LPCTSTR lpszText,
                                               BOOL bUserButton)
    : CBCGPToolbarButton(uiID, iImage, lpszText, bUserButton)
{
    CreateFromMenu(hMenu);
}

CBCGPToolbarMenuButton::~CBCGPToolbarMenuButton()
{
    if (m_pPopupMenu) {
        // The popup is detached first, so that it no longer refers to this button while it closes
        // and the button goes away.
        m_pPopupMenu->SetParentButton(nullptr);
        m_pPopupMenu->CloseMenu();
    }
    if (m_hMenu)
        ::DestroyMenu(m_hMenu);
}

namespace {

// A deep copy of a menu, so a button keeps its items when the original goes.
HMENU CopyMenu(HMENU hSource)
{
    // A null or already destroyed handle gives a null copy, which the button treats as having no
    // menu.
    if (!hSource || !::IsMenu(hSource))
        return nullptr;
    HMENU hCopy = ::CreatePopupMenu();
    const int n = ::GetMenuItemCount(hSource);
    for (int i = 0; i < n; ++i) {
        char text[256] = {};
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        // Only these parts are copied: ID, state, type, submenu and text. Item data and bitmaps
        // are not, and text is cut to fit the 256 byte buffer.
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text - 1;
        if (!::GetMenuItemInfoA(hSource, static_cast<UINT>(i), TRUE, &info))
            continue;
        // Submenus are copied recursively. The copy then owns them, and DestroyMenu on the top
        // menu frees the whole tree without touching the source.
        if (info.hSubMenu)
            info.hSubMenu = CopyMenu(info.hSubMenu);
        info.dwTypeData = text;
        ::InsertMenuItemA(hCopy, static_cast<UINT>(i), TRUE, &info);
    }
    return hCopy;
}

} // namespace

void CBCGPToolbarMenuButton::CreateFromMenu(HMENU hMenu)
{
    if (m_hMenu)
        ::DestroyMenu(m_hMenu);
    m_hMenu = CopyMenu(hMenu);
}

void CBCGPToolbarMenuButton::CopyFrom(const CBCGPToolbarButton& src)
{
    CBCGPToolbarButton::CopyFrom(src);
    if (const auto* pSrc = dynamic_cast<const CBCGPToolbarMenuButton*>(&src)) {
        // The copy gets a menu of its own, so either button can be destroyed without affecting the
        // other.
        CreateFromMenu(pSrc->m_hMenu);
        m_bDrawDownArrow = pSrc->m_bDrawDownArrow;
        m_bMenuMode = pSrc->m_bMenuMode;
        m_bDefault = pSrc->m_bDefault;
        m_bMenuPaletteMode = pSrc->m_bMenuPaletteMode;
        m_bShowAtRightSide = pSrc->m_bShowAtRightSide;
    }
}

void CBCGPToolbarMenuButton::OnChangeParentWnd(CWnd* pWndParent)
{
    CBCGPToolbarButton::OnChangeParentWnd(pWndParent);
    // On a plain toolbar a menu button shows its arrow; on the menu bar it is a text item.
    if (auto* pBar = dynamic_cast<CBCGPToolBar*>(pWndParent)) {
        // Worked out anew for every bar, so a button dragged from the menu bar to a toolbar
        // changes its look. The arrow flag is only ever switched on here. A parent that is not a
        // toolbar, or null, leaves both flags alone.
        m_bMenuMode = pBar->IsKindOf(RUNTIME_CLASS(CBCGPMenuBar));
        if (!m_bMenuMode && !pBar->IsKindOf(RUNTIME_CLASS(CBCGPPopupMenuBar)))
            m_bDrawDownArrow = TRUE;
    }
}

SIZE CBCGPToolbarMenuButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz)
{
    if (m_bMenuMode) {
        CString text = m_strText;
        text.Remove('&');
        // Leaves 14 for margins around the text, so a text 30 wide gives 44. Without a device
        // context to measure with, 40 is assumed.
        return CSize(pDC ? pDC->GetTextExtent(text).cx + 14 : 40, sizeDefault.cy);
    }
    CSize size = CBCGPToolbarButton::OnCalculateSize(pDC, sizeDefault, bHorz);
    if (m_bDrawDownArrow)
        size.cx += 10;
    return size;
}

void CBCGPToolbarMenuButton::OnDraw(CDC* pDC, const CRect& rect, BOOL bHorz, BOOL bHighlight)
{
    CBCGPVisualManager* pVM = CBCGPVisualManager::GetInstance();
    if (m_bMenuMode) {
        // The item looks pressed for as long as its popup is attached, wherever the mouse is.
        const bool bOpen = m_pPopupMenu != nullptr;
        const CBCGPVisualManager::BCGBUTTON_STATE state =
            bOpen ? CBCGPVisualManager::ButtonsIsPressed
                  : (bHighlight ? CBCGPVisualManager::ButtonsIsHighlighted
                                : CBCGPVisualManager::ButtonsIsRegular);
        pVM->OnFillButtonInterior(pDC, this, rect, state);
        pVM->OnDrawButtonBorder(pDC, this, rect, state);
        CRect rectText(rect);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(pVM->GetToolbarButtonTextColor(this, state));
        pDC->DrawText(m_strText, &rectText, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        return;
    }
    CRect rectMain(rect);
    if (m_bDrawDownArrow)
        rectMain.right -= 10;
    CBCGPToolbarButton::OnDraw(pDC, rect, bHorz, bHighlight);
    if (m_bDrawDownArrow) {
        // A small triangle pointing down in the arrow part.
        const int x = rectMain.right + 2;
        const int y = rect.top + rect.Height() / 2 - 1;
        const COLORREF clr =
            ::GetSysColor((m_nStyle & TBBS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
        // Three rows, 5, 3 and 1 wide, each starting one further right. With rect.right at 100, x
        // is 92 and the rows cover 92 to 96, 93 to 95 and 94.
        for (int i = 0; i < 3; ++i)
            pDC->FillSolidRect(x + i, y + i, 5 - 2 * i, 1, clr);
    }
}

CBCGPPopupMenu* CBCGPToolbarMenuButton::CreatePopupMenu()
{
    // Menus stay closed while the toolbars are being customized, and a button without a menu has
    // nothing to open.
    if (CBCGPToolBar::IsCustomizeMode() || !m_hMenu)
        return nullptr;
    return new CBCGPPopupMenu;
}

BOOL CBCGPToolbarMenuButton::OpenPopupMenu(CWnd* pWnd)
{
    // An already open popup counts as success, so a second call does not create another one.
    if (m_pPopupMenu)
        return TRUE;
    if (!pWnd)
        pWnd = m_pWndParent;
    if (!pWnd || !pWnd->m_hWnd)
        return FALSE;
    CBCGPPopupMenu* pMenu = CreatePopupMenu();
    if (!pMenu)
        return FALSE;
    // m_rect is in the client coordinates of the bar, while the popup is placed on the screen. It
    // opens below the button, or to its right with m_bShowAtRightSide.
    CRect rectScreen(m_rect);
    pWnd->ClientToScreen(&rectScreen);
    const CPoint pt = m_bShowAtRightSide ? CPoint(rectScreen.right, rectScreen.top)
                                         : CPoint(rectScreen.left, rectScreen.bottom);
    // Both links are set before Create, so the popup and the button already know each other while
    // the window is being made. If Create fails, the button's pointer is cleared again and a later
    // click can retry.
    pMenu->SetParentButton(this);
    m_pPopupMenu = pMenu;
    // A menu of the button's own kind holds its own items; the rest show the button's menu.
    CWnd* pOwner = nullptr;
    if (auto* pBar = dynamic_cast<CBCGPToolBar*>(pWnd))
        pOwner = pBar->GetOwner();
    if (!pMenu->Create(pOwner ? pOwner : pWnd, pt.x, pt.y, m_hMenu)) {
        m_pPopupMenu = nullptr;
        return FALSE;
    }
    // Repaints the button so that it shows its open state.
    pWnd->InvalidateRect(&m_rect);
    return TRUE;
}

BOOL CBCGPToolbarMenuButton::OnClick(CWnd* pWnd, BOOL)
{
    // A drop-down button without a menu of its own is a command button; a plain click on the
    // main part of a split button sends its command.
    if (!m_hMenu && !m_bMenuMode) {
        if (!m_bDrawDownArrow)
            return FALSE;
    }
    if (m_pPopupMenu) {
        m_pPopupMenu->CloseMenu();
        return TRUE;
    }
    // A menu bar item reports the click as handled even if no popup could be opened; other buttons
    // report whether one did.
    return OpenPopupMenu(pWnd) || m_bMenuMode;
}
