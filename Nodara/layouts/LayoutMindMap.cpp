/*
 * Splits the owner's child branches over a right and a left column and moves each branch, with its
 * sub-branch, to its place. Arrange drives a layout: DistributeBranches fills the two column lists
 * and reorders the child list to match, then each side asks GetColumnStart for a starting edge and
 * a gap and stacks from there. Extents measured by BranchRect are reused while Arrange runs.
 * Insertion and navigation rely on the child list holding the right column first, and
 * m_branchCount decides whether the next layout keeps the sides.
 */
#include "layouts/LayoutMindMap.h"

#include "layouts/MMDocumentNode.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/GDIRect.h>
#include <Vault/Storage.h>

#include <afxwin.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

int CLayoutMindMap::s_exGap = 0;

namespace {

const Gdiplus::Point kMindMapOrigin(0, 0);

int MindMapTrunc(float value)
{
    return static_cast<int>(value);
}

int Half(int value)
{
    return static_cast<int>(static_cast<unsigned int>(value) / 2);
}

} // namespace

CLayoutMindMap::CLayoutMindMap()
{
    // Zero means not read yet. The value then comes from the application's profile, with 30 as the
    // default, also where there is no application object.
    if (s_exGap == 0)
        s_exGap = static_cast<int>(
            AfxGetApp() ? AfxGetApp()->GetProfileInt("options", "MindmapExGap", 30) : 30);
}

int CLayoutMindMap::GetHorizontalGap()
{
    CBaseNode* pOwner = GetNode();
    if (!pOwner)
        return 0;
    return Half(pOwner->GetWidth()) + CLayoutLeftRight::GetHorizontalGap();
}

int CLayoutMindMap::GetVerticalGap()
{
    return CLayoutLeftRight::GetVerticalGap();
}

// m_branchCount is the number of branches the present sides were settled for: -1 adopts the number
// found, and 0 matches no filled child list. A forced call leaves a differing count alone while
// there are branches, so the next layout still notices that some came or went.
void CLayoutMindMap::DistributeBranches(bool bForce)
{
    m_leftBranches.clear();
    m_rightBranches.clear();
    CBaseNode* pOwner = GetNode();
    if (!pOwner) {
        m_branchCount = 0;
        return;
    }
    auto& children = pOwner->GetSubNodes();
    const int n = static_cast<int>(children.size());
    if (m_branchCount == -1)
        m_branchCount = n;
    if (n == 0) {
        m_branchCount = 0;
        return;
    }
    // The stored sides stand when forced, when the number is unchanged or when automatic
    // adjustment is off. A branch without the SIDE_RIGHT bit counts as left.
    if (bForce || n == m_branchCount || !m_autoAdjustBranches) {
        for (CBaseNode* pChild : children)
            ((pChild->GetLocation() & SIDE_RIGHT) ? m_rightBranches : m_leftBranches)
                .push_back(pChild);
    } else {
        m_branchCount = n;
        if (n <= 4) {
            for (CBaseNode* pChild : children)
                (m_rightBranches.size() < 2 ? m_rightBranches : m_leftBranches).push_back(pChild);
        } else {
            const int total =
                BranchesHeight(std::list<CBaseNode*>(children.begin(), children.end()));
            // `rest` is the height not yet given out, and the right column fills while it stays
            // large. Five branches 100 high give a total of 500 and a half of 275: at 500, 400 and
            // 300 the branch goes right, at 200 and 100 it goes left.
            const int half = total / 2 + 25;
            int rest = total;
            for (CBaseNode* pChild : children) {
                const CGDIRect r = BranchRect(pChild);
                const int h = MindMapTrunc(r.bottom) - MindMapTrunc(r.top);
                // The last branch goes left whatever its height. Since `rest` only shrinks, the
                // branches after the first left one go left too, which keeps the clockwise order.
                const bool bLeft = rest <= half || rest - h < half / 2 || pChild == children.back();
                (bLeft ? m_leftBranches : m_rightBranches).push_back(pChild);
                rest -= h;
            }
        }
    }
    if (static_cast<int>(m_leftBranches.size() + m_rightBranches.size()) == n) {
        children.assign(m_rightBranches.begin(), m_rightBranches.end());
        children.insert(children.end(), m_leftBranches.begin(), m_leftBranches.end());
    }
}

