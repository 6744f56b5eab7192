/*
 * Ties a topic to the views that show it: base shape, branch line, boundary, collapse marker, text
 * note and information view, held by role and given this node as owner. Update and Move treat the
 * base shape first, then the container part, and afterwards place what depends on them, such as
 * the dots or the branch line. ParentNotify does the same when a view reports a change. Drawing,
 * hit testing, properties and storage pass through the same views and skip those that are absent;
 * drawing also leaves out the information view while ShowInfoView is false.
 */
#include "Node.h"

#include "BaseView.h"
#include "BoundsFilter.h"
#include "ColorStruct.h"
#include "ContainerItem.h"
#include "DisplayableObjectList.h"
#include "DocumentNode.h"
#include "DrawObjectHolder.h"
#include "GraphicEngine.h"
#include "IImageView.h"
#include "IText.h"
#include "Layout.h"
#include "NdBaseDocument.h"
#include "ObjectDot.h"
#include "ObjectRes.h"
#include "PropertyIds.h"
#include "SelectRect.h"
#include "TextNote.h"
#include "internal/StoredOwner.h"
#include "internal/TypeCast.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <cstdlib>
#include <list>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

// The object of the map behind a view the node holds by its role.
template <class T> CDisplayableObject* ObjectOf(T* pHeld)
{
    // A class that is itself a CDisplayableObject passes straight through; a role interface hands
    // out its object through GetView. Null stays null either way.
    if constexpr (std::is_base_of_v<CDisplayableObject, T>)
        return pHeld;
    else
        return pHeld ? pHeld->GetView() : nullptr;
}

// Detaches and deletes an owned view and forgets it.
template <class T> void Release(T*& pChild)
{
    if (CDisplayableObject* p = ObjectOf(pChild)) {
        // The member is cleared before the deletion, so that a call back into the node during it
        // no longer finds the dying view.
        pChild = nullptr;
        p->ClearOwner();
        p->Delete();
    }
}

template <class T> bool Is(CChild* pChild, T* pHeld)
{
    // The test of `pHeld` keeps a null child from matching an empty role.
    return pHeld && pChild == static_cast<CChild*>(ObjectOf(pHeld));
}

// The stored view when it may be `pSelf`'s own, else null.
template <class T> T* OwnViewOrNull(CStorage* pStorage, T* pView, CPersistentObject* pSelf)
{
    // The ownership check needs the object behind the role, but the role pointer is what comes
    // back, so the caller needs no second cast.
    return pView && ndbase::internal::OwnChildOrNull(pStorage, ObjectOf(pView), pSelf) ? pView
                                                                                       : nullptr;
}

} // namespace

CNode::CNode()
{
    m_nTopGap = m_nBottomGap = m_nLeftGap = m_nRightGap = 0;
    m_location = 0;
}

// The node takes its first rectangle and its four gaps from the base view; without one both stay
// as they were. ParentNotify keeps the gaps current afterwards.
void CNode::Create(CBaseNode* pParent, INodeView* pBaseView, IBranchView* pBranchView)
{
    m_pBaseView = pBaseView;
    m_pBranchView = pBranchView;
    CChild::SetOwner(pParent);
    if (m_pBaseView) {
        m_boundingRect = m_pBaseView->GetView()->GetBoundingRect();
        m_pBaseView->GetView()->GetBounds(m_nLeftGap, m_nTopGap, m_nRightGap, m_nBottomGap);
    }
    MakeInfoView();
}

void CNode::MakeInfoView()
{
    // Returns when there is a view already or when the node is in no object table, which is what
    // makes the view. Create and Load can therefore both call this.
    if (m_pInfoView || !GetPOM())
        return;
    m_pInfoView = dynamic_cast<IInfoView*>(GetPOM()->CreateObject("CInfoView", ID_NULL_OBJECT));
    if (m_pInfoView) {
        m_pInfoView->GetView()->SetOwner(this);
        m_pInfoView->GetView()->SetGraphicEngine(m_pGraphicEngine);
    }
}

// The old view is detached but not deleted, so whoever replaces it must take care of it. The same
// holds for SetBaseView and SetBoundaryView, while SetColapsedView and SetTextNote delete what
// they replace.
void CNode::SetBranchView(IBranchView* pView)
{
    if (pView == m_pBranchView)
        return;
    SetDirty();
    if (m_pBranchView)
        m_pBranchView->GetView()->ClearOwner();
    m_pBranchView = pView;
    if (m_pBranchView)
        m_pBranchView->GetView()->SetOwner(this);
}

