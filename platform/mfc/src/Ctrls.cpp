// MFC's control wrappers: creation by class name and the owner-draw reflections.

#include "afxwin.h"

// Run-time class information makes IsKindOf work on these wrappers. Unlike IMPLEMENT_DYNCREATE,
// this macro adds no way to construct an object from its CRuntimeClass.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

// The default paints nothing, so a static with the owner-draw style stays blank until a derived
// class overrides this.
void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

// Receives messages that the parent passes back to the control. WM_DRAWITEM ends here in the
// virtual DrawItem; other messages go to the base class.
BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    // The message counts as handled even when the caller wants no result, hence the null test.
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID)
{
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

namespace {

/// The owner-draw messages a list or combo box gets back from its parent.
template <class Ctrl>
bool OwnerDrawNotify(Ctrl& ctrl, UINT message, LPARAM lParam, LRESULT* pResult)
{
    // Stays 0 until a case sets it, and reaches the caller through pResult just for a handled
    // message.
    LRESULT result = 0;
    switch (message) {
    case WM_DRAWITEM:
        ctrl.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        result = TRUE;
        break;
    case WM_MEASUREITEM:
        ctrl.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        result = TRUE;
        break;
    case WM_COMPAREITEM:
        // The comparison result is the answer itself (negative, zero or positive), so it is passed
        // on as it is. Replacing it with TRUE would upset the order of a sorted list.
        result = ctrl.CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        break;
    case WM_DELETEITEM:
        ctrl.DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        result = TRUE;
        break;
    default:
        // Leaves pResult untouched, so the caller can go on to try other handlers.
        return false;
    }
    if (pResult)
        *pResult = result;
    return true;
}

} // namespace

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    const int len = GetTextLen(nIndex);
    // An index outside the list yields LB_ERR. Returning here keeps that negative value from being
    // used as a buffer size.
    if (len == LB_ERR) {
        rString.Empty();
        return;
    }
    // GetBuffer(len) leaves room for the terminator after len characters, which the list box
    // writes as well.
    GetText(nIndex, rString.GetBuffer(len));
    rString.ReleaseBuffer(len);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// Zero means equal, so a sorted owner-draw list without strings needs an override to get a
// meaningful order.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    return 0;
}
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}
int CListBox::VKeyToItem(UINT, UINT)
{
    // -1 asks the list box to carry out its own default action for the key.
    return -1;
}
int CListBox::CharToItem(UINT, UINT)
{
    return -1;
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Owner-draw messages are tried first, then the two keyboard messages, and what remains goes
    // to CWnd.
    if (OwnerDrawNotify(*this, message, lParam, pResult))
        return TRUE;
    if (message == WM_VKEYTOITEM || message == WM_CHARTOITEM) {
        // The low word of wParam holds the key or character, the high word the caret position.
        const int r = message == WM_VKEYTOITEM ? VKeyToItem(LOWORD(wParam), HIWORD(wParam))
                                               : CharToItem(LOWORD(wParam), HIWORD(wParam));
        if (pResult)
            *pResult = r;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Works as CListBox::GetText does: ask for the length, empty the string on CB_ERR, otherwise fill
// a buffer of that length.
void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    const int len = GetLBTextLen(nIndex);
    if (len == CB_ERR) {
        rString.Empty();
        return;
    }
    GetLBText(nIndex, rString.GetBuffer(len));
    rString.ReleaseBuffer(len);
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    return 0;
}
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (OwnerDrawNotify(*this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CScrollBar::GetScrollLimit()
{
    SCROLLINFO si{};
    if (!GetScrollInfo(&si, SIF_RANGE | SIF_PAGE))
        return 0;
    // The highest position the thumb can reach is less than nMax when there is a page size. With
    // nMax 99 and nPage 10 the result is 99 - 9 = 90; with nPage 0 the max() keeps the subtraction
    // at 0 and the result is 99.
    return si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0);
}
