/*
 * Sizes a node from the content views in its container items and lays those items out along one
 * axis, side by side or stacked. AddObject files a view under an item index; a move, ParentNotify,
 * or a change of gaps or arrangement leads to CalculateNewSize. That adds up the item sizes, gets
 * the outer and content rectangles from the map root or works them out itself, hands the outer one
 * to UpdateSize, places the items and shifts the sub-nodes by half the growth. It reads sizes the
 * items have already measured, so ParentNotify makes them measure first.
 */
#include "ContainerNode.h"

#include "BaseView.h"
#include "ContainerItem.h"
#include "DocumentNode.h"
#include "DrawObjectHolder.h"
#include "Layout.h"
#include "Node.h"
#include "ObjectRes.h"
#include "internal/DeferredBranchMoves.h"
#include "internal/IntClamp.h"
#include "internal/StoredOwner.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <algorithm>

namespace {

using ndbase::internal::ClampToInt;

// A damaged map's sizes and gaps lie anywhere in int: the sums saturate.
int Sum(double a, double b)
{
    // Both terms come in as double, which holds every int exactly, so the addition itself cannot
    // overflow: 2147483647 + 1 gives 2147483648.0, which the clamp brings back to 2147483647.
    return ClampToInt(a + b);
}

} // namespace

void CContainerNode::SetArrangement(Arrange arrangement)
{
    // Just the two bare directions are accepted, 0x100 for items side by side and 0x200 for
    // stacked ones. Anything else, or the value already set, returns before the node is marked
    // dirty.
    if ((arrangement != 0x100 && arrangement != 0x200) || arrangement == m_arrangement)
        return;
    SetDirty();
    m_arrangement = arrangement;
    CalculateNewSize();
    if (m_pLayout)
        m_pLayout->Changed(this);
}

int CContainerNode::GetTopGap()
{
    return m_nTopGap;
}

int CContainerNode::GetBottomGap()
{
    return m_nBottomGap;
}

int CContainerNode::GetLeftGap()
{
    return m_nLeftGap;
}

int CContainerNode::GetRightGap()
{
    return m_nRightGap;
}

void CContainerNode::SetTopGap(int nGap)
{
    // The four single setters go through SetGaps with the other three gaps as they are, so the
    // test for a change and the new layout live in one place.
    SetGaps(m_nLeftGap, nGap, m_nRightGap, m_nBottomGap);
}

void CContainerNode::SetBottomGap(int nGap)
{
    SetGaps(m_nLeftGap, m_nTopGap, m_nRightGap, nGap);
}

void CContainerNode::SetLeftGap(int nGap)
{
    SetGaps(nGap, m_nTopGap, m_nRightGap, m_nBottomGap);
}

void CContainerNode::SetRightGap(int nGap)
{
    SetGaps(m_nLeftGap, m_nTopGap, nGap, m_nBottomGap);
}

void CContainerNode::SetGaps(int nLeft, int nTop, int nRight, int nBottom)
{
    // All four gaps are compared at once, so a call that changes several of them costs one
    // recalculation and a call that changes none costs nothing.
    if (nLeft == m_nLeftGap && nTop == m_nTopGap && nRight == m_nRightGap
        && nBottom == m_nBottomGap)
        return;
    SetDirty();
    m_nLeftGap = nLeft;
    m_nTopGap = nTop;
    m_nRightGap = nRight;
    m_nBottomGap = nBottom;
    CalculateNewSize();
    if (m_pLayout)
        m_pLayout->Changed(nullptr);
}

bool CContainerNode::SetColumnsGap(int nGap)
{
    if (nGap == m_nColumnsGap)
        return false;
    SetDirty();
    m_nColumnsGap = nGap;
    // The gap is no part of an item, but the node's length depends on it, so the whole path runs:
    // measure, size, repaint, tell the layout. Null will do, as ParentNotify here ignores its
    // argument.
    ParentNotify(nullptr);
    return true;
}

int CContainerNode::GetColumnsGap()
{
    return m_nColumnsGap;
}