void CNode::SetBaseView(INodeView* pView)
{
    if (pView == m_pBaseView)
        return;
    SetDirty();
    if (m_pBaseView)
        m_pBaseView->GetView()->ClearOwner();
    m_pBaseView = pView;
    if (m_pBaseView)
        m_pBaseView->GetView()->SetOwner(this);
}

void CNode::SetBoundaryView(IBoundaryView* pView)
{
    if (pView == m_pBoundaryView)
        return;
    SetDirty();
    if (m_pBoundaryView)
        m_pBoundaryView->GetView()->ClearOwner();
    m_pBoundaryView = pView;
    if (m_pBoundaryView)
        m_pBoundaryView->GetView()->SetOwner(this);
}

void CNode::SetColapsedView(ICollapsedView* pView)
{
    // Losing the marker opens a collapsed topic, so that its sub topics do not stay hidden with
    // nothing to show it. This comes before the comparison below and so happens even when there
    // was no marker.
    if (!pView && m_bCollapsed)
        SetCollapsed(false);
    if (pView == m_pCollapsedView)
        return;
    SetDirty();
    Release(m_pCollapsedView);
    m_pCollapsedView = pView;
    if (m_pCollapsedView)
        m_pCollapsedView->GetView()->SetOwner(this);
}

void CNode::SetTextNote(CTextNote* pNote)
{
    if (pNote == m_pTextNote)
        return;
    SetDirty();
    Release(m_pTextNote);
    m_pTextNote = pNote;
    if (m_pTextNote)
        m_pTextNote->SetOwner(this);
    // Update gives the new note its place at the base view's comment dot.
    Update(DIRTY_APPEARANCE);
    MakeContainersDirty();
}

// Stores the name alone; the boundary view itself is not exchanged here.
void CNode::SetBoundaryType(const CString& type)
{
    if (type == m_strBoundaryType)
        return;
    SetDirty();
    m_strBoundaryType = type;
}

bool CNode::ShowInfoView()
{
    // Asked for every node whenever a branch is measured: the flag first, the document only
    // when it is set.
    if (!m_bShowInfoView)
        return false;
    CNdBaseDocument* pDocument = GetNdBaseDocument();
    return pDocument && pDocument->ShowInfoView();
}

void CNode::ShowInfoView(bool bShow)
{
    if (bShow == m_bShowInfoView)
        return;
    SetDirty();
    m_bShowInfoView = bShow;
    // An information view that appears or goes can change the least width of the node, see
    // GetMinNodeWidth, so the parent and the layout are told after the flag is set.
    ParentNotify(nullptr);
    if (m_pLayout)
        m_pLayout->Changed(nullptr);
}

CString CNode::GetName()
{
    auto* pTextView = dynamic_cast<IText*>(GetObjectA("CTextView"));
    if (!pTextView)
        return CString();
    CString text = pTextView->GetText();
    // Text made of spaces alone counts as no name, and the picture's file name stands in: a path
    // ending in "Pics/cat.png" gives "cat.png". Without a slash ReverseFind returns -1, so Mid
    // starts at 0 and keeps the whole path. With no picture the blank text is returned as it is.
    CString blank = text;
    blank.Remove(' ');
    if (blank.IsEmpty()) {
        if (auto* pImage = dynamic_cast<IImageView*>(GetObjectA("CImageView"))) {
            CString path = pImage->GetPath();
            path.Replace('\\', '/');
            return path.Mid(path.ReverseFind('/') + 1);
        }
    }
    return text;
}

// Cuts the name down to its first line. The pair CR LF is looked for first, since cutting at the
// LF alone would leave the CR at the end; the second search handles a bare LF. A name that begins
// with a line break gives an empty text.
CString CNode::GetEvaluatedName()
{
    CString name = GetName();
    int nEnd = name.Find("\r\n");
    if (nEnd >= 0)
        name = name.Left(nEnd);
    nEnd = name.Find('\n');
    if (nEnd >= 0)
        name = name.Left(nEnd);
    return name;
}

// The document node carries out the exchange, so a node that has none cannot change its shape and
// gets false.
bool CNode::ChangeBaseType(CString type)
{
    CDocumentNode* pRoot = GetDocumentNode();
    if (!pRoot)
        return false;
    return pRoot->ChangeNodeShape(this, type);
}

