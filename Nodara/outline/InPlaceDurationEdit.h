#pragma once

#include "tasks/DurationEdit.h"

/// The duration edit with its arrows over a grid cell: it reports its end to the grid like the
/// grid's own editors, with the text and the key that ended it, and then deletes itself.
class CInPlaceDurationEdit : public CDurationEdit
{
public:
    CInPlaceDurationEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn,
                         CString sInitText, UINT nFirstChar, double dValue, int nCode,
                         bool bAllowPercent, bool bAllowNegative);

    /// Tells the grid once; nothing without a window.
    virtual void EndEdit();
    UINT GetLastChar() const { return m_nLastChar; }

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;

    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

private:
    CString m_strInitText;
    int m_nRow;
    int m_nColumn;
    double m_dInitValue = -1.0;
    int m_nInitCode = DF_NONE;
    UINT m_nLastChar = 0;
};
