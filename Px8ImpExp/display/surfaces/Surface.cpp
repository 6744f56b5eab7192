/*
 * Draws into a 32-bit surface: fills, copies, keyed and masked copies, blends and textured shapes.
 * The usual path clips the rectangles, locks the surfaces involved and hands row pointers, pitches
 * and sizes to a loop in the pixels namespace, while the GDI variants work through device
 * contexts. Fill and Copy go through the routine currently chosen in pixels, whereas FillColor and
 * CopyBlt decide by UseMMX alone. Colours arrive as COLORREF and are turned into pixel order just
 * before a pixel loop sees them. Clipping that leaves nothing to copy or fill normally counts as
 * success, and a failed lock gives FALSE.
 */
#include "Surface.h"

#include "AlphaChannel.h"
#include "SurfaceLock.h"

#include <algorithm>
#include <cstring>

using pixels::PairedSpan;
using pixels::ToPixel;

// Intersects the surface area with whichever rectangles are given; null means no limit. On a 100 x
// 80 surface, pRect (-10, 20, 50, 200) gives (0, 20, 50, 80), and a clip of (30, 0, 60, 40)
// reduces that to (30, 20, 50, 40). Rectangles that don't meet give an empty result, which callers
// test for before computing a row pointer.
CRect CSurface::Bounded(const RECT* pRect, const RECT* pClip) const
{
    CRect r(0, 0, m_nWidth, m_nHeight);
    if (pRect)
        r.IntersectRect(r, pRect);
    if (pClip)
        r.IntersectRect(r, pClip);
    return r;
}

// The caller owns the result, which was allocated as a BYTE array and so has to be released as one
// with delete[].
BITMAPINFO* CSurface::GetBitmapInfo()
{
    // The trailing parentheses zero the block, so the fields not set below hold 0; for
    // biCompression that is BI_RGB, and biSizeImage may be 0 for that format.
    auto* info = reinterpret_cast<BITMAPINFO*>(new BYTE[sizeof(BITMAPINFO)]());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = m_nWidth;
    // A negative height describes a top-down bitmap, whose first row in memory is the top one.
    info->bmiHeader.biHeight = -m_nHeight;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 32;
    return info;
}

BOOL CSurface::CopyBlt(int x, int y, CSurfaceBase* pSource, const RECT* r)
{
    return pixels::UseMMX() ? CopyBltPaired(x, y, pSource, r)
                            : CSurfaceBase::CopyBlt(x, y, pSource, r);
}

// Shared body of the three pixel-loop fills, which differ only in bPaired. ToPixel swaps red and
// blue: RGB(255, 128, 0) is COLORREF 0x000080FF and is stored as 0x00FF8000.
BOOL CSurface::FillRows(const RECT* pRect, COLORREF color, bool bPaired)
{
    const CRect r = Bounded(pRect, nullptr);
    if (r.IsRectEmpty())
        return TRUE;
    CSurfaceLock lock(this);
    if (!lock)
        return FALSE;
    (bPaired ? pixels::FillPaired : pixels::FillLoop)(lock.At(r.TopLeft()), lock.Pitch(), r.Width(),
                                                      r.Height(), ToPixel(color));
    return TRUE;
}

BOOL CSurface::FillColorGDI(const RECT* pRect, COLORREF color)
{
    // No test for an empty rectangle is needed, as FillRect paints nothing then; the DC is still
    // fetched, so an empty fill can return FALSE here.
    const CRect r = Bounded(pRect, nullptr);
    HDC hdc = GetDC();
    if (!hdc)
        return FALSE;
    HBRUSH brush = CreateSolidBrush(color);
    ::FillRect(hdc, &r, brush);
    // The brush was passed to FillRect and not selected into the DC, so it can be deleted before
    // the DC is released.
    DeleteObject(brush);
    ReleaseDC(hdc);
    return TRUE;
}

BOOL CSurface::FillColorLoop(const RECT* pRect, COLORREF color)
{
    return FillRows(pRect, color, false);
}

