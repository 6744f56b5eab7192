/*
 * Edits an 8-bit alpha channel, one byte per pixel, and derives new glow and blur masks from it.
 * Per-byte work goes through two helpers that do the clipping, locking and looping: one pairs each
 * target byte with a source pixel, the other changes bytes in place. Triangles and turned
 * rectangles are passed to the pixels routines with a clip rectangle. The mask makers leave this
 * channel unchanged and return a new one, or null on failure, which the caller must release.
 */
#include "AlphaChannel.h"

#include "SurfaceFactory.h"
#include "SurfaceLock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Runs op(destination byte, source byte) over a clipped blit between two byte surfaces.
template <class Op>
BOOL AlphaChannelBytes(CAlphaChannel* pTarget, int x, int y, CSurfaceBase* pSource,
                       const RECT* pSrcRect, const RECT* pClip, int nSourceBytes, Op op)
{
    // Each operation states the pixel size it reads, 1 for another channel and 4 for colour. Any
    // other source is refused, because s advances by nSourceBytes.
    if (!pSource || pSource->GetBytesPerPixel() != nSourceBytes)
        return FALSE;
    CRect dest, src;
    // Nothing left after clipping gives FALSE here, while AlphaChannelEach returns TRUE for an
    // empty area.
    if (!pTarget->ClipRects(dest, src, x, y, pSource, pSrcRect, pClip))
        return FALSE;
    CSurfaceLock target(pTarget);
    CSurfaceLock source(pSource, &target);
    if (!target || !source)
        return FALSE;
    for (int row = 0; row < src.Height(); ++row) {
        BYTE* d = target.At(dest.left, dest.top + row);
        const BYTE* s = source.At(src.left, src.top + row);
        for (int col = 0; col < src.Width(); ++col)
            op(d[col], s + col * nSourceBytes);
    }
    return TRUE;
}

// Runs op(byte) over the channel within rect (null: all of it) and clip.
template <class Op>
BOOL AlphaChannelEach(CAlphaChannel* pTarget, const RECT* pRect, const RECT* pClip, Op op)
{
    // Starts from the whole channel and only shrinks, so the loop stays inside the bytes however
    // large pRect or pClip is. Without overlap there are no rows to visit.
    CRect r(0, 0, pTarget->GetWidth(), pTarget->GetHeight());
    if (pRect)
        r.IntersectRect(r, pRect);
    if (pClip)
        r.IntersectRect(r, pClip);
    CSurfaceLock lock(pTarget);
    if (!lock)
        return FALSE;
    for (int row = r.top; row < r.bottom; ++row) {
        BYTE* d = lock.At(r.left, row);
        for (int col = 0; col < r.Width(); ++col)
            d[col] = op(d[col]);
    }
    return TRUE;
}

// memcpy reads the four bytes without assuming that p is aligned for a DWORD.
DWORD AlphaChannelPixel(const BYTE* p)
{
    DWORD pixel;
    std::memcpy(&pixel, p, 4);
    return pixel;
}

} // namespace

// Header and 256 palette entries share one block of 40 + 256 * 4 = 1064 bytes. It is allocated as
// a BYTE array and not kept here, so the caller owns it and has to free it with delete[] as BYTE*.
BITMAPINFO* CAlphaChannel::GetBitmapInfo()
{
    // The trailing parentheses zero the block, which gives BI_RGB compression and reserved palette
    // bytes of 0.
    BYTE* block = new BYTE[sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)]();
    auto* info = reinterpret_cast<BITMAPINFO*>(block);
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = m_nWidth;
    // A negative height marks the rows as top-down.
    info->bmiHeader.biHeight = -m_nHeight;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 8;
    // The palette is a grey ramp, so a byte's value and its shade are the same number.
    for (int i = 0; i < 256; ++i) {
        RGBQUAD& q = info->bmiColors[i];
        q.rgbRed = q.rgbGreen = q.rgbBlue = static_cast<BYTE>(i);
    }
    return info;
}

BOOL CAlphaChannel::Fill(const RECT* pRect, BYTE value)
{
    return AlphaChannelEach(this, pRect, nullptr, [value](BYTE) { return value; });
}

BOOL CAlphaChannel::FillClipped(const RECT* pRect, BYTE value, const RECT* pClip)
{
    return AlphaChannelEach(this, pRect, pClip, [value](BYTE) { return value; });
}

BOOL CAlphaChannel::Copy(int x, int y, CSurfaceBase* pSource, const RECT* pSrcRect,
                         const RECT* pClip)
{
    return AlphaChannelBytes(this, x, y, pSource, pSrcRect, pClip, 1,
                             [](BYTE& d, const BYTE* s) { d = *s; });
}