int CContainerNode::GetIndex(CBaseView* pView)
{
    if (!pView)
        return -1;
    for (CContainerItem* pItem : m_containerItems) {
        for (CItemObject* pEntry : pItem->GetObjectList()) {
            // Views are matched by type, not by address, so with two views of one type the first
            // entry found answers for both. GetArrangeMent searches in the same way.
            CBaseView* pHeld = pEntry->GetObjectA();
            if (pHeld && pHeld->GetType() == pView->GetType())
                return pItem->GetIndex();
        }
    }
    return -1;
}

Arrange CContainerNode::GetArrangeMent(CBaseView* pView)
{
    if (!pView)
        return 0;
    for (CContainerItem* pItem : m_containerItems) {
        for (CItemObject* pEntry : pItem->GetObjectList()) {
            CBaseView* pHeld = pEntry->GetObjectA();
            if (pHeld && pHeld->GetType() == pView->GetType())
                return pEntry->GetArrangeType();
        }
    }
    return 0;
}

CBaseView* CContainerNode::GetObjectA(CString typeName)
{
    for (CContainerItem* pItem : m_containerItems) {
        if (CBaseView* pView = pItem->GetObjectA(typeName))
            return pView;
    }
    return nullptr;
}

CContainerItem* CContainerNode::GetContainerItem(int nIndex)
{
    // The index is a label, not a position. Items stay in the order they were made: asking for
    // index 2 and then 0 leaves 2 first in the list, and PlaceRun then puts it first as well.
    for (CContainerItem* pItem : m_containerItems) {
        if (pItem->GetIndex() == nIndex)
            return pItem;
    }
    if (!GetPOM())
        return nullptr;
    CContainerItem* pItem = GetPOM()->CreateTypedObject<CContainerItem>("CContainerItem");
    if (!pItem)
        return nullptr;
    // The item gets its owner, index and engine before it joins the list, so a walk over the list
    // does not meet a half-made item.
    pItem->SetOwner(this);
    pItem->SetIndex(nIndex);
    pItem->SetGraphicEngine(m_pGraphicEngine);
    m_containerItems.push_back(pItem);
    return pItem;
}

bool CContainerNode::AddObject(CBaseView* pView, int nIndex, Arrange arrange, int nGap)
{
    if (!pView)
        return false;
    SetDirty();
    CContainerItem* pItem = GetContainerItem(nIndex);
    if (!pItem || !pItem->AddObject(pView, arrange, nGap))
        return false;
    // The item holds the entry, but the view belongs to the node. The owner is set after the item
    // has accepted the view, so a refused view keeps the owner it had.
    pView->SetOwner(this);
    return true;
}

bool CContainerNode::RemoveObject(CBaseView* pView)
{
    for (CContainerItem* pItem : m_containerItems) {
        if (pItem->RemoveObject(pView)) {
            // The view lives on without an owner, so the caller has to give it a new one or delete
            // it.
            pView->ClearOwner();
            return true;
        }
    }
    return false;
}

void CContainerNode::ReArrangeObject(CBaseView* pView, int nIndex, Arrange arrange)
{
    for (CContainerItem* pItem : m_containerItems) {
        if (pItem->GetItemObject(pView)) {
            // The item the entry leaves stays, even empty, as items do until the node goes.
            pItem->RemoveObject(pView);
            // The moved entry gets a gap of 1, whatever gap it had before.
            if (CContainerItem* pTarget = GetContainerItem(nIndex))
                pTarget->AddObject(pView, arrange, 1);
            // The walk must end here: GetContainerItem may have added an item to the very list
            // this loop runs over.
            return;
        }
    }
}

void CContainerNode::UpdateSize(Gdiplus::Rect) {}

CBaseView* CContainerNode::GetSelectedItem()
{
    return m_pSelectedItem;
}

