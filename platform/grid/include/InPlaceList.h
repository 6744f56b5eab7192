#pragma once

#pragma GCC visibility push(default)

// The grid's in-place list: a combo box over the cell that reports its choice like CInPlaceEdit.

#include <afxctrls.h>

class CInPlaceList : public CComboBox
{
public:
    CInPlaceList(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn,
                 COLORREF crFore, COLORREF crBack, CStringArray& Items, CString sInitText,
                 UINT nFirstChar);

    virtual void EndEdit();

protected:
    void PostNcDestroy() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnSelendOK();
    afx_msg void OnFocusLeft();
    DECLARE_MESSAGE_MAP()

private:
    int m_nRow;
    int m_nCol;
    CString m_sInitText;
    UINT m_nLastChar = 0;
    BOOL m_bAlreadyEnding = FALSE;
};

#pragma GCC visibility pop
