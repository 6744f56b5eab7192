/*
 * Draws a list box with a check box beside each text and keeps the check states. The control's
 * native item data holds a pointer to an Entry owned by m_entries, which stores both the check and
 * the caller's own item data. WindowProc intercepts the item data messages so that callers see
 * their value and not the pointer. Clicks and the space key go through Toggle, which also notifies
 * the parent.
 */
#include <afxchecklistbox.h>
#include <afxwin.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

CCheckListBox::CCheckListBox() = default;

CCheckListBox::~CCheckListBox() = default;

BOOL CCheckListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The entries are drawn here and keep their texts.
    dwStyle &= ~static_cast<DWORD>(LBS_OWNERDRAWVARIABLE);
    return CListBox::Create(dwStyle | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, rect, pParentWnd, nID);
}

// Calls the base WindowProc directly, because this class's own LB_GETITEMDATA would return the
// caller's data instead of the Entry pointer. An index out of range gives null.
CCheckListBox::Entry* CCheckListBox::EntryAt(int nIndex)
{
    if (!m_hWnd || nIndex < 0)
        return nullptr;
    const LRESULT raw = CListBox::WindowProc(LB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0);
    if (raw == LB_ERR)
        return nullptr;
    return reinterpret_cast<Entry*>(raw);
}

void CCheckListBox::SetCheck(int nIndex, int nCheck)
{
    Entry* pEntry = EntryAt(nIndex);
    if (!pEntry)
        return;
    // Any nonzero value counts as checked, so 2 is stored as 1. The parent is not told here; that
    // is left to Toggle.
    pEntry->nCheck = nCheck ? 1 : 0;
    CRect rect;
    if (GetItemRect(nIndex, &rect) != LB_ERR)
        InvalidateRect(&rect, FALSE);
}

int CCheckListBox::GetCheck(int nIndex)
{
    const Entry* pEntry = EntryAt(nIndex);
    return pEntry ? pEntry->nCheck : 0;
}

int CCheckListBox::GetCheckAreaWidth() const
{
    // Both the drawing and the click test use this width, so the box on screen and the area that
    // reacts stay the same.
    return 18;
}

void CCheckListBox::Toggle(int nIndex)
{
    if (!EntryAt(nIndex))
        return;
    // The state changes before the message is sent, so a parent handler that calls GetCheck reads
    // the new value.
    SetCheck(nIndex, GetCheck(nIndex) ? 0 : 1);
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE),
                             reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        // The control chooses the final position, for instance in a sorted list, so the Entry can
        // be attached only once the index is known. A negative result is an error and gets no
        // Entry.
        const LRESULT index = CListBox::WindowProc(message, wParam, lParam);
        if (index >= 0) {
            m_entries.push_back(std::make_unique<Entry>());
            CListBox::WindowProc(LB_SETITEMDATA, static_cast<WPARAM>(index),
                                 reinterpret_cast<LPARAM>(m_entries.back().get()));
        }
        return index;
    }
    case LB_GETITEMDATA: {
        const Entry* pEntry = EntryAt(static_cast<int>(wParam));
        return pEntry ? static_cast<LRESULT>(pEntry->data) : LB_ERR;
    }
    case LB_SETITEMDATA: {
        Entry* pEntry = EntryAt(static_cast<int>(wParam));
        if (!pEntry)
            return LB_ERR;
        // Stored in the Entry: writing it to the native item data would overwrite the pointer to
        // the Entry.
        pEntry->data = static_cast<DWORD_PTR>(lParam);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        BOOL bOutside = TRUE;
        // The item is looked up before the base class handles the click, which may scroll the
        // list. Double clicks take the same path, so two quick clicks toggle twice. With a width
        // of 18, x = 17 toggles and x = 18 does not.
        const UINT index = ItemFromPoint(point, bOutside);
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        if (!bOutside && point.x < GetCheckAreaWidth())
            Toggle(static_cast<int>(index));
        return result;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            Toggle(GetCaretIndex());
            return 0;
        }
        break;
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = 16;
}

void CCheckListBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    const auto* pEntry = reinterpret_cast<const Entry*>(lpDeleteItemStruct->itemData);
    // Searched by address because m_entries is in order of insertion, which need not match the
    // list's order.
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [pEntry](const auto& p) { return p.get() == pEntry; });
    if (found != m_entries.end())
        m_entries.erase(found);
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const DRAWITEMSTRUCT& item = *lpDrawItemStruct;
    // An empty list that has the focus is drawn with item ID -1.
    if (static_cast<int>(item.itemID) < 0)
        return;
    HDC hdc = item.hDC;
    const auto* pEntry = reinterpret_cast<const Entry*>(item.itemData);
    const bool bSelected = (item.itemState & ODS_SELECTED) != 0;
    const RECT& area = item.rcItem;
    RECT box = area;
    box.right = box.left + GetCheckAreaWidth();
    ::FillRect(hdc, &box, ::GetSysColorBrush(COLOR_WINDOW));
    // A row 16 high gives min(13, 14) = 13, placed (16 - 13) / 2 = 1 below the top; a row 12 high
    // shrinks the box to 10.
    const int side = std::min<int>(13, area.bottom - area.top - 2);
    RECT check = {box.left + 2, area.top + (area.bottom - area.top - side) / 2, 0, 0};
    check.right = check.left + side;
    check.bottom = check.top + side;
    ::DrawFrameControl(hdc, &check, DFC_BUTTON,
                       DFCS_BUTTONCHECK | (pEntry && pEntry->nCheck ? DFCS_CHECKED : 0));

    RECT text = area;
    text.left = box.right;
    ::FillRect(hdc, &text, ::GetSysColorBrush(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    CString label;
    GetText(static_cast<int>(item.itemID), label);
    HGDIOBJ hOldFont = nullptr;
    if (HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)))
        hOldFont = ::SelectObject(hdc, hFont);
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, ::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT inner = text;
    inner.left += 2;
    ::DrawTextA(hdc, label, -1, &inner, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (hOldFont)
        ::SelectObject(hdc, hOldFont);
    // DrawFocusRect inverts pixels, so it comes last, over the finished background and text.
    if (item.itemState & ODS_FOCUS)
        ::DrawFocusRect(hdc, &text);
}