BOOL CAlphaChannel::StretchFrom(const RECT* pDestRect, CAlphaChannel* pSource, const RECT* pSrcRect,
                                const RECT* pClip)
{
    if (!pSource)
        return FALSE;
    const CRect whole(0, 0, pSource->GetWidth(), pSource->GetHeight());
    return StretchBltGDI(pDestRect, pSource, pSrcRect ? pSrcRect : &whole, pClip);
}

// Keeps the larger value, so overlapping masks join without one weakening the other.
BOOL CAlphaChannel::Max(int x, int y, CAlphaChannel* pSource, const RECT* pSrcRect,
                        const RECT* pClip)
{
    return AlphaChannelBytes(this, x, y, pSource, pSrcRect, pClip, 1,
                             [](BYTE& d, const BYTE* s) { d = std::max(d, *s); });
}

BOOL CAlphaChannel::Multiply(int x, int y, CAlphaChannel* pSource, const RECT* pSrcRect,
                             const RECT* pClip)
{
    // The shift divides by 256, not 255: 200 times 128 gives 100, and 255 times 255 gives 254.
    return AlphaChannelBytes(this, x, y, pSource, pSrcRect, pClip, 1,
                             [](BYTE& d, const BYTE* s) { d = static_cast<BYTE>((*s * d) >> 8); });
}

// nFactor counts in 256ths: 128 turns 200 into 100, and 256 changes nothing. Factors from 0 to 256
// keep the result within a byte; beyond that the cast can cut off high bits.
BOOL CAlphaChannel::Scale(const RECT* pRect, int nFactor)
{
    return AlphaChannelEach(this, pRect, nullptr,
                            [nFactor](BYTE a) { return static_cast<BYTE>((nFactor * a) >> 8); });
}

BOOL CAlphaChannel::Invert(const RECT* pRect)
{
    return AlphaChannelEach(this, pRect, nullptr, [](BYTE a) { return static_cast<BYTE>(~a); });
}

// Compares all four bytes of a pixel with the key's pixel value. Other pixels keep their alpha, so
// this can run on a channel that already holds a picture's transparency.
BOOL CAlphaChannel::ClearWhereKey(int x, int y, CSurfaceBase* pSource, COLORREF key,
                                  const RECT* pSrcRect, const RECT* pClip)
{
    const DWORD pixel = pixels::ToPixel(key);
    return AlphaChannelBytes(this, x, y, pSource, pSrcRect, pClip, 4,
                             [pixel](BYTE& d, const BYTE* s) {
                                 if (AlphaChannelPixel(s) == pixel)
                                     d = 0;
                             });
}

// Key pixels keep their old byte, so a caller who wants 0 there has to fill first, as
// CAdvSurface::BlendBlt does.
BOOL CAlphaChannel::SetWhereNotKey(int x, int y, CSurfaceBase* pSource, COLORREF key,
                                   const RECT* pSrcRect, const RECT* pClip)
{
    const DWORD pixel = pixels::ToPixel(key);
    return AlphaChannelBytes(this, x, y, pSource, pSrcRect, pClip, 4,
                             [pixel](BYTE& d, const BYTE* s) {
                                 if (AlphaChannelPixel(s) != pixel)
                                     d = 255;
                             });
}

BOOL CAlphaChannel::DrawTriangle(const pixels::TexVertex vertices[3], CAlphaChannel* pSource,
                                 const RECT* pClip)
{
    if (!pSource || !vertices)
        return FALSE;
    // Starting from the channel's own bounds means a larger pClip cannot widen the drawing area.
    CRect clip(0, 0, m_nWidth, m_nHeight);
    if (pClip)
        clip.IntersectRect(clip, pClip);
    CSurfaceLock target(this);
    CSurfaceLock source(pSource, &target);
    if (!target || !source)
        return FALSE;
    // Both base pointers are at (0, 0), so vertices and clip count in whole-surface coordinates.
    pixels::DrawTriangle8(target.At(0, 0), target.Pitch(), clip, vertices, source.At(0, 0),
                          source.Pitch(), pSource->GetWidth(), pSource->GetHeight());
    return TRUE;
}

// Uses the same diagonal and texel corners as CAdvSurface::DrawQuad, so alpha and colour given the
// same corners line up. The second triangle is skipped if the first fails.
BOOL CAlphaChannel::DrawQuad(const POINT corners[4], CAlphaChannel* pSource, const RECT* pSrcRect,
                             const RECT* pClip)
{
    if (!pSource || !corners)
        return FALSE;
    CRect src(0, 0, pSource->GetWidth(), pSource->GetHeight());
    if (pSrcRect)
        src.IntersectRect(src, pSrcRect);
    const pixels::TexVertex tl{corners[0].x, corners[0].y, src.left, src.top};
    const pixels::TexVertex tr{corners[1].x, corners[1].y, src.right - 1, src.top};
    const pixels::TexVertex br{corners[2].x, corners[2].y, src.right - 1, src.bottom - 1};
    const pixels::TexVertex bl{corners[3].x, corners[3].y, src.left, src.bottom - 1};
    const pixels::TexVertex first[3] = {tl, br, bl};
    const pixels::TexVertex second[3] = {tl, tr, br};
    return DrawTriangle(first, pSource, pClip) && DrawTriangle(second, pSource, pClip);
}

