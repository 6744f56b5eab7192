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
    /// The drop-down the arrow opens: the active map's steps to undo (or redo); none while the
    /// toolbars are being customised.
    CBCGPPopupMenu* CreatePopupMenu() override;
    /// The active view's document's undo (or redo) descriptions, in the undo manager's order.
    void FillActions();

    CStringList m_lstActions{10};
    int m_nSelNum = 0;
};
