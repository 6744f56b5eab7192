/*
 * Hangs an owner's children in one row beneath it, and works out where a new node would land and
 * which node lies in each direction. UpdateLayout does the placing: it measures the owner without
 * its children, then moves whole branches so that their edges stand one horizontal gap apart. The
 * child list runs from left to right, and the sibling lookups and insertion points rely on that
 * order. Gaps come from the document at the top of the tree, so an enabled layout outside a
 * document places nothing.
 */
#include "layouts/LayoutTD.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BoundsFilter.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/GDIRect.h>

#include <iterator>
#include <list>
#include <vector>

namespace {

const Gdiplus::Point kTDOrigin(0, 0);

CGDIRect TDBranchRect(CBaseNode* pNode)
{
    CGDIRect rect;
    pNode->GetGlobalRect(rect, false);
    return rect;
}

int TDTrunc(float value)
{
    return static_cast<int>(value);
}

int TDHalf(int value)
{
    return value / 2;
}

/// Moves the node with its sub-branch so that its fixed position lands on `target`.
void TDMoveTo(CBaseNode* pNode, Gdiplus::Point target)
{
    const Gdiplus::Point fixed = pNode->GetFixedPosition(kTDOrigin);
    if (target.X != fixed.X || target.Y != fixed.Y)
        pNode->MoveRecursive(Gdiplus::Point(target.X - fixed.X, target.Y - fixed.Y), true);
}

CDocumentNode* RootOf(CBaseNode* pNode)
{
    return pNode ? dynamic_cast<CDocumentNode*>(pNode->GetTopLevelNode()) : nullptr;
}

} // namespace

int CLayoutTD::GetHorizontalGap(int fallback)
{
    CDocumentNode* pRoot = RootOf(GetNode());
    return pRoot ? static_cast<int>(pRoot->GetHorizontalGap()) : fallback;
}

int CLayoutTD::GetVerticalGap(int fallback)
{
    CDocumentNode* pRoot = RootOf(GetNode());
    return pRoot ? static_cast<int>(pRoot->GetVerticalGap()) : fallback;
}

void CLayoutTD::InsertNode(CBaseNode* pNode, Location location)
{
    CBaseNode* pOwner = GetNode();
    if (!pOwner || !pNode)
        return;
    pOwner->InsertBack(pNode);
    CLayout::InsertNode(pNode, location);
}

// Handles level 1 owners alone. A child with its top at 280 under an owner ending at 300 goes down
// 20 with its branch; one at 300 or lower stays, and X never changes.
void CLayoutTD::PushChildrenBelow(CBaseNode* pOwner)
{
    if (pOwner->GetLevel() != 1)
        return;
    const float bottom = pOwner->GetBoundingRect().bottom;
    const std::vector<CBaseNode*> children(pOwner->GetSubNodes().begin(),
                                           pOwner->GetSubNodes().end());
    for (CBaseNode* pChild : children) {
        const float top = pChild->GetBoundingRect().top;
        if (top < bottom)
            pChild->MoveRecursive(Gdiplus::Point(0, TDTrunc(bottom - top)), true);
    }
}