// Resolves null rectangles to the full size, then leaves locking and drawing to DrawTurned, which
// CAdvSurface::DrawRotated calls directly.
BOOL CAlphaChannel::DrawRotated(const RECT* pDestRect, double angle, POINT centre,
                                CAlphaChannel* pSource, const RECT* pSrcRect, const RECT* pClip)
{
    if (!pSource)
        return FALSE;
    CRect src(0, 0, pSource->GetWidth(), pSource->GetHeight());
    if (pSrcRect)
        src.IntersectRect(src, pSrcRect);
    const RECT dest = pDestRect ? *pDestRect : RECT{0, 0, m_nWidth, m_nHeight};
    return DrawTurned({dest, angle, centre, src}, pSource, pClip);
}

BOOL CAlphaChannel::DrawTurned(const pixels::TurnedRect& turn, CAlphaChannel* pSource,
                               const RECT* pClip)
{
    if (!pSource)
        return FALSE;
    CRect clip(0, 0, m_nWidth, m_nHeight);
    if (pClip)
        clip.IntersectRect(clip, pClip);
    pixels::TurnedRect within = turn;
    const RECT whole{0, 0, pSource->GetWidth(), pSource->GetHeight()};
    // DrawTurned8 is not told how large the source is, so the rectangle is cut to its bounds here,
    // in a copy because turn belongs to the caller.
    IntersectRect(&within.src, &within.src, &whole);
    CSurfaceLock target(this);
    CSurfaceLock source(pSource, &target);
    if (!target || !source)
        return FALSE;
    pixels::DrawTurned8(target.At(0, 0), target.Pitch(), clip, within, source.At(0, 0),
                        source.Pitch());
    return TRUE;
}

// Slides a square window of 2r + 1 pixels over this channel. Result pixel (x, y) covers source
// columns x - 2r to x and rows y - 2r to y, centred on source pixel (x - r, y - r), hence the
// extra nRadius on each side. Each result row builds column sums, then moves a running total
// across them. With nRadius 1 a lone 255 becomes a 3x3 block of 255 / 9 = 28, or of value when
// bGlow is set. nRadius must not be negative; both callers clamp it.
CAlphaChannel* CAlphaChannel::MakeBoxMask(int nRadius, bool bGlow, BYTE value)
{
    CSurfaceFactory* factory = CSurfaceFactory::Get();
    if (!factory)
        return nullptr;
    CAlphaChannel* result =
        factory->CreateAlphaChannel(m_nWidth + 2 * nRadius, m_nHeight + 2 * nRadius);
    if (!result)
        return nullptr;
    CSurfaceLock target(result);
    CSurfaceLock source(this);
    if (!target || !source) {
        result->Release();
        return nullptr;
    }
    const int side = 2 * nRadius + 1;
    // At radius 30, the largest the callers allow, area is 61 * 61 = 3721 and a sum reaches at
    // most 255 * 3721 = 948855, which fits an int.
    const int area = side * side;
    std::vector<int> columns(static_cast<size_t>(m_nWidth));
    for (int y = 0; y < result->GetHeight(); ++y) {
        // Column sums over the source rows y - 2r .. y; rows outside the source count as 0.
        std::fill(columns.begin(), columns.end(), 0);
        for (int sy = std::max(y - 2 * nRadius, 0); sy <= std::min(y, m_nHeight - 1); ++sy) {
            const BYTE* row = source.At(0, sy);
            for (int sx = 0; sx < m_nWidth; ++sx)
                columns[static_cast<size_t>(sx)] += row[sx];
        }
        BYTE* out = target.At(0, y);
        int running = 0;
        for (int x = 0; x < result->GetWidth(); ++x) {
            // Beyond the source's right edge no column enters, so the total can only fall.
            if (x < m_nWidth)
                running += columns[static_cast<size_t>(x)];
            // The column that has just left the window: with nRadius 1, side is 3, so at x = 3
            // column 0 is subtracted and columns 1 to 3 remain.
            const int leaving = x - side;
            if (leaving >= 0 && leaving < m_nWidth)
                running -= columns[static_cast<size_t>(leaving)];
            // Glow is all or nothing, and a sum of 1 already gives the full value. The average
            // cannot exceed 255, so the cast loses nothing.
            out[x] = bGlow ? (running >= 1 ? value : 0) : static_cast<BYTE>(running / area);
        }
    }
    return result;
}

