// A combo box on a toolbar: the items live in the button, the combo window follows the button.

#include "BCGCBProInc.h"

// Keeps a list of items with a selection and a text, and mirrors them in a real combo window while
// the button has a parent window. OnChangeParentWnd destroys the old window and builds a new one
// from the stored state, so the items outlive each window. While a window exists, GetText and
// GetCurSel read from it; otherwise they answer from the stored fields. A notified selection goes
// through OnSelChange, which updates those fields and posts a command to the bar's owner or frame.
IMPLEMENT_SERIAL(CBCGPToolbarComboBoxButton, CBCGPToolbarButton, 1)

CBCGPToolbarComboBoxButton::CBCGPToolbarComboBoxButton() = default;

CBCGPToolbarComboBoxButton::CBCGPToolbarComboBoxButton(UINT uiID, int iImage, DWORD dwStyle,
                                                       int iWidth)
    : CBCGPToolbarButton(uiID, iImage)
    , m_dwStyle(dwStyle)
    , m_iWidth(iWidth > 0 ? iWidth : 150)
{}

CBCGPToolbarComboBoxButton::~CBCGPToolbarComboBoxButton()
{
    // The button owns the combo object; its window has to go before the object that wraps it.
    if (m_pWndCombo) {
        if (m_pWndCombo->m_hWnd)
            m_pWndCombo->DestroyWindow();
        delete m_pWndCombo;
    }
}

void CBCGPToolbarComboBoxButton::CopyFrom(const CBCGPToolbarButton& src)
{
    CBCGPToolbarButton::CopyFrom(src);
    if (const auto* pSrc = dynamic_cast<const CBCGPToolbarComboBoxButton*>(&src)) {
        m_items = pSrc->m_items;
        m_iSelIndex = pSrc->m_iSelIndex;
        // GetText reads the source's live window if there is one, so text typed there but not yet
        // stored is copied too. The window itself is not shared.
        m_strEdit = pSrc->GetText();
        m_dwStyle = pSrc->m_dwStyle;
        m_iWidth = pSrc->m_iWidth;
    }
}

SIZE CBCGPToolbarComboBoxButton::OnCalculateSize(CDC*, const CSize& sizeDefault, BOOL bHorz)
{
    if (!bHorz)
        return sizeDefault; // a vertical bar shows the button as a plain image
    return CSize(m_iWidth, sizeDefault.cy);
}

void CBCGPToolbarComboBoxButton::OnDraw(CDC* pDC, const CRect& rect, BOOL bHorz, BOOL bHighlight)
{
    // The combo window draws itself; without one the button draws as an image.
    if (!m_pWndCombo || !m_pWndCombo->m_hWnd || !bHorz)
        CBCGPToolbarButton::OnDraw(pDC, rect, bHorz, bHighlight);
}

// Uses the button's command ID as the control ID, so the combo's notifications arrive under that
// command. The caller owns the result, which is null if the window could not be created.
CComboBox* CBCGPToolbarComboBoxButton::CreateCombo(CWnd* pWndParent, const CRect& rect)
{
    auto* pCombo = new CComboBox;
    if (!pCombo->Create(m_dwStyle | WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, rect,
                        pWndParent, m_nID)) {
        delete pCombo;
        return nullptr;
    }
    pCombo->SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    return pCombo;
}

void CBCGPToolbarComboBoxButton::OnChangeParentWnd(CWnd* pWndParent)
{
    CBCGPToolbarButton::OnChangeParentWnd(pWndParent);
    if (m_pWndCombo) {
        if (m_pWndCombo->m_hWnd) {
            // The text has to be fetched before DestroyWindow, because it lives in the window
            // until then.
            m_strEdit = GetText();
            m_pWndCombo->DestroyWindow();
        }
        delete m_pWndCombo;
        m_pWndCombo = nullptr;
    }
    // A null parent therefore only tears the window down; the items and text wait in the button
    // for the next parent.
    if (!pWndParent || !pWndParent->m_hWnd)
        return;
    CRect rect = m_rect;
    rect.bottom = rect.top + 200; // the drop-down list's room
    m_pWndCombo = CreateCombo(pWndParent, rect);
    if (m_pWndCombo)
        FillCombo();
}