void CNode::Update(DirtyType type)
{
    // The region is built afresh from the base view's, so that nothing of an earlier shape stays
    // in it.
    m_localRegion.MakeEmpty();
    if (m_pBaseView) {
        m_pBaseView->GetView()->Update(DIRTY_APPEARANCE);
        m_localRegion.Union(m_pBaseView->GetView()->GetLocalRegion());
    }
    // The boundary and the marker follow the base view, which has just been updated.
    if (m_pBoundaryView)
        m_pBoundaryView->GetView()->Update(DIRTY_LATE_UPDATE);
    if (m_pCollapsedView)
        m_pCollapsedView->GetView()->Update(DIRTY_LATE_UPDATE);
    CContainerNode::Update(type);
    // The note and the object dot take their places from the base view, so this has to come after
    // its update.
    if (m_pBaseView && m_pTextNote)
        m_pTextNote->SetFixedPosition(m_pBaseView->GetCommentDotPos());
    if (m_pBaseView && m_pObjectDot)
        m_pObjectDot->SetFixedPosition(m_pBaseView->GetObjectDotPos());
    if (m_pInfoView) {
        m_pInfoView->UpdateState();
        m_pInfoView->GetView()->Update(DIRTY_APPEARANCE);
    }
}

void CNode::UpdateBranchPoints()
{
    CBaseNode* pParent = GetParentNode();
    if (!m_pBranchView || !pParent || !m_pBaseView)
        return;
    // Location 0 means that the layout prescribes no point. The line then starts at the parent's
    // connection point nearest to the centre of this shape and ends at this shape's point nearest
    // to the parent's centre. Another value names a fixed point, and the two ends are decided
    // separately: start 0 with a set end mixes both ways.
    const Location startLocation = m_pLayout ? m_pLayout->GetStartConnectionPointLocation() : 0;
    const Location endLocation = m_pLayout ? m_pLayout->GetEndConnectionPointLocation() : 0;
    const Gdiplus::Point start = startLocation != 0
                                     ? pParent->GetConnectionPoint(startLocation)
                                     : pParent->GetNearestConnectionPoint(
                                         m_pBaseView->GetView()->GetBoundingRect().GetCenter());
    const Gdiplus::Point end = endLocation != 0
                                   ? m_pBaseView->GetView()->GetConnectionPoint(endLocation)
                                   : m_pBaseView->GetView()->GetNearestConnectionPoint(
                                       pParent->GetBoundingRect().GetCenter());
    m_pBranchView->MoveTo(start, end);
    m_pBranchView->GetView()->Update(DIRTY_LATE_UPDATE);
}

void CNode::Move(Gdiplus::Point offset, bool bNotify)
{
    if (offset.X == 0 && offset.Y == 0)
        return;
    // The document node hears of the move before anything has moved, so it still finds the node at
    // its old place.
    if (bNotify) {
        if (CDocumentNode* pRoot = GetDocumentNode())
            pRoot->OnNodeMoved(offset, this);
    }
    if (m_pBaseView)
        m_pBaseView->GetView()->Move(offset, true);
    CContainerNode::Move(offset, bNotify);
    // The line is fitted anew instead of shifted, because its parent end need not have moved. Base
    // view and container must be in place by now.
    UpdateBranchPoints();
    if (m_pCollapsedView)
        m_pCollapsedView->GetView()->Update(DIRTY_LATE_UPDATE);
    if (m_pBoundaryView)
        m_pBoundaryView->GetView()->Update(DIRTY_LATE_UPDATE);
    if (m_pInfoView)
        m_pInfoView->UpdateState();
}

// The sub nodes move with `bNotify` false, so the document node is told of one move and not of one
// for each topic below. The node goes before its sub nodes because their branch lines are fitted
// to where it stands.
void CNode::MoveRecursive(Gdiplus::Point offset, bool bNotify)
{
    if (offset.X == 0 && offset.Y == 0)
        return;
    Move(offset, bNotify);
    for (CBaseNode* pSubNode : m_subNodes)
        pSubNode->MoveRecursive(offset, false);
}