BOOL CSurface::FillColorPaired(const RECT* pRect, COLORREF color)
{
    return FillRows(pRect, color, true);
}

BOOL CSurface::FillColor(const RECT* pRect, COLORREF color)
{
    return FillRows(pRect, color, pixels::UseMMX());
}

BOOL CSurface::CopyBltGDI(int x, int y, CSurfaceBase* pSource, const RECT* r)
{
    CRect dest, src;
    if (!ClipRects(dest, src, x, y, pSource, r, nullptr))
        return TRUE;
    HDC hdcDest = GetDC();
    if (!hdcDest)
        return FALSE;
    // A copy within one surface uses a single DC for both sides; the comparison before the release
    // below keeps it from being released twice.
    HDC hdcSrc = pSource == this ? hdcDest : pSource->GetDC();
    if (!hdcSrc) {
        ReleaseDC(hdcDest);
        return FALSE;
    }
    const BOOL done = ::BitBlt(hdcDest, dest.left, dest.top, dest.Width(), dest.Height(), hdcSrc,
                               src.left, src.top, SRCCOPY);
    if (hdcSrc != hdcDest)
        pSource->ReleaseDC(hdcSrc);
    ReleaseDC(hdcDest);
    return done;
}

BOOL CSurface::CopyBltPaired(int x, int y, CSurfaceBase* pSource, const RECT* r)
{
    // The paired loop moves 32-bit pixels and counts its width in pixels, so a source of another
    // depth is refused before any lock is taken.
    if (!pSource || pSource->GetBytesPerPixel() != 4)
        return FALSE;
    CRect dest, src;
    if (!ClipRects(dest, src, x, y, pSource, r, nullptr))
        return TRUE;
    CSurfaceLock target(this);
    // The source lock is given the address of the target lock, so target must be declared first;
    // being destroyed in reverse order, source also goes before the lock it was given.
    CSurfaceLock source(pSource, &target);
    if (!target || !source)
        return FALSE;
    pixels::CopyPaired(target.At(dest.TopLeft()), target.Pitch(), source.At(src.TopLeft()),
                       source.Pitch(), src.Width(), src.Height());
    return TRUE;
}

BOOL CSurface::CopyKeyed(int x, int y, CSurface* pSource, COLORREF key, const RECT* pSrcRect)
{
    CRect dest, src;
    if (!ClipRects(dest, src, x, y, pSource, pSrcRect, nullptr))
        return TRUE;
    CSurfaceLock target(this);
    CSurfaceLock source(pSource, &target);
    if (!target || !source)
        return FALSE;
    pixels::CopyKeyed(target.At(dest.TopLeft()), target.Pitch(), source.At(src.TopLeft()),
                      source.Pitch(), src.Width(), src.Height(), ToPixel(key));
    return TRUE;
}

BOOL CSurface::CopyMasked(int x, int y, CSurface* pSource, CAlphaChannel* pMask,
                          const RECT* pSrcRect)
{
    return CopyMaskedClipped(x, y, pSource, pMask, pSrcRect, nullptr);
}

// The routines chosen below take no clip rectangle, so pClip has to be applied here, and they
// receive the rectangles already cut down.
BOOL CSurface::Copy(int x, int y, CSurface* pSource, const RECT* pSrcRect, const RECT* pClip)
{
    CRect dest, src;
    if (!ClipRects(dest, src, x, y, pSource, pSrcRect, pClip))
        return TRUE;
    switch (pixels::ChosenCopy()) {
    case pixels::CopyRoutine::GDI:
        return CopyBltGDI(dest.left, dest.top, pSource, &src);
    case pixels::CopyRoutine::Paired:
        return CopyBltPaired(dest.left, dest.top, pSource, &src);
    case pixels::CopyRoutine::Rows:
        // The qualified call goes straight to the base class copy; an unqualified one would reach
        // the CopyBlt of this class, which may pick the paired form.
        return CSurfaceBase::CopyBlt(dest.left, dest.top, pSource, &src);
    case pixels::CopyRoutine::Own:
        break;
    }
    return CopyBlt(dest.left, dest.top, pSource, &src);
}

