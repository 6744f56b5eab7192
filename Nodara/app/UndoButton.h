#pragma once

// The Undo and Redo buttons of the Standard toolbar: drop-down buttons whose list the frame
// fills with the document's steps.

#include <BCGCBProInc.h>

class CUndoButton : public CBCGPToolbarMenuButton
{
    DECLARE_SERIAL(CUndoButton)
public:
    CUndoButton();
    CUndoButton(UINT uiCmdID, LPCTSTR lpszText);

    void CopyFrom(const CBCGPToolbarButton& src) override;
    void OnChangeParentWnd(CWnd* pWndParent) override;

    CStringList m_lstActions{10};
    int m_nSelNum = 0;
};