void CLayoutTD::UpdateLayout()
{
    CLayout::UpdateLayout(); // clears the changed flag
    CBaseNode* pOwner = GetNode();
    if (!pOwner)
        return;
    if (!IsLayoutEnabled()) {
        PushChildrenBelow(pOwner);
        return;
    }
    if (!RootOf(pOwner))
        return;
    const std::vector<CBaseNode*> children(pOwner->GetSubNodes().begin(),
                                           pOwner->GetSubNodes().end());
    const int n = static_cast<int>(children.size());
    if (n == 0)
        return;
    const int h = GetHorizontalGap();
    const int v = GetVerticalGap();
    Gdiplus::Rect f;
    // Measures the owner's own box. With sub nodes included, the row top would be taken from below
    // the children already placed and sink on each pass.
    pOwner->GetFilteredBoundingRect(f, BOUNDS_NO_COLLAPSE_MARKER | BOUNDS_NO_SUBNODES
                                           | BOUNDS_NO_FLOATING_IMAGES | BOUNDS_NO_NOTES
                                           | BOUNDS_NO_RELATIONS);
    const int rowTop = f.Y + f.Height + v;

    // An even row has no middle child, so the row is centred as a whole; an odd row puts its
    // middle child under the owner and grows outward from it.
    if (n % 2 == 0) {
        const std::list<CBaseNode*> row(children.begin(), children.end());
        const int w = GetNodesWidth(row);
        // With w at 180 for two branches, a gap of 20 and the owner at X 500, the row starts at
        // 500 - (180 + 20) / 2 = 400.
        const int x = pOwner->GetFixedPosition(kTDOrigin).X - (w + (n - 1) * h) / 2;
        CGDIRect previous;
        for (int i = 0; i < n; ++i) {
            CBaseNode* pChild = children[static_cast<std::size_t>(i)];
            const CGDIRect g = TDBranchRect(pChild);
            const Gdiplus::Point fixed = pChild->GetFixedPosition(kTDOrigin);
            // Distance from the branch's left edge to its fixed position. TDMoveTo aims the fixed
            // position, so adding dx makes the branch's edge land on the wanted X.
            const float dx = static_cast<float>(fixed.X) - g.left;
            const int halfHeight = TDHalf(pChild->GetHeight());
            if (i == 0)
                TDMoveTo(pChild, Gdiplus::Point(x + TDTrunc(dx), rowTop + halfHeight));
            else
                TDMoveTo(pChild,
                         Gdiplus::Point(TDTrunc(dx + previous.right + static_cast<float>(h)),
                                        TDTrunc(static_cast<float>(halfHeight) + previous.top)));
            // Read again after the move, because the next branch starts one gap right of this edge
            // and takes over this top.
            previous = TDBranchRect(pChild);
        }
        return;
    }

    const int middle = n / 2;
    CBaseNode* pMiddle = children[static_cast<std::size_t>(middle)];
    // Centres the node itself, not its branch, so a lopsided sub-branch does not pull it from
    // under the owner.
    TDMoveTo(pMiddle, Gdiplus::Point(pOwner->GetBoundingRect().GetCenter().X,
                                     rowTop + TDHalf(pMiddle->GetHeight())));
    CGDIRect q = TDBranchRect(pMiddle);
    // With five children the middle is index 2: this loop places 3 and then 4 to the right, the
    // later one 1 and then 0 to the left.
    for (int i = middle + 1; i < n; ++i) {
        CBaseNode* pChild = children[static_cast<std::size_t>(i)];
        const CGDIRect g = TDBranchRect(pChild);
        const Gdiplus::Point fixed = pChild->GetFixedPosition(kTDOrigin);
        TDMoveTo(pChild, Gdiplus::Point(
                             TDTrunc(static_cast<float>(fixed.X) - g.left + static_cast<float>(h))
                                 + TDTrunc(q.right),
                             TDTrunc(q.top) + TDHalf(pChild->GetHeight())));
        q = TDBranchRect(pChild);
    }
    // Back to the middle branch, since q now describes the rightmost one.
    q = TDBranchRect(pMiddle);
    for (int i = middle - 1; i >= 0; --i) {
        CBaseNode* pChild = children[static_cast<std::size_t>(i)];
        const CGDIRect g = TDBranchRect(pChild);
        const Gdiplus::Point fixed = pChild->GetFixedPosition(kTDOrigin);
        // Sets the branch's right edge one gap left of q. With q.left at 400, a gap of 20 and that
        // edge 60 right of the fixed position, the fixed position goes to 400 - 80 = 320 and the
        // edge to 380.
        TDMoveTo(pChild, Gdiplus::Point(TDTrunc(q.left)
                                            - TDTrunc(g.right - static_cast<float>(fixed.X)
                                                      + static_cast<float>(h)),
                                        TDTrunc(q.top) + TDHalf(pChild->GetHeight())));
        q = TDBranchRect(pChild);
    }
}

Gdiplus::Point CLayoutTD::GetNextInsertionPoint(CBaseNode* pNode)
{
    CBaseNode* pOwner = GetNode();
    if (!pOwner || !pNode)
        return Gdiplus::Point(0, 0);
    const auto& children = pOwner->GetSubNodes();
    if (!children.empty()) {
        const CGDIRect last = TDBranchRect(children.back());
        return Gdiplus::Point(TDTrunc(last.right) + TDHalf(pNode->GetWidth()), TDTrunc(last.top));
    }
    const Gdiplus::Point centre = pOwner->GetBoundingRect().GetCenter();
    // Centre Y 100, heights 40 and 20 and a gap of 8 give 100 + 20 + 10 + 8 = 138. Outside a
    // document the gap is 10.
    return Gdiplus::Point(centre.X, centre.Y + TDHalf(pOwner->GetHeight())
                                        + TDHalf(pNode->GetHeight()) + GetVerticalGap(10));
}

