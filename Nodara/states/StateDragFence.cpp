/*
 * Draws a rubber-band rectangle over the map and selects the objects it catches. LButtonDown notes
 * the start and counts the press, MouseMove activates the state once the mouse has gone far
 * enough, and LButtonUp runs the hit test and deactivates it. m_nPressed ties these together:
 * exactly 1 means a valid press, and other values cancel the drag. The fence is kept in the view
 * window's coordinates and converted for drawing and for the hit test.
 */
#include "states/StateDragFence.h"

#include "document/MindMapDoc.h"
#include "states/MindMapView.h"

#include <NdBase/DisplayableObject.h>
#include <NdBase/DrawingEngine.h>

#include <afxwin.h>

#include <algorithm>
#include <cmath>
#include <list>

namespace {

bool FenceKeyDown(int nVirtKey)
{
    return (::GetKeyState(nVirtKey) & 0x8000) != 0;
}

} // namespace

CStateDragFence::CStateDragFence()
    : m_penFence(std::make_unique<Gdiplus::Pen>(Gdiplus::Color(0xFFFF0000), 1.0f))
{
    const Gdiplus::HatchBrush hatch(Gdiplus::HatchStyle50Percent, Gdiplus::Color(0xFF000000),
                                    Gdiplus::Color(0xFFC0C0C0));
    // The hatch replaces the red the pen was created with.
    m_penFence->SetBrush(&hatch);
}

CStateDragFence::~CStateDragFence() = default;

bool CStateDragFence::WantsActivation()
{
    CMindMapView* pView = GetMapView();
    return pView && FenceKeyDown(VK_LBUTTON) && !FenceKeyDown(VK_SHIFT)
           && pView->GetObjectsUnderCursor().IsEmpty();
}

int CStateDragFence::LButtonDown(UINT, CPoint& point)
{
    if (!WantsActivation())
        return 0;
    // A second press before the count is reset makes it 2, and MouseMove then cancels.
    ++m_nPressed;
    m_ptStart = point;
    m_rcFence.SetRectEmpty();
    return 0;
}

int CStateDragFence::MouseMove(UINT nFlags, CPoint& point)
{
    const bool bActive = IsActive();
    if (!bActive && !(nFlags & MK_LBUTTON))
        m_nPressed = 0; // a release another state took
    if (!bActive && !WantsActivation())
        return 0;
    if (m_nPressed != 1 || (bActive && !(nFlags & MK_LBUTTON))) {
        Activate(false);
        return 1;
    }
    if (!bActive) {
        const double distance = std::hypot(point.x - m_ptStart.x, point.y - m_ptStart.y);
        if (distance <= kStartDistance)
            return 0;
        Activate(true);
    }
    UpdateFence(point);
    CStateScrollBase::MouseMove(nFlags, point);
    return 1;
}

void CStateDragFence::UpdateFence(CPoint point)
{
    InvalidateFence();
    // Works for a drag in any direction: from (100, 80) to (40, -10) it gives left 40, top 0,
    // right 100, bottom 80.
    CRect fence(std::max<LONG>(0, std::min(m_ptStart.x, point.x)),
                std::max<LONG>(0, std::min(m_ptStart.y, point.y)), std::max(m_ptStart.x, point.x),
                std::max(m_ptStart.y, point.y));
    if (CMindMapDoc* pDocument = GetMapDocument()) {
        // The document's far edge as the view shows it.
        const Gdiplus::Size doc = pDocument->GetDocSize();
        const Gdiplus::Point edge = pDocument->VDocToPaper(Gdiplus::Point(doc.Width, doc.Height));
        fence.right = std::min<LONG>(fence.right, edge.X);
        fence.bottom = std::min<LONG>(fence.bottom, edge.Y);
    }
    // A start beyond the document's edge would turn the fence inside out: left 900 with the edge
    // at 800 gives right 800, which is raised to 900 for a width of 0.
    fence.right = std::max(fence.right, fence.left);
    fence.bottom = std::max(fence.bottom, fence.top);
    m_rcFence = fence;
    InvalidateFence();
}

