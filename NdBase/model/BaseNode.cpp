/*
 * Keeps a tree of nodes in which the owner doubles as the parent, together with what hangs on each
 * node: layout, resource objects, external objects, object dot, time info, relation links and
 * resources. Changes made through the setters mark the node dirty and, where they affect its look,
 * call Update, which re-evaluates its location and passes a late update on to its attachments.
 * Regions, bounds, hit tests and drawing walk the same lists and leave out the sub nodes of a
 * collapsed node. Ownership callbacks arrive in RemoveChild, so a field or list entry is usually
 * cleared before the object behind it is deleted. Save and Load share one set of storage keys,
 * which have to stay in step.
 */
#include "BaseNode.h"

#include "BoundsFilter.h"
#include "DisplayableObjectList.h"
#include "DocumentNode.h"
#include "DrawObjectHolder.h"
#include "GraphicEngine.h"
#include "Layout.h"
#include "NdBaseDocument.h"
#include "ObjectDot.h"
#include "ObjectRes.h"
#include "PropertyIds.h"
#include "RelationLink.h"
#include "RelationLinkBezier.h"
#include "ResourceBase.h"
#include "TimeInfo.h"
#include "TimeType.h"
#include "internal/StoredOwner.h"
#include "internal/TypeCast.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

/// Whether the stream's record of `pLink` names `pNode` as its target, by reference or by id,
/// as the relation's own loading finds it; true when the stream holds no record of the link.
bool IsStoredTargetOf(CStorage* pStorage, CRelationLink* pLink, CBaseNode* pNode)
{
    // A missing manager also ends in a null record here, so the later use of pManager for
    // remapping is reached only when it exists.
    CStorageManager* pManager = pStorage->GetStorageManager();
    CStorage* pOwn = pManager ? pManager->GetStorage(pLink->GetObjectId()) : nullptr;
    if (!pOwn)
        return true;
    // A reference that resolves to a node settles the question alone; the stored id is read only
    // when no such reference is found.
    if (auto* pTarget = dynamic_cast<CBaseNode*>(pOwn->LoadObjectRef("LinkTarget")))
        return pTarget == pNode;
    GUID id = ID_NULL_OBJECT;
    pOwn->Load("LinkTargetOID", id);
    CPOM* pPOM = pLink->GetPOM();
    if (!pPOM || id == ID_NULL_OBJECT)
        return false;
    auto* pTarget = dynamic_cast<CBaseNode*>(pPOM->GetObjectA(id));
    // The id in the record may be unknown to the POM because objects were given other ids; the
    // storage manager's remapping is then tried once before the link is judged to point elsewhere.
    if (!pTarget) {
        const GUID remapped = pManager->GetRemappedId(id);
        if (remapped != ID_NULL_OBJECT)
            pTarget = dynamic_cast<CBaseNode*>(pPOM->GetObjectA(remapped));
    }
    return pTarget == pNode;
}

template <class TList, class T> bool Contains(const TList& list, T* pItem)
{
    return std::find(list.begin(), list.end(), pItem) != list.end();
}

// Removes the first match only and returns false when there is none, so it can be called for an
// item that has already left the list.
template <class TList, class T> bool Erase(TList& list, T* pItem)
{
    auto it = std::find(list.begin(), list.end(), pItem);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// The bounds of a branch relation drawn as a curve: hidden ones only when asked for, and the
// control points of visible ones.
void AddBranchRelationBounds(Gdiplus::Rect& total, CObjectRes* pObject, unsigned long nFilter)
{
    if (pObject->GetType() != "CBranchRelationObjectRes")
        return;
    auto* pLink = dynamic_cast<CRelationLinkBezier*>(pObject->GetObjectLink());
    if (!pLink)
        return;
    const bool bVisible = pLink->IsVisible();
    // A hidden curve counts only when both flags are set together; either one alone leaves it out.
    if (bVisible || ((nFilter & BOUNDS_WHOLE_MAP) && (nFilter & BOUNDS_HIDDEN_RELATIONS)))
        CBaseNode::AddBoundingRect(total, pLink->GetBoundingRect().GetRect());
    if (bVisible && (nFilter & BOUNDS_RELATION_HANDLES)) {
        CBaseNode::AddBoundingRect(total, pLink->GetControlRect1());
        CBaseNode::AddBoundingRect(total, pLink->GetControlRect2());
    }
}

// The listed element that is `pChild`, compared as children.
template <class TList> auto FindChild(TList& list, CChild* pChild)
{
    // Both sides are brought to CChild before comparing, since the same object can have different
    // addresses as a base and as its full type. The result is an iterator, so a caller can erase
    // without searching again.
    return std::find_if(list.begin(), list.end(), [pChild](auto* pElement) {
        return static_cast<CChild*>(pElement) == pChild;
    });
}

} // namespace

CBaseNode::CBaseNode()
{
    // A GDI+ region starts out infinite, not empty. Without this, a node whose regions were not
    // yet calculated would seem to cover every point.
    m_globalRegion.MakeEmpty();
    m_globalRegionNodes.MakeEmpty();
}

CBaseNode::~CBaseNode() = default;

// Together with GetVertex this describes the node as a graph edge from itself to its parent. A
// node without a parent gives the null id, and IsValidEdge still returns true for it.
GUID CBaseNode::GetAdjacentVertex()
{
    CBaseNode* pParent = GetParentNode();
    return pParent ? pParent->GetObjectId() : ID_NULL_OBJECT;
}

GUID CBaseNode::GetVertex()
{
    return GetObjectId();
}

bool CBaseNode::IsValidEdge()
{
    return true;
}

// Null both for a node without an owner and for one whose owner is not a node, so loops that climb
// with it end at either.
CBaseNode* CBaseNode::GetParentNode() const
{
    return ndbase::internal::FastCast<CBaseNode>(GetOwner());
}

// Climbs until the next owner is a document node, missing or not a node. Unlike GetTopLevelNode it
// stops below the document node, so the two give different results inside a document.
CBaseNode* CBaseNode::GetRootNode()
{
    CBaseNode* pNode = this;
    for (;;) {
        COwner* pOwner = pNode->GetOwner();
        if (!pOwner || ndbase::internal::FastCast<CDocumentNode>(pOwner))
            return pNode;
        CBaseNode* pParent = ndbase::internal::FastCast<CBaseNode>(pOwner);
        if (!pParent)
            return pNode;
        pNode = pParent;
    }
}

CBaseNode* CBaseNode::GetTopLevelNode()
{
    CBaseNode* pNode = this;
    while (CBaseNode* pParent = pNode->GetParentNode())
        pNode = pParent;
    return pNode;
}

CDocumentNode* CBaseNode::GetDocumentNode()
{
    // Asked by every size and update of a topic, on open tens of thousands of times. Only
    // top-level nodes are cast here, of a few types: a cache of its own, which casts of every
    // kind of node elsewhere cannot fill up (a full shared one cast in full every time).
    static constinit ndbase::internal::CTypeCast<CDocumentNode, CBaseNode> s_toDocumentNode;
    return s_toDocumentNode(GetTopLevelNode());
}

// Counts the node owners above this one, the document node included: a top-level node is at 0, its
// sub node at 1. The chain is walked on each call, so the cost grows with depth.
int CBaseNode::GetLevel()
{
    int nLevel = 0;
    for (CBaseNode* pParent = GetParentNode(); pParent; pParent = pParent->GetParentNode())
        ++nLevel;
    return nLevel;
}