// dTop and dBot run from the outer edges of the column's end branches to their connection points,
// so it is those points, not the extents, that are centred on the owner or kept clear of it.
// Without an owner `nGap` stays untouched.
Gdiplus::Point CLayoutMindMap::GetColumnStart(const std::list<CBaseNode*>& nodes, int& nGap,
                                              Location side)
{
    CBaseNode* pOwner = GetNode();
    if (!pOwner)
        return Gdiplus::Point(0, 0);
    const bool bRight = (side & SIDE_LEFT_OR_RIGHT) == SIDE_RIGHT;
    nGap = GetVerticalGap();
    const int h = GetHorizontalGap();
    const Location facing = bRight ? SIDE_LEFT : SIDE_RIGHT;
    const int n = static_cast<int>(nodes.size());
    const int sum = BranchesHeight(nodes);
    const int column = sum + (n - 1) * nGap;
    Gdiplus::Point p = pOwner->GetConnectionPoint(side);
    p.X += bRight ? h : -h;
    const CGDIRect own = pOwner->GetBoundingRect();
    const int ownTop = MindMapTrunc(own.top);
    const int ownBottom = MindMapTrunc(own.bottom);
    const int ownHeight = pOwner->GetHeight();
    if (n == 0)
        return Gdiplus::Point(p.X, bRight ? ownTop - s_exGap / 2 : ownBottom + s_exGap / 2);

    // The left list runs upwards, so its front is the lowest branch.
    CBaseNode* pTop = bRight ? nodes.front() : nodes.back();
    CBaseNode* pBottom = bRight ? nodes.back() : nodes.front();
    const int dTop = pTop->GetConnectionPoint(facing).Y - MindMapTrunc(BranchRect(pTop).top);
    const int dBot =
        MindMapTrunc(BranchRect(pBottom).bottom) - pBottom->GetConnectionPoint(facing).Y;
    auto aroundOwner = [&] {
        return bRight ? ownTop - s_exGap / 2 - dTop : ownBottom + s_exGap / 2 + dBot;
    };
    // A lone branch has its connection point half of s_exGap above the owner on the right and
    // below it on the left. The gap returned spans the owner, so a second branch would land past
    // it.
    if (n == 1) {
        nGap = ownHeight + s_exGap;
        return Gdiplus::Point(p.X, aroundOwner());
    }
    // `need` is the height at which both end connection points clear the owner by half of s_exGap.
    // With an owner 40 high, s_exGap 30, a gap of 10 and two branches 20 high with centred
    // connection points, need is 90 and column 50. The gap becomes (90 - 40) / 1 = 50, and the
    // points lie 15 above and 15 below the owner.
    const int need = ownHeight + s_exGap + dTop + dBot;
    if (need > column) {
        nGap = (need - sum) / (n - 1);
        return Gdiplus::Point(p.X, aroundOwner());
    }
    // A column that is tall enough is centred by the span between its end connection points, half
    // of it on each side of the owner's own point.
    const int c = (column - dTop - dBot) / 2;
    return Gdiplus::Point(p.X, bRight ? p.Y - dTop - c : p.Y + c + dBot);
}

void CLayoutMindMap::ArrangeRightBranches(CBaseNode* pOwner, const std::list<CBaseNode*>& nodes)
{
    if (!pOwner || nodes.empty())
        return;
    int gap = GetVerticalGap();
    const Gdiplus::Point start = GetColumnStart(nodes, gap, 2);
    int y = start.Y;
    for (CBaseNode* pNode : nodes) {
        const CGDIRect r = BranchRect(pNode);
        // The branch shifts by the distance from its extent's top to `y`, which keeps the node's
        // offset within it: top 100, fixed position 130 and y 40 give a target of 70. Half the
        // width is added because the fixed position is treated as the node's horizontal centre.
        const Gdiplus::Point f = pNode->GetFixedPosition(kMindMapOrigin);
        MoveTo(pNode,
               Gdiplus::Point(start.X + Half(pNode->GetWidth()), f.Y - MindMapTrunc(r.top) + y));
        y += MindMapTrunc(r.bottom) - MindMapTrunc(r.top) + gap;
    }
}

