/*
 * Lets the user resize the selected object by its frame: pressing on a handle runs an MFC
 * rectangle tracker in view pixels, and the outcome is written back to the frame in document units
 * as one undo step. TrackerRect turns the frame into pixels for both the cursor test and the drag,
 * and LButtonDown undoes that conversion at the end. The drag and Draw share m_tracker: each
 * change of its rectangle invalidates the view, and Draw paints the dashed frame and the handles
 * from it.
 */
#include "states/StateSizeDrag.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"

#include <NdBase/DrawingEngine.h>
#include <NdBase/ImageView.h>
#include <NdBase/SelectRect.h>

#include <afxwin.h>

// Only a corner drag is corrected; the edge handles keep the base class's result.
void CStateSizeDrag::CSizeTracker::AdjustRect(int nHandle, LPRECT lpRect)
{
    CRectTracker::AdjustRect(nHandle, lpRect);
    const bool bShift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if ((!bShift && !m_bKeepAspect) || nHandle < hitTopLeft || nHandle > hitBottomLeft)
        return;
    const int nStartWidth = m_rcStart.Width();
    const int nStartHeight = m_rcStart.Height();
    if (nStartWidth <= 0 || nStartHeight <= 0)
        return;
    // Both ratios are growth relative to the start size. From 200 x 100 dragged to 250 x 150, rx
    // is 0.25 and ry is 0.5, so the height is cut back to 125 and the shape stays 2:1.
    const double rx = static_cast<double>(lpRect->right - lpRect->left - nStartWidth) / nStartWidth;
    const double ry =
        static_cast<double>(lpRect->bottom - lpRect->top - nStartHeight) / nStartHeight;
    // The dragged side is the one that moves, so the opposite corner stays in place.
    const bool bTop = nHandle == hitTopLeft || nHandle == hitTopRight;
    const bool bLeft = nHandle == hitTopLeft || nHandle == hitBottomLeft;
    // The dimension that grew relatively more follows the other.
    if (rx < ry) {
        const int nHeight = static_cast<int>(nStartHeight * (1 + rx));
        if (bTop)
            lpRect->top = lpRect->bottom - nHeight;
        else
            lpRect->bottom = lpRect->top + nHeight;
    } else {
        const int nWidth = static_cast<int>(nStartWidth * (1 + ry));
        if (bLeft)
            lpRect->left = lpRect->right - nWidth;
        else
            lpRect->right = lpRect->left + nWidth;
    }
}

CRect CStateSizeDrag::CSizeTracker::DrawnRect(const CRect& rect) const
{
    CRect drawn = rect;
    drawn.NormalizeRect();
    drawn.InflateRect(m_nHandleSize + 2, m_nHandleSize + 2);
    return drawn;
}

// The old area is repainted too, otherwise the previous frame and handles would remain on screen.
// UpdateWindow paints at once, while the tracker's own message loop is still running.
void CStateSizeDrag::CSizeTracker::OnChangedRect(const CRect& rectOld)
{
    if (!m_hWnd || !m_bTracking)
        return;
    const CRect old = DrawnRect(rectOld);
    const CRect now = DrawnRect(m_rect);
    ::InvalidateRect(m_hWnd, &old, TRUE);
    ::InvalidateRect(m_hWnd, &now, TRUE);
    ::UpdateWindow(m_hWnd);
}

void CStateSizeDrag::Draw(CDrawingEngine* pEngine)
{
    if (!IsActive() || !m_tracker.m_bTracking || !pEngine)
        return;
    Gdiplus::Graphics* pGraphics = pEngine->GetTopGraphics(eGraphicBitmap);
    if (!pGraphics)
        return;
    CPoint offset(0, 0);
    // Where the whole document fits, the bitmap starts where the document does.
    if (pEngine->TotalDocWidthShown() || pEngine->TotalDocHeightShown()) {
        const CRect doc = pEngine->GetDocOnScreenRect();
        offset = CPoint(-doc.left, -doc.top);
    }
    CRect rect = m_tracker.m_rect;
    rect.NormalizeRect();
    rect.OffsetRect(offset);
    Gdiplus::Pen frame(Gdiplus::Color(0xFF404040), 1.0f);
    frame.SetDashStyle(Gdiplus::DashStyleDash);
    pGraphics->DrawRectangle(&frame, rect.left, rect.top, rect.Width() - 1, rect.Height() - 1);
    const Gdiplus::SolidBrush fill(Gdiplus::Color(0xFFFFFFFF));
    const Gdiplus::Pen edge(Gdiplus::Color(0xFF000000), 1.0f);
    // The handle codes run through the four corners and then the four sides; hitMiddle comes after
    // hitLeft and has no square.
    for (int nHandle = CRectTracker::hitTopLeft; nHandle <= CRectTracker::hitLeft; ++nHandle) {
        CRect handle = m_tracker.HandleRect(nHandle);
        handle.NormalizeRect();
        handle.OffsetRect(offset);
        pGraphics->FillRectangle(&fill, handle.left, handle.top, handle.Width(), handle.Height());
        pGraphics->DrawRectangle(&edge, handle.left, handle.top, handle.Width() - 1,
                                 handle.Height() - 1);
    }
}