// Finds the node on the way up that has the given level, this one included. From a node at level
// 3, asking for 1 climbs two parents; asking for 4 gives null, and so does a negative level once
// the top is passed.
CBaseNode* CBaseNode::GetNode(int nLevel)
{
    const int nOwnLevel = GetLevel();
    if (nLevel > nOwnLevel)
        return nullptr;
    if (nLevel == nOwnLevel)
        return this;
    CBaseNode* pParent = GetParentNode();
    return pParent ? pParent->GetNode(nLevel) : nullptr;
}

// Asks whether `pNode` is an ancestor of this node at any distance, not whether this node is the
// parent of `pNode`. A node is not its own ancestor, and null gives false.
bool CBaseNode::IsParent(CBaseNode* pNode)
{
    if (!pNode || pNode == this)
        return false;
    for (CBaseNode* pParent = GetParentNode(); pParent; pParent = pParent->GetParentNode()) {
        if (pParent == pNode)
            return true;
    }
    return false;
}

// With a filtered view only nodes strictly below the draw node stay in. When the draw node is not
// a CBaseNode, the answer is true for each node asked.
bool CBaseNode::NodeFilteredOut()
{
    if (!m_pGraphicEngine || !m_pGraphicEngine->IsViewFiltered())
        return false;
    CBaseNode* pDrawNode = dynamic_cast<CBaseNode*>(m_pGraphicEngine->GetDrawNode());
    return !(pDrawNode && IsParent(pDrawNode));
}

// The index counts from 1, as the numbering shows it, and -1 means `pNode` is not a direct sub
// node.
int CBaseNode::GetNodeIndex(CBaseNode* pNode)
{
    int nIndex = 1;
    for (CBaseNode* pSubNode : m_subNodes) {
        if (pSubNode == pNode)
            return nIndex;
        ++nIndex;
    }
    return -1;
}

// Counts the levels below this node: 0 for a leaf, 2 for a node with a grandchild and nothing
// deeper. Collapsed branches count as well.
int CBaseNode::GetNodeDepth()
{
    int nDepth = 0;
    for (CBaseNode* pSubNode : m_subNodes)
        nDepth = std::max(nDepth, pSubNode->GetNodeDepth() + 1);
    return nDepth;
}

// Records the level a branch had, which SetParent later hands to EvaluateNode. A node that already
// holds the value ends the walk there, and its sub nodes are then not visited.
void CBaseNode::SetOldLevel(int nLevel)
{
    if (nLevel == m_nOldLevel)
        return;
    m_nOldLevel = nLevel;
    for (CBaseNode* pSubNode : m_subNodes)
        pSubNode->SetOldLevel(nLevel + 1);
}

void CBaseNode::SetLocation(Location location)
{
    if (location == m_location)
        return;
    SetDirty();
    m_location = location;
}

// The IsParent test refuses an ancestor, which would otherwise close the tree into a ring and make
// the loops over parents endless. A node that is already listed here is taken out first and so
// moves to the front.
void CBaseNode::InsertFront(CBaseNode* pNode)
{
    if (!pNode || pNode == this || IsParent(pNode))
        return;
    if (CBaseNode* pOldParent = pNode->GetParentNode())
        pOldParent->RemoveNode(pNode);
    SetDirty();
    m_subNodes.push_front(pNode);
    // The index holds iterators by child, and the new entry is not in it, so the next large search
    // has to rebuild it.
    m_bSubNodeIndexValid = false;
    pNode->m_bUnlisted = false;
    // The node is put in the list before its owner changes, so the document's evaluation inside
    // SetParent already finds it among the sub nodes. For a node that Create has given this
    // parent, SetParent returns at once.
    pNode->SetParent(this);
    if (CLayout* pLayout = GetLayout())
        pLayout->NodeAdded(pNode, 0);
}

// Follows the same steps as InsertFront, but the node ends up last; one already listed here moves
// to the end.
void CBaseNode::InsertBack(CBaseNode* pNode)
{
    if (!pNode || pNode == this || IsParent(pNode))
        return;
    if (CBaseNode* pOldParent = pNode->GetParentNode())
        pOldParent->RemoveNode(pNode);
    SetDirty();
    m_subNodes.push_back(pNode);
    m_bSubNodeIndexValid = false;
    pNode->m_bUnlisted = false;
    pNode->SetParent(this);
    if (CLayout* pLayout = GetLayout())
        pLayout->NodeAdded(pNode, 0);
}

// Changes the owner and lets the document evaluate the node for its new level. It does not touch
// the parent's list of sub nodes: InsertFront and InsertBack do that before calling it.
void CBaseNode::SetParent(CBaseNode* pParent)
{
    if (pParent == GetParentNode())
        return;
    SetDirty();
    if (pParent) {
        CDocumentNode* pRoot = nullptr;
        if (GetOwner()) {
            // A node that still has an owner is evaluated by the document it currently belongs to,
            // and its owner changes afterwards. One without an owner has no document to ask, so it
            // gets the new parent first.
            pRoot = GetDocumentNode();
        } else {
            CChild::SetOwner(pParent);
            pRoot = pParent->GetDocumentNode();
        }
        if (pRoot)
            pRoot->EvaluateNode(this, pParent->GetLevel() + 1, m_nOldLevel);
        // Checked again because the owner may already be the new parent, either from the branch
        // above or after the evaluation.
        if (GetOwner() != pParent)
            CChild::SetOwner(pParent);
        pParent->Update(DIRTY_APPEARANCE);
    } else {
        ClearOwner();
    }
}

// Takes a direct sub node out and returns it undeleted; the caller then has to place or delete it.
// Null means the node was not listed here and nothing was changed.
CBaseNode* CBaseNode::RemoveNode(CBaseNode* pNode)
{
    // A node just made is its parent's already, but a parent of thousands would be searched
    // whole, for each new one, to learn it is not listed yet.
    if (!pNode || pNode->m_bUnlisted || !Contains(m_subNodes, pNode))
        return nullptr;
    SetDirty();
    // The branch remembers where it was: a sub node taken from a node at level 2 records 3, and
    // its own sub nodes record 4.
    pNode->SetOldLevel(GetLevel() + 1);
    if (m_pLayout)
        m_pLayout->NodeRemoved(pNode);
    pNode->ClearOwner();
    // Erase accepts that the entry may be gone by now, which matters if clearing the owner has led
    // back into RemoveChild.
    Erase(m_subNodes, pNode);
    m_bSubNodeIndexValid = false;
    Update(DIRTY_APPEARANCE);
    return pNode;
}

// Sets the owner but does not list the node in the parent; InsertFront or InsertBack does that.
// The rectangle is written straight to the field, so no geometry change is reported.
void CBaseNode::Create(CBaseNode* pParent, Gdiplus::Rect rect)
{
    CChild::SetOwner(pParent);
    m_boundingRect.Set(rect);
    Update(DIRTY_APPEARANCE);
}

// Makes the layout on first use by asking the document node. The result can still be null, for
// instance outside a document, so callers test it.
CLayout* CBaseNode::GetLayout()
{
    // The guard stops a second round when the document's initialisation asks this node for its
    // layout again; the inner call then returns what is set so far, possibly null.
    if (!m_pLayout && !m_bLayoutGuard) {
        m_bLayoutGuard = true;
        if (CDocumentNode* pRoot = GetDocumentNode())
            pRoot->InitializeLayout(this, -1);
        m_bLayoutGuard = false;
    }
    return m_pLayout;
}