void CNode::ParentNotify(CBaseView* pView)
{
    // A view with a width of its own is refreshed before the container reacts, since the node's
    // least width depends on it. One limited to the node's width has to wait until the container
    // is done, at the end of the method.
    if (m_pInfoView && !m_pInfoView->LimitWidthToNodeWidth())
        m_pInfoView->UpdateState();
    // The gaps are read again only when the base view itself reports, and the node is marked as
    // changed only if one of the four differs.
    if (pView && pView == ObjectOf(m_pBaseView)) {
        int nLeft = 0;
        int nTop = 0;
        int nRight = 0;
        int nBottom = 0;
        m_pBaseView->GetView()->GetBounds(nLeft, nTop, nRight, nBottom);
        if (nLeft != m_nLeftGap || nTop != m_nTopGap || nRight != m_nRightGap
            || nBottom != m_nBottomGap) {
            SetDirty();
            m_nLeftGap = nLeft;
            m_nTopGap = nTop;
            m_nRightGap = nRight;
            m_nBottomGap = nBottom;
        }
    }
    CContainerNode::ParentNotify(pView);
    UpdateBranchPoints();
    if (m_pInfoView && m_pInfoView->LimitWidthToNodeWidth())
        m_pInfoView->UpdateState();
}

void CNode::SetCollapsed(bool bCollapsed)
{
    if (bCollapsed == m_bCollapsed)
        return;
    SetDirty();
    m_bCollapsed = bCollapsed;
    if (bCollapsed) {
        // This hides the node along with its branch, so the node itself is shown again afterwards,
        // unless its parent is collapsed: collapsing B under a collapsed A leaves B hidden.
        SetVisibleRecursive(false);
        CBaseNode* pParent = GetParentNode();
        if (!(pParent && pParent->IsCollapsed()))
            SetVisible(true);
    } else {
        SetVisibleRecursive(true);
    }
    Update(DIRTY_APPEARANCE);
    if (m_pLayout)
        m_pLayout->Changed(nullptr);
}

// The parts named here get the same point. The note and the object dot are not among them; Update
// places those from the base view.
void CNode::SetFixedPosition(Gdiplus::Point point)
{
    if (m_pBaseView)
        m_pBaseView->GetView()->SetFixedPosition(point);
    if (m_pBranchView)
        m_pBranchView->GetView()->SetFixedPosition(point);
    if (m_pBoundaryView)
        m_pBoundaryView->GetView()->SetFixedPosition(point);
    if (m_pCollapsedView)
        m_pCollapsedView->GetView()->SetFixedPosition(point);
    if (m_pInfoView && ShowInfoView())
        m_pInfoView->GetView()->SetFixedPosition(point);
    CContainerNode::SetFixedPosition(point);
}

void CNode::UpdateSize(Gdiplus::Rect rect)
{
    // Named with its class, so that setting the rectangle does not run an override further down.
    CDisplayableObject::SetBoundingRect(rect);
    if (m_pBaseView)
        m_pBaseView->GetView()->SetBoundingRect(rect);
    if (m_pCollapsedView)
        m_pCollapsedView->GetView()->Update(DIRTY_LATE_UPDATE);
}

void CNode::CalculateGlobalRegion()
{
    CContainerNode::CalculateGlobalRegion();
    // The boundary's path is rebuilt once the container has calculated its regions, and the marker
    // is then added to them; before that call the additions could be lost.
    if (m_pBoundaryView)
        m_pBoundaryView->UpdatePath();
    if (m_pCollapsedView) {
        m_localRegion.Union(m_pCollapsedView->GetView()->GetLocalRegion());
        m_globalRegionNodes.Union(m_pCollapsedView->GetView()->GetLocalRegion());
    }
}

// Without a base view this gives the origin, while GetConnectionPoint falls back to the centre of
// the node's rectangle.
Gdiplus::Point CNode::GetNearestConnectionPoint(Gdiplus::Point point)
{
    return m_pBaseView ? m_pBaseView->GetView()->GetNearestConnectionPoint(point)
                       : Gdiplus::Point(0, 0);
}

Gdiplus::Point CNode::GetConnectionPoint(Location location)
{
    return m_pBaseView ? m_pBaseView->GetView()->GetConnectionPoint(location)
                       : m_boundingRect.GetCenter();
}

int CNode::GetMinNodeWidth()
{
    const int nBase = CContainerNode::GetMinNodeWidth();
    // The larger of two widths wins. An information view 100 wide asks for 106: against a base of
    // 90 the result is 106, against 120 it is 120.
    if (m_pInfoView && ShowInfoView() && m_pInfoView->GetView()->GetWidth() + 6 >= nBase)
        return m_pInfoView->GetView()->GetWidth() + 6;
    return nBase;
}

