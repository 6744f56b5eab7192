#include "InPlaceList.h"

#include "EndEditNotice.h"

BEGIN_MESSAGE_MAP(CInPlaceList, CComboBox)
ON_WM_KILLFOCUS()
ON_CONTROL_REFLECT(CBN_SELENDOK, OnSelendOK)
ON_CONTROL_REFLECT(CBN_KILLFOCUS, OnFocusLeft)
END_MESSAGE_MAP()

CInPlaceList::CInPlaceList(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow,
                           int nColumn, COLORREF, COLORREF, CStringArray& Items, CString sInitText,
                           UINT nFirstChar)
    : m_nRow(nRow)
    , m_nCol(nColumn)
    , m_sInitText(sInitText)
{
    // The drop-down part hangs below the cell, a few items high.
    CRect dropRect(rect);
    dropRect.bottom = rect.top + 200;
    if (!Create(dwStyle | WS_CHILD | WS_VISIBLE | WS_VSCROLL, dropRect, pParent, nID))
        return;
    if (auto* pGrid = dynamic_cast<CGridCtrl*>(pParent))
        SetFont(pGrid->GetFont());
    for (INT_PTR i = 0; i < Items.GetSize(); ++i)
        AddString(Items[i]);
    const int nIndex = FindStringExact(-1, sInitText);
    if (nIndex >= 0)
        SetCurSel(nIndex);
    else if ((dwStyle & 0x3) != CBS_DROPDOWNLIST)
        SetWindowText(sInitText);
    SetFocus();
    if (nFirstChar >= 32)
        SendMessage(WM_CHAR, nFirstChar);
}

BOOL CInPlaceList::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN
        && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_TAB)) {
        m_nLastChar = static_cast<UINT>(pMsg->wParam);
        EndEdit();
        return TRUE;
    }
    return CComboBox::PreTranslateMessage(pMsg);
}

void CInPlaceList::OnSelendOK()
{
    // A choice made with the mouse ends the edit at once.
    m_nLastChar = VK_RETURN;
    EndEdit();
}

void CInPlaceList::OnKillFocus(CWnd* pNewWnd)
{
    CComboBox::OnKillFocus(pNewWnd);
    // Focus moving into the combo box's own edit part does not end the edit.
    if (pNewWnd && IsChild(pNewWnd))
        return;
    EndEdit();
}

void CInPlaceList::OnFocusLeft()
{
    // With an edit part the focus leaves from the edit, which the box itself does not see
    // as its own loss of focus: the box reports it, and the typed text is kept.
    EndEdit();
}

void CInPlaceList::EndEdit()
{
    if (m_bAlreadyEnding || !GetSafeHwnd())
        return;
    m_bAlreadyEnding = TRUE;

    CString str;
    const int nSel = GetCurSel();
    if (nSel >= 0)
        GetLBText(nSel, str);
    else
        GetWindowText(str);
    if (m_nLastChar == VK_ESCAPE)
        str = m_sInitText;

    SendGridEndEditNotice(*this, m_nRow, m_nCol, str, m_nLastChar);
}

void CInPlaceList::PostNcDestroy()
{
    CComboBox::PostNcDestroy();
    delete this;
}
