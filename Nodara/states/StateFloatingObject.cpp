/*
 * Carries the parts of a drag that do not depend on what is dragged, plus the movement by arrow
 * keys. Derived states call LButtonDown to record the press, BeyondPress to decide when a drag
 * starts, PlaceGhost on each step, and TakeRelease and DropAt at the end. Distances are measured
 * in map units and only the ghost's position is in view pixels. The keyboard path uses the same
 * active flag: the first arrow press activates the state, and the key release deactivates it and
 * saves the move.
 */
#include "states/StateFloatingObject.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"
#include "states/internal/FloatingMoves.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DisplayableObject.h>

#include <afxwin.h>

#include <algorithm>
#include <cmath>

CStateFloatingObject::CStateFloatingObject(const char* pszObjectClass, UINT nDragCursor)
    : m_pszObjectClass(pszObjectClass)
    , m_nDragCursor(nDragCursor)
{
    // Red, green and blue as they are, alpha halved.
    Gdiplus::ColorMatrix matrix = {
        {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0.5f, 0}, {0, 0, 0, 0, 1}}};
    m_attrGhost.SetColorMatrix(&matrix);
}

CStateFloatingObject::~CStateFloatingObject() = default;

void CStateFloatingObject::ShowDragCursor() const
{
    // A missing cursor resource falls back to the system's four-way arrow.
    HCURSOR hCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(m_nDragCursor));
    ::SetCursor(hCursor ? hCursor : ::LoadCursor(nullptr, IDC_SIZEALL));
}

bool CStateFloatingObject::BeyondPress(CPoint point, double dDistance) const
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return false;
    const Gdiplus::Point at = pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y));
    // The press is kept in map units, so the mouse is converted before the two are compared. A
    // distance exactly equal to the limit is not beyond it.
    return std::hypot(static_cast<double>(at.X - m_ptPress.x),
                      static_cast<double>(at.Y - m_ptPress.y))
           > dDistance;
}

int CStateFloatingObject::LButtonDown(UINT, CPoint& point)
{
    if (!WantsActivation())
        return 0;
    m_pObject = ObjectUnderCursor({m_pszObjectClass});
    // The class name finds the candidate and IsMoved confirms its type, so the casts in the
    // derived states succeed for a press that gets counted.
    if (m_pObject && !IsMoved(m_pObject))
        m_pObject = nullptr;
    CMindMapDoc* pDocument = GetMapDocument();
    if (!m_pObject || !pDocument)
        return 0;
    // Only a count of exactly 1 can become a drag. A second press without a release between them
    // makes it 2, and TakeRelease then discards both.
    ++m_nPressed;
    const Gdiplus::Point press = pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y));
    m_ptPress = CPoint(press.X, press.Y);
    return 0;
}

// The old rectangle is invalidated before it is overwritten, otherwise the previous ghost would
// stay on the screen.
void CStateFloatingObject::PlaceGhost(CPoint point, CSize size)
{
    CMindMapDoc* pDocument = GetMapDocument();
    HWND hWnd = GetViewWindow();
    if (!pDocument || !hWnd)
        return;
    ::InvalidateRect(hWnd, &m_rcGhost, TRUE);
    const Gdiplus::Point at = pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y));
    // The grab offset is in map units, so it is subtracted there and the corner converted back.
    // Subtracting it from the pixel position would let the ghost slip from the mouse at any zoom
    // but 100.
    const Gdiplus::Point corner =
        pDocument->VDocToPaper(Gdiplus::Point(at.X - m_szGrab.cx, at.Y - m_szGrab.cy));
    m_ptGhost = CPoint(corner.X, corner.Y);
    m_rcGhost = CRect(m_ptGhost, size);
    // The margin leaves room for what is painted at the ghost's edge: a ghost of 100 by 50 at (20,
    // 30) repaints from (10, 20) to (130, 90).
    m_rcGhost.InflateRect(10, 10);
    ::InvalidateRect(hWnd, &m_rcGhost, TRUE);
}

bool CStateFloatingObject::TakeRelease()
{
    // A count of 1 drops to 0 and is accepted. A count of 0 would become -1 and a count of 2 would
    // leave 1 behind, so both are reset and refused.
    if (m_nPressed-- != 1) {
        m_nPressed = 0;
        return false;
    }
    return true;
}