void CContainerNode::CalculateNewSize()
{
    // Without an engine the node keeps its present rectangle and its items stay where they are.
    if (!m_pGraphicEngine)
        return;
    int nWidth = 0;
    int nHeight = 0;
    if (m_arrangement & 0x100) {
        for (CContainerItem* pItem : m_containerItems) {
            // Side by side, widths add up and the highest item sets the height: items of 40 x 20
            // and 60 x 30 with a gap of 3 need 40 + 60 + 3 = 103 by 30.
            nWidth = Sum(nWidth, static_cast<int>(pItem->GetMaxWidth()));
            nHeight = std::max(nHeight, static_cast<int>(pItem->GetMaxHeight()));
        }
        // An empty list would otherwise count minus one gap. The count becomes a double before 1
        // is taken off, so neither the subtraction nor the product with a large gap can wrap.
        if (!m_containerItems.empty())
            nWidth =
                Sum(nWidth, (static_cast<double>(m_containerItems.size()) - 1) * m_nColumnsGap);
    } else {
        for (CContainerItem* pItem : m_containerItems) {
            nWidth = std::max(nWidth, pItem->GetWidth());
            nHeight = Sum(nHeight, pItem->GetHeight());
        }
    }
    // Copied before the calls below, since an override of UpdateSize may change m_boundingRect and
    // the growth is measured against the old rectangle.
    const CGDIRect oldBounds = m_boundingRect;
    CGDIRect bounds = m_boundingRect;
    CGDIRect content;
    CDocumentNode* pRoot = GetDocumentNode();
    if (pRoot) {
        // The height goes before the width in this call.
        pRoot->EvaluateContainerNode(this, nHeight, nWidth, bounds, content);
    } else {
        // Outside a map the node only wraps its content and gaps about its centre.
        const Gdiplus::Point centre = m_boundingRect.GetCenter();
        // With the centre at (100, 50), content of 103 x 30, side gaps of 5 and top and bottom
        // gaps of 2, the outer size is 113 x 34. Its corner lies at (100 - 56, 50 - 17) = (44,
        // 33), and the content starts at (49, 35).
        const int nOuterWidth = Sum(Sum(nWidth, m_nLeftGap), m_nRightGap);
        const int nOuterHeight = Sum(Sum(nHeight, m_nTopGap), m_nBottomGap);
        bounds.Set(Gdiplus::Rect(Sum(centre.X, -(nOuterWidth / 2)),
                                 Sum(centre.Y, -(nOuterHeight / 2)), nOuterWidth, nOuterHeight));
        content.Set(Gdiplus::Rect(Sum(ClampToInt(bounds.left), m_nLeftGap),
                                  Sum(ClampToInt(bounds.top), m_nTopGap), nWidth, nHeight));
    }
    // The rectangle is handed to a derived class here; this method does not store it in
    // m_boundingRect itself.
    UpdateSize(bounds.GetRect());
    // The low four bits hold the alignment along the run, the higher ones the direction: the
    // default 0x101 means side by side from the left. Other alignment values leave the items
    // unplaced.
    switch (m_arrangement & 0xF) {
    case 1:
        ArrangeTop(content);
        break;
    case 2:
        ArrangeCenter(content);
        break;
    case 4:
        ArrangeBottom(content);
        break;
    default:
        break;
    }
    // This exit comes after the placing because items can change size or order within an unchanged
    // outer rectangle. What follows concerns the sub-nodes, which depend on the outer rectangle
    // alone.
    if (bounds == oldBounds)
        return;
    // A node that grows about its centre moves each edge by half the growth. From 100 to 120 wide,
    // sub-nodes on the right go 10 to the right and the others 10 to the left; a shrinking node
    // gives negative halves and draws them in.
    const int nHalfWidth =
        ClampToInt((static_cast<double>(bounds.GetWidth()) - oldBounds.GetWidth()) / 2);
    const int nHalfHeight =
        ClampToInt((static_cast<double>(bounds.GetHeight()) - oldBounds.GetHeight()) / 2);
    for (CBaseNode* pSubNode : m_subNodes) {
        const int nDx =
            (pSubNode->GetLocation() & SIDE_LEFT_OR_RIGHT) == SIDE_RIGHT ? nHalfWidth : -nHalfWidth;
        // Both sides share the same vertical shift. The branch is moved at once unless Defer
        // accepts the offset, in which case moving it here too would apply the shift twice.
        const Gdiplus::Point offset(nDx, nHalfHeight);
        // Only a topic carries its branch along; anything else keeps its own way of moving.
        if (!dynamic_cast<CNode*>(pSubNode)
            || !ndbase::internal::CDeferredBranchMoves::Defer(pRoot, pSubNode, offset))
            pSubNode->MoveRecursive(offset, false);
    }
}