void CBCGPToolbarComboBoxButton::FillCombo()
{
    // Positions in the combo are used as positions in m_items throughout, so the window must keep
    // the order of insertion; a style with CBS_SORT would break the match.
    m_pWndCombo->ResetContent();
    for (const Item& item : m_items) {
        const int i = m_pWndCombo->AddString(item.strText);
        m_pWndCombo->SetItemData(i, item.dwData);
    }
    // A selection takes precedence over free text. The mask leaves bit 1, which is set in
    // CBS_DROPDOWNLIST (3) and clear in CBS_DROPDOWN (2), so free text goes back only where that
    // bit is clear.
    if (m_iSelIndex >= 0)
        m_pWndCombo->SetCurSel(m_iSelIndex);
    else if (!m_strEdit.IsEmpty() && !(m_dwStyle & CBS_DROPDOWNLIST & ~CBS_DROPDOWN))
        m_pWndCombo->SetWindowText(m_strEdit);
}

void CBCGPToolbarComboBoxButton::OnMove()
{
    if (m_pWndCombo && m_pWndCombo->m_hWnd && !m_rect.IsRectEmpty()) {
        // For a drop-down combo the height passed here includes the opened list, hence 200 and not
        // the button's own height.
        m_pWndCombo->SetWindowPos(nullptr, m_rect.left + 1, m_rect.top + 1, m_rect.Width() - 2, 200,
                                  SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CBCGPToolbarComboBoxButton::OnShow(BOOL bShow)
{
    if (m_pWndCombo && m_pWndCombo->m_hWnd)
        m_pWndCombo->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
}

BOOL CBCGPToolbarComboBoxButton::IsOwnerOf(HWND hwnd) const
{
    if (!m_pWndCombo || !m_pWndCombo->m_hWnd || !hwnd)
        return FALSE;
    // The edit field inside a combo is a child window of its own, so focus or messages there still
    // count as belonging to this button.
    return hwnd == m_pWndCombo->m_hWnd || ::IsChild(m_pWndCombo->m_hWnd, hwnd);
}

BOOL CBCGPToolbarComboBoxButton::IsDroppedDown() const
{
    return m_pWndCombo && m_pWndCombo->m_hWnd && m_pWndCombo->GetDroppedState();
}

INT_PTR CBCGPToolbarComboBoxButton::AddItem(LPCTSTR lpszItem, DWORD_PTR dwData)
{
    if (!lpszItem)
        return -1;
    m_items.push_back(Item{lpszItem, dwData});
    if (m_pWndCombo && m_pWndCombo->m_hWnd) {
        const int i = m_pWndCombo->AddString(lpszItem);
        m_pWndCombo->SetItemData(i, dwData);
    }
    return static_cast<INT_PTR>(m_items.size()) - 1;
}

LPCTSTR CBCGPToolbarComboBoxButton::GetItem(int iIndex) const
{
    // Here -1 stands for the current selection. If nothing is selected it stays -1 and the range
    // check below returns null.
    if (iIndex == -1)
        iIndex = GetCurSel();
    if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size()))
        return nullptr;
    // The pointer refers to the stored string, so it must not be kept across a change to the
    // items.
    return m_items[static_cast<size_t>(iIndex)].strText;
}

DWORD_PTR CBCGPToolbarComboBoxButton::GetItemData(int iIndex) const
{
    if (iIndex == -1)
        iIndex = GetCurSel();
    // A result of 0 can mean a bad index or an item whose data is 0; callers that must tell them
    // apart have to check the index.
    if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size()))
        return 0;
    return m_items[static_cast<size_t>(iIndex)].dwData;
}

int CBCGPToolbarComboBoxButton::GetCurSel() const
{
    if (m_pWndCombo && m_pWndCombo->m_hWnd)
        return m_pWndCombo->GetCurSel();
    return m_iSelIndex;
}

