/*
 * Keeps the grid's in-place number edit within its range by rewriting the text on each change.
 */
#include "outline/InPlaceEditNumber.h"

#include <algorithm>
#include <cstdlib>

BEGIN_MESSAGE_MAP(CInPlaceEditNumber, CInPlaceEdit)
ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
END_MESSAGE_MAP()

CInPlaceEditNumber::CInPlaceEditNumber(CWnd* pParent, CRect& rect, UINT nID, int nRow, int nColumn,
                                       CString sInitText, UINT nFirstChar, int nMin, int nMax)
    : CInPlaceEdit(pParent, rect, ES_NUMBER, nID, nRow, nColumn, sInitText, nFirstChar)
    , m_nMin(nMin)
    , m_nMax(nMax)
{}

void CInPlaceEditNumber::OnChange()
{
    CString text;
    GetWindowText(text);
    CString clamped;
    clamped.Format("%d", std::clamp(std::atoi(text), m_nMin, m_nMax));
    // SetWindowText raises EN_CHANGE again, and equal text ends that loop. With a range of 1 to
    // 100, 250 becomes 100 and empty text 1.
    if (clamped != text) {
        SetWindowText(clamped);
        SetSel(clamped.GetLength(), clamped.GetLength());
    }
}