void CLayoutMindMap::ArrangeLeftBranches(CBaseNode* pOwner, const std::list<CBaseNode*>& nodes)
{
    if (!pOwner || nodes.empty())
        return;
    int gap = GetVerticalGap();
    const Gdiplus::Point start = GetColumnStart(nodes, gap, 1);
    // Here `y` is the bottom edge of the next slot and moves up, so the first node of the list
    // ends lowest.
    int y = start.Y;
    for (CBaseNode* pNode : nodes) {
        const CGDIRect r = BranchRect(pNode);
        const Gdiplus::Point f = pNode->GetFixedPosition(kMindMapOrigin);
        MoveTo(pNode,
               Gdiplus::Point(start.X - Half(pNode->GetWidth()), f.Y - MindMapTrunc(r.bottom) + y));
        y -= MindMapTrunc(r.bottom) - MindMapTrunc(r.top) + gap;
    }
}

// Outside Arrange this measures on each call and stores nothing. Within it, an extent comes from
// this layout's map, then from those kept from the last one, and only then from the branch itself.
CGDIRect CLayoutMindMap::BranchRect(CBaseNode* pNode)
{
    // A branch moved since it was measured is measured again (its own rectangle tells).
    auto fresh = [pNode](const CBranchExtent& kept) {
        return kept.own == pNode->GetBoundingRect();
    };
    if (m_bMeasuring) {
        if (auto it = m_branchRects.find(pNode); it != m_branchRects.end()) {
            if (fresh(it->second))
                return it->second.extent;
            m_branchRects.erase(it);
        } else if (auto kept = m_keptRects.find(pNode);
                   kept != m_keptRects.end() && fresh(kept->second)) {
            m_branchRects.emplace(pNode, kept->second);
            return kept->second.extent;
        }
    }
    CGDIRect rect;
    pNode->GetGlobalRect(rect, false);
    // The own rectangle reveals a move of the branch node, but not a change further down. For that
    // the entry has to be dropped through ForgetBranchExtent.
    if (m_bMeasuring)
        m_branchRects.emplace(pNode, CBranchExtent{rect, pNode->GetBoundingRect()});
    return rect;
}

// Truncates each edge before subtracting, as the stacking does, so the sum equals the steps taken:
// edges 10.6 and 30.4 give 20, while their truncated difference would be 19.
int CLayoutMindMap::BranchesHeight(const std::list<CBaseNode*>& nodes)
{
    int nTotal = 0;
    for (CBaseNode* pNode : nodes) {
        const CGDIRect rect = BranchRect(pNode);
        nTotal += static_cast<int>(rect.bottom) - static_cast<int>(rect.top);
    }
    return nTotal;
}

void CLayoutMindMap::UpdateLayout()
{
    m_branchRects.clear();
    Arrange();
}

void CLayoutMindMap::UpdateLayoutKeepingExtents()
{
    // Typing in one topic of a large map measures its branch alone, not every subtree.
    Arrange();
}

void CLayoutMindMap::ForgetBranchExtent(CBaseNode* pBranch)
{
    if (pBranch)
        m_branchRects.erase(pBranch);
    else
        m_branchRects.clear();
}

void CLayoutMindMap::Arrange()
{
    // A main topic with many branches measures each one several times (the distribution, each
    // column's height and ends, its placement): whole subtrees, so once is enough. What this
    // layout measures is kept for the next; branches no longer here drop out.
    m_keptRects = std::move(m_branchRects);
    m_branchRects.clear();
    m_bMeasuring = true;
    // Ends measuring on each way out, exceptions included. If the flag stayed set, calls outside a
    // layout would read stored extents.
    struct CDone
    {
        CLayoutMindMap& layout;
        ~CDone()
        {
            layout.m_bMeasuring = false;
            layout.m_keptRects.clear();
        }
    } done{*this};
    DistributeBranches(false);
    if (!IsLayoutEnabled()) {
        // Nothing is placed now. The zero makes the first layout after switching on distribute the
        // branches again, unless automatic adjustment is off.
        m_branchCount = 0;
        return;
    }
    ClearChanged();
    if (CBaseNode* pOwner = GetNode()) {
        ArrangeRightBranches(pOwner,
                             std::list<CBaseNode*>(m_rightBranches.begin(), m_rightBranches.end()));
        ArrangeLeftBranches(pOwner,
                            std::list<CBaseNode*>(m_leftBranches.begin(), m_leftBranches.end()));
    }
}

