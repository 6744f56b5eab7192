#pragma once

// The list of an Undo or Redo drop-down: hovering selects every step down to the one under the
// mouse, a click carries them out.

#include <afxwin.h>

class CUndoBar;

class CUndoListBox : public CListBox
{
    DECLARE_DYNCREATE(CUndoListBox)
public:
    CUndoBar* m_pBar = nullptr;

protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    /// The item under the point, or -1 outside the items.
    int ItemAt(CPoint point);
};