namespace {

// The length of the run of items along the main axis, with the gaps between them.
int RunLength(CVaultList<CContainerItem*>& items, bool bRows, int nGap)
{
    int nLength = 0;
    for (CContainerItem* pItem : items)
        nLength =
            Sum(nLength, static_cast<int>(bRows ? pItem->GetMaxWidth() : pItem->GetMaxHeight()));
    // Two gaps for three items: lengths of 20 each with a gap of 3 make 60 + 6 = 66. An empty run
    // stays at 0.
    if (!items.empty())
        nLength = Sum(nLength, (static_cast<double>(items.size()) - 1) * nGap);
    return nLength;
}

// Lays the items along the main axis from `nStart`: rows from left to right, each as high as
// the content; columns from top to bottom, each as wide as the content.
void PlaceRun(CVaultList<CContainerItem*>& items, bool bRows, int nGap, const CGDIRect& content,
              int nStart)
{
    const Gdiplus::Rect area = content.GetRect();
    int nPos = nStart;
    // From 10, with widths of 40 and 60 and a gap of 3, the items start at 10 and 53. The position
    // after the last item includes one gap too many, which nothing reads. The run is not cut at
    // the far edge of the content.
    for (CContainerItem* pItem : items) {
        if (bRows) {
            const int nWidth = static_cast<int>(pItem->GetMaxWidth());
            pItem->SetBoundingRect(Gdiplus::Rect(nPos, area.Y, nWidth, area.Height));
            nPos = Sum(nPos, Sum(nWidth, nGap));
        } else {
            const int nHeight = static_cast<int>(pItem->GetMaxHeight());
            pItem->SetBoundingRect(Gdiplus::Rect(area.X, nPos, area.Width, nHeight));
            nPos = Sum(nPos, Sum(nHeight, nGap));
        }
    }
}

} // namespace

void CContainerNode::ArrangeTop(CGDIRect content)
{
    const bool bRows = (m_arrangement & 0x100) != 0;
    // The start of the run is the left edge for items side by side and the top edge for stacked
    // ones, so no run length is needed.
    PlaceRun(m_containerItems, bRows, m_nColumnsGap, content,
             bRows ? ClampToInt(content.left) : ClampToInt(content.top));
}

void CContainerNode::ArrangeCenter(CGDIRect content)
{
    const bool bRows = (m_arrangement & 0x100) != 0;
    const int nLength = RunLength(m_containerItems, bRows, m_nColumnsGap);
    // A run of 100 in content 200 wide starts 50 in. A run of 240 gives (200 - 240) / 2 = -20, so
    // it sticks out by the same amount at both ends.
    const int nStart =
        bRows ? Sum(ClampToInt(content.left),
                    ClampToInt((static_cast<double>(content.GetWidth()) - nLength) / 2))
              : Sum(ClampToInt(content.top),
                    ClampToInt((static_cast<double>(content.GetHeight()) - nLength) / 2));
    PlaceRun(m_containerItems, bRows, m_nColumnsGap, content, nStart);
}

void CContainerNode::ArrangeBottom(CGDIRect content)
{
    const bool bRows = (m_arrangement & 0x100) != 0;
    const int nLength = RunLength(m_containerItems, bRows, m_nColumnsGap);
    // The end of the run is pinned to the far edge: with the right edge at 200, a run of 100
    // starts at 100. A run longer than the content sticks out at the near edge instead.
    const int nStart = bRows ? Sum(ClampToInt(content.right), -static_cast<double>(nLength))
                             : Sum(ClampToInt(content.bottom), -static_cast<double>(nLength));
    PlaceRun(m_containerItems, bRows, m_nColumnsGap, content, nStart);
}