// Location 0 asks for a place as a child of the owner, any other value for one beside pTarget. The
// point (0, 0) stands for no position.
Gdiplus::Point CLayoutTD::GetInsertionPoint(CBaseNode* pNode, CBaseNode* pTarget, Location location)
{
    if (location == 0)
        return RootOf(GetNode()) ? GetNextInsertionPoint(pNode) : Gdiplus::Point(0, 0);
    CBaseNode* pParent = pTarget ? pTarget->GetParentNode() : nullptr;
    if (!pNode || !pParent || dynamic_cast<CDocumentNode*>(pParent))
        return Gdiplus::Point(0, 0);
    const CGDIRect r = TDBranchRect(pTarget);
    const Gdiplus::Point c =
        pTarget->GetNearestConnectionPoint(pParent->GetFixedPosition(kTDOrigin));
    if (c.X == 0 && c.Y == 0)
        return Gdiplus::Point(0, 0);
    const int y = c.Y + TDHalf(pNode->GetHeight());
    const int h = GetHorizontalGap();
    CLayout* pParentLayout = pParent->GetLayout();
    const CGDIRect t = pTarget->GetBoundingRect();
    float x = 0;
    // Between siblings the point lies halfway across the space separating the two nodes: a left
    // neighbour ending at 200 and a target starting at 240 give 220. At the end of the row it lies
    // a gap and half the node's width beyond the target's whole branch.
    if (location & 1) {
        CBaseNode* pLeft = pParentLayout ? pParentLayout->GetLeftNode(pTarget, false) : nullptr;
        if (pLeft) {
            const float right = pLeft->GetBoundingRect().right;
            x = right + (t.left - right) * 0.5f;
        } else {
            x = static_cast<float>(TDTrunc(r.left) - (h + TDHalf(pNode->GetWidth())));
        }
    } else {
        CBaseNode* pRight = pParentLayout ? pParentLayout->GetRightNode(pTarget, false) : nullptr;
        if (pRight)
            x = t.right + (pRight->GetBoundingRect().left - t.right) * 0.5f;
        else
            x = static_cast<float>(TDTrunc(r.right) + h + TDHalf(pNode->GetWidth()));
    }
    return Gdiplus::Point(TDTrunc(x), y);
}

void CLayoutTD::Insert(CBaseNode* pRef, CBaseNode* pNode, Location location)
{
    if (!pRef || !pNode)
        return;
    // A level 1 node gets no siblings here: whatever the location, the new node becomes its child
    // through the code below.
    if (location != 0 && pRef->GetLevel() != 1) {
        if (pRef->IsParent(pNode))
            return;
        if (location & (1 | 0x100))
            InsertBefore(pRef, pNode);
        else
            InsertAfter(pRef, pNode);
        return;
    }
    // Detached first, so that the node is not in two child lists once the layout adds it.
    if (CBaseNode* pOld = pNode->GetParentNode())
        pOld->RemoveNode(pNode);
    if (!pRef->IsCollapsed())
        pNode->SetVisibleRecursive(true);
    if (CLayout* pLayout = pRef->GetLayout())
        pLayout->InsertNode(pNode, location);
}

// Bits other than left and right are dropped before the base class decides, so 8 arrives as 0 and
// 0x101 as 1.
bool CLayoutTD::IsValidMove(CBaseNode* pTarget, CBaseNode* pNode, Location location)
{
    return CLayout::IsValidMove(pTarget, pNode, location & (1 | 2));
}

CBaseNode* CLayoutTD::GetTopNode(CBaseNode* pNode, bool)
{
    return pNode ? pNode->GetParentNode() : nullptr;
}

CBaseNode* CLayoutTD::GetBottomNode(CBaseNode* pNode, bool)
{
    if (!pNode || pNode->GetSubNodes().empty() || pNode->IsCollapsed())
        return nullptr;
    return pNode->GetSubNodes().front();
}

// Returns the preceding sibling. With bWrap the first one leads to the last, but an only child
// gets null rather than itself.
CBaseNode* CLayoutTD::GetLeftNode(CBaseNode* pNode, bool bWrap)
{
    CBaseNode* pParent = pNode ? pNode->GetParentNode() : nullptr;
    if (!pParent)
        return nullptr;
    const auto& siblings = pParent->GetSubNodes();
    CBaseNode* pPrevious = nullptr;
    for (CBaseNode* pSibling : siblings) {
        if (pSibling == pNode)
            return pPrevious ? pPrevious
                             : (bWrap && siblings.back() != pNode ? siblings.back() : nullptr);
        pPrevious = pSibling;
    }
    return nullptr;
}

CBaseNode* CLayoutTD::GetRightNode(CBaseNode* pNode, bool bWrap)
{
    CBaseNode* pParent = pNode ? pNode->GetParentNode() : nullptr;
    if (!pParent)
        return nullptr;
    const auto& siblings = pParent->GetSubNodes();
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (*it != pNode)
            continue;
        auto next = std::next(it);
        if (next != siblings.end())
            return *next;
        return bWrap && siblings.front() != pNode ? siblings.front() : nullptr;
    }
    return nullptr;
}
