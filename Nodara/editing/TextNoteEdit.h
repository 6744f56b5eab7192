#pragma once

#include <afxwin.h>

/// The edit field of the comment popup: the popup's body colour, its own single-step undo on
/// Ctrl+Z, and Escape ends the edit.
class CTextNoteEdit : public CEdit
{
public:
    /// Posted to the edit for Ctrl+F7; the spelling hook turns it into the Spelling dialog.
    static constexpr UINT ID_CHECK_SPELLING = 37772;

    CTextNoteEdit();
    ~CTextNoteEdit() override;

    /// ARGB; the brush follows.
    void SetBackgroundColor(DWORD argb);
    DWORD GetBackgroundColor() const { return m_backgroundColor; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

    /// Where the point lies: 1 over the text, 2 in the scroll-bar band right and below it,
    /// 4 elsewhere.
    int HitArea(CPoint point) const;

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

private:
    DWORD m_backgroundColor = 0xFF000000;
    CBrush m_brush;
    int m_nMouseArea = 4;
};
