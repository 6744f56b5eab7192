/*
 * Adapts find and replace to the outline by switching off the floating-comments choice and by
 * closing the hover popups before the grid takes over the document's selection.
 */
#include "outline/StateOutlineFindReplace.h"

#include "editing/FindReplaceDlg.h"
#include "outline/OutlineGridCtrl.h"
#include "states/StateObjectDot.h"
#include "states/StateTextNote.h"

void CStateOutlineFindReplace::EnableLookIn(CFindReplaceDlg* pDialog)
{
    CStateFindReplace::EnableLookIn(pDialog);
    if (pDialog)
        pDialog->EnableItem(CFindReplaceDlg::IDC_LOOK_IN_FLOATING_COMMENTS, FALSE);
}

void CStateOutlineFindReplace::EndOtherEdits()
{
    // An open comment is committed, whereas the object list is merely closed, and only if active.
    if (auto* pComment = dynamic_cast<CStateTextNote*>(LookupState("CStateHoverComment")))
        pComment->CommitNotePopup();
    if (auto* pObjects = dynamic_cast<CStateObjectDot*>(LookupState("CStateHoverResources")))
        if (pObjects->IsActive())
            pObjects->Activate(false);
    if (auto* pGrid = dynamic_cast<COutlineGridCtrl*>(CWnd::FromHandlePermanent(GetViewWindow())))
        pGrid->SyncSelectionFromDocument();
}