Gdiplus::Point CLayoutMindMap::GetNextInsertionPoint(CBaseNode* pNode)
{
    if (!GetNode() || !pNode)
        return Gdiplus::Point(0, 0);
    DistributeBranches(true);
    const std::list<CBaseNode*> left(m_leftBranches.begin(), m_leftBranches.end());
    const std::list<CBaseNode*> right(m_rightBranches.begin(), m_rightBranches.end());
    Gdiplus::Point point;
    int gap = 0;
    // A new node goes left once the left column has a branch or the right one has two, the split
    // DistributeBranches uses for up to four. Its slot lies past the column's end: from a start at
    // 100, two branches with heights summing to 40 and a gap of 10 give 100 - (40 + 20) = 40.
    if (!left.empty() || right.size() > 1) {
        const Gdiplus::Point start = GetColumnStart(left, gap, 1);
        point =
            Gdiplus::Point(start.X - Half(pNode->GetWidth()),
                           start.Y - (GetNodesHeight(left) + static_cast<int>(left.size()) * gap));
    } else {
        const Gdiplus::Point start = GetColumnStart(right, gap, 2);
        const int y = right.empty()
                          ? start.Y - Half(pNode->GetHeight())
                          : start.Y + static_cast<int>(right.size()) * gap + GetNodesHeight(right);
        point = Gdiplus::Point(start.X + Half(pNode->GetWidth()), y);
    }
    if (point.X == 0 && point.Y == 0)
        return CLayoutLeftRight::GetNextInsertionPoint(pNode);
    return point;
}

void CLayoutMindMap::InsertNode(CBaseNode* pNode, Location location)
{
    CBaseNode* pOwner = GetNode();
    if (!pOwner || !pNode)
        return;
    if (location == 0 && pOwner->GetSubNodes().size() >= 2 && IsPlacementHeld()) {
        InsertInLeftColumn(pNode);
        return;
    }
    Gdiplus::Point point = GetNextInsertionPoint(pNode);
    // The distribution above left the columns as the child list has them.
    const std::list<CBaseNode*> left(m_leftBranches.begin(), m_leftBranches.end());
    const std::list<CBaseNode*> right(m_rightBranches.begin(), m_rightBranches.end());
    int gap = 0;
    auto& children = pOwner->GetSubNodes();
    // Attaches the node through the owner's InsertBack and only then splices it into place within
    // the list. A null pBefore leaves it last.
    auto placeAt = [&](CBaseNode* pBefore) {
        pOwner->InsertBack(pNode);
        auto& list = pOwner->GetSubNodes();
        auto it = std::find(list.begin(), list.end(), pNode);
        auto where = pBefore ? std::find(list.begin(), list.end(), pBefore) : list.end();
        if (it != list.end())
            list.splice(where, list, it);
    };
    // As the child list runs clockwise, the top right corner is its front and the top left its
    // end. The two bottom corners meet where the right column stops and the left one starts.
    switch (location) {
    case 0:
        pOwner->InsertBack(pNode);
        break;
    case SIDE_TOP | SIDE_LEFT:
        point = GetColumnStart(left, gap, SIDE_TOP | SIDE_LEFT);
        pOwner->InsertBack(pNode);
        break;
    case SIDE_TOP | SIDE_RIGHT:
        point = GetColumnStart(right, gap, SIDE_TOP | SIDE_RIGHT);
        pOwner->InsertFront(pNode);
        break;
    case SIDE_BOTTOM | SIDE_LEFT:
        point = GetColumnStart(left, gap, SIDE_BOTTOM | SIDE_LEFT);
        if (!left.empty())
            placeAt(left.front());
        else
            pOwner->InsertBack(pNode);
        break;
    case SIDE_BOTTOM | SIDE_RIGHT:
        point = GetColumnStart(right, gap, SIDE_BOTTOM | SIDE_RIGHT);
        if (!right.empty()) {
            auto it = std::find(children.begin(), children.end(), right.back());
            placeAt(it != children.end() && std::next(it) != children.end() ? *std::next(it)
                                                                            : nullptr);
        } else if (!left.empty()) {
            placeAt(left.front());
        } else {
            pOwner->InsertBack(pNode);
        }
        break;
    default:
        break;
    }
    MoveTo(pNode, point);
    Changed(pNode);
}