void CStateDragFence::InvalidateFence()
{
    HWND hWnd = GetViewWindow();
    if (!hWnd)
        return;
    const CRect& r = m_rcFence;
    // A fence under 20 either way is redrawn whole, since little would be left inside the band; at
    // 20 by 20 the outer region is 30 by 30 and the inner 10 by 10.
    if (r.Width() < 20 || r.Height() < 20) {
        const CRect area(r.left - 5, r.top - 5, r.right + 10, r.bottom + 10);
        ::InvalidateRect(hWnd, &area, TRUE);
        return;
    }
    // Only the band along the border changes.
    HRGN hOuter = ::CreateRectRgn(r.left - 5, r.top - 5, r.right + 5, r.bottom + 5);
    HRGN hInner = ::CreateRectRgn(r.left + 5, r.top + 5, r.right - 5, r.bottom - 5);
    ::CombineRgn(hOuter, hOuter, hInner, RGN_DIFF);
    ::InvalidateRgn(hWnd, hOuter, TRUE);
    ::DeleteObject(hInner);
    ::DeleteObject(hOuter);
}

void CStateDragFence::OnDragScrolled(int dx, int dy)
{
    // The start moves with the scrolled map and so stays on the same spot of it.
    m_ptStart.Offset(dx, dy);
    InvalidateFence();
    UpdateFence([this] {
        CPoint point;
        ::GetCursorPos(&point);
        ::ScreenToClient(GetViewWindow(), &point);
        return point;
    }());
}

void CStateDragFence::Activate(bool bActivate)
{
    CStateScrollBase::Activate(bActivate);
    HWND hWnd = GetViewWindow();
    if (bActivate) {
        // Capture keeps mouse messages coming when the cursor leaves the window.
        if (hWnd)
            ::SetCapture(hWnd);
        return;
    }
    if (hWnd && ::GetCapture() == hWnd)
        ::ReleaseCapture();
    InvalidateFence();
    m_nPressed = 0;
}

void CStateDragFence::Draw(CDrawingEngine* pEngine)
{
    if (m_nPressed != 1 || !pEngine)
        return;
    Gdiplus::Graphics* pGraphics = pEngine->GetTopGraphics(eGraphicBitmap);
    if (!pGraphics)
        return;
    const Gdiplus::Rect fence = pEngine->ScreenToPaper(
        Gdiplus::Rect(m_rcFence.left, m_rcFence.top, m_rcFence.Width(), m_rcFence.Height()));
    pGraphics->DrawRectangle(m_penFence.get(), fence);
}

int CStateDragFence::LButtonUp(UINT, CPoint&)
{
    // Compares before counting down: 1 passes and becomes 0. A release without a press takes 0 to
    // -1, and Activate(false) sets it back to 0.
    if (m_nPressed-- != 1) {
        Activate(false);
        return 0;
    }
    CMindMapDoc* pDocument = GetMapDocument();
    // A press that never became a drag leaves the selection as it was.
    if (!IsActive() || !pDocument) {
        m_nPressed = 0;
        return 0;
    }
    if (!FenceKeyDown(VK_CONTROL))
        pDocument->CSelectSet::Clear(false);
    std::list<CDisplayableObject*> found;
    if (CDisplayableObject* pRoot = pDocument->GetDrawNode()) {
        const Gdiplus::Rect fence = pDocument->PaperToVDoc(
            Gdiplus::Rect(m_rcFence.left, m_rcFence.top, m_rcFence.Width(), m_rcFence.Height()));
        pRoot->HitTest(fence, found, true);
    }
    if (!found.empty()) {
        pDocument->ResetClippingRegion();
        pDocument->HoldBackNotices(true);
        for (CDisplayableObject* pObject : found)
            pDocument->ToggleSelect(pObject, true);
    }
    pDocument->NotifyWindows(
        CSelectSet::SELECTION_ADDED); // also when nothing was caught; ends the hold-back
    Activate(false);
    return 1;
}