void CStateFloatingObject::DropAt(CPoint point)
{
    CMindMapDoc* pDocument = GetMapDocument();
    // A release close to the press changes nothing even though a drag ran: an offset of (3, 4) is
    // exactly 5 and is ignored, (4, 4) with about 5.66 counts.
    if (!pDocument || !BeyondPress(point, kDropDistance))
        return;
    const Gdiplus::Point at = pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y));
    // A topic under the mouse takes precedence over a move. Without one, a press at (100, 40) and
    // a release at (130, 20) move the selection by (30, -20).
    if (auto* pNode = dynamic_cast<CBaseNode*>(ObjectUnderCursor({"CNode"})))
        AttachSelectionTo(pNode);
    else
        MoveSelectionBy(at.X - m_ptPress.x, at.Y - m_ptPress.y);
}

bool CStateFloatingObject::MoveSelectionBy(int dx, int dy)
{
    if (CMindMapDoc* pDocument = GetMapDocument())
        nodara::internal::MoveSelectionBy(*pDocument, dx, dy);
    return true;
}

bool CStateFloatingObject::AttachSelectionTo(CBaseNode* pTarget)
{
    if (CMindMapDoc* pDocument = GetMapDocument(); pDocument && pTarget)
        nodara::internal::AttachSelectionTo(*pDocument, *pTarget, GetMapView() != nullptr);
    return true;
}

int CStateFloatingObject::DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT)
{
    // The virtual key codes run left, up, right, down without a gap, so one range check covers the
    // four arrows.
    if (nChar < VK_LEFT || nChar > VK_DOWN)
        return 0;
    CMindMapDoc* pDocument = GetMapDocument();
    // The keys move a single object. With several selected, or while another state is active, the
    // key is left alone.
    if (!pDocument || pDocument->GetCount() != 1 || IsOtherStateActive())
        return 0;
    CDisplayableObject* pObject = pDocument->GetAt(1);
    if (!pObject || !IsMoved(pObject))
        return 0;
    if (!IsActive()) {
        // The step restarts at 1 for each run and grows by one with each message: with a repeat
        // count of 1 the object moves 1, 2, 3, 4, 5 and then 5 units again.
        m_nKeyStep = 1;
        m_bScrollEnabled = 0;
        Activate(true);
    } else {
        m_nKeyStep = std::min(m_nKeyStep + 1, kMaxKeyStep);
    }
    // A held key speeds up, up to five units a message.
    const int nStep = static_cast<int>(nRepCnt) * m_nKeyStep;
    Gdiplus::Point offset(0, 0);
    if (nChar == VK_LEFT)
        offset.X = -nStep;
    else if (nChar == VK_RIGHT)
        offset.X = nStep;
    else if (nChar == VK_UP)
        offset.Y = -nStep;
    else
        offset.Y = nStep;
    // This happens when the repeat count is zero.
    if (offset.X == 0 && offset.Y == 0)
        return 0;
    // The object's old place has to enter the clipping region before the move, as its bounds are
    // different afterwards.
    pDocument->AddToClippingRegion(pObject);
    const Gdiplus::Point centre = pObject->GetFixedPosition(Gdiplus::Point(0, 0));
    pObject->SetCenterPoint(Gdiplus::Point(centre.X + offset.X, centre.Y + offset.Y));
    if (CMindMapView* pView = GetMapView()) {
        pView->InvalidateDirtyRegion();
        const CGDIRect bounds = pObject->GetBoundingRect();
        pView->ScrollRectIntoView(pDocument->VDocToPaper(
            CRect(static_cast<int>(bounds.left), static_cast<int>(bounds.top),
                  static_cast<int>(bounds.right), static_cast<int>(bounds.bottom))));
    }
    return 0;
}

int CStateFloatingObject::DoOnKeyUp(UINT, UINT, UINT)
{
    if (!IsActive())
        return 0;
    Activate(false);
    CMindMapDoc* pDocument = GetMapDocument();
    // A run of arrow presses is one step.
    if (pDocument && pDocument->HasPendingChanges()) {
        pDocument->UpdateDirtyObjects();
        pDocument->SaveState(pDocument->GetAppString(IDS_STATE_MOVE));
    }
    return 1;
}

int CStateFloatingObject::DoSetCursor(UINT, UINT)
{
    if (!IsActive())
        return 0;
    ShowDragCursor();
    return 1;
}

void CStateFloatingObject::Activate(bool bActivate)
{
    CStateTextSelector::Activate(bActivate);
    if (bActivate) {
        ShowDragCursor();
        return;
    }
    // The ghost's last place is repainted so that it disappears. m_ptPress and the grab offset are
    // kept, because a drop may still follow the deactivation.
    if (HWND hWnd = GetViewWindow())
        ::InvalidateRect(hWnd, &m_rcGhost, TRUE);
    m_pGhost.reset();
    // The object is not owned and may be deleted after the gesture, so the pointer is not kept
    // beyond it.
    m_pObject = nullptr;
    m_bScrollEnabled = 1;
}
