#pragma once

#include <InPlaceEdit.h>

/// The branch name editor of the outline: the grid's in-place edit with the clipboard and undo
/// keys, a click outside that ends the edit and still reaches what was clicked, and a way to
/// stay open while another window (the spelling dialog) has the focus.
class COutlineInPlaceEdit : public CInPlaceEdit
{
public:
    COutlineInPlaceEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn,
                        CString sInitText, UINT nFirstChar);

    void SetKeepEditing(bool bKeep) { m_bKeepEditing = bKeep; }
    bool GetKeepEditing() const { return m_bKeepEditing; }
    /// Reports the text to the grid once; a nested call while reporting returns at once.
    void EndEdit();

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    DECLARE_MESSAGE_MAP()

private:
    bool m_bEndOnFocusLoss = true;
    bool m_bKeepEditing = false;
};
