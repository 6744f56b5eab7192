// The items of a kit popup menu: layout, drawing, the mouse (held by the deepest open menu) and
// the keyboard.

#include "BCGCBProInc.h"

// Runs a popup menu as a column of toolbar buttons copied from a Win32 menu. ImportFromMenu builds
// the buttons, CalcSize measures them and AdjustLayout gives each one its rectangle, which OnPaint
// then draws into. The mouse and the arrow and letter keys move one shared index, m_iHighlighted,
// through SetHighlighted. A click, Enter, Right or a mnemonic ends in ChooseItem, which opens a
// submenu or hands the command id to the parent CBCGPPopupMenu. CalcSize and AdjustLayout must use
// the same item heights, and CalcSize and OnPaint the same font and column widths, or the items no
// longer fit the window.
IMPLEMENT_SERIAL(CBCGPPopupMenuBar, CBCGPToolBar, 1)

BEGIN_MESSAGE_MAP(CBCGPPopupMenuBar, CBCGPToolBar)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {

// Width of the image column. Labels start 8 pixels to its right, so 32 pixels from the item's left
// edge; CalcSize and OnPaint both count on this.
constexpr int kImageArea = 24;
constexpr int kItemHeight = 22;
constexpr int kSeparatorHeight = 7;

// Null while the bar has no window or when its parent is of another class. The handle is tested
// first because GetParent needs a live window.
CBCGPPopupMenu* MenuOf(const CWnd* pBar)
{
    return pBar && pBar->m_hWnd ? dynamic_cast<CBCGPPopupMenu*>(pBar->GetParent()) : nullptr;
}

// The text before the tab, and after it the accelerator the menu item names.
void SplitText(const CString& text, CString& label, CString& accel)
{
    // "Open\tCtrl+O" gives "Open" and "Ctrl+O". Without a tab the accelerator stays empty, which
    // tells CalcSize and OnPaint to ask the keyboard manager for one.
    const int tab = text.Find('\t');
    label = tab >= 0 ? text.Left(tab) : text;
    accel = tab >= 0 ? text.Mid(tab + 1) : CString();
}

} // namespace

CBCGPPopupMenuBar::CBCGPPopupMenuBar()
{
    SetBorders(2, 2, 2, 2);
    m_bRouteCommandsViaFrame = FALSE;
}

CBCGPPopupMenuBar::~CBCGPPopupMenuBar() = default;

BOOL CBCGPPopupMenuBar::ImportFromMenu(HMENU hMenu)
{
    // The old items go before the handle is checked, so a bad handle returns FALSE and leaves the
    // bar empty.
    RemoveAllButtons();
    if (!hMenu || !::IsMenu(hMenu))
        return FALSE;
    // The count is -1 on failure; the loop then adds nothing.
    const int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; ++i) {
        HMENU hSub = ::GetSubMenu(hMenu, i);
        UINT state = ::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
        // A submenu's state holds its item count in the high byte, where 8 items would read as
        // MF_SEPARATOR.
        if (hSub)
            state &= 0xFF;
        if (state & MF_SEPARATOR) {
            InsertSeparator();
            continue;
        }
        // Zero-filled, and one byte is held back from the call, so the text is terminated even
        // when a long item is cut.
        char text[256] = {};
        ::GetMenuStringA(hMenu, static_cast<UINT>(i), text, sizeof text - 1, MF_BYPOSITION);
        // GetMenuItemID would answer -1 for a submenu. Zero is stored instead, so the m_nID tests
        // in CalcSize and OnPaint look up no accelerator or image for it.
        const UINT nID = hSub ? 0 : ::GetMenuItemID(hMenu, i);
        CBCGPToolbarMenuButton button(nID, hSub, -1, text);
        button.m_bText = TRUE;
        button.m_bShowAtRightSide = hSub != nullptr;
        if (state & (MF_GRAYED | MF_DISABLED))
            button.m_nStyle |= TBBS_DISABLED;
        if (state & MF_CHECKED)
            button.m_nStyle |= TBBS_CHECKED;
        InsertButton(button);
    }
    return TRUE;
}

