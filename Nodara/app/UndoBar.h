#pragma once

// The inside of an Undo or Redo drop-down: the list of steps and a status line below it that
// says how many are chosen.

#include "app/UndoListBox.h"

#include <BCGCBProInc.h>

class CUndoButton;

class CUndoBar : public CBCGPPopupMenuBar
{
    DECLARE_SERIAL(CUndoBar)
public:
    CSize CalcSize(BOOL bVertDock) override;
    void OnFillBackground(CDC* pDC) override;

    /// The button whose drop-down this is, or null.
    CUndoButton* GetOwnerButton() const;
    /// Shows "n actions" in the status line and repaints it at once.
    void SetStatusCount(int nCount);

    CUndoListBox m_wndList;
    int m_nStatusHeight = 0;
    CString m_strStatus;
    CRect m_rectStatus;
    int m_bIsUndo = 1;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