void CContainerNode::ParentNotify(CBaseView*)
{
    // The items measure themselves first, because CalculateNewSize reads the sizes they keep. The
    // layout is told last, when the node's own size is settled.
    for (CContainerItem* pItem : m_containerItems)
        pItem->ParentNotify();
    CalculateNewSize();
    Update(DIRTY_APPEARANCE);
    if (m_pLayout)
        m_pLayout->Changed(nullptr);
}

void CContainerNode::SetFixedPosition(Gdiplus::Point point)
{
    // The position is set first, so that the recalculation in ParentNotify starts from the new
    // place and puts the items there.
    CBaseNode::SetFixedPosition(point);
    ParentNotify(nullptr);
}

void CContainerNode::Move(Gdiplus::Point offset, bool bNotify)
{
    if (offset.X == 0 && offset.Y == 0)
        return;
    // Node and items take the same offset before the recalculation, which starts from the node's
    // rectangle. The items are moved with notification on, whatever the caller passed for the
    // node.
    CBaseNode::Move(offset, bNotify);
    for (CContainerItem* pItem : m_containerItems)
        pItem->Move(offset, true);
    CalculateNewSize();
}

CDisplayableObject* CContainerNode::HitTest(Gdiplus::Point point, bool bRecursive)
{
    CDisplayableObject* pHit = CBaseNode::HitTest(point, bRecursive);
    // A miss, or a hit on something other than the node itself, returns here and leaves the view
    // kept from an earlier hit as it was.
    if (pHit != this)
        return pHit;
    // The content view under the point, kept as the node's selected item.
    m_pSelectedItem = nullptr;
    for (CContainerItem* pItem : m_containerItems) {
        for (CItemObject* pEntry : pItem->GetObjectList()) {
            CBaseView* pView = pEntry->GetObjectA();
            if (pView && pView->HitTest(point, bRecursive)) {
                m_pSelectedItem = pView;
                // The caller still gets the node, not the view; the view is to be had from
                // GetSelectedItem. The first view that reports a hit wins.
                return this;
            }
        }
    }
    return this;
}

void CContainerNode::HitTestEx(Gdiplus::Point point, CDisplayableObjectList& list, bool bRecursive)
{
    // The content is asked before the node, so its hits are offered to the list ahead of the
    // node's own.
    for (CContainerItem* pItem : m_containerItems)
        pItem->HitTestEx(point, list, bRecursive);
    CBaseNode::HitTestEx(point, list, bRecursive);
}

void CContainerNode::GetDisplayableObjects(std::list<CDisplayableObject*>& objects, bool bRecursive)
{
    for (CContainerItem* pItem : m_containerItems)
        pItem->GetDisplayableObjects(objects, bRecursive);
    CBaseNode::GetDisplayableObjects(objects, bRecursive);
}

void CContainerNode::SetHoovered(bool bHoovered)
{
    CBaseNode::SetHoovered(bHoovered);
    for (CContainerItem* pItem : m_containerItems)
        pItem->SetHoovered(bHoovered);
}

void CContainerNode::SetSelected(bool bSelected)
{
    CBaseNode::SetSelected(bSelected);
    for (CContainerItem* pItem : m_containerItems)
        pItem->SetSelected(bSelected);
}

void CContainerNode::Draw(const DrawInfo& info)
{
    // The parts are drawn from here just for a selection drawing. Otherwise they have their own
    // places in the draw list, through AddToDrawList, and drawing them here as well would paint
    // them twice.
    if (info.bSelection) {
        for (CObjectRes* pObject : m_resourceObjects)
            pObject->Draw(info);
        for (CContainerItem* pItem : m_containerItems)
            pItem->Draw(info);
        for (CDisplayableObject* pObject : m_externalObjects)
            pObject->Draw(info);
    }
    CDisplayableObject::Draw(info);
}

void CContainerNode::AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive)
{
    if (!pHolder)
        return;
    for (CObjectRes* pObject : m_resourceObjects)
        pObject->AddToDrawList(pHolder, bRecursive);
    for (CContainerItem* pItem : m_containerItems)
        pItem->AddToDrawList(pHolder, bRecursive);
    for (CDisplayableObject* pObject : m_externalObjects)
        pObject->AddToDrawList(pHolder, bRecursive);
    // This goes past CBaseNode straight to CDisplayableObject, which enters the node under its own
    // layer and then its select rect. The parts have been entered above.
    CDisplayableObject::AddToDrawList(pHolder, bRecursive);
}