CDisplayableObject* CNode::HitTest(Gdiplus::Point point, bool bRecursive)
{
    // Besides searching, this keeps the marker's hover state and `m_bCollapseMarkerHit` in step
    // with the point, so a call with a point that misses matters too: it clears both. SetHoovered
    // is called only on a change. A hit on the marker does not end the search; the result is the
    // container's.
    if (m_pCollapsedView) {
        if (m_pCollapsedView->GetView()->HitTest(point, bRecursive)) {
            m_bCollapseMarkerHit = true;
            if (!m_pCollapsedView->GetView()->IsHoovered())
                m_pCollapsedView->GetView()->SetHoovered(true);
        } else {
            if (m_pCollapsedView->GetView()->IsHoovered())
                m_pCollapsedView->GetView()->SetHoovered(false);
            m_bCollapseMarkerHit = false;
        }
    }
    return CContainerNode::HitTest(point, bRecursive);
}

void CNode::HitTestEx(Gdiplus::Point point, CDisplayableObjectList& list, bool bRecursive)
{
    if (m_pCollapsedView)
        m_pCollapsedView->GetView()->HitTestEx(point, list, bRecursive);
    if (m_pTextNote)
        m_pTextNote->HitTestEx(point, list, bRecursive);
    if (m_pBranchView)
        m_pBranchView->GetView()->HitTestEx(point, list, bRecursive);
    if (m_pInfoView && ShowInfoView())
        m_pInfoView->GetView()->HitTestEx(point, list, bRecursive);
    CContainerNode::HitTestEx(point, list, bRecursive);
}

void CNode::GetDisplayableObjects(std::list<CDisplayableObject*>& objects, bool bRecursive)
{
    CContainerNode::GetDisplayableObjects(objects, bRecursive);
    if (m_pTextNote)
        m_pTextNote->GetDisplayableObjects(objects, bRecursive);
}

// The base view holds the state, so a node without one does not count as hovered even after
// SetHoovered(true).
bool CNode::IsHoovered()
{
    return m_pBaseView && m_pBaseView->GetView()->IsHoovered();
}

void CNode::SetHoovered(bool bHoovered)
{
    CContainerNode::SetHoovered(bHoovered);
    if (m_pBaseView)
        m_pBaseView->GetView()->SetHoovered(bHoovered);
    if (m_pBranchView)
        m_pBranchView->GetView()->SetHoovered(bHoovered);
    // Leaving the node clears the marker as well. Entering does not set it, because HitTest
    // decides whether the point is on the marker.
    if (!bHoovered && m_pCollapsedView && m_pCollapsedView->GetView()->IsHoovered())
        m_pCollapsedView->GetView()->SetHoovered(false);
}

void CNode::SetSelected(bool bSelected)
{
    if (bSelected == m_bSelected)
        return;
    CContainerNode::SetSelected(bSelected);
    if (m_pBaseView)
        m_pBaseView->GetView()->SetSelected(bSelected);
}

void CNode::GetGlobalRect(CGDIRect& rect, bool bSkipSelf)
{
    CContainerNode::GetGlobalRect(rect, bSkipSelf);
    if (bSkipSelf || !m_pInfoView || !ShowInfoView())
        return;
    const CGDIRect info = m_pInfoView->GetView()->GetBoundingRect();
    // An information view without a size adds nothing.
    if (info.GetWidth() <= 0 || info.GetHeight() <= 0)
        return;
    // An empty rectangle is replaced, not joined: joining an empty one at the origin with a view
    // from 200 to 300 would give 0 to 300.
    if (rect.GetWidth() == 0 && rect.GetHeight() == 0) {
        rect = info;
        return;
    }
    rect.top = std::min(rect.top, info.top);
    rect.left = std::min(rect.left, info.left);
    rect.bottom = std::max(rect.bottom, info.bottom);
    rect.right = std::max(rect.right, info.right);
}

// The filter bits leave parts out, so 0 counts them all. The marker counts only for a node with
// sub nodes, as in AddToDrawList.
void CNode::GetFilteredBoundingRect(Gdiplus::Rect& total, unsigned long nFilter)
{
    CContainerNode::GetFilteredBoundingRect(total, nFilter);
    if (!(nFilter & BOUNDS_NO_COLLAPSE_MARKER) && !m_subNodes.empty())
        AddBoundingRects(total, ObjectOf(m_pCollapsedView));
    if (!(nFilter & BOUNDS_NO_TEXT_NOTES))
        AddBoundingRects(total, m_pTextNote);
    if (!(nFilter & BOUNDS_NO_INFO_VIEW) && ShowInfoView())
        AddBoundingRects(total, ObjectOf(m_pInfoView));
}

