/*
 * Gives a node's layout its default behaviour: queueing a new layout pass, ordering sub nodes and
 * finding siblings, while geometry questions get fixed answers. The node is looked up through the
 * owner on each call, so nothing here caches it. Changes go through Changed, which marks the owner
 * node dirty in its graphic engine and climbs to the parent's layout; a pending flag drops repeats
 * until UpdateLayout clears it. Insertions append to the node's own sub node list first and then
 * reorder that list.
 */
#include "Layout.h"

#include "BaseNode.h"
#include "GraphicEngine.h"
#include "IPlanEngine.h"

#include <Vault/Storage.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

CBaseNode* CLayout::GetNode() const
{
    return dynamic_cast<CBaseNode*>(GetOwner());
}

int CLayout::GetNodesHeight(const std::list<CBaseNode*>& nodes)
{
    int nTotal = 0;
    for (CBaseNode* pNode : nodes) {
        CGDIRect rect;
        pNode->GetGlobalRect(rect, false);
        // Each edge is truncated before subtracting, so a node from 0.6 to 10.4 counts 10, not the
        // 9 that truncating the difference of 9.8 would give.
        nTotal += static_cast<int>(rect.bottom) - static_cast<int>(rect.top);
    }
    return nTotal;
}

int CLayout::GetNodesWidth(const std::list<CBaseNode*>& nodes)
{
    int nTotal = 0;
    for (CBaseNode* pNode : nodes) {
        CGDIRect rect;
        pNode->GetGlobalRect(rect, false);
        nTotal += static_cast<int>(rect.right) - static_cast<int>(rect.left);
    }
    return nTotal;
}

void CLayout::EnableLayout(bool bEnable)
{
    if (bEnable == m_bLayoutEnabled)
        return;
    SetDirty();
    m_bLayoutEnabled = bEnable;
    // Switching off queues nothing. Switching on queues the node directly rather than through
    // Changed, so the pending flag stays as it was and the parent's layout is not told.
    if (!bEnable)
        return;
    CBaseNode* pNode = GetNode();
    if (pNode && pNode->GetGraphicEngine())
        pNode->GetGraphicEngine()->MakeDirty(pNode, DIRTY_NODE_GEOMETRY);
}

void CLayout::NodeAdded(CBaseNode* pNode, Location)
{
    // Asked for on each call, ahead of Changed, which returns early while a layout is pending. A
    // POM that is not an IPlanEngine is passed over.
    if (auto* pEngine = dynamic_cast<IPlanEngine*>(GetPOM()))
        pEngine->SetNeedUpdate();
    Changed(pNode);
}

void CLayout::NodeRemoved(CBaseNode* pNode)
{
    if (auto* pEngine = dynamic_cast<IPlanEngine*>(GetPOM()))
        pEngine->SetNeedUpdate();
    Changed(pNode);
}

void CLayout::InsertNode(CBaseNode* pNode, Location)
{
    Changed(pNode);
}

void CLayout::RemoveNode(CBaseNode* pNode)
{
    Changed(pNode);
}

void CLayout::Changed(CBaseNode* pNode)
{
    CBaseNode* pOwner = GetNode();
    // While pending, the owner is already queued. Without an owner or engine the flag stays false,
    // so a later call can still queue it.
    if (m_bLayoutPending || !pOwner || !pOwner->GetGraphicEngine())
        return;
    m_bLayoutPending = true;
    pOwner->GetGraphicEngine()->MakeDirty(pOwner, DIRTY_NODE_GEOMETRY);
    // A layout already changed since the last saved state has told its parent before.
    CBaseNode* pParent = pOwner->GetParentNode();
    // The climb ends at a node without a parent or layout, or at a layout that is pending or
    // already dirty.
    if (pParent && !IsDirty() && pParent->GetLayout())
        pParent->GetLayout()->Changed(pNode);
}

void CLayout::Initialize() {}

void CLayout::UpdateLayout()
{
    // Until this flag is cleared, Changed ignores further reports, so an override has to clear it
    // too.
    m_bLayoutPending = false;
}

void CLayout::AutoArrange()
{
    CBaseNode* pOwner = GetNode();
    CBaseNode* pParent = pOwner ? pOwner->GetParentNode() : nullptr;
    // Climbs one parent at a time; at the top the base does nothing, so only an override on the
    // way arranges anything.
    if (pParent && pParent->GetLayout())
        pParent->GetLayout()->AutoArrange();
}

void CLayout::Insert(CBaseNode* pRef, CBaseNode* pNode, Location location)
{
    if (location & (SIDE_TOP | SIDE_BEFORE))
        InsertBefore(pRef, pNode);
    else
        InsertAfter(pRef, pNode);
}