BOOL CSurface::Fill(const RECT* pRect, COLORREF color, const RECT* pClip)
{
    const CRect r = Bounded(pRect, pClip);
    if (r.IsRectEmpty())
        return TRUE;
    switch (pixels::ChosenFill()) {
    case pixels::FillRoutine::GDI:
        return FillColorGDI(&r, color);
    case pixels::FillRoutine::Paired:
        return FillColorPaired(&r, color);
    case pixels::FillRoutine::Loop:
        return FillColorLoop(&r, color);
    case pixels::FillRoutine::Own:
        // Own leaves the switch for FillColor, which picks the paired or the plain loop at the
        // time of the call.
        break;
    }
    return FillColor(&r, color);
}

BOOL CSurface::CopyKeyedClipped(int x, int y, CSurface* pSource, COLORREF key, const RECT* pSrcRect,
                                const RECT* pClip)
{
    CRect dest, src;
    if (!ClipRects(dest, src, x, y, pSource, pSrcRect, pClip))
        return TRUE;
    // CopyKeyed has no clip parameter, so it gets the clipped corner and source rectangle instead.
    return CopyKeyed(dest.left, dest.top, pSource, key, &src);
}

// Works in place on the surface's own rows: nPercent is the share taken away, so 30 leaves about
// 70 percent of each byte.
BOOL CSurface::Darken(const RECT* pRect, int nPercent)
{
    const CRect r = Bounded(pRect, nullptr);
    if (r.IsRectEmpty())
        return TRUE;
    CSurfaceLock lock(this);
    if (!lock)
        return FALSE;
    pixels::Darken(lock.At(r.TopLeft()), lock.Pitch(), r.Width(), r.Height(), nPercent);
    return TRUE;
}

BOOL CSurface::CopyMaskedClipped(int x, int y, CSurface* pSource, CAlphaChannel* pMask,
                                 const RECT* pSrcRect, const RECT* pClip)
{
    if (!pSource || !pMask)
        return FALSE;
    // The mask is read where the source is: a smaller mask narrows the source.
    CRect within =
        pSrcRect ? CRect(*pSrcRect) : CRect(0, 0, pSource->GetWidth(), pSource->GetHeight());
    // With a 100 pixel wide source and a 64 pixel wide mask, right becomes 64 and only columns 0
    // to 63 are copied, so no mask byte past the row is read. LONG is spelled out because the
    // rectangle and GetWidth may differ in type.
    within.right = std::min<LONG>(within.right, pMask->GetWidth());
    within.bottom = std::min<LONG>(within.bottom, pMask->GetHeight());
    CRect dest, src;
    if (!ClipRects(dest, src, x, y, pSource, &within, pClip))
        return TRUE;
    CSurfaceLock target(this);
    CSurfaceLock source(pSource, &target);
    CSurfaceLock mask(pMask);
    if (!target || !source || !mask)
        return FALSE;
    // The mask pointer is taken at the source corner, not the destination corner, so mask and
    // source advance together. A span of 3 pixels takes the per-pixel form here, since PairedSpan
    // asks for more than 3.
    pixels::CopyMasked(target.At(dest.TopLeft()), target.Pitch(), source.At(src.TopLeft()),
                       source.Pitch(), mask.At(src.TopLeft()), mask.Pitch(), src.Width(),
                       src.Height(), PairedSpan(src.Width()));
    return TRUE;
}

BOOL CSurface::FillMasked(int x, int y, COLORREF color, CAlphaChannel* pMask, const RECT* pSrcRect,
                          const RECT* pClip)
{
    if (!pMask)
        return FALSE;
    CRect dest, src;
    // The mask stands in as the source for clipping, so pSrcRect is in mask coordinates. Unlike
    // the masked copy, this fill may use the paired form from a width of 3.
    if (!ClipRects(dest, src, x, y, pMask, pSrcRect, pClip))
        return TRUE;
    CSurfaceLock target(this);
    CSurfaceLock mask(pMask);
    if (!target || !mask)
        return FALSE;
    pixels::FillMasked(target.At(dest.TopLeft()), target.Pitch(), ToPixel(color),
                       mask.At(src.TopLeft()), mask.Pitch(), src.Width(), src.Height(),
                       pixels::PairedFillSpan(src.Width()));
    return TRUE;
}