void CNode::Draw(const DrawInfo& info)
{
    // Outside a selection pass only the container part draws here; the node's views enter the draw
    // list by themselves through AddToDrawList.
    if (!info.bSelection) {
        CContainerNode::Draw(info);
        return;
    }
    // The order runs from back to front: what is drawn later covers the boundary and the sub
    // nodes.
    if (m_pBoundaryView)
        m_pBoundaryView->GetView()->Draw(info);
    if (!m_bCollapsed) {
        for (CBaseNode* pSubNode : m_subNodes)
            pSubNode->Draw(info);
    }
    // The branch line leads to the parent, so the node at which drawing starts leaves it out
    // unless the whole map is drawn.
    if (m_pBranchView && m_pGraphicEngine
        && (m_pGraphicEngine->GetDrawNode() != this || (info.nFlags & DRAW_WHOLE_MAP)))
        m_pBranchView->GetView()->Draw(info);
    if (m_pCollapsedView)
        m_pCollapsedView->GetView()->Draw(info);
    if (m_pBaseView)
        m_pBaseView->GetView()->Draw(info);
    if (m_pTextNote)
        m_pTextNote->Draw(info);
    if (m_pObjectDot && !m_resourceObjects.empty())
        m_pObjectDot->Draw(info);
    if (m_pInfoView && ShowInfoView())
        m_pInfoView->GetView()->Draw(info);
    CContainerNode::Draw(info);
}

void CNode::AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive)
{
    if (!pHolder)
        return;
    if (m_pBoundaryView)
        m_pBoundaryView->GetView()->AddToDrawList(pHolder, bRecursive);
    // Sub nodes are handed to the holder instead of being walked from here; a collapsed node hands
    // over none.
    if (!m_bCollapsed && bRecursive) {
        for (CBaseNode* pSubNode : m_subNodes)
            pHolder->AddNode(pSubNode);
    }
    if (m_pBranchView && m_pGraphicEngine
        && (m_pGraphicEngine->GetDrawNode() != this || (pHolder->GetFlags() & DRAW_WHOLE_MAP)))
        m_pBranchView->GetView()->AddToDrawList(pHolder, bRecursive);
    // A topic without sub topics shows no expand box, and the layout leaves the box wherever it
    // was: listed, it stretched the topic's drawn area there, and a culled list walked it always.
    if (m_pCollapsedView && !m_subNodes.empty())
        m_pCollapsedView->GetView()->AddToDrawList(pHolder, bRecursive);
    if (m_pBaseView)
        m_pBaseView->GetView()->AddToDrawList(pHolder, bRecursive);
    if (m_pTextNote)
        m_pTextNote->AddToDrawList(pHolder, bRecursive);
    // The dot stands for attached objects and is listed only while there are some.
    if (m_pObjectDot && !m_resourceObjects.empty())
        m_pObjectDot->AddToDrawList(pHolder, bRecursive);
    if (m_pInfoView && ShowInfoView())
        m_pInfoView->GetView()->AddToDrawList(pHolder, bRecursive);
    CContainerNode::AddToDrawList(pHolder, bRecursive);
}

bool CNode::GetProperties(CString& properties)
{
    CContainerNode::GetProperties(properties);
    if (m_pBaseView)
        m_pBaseView->GetView()->GetProperties(properties);
    if (m_pBranchView)
        m_pBranchView->GetView()->GetProperties(properties);
    if (m_pCollapsedView)
        m_pCollapsedView->GetView()->GetProperties(properties);
    if (m_pInfoView)
        m_pInfoView->GetView()->GetProperties(properties);
    // The boundary row is offered from level 2 on.
    if (GetLevel() > 1) {
        properties +=
            ConvertToCheckBoxTag(PROP_TAB_GENERAL, PROP_BOUNDARY, m_pBoundaryView != nullptr);
        if (m_pBoundaryView)
            m_pBoundaryView->GetView()->GetProperties(properties);
    }
    // The node's own switch has no effect while the document's is off, see ShowInfoView, so its
    // row appears only when that one is on.
    if (CNdBaseDocument* pDocument = GetNdBaseDocument(); pDocument && pDocument->ShowInfoView())
        properties +=
            ConvertToCheckBoxTag(PROP_TAB_GENERAL, PROP_SHOW_TASK_INFO_NODE, m_bShowInfoView);
    return true;
}

