#pragma once

#pragma GCC visibility push(default)

// The grid's in-place text editor. It reports its end to its owner grid with WM_NOTIFY
// GVN_ENDLABELEDIT and the key that ended it, then closes and deletes itself.

#include <afxctrls.h>

class CInPlaceEdit : public CEdit
{
public:
    /// nFirstChar: a typed character replaces the text; a control character selects all of it.
    CInPlaceEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn,
                 CString sInitText, UINT nFirstChar);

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
    int m_nRow;
    int m_nColumn;
    CString m_sInitText;
    UINT m_nLastChar = 0;
    BOOL m_bExitOnArrows;
    BOOL m_bAlreadyEnding = FALSE;
};

#pragma GCC visibility pop