// Takes over the layout and deletes the one it replaces. Handing in the current layout deletes
// nothing, but sets its owner and initialises it once more.
void CBaseNode::SetLayout(CLayout* pLayout)
{
    SetDirty();
    if (m_pLayout && m_pLayout != pLayout) {
        CLayout* pOld = m_pLayout;
        // The field is emptied before the old layout is let go, so code that comes back to this
        // node meanwhile finds no half-deleted layout.
        m_pLayout = nullptr;
        pOld->ClearOwner();
        pOld->Delete();
    }
    m_pLayout = pLayout;
    if (m_pLayout) {
        m_pLayout->SetOwner(this);
        m_pLayout->Initialize();
    }
}

// The full region also holds this node's external objects; the other one is built from node
// regions alone.
Gdiplus::Region* CBaseNode::GetGlobalRegion(bool bFull)
{
    return bFull ? &m_globalRegion : &m_globalRegionNodes;
}

// Builds both regions from parts that must already be current: the local region, the sub nodes'
// regions and the external objects' regions. A collapsed node is reduced to its local region in
// both.
void CBaseNode::CalculateGlobalRegion()
{
    m_globalRegion.MakeEmpty();
    m_globalRegion.Union(&m_localRegion);
    m_globalRegionNodes.MakeEmpty();
    m_globalRegionNodes.Union(&m_localRegion);
    if (m_bCollapsed)
        return;
    for (CBaseNode* pSubNode : m_subNodes)
        m_globalRegionNodes.Union(pSubNode->GetGlobalRegion(false));
    // Sub nodes enter through their node-only regions, so the full region adds the external
    // objects of this node but not those of its descendants.
    m_globalRegion.Union(&m_globalRegionNodes);
    for (CDisplayableObject* pObject : m_externalObjects)
        m_globalRegion.Union(pObject->GetLocalRegion());
}

// Sub nodes go first because each region is joined from theirs. Below a collapsed node nothing is
// recalculated, so those regions keep their former state until the branch is expanded and
// calculated again.
void CBaseNode::CalculateGlobalRegionsRecursive()
{
    if (!m_bCollapsed) {
        for (CBaseNode* pSubNode : m_subNodes)
            pSubNode->CalculateGlobalRegionsRecursive();
    }
    CalculateGlobalRegion();
}

void CBaseNode::CalculateGlobalRegionsToMain()
{
    CalculateGlobalRegion();
    if (CBaseNode* pParent = GetParentNode())
        pParent->CalculateGlobalRegionsToMain();
}

// Recalculates the branch downwards and then the chain up to the top. If an ancestor is still
// dirty nothing is calculated at all, so the regions may be out of date after this call.
void CBaseNode::UpdateRegion()
{
    for (CBaseNode* pParent = GetParentNode(); pParent; pParent = pParent->GetParentNode()) {
        if (pParent->GetDirtyFlag())
            return;
    }
    CalculateGlobalRegionsRecursive();
    CalculateGlobalRegionsToMain();
}

// GDI+ needs a Graphics to measure a region, hence the window's device context. Without a graphic
// engine the result is an empty rectangle.
Gdiplus::Rect CBaseNode::GetGlobalBoundingRect()
{
    Gdiplus::Rect bounds;
    if (!m_pGraphicEngine)
        return bounds;
    HWND hWnd = m_pGraphicEngine->GetMainWindowHandle();
    HDC hDC = ::GetDC(hWnd);
    {
        // The inner scope ends the Graphics before its device context is released; the other order
        // would leave it working on a context it no longer has.
        Gdiplus::Graphics graphics(hDC);
        m_globalRegion.GetBounds(&bounds, &graphics);
    }
    ::ReleaseDC(hWnd, hDC);
    return bounds;
}

void CBaseNode::AddBoundingRect(Gdiplus::Rect& total, Gdiplus::Rect rect)
{
    // An empty total is replaced rather than joined, as Union would count its corner too. Joining
    // an empty rectangle at 0,0 with one at 100,100 of size 50 by 20 would give 150 by 120 from
    // the origin.
    if (total.Width <= 0 || total.Height <= 0) {
        total = rect;
        return;
    }
    if (rect.Width <= 0 || rect.Height <= 0)
        return;
    Gdiplus::Rect::Union(total, total, rect);
}

void CBaseNode::AddBoundingRects(Gdiplus::Rect& total, CDisplayableObject* pObject)
{
    if (pObject && pObject->IsVisible())
        AddBoundingRect(total, pObject->GetBoundingRect().GetRect());
}

// Grows `total` by what the filter lets through. Most flags take something out, while hidden
// relations and relation handles must be asked for. An invisible node adds no rectangle of its
// own, but its sub nodes are still visited unless it is collapsed.
void CBaseNode::GetFilteredBoundingRect(Gdiplus::Rect& total, unsigned long nFilter)
{
    AddBoundingRects(total, this);
    for (CDisplayableObject* pObject : m_externalObjects) {
        if (!(nFilter & BOUNDS_NO_FLOATING_IMAGES) && pObject->GetType() == "CFloatingImageView")
            AddBoundingRects(total, pObject);
    }
    for (CDisplayableObject* pObject : m_externalObjects) {
        if (!(nFilter & BOUNDS_NO_NOTES) && pObject->GetType() == "CNoteTextView")
            AddBoundingRects(total, pObject);
    }
    if (!(nFilter & BOUNDS_NO_RELATIONS)) {
        for (CObjectRes* pObject : m_resourceObjects)
            AddBranchRelationBounds(total, pObject, nFilter);
    }
    if (!m_bCollapsed && !(nFilter & BOUNDS_NO_SUBNODES)) {
        for (CBaseNode* pSubNode : m_subNodes)
            pSubNode->GetFilteredBoundingRect(total, nFilter);
    }
    if (!(nFilter & BOUNDS_NO_OBJECT_DOTS))
        AddBoundingRects(total, m_pObjectDot);
}

// Grows `rect` to cover this node and its expanded branch. A rectangle of zero width and height
// counts as not started; any other is kept and extended.
void CBaseNode::GetGlobalRect(CGDIRect& rect, bool bSkipSelf)
{
    constexpr float kLow = static_cast<float>(INT_MIN);
    // INT_MAX has no exact float and becomes 2147483648, which adding 1 leaves unchanged. The two
    // limits are thus exact values, and the equality test at the end can rely on them.
    constexpr float kHigh = static_cast<float>(INT_MAX) + 1.0f;
    if (rect.GetWidth() == 0 && rect.GetHeight() == 0) {
        // The edges start inside out, top and left at the high limit and bottom and right at the
        // low one, so the first real rectangle wins each comparison.
        rect.top = rect.left = kHigh;
        rect.bottom = rect.right = kLow;
    }
    if (!bSkipSelf) {
        rect.top = std::min(rect.top, m_boundingRect.top);
        rect.left = std::min(rect.left, m_boundingRect.left);
        rect.bottom = std::max(rect.bottom, m_boundingRect.bottom);
        rect.right = std::max(rect.right, m_boundingRect.right);
    }
    if (!m_bCollapsed) {
        for (CBaseNode* pSubNode : m_subNodes)
            pSubNode->GetGlobalRect(rect, false);
    }
    // Nothing was added, as with a collapsed or childless node that skips itself, so the inverted
    // edges must not reach the caller.
    if (rect.top == kHigh && rect.left == kHigh && rect.bottom == kLow && rect.right == kLow)
        rect = CGDIRect();
}

