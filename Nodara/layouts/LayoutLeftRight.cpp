/*
 * Keeps sub nodes in a column beside their owner and answers where a node would go and which node
 * lies in a given direction. UpdateLayout hands the children to ArrangeSide, which stacks them in
 * list order with the map root's gaps and shifts whole branches through MoveTo. The insertion
 * methods only compute a point from the present geometry. List order is also what up and down
 * navigation follows, so it must match the order on screen.
 */
#include "layouts/LayoutLeftRight.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/GDIRect.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

const Gdiplus::Point kLeftRightOrigin(0, 0);

CGDIRect BranchRect(CBaseNode* pNode)
{
    CGDIRect rect;
    pNode->GetGlobalRect(rect, false);
    return rect;
}

int LRTrunc(float value)
{
    return static_cast<int>(value);
}

unsigned int LRHalfWidth(CBaseNode* pNode)
{
    return static_cast<unsigned int>(pNode->GetWidth()) / 2;
}

unsigned int HalfHeight(CBaseNode* pNode)
{
    return static_cast<unsigned int>(pNode->GetHeight()) / 2;
}

} // namespace

void CLayoutLeftRight::MoveTo(CBaseNode* pNode, Gdiplus::Point target)
{
    const Gdiplus::Point fixed = pNode->GetFixedPosition(kLeftRightOrigin);
    // The move is relative and takes the sub nodes along; a node already in place is not moved at
    // all.
    if (target.X != fixed.X || target.Y != fixed.Y)
        pNode->MoveRecursive(Gdiplus::Point(target.X - fixed.X, target.Y - fixed.Y), true);
}

int CLayoutLeftRight::GetHorizontalGap()
{
    CBaseNode* pOwner = GetNode();
    // The gaps come from the map root. Without an owner, or under a top-level node of another
    // class, they count as 0.
    auto* pRoot = pOwner ? dynamic_cast<CDocumentNode*>(pOwner->GetTopLevelNode()) : nullptr;
    return pRoot ? static_cast<int>(pRoot->GetHorizontalGap()) : 0;
}

int CLayoutLeftRight::GetVerticalGap()
{
    CBaseNode* pOwner = GetNode();
    auto* pRoot = pOwner ? dynamic_cast<CDocumentNode*>(pOwner->GetTopLevelNode()) : nullptr;
    return pRoot ? static_cast<int>(pRoot->GetVerticalGap()) : 0;
}

void CLayoutLeftRight::ArrangeSide(CBaseNode* pOwner, const std::list<CBaseNode*>& nodes,
                                   Location side)
{
    if (!pOwner || nodes.empty() || (side & SIDE_LEFT_OR_RIGHT) == 0)
        return;
    // Nodes are lined up by the connection point on the side that faces the owner, where the
    // branch arrives.
    const Location facing = side == SIDE_LEFT ? SIDE_RIGHT : SIDE_LEFT;
    const int h = GetHorizontalGap();
    const int v = GetVerticalGap();
    const int n = static_cast<int>(nodes.size());
    const int nColumn = GetNodesHeight(nodes) + (n - 1) * v;
    Gdiplus::Point p = pOwner->GetConnectionPoint(side);
    p.X += side == SIDE_RIGHT ? h : -h;

    int y = 0;
    if (n == 1) {
        // A single node is placed by its connection point, which ends up v pixels above the
        // owner's.
        y = p.Y - v;
    } else {
        CBaseNode* pFirst = nodes.front();
        CBaseNode* pLast = nodes.back();
        const CGDIRect first = BranchRect(pFirst);
        const CGDIRect last = BranchRect(pLast);
        const int dTop = pFirst->GetConnectionPoint(facing).Y - LRTrunc(first.top);
        const int dBot = LRTrunc(last.bottom) - pLast->GetConnectionPoint(facing).Y;
        // c is half the distance between the first and last connection points, so these two end up
        // evenly above and below the owner's. Two nodes 40 high with central connection points and
        // a gap of 20 make a column of 100; c = (100 - 20 - 20) / 2 = 30, and the points lie 30
        // above and 30 below.
        const int c = (nColumn - dBot - dTop) / 2;
        y = p.Y + LRTrunc(first.bottom) - c - pFirst->GetConnectionPoint(facing).Y;
    }
    int i = 0;
    for (CBaseNode* pNode : nodes) {
        const CGDIRect r = BranchRect(pNode);
        const Gdiplus::Point f = pNode->GetFixedPosition(kLeftRightOrigin);
        // y is the bottom edge of the branch being placed. The first one was set before the loop,
        // so only later branches add their height and a gap.
        if (i > 0)
            y += LRTrunc(r.bottom - r.top) + v;
        const int ref = n == 1 ? pNode->GetConnectionPoint(facing).Y : LRTrunc(r.bottom);
        // p.X is where the node's inner edge belongs; half the width leads from there to its fixed
        // position.
        const int x = side == SIDE_RIGHT ? p.X + static_cast<int>(LRHalfWidth(pNode))
                                         : p.X - static_cast<int>(LRHalfWidth(pNode));
        MoveTo(pNode, Gdiplus::Point(x, f.Y - ref + y));
        ++i;
    }
}

