#pragma once

// The pop-up an Undo or Redo button opens from its arrow.

#include "app/UndoBar.h"

#include <BCGCBProInc.h>

class CUndoMenu : public CBCGPPopupMenu
{
    DECLARE_SERIAL(CUndoMenu)
public:
    CBCGPPopupMenuBar* GetMenuBar() override { return &m_wndUndoBar; }

    CUndoBar m_wndUndoBar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};
