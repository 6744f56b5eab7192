/*
 * Carries out moves of the selection on the document: by a distance, or under another node. Both
 * functions work on a copy of the selection, treat nodes and other objects differently, and then
 * record one undo step if the document has pending changes. The wait cursor spans the whole
 * operation.
 */
#include "states/internal/FloatingMoves.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Layout.h>

#include <vector>

namespace nodara::internal {

namespace {

// Copies the selection, whose positions count from 1, so that the loops do not depend on the
// document's list staying the same while objects move.
std::vector<CDisplayableObject*> Selection(CMindMapDoc& document)
{
    std::vector<CDisplayableObject*> selected;
    for (int n = 1; n <= document.GetCount(); ++n)
        selected.push_back(document.GetAt(n));
    return selected;
}

} // namespace

void MoveSelectionBy(CMindMapDoc& document, int dx, int dy)
{
    document.BeginWaitCursor();
    document.ReduceSelection(false);
    for (CDisplayableObject* pObject : Selection(document)) {
        if (auto* pNode = dynamic_cast<CBaseNode*>(pObject)) {
            document.ResetClippingRegion();
            pNode->MoveRecursive(Gdiplus::Point(dx, dy), true);
        } else if (pObject) {
            pObject->Move(Gdiplus::Point(dx, dy), true);
        }
    }
    // Objects are updated and windows told before the state is saved; without pending changes no
    // step is recorded.
    if (document.HasPendingChanges()) {
        document.UpdateDirtyObjects();
        document.NotifyWindows(CSelectSet::SELECTION_CHANGED);
        document.SaveState(document.GetAppString(IDS_STATE_MOVE));
        document.SetModifiedFlag();
    }
    document.EndWaitCursor();
}

void AttachSelectionTo(CMindMapDoc& document, CBaseNode& target, bool bInMapView)
{
    document.BeginWaitCursor();
    for (CDisplayableObject* pObject : Selection(document)) {
        if (auto* pNode = dynamic_cast<CBaseNode*>(pObject)) {
            // The target itself and nodes directly below it stay where they are.
            if (pNode == &target || pNode->GetParentNode() == &target)
                continue;
            document.ResetClippingRegion();
            if (target.IsParent(pNode))
                continue; // not into its own branch
            if (CLayout* pLayout = target.GetLayout())
                pLayout->Insert(&target, pNode, 0);
            continue;
        }
        auto* pOwner = pObject ? dynamic_cast<CBaseNode*>(pObject->GetOwner()) : nullptr;
        // An object whose owner is selected too stays with that owner, and one already on the
        // target needs no move.
        if (!pOwner || !bInMapView || document.IsSelected(pOwner) || pOwner == &target)
            continue;
        // Added to the target only once the old owner has let it go, so it does not end up with
        // two owners.
        if (pOwner->RemoveExternalObject(pObject)) {
            target.AddExternalObject(pObject);
            pObject->Update(DIRTY_APPEARANCE);
        }
    }
    if (document.HasPendingChanges()) {
        document.UpdateDirtyObjects();
        document.NotifyWindows(CSelectSet::SELECTION_CHANGED);
        document.SaveState(document.GetAppString(IDS_STATE_MOVE));
    }
    document.SetModifiedFlag();
    document.EndWaitCursor();
}

} // namespace nodara::internal
