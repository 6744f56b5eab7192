/*
 * Places new topics below everything on the map and pushes overlapping ones apart vertically.
 * InsertNode and AutoArrange both have the graphic engine update its dirty objects first, because
 * they calculate from measured rectangles. Moves carry whole branches along. The direction lookups
 * go down to a node's children and pick by location bit, not along its siblings.
 */
#include "layouts/LayoutView.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BoundsFilter.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/GraphicEngine.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const Gdiplus::Point kViewOrigin(0, 0);

void MoveTo(CBaseNode* pNode, Gdiplus::Point target)
{
    const Gdiplus::Point fixed = pNode->GetFixedPosition(kViewOrigin);
    if (target.X != fixed.X || target.Y != fixed.Y)
        pNode->MoveRecursive(Gdiplus::Point(target.X - fixed.X, target.Y - fixed.Y), true);
}

// All four values must be zero; a rectangle of no size at another position does not count as
// empty.
bool IsEmpty(const Gdiplus::Rect& rect)
{
    return rect.X == 0 && rect.Y == 0 && rect.Width == 0 && rect.Height == 0;
}

CBaseNode* FirstWith(CBaseNode* pNode, Location bit)
{
    if (!pNode)
        return nullptr;
    for (CBaseNode* pChild : pNode->GetSubNodes())
        if (pChild->GetLocation() & bit)
            return pChild;
    return nullptr;
}

} // namespace

void CLayoutView::InsertNode(CBaseNode* pNode, Location)
{
    CBaseNode* pOwner = GetNode();
    if (!pOwner || !pNode)
        return;
    if (CGraphicEngine* pEngine = pOwner->GetGraphicEngine())
        pEngine->UpdateDirtyObjects();
    // Measured before the node joins, or the new node would be placed below itself.
    Gdiplus::Rect all;
    pOwner->GetFilteredBoundingRect(all, BOUNDS_WHOLE_MAP);
    pOwner->InsertBack(pNode);
    if (IsEmpty(all)) {
        MoveTo(pNode, Gdiplus::Point(5000, 5000));
        return;
    }
    auto* pRoot = dynamic_cast<CDocumentNode*>(pOwner->GetTopLevelNode());
    const int gap = pRoot ? static_cast<int>(pRoot->GetHorizontalGap()) : 10;
    Gdiplus::Rect own;
    pNode->GetFilteredBoundingRect(own, BOUNDS_WHOLE_MAP);
    // Without bounds of its own the node is placed by its fixed position. A map starting at Y 100
    // with height 300, a gap of 25 and a node height of 40 give 100 + 300 + 25 + 20 = 445.
    if (IsEmpty(own))
        MoveTo(pNode, Gdiplus::Point(all.X + all.Width / 2,
                                     all.Y + all.Height + gap + pNode->GetHeight() / 2));
    else
        MoveTo(pNode, Gdiplus::Point(all.X, all.Y + all.Height + gap));
}

void CLayoutView::AutoArrange()
{
    CBaseNode* pOwner = GetNode();
    if (!pOwner)
        return;
    if (CGraphicEngine* pEngine = pOwner->GetGraphicEngine())
        pEngine->UpdateDirtyObjects();
    std::vector<std::pair<CBaseNode*, Gdiplus::Rect>> entries;
    for (CBaseNode* pChild : pOwner->GetSubNodes()) {
        Gdiplus::Rect rect;
        pChild->GetFilteredBoundingRect(rect, BOUNDS_NO_RELATIONS);
        entries.emplace_back(pChild, rect);
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.second.Y < b.second.Y; });
    int shift = 0;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const Gdiplus::Rect& prev = entries[i - 1].second;
        const Gdiplus::Rect& rect = entries[i].second;
        // The rectangles still hold the positions from before any move, so overlaps add up in
        // shift and existing gaps survive. For branches 100 high at 0, 50 and 200, the second
        // moves by 50 to 100, and the third, though clear of the second, also by 50 to 250.
        if (prev.Y + prev.Height > rect.Y)
            shift += prev.Y + prev.Height - rect.Y;
        if (shift != 0)
            entries[i].first->MoveRecursive(Gdiplus::Point(0, shift), true);
    }
}

CBaseNode* CLayoutView::GetBottomNode(CBaseNode* pNode, bool)
{
    return FirstWith(pNode, 8);
}

CBaseNode* CLayoutView::GetTopNode(CBaseNode* pNode, bool)
{
    return FirstWith(pNode, 4);
}

CBaseNode* CLayoutView::GetLeftNode(CBaseNode* pNode, bool)
{
    return FirstWith(pNode, 1);
}

CBaseNode* CLayoutView::GetRightNode(CBaseNode* pNode, bool)
{
    return FirstWith(pNode, 2);
}
