/*
 * Bookkeeping, clipping and copying that do not depend on the pixel format. CopyBlt trims both
 * rectangles with ClipRects, locks the two ends and moves whole rows, while StretchBltGDI borrows
 * device contexts and leaves the clipping to GDI. Rows and DCs are lent one at a time, so a
 * surface that is both source and destination is locked, or asked for its DC, just once. The count
 * and the byte total are shared by the whole process and changed atomically.
 */
#include "SurfaceBase.h"

#include "PixelRoutines.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace {

LONG g_surfaceBaseCount = 0;
std::atomic<std::int64_t> g_surfaceBaseBytes{0};

} // namespace

CSurfaceBase::CSurfaceBase()
{
    InterlockedIncrement(&g_surfaceBaseCount);
}

CSurfaceBase::~CSurfaceBase()
{
    InterlockedDecrement(&g_surfaceBaseCount);
}

LONG CSurfaceBase::GetSurfaceCount()
{
    return g_surfaceBaseCount;
}

std::int64_t CSurfaceBase::GetPixelMemory()
{
    return g_surfaceBaseBytes;
}

void CSurfaceBase::CountPixelMemory(std::int64_t nBytes)
{
    // A negative amount lowers the total.
    g_surfaceBaseBytes += nBytes;
}

BOOL CSurfaceBase::ClipRects(CRect& dest, CRect& src, int x, int y, CSurfaceBase* pSource,
                             const RECT* pSrcRect, const RECT* pClip)
{
    if (!pSource)
        return FALSE;
    src = pSrcRect ? CRect(*pSrcRect) : CRect(0, 0, pSource->GetWidth(), pSource->GetHeight());
    src.left = std::max<LONG>(src.left, 0);
    src.top = std::max<LONG>(src.top, 0);
    src.right = std::min<LONG>(src.right, pSource->GetWidth());
    src.bottom = std::min<LONG>(src.bottom, pSource->GetHeight());
    // The destination takes its size from the source already cut to its own surface, so blits are
    // 1:1.
    dest = CRect(x, y, x + src.Width(), y + src.Height());
    CRect bounds(0, 0, m_nWidth, m_nHeight);
    if (pClip) {
        bounds.left = std::max(bounds.left, pClip->left);
        bounds.top = std::max(bounds.top, pClip->top);
        bounds.right = std::min(bounds.right, pClip->right);
        bounds.bottom = std::min(bounds.bottom, pClip->bottom);
    }
    // The source shrinks by what the destination loses on each side.
    if (dest.left < bounds.left) {
        // A 50 wide source placed at x = -10 covers -10..40; against a left bound of 0 the source
        // then starts at 10 and the destination at 0, both 40 wide.
        src.left += bounds.left - dest.left;
        dest.left = bounds.left;
    }
    if (dest.top < bounds.top) {
        src.top += bounds.top - dest.top;
        dest.top = bounds.top;
    }
    if (dest.right > bounds.right) {
        src.right -= dest.right - bounds.right;
        dest.right = bounds.right;
    }
    if (dest.bottom > bounds.bottom) {
        src.bottom -= dest.bottom - bounds.bottom;
        dest.bottom = bounds.bottom;
    }
    // A blit wholly outside ends with a negative size: 10 pixels at x = 120 on a surface 100 wide
    // give 120..100, so false. An empty result of size 0 still passes.
    return dest.Width() >= 0 && dest.Height() >= 0 && src.Width() >= 0 && src.Height() >= 0;
}

BOOL CSurfaceBase::CopyBlt(int x, int y, CSurfaceBase* pSource, const RECT* r)
{
    if (!pSource || pSource->GetBytesPerPixel() != GetBytesPerPixel())
        return FALSE;
    CRect dest, src;
    // Nothing left to copy counts as success.
    if (!ClipRects(dest, src, x, y, pSource, r, nullptr))
        return TRUE;
    BYTE* target = Lock();
    if (!target)
        return FALSE;
    // A second Lock of the same surface would answer null, so a copy within one surface reuses the
    // pointer.
    BYTE* source = pSource == this ? target : pSource->Lock();
    if (!source) {
        Unlock();
        return FALSE;
    }
    const int bytes = GetBytesPerPixel();
    // The pitch is widened before the multiplication so that the row offset is computed at pointer
    // width.
    pixels::CopyRows(
        target + static_cast<std::ptrdiff_t>(m_nPitch) * dest.top + dest.left * bytes, m_nPitch,
        source + static_cast<std::ptrdiff_t>(pSource->GetPitch()) * src.top + src.left * bytes,
        pSource->GetPitch(), src.Width() * bytes, src.Height());
    if (pSource != this)
        pSource->Unlock();
    Unlock();
    return TRUE;
}

BOOL CSurfaceBase::StretchBltGDI(const RECT* pDestRect, CSurfaceBase* pSource, const RECT* pSrcRect,
                                 const RECT* pClip)
{
    if (!pSource || !pDestRect)
        return FALSE;
    HDC hdcDest = GetDC();
    if (!hdcDest)
        return FALSE;
    HDC hdcSrc = pSource == this ? hdcDest : pSource->GetDC();
    if (!hdcSrc) {
        ReleaseDC(hdcDest);
        return FALSE;
    }
    const CRect src =
        pSrcRect ? CRect(*pSrcRect) : CRect(0, 0, pSource->GetWidth(), pSource->GetHeight());
    // Saved because the clip and the stretch mode set below would otherwise stay in the DC after
    // this call.
    const int saved = SaveDC(hdcDest);
    if (pClip)
        IntersectClipRect(hdcDest, pClip->left, pClip->top, pClip->right, pClip->bottom);
    // When shrinking, this mode drops the surplus rows and columns instead of combining their
    // colours.
    SetStretchBltMode(hdcDest, COLORONCOLOR);
    const BOOL done =
        ::StretchBlt(hdcDest, pDestRect->left, pDestRect->top, pDestRect->right - pDestRect->left,
                     pDestRect->bottom - pDestRect->top, hdcSrc, src.left, src.top, src.Width(),
                     src.Height(), SRCCOPY);
    RestoreDC(hdcDest, saved);
    if (hdcSrc != hdcDest)
        pSource->ReleaseDC(hdcSrc);
    ReleaseDC(hdcDest);
    return done;
}