// Stacks the sub nodes with the document's gap between them. Three sub nodes of 20 with a gap of
// 10 need 3 * 20 + 2 * 10 = 80; a node itself 100 high still gives 100. Outside a document the gap
// is 0.
int CBaseNode::GetTotalHeight()
{
    const int nOwn = GetHeight();
    if (m_bCollapsed || m_subNodes.empty())
        return nOwn;
    CDocumentNode* pRoot = GetDocumentNode();
    const int nGap = pRoot ? static_cast<int>(pRoot->GetVerticalGap()) : 0;
    int nTotal = 0;
    for (CBaseNode* pSubNode : m_subNodes)
        nTotal += pSubNode->GetTotalHeight();
    nTotal += (static_cast<int>(m_subNodes.size()) - 1) * nGap;
    return std::max(nTotal, nOwn);
}

// The same sum as GetTotalHeight, but along the horizontal axis and with the horizontal gap.
int CBaseNode::GetTotalWidth()
{
    const int nOwn = GetWidth();
    if (m_bCollapsed || m_subNodes.empty())
        return nOwn;
    CDocumentNode* pRoot = GetDocumentNode();
    const int nGap = pRoot ? static_cast<int>(pRoot->GetHorizontalGap()) : 0;
    int nTotal = 0;
    for (CBaseNode* pSubNode : m_subNodes)
        nTotal += pSubNode->GetTotalWidth();
    nTotal += (static_cast<int>(m_subNodes.size()) - 1) * nGap;
    return std::max(nTotal, nOwn);
}

// The document node decides for the nodes in it. Comparing with `this` keeps a document node from
// calling itself without end when it uses this implementation.
int CBaseNode::GetMinNodeWidth()
{
    CDocumentNode* pRoot = GetDocumentNode();
    if (pRoot && pRoot != this)
        return pRoot->GetMinNodeWidth();
    return GetWidth();
}

int CBaseNode::GetMinNodeHeight()
{
    CDocumentNode* pRoot = GetDocumentNode();
    if (pRoot && pRoot != this)
        return pRoot->GetMinNodeHeight();
    return GetHeight();
}

// The centre serves here as the connection point whatever point is passed in, and
// GetConnectionPoint does the same for whatever location.
Gdiplus::Point CBaseNode::GetNearestConnectionPoint(Gdiplus::Point)
{
    return m_boundingRect.GetCenter();
}

Gdiplus::Point CBaseNode::GetConnectionPoint(Location)
{
    return m_boundingRect.GetCenter();
}

// The size and position setters below call this only after the base class has returned true, so a
// refused change is not reported to the engine.
void CBaseNode::ReportGeometryChange()
{
    if (m_pGraphicEngine)
        m_pGraphicEngine->MakeDirty(this, DIRTY_NODE_GEOMETRY);
}

bool CBaseNode::SetBoundingRect(Gdiplus::Rect rect)
{
    if (!CDisplayableObject::SetBoundingRect(rect))
        return false;
    ReportGeometryChange();
    return true;
}

bool CBaseNode::SetWidth(unsigned int nWidth)
{
    if (!CDisplayableObject::SetWidth(nWidth))
        return false;
    ReportGeometryChange();
    return true;
}

bool CBaseNode::SetHeight(unsigned int nHeight)
{
    if (!CDisplayableObject::SetHeight(nHeight))
        return false;
    ReportGeometryChange();
    return true;
}

bool CBaseNode::SetWidthMaintainCenter(int nWidth)
{
    if (!CDisplayableObject::SetWidthMaintainCenter(nWidth))
        return false;
    ReportGeometryChange();
    return true;
}

bool CBaseNode::SetHeightMaintainCenter(int nHeight)
{
    if (!CDisplayableObject::SetHeightMaintainCenter(nHeight))
        return false;
    ReportGeometryChange();
    return true;
}

bool CBaseNode::SetCenterPoint(Gdiplus::Point point)
{
    if (!CDisplayableObject::SetCenterPoint(point))
        return false;
    ReportGeometryChange();
    return true;
}

// External objects travel with the node, and resource objects are told to update late. Sub nodes
// stay where they are, so moving a whole branch takes more than this call.
void CBaseNode::Move(Gdiplus::Point offset, bool bNotify)
{
    if (offset.X == 0 && offset.Y == 0)
        return;
    CDisplayableObject::Move(offset, bNotify);
    for (CObjectRes* pObject : m_resourceObjects)
        pObject->Update(DIRTY_LATE_UPDATE);
    for (CDisplayableObject* pObject : m_externalObjects)
        pObject->Move(offset, true);
}

void CBaseNode::MoveRecursive(Gdiplus::Point, bool) {}

CDisplayableObject* CBaseNode::HitTest(Gdiplus::Point point, bool bRecursive)
{
    // One test against the stored region rules out the whole branch. It is only as current as the
    // last region calculation, so regions should be updated after a move before points are tested.
    if (!m_globalRegionNodes.IsVisible(point))
        return nullptr;
    // The first hit wins, so the order of the tests is the priority: the node itself, resource
    // objects, sub nodes, external objects, then time info.
    if (CDisplayableObject* pHit = CDisplayableObject::HitTest(point, bRecursive))
        return pHit;
    for (CObjectRes* pObject : m_resourceObjects) {
        if (CDisplayableObject* pHit = pObject->HitTest(point, bRecursive))
            return pHit;
    }
    if (!m_bCollapsed && bRecursive) {
        for (CBaseNode* pSubNode : m_subNodes) {
            if (CDisplayableObject* pHit = pSubNode->HitTest(point, true))
                return pHit;
        }
    }
    for (CDisplayableObject* pObject : m_externalObjects) {
        if (CDisplayableObject* pHit = pObject->HitTest(point, bRecursive))
            return pHit;
    }
    if (m_pTimeInfo)
        return m_pTimeInfo->HitTest(point, bRecursive);
    return nullptr;
}

// Collects hits from all parts instead of stopping at the first, and also asks the object dot,
// which the single-hit version does not.
void CBaseNode::HitTestEx(Gdiplus::Point point, CDisplayableObjectList& list, bool bRecursive)
{
    // The qualified call uses this class's test even if a derived class overrides it, and without
    // recursion, since sub nodes are collected separately below.
    list.AddObject(CBaseNode::HitTest(point, false));
    for (CObjectRes* pObject : m_resourceObjects)
        list.AddObject(pObject->HitTest(point, bRecursive));
    if (!m_bCollapsed && bRecursive) {
        for (CBaseNode* pSubNode : m_subNodes)
            pSubNode->HitTestEx(point, list, true);
    }
    for (CDisplayableObject* pObject : m_externalObjects)
        pObject->HitTestEx(point, list, bRecursive);
    if (m_pObjectDot)
        m_pObjectDot->HitTestEx(point, list, bRecursive);
    if (m_pTimeInfo)
        m_pTimeInfo->HitTestEx(point, list, bRecursive);
    CDisplayableObject::HitTestEx(point, list, bRecursive);
}