BOOL CSurface::Blend(int x, int y, CSurface* pSource, int nOpacity, const RECT* pSrcRect,
                     const RECT* pClip)
{
    return BlendBetween(x, y, pSource, nOpacity, pSrcRect, nullptr, pClip);
}

// With a background, the target receives the source blended over the background, and its old
// pixels don't enter the result; without one, the source is blended over the target itself.
// nOpacity is passed on as given and the loop is defined for 1 to 254, so callers must settle 0
// and 255 beforehand.
BOOL CSurface::BlendBetween(int x, int y, CSurface* pSource, int nOpacity, const RECT* pSrcRect,
                            CSurface* pBackground, const RECT* pClip)
{
    if (!pSource)
        return FALSE;
    CRect within =
        pSrcRect ? CRect(*pSrcRect) : CRect(0, 0, pSource->GetWidth(), pSource->GetHeight());
    if (pBackground) {
        // The background is read at the source position, so the source area is narrowed to what
        // the background covers too.
        within.right = std::min<LONG>(within.right, pBackground->GetWidth());
        within.bottom = std::min<LONG>(within.bottom, pBackground->GetHeight());
    }
    CRect dest, src;
    if (!ClipRects(dest, src, x, y, pSource, &within, pClip))
        return TRUE;
    CSurfaceLock target(this);
    CSurfaceLock source(pSource, &target);
    if (!target || !source)
        return FALSE;
    if (!pBackground) {
        pixels::Blend(target.At(dest.TopLeft()), target.Pitch(), source.At(src.TopLeft()),
                      source.Pitch(), nullptr, 0, src.Width(), src.Height(), nOpacity, false, 0,
                      PairedSpan(src.Width()));
        return TRUE;
    }
    // The background may be the same surface as the source or the target, so it is given the
    // source's lock in the first case and the target's otherwise. A failure here returns before
    // any pixel is written.
    CSurfaceLock back(pBackground, pBackground == pSource ? &source : &target);
    if (!back)
        return FALSE;
    pixels::Blend(target.At(dest.TopLeft()), target.Pitch(), source.At(src.TopLeft()),
                  source.Pitch(), back.At(src.TopLeft()), back.Pitch(), src.Width(), src.Height(),
                  nOpacity, false, 0, PairedSpan(src.Width()));
    return TRUE;
}

BOOL CSurface::BlendKeyed(int x, int y, CSurface* pSource, COLORREF key, int nOpacity,
                          const RECT* pSrcRect, const RECT* pClip)
{
    CRect dest, src;
    if (!ClipRects(dest, src, x, y, pSource, pSrcRect, pClip))
        return TRUE;
    CSurfaceLock target(this);
    CSurfaceLock source(pSource, &target);
    if (!target || !source)
        return FALSE;
    pixels::Blend(target.At(dest.TopLeft()), target.Pitch(), source.At(src.TopLeft()),
                  source.Pitch(), nullptr, 0, src.Width(), src.Height(), nOpacity, true,
                  ToPixel(key), PairedSpan(src.Width()));
    return TRUE;
}