void CLayoutLeftRight::InsertNode(CBaseNode* pNode, Location location)
{
    CBaseNode* pOwner = GetNode();
    if (!pOwner || !pNode)
        return;
    // The point is taken before the node joins the children, otherwise its own region would count
    // among those it has to avoid.
    const Gdiplus::Point p = GetNextInsertionPoint(pNode);
    pOwner->InsertBack(pNode);
    MoveTo(pNode, p);
    CLayout::InsertNode(pNode, location);
}

void CLayoutLeftRight::RemoveNode(CBaseNode* pNode)
{
    CBaseNode* pOwner = GetNode();
    if (!pOwner)
        return;
    pOwner->RemoveNode(pNode);
    CLayout::RemoveNode(pNode);
}

void CLayoutLeftRight::UpdateLayout()
{
    if (!IsLayoutEnabled())
        return;
    ClearChanged();
    CBaseNode* pOwner = GetNode();
    if (!pOwner)
        return;
    const auto& children = pOwner->GetSubNodes();
    ArrangeSide(pOwner, std::list<CBaseNode*>(children.begin(), children.end()),
                pOwner->GetLocation() & SIDE_LEFT_OR_RIGHT);
}

Gdiplus::Point CLayoutLeftRight::GetNextInsertionPoint(CBaseNode* pNode)
{
    CBaseNode* pOwner = GetNode();
    if (!pOwner || !pNode)
        return Gdiplus::Point(0, 0);
    Gdiplus::Region united;
    united.MakeEmpty();
    for (CBaseNode* pChild : pOwner->GetSubNodes()) {
        if (Gdiplus::Region* pRegion = pChild->GetGlobalRegion(true))
            united.Union(pRegion);
    }
    Gdiplus::Rect b;
    united.GetBounds(&b, nullptr);
    const int h = GetHorizontalGap();
    const int v = GetVerticalGap();
    const CGDIRect own = pOwner->GetBoundingRect();
    const int nHalfWidth = static_cast<int>(LRHalfWidth(pNode));
    const int nHalfTotal = static_cast<int>(static_cast<unsigned int>(pNode->GetTotalHeight()) / 2);
    // A side without the right bit, even 0, counts as left.
    auto xFor = [&](Location side) {
        return (side & SIDE_RIGHT) ? LRTrunc(own.right) + nHalfWidth + h
                                   : LRTrunc(own.left) - nHalfWidth - h;
    };
    const Gdiplus::Point f = pOwner->GetFixedPosition(kLeftRightOrigin);
    // Empty bounds mean there is no child to avoid, so the node goes beside the owner, v pixels
    // above its fixed position.
    if (b.Width == 0 && b.Height == 0)
        return Gdiplus::Point(xFor(pOwner->GetLocation()), f.Y - v);
    if (IsLayoutEnabled()) {
        Location side = pOwner->GetLocation();
        // An owner with no side of its own takes the side of the node being added.
        if (side == 0)
            side = pNode->GetLocation();
        // The new node goes below the present children: bounds ending at y 300, a branch 40 high
        // and a gap of 10 give 330.
        return Gdiplus::Point(xFor(side), b.Y + b.Height + nHalfTotal + v);
    }
    // With automatic layout off, the node goes to whichever end of the group is nearer to the
    // owner. Children reaching 60 up and 30 down put it below; a tie puts it above.
    const int dUp = std::abs(f.Y - b.Y);
    const int dDown = std::abs(b.Y + b.Height - f.Y);
    const int y = dDown < dUp ? b.Y + b.Height + nHalfTotal + v : b.Y - nHalfTotal - v;
    return Gdiplus::Point(xFor(pOwner->GetLocation()), y);
}