bool CLayoutMindMap::IsPlacementHeld()
{
    CBaseNode* pOwner = GetNode();
    auto* pRoot = pOwner ? dynamic_cast<CMMDocumentNode*>(pOwner->GetDocumentNode()) : nullptr;
    return pRoot && pRoot->IsPlacementHeld();
}

void CLayoutMindMap::InsertInLeftColumn(CBaseNode* pNode)
{
    // With two branches or more a new last one goes to the left column; only its height there
    // needs the others measured, and the layout to come sets it. The branches of an import come
    // by this insert alone, so the right ones lead the child list already: no distribution.
    CBaseNode* pOwner = GetNode();
    // Taken before the node is added: with 5 branches the count becomes 5, so the next layout
    // finds 6 and distributes them again.
    if (m_branchCount == -1)
        m_branchCount = static_cast<int>(pOwner->GetSubNodes().size());
    const Gdiplus::Point p = pOwner->GetConnectionPoint(SIDE_LEFT);
    pOwner->InsertBack(pNode);
    MoveTo(pNode, Gdiplus::Point(p.X - GetHorizontalGap() - Half(pNode->GetWidth()), p.Y));
    Changed(pNode);
}

void CLayoutMindMap::Insert(CBaseNode* pRef, CBaseNode* pNode, Location location)
{
    // In the left column a place above the reference node comes after it in the list, so top and
    // bottom are swapped for the base class.
    if (pRef && (pRef->GetLocation() & SIDE_LEFT))
        location = (location & SIDE_TOP) ? SIDE_BOTTOM : SIDE_TOP;
    CLayout::Insert(pRef, pNode, location);
    // The columns take each branch by its side, which its position decides: a branch put
    // beside one of the other column is carried across, or the next arrangement would put it
    // back in its old column whatever its place in the list.
    CBaseNode* pOwner = GetNode();
    if (!pOwner || !pRef || !pNode || pRef == pOwner || pRef->GetParentNode() != pOwner
        || pNode->GetParentNode() != pOwner)
        return;
    const int nAxis = pOwner->GetFixedPosition(kMindMapOrigin).X;
    const bool bRight = pRef->GetFixedPosition(kMindMapOrigin).X > nAxis;
    const Gdiplus::Point at = pNode->GetFixedPosition(kMindMapOrigin);
    if ((at.X > nAxis) == bRight)
        return;
    // Mirrors the node about the owner's axis: with the axis at 400, a node at 520 goes to 280.
    // Its height stays.
    MoveTo(pNode, Gdiplus::Point(2 * nAxis - at.X, at.Y));
    pNode->SetLocation((pNode->GetLocation() & (SIDE_TOP | SIDE_BOTTOM))
                       | (bRight ? SIDE_RIGHT : SIDE_LEFT));
    Changed(pNode);
}

bool CLayoutMindMap::IsValidMove(CBaseNode* pTarget, CBaseNode* pNode, Location location)
{
    DistributeBranches(true);
    const int r = static_cast<int>(m_rightBranches.size());
    const int l = static_cast<int>(m_leftBranches.size());
    const int n = r + l;
    // A node that already is a main branch gives up its old place and does not count towards the
    // number required. The top left corner needs three other branches, the bottom left two and the
    // bottom right one.
    const bool bOwnChild = pNode && pNode->GetParentNode() == GetNode();
    switch (location) {
    case SIDE_TOP | SIDE_LEFT:
        if (l == 0 || n < 3 || (n == 3 && bOwnChild))
            return false;
        return CLayout::IsValidMove(pTarget, pNode, SIDE_TOP);
    case SIDE_TOP | SIDE_RIGHT:
        return true;
    case SIDE_BOTTOM | SIDE_LEFT:
        if (n < 2 || (n == 2 && bOwnChild))
            return false;
        return CLayout::IsValidMove(pTarget, pNode, SIDE_BOTTOM);
    case SIDE_BOTTOM | SIDE_RIGHT:
        if (r == 0 || n < 1 || (n == 1 && bOwnChild))
            return false;
        return CLayout::IsValidMove(pTarget, pNode, SIDE_BOTTOM);
    default:
        return CLayout::IsValidMove(pTarget, pNode, location & (SIDE_TOP | SIDE_BOTTOM));
    }
}

