#pragma once

#include <InPlaceEdit.h>

/// The grid's plain in-place edit for a whole number within a range: digits only, and a value
/// typed beyond the range is corrected at once.
class CInPlaceEditNumber : public CInPlaceEdit
{
public:
    CInPlaceEditNumber(CWnd* pParent, CRect& rect, UINT nID, int nRow, int nColumn,
                       CString sInitText, UINT nFirstChar, int nMin, int nMax);

protected:
    afx_msg void OnChange();
    DECLARE_MESSAGE_MAP()

private:
    int m_nMin;
    int m_nMax;
};
