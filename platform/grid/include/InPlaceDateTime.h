#pragma once

#pragma GCC visibility push(default)

// The grid's in-place date editor: a date picker over the cell that reports its end like
// CInPlaceEdit, with the picker's text and the key that ended it.

#include <afxcmn.h>

class CInPlaceDateTime : public CDateTimeCtrl
{
public:
    /// A digit as nFirstChar is typed into the picker's focused field.
    CInPlaceDateTime(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn,
                     COLORREF crFore, COLORREF crBack, const COleDateTime& date, UINT nFirstChar);

    /// Ends the edit as if the focus had gone; safe to call twice.
    virtual void EndEdit();
    UINT GetLastChar() const { return m_nLastChar; }

protected:
    void PostNcDestroy() override;

    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

private:
    bool IsDroppedDown() const;

    int m_nRow;
    int m_nColumn;
    COleDateTime m_initDate;
    UINT m_nLastChar = 0;
    BOOL m_bAlreadyEnding = FALSE;
};

#pragma GCC visibility pop