namespace {

bool OnSide(CBaseNode* pNode, Location side)
{
    return pNode && (pNode->GetLocation() & side);
}

CBaseNode* FirstOnSide(const CVaultList<CBaseNode*>& children, Location side)
{
    for (CBaseNode* pChild : children)
        if (OnSide(pChild, side))
            return pChild;
    return nullptr;
}

CBaseNode* LastOnSide(const CVaultList<CBaseNode*>& children, Location side)
{
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (OnSide(*it, side))
            return *it;
    return nullptr;
}

} // namespace

CBaseNode* CLayoutMindMap::GetBottomNode(CBaseNode* pNode, bool bWrap)
{
    CBaseNode* pOwner = GetNode();
    if (!pOwner || !pNode)
        return nullptr;
    const auto& children = pOwner->GetSubNodes();
    if (children.empty())
        return nullptr;
    // Down means the next node in the right column but the previous one in the left. A neighbour
    // on the other side marks the column's end, and wrapping then goes to its top, which is an end
    // of the child list.
    if (OnSide(pNode, SIDE_RIGHT)) {
        CBaseNode* pNext = GetNextNode(pNode, false);
        if (OnSide(pNext, SIDE_RIGHT))
            return pNext;
        return bWrap ? children.front() : nullptr;
    }
    CBaseNode* pPrevious = GetPreviousNode(pNode, false);
    if (OnSide(pPrevious, SIDE_LEFT))
        return pPrevious;
    return bWrap ? children.back() : nullptr;
}

CBaseNode* CLayoutMindMap::GetTopNode(CBaseNode* pNode, bool bWrap)
{
    CBaseNode* pOwner = GetNode();
    if (!pOwner || !pNode)
        return nullptr;
    const auto& children = pOwner->GetSubNodes();
    // The lower ends of both columns meet inside the child list, so wrapping upwards has to search
    // for them by side.
    if (OnSide(pNode, SIDE_RIGHT)) {
        CBaseNode* pPrevious = GetPreviousNode(pNode, false);
        if (OnSide(pPrevious, SIDE_RIGHT))
            return pPrevious;
        return bWrap ? LastOnSide(children, SIDE_RIGHT) : nullptr;
    }
    CBaseNode* pNext = GetNextNode(pNode, false);
    if (OnSide(pNext, SIDE_LEFT))
        return pNext;
    return bWrap ? FirstOnSide(children, SIDE_LEFT) : nullptr;
}

void CLayoutMindMap::EnableLayout(bool bEnable)
{
    CLayout::EnableLayout(bEnable);
    if (IsDirty())
        m_branchCount = 0;
}

void CLayoutMindMap::AutoArrange()
{
    m_branchCount = 0;
    UpdateLayout();
    CLayout::AutoArrange();
}

bool CLayoutMindMap::UpdateProperty(const CString& id, const CString& value)
{
    if (id == "AutoAdjustBranches(TEST)") {
        const bool bAuto = std::atoi(value.GetString()) != 0;
        if (bAuto != m_autoAdjustBranches) {
            m_autoAdjustBranches = bAuto;
            UpdateLayout();
        }
        return true;
    }
    if (id == "ExGap(TEST)") {
        const int nGap = std::atoi(value.GetString());
        if (nGap != s_exGap) {
            // The gap is shared by all main topics, but only this layout is redone at once; others
            // use it from their next one.
            s_exGap = nGap;
            UpdateLayout();
        }
        return true;
    }
    return false;
}

bool CLayoutMindMap::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("BranchCount", static_cast<LONG>(m_branchCount));
    return CLayout::Save(pStorage, bDeep);
}

bool CLayoutMindMap::Load(CStorage* pStorage)
{
    LONG count = 0;
    // Without a stored count, -1 makes the next distribution accept the number it finds and so
    // keep the loaded sides.
    m_branchCount = pStorage->Load("BranchCount", count) ? static_cast<int>(count) : -1;
    return CLayout::Load(pStorage);
}