bool CNode::UpdateProperty(const CString& id, const CString& value)
{
    // Exchanges the branch view for one of the named type. "None" stands for no view, so choosing
    // it for a node without a branch line changes nothing. The old view is deleted last because
    // CreateLike still reads it; with no old view, the new line runs between the nearest
    // connection points of parent and node.
    if (id == PROP_BRANCH_TYPE) {
        const CString current =
            m_pBranchView ? m_pBranchView->GetView()->GetType() : CString("None");
        if (value == current)
            return false;
        SetDirty();
        IBranchView* pOld = m_pBranchView;
        m_pBranchView = nullptr;
        if (value != "None" && GetPOM()) {
            auto* pNew = dynamic_cast<IBranchView*>(GetPOM()->CreateObject(value, ID_NULL_OBJECT));
            if (pNew) {
                pNew->GetView()->SetGraphicEngine(m_pGraphicEngine);
                pNew->GetView()->SetOwner(this);
                m_pBranchView = pNew;
                if (pOld) {
                    pNew->CreateLike(*pOld);
                } else if (CBaseNode* pParent = GetParentNode()) {
                    const Gdiplus::Point start =
                        pParent->GetNearestConnectionPoint(m_boundingRect.GetCenter());
                    const Gdiplus::Point end =
                        GetNearestConnectionPoint(pParent->GetBoundingRect().GetCenter());
                    pNew->Create(start, end, this);
                }
                Update(DIRTY_APPEARANCE);
            }
        }
        if (pOld) {
            pOld->GetView()->ClearOwner();
            pOld->GetView()->Delete();
        }
        return true;
    }
    if (id == PROP_BASE_TYPE)
        return ChangeBaseType(value);
    if (id == PROP_BOUNDARY) {
        if (std::atoi(value.GetString()) != 0) {
            if (CDocumentNode* pRoot = GetDocumentNode())
                pRoot->InitializeBoundary(this, GetLevel(), true);
            Update(DIRTY_APPEARANCE);
        } else {
            // The view is deleted and the stored type becomes "None", so that name and view agree
            // when the map is saved.
            SetDirty();
            Release(m_pBoundaryView);
            m_strBoundaryType = "None";
        }
        return true;
    }
    // A picture path for a node without a picture first makes the image view and its selection
    // frame. There is no return afterwards: the path itself still has to reach
    // CContainerNode::UpdateProperty below, by which time the view exists.
    if (id == PROP_PICTURE_PATH && !GetObjectA("CImageView") && GetPOM()) {
        auto* pImage =
            dynamic_cast<CBaseView*>(GetPOM()->CreateObject("CImageView", ID_NULL_OBJECT));
        if (pImage) {
            pImage->SetGraphicEngine(m_pGraphicEngine);
            pImage->Create(Gdiplus::Point(0, 0));
            if (auto* pFrame = GetPOM()->CreateTypedObject<CSelectRect>("CSelectRect")) {
                pFrame->SetGraphicEngine(m_pGraphicEngine);
                pImage->SetSelectRect(pFrame);
            }
            AddObject(pImage, 2, 0x1202, 1);
            if (CDocumentNode* pRoot = GetDocumentNode())
                pRoot->EvaluateContainerContent(this, -1);
        }
    }
    if (id == PROP_SHOW_TASK_INFO_NODE)
        ShowInfoView(std::atoi(value.GetString()) != 0);
    // The views are offered the identifier and their answers are ignored; the result is the
    // container's.
    if (m_pBoundaryView)
        m_pBoundaryView->GetView()->UpdateProperty(id, value);
    if (m_pBranchView)
        m_pBranchView->GetView()->UpdateProperty(id, value);
    if (m_pBaseView)
        m_pBaseView->GetView()->UpdateProperty(id, value);
    if (m_pCollapsedView)
        m_pCollapsedView->GetView()->UpdateProperty(id, value);
    if (m_pInfoView)
        m_pInfoView->GetView()->UpdateProperty(id, value);
    Update(DIRTY_APPEARANCE);
    return CContainerNode::UpdateProperty(id, value);
}