// Common body of the triangle and turned drawing: callers pass one shape and null for the other,
// and pTurn wins if both are set.
BOOL CSurface::DrawTexels(const pixels::TexVertex* pTriangle, const pixels::TurnedRect* pTurn,
                          CSurface* pSource, const RECT* pClip, pixels::TexelMode mode,
                          COLORREF key, CAlphaChannel* pAlpha)
{
    if (!pSource || (!pTriangle && !pTurn))
        return FALSE;
    // The alpha byte is read at the same texel as the colour, so a masked draw needs an alpha
    // channel at least as large as the source.
    if (mode == pixels::TexelMode::Masked
        && (!pAlpha || pAlpha->GetWidth() < pSource->GetWidth()
            || pAlpha->GetHeight() < pSource->GetHeight()))
        return FALSE;
    const CRect clip = Bounded(nullptr, pClip);
    CSurfaceLock target(this);
    CSurfaceLock source(pSource, &target);
    if (!target || !source)
        return FALSE;
    BYTE* alpha = nullptr;
    int alphaPitch = 0;
    if (pAlpha) {
        // This lock is taken by hand, unlike the two above, so any return added between here and
        // the Unlock below must release it first.
        alpha = pAlpha->Lock();
        if (!alpha)
            return FALSE;
        alphaPitch = pAlpha->GetPitch();
    }
    if (pTurn) {
        // A copy is made because the caller's rectangle is const and src must be cut to the
        // source: DrawTurned32 is told no source size, whereas DrawTriangle32 gets one and takes
        // outside texels at the border.
        pixels::TurnedRect turn = *pTurn;
        const RECT whole{0, 0, pSource->GetWidth(), pSource->GetHeight()};
        IntersectRect(&turn.src, &turn.src, &whole);
        // Shape and clip are both in surface coordinates, so the rows are passed from (0, 0) and
        // not from the clip corner.
        pixels::DrawTurned32(target.At(0, 0), target.Pitch(), clip, turn, source.At(0, 0),
                             source.Pitch(), mode, ToPixel(key), alpha, alphaPitch);
    } else {
        pixels::DrawTriangle32(target.At(0, 0), target.Pitch(), clip, pTriangle, source.At(0, 0),
                               source.Pitch(), pSource->GetWidth(), pSource->GetHeight(), mode,
                               ToPixel(key), alpha, alphaPitch);
    }
    if (pAlpha)
        pAlpha->Unlock();
    return TRUE;
}

BOOL CSurface::DrawTriangle(const pixels::TexVertex vertices[3], CSurface* pSource,
                            const RECT* pClip)
{
    return DrawTexels(vertices, nullptr, pSource, pClip, pixels::TexelMode::Copy, 0, nullptr);
}

BOOL CSurface::DrawTriangleKeyed(const pixels::TexVertex vertices[3], CSurface* pSource,
                                 COLORREF key, const RECT* pClip)
{
    return DrawTexels(vertices, nullptr, pSource, pClip, pixels::TexelMode::Keyed, key, nullptr);
}

BOOL CSurface::DrawTriangleMasked(const pixels::TexVertex vertices[3], CSurface* pSource,
                                  CAlphaChannel* pAlpha, const RECT* pClip)
{
    return DrawTexels(vertices, nullptr, pSource, pClip, pixels::TexelMode::Masked, 0, pAlpha);
}

BOOL CSurface::DrawTurned(const pixels::TurnedRect& turn, CSurface* pSource, pixels::TexelMode mode,
                          COLORREF key, CAlphaChannel* pAlpha, const RECT* pClip)
{
    return DrawTexels(nullptr, &turn, pSource, pClip, mode, key, pAlpha);
}

BOOL CSurface::StretchCopy(const RECT* pDestRect, CSurface* pSource, const RECT* pSrcRect,
                           const RECT* pClip)
{
    if (!pSource)
        return FALSE;
    const CRect dest = pDestRect ? CRect(*pDestRect) : CRect(0, 0, m_nWidth, m_nHeight);
    // A rectangle whose right is not beyond its left, or bottom not beyond its top, counts as
    // empty, so a mirrored destination draws nothing and returns TRUE.
    if (dest.IsRectEmpty())
        return TRUE;
    const CRect src =
        pSrcRect ? CRect(*pSrcRect) : CRect(0, 0, pSource->GetWidth(), pSource->GetHeight());
    // Equal sizes need no scaling, so a 40 x 30 source for a 40 x 30 destination goes through the
    // chosen copy routine. Otherwise the full rectangles and the clip are passed on separately,
    // because cutting dest alone would change the scale.
    if (dest.Size() == src.Size())
        return Copy(dest.left, dest.top, pSource, &src, pClip);
    return StretchBltGDI(&dest, pSource, &src, pClip);
}
