/*
 * Lets the user drag the handles and ends of a curved relation. LButtonDown decides which part was
 * hit, remembers the link's shape and activates the state; MouseMove passes each movement to
 * DragTo, and the release deactivates it. Activate holds the mouse capture during the drag and
 * saves the undo step at its end, so every way out of a drag has to go through Activate(false).
 * Positions are compared in document coordinates, and mouse points are converted first.
 */
#include "states/StateRelationLinkBezier.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"
#include "states/StateManager.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/RelationLinkBezier.h>

namespace {

/// A square of the side centred on the point.
bool RelationLinkBezierHits(Gdiplus::Point centre, int nSide, Gdiplus::Point at)
{
    // Side 10 around (100, 50) covers x from 95 to 104 and y from 45 to 54, as the right and
    // bottom edges of a Rect are outside it.
    return Gdiplus::Rect(centre.X - nSide / 2, centre.Y - nSide / 2, nSide, nSide).Contains(at);
}

} // namespace

CBranchRelationObjectRes* CStateRelationLinkBezier::FindRelation(CRelationLinkBezier*& pLink)
{
    pLink = nullptr;
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return nullptr;
    // The selection counts from 1. A selected relation wins over the one under the mouse, so a
    // drag keeps its relation when the cursor leaves the curve.
    auto* pRelation = dynamic_cast<CBranchRelationObjectRes*>(pDocument->GetAt(1));
    if (!pRelation) {
        pRelation = dynamic_cast<CBranchRelationObjectRes*>(
            ObjectUnderCursor({"CBranchRelationObjectRes"}));
        // The selection is replaced just while the state is active, so hovering over a relation
        // does not select it. On the first press the state is still inactive; the change then
        // comes with the next move.
        if (pRelation && IsActive() && !pDocument->IsSelected(pRelation)) {
            pDocument->CSelectSet::Clear(false);
            Select(pRelation, true);
        }
    }
    if (pRelation)
        pLink = dynamic_cast<CRelationLinkBezier*>(pRelation->GetObjectLink());
    return pLink ? pRelation : nullptr;
}

bool CStateRelationLinkBezier::WantsActivation()
{
    CMindMapDoc* pDocument = GetMapDocument();
    // The single selected object need not be a relation: with a topic selected, a relation under
    // the mouse is enough.
    if (!pDocument || pDocument->GetCount() != 1)
        return false;
    return dynamic_cast<CBranchRelationObjectRes*>(pDocument->GetAt(1))
           || ObjectUnderCursor({"CBranchRelationObjectRes"});
}

int CStateRelationLinkBezier::LButtonDown(UINT, CPoint& point)
{
    if (!WantsActivation())
        return 0;
    CRelationLinkBezier* pLink = nullptr;
    FindRelation(pLink);
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pLink || !pDocument) {
        Activate(false);
        return 0;
    }
    const Gdiplus::Point at = pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y));
    int nResult = 0;
    // Handles are tested before the ends, so a handle lying on an end point wins. A press on a
    // handle returns 1; a press on an end starts a drag as well but returns 0.
    if (RelationLinkBezierHits(pLink->GetCtrlPointPos1(), 10, at)) {
        m_nDragPart = DRAG_CONTROL_1;
        nResult = 1;
    } else if (RelationLinkBezierHits(pLink->GetCtrlPointPos2(), 10, at)) {
        m_nDragPart = DRAG_CONTROL_2;
        nResult = 1;
    } else if (RelationLinkBezierHits(pLink->GetStartPointPos(), 20, at)) {
        m_nDragPart = DRAG_START;
    } else if (RelationLinkBezierHits(pLink->GetEndPointPos(), 20, at)) {
        m_nDragPart = DRAG_END;
    } else {
        return 0;
    }
    // A second press during a running drag keeps the first shape, so the comparison at the end
    // covers the whole drag.
    if (!IsActive())
        m_shapeAtPress = ShapeOf(*pLink);
    Activate(true);
    m_ptLast = CPoint(at.X, at.Y);
    ++m_nDragCount;
    return nResult;
}

