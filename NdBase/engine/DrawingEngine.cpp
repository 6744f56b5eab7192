/*
 * Gathers changed document areas in a clipping region, redraws them into a shared map bitmap and
 * paints that bitmap, with a temporary overlay, on a device. SetClippingRegion and
 * AddToClippingRegion collect areas already moved by the bitmap offset; CreateMap then draws the
 * objects there on a scratch bitmap, copies the pixels back and empties the region; DrawDoc shows
 * the result and wipes the overlay. The bitmaps and their graphics are static and so shared
 * between engines, while zoom, scroll position, client size and region belong to the instance. The
 * coordinate conversions at the end rest on those instance values, so these must be up to date
 * before a conversion or a paint.
 */
#include "DrawingEngine.h"

#include "DisplayableObject.h"
#include "DocumentNode.h"
#include "DrawObjectHolder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

// Being static, these carry the page scale, transform and clip left by whichever engine used them
// last, which is why the methods below set what they need before drawing.
Gdiplus::Graphics* CDrawingEngine::m_pStdGraphics = nullptr;
Gdiplus::Bitmap* CDrawingEngine::m_pMemBitmap = nullptr;
Gdiplus::Graphics* CDrawingEngine::m_pMemGraphics = nullptr;
Gdiplus::Bitmap* CDrawingEngine::m_pMemBitmapTop = nullptr;
Gdiplus::Graphics* CDrawingEngine::m_pMemGraphicsTop = nullptr;

