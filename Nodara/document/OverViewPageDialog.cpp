/*
 * Draws the map once into a cached bitmap and paints that with a shaded frame over the part the
 * view shows. UpdateView is the full path: placement first, then the frame and the bitmap, which
 * both depend on it, then the repaint. UpdateViewport moves only the frame and reuses the bitmap.
 * Dragging runs the other way: a panel point becomes a map point, the view scrolls there, and the
 * frame is read back from the document.
 */
#include "document/OverViewPageDialog.h"

#include "document/IMapScroller.h"
#include "document/MindMapDoc.h"
#include "res/StatesRes.h"

#include <NdBase/DocumentNode.h>

#include <afxdocview.h>

#include <algorithm>

BEGIN_MESSAGE_MAP(COverViewPageDialog, CBCGPDockingControlBar)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

COverViewPageDialog::COverViewPageDialog() = default;

COverViewPageDialog::~COverViewPageDialog() = default;

// Drops what belongs to the old map but draws nothing; the new map appears with the next
// UpdateView. Zeroing the map size makes ComputeScale take the next size as a new one.
void COverViewPageDialog::SetDocument(CMindMapDoc* pDocument)
{
    m_pDocument = pDocument;
    if (m_pPicture) {
        // The graphics object draws into the bitmap, so it goes first.
        m_pPictureGraphics.reset();
        m_pPicture.reset();
    } else {
        m_placement.box = Box();
    }
    m_mapSize = CSize(0, 0);
}

// Fits the map by the tighter side and centres it along the other. A client of 200 x 100 and a map
// of 400 x 400 give scales 0.5 and 0.25; the smaller wins, so the box is 100 x 100 at x 50, y 0. A
// map without area gives scale 0 and an empty box, which the drawing and mouse code take as no
// picture.
COverViewPageDialog::Placement COverViewPageDialog::ComputePlacement(CSize client, CSize map)
{
    Placement placement;
    if (map.cx <= 0 || map.cy <= 0)
        return placement;
    const float fHorizontal = static_cast<float>(client.cx) / static_cast<float>(map.cx);
    const float fVertical = static_cast<float>(client.cy) / static_cast<float>(map.cy);
    if (fHorizontal < fVertical) {
        const int nHeight = static_cast<int>(fHorizontal * static_cast<float>(map.cy));
        placement.box = {0, (client.cy - nHeight) / 2, client.cx, nHeight};
        placement.fScale = fHorizontal;
    } else {
        const int nWidth = static_cast<int>(fVertical * static_cast<float>(map.cx));
        placement.box = {(client.cx - nWidth) / 2, 0, nWidth, client.cy};
        placement.fScale = fVertical;
    }
    return placement;
}

// With scale 0.25 and the box at x 50, y 0, a shown area of 200 x 100 at 100, 100 becomes a frame
// of 50 x 25 at 75, 25. Fractions are cut off, and the frame is not clipped to the box.
COverViewPageDialog::Box COverViewPageDialog::ComputeFrame(const Gdiplus::RectF& shown,
                                                           const Placement& placement)
{
    const float fScale = placement.fScale;
    return {static_cast<int>(shown.X * fScale + static_cast<float>(placement.box.x)),
            static_cast<int>(shown.Y * fScale + static_cast<float>(placement.box.y)),
            static_cast<int>(shown.Width * fScale), static_cast<int>(shown.Height * fScale)};
}

// The inverse of ComputeFrame, for the frame's corner: in that example the point 100, 37 less half
// the frame (25 and 12) and the box offset leaves 25, 25, which divided by 0.25 is map point 100,
// 100. Past the picture's left or top edge the result turns negative; it is not limited here.
CPoint COverViewPageDialog::ScrollTarget(CPoint point, const Box& frame, const Placement& placement)
{
    if (placement.fScale <= 0)
        return CPoint(0, 0);
    const float fX = static_cast<float>(point.x - frame.width / 2 - placement.box.x);
    const float fY = static_cast<float>(point.y - frame.height / 2 - placement.box.y);
    return CPoint(static_cast<int>(fX / placement.fScale), static_cast<int>(fY / placement.fScale));
}

// Needs a document; UpdateView checks for one before calling.
void COverViewPageDialog::ComputeScale()
{
    CRect client;
    GetClientRect(&client);
    const Gdiplus::Size docSize = m_pDocument->GetDocSize();
    const CSize mapSize(docSize.Width, docSize.Height);
    if (mapSize != m_mapSize) {
        m_mapSize = mapSize;
        if (mapSize.cx > 0 && mapSize.cy > 0)
            m_fScale =
                std::min(static_cast<float>(client.Height()) / static_cast<float>(mapSize.cy),
                         static_cast<float>(client.Width()) / static_cast<float>(mapSize.cx));
    }
    // Done on every call and not just for a new map size, as a resized panel moves the picture
    // too. A map width of 0 leaves the last placement standing.
    if (m_mapSize.cx != 0) {
        m_placement = ComputePlacement(client.Size(), m_mapSize);
        m_fScale = m_placement.fScale;
    }
}