int CStateRelationLinkBezier::MouseMove(UINT nFlags, CPoint& point)
{
    if (!WantsActivation())
        return 0;
    CRelationLinkBezier* pLink = nullptr;
    CBranchRelationObjectRes* pRelation = FindRelation(pLink);
    if (!pLink)
        return 0;
    // A move without the left button means the release was not seen here, so the drag is closed
    // now and its changes are saved.
    if (m_nDragCount == 0 || !(nFlags & MK_LBUTTON)) {
        Activate(false);
        return 0;
    }
    DragTo(point, pLink, pRelation);
    if (m_nDragPart == DRAG_END)
        CStateTextSelector::MouseMove(nFlags, point);
    if (CMindMapView* pView = GetMapView())
        pView->InvalidateDirtyRegion();
    return IsActive() ? 1 : 0;
}

void CStateRelationLinkBezier::InvalidateLink(CRelationLinkBezier* pLink)
{
    CMindMapDoc* pDocument = GetMapDocument();
    CMindMapView* pView = GetMapView();
    if (!pDocument || !pView || !pView->GetSafeHwnd())
        return;
    const CGDIRect bounds = pLink->GetBoundingRect();
    CRect rect = pDocument->VDocToPaper(
        CRect(static_cast<int>(bounds.left), static_cast<int>(bounds.top),
              static_cast<int>(bounds.right), static_cast<int>(bounds.bottom)));
    // The control handles may lie outside the curve's own rectangle.
    for (const Gdiplus::Point& handle : {pLink->GetCtrlPointPos1(), pLink->GetCtrlPointPos2()}) {
        // The 8 pixel margin is added after the conversion to view coordinates, so it does not
        // grow or shrink with the zoom. A handle at (50, 30) adds the rectangle from (42, 22) to
        // (58, 38).
        const Gdiplus::Point at = pDocument->VDocToPaper(handle);
        rect.UnionRect(rect, CRect(at.X - 8, at.Y - 8, at.X + 8, at.Y + 8));
    }
    rect.InflateRect(4, 4);
    pView->InvalidateRect(&rect, FALSE);
}

void CStateRelationLinkBezier::DragTo(CPoint point, CRelationLinkBezier* pLink,
                                      CBranchRelationObjectRes* pRelation)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    const Gdiplus::Point at = pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y));
    // The movement is counted from the previous mouse point, not from the press, so m_ptLast must
    // be updated on every call. From (100, 40) to (103, 38) the step is (3, -2).
    const Gdiplus::Point move(at.X - m_ptLast.x, at.Y - m_ptLast.y);
    m_ptLast = CPoint(at.X, at.Y);
    // Repaints the place the link is about to leave; the handle case repaints again after the move
    // for the new place.
    InvalidateLink(pLink);
    auto* pNode = dynamic_cast<CBaseNode*>(ObjectUnderCursor({"CNode"}));
    switch (m_nDragPart) {
    case DRAG_CONTROL_1:
    case DRAG_CONTROL_2: {
        const bool bFirst = m_nDragPart == DRAG_CONTROL_1;
        const Gdiplus::Point from = bFirst ? pLink->GetCtrlPointPos1() : pLink->GetCtrlPointPos2();
        // The Offset calls below are given the new position, not the distance: a handle at (120,
        // 60) moved by (3, -2) is passed as (123, 58).
        const Gdiplus::Point to(from.X + move.X, from.Y + move.Y);
        if (bFirst)
            pLink->OffsetCtrlPointPos1(to);
        else
            pLink->OffsetCtrlPointPos2(to);
        pLink->LateUpdate();
        InvalidateLink(pLink);
        break;
    }
    case DRAG_START:
        // The start may not land on the link's own target, and a topic that is already the parent
        // is not set again.
        if (pNode && pNode != pLink->GetLinkTarget() && pNode != pLink->GetLinkParent())
            pLink->SetLinkParent(pNode);
        break;
    case DRAG_END:
        // The topic under the mouse must not be the link's parent, but the new target itself is
        // m_pHoverNode, which comes from the base state.
        if (pNode && pNode != pLink->GetLinkParent() && m_pHoverNode
            && m_pHoverNode != pLink->GetLinkTarget()) {
            CBaseNode* pOld = pLink->GetLinkTarget();
            // A label that named the old target names the new one.
            if (pRelation && pOld && pRelation->GetText() == pOld->GetEvaluatedName())
                pRelation->SetText(m_pHoverNode->GetEvaluatedName());
            pLink->SetLinkTarget(m_pHoverNode);
        }
        break;
    default:
        break;
    }
}