void CBaseNode::HitTest(Gdiplus::Rect rect, std::list<CDisplayableObject*>& objects,
                        bool bRecursive)
{
    // Only this node's own region decides whether it is listed. The parts below are tested
    // regardless, as a sub node can lie in the rectangle while its parent does not.
    if (m_localRegion.IsVisible(rect))
        objects.push_back(this);
    if (!m_bCollapsed && bRecursive) {
        for (CBaseNode* pSubNode : m_subNodes)
            pSubNode->HitTest(rect, objects, true);
    }
    for (CObjectRes* pObject : m_resourceObjects)
        pObject->HitTest(rect, objects, bRecursive);
    for (CDisplayableObject* pObject : m_externalObjects)
        pObject->HitTest(rect, objects, bRecursive);
    if (m_pTimeInfo)
        m_pTimeInfo->HitTest(rect, objects, bRecursive);
}

// Searches the expanded branch for the node nearest to the point. Null means the point lies on the
// excluded side of this node, and the whole branch is then left out.
CBaseNode* CBaseNode::FindClosestNodeFromPoint(Gdiplus::Point point)
{
    if (m_pLayout) {
        const CGDIRect& r = m_boundingRect;
        // For a non-negative direction the remainder keeps the low four bits. Only a single bit
        // excludes a side: with 1, a point left of the node's left edge is refused. Combinations
        // such as 3 reach the default case and exclude nothing.
        switch (m_pLayout->GetOwnerDirection() % 16) {
        case 1:
            if (point.X < r.left)
                return nullptr;
            break;
        case 2:
            if (point.X > r.right)
                return nullptr;
            break;
        case 4:
            if (point.Y < r.top)
                return nullptr;
            break;
        case 8:
            if (point.Y > r.bottom)
                return nullptr;
            break;
        default:
            break;
        }
    }
    auto distance = [&point](CBaseNode* pNode) {
        const Gdiplus::Point center = pNode->GetFixedPosition(Gdiplus::Point(0, 0));
        return std::hypot(static_cast<double>(center.X - point.X),
                          static_cast<double>(center.Y - point.Y));
    };
    CBaseNode* pBest = this;
    double fBest = distance(this);
    if (!m_bCollapsed) {
        for (CBaseNode* pSubNode : m_subNodes) {
            CBaseNode* pCandidate = pSubNode->FindClosestNodeFromPoint(point);
            if (!pCandidate)
                continue;
            const double fDistance = distance(pCandidate);
            // The comparison is strict, so at equal distance this node is preferred to its
            // descendants, and an earlier sub node to a later one.
            if (fDistance < fBest) {
                pBest = pCandidate;
                fBest = fDistance;
            }
        }
    }
    return pBest;
}

// The engine's document node answers when there is one; otherwise the node's own visible flag
// does.
bool CBaseNode::IsObjectVisible()
{
    if (m_pGraphicEngine) {
        if (auto* pRoot = dynamic_cast<CDocumentNode*>(m_pGraphicEngine->GetDocumentNode()))
            return pRoot->IsObjectVisible(this);
    }
    return IsVisible();
}

// Changes the flag only. Visibility of the sub nodes, regions and redrawing are left to the
// caller.
void CBaseNode::SetCollapsed(bool bCollapsed)
{
    if (bCollapsed == m_bCollapsed)
        return;
    SetDirty();
    m_bCollapsed = bCollapsed;
}

void CBaseNode::SetVisibleRecursive(bool bVisible)
{
    SetVisible(bVisible);
    // Showing stops at a collapsed node, so its sub nodes stay as they are. Hiding goes through
    // the whole branch, collapsed or not.
    if (m_bCollapsed && bVisible)
        return;
    for (CBaseNode* pSubNode : m_subNodes)
        pSubNode->SetVisibleRecursive(bVisible);
}

// Nodes deeper than `nLevel` are collapsed and the others expanded. With 1, levels 0 and 1 open,
// which brings level 2 into reach, and nodes from level 2 on are closed.
void CBaseNode::ExpandToLevel(int nLevel)
{
    SetCollapsed(GetLevel() > nLevel);
    for (CBaseNode* pSubNode : m_subNodes)
        pSubNode->ExpandToLevel(nLevel);
}

// Expands and shows the complete chain of parents, because one collapsed ancestor is enough to
// keep this node out of the walks over the tree.
void CBaseNode::EnsureVisible()
{
    SetVisible(true);
    for (CBaseNode* pParent = GetParentNode(); pParent; pParent = pParent->GetParentNode()) {
        pParent->SetCollapsed(false);
        pParent->SetVisible(true);
    }
}

void CBaseNode::Update(DirtyType type)
{
    // The location is refreshed before the base class handles the update. It is assigned directly,
    // without the SetDirty that SetLocation adds, and the document node itself is skipped.
    if (CDocumentNode* pRoot = GetDocumentNode(); pRoot && pRoot != this)
        m_location = pRoot->EvaluateLocation(Gdiplus::Point(0, 0), this);
    CDisplayableObject::Update(type);
    // Dependants get a late update whatever `type` says. Sub nodes are not told; UpdateRecursive
    // is for that.
    for (CObjectRes* pObject : m_resourceObjects)
        pObject->Update(DIRTY_LATE_UPDATE);
    for (CRelationLink* pLink : m_linkerObjects)
        pLink->Update(DIRTY_LATE_UPDATE);
    if (m_pObjectDot)
        m_pObjectDot->Update(DIRTY_LATE_UPDATE);
}

void CBaseNode::UpdateRecursive()
{
    Update(DIRTY_APPEARANCE);
    for (CBaseNode* pSubNode : m_subNodes)
        pSubNode->UpdateRecursive();
}

// Goes further than Update: external objects are included and links get an appearance update on
// top of the late one.
void CBaseNode::MakeAllDirty(bool bRecursive)
{
    Update(DIRTY_WHOLE_NODE);
    for (CDisplayableObject* pObject : m_externalObjects)
        pObject->Update(DIRTY_APPEARANCE);
    for (CRelationLink* pLink : m_linkerObjects)
        pLink->Update(DIRTY_APPEARANCE);
    if (bRecursive) {
        for (CBaseNode* pSubNode : m_subNodes)
            pSubNode->MakeAllDirty(true);
    }
}

void CBaseNode::ParentNotify(CBaseView*) {}

void CBaseNode::ParentNotifyRecursive()
{
    ParentNotify(nullptr);
    for (CBaseNode* pSubNode : m_subNodes)
        pSubNode->ParentNotifyRecursive();
}

void CBaseNode::SetHoovered(bool bHoovered)
{
    CDisplayableObject::SetHoovered(bHoovered);
    for (CObjectRes* pObject : m_resourceObjects)
        pObject->SetHoovered(bHoovered);
}

void CBaseNode::SetSelected(bool bSelected)
{
    CDisplayableObject::SetSelected(bSelected);
    if (m_pTimeInfo)
        m_pTimeInfo->SetSelected(bSelected);
}

void CBaseNode::Draw(const DrawInfo& info)
{
    // Without the selection flag this does nothing. With it, sub nodes are drawn before the
    // attachments, which therefore end up on top.
    if (!info.bSelection)
        return;
    if (!m_bCollapsed) {
        for (CBaseNode* pSubNode : m_subNodes)
            pSubNode->Draw(info);
    }
    for (CObjectRes* pObject : m_resourceObjects)
        pObject->Draw(info);
    for (CDisplayableObject* pObject : m_externalObjects)
        pObject->Draw(info);
    // The dot belongs to the resource objects and is not drawn without them.
    if (m_pObjectDot && !m_resourceObjects.empty())
        m_pObjectDot->Draw(info);
}