// Uses the scale and placement as they stand, so a changed map or panel size has to go through
// ComputeScale first. The old picture goes even when no new one can be made, and OnPaint then
// fills the panel white.
void COverViewPageDialog::RenderMap()
{
    if (!m_pDocument)
        return;
    m_pPictureGraphics.reset();
    m_pPicture.reset();
    auto* pRoot = dynamic_cast<CDocumentNode*>(m_pDocument->GetDocumentNode());
    if (!pRoot || m_placement.box.width <= 0 || m_placement.box.height <= 0)
        return;
    m_pPicture = std::make_unique<Gdiplus::Bitmap>(m_placement.box.width, m_placement.box.height,
                                                   Gdiplus::PixelFormat32bppARGB);
    m_pPictureGraphics = std::make_unique<Gdiplus::Graphics>(m_pPicture.get());
    m_pPictureGraphics->SetPageUnit(Gdiplus::UnitPixel);
    // With the page scale set, the root draws itself in map units and lands in panel pixels.
    m_pPictureGraphics->SetPageScale(m_fScale);
    const Gdiplus::Color* pBackground = pRoot->GetBGColor();
    m_pPictureGraphics->Clear(pBackground ? *pBackground : Gdiplus::Color(0xFFFFFFFF));
    m_pPictureGraphics->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    DrawInfo info;
    info.pGraphics = m_pPictureGraphics.get();
    info.eSmoothingMode = Gdiplus::SmoothingModeHighSpeed;
    info.nLayer = 0;
    info.nRenderMode = RENDER_OUTLINE;
    info.bShadows = false;
    info.nFlags = DRAW_WHOLE_MAP;
    info.bSelection = true;
    pRoot->Draw(info);
}

// Works without a window too, as the map is rendered into the bitmap; only the repaint needs the
// handle.
void COverViewPageDialog::RedrawMap()
{
    RenderMap();
    if (GetSafeHwnd())
        Invalidate();
}

// A hidden panel returns before the new area is stored, so the change still counts as one when the
// panel is next asked while visible.
void COverViewPageDialog::UpdateViewport()
{
    if (!m_pDocument || !GetSafeHwnd() || !IsWindowVisible())
        return;
    const Gdiplus::RectF shown = m_pDocument->GetShownVDocRect();
    if (shown.Equals(m_shownArea))
        return;
    m_shownArea = shown;
    m_frame = ComputeFrame(shown, m_placement);
    // During UpdateView the frame is brought up to date here, but painting is left to the redraw
    // at that method's end.
    if (!m_bUpdating)
        RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void COverViewPageDialog::UpdateView()
{
    if (!GetSafeHwnd())
        return;
    if (!m_pDocument || !IsWindowVisible()) {
        Invalidate();
        return;
    }
    m_bUpdating = true;
    ComputeScale();
    m_shownArea = m_pDocument->GetShownVDocRect();
    m_frame = ComputeFrame(m_shownArea, m_placement);
    RenderMap();
    m_bUpdating = false;
    RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void COverViewPageDialog::OnPaint()
{
    // Constructed before the early returns, because it validates the update region; without that
    // Windows would go on sending WM_PAINT.
    CPaintDC dc(this);
    if (!IsWindowVisible())
        return;
    CRect client;
    GetClientRect(&client);
    if (!m_pPicture) {
        dc.FillSolidRect(client, RGB(255, 255, 255));
        return;
    }
    const int nWidth = static_cast<int>(m_pPicture->GetWidth());
    const int nHeight = static_cast<int>(m_pPicture->GetHeight());
    // The frame is drawn on a copy, so the cached picture stays free of it and serves the next
    // frame position. The screen gets the finished image in one step.
    Gdiplus::Bitmap composed(nWidth, nHeight, Gdiplus::PixelFormat32bppARGB);
    {
        // The block ends this object's life, and with it its hold on the copy, before the copy is
        // drawn to the screen.
        Gdiplus::Graphics graphics(&composed);
        graphics.DrawImage(m_pPicture.get(), 0, 0, nWidth, nHeight);
        // The frame in the picture's own coordinates.
        const int x = m_frame.x - m_placement.box.x;
        const int y = m_frame.y - m_placement.box.y;
        Gdiplus::SolidBrush shade(Gdiplus::Color(0x64, 0, 0, 0));
        graphics.FillRectangle(&shade, x, y, m_frame.width, m_frame.height);
        Gdiplus::Pen outline(Gdiplus::Color(0xFF, 0, 0, 0), 1);
        // A one-pixel outline of width w covers w + 1 pixels, hence the 1 taken off: a frame 50
        // wide is outlined from x to x + 49.
        graphics.DrawRectangle(&outline, x, y, m_frame.width - 1, m_frame.height - 1);
    }
    Gdiplus::Graphics target(dc.GetSafeHdc());
    // A picture larger than the client, as after the panel shrank, starts at 0 instead of a
    // negative offset.
    const int left = nWidth < client.Width() ? (client.Width() - nWidth) >> 1 : 0;
    const int top = nHeight < client.Height() ? (client.Height() - nHeight) >> 1 : 0;
    target.DrawImage(&composed, left, top, nWidth, nHeight);
}

BOOL COverViewPageDialog::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    if (m_placement.box.width == 0) {
        pDC->FillSolidRect(client, RGB(255, 255, 255));
        return TRUE;
    }
    // Only the surroundings are filled; the picture's own area is left to OnPaint, which avoids a
    // flash of grey. For a client of 200 x 100 and a box of 100 x 100 at x 50, the top and bottom
    // bands are empty and the side bands are 50 wide.
    if (m_pDocument) {
        // The panel's grey around the picture, in the four bands beside it.
        const COLORREF grey = RGB(0x87, 0x87, 0x87);
        const Box& box = m_placement.box;
        pDC->FillSolidRect(0, 0, client.Width(), box.y, grey);
        pDC->FillSolidRect(0, box.y + box.height, client.Width(),
                           client.Height() - box.y - box.height, grey);
        pDC->FillSolidRect(0, box.y, box.x, box.height, grey);
        pDC->FillSolidRect(box.x + box.width, box.y, client.Width() - box.x - box.width, box.height,
                           grey);
        return TRUE;
    }
    return CBCGPDockingControlBar::OnEraseBkgnd(pDC);
}

IMapScroller* COverViewPageDialog::FirstScrollView() const
{
    return m_pDocument ? dynamic_cast<IMapScroller*>(m_pDocument->GetFirstEnabledView()) : nullptr;
}

// A press outside the picture is left to the docking bar. One on the picture but beside the frame
// starts no drag.
void COverViewPageDialog::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_placement.box.Contains(point)) {
        CBCGPDockingControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    m_bCursorJump = true;
    if (!m_pDocument)
        return;
    if (!m_frame.Contains(point)) {
        m_bDragging = false;
        return;
    }
    m_bDragging = true;
    // ScrollTarget centres the frame on the pointer. Putting the pointer at the frame's centre
    // first keeps the frame from leaping at the first move.
    CPoint centre(m_frame.x + m_frame.width / 2, m_frame.y + m_frame.height / 2);
    ClientToScreen(&centre);
    // The move this causes must not scroll the view.
    m_bCursorJump = false;
    ::SetCursorPos(centre.x, centre.y);
    m_bCursorJump = true;
    // Keeps the moves and the button release coming when the pointer leaves the panel; OnLButtonUp
    // gives the capture back.
    SetCapture();
}