bool CContainerNode::GetProperties(CString& properties)
{
    CBaseNode::GetProperties(properties);
    for (CContainerItem* pItem : m_containerItems)
        pItem->GetProperties(properties);
    return true;
}

bool CContainerNode::UpdateProperty(const CString& id, const CString& value)
{
    // Each item is offered the change and its answer is dropped; the result is that of the base
    // class.
    for (CContainerItem* pItem : m_containerItems)
        pItem->UpdateProperty(id, value);
    return CBaseNode::UpdateProperty(id, value);
}

void CContainerNode::DeleteAllChildren()
{
    SetDirty();
    // The selected item is a bare pointer to a content view, so it is cleared before the content
    // goes.
    m_pSelectedItem = nullptr;
    m_containerItems.DeleteAll();
    CBaseNode::DeleteAllChildren();
}

bool CContainerNode::RemoveChild(CChild* pChild)
{
    // The child is looked for in three places in turn: the base class, the list of items, and
    // inside each item. The last is needed because a content view is owned by the node but held by
    // an item's entry.
    if (CBaseNode::RemoveChild(pChild))
        return true;
    if (auto* pItem = dynamic_cast<CContainerItem*>(pChild)) {
        auto it = std::find(m_containerItems.begin(), m_containerItems.end(), pItem);
        if (it != m_containerItems.end()) {
            SetDirty();
            // The item just leaves the list; it is not deleted here.
            m_containerItems.erase(it);
            return true;
        }
    }
    for (CContainerItem* pItem : m_containerItems) {
        if (pItem->RemoveChild(pChild)) {
            if (m_pSelectedItem && static_cast<CChild*>(m_pSelectedItem) == pChild)
                m_pSelectedItem = nullptr;
            return true;
        }
    }
    return false;
}

bool CContainerNode::Save(CStorage* pStorage, bool bDeep)
{
    // The key names here must stay the same as in Load, or existing maps lose the values.
    m_containerItems.Save(pStorage, "ObjectListBin", bDeep);
    pStorage->Save("LeftGap", static_cast<long>(m_nLeftGap));
    pStorage->Save("TopGap", static_cast<long>(m_nTopGap));
    pStorage->Save("RightGap", static_cast<long>(m_nRightGap));
    pStorage->Save("BottomGap", static_cast<long>(m_nBottomGap));
    pStorage->Save("arrangement", static_cast<LONG>(m_arrangement));
    pStorage->Save("ColumnsGap", static_cast<LONG>(m_nColumnsGap));
    return CBaseNode::Save(pStorage, bDeep);
}

bool CContainerNode::Load(CStorage* pStorage)
{
    m_containerItems.Load(pStorage, "ObjectListBin");
    // The list is checked against this node as owner straight after it is read, before other code
    // walks it.
    ndbase::internal::KeepOwnChildren(pStorage, m_containerItems,
                                      static_cast<CPersistentObject*>(this));
    m_pSelectedItem = nullptr;
    // A missing key leaves the member as it was, for a new node the default. The shared local is
    // copied after a successful read alone, so one gap's value cannot slip into the next.
    long nGap = 0;
    if (pStorage->Load("LeftGap", nGap))
        m_nLeftGap = static_cast<int>(nGap);
    if (pStorage->Load("TopGap", nGap))
        m_nTopGap = static_cast<int>(nGap);
    if (pStorage->Load("RightGap", nGap))
        m_nRightGap = static_cast<int>(nGap);
    if (pStorage->Load("BottomGap", nGap))
        m_nBottomGap = static_cast<int>(nGap);
    LONG nValue = 0;
    // The stored value is taken whole, alignment bits included: 0x102 gives centred items side by
    // side, a value SetArrangement would turn down.
    if (pStorage->Load("arrangement", nValue))
        m_arrangement = nValue;
    if (pStorage->Load("ColumnsGap", nValue))
        m_nColumnsGap = nValue;
    return CBaseNode::Load(pStorage);
}