// Radius 0 returns a copy with its soft values and ignores value; the box pass would have turned
// each nonzero byte into value.
CAlphaChannel* CAlphaChannel::MakeGlowMask(int nRadius, BYTE value)
{
    nRadius = std::clamp(nRadius, 0, 20);
    if (nRadius == 0) {
        CSurfaceFactory* factory = CSurfaceFactory::Get();
        CAlphaChannel* copy = factory ? factory->CreateAlphaChannel(m_nWidth, m_nHeight) : nullptr;
        if (copy && !copy->Copy(0, 0, this, nullptr, nullptr)) {
            copy->Release();
            copy = nullptr;
        }
        return copy;
    }
    return MakeBoxMask(nRadius, true, value);
}

// Radius 0 needs no special case: the window is one pixel, area is 1 and the average is the byte
// itself.
CAlphaChannel* CAlphaChannel::MakeBlurMask(int nRadius)
{
    return MakeBoxMask(std::clamp(nRadius, 0, 30), false, 0);
}

// The mask is not clipped and must fit entirely: one 20 wide at x 90 in a channel 100 wide reaches
// 110 and is refused. Any nonzero mask byte clears the target byte completely, however small it
// is.
BOOL CAlphaChannel::ClearWhereSet(CAlphaChannel* pMask, int x, int y)
{
    if (!pMask || x < 0 || y < 0 || x + pMask->GetWidth() > m_nWidth
        || y + pMask->GetHeight() > m_nHeight)
        return FALSE;
    CSurfaceLock target(this);
    CSurfaceLock mask(pMask, &target);
    if (!target || !mask)
        return FALSE;
    for (int row = 0; row < pMask->GetHeight(); ++row) {
        BYTE* d = target.At(x, y + row);
        const BYTE* m = mask.At(0, row);
        for (int col = 0; col < pMask->GetWidth(); ++col)
            if (m[col])
                d[col] = 0;
    }
    return TRUE;
}

// Applies to the whole channel; a byte equal to threshold becomes atOrAbove.
BOOL CAlphaChannel::Threshold(BYTE threshold, BYTE below, BYTE atOrAbove)
{
    return AlphaChannelEach(this, nullptr, nullptr,
                            [=](BYTE a) { return a < threshold ? below : atOrAbove; });
}

// Stretches the image over the whole channel by picking one source pixel for each target pixel,
// without averaging. Empty channels are refused at the start, which keeps the step divisions from
// dividing by zero.
BOOL CAlphaChannel::LoadImage8(const pravex::CImage* pImage)
{
    if (!pImage || pImage->GetBitCount() != 8 || !pImage->GetBits() || m_nWidth <= 0
        || m_nHeight <= 0)
        return FALSE;
    const int width = pImage->GetWidth();
    const int height = pImage->GetHeight();
    if (width <= 0 || height <= 0)
        return FALSE;
    // Each index maps to its palette entry's grey value, unless that changes nothing.
    BYTE map[256];
    bool identity = true;
    for (int i = 0; i < 256; ++i) {
        // Bits 8 to 15 hold green in both RGB and BGR order, and in a grey entry green equals the
        // other two.
        map[i] = static_cast<BYTE>(pImage->GetPaletteColor(i) >> 8);
        identity = identity && map[i] == i;
    }
    CSurfaceLock target(this);
    if (!target)
        return FALSE;
    // Steps are 16.16 fixed point: 100 source columns over 200 target columns give 32768, so x = 3
    // reaches 98304 and reads column 98304 >> 16 = 1. The 64-bit type is needed because a width of
    // 32768 shifted by 16 no longer fits an int.
    const std::int64_t stepX = (std::int64_t{width} << 16) / m_nWidth;
    const std::int64_t stepY = (std::int64_t{height} << 16) / m_nHeight;
    std::int64_t fy = 0;
    for (int y = 0; y < m_nHeight; ++y, fy += stepY) {
        const int iy = std::min(static_cast<int>(fy >> 16), height - 1);
        // Bottom-up images store their last row first: with height 10, picture row 0 is memory row
        // 9.
        const int memoryRow = pImage->IsTopDown() ? iy : height - 1 - iy;
        const BYTE* row =
            pImage->GetBits() + static_cast<std::ptrdiff_t>(pImage->GetStride()) * memoryRow;
        BYTE* out = target.At(0, y);
        std::int64_t fx = 0;
        for (int x = 0; x < m_nWidth; ++x, fx += stepX) {
            const BYTE index = row[std::min(static_cast<int>(fx >> 16), width - 1)];
            out[x] = identity ? index : map[index];
        }
    }
    return TRUE;
}