namespace {

/// Appends `pNode` to the owner's sub nodes, then moves it beside `pRef` when that is one of
/// them.
void InsertBeside(CBaseNode* pOwner, CBaseNode* pRef, CBaseNode* pNode, bool bAfter)
{
    // A node given as its own reference is not inserted at all.
    if (!pOwner || !pNode || pNode == pRef)
        return;
    pOwner->InsertBack(pNode);
    auto& subNodes = pOwner->GetSubNodes();
    auto itNode = std::find(subNodes.begin(), subNodes.end(), pNode);
    auto itRef = std::find(subNodes.begin(), subNodes.end(), pRef);
    // With a null or foreign `pRef` the node stays where InsertBack put it.
    if (itNode == subNodes.end() || itRef == subNodes.end())
        return;
    // Relinks the element without copying. With A B C N and reference A, "after" gives A N B C and
    // "before" gives N A B C; after C, N is already in place and nothing moves.
    subNodes.splice(bAfter ? std::next(itRef) : itRef, subNodes, itNode);
}

} // namespace

void CLayout::InsertAfter(CBaseNode* pRef, CBaseNode* pNode)
{
    InsertBeside(GetNode(), pRef, pNode, true);
}

void CLayout::InsertBefore(CBaseNode* pRef, CBaseNode* pNode)
{
    InsertBeside(GetNode(), pRef, pNode, false);
}

CBaseNode* CLayout::GetPreviousNode(CBaseNode* pNode, bool bWrap)
{
    CBaseNode* pOwner = GetNode();
    if (!pOwner)
        return nullptr;
    const auto& subNodes = pOwner->GetSubNodes();
    auto it = std::find(subNodes.begin(), subNodes.end(), pNode);
    if (it == subNodes.end())
        return nullptr;
    if (it != subNodes.begin())
        return *std::prev(it);
    // The size test keeps an only child from being its own neighbour. In A B C, the one before A
    // is C when wrapping.
    return bWrap && subNodes.size() > 1 ? subNodes.back() : nullptr;
}

CBaseNode* CLayout::GetNextNode(CBaseNode* pNode, bool bWrap)
{
    CBaseNode* pOwner = GetNode();
    if (!pOwner)
        return nullptr;
    const auto& subNodes = pOwner->GetSubNodes();
    auto it = std::find(subNodes.begin(), subNodes.end(), pNode);
    if (it == subNodes.end())
        return nullptr;
    if (std::next(it) != subNodes.end())
        return *std::next(it);
    return bWrap && subNodes.size() > 1 ? subNodes.front() : nullptr;
}

bool CLayout::IsValidMove(CBaseNode* pTarget, CBaseNode* pNode, Location)
{
    return pTarget && pNode && pTarget != pNode && !pTarget->IsParent(pNode);
}

Gdiplus::Point CLayout::GetNextInsertionPoint(CBaseNode*)
{
    return Gdiplus::Point(0, 0);
}

Gdiplus::Point CLayout::GetInsertionPoint(CBaseNode*, CBaseNode*, Location)
{
    return Gdiplus::Point(0, 0);
}

CBaseNode* CLayout::GetBottomNode(CBaseNode*, bool)
{
    return nullptr;
}

CBaseNode* CLayout::GetTopNode(CBaseNode*, bool)
{
    return nullptr;
}

CBaseNode* CLayout::GetLeftNode(CBaseNode*, bool)
{
    return nullptr;
}

CBaseNode* CLayout::GetRightNode(CBaseNode*, bool)
{
    return nullptr;
}

Location CLayout::GetStartConnectionPointLocation()
{
    return 0;
}

Location CLayout::GetEndConnectionPointLocation()
{
    return 0;
}

Location CLayout::GetOwnerDirection()
{
    return 0;
}

bool CLayout::GetProperties(CString&)
{
    return true;
}

bool CLayout::UpdateProperty(const CString& id, const CString& value)
{
    // Text that does not start with a number reads as 0 and switches the layout off; "1" or "2"
    // switches it on.
    if (id == "AutoLayout Enabled")
        EnableLayout(std::atoi(value.GetString()) != 0);
    return true;
}

bool CLayout::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("LayoutEnabled", m_bLayoutEnabled);
    return CChild::Save(pStorage, bDeep);
}

bool CLayout::Load(CStorage* pStorage)
{
    // Written straight to the field, not through EnableLayout, so reading the flag queues no new
    // layout.
    pStorage->Load("LayoutEnabled", m_bLayoutEnabled);
    return CChild::Load(pStorage);
}