void CNode::DeleteAllChildren()
{
    SetDirty();
    // Release passes over empty roles, so no tests are needed here.
    Release(m_pBranchView);
    Release(m_pBaseView);
    Release(m_pBoundaryView);
    Release(m_pCollapsedView);
    Release(m_pTextNote);
    Release(m_pInfoView);
    CContainerNode::DeleteAllChildren();
}

bool CNode::RemoveChild(CChild* pChild)
{
    // The container looks among its own children first. What follows forgets a view without
    // deleting it.
    if (CContainerNode::RemoveChild(pChild))
        return true;
    if (Is(pChild, m_pTextNote)) {
        SetDirty();
        m_pTextNote = nullptr;
        Update(DIRTY_APPEARANCE);
        return true;
    }
    // Generic because the roles have different pointer types. The chain below stops at the first
    // role that matches.
    auto forget = [this, pChild](auto*& pView) {
        if (!Is(pChild, pView))
            return false;
        SetDirty();
        pView = nullptr;
        return true;
    };
    return forget(m_pBranchView) || forget(m_pBaseView) || forget(m_pBoundaryView)
           || forget(m_pCollapsedView) || forget(m_pInfoView);
}

bool CNode::Save(CStorage* pStorage, bool bDeep)
{
    // The references are to the objects behind the roles, and Load casts them back to the role
    // interfaces.
    pStorage->SaveObjectRef("BranchView", ObjectOf(m_pBranchView), bDeep);
    pStorage->SaveObjectRef("BaseView", ObjectOf(m_pBaseView), bDeep);
    pStorage->SaveObjectRef("BoundaryView", ObjectOf(m_pBoundaryView), bDeep);
    pStorage->SaveObjectRef("CollapsedView", ObjectOf(m_pCollapsedView), bDeep);
    pStorage->SaveObjectRef("CTextNote", m_pTextNote, bDeep);
    pStorage->Save("BoundaryType", m_strBoundaryType);
    pStorage->SaveObjectRef("InfoView", ObjectOf(m_pInfoView), bDeep);
    pStorage->Save("ShowInfoView", m_bShowInfoView);
    return CContainerNode::Save(pStorage, bDeep);
}

bool CNode::Load(CStorage* pStorage)
{
    using ndbase::internal::FastCast;
    // Five of the six places are filled here and the last starts as null. The information view is
    // read after the boundary type, which keeps the order in which Save writes.
    CPersistentObject* pStored[6] = {
        pStorage->LoadObjectRef("BranchView"), pStorage->LoadObjectRef("BaseView"),
        pStorage->LoadObjectRef("BoundaryView"), pStorage->LoadObjectRef("CollapsedView"),
        pStorage->LoadObjectRef("CTextNote")};
    pStorage->Load("BoundaryType", m_strBoundaryType);
    pStored[5] = pStorage->LoadObjectRef("InfoView");
    auto* pBranchView = FastCast<IBranchView>(pStored[0]);
    auto* pBaseView = FastCast<INodeView>(pStored[1]);
    auto* pBoundaryView = FastCast<IBoundaryView>(pStored[2]);
    auto* pCollapsedView = FastCast<ICollapsedView>(pStored[3]);
    auto* pTextNote = FastCast<CTextNote>(pStored[4]);
    auto* pInfoView = FastCast<IInfoView>(pStored[5]);
    auto* pSelf = static_cast<CPersistentObject*>(this);
    using ndbase::internal::OwnChildOrNull;
    // Members are set once the references have been read and cast. A view that cannot be this
    // node's own becomes null, because DeleteAllChildren deletes whatever the roles hold.
    m_pBranchView = OwnViewOrNull(pStorage, pBranchView, pSelf);
    m_pBaseView = OwnViewOrNull(pStorage, pBaseView, pSelf);
    m_pBoundaryView = OwnViewOrNull(pStorage, pBoundaryView, pSelf);
    m_pCollapsedView = OwnViewOrNull(pStorage, pCollapsedView, pSelf);
    m_pTextNote = OwnChildOrNull(pStorage, pTextNote, pSelf);
    m_pInfoView = OwnViewOrNull(pStorage, pInfoView, pSelf);
    if (!m_pInfoView) {
        // Maps saved before nodes carried information views get one now.
        MakeInfoView();
    }
    pStorage->Load("ShowInfoView", m_bShowInfoView);
    return CContainerNode::Load(pStorage);
}