namespace {

// Whether anything may have been drawn on the shared overlay since it was last cleared (the
// program clears it as it makes it). Composing a blank overlay leaves the map as it stands,
// yet cost a bitmap the size of the window and two passes over it on every first paint, and
// clearing a blank one a pass on every paint.
std::atomic<bool> s_bOverlayDrawn{false};

// The map is drawn on this bitmap, of the map bitmap's size, and its area copied back. Drawn
// straight onto the map bitmap under a clip of a local repaint's area, a thin line crossing the
// clip's edge is cut there before it is stepped along, so its anti-aliased pixels inside come out
// unlike those of a whole repaint; here it is cut where a whole repaint cuts it. Kept for the
// process, as the map bitmap is.
Gdiplus::Bitmap* s_pScratchPaintBitmap = nullptr;
// Draws on the bitmap above; the two are made, replaced and dropped as a pair.
Gdiplus::Graphics* s_pScratchPaintGraphics = nullptr;

/// The scratch graphics, matching `map` in size; null where it cannot be made.
Gdiplus::Graphics* DrawingEngineScratchGraphics(const Gdiplus::Bitmap& map)
{
    // The size is compared on each call, so a map bitmap remade at another size gets a new scratch
    // bitmap at its next paint.
    const UINT nWidth = map.GetWidth();
    const UINT nHeight = map.GetHeight();
    if (s_pScratchPaintBitmap && s_pScratchPaintBitmap->GetWidth() == nWidth
        && s_pScratchPaintBitmap->GetHeight() == nHeight)
        return s_pScratchPaintGraphics;
    // The graphics goes before the bitmap it draws on. Both pointers are then cleared, so that a
    // failure further down leaves no dangling pair for the next call to reuse.
    delete s_pScratchPaintGraphics;
    delete s_pScratchPaintBitmap;
    s_pScratchPaintGraphics = nullptr;
    s_pScratchPaintBitmap = nullptr;
    if (nWidth == 0 || nHeight == 0)
        return nullptr;
    // Local owners hold both objects until both have proved usable: an early return frees them,
    // the graphics first, and the shared pointers stay null.
    auto pBitmap = std::make_unique<Gdiplus::Bitmap>(
        static_cast<INT>(nWidth), static_cast<INT>(nHeight), Gdiplus::PixelFormat32bppARGB);
    if (pBitmap->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    auto pGraphics = std::make_unique<Gdiplus::Graphics>(pBitmap.get());
    if (pGraphics->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    pGraphics->SetPageUnit(Gdiplus::UnitPixel);
    // Opaque throughout, so that what blends over it takes the quicker way.
    pGraphics->Clear(Gdiplus::Color(0xFFFFFFFF));
    s_pScratchPaintBitmap = pBitmap.release();
    s_pScratchPaintGraphics = pGraphics.release();
    return s_pScratchPaintGraphics;
}

} // namespace

// A new engine starts with a whole repaint pending: the infinite region agrees with
// m_bFullRepaint, which starts true.
CDrawingEngine::CDrawingEngine()
    : m_pDrawObjectHolder(std::make_unique<CDrawObjectHolder>())
{
    m_clippingRegion.MakeInfinite();
}

// Defined here, where CDrawObjectHolder is a complete type, because the unique_ptr member has to
// delete it.
CDrawingEngine::~CDrawingEngine() = default;

// Unites the object's bounding rectangle and the bounds it reports as drawn, so that the place it
// left is redrawn along with the place it now takes. Does nothing during a pending whole repaint,
// or where the bounding rectangle is empty.
void CDrawingEngine::AddToClippingRegion(CDisplayableObject* pObject)
{
    if (!pObject || m_bFullRepaint)
        return;
    Gdiplus::Rect bounds = pObject->GetBoundingRect().GetRect();
    if (bounds.Width <= 0 || bounds.Height <= 0)
        return;
    // Widens the rectangle by 5 units on each side: 100, 100, 50 x 20 becomes 95, 95, 60 x 30.
    bounds.Inflate(5, 5);
    // The call moves the rectangle passed to it by the bitmap offset, so `bounds` is no longer in
    // plain document units afterwards.
    SetClippingRegion(&bounds, Gdiplus::CombineModeUnion);
    Gdiplus::Rect drawn = pObject->GetDrawnBounds();
    if (drawn.Width > 0 && drawn.Height > 0) {
        drawn.Inflate(5, 5);
        SetClippingRegion(&drawn, Gdiplus::CombineModeUnion);
    }
}

// The page scale is set again at each request because other methods use this graphics at a scale
// of 1. A zoom of 150 gives 1.5.
Gdiplus::Graphics* CDrawingEngine::GetMemoryGraphics()
{
    if (m_pMemGraphics)
        m_pMemGraphics->SetPageScale(static_cast<Gdiplus::REAL>(GetZoomFactor() * 0.01));
    return m_pMemGraphics;
}

Gdiplus::Graphics* CDrawingEngine::GetStdGraphics()
{
    return m_pStdGraphics;
}

// Adds the rectangle to the region, or starts the region afresh with it. The caller's rectangle is
// moved in place by the bitmap offset, whose fraction is dropped (10.7 moves it by 10), so it must
// not be passed a second time. Modes other than replace and union leave the region as it was.
void CDrawingEngine::SetClippingRegion(Gdiplus::Rect* pRect, Gdiplus::CombineMode mode)
{
    if (!pRect || !m_pMemGraphics)
        return;
    // An infinite region gains nothing from a union; a replace is what narrows a pending whole
    // repaint to a local one.
    if (m_bFullRepaint && mode != Gdiplus::CombineModeReplace)
        return;
    pRect->X += static_cast<INT>(m_bitmapOffset.X);
    pRect->Y += static_cast<INT>(m_bitmapOffset.Y);
    if (mode == Gdiplus::CombineModeReplace) {
        m_clippingRegion.MakeEmpty();
        m_bFullRepaint = false;
    } else if (mode != Gdiplus::CombineModeUnion) {
        return;
    }
    m_clippingRegion.Union(*pRect);
}

// Does the same for a region, but moves a copy, so the caller's region stays in document units,
// and keeps the fraction of the offset.
void CDrawingEngine::SetClippingRegion(Gdiplus::Region* pRegion, Gdiplus::CombineMode mode)
{
    if (!pRegion || !m_pMemGraphics)
        return;
    if (m_bFullRepaint && mode != Gdiplus::CombineModeReplace)
        return;
    // An empty rectangle makes the copy start empty; a default-constructed region would be
    // infinite and swallow the union.
    Gdiplus::Region copy(Gdiplus::Rect(0, 0, 0, 0));
    copy.Union(pRegion);
    copy.Translate(m_bitmapOffset.X, m_bitmapOffset.Y);
    if (mode == Gdiplus::CombineModeReplace) {
        m_clippingRegion.MakeEmpty();
        m_bFullRepaint = false;
    } else if (mode != Gdiplus::CombineModeUnion) {
        return;
    }
    m_clippingRegion.Union(&copy);
}

void CDrawingEngine::ResetClippingRegion()
{
    // Whatever asks for a whole repaint may have changed what no object reported.
    m_pDrawObjectHolder->ForgetDrawnAreas();
    // Every first change of an object asks for this; the region is infinite already.
    if (m_bFullRepaint)
        return;
    // The region and the flag change together: the methods that add areas look at the flag alone.
    m_clippingRegion.MakeInfinite();
    m_bFullRepaint = true;
}

// With the region empty and the flag off, a CreateMap that follows straight away redraws just the
// rectangle given to SetClip.
void CDrawingEngine::ClearClippingRegion()
{
    m_clippingRegion.MakeEmpty();
    m_bFullRepaint = false;
}

void CDrawingEngine::CleanUpEngine() {}

// CleanUpEngine is virtual, so this call reaches a derived class's version; the device context is
// not used.
void CDrawingEngine::Init(CDC*)
{
    CleanUpEngine();
}

// Zero and negative values become 100, which keeps the stored zoom usable as the divisor in
// GetShownVDocRect.
void CDrawingEngine::SetZoomFactor(int nZoom)
{
    m_nZoomFactor = nZoom > 0 ? nZoom : 100;
    const auto scale = static_cast<Gdiplus::REAL>(m_nZoomFactor * 0.01);
    if (m_pMemGraphics)
        m_pMemGraphics->SetPageScale(scale);
    if (m_pMemGraphicsTop)
        m_pMemGraphicsTop->SetPageScale(scale);
}

// Works in four steps: find the changed pixels, prepare a graphics for them, let the object holder
// draw, and copy the result to the map bitmap. If the map graphics or the draw node is missing it
// returns at once and the gathered region stays for a later call.
void CDrawingEngine::CreateMap(CView*)
{
    CDisplayableObject* pDrawNode = GetDrawNode();
    if (!m_pMemGraphics || !pDrawNode)
        return;
    const auto scale = static_cast<Gdiplus::REAL>(GetZoomFactor() * 0.01f);
    const Gdiplus::RectF shown = GetShownVDocRect();
    // A margin of 20 document units is drawn around the part shown: 0, 0, 800 x 600 becomes -20,
    // -20, 840 x 640.
    const Gdiplus::RectF drawn(shown.X - 20, shown.Y - 20, shown.Width + 40, shown.Height + 40);
    auto* pDocumentNode = dynamic_cast<CDocumentNode*>(m_pDocumentNode);
    // Without a document node, or a colour from it, the background is opaque white.
    Gdiplus::Color* pBackground = pDocumentNode ? pDocumentNode->GetBGColor() : nullptr;
    const Gdiplus::Color background = pBackground ? *pBackground : Gdiplus::Color(0xFFFFFFFF);

    // The region holds document units already moved by the bitmap offset: it is set as the
    // clip before the world translation, and what follows is in plain document units.
    Gdiplus::RectF clip;
    Gdiplus::Rect area; // the pixels drawn on the scratch bitmap and copied back
    Gdiplus::Graphics* pScratch = nullptr;
    if (!m_bFullRepaint) {
        // One rectangle around the changed area and the paint's own: what lies between the two
        // is drawn again as it stands, and a rectangle clips far faster than an outline.
        Gdiplus::Rect bounds;
        m_clippingRegion.GetBounds(&bounds, m_pStdGraphics ? m_pStdGraphics : m_pMemGraphics);
        clip = Gdiplus::RectF(
            static_cast<Gdiplus::REAL>(bounds.X), static_cast<Gdiplus::REAL>(bounds.Y),
            static_cast<Gdiplus::REAL>(bounds.Width), static_cast<Gdiplus::REAL>(bounds.Height));
        // m_clipRect is in plain document units while the region already includes the bitmap
        // offset, so the offset is added here before the two are joined.
        const Gdiplus::RectF paint(static_cast<Gdiplus::REAL>(m_clipRect.X) + m_bitmapOffset.X,
                                   static_cast<Gdiplus::REAL>(m_clipRect.Y) + m_bitmapOffset.Y,
                                   static_cast<Gdiplus::REAL>(m_clipRect.Width),
                                   static_cast<Gdiplus::REAL>(m_clipRect.Height));
        // An empty region leaves the paint's rectangle alone. Otherwise the two are enclosed: 10,
        // 10, 20 x 20 with 50, 50, 10 x 10 gives 10, 10, 50 x 50.
        if (clip.Width <= 0 || clip.Height <= 0)
            clip = paint;
        else if (paint.Width > 0 && paint.Height > 0)
            Gdiplus::RectF::Union(clip, clip, paint);
    }
    // Every paint, whole or local, draws on the scratch bitmap, so that the pixels of a local
    // one match those around it in every detail; it is then copied back in whole pixels.
    if (m_pMemBitmap) {
        const int nWidth = static_cast<int>(m_pMemBitmap->GetWidth());
        const int nHeight = static_cast<int>(m_pMemBitmap->GetHeight());
        area = Gdiplus::Rect(0, 0, nWidth, nHeight);
        if (!m_bFullRepaint) {
            // Edges are rounded outwards so that partly covered pixels are included, then held to
            // the bitmap. At a scale of 1.5, a clip from 11 to 15 spans 16.5 to 22.5 and so takes
            // pixels 16 up to 23, a width of 7.
            const int nLeft = std::max(0, static_cast<int>(std::floor(clip.X * scale)));
            const int nTop = std::max(0, static_cast<int>(std::floor(clip.Y * scale)));
            const int nRight =
                std::min(nWidth, static_cast<int>(std::ceil((clip.X + clip.Width) * scale)));
            const int nBottom =
                std::min(nHeight, static_cast<int>(std::ceil((clip.Y + clip.Height) * scale)));
            area = Gdiplus::Rect(nLeft, nTop, nRight - nLeft, nBottom - nTop);
        }
        // A changed area lying off the bitmap comes out with no positive width or height; no
        // scratch is asked for then, and drawing goes straight to the map graphics under its clip.
        if (area.Width > 0 && area.Height > 0)
            pScratch = DrawingEngineScratchGraphics(*m_pMemBitmap);
    }
    Gdiplus::Graphics& graphics = pScratch ? *pScratch : *m_pMemGraphics;
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.ResetTransform();
    Gdiplus::RectF visible;
    bool bVisible = false;
    if (pScratch) {
        // The scratch graphics takes over the map's rendering settings, or text and images would
        // look different from those drawn directly on the map.
        pScratch->SetTextRenderingHint(m_pMemGraphics->GetTextRenderingHint());
        pScratch->SetInterpolationMode(m_pMemGraphics->GetInterpolationMode());
        pScratch->SetPixelOffsetMode(m_pMemGraphics->GetPixelOffsetMode());
        pScratch->SetCompositingQuality(m_pMemGraphics->GetCompositingQuality());
        // Unsmoothed, a clip in whole pixels is not moved by half a pixel.
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
        // `area` is in pixels, so the scale is 1 while it is set as the clip. Clear fills just
        // that clip; older pixels elsewhere on the scratch do no harm, since they are not copied
        // back.
        graphics.SetPageScale(1.0f);
        graphics.SetClip(area, Gdiplus::CombineModeReplace);
        graphics.Clear(background);
        graphics.SetPageScale(scale);
        // The objects reaching the area, a pixel's width around it for their smoothed edges.
        visible = Gdiplus::RectF(static_cast<Gdiplus::REAL>(area.X) / scale - m_bitmapOffset.X,
                                 static_cast<Gdiplus::REAL>(area.Y) / scale - m_bitmapOffset.Y,
                                 static_cast<Gdiplus::REAL>(area.Width) / scale,
                                 static_cast<Gdiplus::REAL>(area.Height) / scale);
        // Two pixels on each side, expressed in document units: 1 unit at a scale of 2. The lines
        // above undo the scale first and the offset second, so pixel 100 with an offset of 10 is
        // document position 40.
        visible.Inflate(2 / scale, 2 / scale);
        bVisible = true;
        // Lines are cut where a whole repaint cuts them: at the part shown and the bitmap.
        graphics.SetSmoothingMode(m_smoothingMode);
        // The clip to `area` is lifted, so objects may draw beyond it on the scratch; the copy at
        // the end takes `area` alone.
        graphics.ResetClip();
        graphics.TranslateTransform(m_bitmapOffset.X, m_bitmapOffset.Y);
        graphics.SetClip(drawn, Gdiplus::CombineModeIntersect);
    } else {
        graphics.SetPageScale(scale);
        // The clip's pixels depend on smoothing, which moves them by half a pixel: every paint
        // sets it with the same.
        graphics.SetSmoothingMode(m_smoothingMode);
        if (m_bFullRepaint)
            graphics.ResetClip();
        else
            graphics.SetClip(clip, Gdiplus::CombineModeReplace);
        // The translation comes after the region's clip and before `drawn`: the former already
        // contains the offset, the latter does not.
        graphics.TranslateTransform(m_bitmapOffset.X, m_bitmapOffset.Y);
        graphics.SetClip(drawn, Gdiplus::CombineModeIntersect);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
        graphics.Clear(background);
        graphics.SetSmoothingMode(m_smoothingMode);
        // After the translation the bounds come back in document units. If they cannot be read,
        // bVisible stays false and no cull bounds are set.
        bVisible = graphics.GetVisibleClipBounds(&visible) == Gdiplus::Ok;
    }
    m_bFullRepaint = false;

    // Remembered areas describe the objects of one draw node, so they are dropped when another
    // node takes its place.
    if (pDrawNode != m_pListedDrawNode) {
        m_pDrawObjectHolder->ForgetDrawnAreas();
        m_pListedDrawNode = pDrawNode;
    }
    // Most of a large map lies outside the part drawn: its objects need not be listed nor
    // asked. Unless all of it is drawn: then asking each object would be wasted.
    if (bVisible) {
        auto* pRoot = dynamic_cast<CBaseNode*>(m_pDocumentNode ? m_pDocumentNode : pDrawNode);
        Gdiplus::RectF all;
        const bool bAllShown =
            pRoot && pRoot->GetGlobalRegion(true)
            && pRoot->GetGlobalRegion(true)->GetBounds(&all, nullptr) == Gdiplus::Ok
            && all.Width > 0 && all.Height > 0 && visible.Contains(all);
        // Has to come before UpdateList, as it limits what that call lists; `visible` is in
        // document units.
        if (!bAllShown)
            m_pDrawObjectHolder->SetCullBounds(visible);
    }
    // The document node is listed when there is one; the draw node serves as the root otherwise.
    m_pDrawObjectHolder->UpdateList(m_pDocumentNode ? m_pDocumentNode : pDrawNode, true);
    DrawInfo info;
    info.pGraphics = &graphics;
    info.eSmoothingMode = m_smoothingMode;
    info.nLayer = 0;
    info.nRenderMode = RENDER_SCREEN;
    info.bShadows = m_bShowShadows;
    info.nFlags = 0;
    info.bSelection = false;
    m_pDrawObjectHolder->Draw(info);

    // Leaves an empty clip behind, so later drawing through this graphics has no effect until a
    // new clip is set.
    graphics.SetClip(Gdiplus::Rect(0, 0, 0, 0), Gdiplus::CombineModeReplace);
    graphics.ResetTransform();
    if (pScratch) {
        Gdiplus::Graphics& map = *m_pMemGraphics;
        map.ResetTransform();
        map.SetPageScale(1.0f);
        map.SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
        // Source and destination are the same pixels at a scale of 1, so nothing is resampled.
        // Source copy replaces the old pixels instead of blending over them; source over is put
        // back because ordinary drawing on the map needs it.
        map.SetClip(area, Gdiplus::CombineModeReplace);
        map.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        map.DrawImage(s_pScratchPaintBitmap, area.X, area.Y, area.X, area.Y, area.Width,
                      area.Height, Gdiplus::UnitPixel);
        map.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
        map.SetSmoothingMode(m_smoothingMode);
        map.SetPageScale(scale);
        map.SetClip(Gdiplus::Rect(0, 0, 0, 0), Gdiplus::CombineModeReplace);
    }
    // The gathered changes are now on the bitmap; the next ones start from an empty region.
    m_clippingRegion.MakeEmpty();
}

// Puts the bitmap's corner at the rectangle's left and top and clips to the rectangle: with left
// 30 and top 40, bitmap pixel 0, 0 lands on 30, 40.
void CDrawingEngine::DrawDoc(CDC* pDC, CRect* pRect)
{
    if (!m_pMemBitmap || !pRect)
        return;
    Gdiplus::Graphics device(pDC ? pDC->GetSafeHdc() : static_cast<HDC>(nullptr));
    device.SetClip(Gdiplus::Rect(pRect->left, pRect->top, pRect->Width(), pRect->Height()));
    // Map and overlay are joined off screen, so the device gets one finished image and does not
    // show the map without its overlay in between. TopGraphicsHasChanged(false) before a paint
    // leaves a drawn overlay out, though it is still wiped below.
    if (m_bTopGraphicsChanged && m_pMemBitmapTop && s_bOverlayDrawn) {
        // The composite takes its resolution from the overlay graphics. That matters because GDI+
        // sizes an image drawn at a bare point by its resolution.
        Gdiplus::Bitmap composite(static_cast<INT>(m_pMemBitmap->GetWidth()),
                                  static_cast<INT>(m_pMemBitmap->GetHeight()), m_pMemGraphicsTop);
        {
            Gdiplus::Graphics compose(&composite);
            compose.SetPageUnit(Gdiplus::UnitPixel);
            compose.DrawImage(m_pMemBitmap, 0, 0);
            compose.DrawImage(m_pMemBitmapTop, 0, 0);
        }
        device.DrawImage(&composite, static_cast<INT>(pRect->left), static_cast<INT>(pRect->top));
    } else {
        device.DrawImage(m_pMemBitmap, static_cast<INT>(pRect->left), static_cast<INT>(pRect->top));
    }
    // An overlay lasts for one paint and has to be drawn again for the next. Clear respects the
    // clip, so the clip is lifted first; the colour has zero alpha, which lets the map show
    // through.
    if (m_pMemGraphicsTop && s_bOverlayDrawn) {
        m_pMemGraphicsTop->ResetClip();
        m_pMemGraphicsTop->Clear(Gdiplus::Color(0x00FFFFFF));
        s_bOverlayDrawn = false;
    }
    m_bTopGraphicsChanged = false;
}

// dx and dy are bitmap pixels. The strip uncovered by the move keeps its old pixels: after a dx of
// 10, columns 0 to 9 are unchanged until CreateMap draws them again. If the copy cannot be made,
// nothing moves.
void CDrawingEngine::OffsetBitmap(int dx, int dy)
{
    if (!m_pMemGraphics || !m_pMemBitmap)
        return;
    // Drawing a bitmap onto itself would read pixels already overwritten: go through a copy.
    std::unique_ptr<Gdiplus::Bitmap> copy(m_pMemBitmap->Clone(
        0, 0, static_cast<INT>(m_pMemBitmap->GetWidth()),
        static_cast<INT>(m_pMemBitmap->GetHeight()), Gdiplus::PixelFormat32bppARGB));
    if (!copy)
        return;
    // Save and Restore bring back the clip, transform, page scale and compositing mode, so a move
    // leaves no trace in the shared graphics.
    Gdiplus::GraphicsState state = m_pMemGraphics->Save();
    m_pMemGraphics->ResetTransform();
    m_pMemGraphics->ResetClip();
    m_pMemGraphics->SetPageScale(1.0f);
    m_pMemGraphics->SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    m_pMemGraphics->DrawImage(copy.get(), dx, dy);
    m_pMemGraphics->Restore(state);
}

// Returns the one shared overlay graphics, so a second call with another type also changes the
// pointer from the first: finish drawing in one coordinate system before asking for the next.
Gdiplus::Graphics* CDrawingEngine::GetTopGraphics(int type)
{
    m_bTopGraphicsChanged = true;
    // What is drawn through the returned pointer cannot be seen here, so the request itself counts
    // as drawing.
    s_bOverlayDrawn = true;
    if (!m_pMemGraphicsTop)
        return nullptr;
    Gdiplus::Graphics& graphics = *m_pMemGraphicsTop;
    graphics.ResetClip();
    switch (type) {
    case eGraphicDocument:
        // The same mapping as CreateMap's: at 200 per cent with an offset of 10, 20, document
        // point 30, 40 lands on pixel 80, 120.
        graphics.SetPageScale(static_cast<Gdiplus::REAL>(GetZoomFactor() * 0.01f));
        graphics.ResetTransform();
        graphics.TranslateTransform(m_bitmapOffset.X, m_bitmapOffset.Y);
        break;
    case eGraphicDocumentUnscaled: {
        // Finds the document point at the corner of the visible document and moves it to pixel 0,
        // 0, without scaling distances. In a document larger than the window, scrolled by 300
        // pixels at 200 per cent, document x 150 lands on pixel 0.
        const CRect onScreen = GetDocOnScreenRect();
        const CRect doc = ScreenToVDoc(onScreen);
        graphics.SetPageScale(1.0f);
        graphics.ResetTransform();
        graphics.TranslateTransform(static_cast<Gdiplus::REAL>(-doc.left),
                                    static_cast<Gdiplus::REAL>(-doc.top));
        break;
    }
    case eGraphicPaper: {
        // Paper pixels count from the client area's corner, the bitmap from the document's: with
        // the document starting at 100, paper x 100 is bitmap pixel 0.
        const CRect onScreen = GetDocOnScreenRect();
        graphics.SetPageScale(1.0f);
        graphics.ResetTransform();
        graphics.TranslateTransform(static_cast<Gdiplus::REAL>(-onScreen.left),
                                    static_cast<Gdiplus::REAL>(-onScreen.top));
        break;
    }
    case eGraphicBitmap:
        graphics.SetPageScale(1.0f);
        graphics.ResetTransform();
        break;
    // An unknown type keeps the scale and transform of the previous request; just the clip has
    // been reset.
    default:
        break;
    }
    return &graphics;
}

int CDrawingEngine::GetZoomFactor()
{
    return m_nZoomFactor;
}

// Without an override the document is empty, and any client area with a positive size counts as
// showing it whole.
Gdiplus::Size CDrawingEngine::GetDocSize()
{
    return Gdiplus::Size(0, 0);
}

Gdiplus::Point CDrawingEngine::CentringOffset()
{
    const Gdiplus::Size doc = GetDocSize();
    const int nZoom = GetZoomFactor();
    // The product is taken in 64 bits: a width of 10,000,000 at 400 per cent is 4,000,000,000
    // before the division, more than an int holds. A width of 400 at 150 per cent is 600, which in
    // a client width of 1000 gives an offset of 200.
    const int nWidth = static_cast<int>(static_cast<long long>(doc.Width) * nZoom / 100);
    const int nHeight = static_cast<int>(static_cast<long long>(doc.Height) * nZoom / 100);
    return Gdiplus::Point(nWidth < m_clientRect.Width ? (m_clientRect.Width - nWidth) / 2 : 0,
                          nHeight < m_clientRect.Height ? (m_clientRect.Height - nHeight) / 2 : 0);
}

// A document exactly as wide as the client area does not count as shown whole; it has no centring
// offset, and the scroll position applies to it.
bool CDrawingEngine::TotalDocWidthShown()
{
    return static_cast<long long>(GetZoomFactor()) * GetDocSize().Width / 100 < m_clientRect.Width;
}

bool CDrawingEngine::TotalDocHeightShown()
{
    return static_cast<long long>(GetZoomFactor()) * GetDocSize().Height / 100
           < m_clientRect.Height;
}

// The axes are independent: one that fits is centred (600 in 1000 runs from 200 to 800), the other
// spans the whole client area.
CRect CDrawingEngine::GetDocOnScreenRect()
{
    const Gdiplus::Size doc = GetDocSize();
    const long long nZoom = GetZoomFactor();
    const int nWidth = static_cast<int>(nZoom * doc.Width / 100);
    const int nHeight = static_cast<int>(nZoom * doc.Height / 100);
    CRect rect(0, 0, m_clientRect.Width, m_clientRect.Height);
    if (TotalDocWidthShown()) {
        rect.left = (m_clientRect.Width - nWidth) / 2;
        rect.right = rect.left + nWidth;
    }
    if (TotalDocHeightShown()) {
        rect.top = (m_clientRect.Height - nHeight) / 2;
        rect.bottom = rect.top + nHeight;
    }
    return rect;
}

Gdiplus::RectF CDrawingEngine::GetShownVDocRect()
{
    const Gdiplus::Size doc = GetDocSize();
    const int nZoom = GetZoomFactor();
    // The scroll position is in zoomed pixels, so 300 at 150 per cent is document position 200.
    // The position keeps its fraction, while the sizes are divided as integers and lose theirs:
    // 1001 pixels become 667 units.
    Gdiplus::RectF shown(static_cast<Gdiplus::REAL>(m_scrollPosition.X * 100.0f / nZoom),
                         static_cast<Gdiplus::REAL>(m_scrollPosition.Y * 100.0f / nZoom),
                         static_cast<Gdiplus::REAL>(m_clientRect.Width * 100 / nZoom),
                         static_cast<Gdiplus::REAL>(m_clientRect.Height * 100 / nZoom));
    // On an axis that fits, the scroll position is ignored and the document's own extent is used.
    if (TotalDocWidthShown()) {
        shown.X = 0;
        shown.Width = static_cast<Gdiplus::REAL>(doc.Width);
    }
    if (TotalDocHeightShown()) {
        shown.Y = 0;
        shown.Height = static_cast<Gdiplus::REAL>(doc.Height);
    }
    return shown;
}

Gdiplus::Point CDrawingEngine::GetScrollCenter()
{
    const Gdiplus::RectF shown = GetShownVDocRect();
    const Gdiplus::Size doc = GetDocSize();
    int cx = static_cast<int>(shown.X + shown.Width * 0.5f);
    int cy = static_cast<int>(shown.Y + shown.Height * 0.5f);
    // Both limits are exclusive: in a width of 1000, a centre of 491 to 509 becomes 500, while 490
    // stays.
    if (cx > doc.Width / 2 - 10 && cx < doc.Width / 2 + 10)
        cx = doc.Width / 2;
    if (cy > doc.Height / 2 - 10 && cy < doc.Height / 2 + 10)
        cy = doc.Height / 2;
    return Gdiplus::Point(cx, cy);
}

// newCenter is written only when the result is false; a caller must not read it after true.
bool CDrawingEngine::IsRectOnScreen(Gdiplus::Rect rect, Gdiplus::Point& newCenter)
{
    const Gdiplus::RectF s = GetShownVDocRect();
    if (s.X <= rect.X && s.X + s.Width >= rect.X + rect.Width && s.Y <= rect.Y
        && s.Y + s.Height >= rect.Y + rect.Height)
        return true;
    // An axis on which the rectangle is already visible keeps the current centre, so the view
    // moves no more than it needs to.
    newCenter = GetScrollCenter();
    // Brings the edge into view with 5 units to spare: with 0 to 800 shown, a rectangle from 900
    // to 1000 gives a centre of 605 and so a view of 205 to 1005. One sticking out on both sides
    // is aligned by its left edge, as that test comes last; the vertical axis works alike with the
    // top edge.
    if (rect.X + rect.Width > s.X + s.Width)
        newCenter.X = static_cast<int>(rect.X + rect.Width - s.Width * 0.5f + 5);
    if (rect.X < s.X)
        newCenter.X = static_cast<int>(rect.X + s.Width * 0.5f - 5);
    if (rect.Y + rect.Height > s.Y + s.Height)
        newCenter.Y = static_cast<int>(rect.Y + rect.Height - s.Height * 0.5f + 5);
    if (rect.Y < s.Y)
        newCenter.Y = static_cast<int>(rect.Y + s.Height * 0.5f - 5);
    return false;
}

// Compares sizes and ignores position; an equal size fits. On an axis where the document is shown
// whole, the limit is the document's size, not the window's.
bool CDrawingEngine::CanRectFitOnScreen(Gdiplus::Rect rect)
{
    const Gdiplus::RectF s = GetShownVDocRect();
    return !(rect.Width > s.Width || rect.Height > s.Height);
}

// Scales first, then shifts by the centring offset on an axis that fits or back by the scroll
// position on one that does not. At 150 per cent and scrolled by 100, x 200 becomes 300 and then
// 200.
Gdiplus::Point CDrawingEngine::VDocToPaper(Gdiplus::Point point)
{
    const Gdiplus::Size doc = GetDocSize();
    const int nZoom = GetZoomFactor();
    const Gdiplus::Point offset = CentringOffset();
    const int nWidth = static_cast<int>(static_cast<long long>(doc.Width) * nZoom / 100);
    const int nHeight = static_cast<int>(static_cast<long long>(doc.Height) * nZoom / 100);
    int x = static_cast<int>(static_cast<long long>(point.X) * nZoom / 100);
    int y = static_cast<int>(static_cast<long long>(point.Y) * nZoom / 100);
    x += nWidth < m_clientRect.Width ? offset.X : -m_scrollPosition.X;
    y += nHeight < m_clientRect.Height ? offset.Y : -m_scrollPosition.Y;
    return Gdiplus::Point(x, y);
}

// Reverses VDocToPaper: the shift is undone before the scale. Dropped fractions make the round
// trip inexact below 100 per cent: at 50, document x 101 becomes 50 and returns as 100.
Gdiplus::Point CDrawingEngine::PaperToVDoc(Gdiplus::Point point)
{
    const Gdiplus::Size doc = GetDocSize();
    // GetZoomFactor is virtual, so an override's zero or negative answer is replaced here before
    // it is used as a divisor.
    const int nZoom = GetZoomFactor() > 0 ? GetZoomFactor() : 100;
    const Gdiplus::Point offset = CentringOffset();
    const int nWidth = static_cast<int>(static_cast<long long>(doc.Width) * nZoom / 100);
    const int nHeight = static_cast<int>(static_cast<long long>(doc.Height) * nZoom / 100);
    long long x = point.X + (nWidth < m_clientRect.Width ? -offset.X : m_scrollPosition.X);
    long long y = point.Y + (nHeight < m_clientRect.Height ? -offset.Y : m_scrollPosition.Y);
    return Gdiplus::Point(static_cast<int>(x * 100 / nZoom), static_cast<int>(y * 100 / nZoom));
}

// Adds the centring offset without scaling; on an axis that does not fit the offset is 0 and the
// value passes unchanged.
Gdiplus::Point CDrawingEngine::PaperToScreen(Gdiplus::Point point)
{
    const Gdiplus::Point offset = CentringOffset();
    return Gdiplus::Point(point.X + offset.X, point.Y + offset.Y);
}

Gdiplus::Point CDrawingEngine::ScreenToPaper(Gdiplus::Point point)
{
    const Gdiplus::Point offset = CentringOffset();
    return Gdiplus::Point(point.X - offset.X, point.Y - offset.Y);
}

// The two steps run in the reverse order of VDocToScreen, so the same shifts are undone with the
// same zoom and client size.
Gdiplus::Point CDrawingEngine::ScreenToVDoc(Gdiplus::Point point)
{
    return PaperToVDoc(ScreenToPaper(point));
}

Gdiplus::Point CDrawingEngine::VDocToScreen(Gdiplus::Point point)
{
    return PaperToScreen(VDocToPaper(point));
}

namespace {

// Converts the two corners and takes the size from them, so rectangles that touch still touch
// after rounding. At 150 per cent, unscrolled, x 1 with width 1 runs from 1 to 3 and gets width 2;
// scaling the width alone would give 1.
template <class Convert> Gdiplus::Rect ConvertRect(const Gdiplus::Rect& rect, Convert convert)
{
    const Gdiplus::Point topLeft = convert(Gdiplus::Point(rect.X, rect.Y));
    const Gdiplus::Point bottomRight =
        convert(Gdiplus::Point(rect.X + rect.Width, rect.Y + rect.Height));
    return Gdiplus::Rect(topLeft.X, topLeft.Y, bottomRight.X - topLeft.X,
                         bottomRight.Y - topLeft.Y);
}

// A CRect stores its right and bottom edges, so the converted corners are used as they are.
template <class Convert> CRect ConvertRect(const CRect& rect, Convert convert)
{
    const Gdiplus::Point topLeft = convert(Gdiplus::Point(rect.left, rect.top));
    const Gdiplus::Point bottomRight = convert(Gdiplus::Point(rect.right, rect.bottom));
    return CRect(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y);
}

} // namespace

// Defines both rectangle overloads of a conversion from its point overload. The lambda passes a
// Gdiplus::Point, which makes the call inside pick the point version and not the rectangle method
// again.
#define NDBASE_RECT_CONVERSION(Name)                                                               \
    Gdiplus::Rect CDrawingEngine::Name(Gdiplus::Rect rect)                                         \
    {                                                                                              \
        return ConvertRect(rect, [this](Gdiplus::Point point) { return Name(point); });            \
    }                                                                                              \
    CRect CDrawingEngine::Name(const CRect& rect)                                                  \
    {                                                                                              \
        return ConvertRect(rect, [this](Gdiplus::Point point) { return Name(point); });            \
    }

// A conversion listed here needs its point version and both rectangle versions declared in the
// class.
NDBASE_RECT_CONVERSION(ScreenToVDoc)
NDBASE_RECT_CONVERSION(VDocToScreen)
NDBASE_RECT_CONVERSION(PaperToVDoc)
NDBASE_RECT_CONVERSION(VDocToPaper)
NDBASE_RECT_CONVERSION(ScreenToPaper)
NDBASE_RECT_CONVERSION(PaperToScreen)

#undef NDBASE_RECT_CONVERSION