BOOL CBCGPToolbarComboBoxButton::SelectItem(int iIndex, BOOL bNotify)
{
    // Only an index past the end is refused. A negative one clears the selection, leaves m_strEdit
    // as it was and still returns TRUE.
    if (iIndex >= static_cast<int>(m_items.size()))
        return FALSE;
    m_iSelIndex = std::max(iIndex, -1);
    if (m_iSelIndex >= 0)
        m_strEdit = m_items[static_cast<size_t>(m_iSelIndex)].strText;
    // SetCurSel sends no CBN_SELCHANGE by itself, which is why bNotify calls OnSelChange
    // explicitly.
    if (m_pWndCombo && m_pWndCombo->m_hWnd)
        m_pWndCombo->SetCurSel(m_iSelIndex);
    if (bNotify)
        OnSelChange();
    return TRUE;
}

BOOL CBCGPToolbarComboBoxButton::SelectItem(LPCTSTR lpszText)
{
    if (!lpszText)
        return FALSE;
    // The first match wins, case is ignored and no notification is sent.
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].strText.CompareNoCase(lpszText) == 0)
            return SelectItem(static_cast<int>(i), FALSE);
    }
    return FALSE;
}

void CBCGPToolbarComboBoxButton::RemoveAllItems()
{
    m_items.clear();
    m_iSelIndex = -1;
    if (m_pWndCombo && m_pWndCombo->m_hWnd)
        m_pWndCombo->ResetContent();
}

CString CBCGPToolbarComboBoxButton::GetText() const
{
    if (m_pWndCombo && m_pWndCombo->m_hWnd) {
        CString text;
        m_pWndCombo->GetWindowText(text);
        // An empty window text can still go with a selected item, so the list is asked before
        // giving up.
        if (text.IsEmpty()) {
            const int i = m_pWndCombo->GetCurSel();
            if (i >= 0)
                m_pWndCombo->GetLBText(i, text);
        }
        return text;
    }
    return m_strEdit;
}

void CBCGPToolbarComboBoxButton::SetText(LPCTSTR lpszText)
{
    m_strEdit = lpszText ? lpszText : "";
    m_iSelIndex = -1;
    // Without a break the last of several equal items is selected. Unlike SelectItem, the
    // comparison is case-sensitive.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].strText == m_strEdit)
            m_iSelIndex = static_cast<int>(i);
    if (!m_pWndCombo || !m_pWndCombo->m_hWnd)
        return;
    // The selection comes first because SetCurSel also changes the edit field, and -1 clears it;
    // the text set afterwards is what remains.
    m_pWndCombo->SetCurSel(m_iSelIndex);
    // The low two bits hold the combo kind. A CBS_DROPDOWNLIST has no edit field to take free
    // text.
    if ((m_dwStyle & 0x3) != CBS_DROPDOWNLIST)
        m_pWndCombo->SetWindowText(m_strEdit);
}

void CBCGPToolbarComboBoxButton::OnSelChange()
{
    if (m_pWndCombo && m_pWndCombo->m_hWnd) {
        // The text is read from the list and not from the edit field, which may still show the
        // previous choice while CBN_SELCHANGE is being handled.
        m_iSelIndex = m_pWndCombo->GetCurSel();
        if (m_iSelIndex >= 0)
            m_pWndCombo->GetLBText(m_iSelIndex, m_strEdit);
    }
    // The frame sees the change in PreTranslateMessage, as a posted command with the notice.
    auto* pBar = dynamic_cast<CBCGPToolBar*>(m_pWndParent);
    if (!pBar || !pBar->m_hWnd)
        return;
    // An explicitly set owner gets the command first; the docking frame is the fallback.
    CWnd* pTarget = pBar->GetOwner();
    if (!pTarget)
        pTarget = pBar->GetDockingFrame();
    if (pTarget && pTarget->m_hWnd)
        pTarget->PostMessage(WM_COMMAND, MAKEWPARAM(m_nID, CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(m_pWndCombo ? m_pWndCombo->m_hWnd : nullptr));
}