void CBaseNode::AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive)
{
    if (!pHolder)
        return;
    if (!m_bCollapsed && bRecursive) {
        // Sub nodes are handed to the holder instead of being entered recursively here, so it is
        // the holder that goes on with them.
        for (CBaseNode* pSubNode : m_subNodes)
            pHolder->AddNode(pSubNode);
    }
    for (CObjectRes* pObject : m_resourceObjects)
        pObject->AddToDrawList(pHolder, bRecursive);
    for (CDisplayableObject* pObject : m_externalObjects)
        pObject->AddToDrawList(pHolder, bRecursive);
    if (m_pObjectDot && !m_resourceObjects.empty())
        m_pObjectDot->AddToDrawList(pHolder, bRecursive);
    CDisplayableObject::AddToDrawList(pHolder, bRecursive);
}

void CBaseNode::GetDisplayableObjects(std::list<CDisplayableObject*>& objects, bool bRecursive)
{
    CDisplayableObject::GetDisplayableObjects(objects, bRecursive);
    for (CObjectRes* pObject : m_resourceObjects)
        pObject->GetDisplayableObjects(objects, bRecursive);
    for (CDisplayableObject* pObject : m_externalObjects)
        pObject->GetDisplayableObjects(objects, bRecursive);
    if (m_pObjectDot)
        m_pObjectDot->GetDisplayableObjects(objects, bRecursive);
    if (bRecursive) {
        for (CBaseNode* pSubNode : m_subNodes)
            pSubNode->GetDisplayableObjects(objects, true);
    }
}

// Attached objects, external objects and relation links.

bool CBaseNode::AddResourceObject(CObjectRes* pObject)
{
    // Ownership stands in for a search of the list: an object already owned by this node is taken
    // as already added.
    if (!pObject || pObject->GetOwner() == static_cast<COwner*>(this))
        return false;
    SetDirty();
    pObject->SetOwner(this);
    m_resourceObjects.push_back(pObject);
    // The first resource object brings the dot with it. Without a POM, or if the dot cannot be
    // created, the object is still added, and the next one added tries again.
    if (!m_resourceObjects.empty() && !m_pObjectDot && GetPOM()) {
        m_pObjectDot = GetPOM()->CreateTypedObject<CObjectDot>("CObjectDot");
        if (m_pObjectDot) {
            m_pObjectDot->SetOwner(this);
            m_pObjectDot->Create(Gdiplus::Rect(0, 0, 5, 5));
        }
    }
    Update(DIRTY_APPEARANCE);
    MakeContainersDirty();
    return true;
}

// Unlists the object without deleting it or clearing its owner, and returns it to the caller.
// RemoveChild relies on this for a resource object that is leaving.
CObjectRes* CBaseNode::RemoveResourceObject(CObjectRes* pObject)
{
    const bool bFound = pObject && Contains(m_resourceObjects, pObject);
    if (bFound) {
        SetDirty();
        Erase(m_resourceObjects, pObject);
        MakeContainersDirty();
    }
    // Runs even when the object was not found or is null, so a dot never outlasts this call on an
    // empty list.
    if (m_resourceObjects.empty() && m_pObjectDot) {
        SetDirty();
        CObjectDot* pDot = m_pObjectDot;
        m_pObjectDot = nullptr;
        pDot->ClearOwner();
        pDot->Delete();
    }
    if (!bFound)
        return nullptr;
    Update(DIRTY_APPEARANCE);
    MakeContainersDirty();
    return pObject;
}

CObjectRes* CBaseNode::GetResourceObject(CString typeName)
{
    for (CObjectRes* pObject : m_resourceObjects) {
        if (pObject->GetType() == typeName)
            return pObject;
    }
    return nullptr;
}

CObjectDot* CBaseNode::GetObjectDot()
{
    return m_pObjectDot;
}

// Owner and list are treated separately: an object already listed gets its owner set again but no
// second entry. The result is false only for null.
bool CBaseNode::AddExternalObject(CDisplayableObject* pObject)
{
    if (!pObject)
        return false;
    SetDirty();
    pObject->SetOwner(this);
    if (!Contains(m_externalObjects, pObject))
        m_externalObjects.push_back(pObject);
    Update(DIRTY_APPEARANCE);
    MakeContainersDirty();
    return true;
}

CDisplayableObject* CBaseNode::RemoveExternalObject(CDisplayableObject* pObject)
{
    if (!pObject || !Contains(m_externalObjects, pObject))
        return nullptr;
    SetDirty();
    Erase(m_externalObjects, pObject);
    Update(DIRTY_APPEARANCE);
    MakeContainersDirty();
    return pObject;
}

// The node lists the link without becoming its owner, so SetOwner is not called here, unlike with
// external objects.
void CBaseNode::AddLinkerObject(CRelationLink* pLink)
{
    if (!pLink || Contains(m_linkerObjects, pLink))
        return;
    SetDirty();
    m_linkerObjects.push_back(pLink);
}

void CBaseNode::RemoveLinkerObject(CRelationLink* pLink)
{
    if (!Contains(m_linkerObjects, pLink))
        return;
    SetDirty();
    Erase(m_linkerObjects, pLink);
}

CVaultList<CRelationLink*>& CBaseNode::GetLinkerObjects()
{
    return m_linkerObjects;
}

// Project data.

bool CBaseNode::AddResource(CResourceBase* pResource)
{
    if (!pResource || Contains(m_resources, pResource))
        return false;
    SetDirty();
    m_resources.push_back(pResource);
    // Listing a resource and listening to it go together; RemoveResource undoes both. A listed
    // resource without the listener could not tell this node of its end.
    pResource->AddListener(this);
    return true;
}

bool CBaseNode::RemoveResource(CResourceBase* pResource)
{
    if (!pResource || !Contains(m_resources, pResource))
        return false;
    SetDirty();
    pResource->RemoveListener(this);
    Erase(m_resources, pResource);
    return true;
}

bool CBaseNode::HasResource(CResourceBase* pResource)
{
    return pResource && Contains(m_resources, pResource);
}

// Drops the entry for a provider, compared as IListenerProvider because the address can differ
// from that of the resource. Returns the number of entries removed, 0 or 1.
int CBaseNode::RemoveProvider(IListenerProvider* pProvider)
{
    auto it = std::find_if(m_resources.begin(), m_resources.end(), [pProvider](CResourceBase* p) {
        return static_cast<IListenerProvider*>(p) == pProvider;
    });
    if (it == m_resources.end())
        return 0;
    (*it)->SetDirty();
    SetDirty();
    m_resources.erase(it);
    return 1;
}

CString CBaseNode::GetResourcesAsString()
{
    CString text;
    for (CResourceBase* pResource : m_resources) {
        if (!text.IsEmpty())
            text += ";";
        text += pResource->GetName();
    }
    return text;
}