CSize CBCGPPopupMenuBar::CalcSize(BOOL)
{
    CClientDC dc(this);
    CFont* pOld =
        dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    // Both widths are maxima over the items, so they start from zero on each call; otherwise a
    // menu could never get narrower.
    m_nTextWidth = 0;
    m_nAccelWidth = 0;
    int cy = 0;
    CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    for (CBCGPToolbarButton* pButton : m_buttons) {
        if (pButton->m_nStyle & TBBS_SEPARATOR) {
            cy += kSeparatorHeight;
            continue;
        }
        CString label;
        CString accel;
        SplitText(pButton->m_strText, label, accel);
        if (accel.IsEmpty() && pButton->m_nID)
            CBCGPKeyboardManager::FindDefaultAccelerator(pButton->m_nID, accel, pFrame, TRUE);
        // An ampersand marks the mnemonic and is drawn as an underline, not as a character, so it
        // must not count towards the width.
        label.Remove('&');
        m_nTextWidth = std::max<int>(m_nTextWidth, dc.GetTextExtent(label).cx);
        if (!accel.IsEmpty())
            m_nAccelWidth = std::max<int>(m_nAccelWidth, dc.GetTextExtent(accel).cx);
        cy += kItemHeight;
    }
    dc.SelectObject(pOld);
    // Image column, gap, widest label, accelerator column with its gap if there is one, then room
    // on the right for the submenu arrow. A label of 80 and an accelerator of 40 give 24 + 8 + 80
    // + 64 + 20 = 196; without accelerators it is 132.
    const int cx = kImageArea + 8 + m_nTextWidth + (m_nAccelWidth ? m_nAccelWidth + 24 : 0) + 20;
    // The lower limits give an empty menu a size of 100 by 22.
    return CSize(std::max(cx, 100), std::max(cy, kItemHeight));
}

void CBCGPPopupMenuBar::AdjustLayout()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    int y = m_cyTopBorder;
    for (CBCGPToolbarButton* pButton : m_buttons) {
        // Item, separator, item from a top border of 2 take 2 to 24, 24 to 31 and 31 to 53.
        const int cy = (pButton->m_nStyle & TBBS_SEPARATOR) ? kSeparatorHeight : kItemHeight;
        pButton->SetRect(CRect(m_cxLeftBorder, y, client.right - m_cxRightBorder, y + cy));
        y += cy;
    }
}

void CBCGPPopupMenuBar::OnUpdateCmdUI(CFrameWnd*, BOOL bDisableIfNoHndler)
{
    // Items are updated against the window their commands go to (a frame routes on).
    CBCGPPopupMenu* pMenu = MenuOf(this);
    UpdateButtons(pMenu ? pMenu->GetMessageWnd() : nullptr, bDisableIfNoHndler);
}

// The index is not range-checked: a negative one clears the highlight, since OnPaint compares it
// with item positions.
void CBCGPPopupMenuBar::SetHighlighted(int iIndex)
{
    if (iIndex == m_iHighlighted)
        return;
    m_iHighlighted = iIndex;
    Invalidate();
}

// Returns TRUE when a submenu was opened or a command handed on, FALSE for a disabled item, a
// separator or a bar outside a popup menu.
BOOL CBCGPPopupMenuBar::ChooseItem(int iIndex)
{
    auto* pButton = dynamic_cast<CBCGPToolbarMenuButton*>(GetButton(iIndex));
    CBCGPPopupMenu* pMenu = MenuOf(this);
    if (!pButton || !pMenu || (pButton->m_nStyle & (TBBS_DISABLED | TBBS_SEPARATOR)))
        return FALSE;
    // Submenu items are imported with id 0, so they have to be caught here, before the id is sent
    // as a command.
    if (pButton->GetMenu()) {
        pButton->OpenPopupMenu(this);
        return TRUE;
    }
    pMenu->SendCommand(pButton->m_nID);
    return TRUE;
}