Gdiplus::Point CLayoutLeftRight::GetInsertionPoint(CBaseNode* pNode, CBaseNode* pTarget,
                                                   Location location)
{
    if (location == 0)
        return GetNextInsertionPoint(pNode);
    CBaseNode* pParent = pTarget ? pTarget->GetParentNode() : nullptr;
    // A missing node or a parent at level 0 gives (0, 0), as does a place where the neighbour on
    // that side is the node itself.
    if (!pNode || !pParent || pParent->GetLevel() < 1)
        return Gdiplus::Point(0, 0);
    const CGDIRect r = BranchRect(pTarget);
    const Gdiplus::Point parentFixed = pParent->GetFixedPosition(kLeftRightOrigin);
    const int nHalfWidth = static_cast<int>(LRHalfWidth(pNode));
    const int nHalfHeight = static_cast<int>(HalfHeight(pNode));
    // The node's inner edge is lined up with the target's, the one nearest to the parent.
    int x = pTarget->GetNearestConnectionPoint(parentFixed).X;
    x += (pTarget->GetLocation() & SIDE_RIGHT) ? nHalfWidth : -nHalfWidth;
    auto* pRoot = pTarget->GetDocumentNode();
    const int v = pRoot ? static_cast<int>(pRoot->GetVerticalGap()) : 0;
    CLayout* pParentLayout = pParent->GetLayout();
    const Gdiplus::Point t = pTarget->GetFixedPosition(kLeftRightOrigin);
    if (location & SIDE_TOP) {
        CBaseNode* pNext = pParentLayout ? pParentLayout->GetTopNode(pTarget, false) : nullptr;
        if (pNext == pNode)
            return Gdiplus::Point(0, 0);
        if (pNext) {
            const int ny = pNext->GetFixedPosition(kLeftRightOrigin).Y;
            // Between two siblings the point is halfway: a target at y 200 with its upper
            // neighbour at 140 gives 170.
            return Gdiplus::Point(x, t.Y - (t.Y - ny) / 2);
        }
        // At the end of the column there is no neighbour to halve with, so the node stands half a
        // gap clear of the target's whole branch.
        return Gdiplus::Point(x, LRTrunc(r.top) - v / 2 - nHalfHeight);
    }
    CBaseNode* pNext = pParentLayout ? pParentLayout->GetBottomNode(pTarget, false) : nullptr;
    if (pNext == pNode)
        return Gdiplus::Point(0, 0);
    if (pNext) {
        const int ny = pNext->GetFixedPosition(kLeftRightOrigin).Y;
        return Gdiplus::Point(x, ny - (ny - t.Y) / 2);
    }
    return Gdiplus::Point(x, LRTrunc(r.bottom) + v / 2 + nHalfHeight);
}

bool CLayoutLeftRight::IsValidMove(CBaseNode* pTarget, CBaseNode* pNode, Location location)
{
    // Only the top and bottom bits are passed on, so a purely sideways move reaches the base check
    // as location 0.
    return CLayout::IsValidMove(pTarget, pNode, location & (SIDE_TOP | SIDE_BOTTOM));
}

CBaseNode* CLayoutLeftRight::GetBottomNode(CBaseNode* pNode, bool bWrap)
{
    return GetNextNode(pNode, bWrap);
}

CBaseNode* CLayoutLeftRight::GetTopNode(CBaseNode* pNode, bool bWrap)
{
    return GetPreviousNode(pNode, bWrap);
}

namespace {

bool HasOpenChildren(CBaseNode* pNode)
{
    return !pNode->GetSubNodes().empty() && !pNode->IsCollapsed();
}

} // namespace

CBaseNode* CLayoutLeftRight::GetLeftNode(CBaseNode* pNode, bool)
{
    if (!pNode)
        return nullptr;
    if (pNode->GetLevel() == 1) {
        // A level 1 node can have children on both sides, so the side of each child decides and
        // not the node's own. Its collapsed state is not looked at.
        for (CBaseNode* pChild : pNode->GetSubNodes()) {
            if ((pChild->GetLocation() & SIDE_LEFT_OR_RIGHT) == SIDE_LEFT)
                return pChild;
        }
        return nullptr;
    }
    const Location side = pNode->GetLocation() & SIDE_LEFT_OR_RIGHT;
    // On the right half of the map, left leads back to the parent; on the left half it leads
    // outward to the first child, unless the node is collapsed.
    if (side == SIDE_RIGHT)
        return pNode->GetParentNode();
    if (side == SIDE_LEFT && HasOpenChildren(pNode))
        return pNode->GetSubNodes().front();
    return nullptr;
}

CBaseNode* CLayoutLeftRight::GetRightNode(CBaseNode* pNode, bool)
{
    if (!pNode)
        return nullptr;
    if (pNode->GetLevel() == 1) {
        const auto& children = pNode->GetSubNodes();
        // The search runs from the back, so the last right-hand child in the list is chosen, where
        // GetLeftNode takes the first left-hand one.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (((*it)->GetLocation() & SIDE_LEFT_OR_RIGHT) == SIDE_RIGHT)
                return *it;
        }
        return nullptr;
    }
    const Location side = pNode->GetLocation() & SIDE_LEFT_OR_RIGHT;
    if (side == SIDE_LEFT)
        return pNode->GetParentNode();
    if (side == SIDE_RIGHT && HasOpenChildren(pNode))
        return pNode->GetSubNodes().front();
    return nullptr;
}

Location CLayoutLeftRight::GetOwnerDirection()
{
    CBaseNode* pOwner = GetNode();
    if (!pOwner)
        return 0;
    // The parent lies opposite to the side the node is on: a node on the left has it to the right.
    // A node with no side gets 0.
    switch (pOwner->GetLocation() & SIDE_LEFT_OR_RIGHT) {
    case SIDE_LEFT:
        return SIDE_RIGHT;
    case SIDE_RIGHT:
        return SIDE_LEFT;
    default:
        return 0;
    }
}
