/*
 * Stacks the children on the owner's right when automatic layout is on; otherwise it only pushes a
 * level 1 owner's children clear of its right edge.
 */
#include "layouts/LayoutRight.h"

#include <NdBase/BaseNode.h>

void CLayoutRight::UpdateLayout()
{
    ClearChanged();
    CBaseNode* pOwner = GetNode();
    if (!pOwner)
        return;
    const auto& children = pOwner->GetSubNodes();
    if (IsLayoutEnabled()) {
        ArrangeSide(pOwner, std::list<CBaseNode*>(children.begin(), children.end()), SIDE_RIGHT);
        return;
    }
    if (pOwner->GetLevel() != 1)
        return;
    const float ownRight = pOwner->GetBoundingRect().right;
    for (CBaseNode* pChild : std::list<CBaseNode*>(children.begin(), children.end())) {
        // With the owner's edge at 200, a child starting at 150 moves 50.
        const float childLeft = pChild->GetBoundingRect().left;
        if (childLeft < ownRight)
            pChild->MoveRecursive(Gdiplus::Point(static_cast<int>(ownRight - childLeft), 0), true);
    }
}