int CStateRelationLinkBezier::LButtonUp(UINT, CPoint&)
{
    Activate(false);
    // Activate returns early when the state is not active, so the count is cleared here as well.
    m_nDragCount = 0;
    return 0;
}

int CStateRelationLinkBezier::DoSetCursor(UINT, UINT)
{
    // Looks the relation up directly instead of through FindRelation, which could change the
    // selection. The cursor changes over the two ends but not over the control handles.
    auto* pRelation =
        dynamic_cast<CBranchRelationObjectRes*>(ObjectUnderCursor({"CBranchRelationObjectRes"}));
    auto* pLink =
        pRelation ? dynamic_cast<CRelationLinkBezier*>(pRelation->GetObjectLink()) : nullptr;
    CMindMapDoc* pDocument = GetMapDocument();
    HWND hWnd = GetViewWindow();
    if (!pLink || !pDocument || !hWnd)
        return 0;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ::ScreenToClient(hWnd, &cursor);
    const Gdiplus::Point at = pDocument->PaperToVDoc(Gdiplus::Point(cursor.x, cursor.y));
    if (!RelationLinkBezierHits(pLink->GetStartPointPos(), 20, at)
        && !RelationLinkBezierHits(pLink->GetEndPointPos(), 20, at))
        return 0;
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
    return 1;
}

void CStateRelationLinkBezier::Activate(bool bActivate)
{
    if (bActivate == IsActive())
        return;
    CStateTextSelector::Activate(bActivate);
    HWND hWnd = GetViewWindow();
    if (bActivate) {
        // With the capture, moves and the release still arrive when the mouse leaves the window.
        if (hWnd)
            ::SetCapture(hWnd);
        return;
    }
    if (hWnd && ::GetCapture() == hWnd)
        ::ReleaseCapture();
    m_nDragCount = 0;
    // Selecting the relation grows its bounds by the handles, which counts as a change too: a
    // press that moved nothing records no step.
    CMindMapDoc* pDocument = GetMapDocument();
    // Found again by its id: the press may have left it unselected and away from the mouse.
    auto* pLink =
        pDocument && m_shapeAtPress
            ? dynamic_cast<CRelationLinkBezier*>(pDocument->GetObjectA(m_shapeAtPress->id))
            : nullptr;
    // If the link cannot be found again this is false, so pending changes are saved rather than
    // dropped.
    const bool bUnchanged = pLink && *m_shapeAtPress == ShapeOf(*pLink);
    m_shapeAtPress.reset();
    if (pDocument && pDocument->HasPendingChanges() && !bUnchanged) {
        pDocument->UpdateDirtyObjects();
        pDocument->SaveState(pDocument->GetAppString(IDS_STATE_CONNECTION_MOVED));
    }
}

CStateRelationLinkBezier::LinkShape CStateRelationLinkBezier::ShapeOf(CRelationLinkBezier& link)
{
    return LinkShape{link.GetObjectId(), link.GetCtrlPointPos1(), link.GetCtrlPointPos2(),
                     link.GetLinkParent(), link.GetLinkTarget()};
}