void CBCGPPopupMenuBar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CBCGPVisualManager* pVM = CBCGPVisualManager::GetInstance();
    pVM->OnFillBarBackground(&dc, this, client, client);
    pVM->OnFillMenuImageRect(
        &dc, CRect(client.left, client.top, client.left + kImageArea, client.bottom));
    OnFillBackground(&dc);
    CFont* pOld =
        dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    dc.SetBkMode(TRANSPARENT);
    auto* pFrame = dynamic_cast<CBCGPMDIFrameWnd*>(AfxGetMainWnd());
    for (int i = 0; i < GetCount(); ++i) {
        auto* pButton = dynamic_cast<CBCGPToolbarMenuButton*>(m_buttons[static_cast<size_t>(i)]);
        if (!pButton || pButton->IsHidden())
            continue;
        CRect rect = pButton->Rect();
        if (pButton->m_nStyle & TBBS_SEPARATOR) {
            pVM->OnDrawSeparator(
                &dc, this, CRect(rect.left + kImageArea, rect.top, rect.right, rect.bottom), FALSE);
            continue;
        }
        const BOOL bDisabled = (pButton->m_nStyle & TBBS_DISABLED) != 0;
        // The arrow keys can land on a disabled item; it holds the highlight index but is not
        // drawn highlighted.
        const BOOL bHighlighted = i == m_iHighlighted && !bDisabled;
        COLORREF clrText = pVM->GetMenuItemTextColor(FALSE, bDisabled);
        if (bHighlighted)
            pVM->OnHighlightMenuItem(&dc, pButton, rect, clrText);
        // The image: the frame's own drawing, or the command's image, or a check mark.
        CRect rectImage(rect.left, rect.top, rect.left + kImageArea, rect.bottom);
        // If the frame draws the image itself, neither the command image nor the tick follows, so
        // showing a checked state is then up to the frame.
        BOOL bImage = pFrame && pFrame->OnDrawMenuImage(&dc, pButton, rectImage);
        const int iImage = pButton->m_nID ? GetCmdMgr()->GetCmdImage(pButton->m_nID) : -1;
        if (!bImage && iImage >= 0) {
            const CBCGPToolBarImages* pImages = CBCGPToolBar::GetImages();
            const CSize size = pImages->GetImageSize();
            // Centred in the image column: a 16 by 16 image in a 24 by 22 area lands 4 pixels in
            // and 3 down.
            bImage = pImages->Draw(&dc, rectImage.left + (rectImage.Width() - size.cx) / 2,
                                   rectImage.top + (rectImage.Height() - size.cy) / 2, iImage,
                                   bDisabled);
            // The image takes the place of the tick, so a checked item is marked by a frame around
            // it.
            if (bImage && (pButton->m_nStyle & TBBS_CHECKED)) {
                CRect frame(rectImage);
                frame.DeflateRect(1, 1);
                dc.Draw3dRect(&frame, ::GetSysColor(COLOR_HIGHLIGHT),
                              ::GetSysColor(COLOR_HIGHLIGHT));
            }
        }
        if (!bImage && (pButton->m_nStyle & TBBS_CHECKED)) {
            // A tick: two strokes.
            const CPoint c = rectImage.CenterPoint();
            // Two passes one pixel apart make the tick two pixels thick. The short stroke falls
            // from (-3, -1) to (-1, +1) around the centre, the long one rises from there to (+3,
            // -3).
            for (int d = 0; d < 2; ++d) {
                for (int k = 0; k < 3; ++k)
                    dc.SetPixel(c.x - 3 + k, c.y - 1 + k + d, clrText);
                for (int k = 0; k < 5; ++k)
                    dc.SetPixel(c.x - 1 + k, c.y + 1 - k + d, clrText);
            }
        }
        CString label;
        CString accel;
        // The same split and accelerator lookup as in CalcSize, so that the text fits the measured
        // columns.
        SplitText(pButton->m_strText, label, accel);
        if (accel.IsEmpty() && pButton->m_nID)
            CBCGPKeyboardManager::FindDefaultAccelerator(pButton->m_nID, accel, pFrame, TRUE);
        dc.SetTextColor(clrText);
        CRect rectText(rect.left + kImageArea + 8, rect.top, rect.right - 8, rect.bottom);
        // The label is drawn without DT_NOPREFIX so that its ampersand becomes the underline; the
        // accelerator is drawn with it, to be shown literally.
        dc.DrawText(label, &rectText, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (!accel.IsEmpty()) {
            CRect rectAccel(rectText);
            // Ends the accelerators 20 pixels from the item's edge, clear of the arrow that starts
            // at 10.
            rectAccel.right -= 12;
            dc.DrawText(accel, &rectAccel, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
        }
        if (pButton->GetMenu()) {
            // The arrow of a submenu.
            const int x = rect.right - 10;
            const int y = rect.top + rect.Height() / 2;
            // Four columns, 7, 5, 3 and 1 pixels high, each starting one pixel lower, form a
            // triangle pointing right.
            for (int k = 0; k < 4; ++k)
                dc.FillSolidRect(x + k, y - 3 + k, 1, 7 - 2 * k, clrText);
        }
    }
    dc.SelectObject(pOld);
    // The border comes last so that no item fill covers it.
    CBCGPPopupMenu* pMenu = MenuOf(this);
    CRect border(client);
    pVM->OnDrawMenuBorder(&dc, pMenu, border);
}

void CBCGPPopupMenuBar::OnMouseMove(UINT, CPoint point)
{
    const int i = HitTest(point);
    // Moves within one item stop here, so its submenu is not opened again on every mouse message.
    if (i == m_iHighlighted)
        return;
    SetHighlighted(i);
    // Resting on an item with a submenu opens it; another item closes an open submenu.
    for (int k = 0; k < GetCount(); ++k) {
        auto* pButton = dynamic_cast<CBCGPToolbarMenuButton*>(GetButton(k));
        if (pButton && k != i && pButton->GetPopupMenu())
            pButton->GetPopupMenu()->CloseMenu();
    }
    auto* pButton = dynamic_cast<CBCGPToolbarMenuButton*>(GetButton(i));
    if (pButton && pButton->GetMenu() && !(pButton->m_nStyle & TBBS_DISABLED))
        pButton->OpenPopupMenu(this);
}

// A press does nothing: items are chosen on release. The empty handler also keeps the press from
// the base toolbar.
void CBCGPPopupMenuBar::OnLButtonDown(UINT, CPoint) {}

void CBCGPPopupMenuBar::OnLButtonUp(UINT, CPoint point)
{
    const int i = HitTest(point);
    if (i >= 0)
        ChooseItem(i);
}

void CBCGPPopupMenuBar::OnKeyDown(UINT nChar, UINT, UINT)
{
    CBCGPPopupMenu* pMenu = MenuOf(this);
    const int n = GetCount();
    // Disabled items count as selectable, so the arrows stop on them; ChooseItem is what refuses
    // them.
    auto selectable = [this](int k) {
        const CBCGPToolbarButton* p = GetButton(k);
        return p && !(p->m_nStyle & (TBBS_SEPARATOR | TBBS_HIDDEN));
    };
    switch (nChar) {
    case VK_DOWN:
    case VK_UP: {
        if (n == 0)
            return;
        int k = m_iHighlighted;
        // At most one full round, so a menu of separators cannot loop for ever. With five items
        // Down goes from 4 to 0 and Up from 0 to 4; with no highlight (-1) Down starts at 0 and Up
        // at 4.
        for (int step = 0; step < n; ++step) {
            k = nChar == VK_DOWN ? (k + 1) % n : (k <= 0 ? n - 1 : k - 1);
            if (selectable(k))
                break;
        }
        SetHighlighted(k);
        return;
    }
    case VK_RETURN:
        if (m_iHighlighted >= 0)
            ChooseItem(m_iHighlighted);
        return;
    case VK_RIGHT: {
        auto* pButton = dynamic_cast<CBCGPToolbarMenuButton*>(GetButton(m_iHighlighted));
        // An item without a submenu passes the key on to the frame's menu bar, which moves to the
        // neighbouring menu.
        if (pButton && pButton->GetMenu()) {
            ChooseItem(m_iHighlighted);
        } else if (auto* pFrame = dynamic_cast<CBCGPMDIFrameWnd*>(AfxGetMainWnd());
                   pFrame && pFrame->GetMenuBar()) {
            pFrame->GetMenuBar()->OpenNeighbour(TRUE);
        }
        return;
    }
    case VK_LEFT:
        // A nested menu closes only itself; a menu without a parent menu steps to the neighbour on
        // the other side.
        if (pMenu && pMenu->GetParentPopupMenu()) {
            pMenu->CloseMenu();
        } else if (auto* pFrame = dynamic_cast<CBCGPMDIFrameWnd*>(AfxGetMainWnd());
                   pFrame && pFrame->GetMenuBar()) {
            pFrame->GetMenuBar()->OpenNeighbour(FALSE);
        }
        return;
    case VK_ESCAPE:
        if (pMenu)
            pMenu->CloseMenu();
        return;
    default:
        break;
    }
    // A letter chooses the item whose mnemonic it is.
    const char key = static_cast<char>(::toupper(static_cast<int>(nChar)));
    // For letters the virtual key code equals the upper-case character, so "&File" answers to F.
    // The first match wins, and a disabled match is highlighted but not run.
    for (int k = 0; k < n; ++k) {
        const CString& text = GetButton(k)->m_strText;
        const int amp = text.Find('&');
        if (amp >= 0 && amp + 1 < text.GetLength()
            && ::toupper(static_cast<unsigned char>(text[amp + 1])) == key) {
            SetHighlighted(k);
            ChooseItem(k);
            return;
        }
    }
}