void COverViewPageDialog::OnMouseMove(UINT nFlags, CPoint point)
{
    CBCGPDockingControlBar::OnMouseMove(nFlags, point);
    IMapScroller* pView = FirstScrollView();
    if (!pView)
        return;
    if (m_frame.Contains(point))
        ::SetCursor(::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_STATE_PAN)));
    if (!m_bCursorJump || !m_bDragging)
        return;
    m_scrollTarget = ScrollTarget(point, m_frame, m_placement);
    // The zoom is a percentage while the view scrolls in zoomed units: at 150, map x 100 is view x
    // 150, and from a position of 120 the view is scrolled by 30.
    const float fZoom = static_cast<float>(m_pDocument->GetZoomFactor()) * 0.01f;
    const CPoint current = pView->GetMapScrollPosition();
    pView->ScrollMapBy(
        CSize(static_cast<int>(fZoom * static_cast<float>(m_scrollTarget.x)) - current.x,
              static_cast<int>(fZoom * static_cast<float>(m_scrollTarget.y)) - current.y));
    // One pixel is enough to make the view paint at once, together with whatever is already
    // invalid in it, so it keeps up with the drag.
    CRect pending(0, 0, 1, 1);
    if (auto* pWnd = dynamic_cast<CWnd*>(pView))
        pWnd->RedrawWindow(&pending, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    // The frame follows the area the view now shows, not the pointer, so the two agree even where
    // the view did not scroll the full way.
    UpdateViewport();
    m_lastMouse = point;
}

void COverViewPageDialog::OnLButtonUp(UINT nFlags, CPoint point)
{
    CBCGPDockingControlBar::OnLButtonUp(nFlags, point);
    m_bCursorJump = false;
    m_bDragging = false;
    // Capture taken by another window in the meantime is left alone.
    if (::GetCapture() == GetSafeHwnd())
        ReleaseCapture();
    if (!m_pDocument)
        return;
    m_pDocument->ResetClippingRegion();
    if (CWnd* pView = m_pDocument->GetFirstEnabledView())
        pView->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void COverViewPageDialog::OnSize(UINT nType, int cx, int cy)
{
    CBCGPDockingControlBar::OnSize(nType, cx, cy);
    // A height of 0, as when minimised, offers nothing to fit the map into, so the last picture
    // and placement are kept.
    if (m_pDocument && cy != 0)
        UpdateView();
}
