/*
 * With automatic layout on, this stacks the sub nodes on the left; with it off, it moves a level 1
 * owner's sub nodes sideways only.
 */
#include "layouts/LayoutLeft.h"

#include <NdBase/BaseNode.h>

void CLayoutLeft::UpdateLayout()
{
    ClearChanged();
    CBaseNode* pOwner = GetNode();
    if (!pOwner)
        return;
    const auto& children = pOwner->GetSubNodes();
    if (IsLayoutEnabled()) {
        ArrangeSide(pOwner, std::list<CBaseNode*>(children.begin(), children.end()), SIDE_LEFT);
        return;
    }
    if (pOwner->GetLevel() != 1)
        return;
    const float ownLeft = pOwner->GetBoundingRect().left;
    for (CBaseNode* pChild : std::list<CBaseNode*>(children.begin(), children.end())) {
        const float childRight = pChild->GetBoundingRect().right;
        // An owner's left edge at 100 and a child's right edge at 130 shift the child by -30, so
        // the edges just meet.
        if (ownLeft < childRight)
            pChild->MoveRecursive(Gdiplus::Point(static_cast<int>(ownLeft - childRight), 0), true);
    }
}