bool CStateSizeDrag::WantsActivation()
{
    return ObjectUnderCursor({"CSelectRect"}) != nullptr;
}

// The caller has made sure that the frame and the map exist. A width of 80 at zoom 150 becomes 120
// pixels, before the extra pixel on each side.
CRect CStateSizeDrag::TrackerRect(CSelectRect* pFrame) const
{
    CMindMapDoc* pDocument = GetMapDocument();
    const CGDIRect bounds = pFrame->GetBoundingRect();
    const Gdiplus::Point corner = pDocument->VDocToPaper(
        Gdiplus::Point(static_cast<int>(bounds.left), static_cast<int>(bounds.top)));
    const int nZoom = pDocument->GetZoomFactor();
    const int nWidth = static_cast<int>((bounds.right - bounds.left) * nZoom / 100);
    const int nHeight = static_cast<int>((bounds.bottom - bounds.top) * nZoom / 100);
    CRect rect(corner.X, corner.Y, corner.X + nWidth, corner.Y + nHeight);
    rect.InflateRect(1, 1);
    return rect;
}

int CStateSizeDrag::DoSetCursor(UINT, UINT)
{
    auto* pFrame = dynamic_cast<CSelectRect*>(ObjectUnderCursor({"CSelectRect"}));
    CMindMapView* pView = GetMapView();
    if (!pFrame || !pView || !GetMapDocument())
        return 0;
    // A local tracker keeps hovering from touching the state of m_tracker.
    CRectTracker tracker(TrackerRect(pFrame), CRectTracker::resizeInside);
    tracker.m_nHandleSize = pFrame->GetHandleSize();
    CPoint point;
    ::GetCursorPos(&point);
    pView->ScreenToClient(&point);
    const int nHit = tracker.HitTest(point);
    if (nHit < CRectTracker::hitTopLeft || nHit > CRectTracker::hitLeft)
        return 0;
    return tracker.SetCursor(pView, HTCLIENT);
}

int CStateSizeDrag::LButtonDown(UINT, CPoint& point)
{
    if (!WantsActivation())
        return 0;
    auto* pFrame = dynamic_cast<CSelectRect*>(ObjectUnderCursor({"CSelectRect"}));
    CMindMapDoc* pDocument = GetMapDocument();
    CMindMapView* pView = GetMapView();
    if (!pFrame || !pDocument || !pView)
        return 0;
    // Reset on each press, or a picture's setting would carry over to the next object.
    m_tracker.m_bKeepAspect = false;
    m_tracker.m_rect = TrackerRect(pFrame);
    m_tracker.m_rcStart = m_tracker.m_rect;
    m_tracker.m_nHandleSize = pFrame->GetHandleSize();
    m_tracker.m_hWnd = pView->GetSafeHwnd();
    if (auto* pImage = dynamic_cast<CImageView*>(pFrame->GetOwner()))
        m_tracker.m_bKeepAspect = pImage->MaintainAspectRatio();

    // Draw paints nothing unless the state is active and m_bTracking is set, and Track does not
    // return until the drag ends, so both come before it.
    Activate(true);
    m_tracker.m_bTracking = true;
    // Track returns zero when Escape cancels the drag, and then neither the frame nor the undo
    // history changes.
    if (m_tracker.HitTest(point) != CRectTracker::hitMiddle && m_tracker.Track(pView, point)) {
        CRect tracked = m_tracker.m_rect;
        tracked.NormalizeRect();
        tracked.DeflateRect(1, 1); // the margin the tracker was given
        const Gdiplus::Point corner =
            pDocument->PaperToVDoc(Gdiplus::Point(tracked.left, tracked.top));
        const int nZoom = pDocument->GetZoomFactor();
        // The reverse of TrackerRect: 120 pixels at zoom 150 give back 80.
        const Gdiplus::Rect rect(corner.X, corner.Y, tracked.Width() * 100 / nZoom,
                                 tracked.Height() * 100 / nZoom);
        m_tracker.m_rcStart = m_tracker.m_rect;
        pFrame->SetBoundingRect(rect);
        pDocument->UpdateDirtyObjects();
        pDocument->SaveState(pDocument->GetAppString(IDS_STATE_SIZE_CHANGED));
    }
    m_tracker.m_bTracking = false;
    Activate(false);
    pDocument->NotifyWindows(CSelectSet::SELECTION_CHANGED);
    return 1;
}