// Brings the list in line with names separated by semicolons, ignoring case and outer spaces. With
// "Alpha;Beta" present, the text "beta; Gamma" keeps Beta, creates and adds Gamma and removes
// Alpha. An empty text adds nothing.
void CBaseNode::SetResourcesFromString(CString text)
{
    std::map<std::string, CResourceBase*> current;
    for (CResourceBase* pResource : m_resources) {
        CString name = pResource->GetName();
        name.MakeLower();
        current.emplace(name.GetString(), pResource);
    }
    CNdBaseDocument* pDocument = GetNdBaseDocument();
    int nStart = 0;
    // The start passes each separator by one, so the loop ends; an empty text or a trailing
    // semicolon only gives one empty token, which is skipped.
    while (nStart <= text.GetLength()) {
        int nEnd = text.Find(';', nStart);
        if (nEnd < 0)
            nEnd = text.GetLength();
        CString token = text.Mid(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        token.Trim(' ');
        if (token.IsEmpty())
            continue;
        CString key = token;
        key.MakeLower();
        auto it = current.find(key.GetString());
        if (it != current.end()) {
            // A name found again is struck from the map, so what remains after the loop is exactly
            // what the text no longer mentions.
            current.erase(it);
            continue;
        }
        if (!pDocument)
            continue;
        if (CResourceBase* pResource = pDocument->CreateResource(token, RT_HUMAN))
            AddResource(pResource);
    }
    for (const auto& entry : current)
        RemoveResource(entry.second);
}

// Accepts 0 to 1000; a value outside is ignored rather than brought to the nearest limit, and the
// former one stays.
void CBaseNode::SetPriority(int nPriority)
{
    if (nPriority == m_nPriority || nPriority > 1000 || nPriority < 0)
        return;
    SetDirty();
    m_nPriority = nPriority;
    Update(DIRTY_APPEARANCE);
}

// Accepts 0 to 100 and ignores other values. The document is also told that it needs an update,
// which a change of priority does not do.
void CBaseNode::SetPercentComplete(int nPercent)
{
    if (nPercent == m_nPercentComplete || nPercent > 100 || nPercent < 0)
        return;
    SetDirty();
    m_nPercentComplete = nPercent;
    if (CNdBaseDocument* pDocument = GetNdBaseDocument())
        pDocument->SetNeedUpdate();
    Update(DIRTY_APPEARANCE);
}

bool CBaseNode::IncludeInExport()
{
    return m_bIncludeInExport;
}

void CBaseNode::SetIncludeInExport(bool bInclude)
{
    if (bInclude == m_bIncludeInExport)
        return;
    SetDirty();
    m_bIncludeInExport = bInclude;
}

// Fetches the time info on first use through the document's time type, and stays null without
// either. Code here that only wants to know whether there is one reads the field instead, which
// creates nothing.
CTimeInfo* CBaseNode::GetTimeInfo()
{
    if (!m_pTimeInfo) {
        if (CNdBaseDocument* pDocument = GetNdBaseDocument()) {
            if (CTimeType* pTimeType = pDocument->GetTimeType())
                m_pTimeInfo = pTimeType->GetTimeInfo(this);
        }
    }
    return m_pTimeInfo;
}

// Takes over the new object and deletes the old one; null just removes it. Passing the current one
// returns false and must not go further, as it would be deleted and then kept.
bool CBaseNode::SetTimeInfo(CTimeInfo* pTimeInfo)
{
    if (pTimeInfo == m_pTimeInfo)
        return false;
    SetDirty();
    if (CTimeInfo* pOld = m_pTimeInfo) {
        m_pTimeInfo = nullptr;
        pOld->ClearOwner();
        pOld->Delete();
    }
    m_pTimeInfo = pTimeInfo;
    if (m_pTimeInfo)
        m_pTimeInfo->SetOwner(this);
    Update(DIRTY_APPEARANCE);
    return true;
}

// Numbering.

bool CBaseNode::GetNumbering(CBaseNode* pChild, CString& text, int nFromLevel)
{
    // Numbering starts with the sub nodes of level `nFromLevel`: from 0 the main topics are
    // "1", "2" and their sub nodes "1.1", while the map root has no number.
    if (!pChild || nFromLevel > GetLevel())
        return false;
    // An unlisted child has no number, and `text` is left untouched.
    const int nIndex = GetNodeIndex(pChild);
    if (nIndex < 0)
        return false;
    // The parents write first, so the text grows from the top down. From level 1, the second sub
    // node of a level 2 node that is itself first gives "1", then ".", then "2". At level 0 the
    // call returns false, so no dot precedes the first number.
    if (CBaseNode* pParent = GetParentNode();
        pParent && pParent->GetNumbering(this, text, nFromLevel))
        text += ".";
    CString number;
    number.Format("%d", nIndex);
    text += number;
    return true;
}

CString CBaseNode::GetNodeNumberingScheme(int nFromLevel)
{
    CString text;
    if (CBaseNode* pParent = GetParentNode())
        pParent->GetNumbering(this, text, nFromLevel);
    return text;
}

// Properties.

bool CBaseNode::GetProperties(CString& properties)
{
    // A node directly under the document node is not offered the export switch.
    if (!dynamic_cast<CDocumentNode*>(GetOwner()))
        properties += ConvertToCheckBoxTag(PROP_TAB_GENERAL, PROP_INCLUDE_BRANCH_IN_EXPORT,
                                           m_bIncludeInExport);
    if (m_pLayout)
        m_pLayout->GetProperties(properties);
    if (m_pTimeInfo)
        m_pTimeInfo->GetProperties(properties);
    return true;
}

// The id goes on to the layout and the time info even when it was handled here, and the result is
// true also for an id that nobody knows.
bool CBaseNode::UpdateProperty(const CString& id, const CString& value)
{
    if (id == PROP_INCLUDE_BRANCH_IN_EXPORT)
        SetIncludeInExport(std::atoi(value.GetString()) != 0);
    if (m_pLayout)
        m_pLayout->UpdateProperty(id, value);
    if (m_pTimeInfo)
        m_pTimeInfo->UpdateProperty(id, value);
    return true;
}

// Ownership and storage.

void CBaseNode::Delete()
{
    CDisplayableObject::Delete();
}

// Lets go of a child without deleting it, wherever it is held. The groups are tried in turn and
// the first match ends the search; what is not found here goes to the base class.
bool CBaseNode::RemoveChild(CChild* pChild)
{
    if (!pChild)
        return false;
    if (auto it = FindChild(m_resourceObjects, pChild); it != m_resourceObjects.end()) {
        if (RemoveResourceObject(*it))
            return true;
    }
    if (auto it = FindChild(m_linkerObjects, pChild); it != m_linkerObjects.end()) {
        SetDirty();
        m_linkerObjects.erase(it);
        return true;
    }
    if (auto it = FindChild(m_externalObjects, pChild); it != m_externalObjects.end()) {
        SetDirty();
        m_externalObjects.erase(it);
        return true;
    }
    if (m_pLayout && static_cast<CChild*>(m_pLayout) == pChild) {
        SetDirty();
        m_pLayout = nullptr;
        return true;
    }
    if (auto it = FindSubNode(pChild); it != m_subNodes.end()) {
        CBaseNode* pNode = *it;
        SetDirty();
        // The layout is told while the node is still in the list, so it can still see the place
        // the node leaves.
        if (m_pLayout)
            m_pLayout->NodeRemoved(pNode);
        // The layout may have reshaped the list; the index says whether the place still holds.
        if (m_bSubNodeIndexValid && m_nIndexedSubNodes == m_subNodes.size()) {
            m_subNodeIndex.erase(pChild);
            --m_nIndexedSubNodes;
        } else {
            it = FindChild(m_subNodes, pChild);
            m_bSubNodeIndexValid = false;
        }
        if (it != m_subNodes.end())
            m_subNodes.erase(it);
        Update(DIRTY_APPEARANCE);
        return true;
    }
    if ((m_pObjectDot && static_cast<CChild*>(m_pObjectDot) == pChild)
        || (m_pTimeInfo && static_cast<CChild*>(m_pTimeInfo) == pChild)) {
        SetDirty();
        if (m_pObjectDot && static_cast<CChild*>(m_pObjectDot) == pChild)
            m_pObjectDot = nullptr;
        else
            m_pTimeInfo = nullptr;
        return true;
    }
    return CDisplayableObject::RemoveChild(pChild);
}

CVaultList<CBaseNode*>::iterator CBaseNode::FindSubNode(CChild* pChild)
{
    // Below this size a plain search is used and no index is built.
    constexpr std::size_t kIndexed = 32;
    if (m_subNodes.size() < kIndexed)
        return FindChild(m_subNodes, pChild);
    // The size is compared besides the flag, to notice a list that grew or shrank without the flag
    // being cleared. A change that keeps the size has to clear the flag itself.
    if (!m_bSubNodeIndexValid || m_nIndexedSubNodes != m_subNodes.size()) {
        m_subNodeIndex.clear();
        bool bTwice = false;
        // The index stores iterators, which relies on the list keeping them usable while other
        // entries are erased.
        for (auto it = m_subNodes.begin(); it != m_subNodes.end(); ++it)
            bTwice |= !m_subNodeIndex.emplace(static_cast<CChild*>(*it), it).second;
        // A child listed twice (a damaged file) would outlive its first entry in the index.
        m_bSubNodeIndexValid = !bTwice;
        m_nIndexedSubNodes = m_subNodes.size();
        if (bTwice) {
            m_subNodeIndex.clear();
            return FindChild(m_subNodes, pChild);
        }
    }
    auto found = m_subNodeIndex.find(pChild);
    return found == m_subNodeIndex.end() ? m_subNodes.end() : found->second;
}

void CBaseNode::DeleteAllChildren()
{
    SetDirty();
    // The index is given up first, because its iterators point into the list that is emptied next.
    m_bSubNodeIndexValid = false;
    m_subNodes.DeleteAll();
    m_resourceObjects.DeleteAll();
    // Relation links are listed, not owned; deleting one makes it leave its other node too.
    while (!m_linkerObjects.empty()) {
        CRelationLink* pLink = m_linkerObjects.front();
        // The link leaves the list before it is deleted. The loop thus moves on with each pass,
        // and a call back to RemoveLinkerObject finds nothing left to erase.
        m_linkerObjects.pop_front();
        pLink->Delete();
    }
    m_externalObjects.DeleteAll();
    // Shared by the three single children: the field is cleared first, then the owner, then the
    // object is deleted, so a call back into this node does not meet the pointer again.
    auto release = [](auto*& pChild) {
        if (auto* p = pChild) {
            pChild = nullptr;
            p->ClearOwner();
            p->Delete();
        }
    };
    release(m_pLayout);
    release(m_pObjectDot);
    release(m_pTimeInfo);
    CVaultList<CResourceBase*> resources;
    // The list is emptied by the swap, and the loop runs over the local copy, so nothing that
    // reaches this node during RemoveListener can disturb the iteration.
    resources.swap(m_resources);
    for (CResourceBase* pResource : resources)
        pResource->RemoveListener(this);
    CDisplayableObject::DeleteAllChildren();
}

// Owned parts follow `bDeep`, while links and resources are always saved with false because this
// node only refers to them. The base class writes last, and its result is the one returned.
bool CBaseNode::Save(CStorage* pStorage, bool bDeep)
{
    m_subNodes.Save(pStorage, "SubnodesBin", bDeep);
    m_linkerObjects.Save(pStorage, "LinkerObjectListBin", false);
    m_externalObjects.Save(pStorage, "ExternalObjectsListBin", bDeep);
    m_resourceObjects.Save(pStorage, "ResourceListBin", bDeep);
    pStorage->Save("Collapsed", m_bCollapsed);
    pStorage->SaveObjectRef("layout", m_pLayout, bDeep);
    pStorage->SaveObjectRef("CObjectDot", m_pObjectDot, bDeep);
    pStorage->Save("IncludeInExport", m_bIncludeInExport);
    pStorage->Save("OldLevel", static_cast<LONG>(m_nOldLevel));
    pStorage->SaveObjectRef("TimeInfo", m_pTimeInfo, bDeep);
    pStorage->Save("Priority", static_cast<LONG>(m_nPriority));
    pStorage->Save("PercentComplete", static_cast<LONG>(m_nPercentComplete));
    m_resources.Save(pStorage, "Resources", false);
    return CDisplayableObject::Save(pStorage, bDeep);
}

bool CBaseNode::Load(CStorage* pStorage)
{
    m_bSubNodeIndexValid = false;
    m_subNodes.Load(pStorage, "SubnodesBin");
    m_linkerObjects.Load(pStorage, "LinkerObjectListBin");
    m_externalObjects.Load(pStorage, "ExternalObjectsListBin");
    m_resourceObjects.Load(pStorage, "ResourceListBin");
    auto* pSelf = static_cast<CPersistentObject*>(this);
    using ndbase::internal::KeepOwnChildren;
    using ndbase::internal::OwnChildOrNull;
    // Owned lists are cut down to the children that belong to this node, so that one object is not
    // held, and later deleted, by two owners.
    KeepOwnChildren(pStorage, m_subNodes, pSelf);
    KeepOwnChildren(pStorage, m_externalObjects, pSelf);
    KeepOwnChildren(pStorage, m_resourceObjects, pSelf);
    // Relations are listed here, not owned: only those that will leave this node when deleted
    // stay, the ones whose records name it as target. Each registers with its target anyway.
    std::set<CRelationLink*> linkers;
    std::erase_if(m_linkerObjects, [&](CRelationLink* pLink) {
        // The tests run from cheap to costly: null entries go first, then repeats, which the set
        // detects, and only then is the link's own record looked up.
        return !pLink || !linkers.insert(pLink).second || !IsStoredTargetOf(pStorage, pLink, this);
    });
    pStorage->Load("Collapsed", m_bCollapsed);
    CPersistentObject* const pStoredLayout = pStorage->LoadObjectRef("layout");
    CPersistentObject* const pStoredDot = pStorage->LoadObjectRef("CObjectDot");
    pStorage->Load("IncludeInExport", m_bIncludeInExport);
    LONG nValue = 0;
    // A number is taken over only if its key was found; for a record without it the member keeps
    // the value it had.
    if (pStorage->Load("OldLevel", nValue))
        m_nOldLevel = nValue;
    CPersistentObject* const pStoredTimeInfo = pStorage->LoadObjectRef("TimeInfo");
    if (pStorage->Load("Priority", nValue))
        m_nPriority = nValue;
    if (pStorage->Load("PercentComplete", nValue))
        m_nPercentComplete = nValue;
    using ndbase::internal::FastCast;
    // An object of an unexpected type becomes null through the cast, and one that does not belong
    // to this node is dropped by the ownership check, so the fields hold a fitting own child or
    // nothing.
    m_pLayout = OwnChildOrNull(pStorage, FastCast<CLayout>(pStoredLayout), pSelf);
    m_pObjectDot = OwnChildOrNull(pStorage, FastCast<CObjectDot>(pStoredDot), pSelf);
    m_pTimeInfo = OwnChildOrNull(pStorage, FastCast<CTimeInfo>(pStoredTimeInfo), pSelf);
    m_resources.Load(pStorage, "Resources");
    return CDisplayableObject::Load(pStorage);
}
