/*
 * A date picker placed over a grid cell that reports its text to the grid once, when a key or loss
 * of focus ends the edit. Both routes meet in EndEdit, which sends the notice with the text and
 * the last key. The object deletes itself with its window, so it must be created with new.
 */
#include "InPlaceDateTime.h"

#include "EndEditNotice.h"

BEGIN_MESSAGE_MAP(CInPlaceDateTime, CDateTimeCtrl)
ON_WM_KILLFOCUS()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CInPlaceDateTime::CInPlaceDateTime(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow,
                                   int nColumn, COLORREF, COLORREF, const COleDateTime& date,
                                   UINT nFirstChar)
    : m_nRow(nRow)
    , m_nColumn(nColumn)
    , m_initDate(date)
{
    if (!Create(dwStyle | WS_CHILD | WS_VISIBLE | WS_BORDER, rect, pParent, nID))
        return;
    if (auto* pGrid = dynamic_cast<CGridCtrl*>(pParent))
        SetFont(pGrid->GetFont());
    SetTime(date);
    SetFocus();
    // The digit that opened the editor is replayed, so it counts as the first one typed into the
    // date.
    if (nFirstChar >= '0' && nFirstChar <= '9')
        SendMessage(WM_CHAR, nFirstChar);
}

bool CInPlaceDateTime::IsDroppedDown() const
{
    // The control returns a calendar handle only while the calendar is down.
    return SendMessage(DTM_GETMONTHCAL) != 0;
}

void CInPlaceDateTime::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // While the calendar is down, Enter and Escape close it rather than the edit.
    const bool bControl = ::GetKeyState(VK_CONTROL) < 0;
    const bool bNavigation = nChar == VK_PRIOR || nChar == VK_NEXT || nChar == VK_LEFT
                             || nChar == VK_RIGHT || nChar == VK_UP || nChar == VK_DOWN;
    // Plain arrows stay with the control to move between and change date fields; with Ctrl they
    // leave the cell.
    const bool bLeaves = nChar == VK_TAB || (bNavigation && bControl)
                         || ((nChar == VK_RETURN || nChar == VK_ESCAPE) && !IsDroppedDown());
    if (!bLeaves) {
        CDateTimeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    m_nLastChar = nChar;
    // The first date goes back before EndEdit reads the window text.
    if (nChar == VK_ESCAPE)
        SetTime(m_initDate);
    EndEdit();
}

void CInPlaceDateTime::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_TAB || nChar == VK_RETURN || nChar == VK_ESCAPE)
        return;
    CDateTimeCtrl::OnChar(nChar, nRepCnt, nFlags);
}

UINT CInPlaceDateTime::OnGetDlgCode()
{
    // Without this, a dialog would take Tab, Enter and Escape for itself.
    return DLGC_WANTALLKEYS;
}

void CInPlaceDateTime::OnKillFocus(CWnd* pNewWnd)
{
    CDateTimeCtrl::OnKillFocus(pNewWnd);
    EndEdit();
}

void CInPlaceDateTime::EndEdit()
{
    if (m_bAlreadyEnding || !GetSafeHwnd())
        return;
    // Set before the notice, because handling it may take the focus away and bring OnKillFocus
    // back here.
    m_bAlreadyEnding = TRUE;

    CString str;
    GetWindowText(str);
    SendGridEndEditNotice(*this, m_nRow, m_nColumn, str, m_nLastChar);
}

void CInPlaceDateTime::PostNcDestroy()
{
    CDateTimeCtrl::PostNcDestroy();
    delete this;
}
