/*
 * Draws pictures onto one colour surface with an optional alpha channel, choosing the path by
 * whether target and source have alpha and whether the source has a colour key; source alpha wins
 * over the key. StretchBlt, DrawRotated and BlendBlt may first build a temporary surface or mask
 * and hand it to Blt or BltMasked, which on a target with alpha can end in Composite. Both held
 * objects are reference counted, and the setters keep counts and cached sizes in step. Until
 * Create, SetSurface or LoadDibs has supplied a surface, the drawing calls return FALSE.
 */
#include "AdvSurface.h"

#include "AlphaChannel.h"
#include "Surface.h"
#include "SurfaceFactory.h"
#include "SurfaceLock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Releases a reference-counted surface at the end of a scope.
template <class T> struct AdvSurfaceHeld
{
    // Null when the factory returned nothing, so users test it before going through it.
    T* p;
    // Takes over the reference the caller already holds and adds none of its own.
    explicit AdvSurfaceHeld(T* pObject)
        : p(pObject)
    {}
    // A copied holder would release the same reference a second time.
    AdvSurfaceHeld(const AdvSurfaceHeld&) = delete;
    AdvSurfaceHeld& operator=(const AdvSurfaceHeld&) = delete;
    ~AdvSurfaceHeld()
    {
        if (p)
            p->Release();
    }
};

// The caller owns the returned reference; null means there is no factory or it returned no
// channel.
CAlphaChannel* AdvSurfaceNewAlpha(int nWidth, int nHeight)
{
    CSurfaceFactory* factory = CSurfaceFactory::Get();
    return factory ? factory->CreateAlphaChannel(nWidth, nHeight) : nullptr;
}

CAdvSurface* AdvSurfaceNew(int nWidth, int nHeight, bool bAlpha)
{
    CSurfaceFactory* factory = CSurfaceFactory::Get();
    return factory ? factory->CreateAdvSurface(nWidth, nHeight, bAlpha) : nullptr;
}

} // namespace

// Names this class's own Free, so an override in a derived class does not run during destruction.
CAdvSurface::~CAdvSurface()
{
    CAdvSurface::Free();
}

// This and the next four methods pass on to the colour surface alone. The alpha channel has to be
// reached through GetAlphaChannel and locked separately.
HDC CAdvSurface::GetDC()
{
    return m_pSurface ? m_pSurface->GetDC() : nullptr;
}

void CAdvSurface::ReleaseDC(HDC hdc)
{
    if (m_pSurface)
        m_pSurface->ReleaseDC(hdc);
}

BYTE* CAdvSurface::Lock()
{
    return m_pSurface ? m_pSurface->Lock() : nullptr;
}

void CAdvSurface::Unlock()
{
    if (m_pSurface)
        m_pSurface->Unlock();
}

BITMAPINFO* CAdvSurface::GetBitmapInfo()
{
    return m_pSurface ? m_pSurface->GetBitmapInfo() : nullptr;
}

// Common end of the four Composite variants: a null pSource selects filling with color, anything
// else copies pixels. Only the top-left corner of dest is used and the size comes from src, so
// both rectangles must be equally large and lie inside their surfaces. The mask is read at src,
// not at dest.
BOOL CAdvSurface::Composite(const CRect& dest, CSurface* pSource, COLORREF color,
                            CAlphaChannel* pMask, const CRect& src, bool bMMX)
{
    if (!m_pSurface || !m_pAlpha || !pMask)
        return FALSE;
    if (dest.IsRectEmpty())
        return TRUE;
    CSurfaceLock target(m_pSurface);
    CSurfaceLock alpha(m_pAlpha);
    CSurfaceLock mask(pMask, &alpha);
    // No pixel has been touched when a lock fails, so FALSE leaves the target as it was.
    if (!target || !alpha || !mask)
        return FALSE;
    if (pSource) {
        CSurfaceLock source(pSource, &target);
        if (!source)
            return FALSE;
        pixels::CompositeMasked(target.At(dest.TopLeft()), target.Pitch(), alpha.At(dest.TopLeft()),
                                alpha.Pitch(), source.At(src.TopLeft()), source.Pitch(),
                                mask.At(src.TopLeft()), mask.Pitch(), src.Width(), src.Height(),
                                bMMX);
    } else {
        pixels::CompositeColor(target.At(dest.TopLeft()), target.Pitch(), alpha.At(dest.TopLeft()),
                               alpha.Pitch(), pixels::ToPixel(color), mask.At(src.TopLeft()),
                               mask.Pitch(), src.Width(), src.Height(), bMMX);
    }
    return TRUE;
}

// Without the pSource test a null source would reach Composite as a fill with colour 0.
BOOL CAdvSurface::CompositeMasked(const CRect& dest, CSurface* pSource, CAlphaChannel* pMask,
                                  const CRect& src)
{
    return pSource && Composite(dest, pSource, 0, pMask, src, false);
}

BOOL CAdvSurface::CompositeMaskedMMX(const CRect& dest, CSurface* pSource, CAlphaChannel* pMask,
                                     const CRect& src)
{
    return pSource && Composite(dest, pSource, 0, pMask, src, true);
}

BOOL CAdvSurface::CompositeColor(const CRect& dest, COLORREF color, CAlphaChannel* pMask,
                                 const CRect& src)
{
    return Composite(dest, nullptr, color, pMask, src, false);
}

BOOL CAdvSurface::CompositeColorMMX(const CRect& dest, COLORREF color, CAlphaChannel* pMask,
                                    const CRect& src)
{
    return Composite(dest, nullptr, color, pMask, src, true);
}

// Replaces whatever was held. A failed alpha channel still gives TRUE, so a caller that needs
// alpha must check GetAlphaChannel afterwards. Free does not touch the colour key, which therefore
// carries over to the new surface.
BOOL CAdvSurface::Create(int nWidth, int nHeight, bool bAlpha)
{
    Free();
    CSurfaceFactory* factory = CSurfaceFactory::Get();
    CSurface* surface = factory ? factory->CreateSurface(nWidth, nHeight) : nullptr;
    if (!surface)
        return FALSE;
    // Fills in m_nWidth and m_nHeight, against which SetAlphaChannel checks the channel below. The
    // setter takes its own reference, so the one from the factory is given up right after.
    SetSurface(surface);
    surface->Release();
    if (bAlpha) {
        CAlphaChannel* alpha = factory->CreateAlphaChannel(nWidth, nHeight);
        if (alpha) {
            SetAlphaChannel(alpha);
            alpha->Release();
        }
    }
    return TRUE;
}

// Pointers and sizes are cleared together, so a second call finds nothing left to release.
void CAdvSurface::Free()
{
    if (m_pAlpha)
        m_pAlpha->Release();
    if (m_pSurface)
        m_pSurface->Release();
    m_pAlpha = nullptr;
    m_pSurface = nullptr;
    m_nWidth = m_nHeight = m_nPitch = 0;
}

void CAdvSurface::SetSurface(CSurface* pSurface)
{
    // AddRef comes before Release so that setting the surface already held cannot drop its count
    // to zero in between.
    if (pSurface)
        pSurface->AddRef();
    if (m_pSurface)
        m_pSurface->Release();
    m_pSurface = pSurface;
    m_nWidth = pSurface ? pSurface->GetWidth() : 0;
    m_nHeight = pSurface ? pSurface->GetHeight() : 0;
    m_nPitch = pSurface ? pSurface->GetPitch() : 0;
    // Keeps alpha and colour equal in size: a 100x80 channel is dropped when a 120x80 surface
    // arrives. With a null surface the channel stays, as there is no size to compare.
    if (m_pAlpha && pSurface
        && (m_pAlpha->GetWidth() != m_nWidth || m_pAlpha->GetHeight() != m_nHeight)) {
        m_pAlpha->Release();
        m_pAlpha = nullptr;
    }
}

void CAdvSurface::SetAlphaChannel(CAlphaChannel* pAlpha)
{
    // A mismatch also releases the channel held until now, so the surface ends up without alpha. A
    // null pAlpha passes this test and simply removes the channel.
    if (pAlpha && m_pSurface
        && (pAlpha->GetWidth() != m_nWidth || pAlpha->GetHeight() != m_nHeight)) {
        if (m_pAlpha)
            m_pAlpha->Release();
        m_pAlpha = nullptr;
        return;
    }
    if (pAlpha)
        pAlpha->AddRef();
    if (m_pAlpha)
        m_pAlpha->Release();
    m_pAlpha = pAlpha;
}

BOOL CAdvSurface::Copy(int x, int y, CAdvSurface* pSource, const RECT* pSrcRect, const RECT* pClip)
{
    if (!m_pSurface || !pSource || !pSource->m_pSurface)
        return FALSE;
    if (!m_pSurface->Copy(x, y, pSource->m_pSurface, pSrcRect, pClip))
        return FALSE;
    // With alpha on one side only, the target's alpha keeps its old values; Blt therefore sets it
    // before calling here with an opaque source.
    if (m_pAlpha && pSource->m_pAlpha)
        return m_pAlpha->Copy(x, y, pSource->m_pAlpha, pSrcRect, pClip);
    return TRUE;
}

BOOL CAdvSurface::Fill(const RECT* pRect, COLORREF color, const RECT* pClip)
{
    return m_pSurface && m_pSurface->Fill(pRect, color, pClip);
}

BOOL CAdvSurface::Darken(const RECT* pRect, int nPercent)
{
    return m_pSurface && m_pSurface->Darken(pRect, nPercent);
}

// On a target without alpha the colour surface does the masking by itself. Otherwise the
// rectangles are clipped here, because Composite expects them ready for use.
BOOL CAdvSurface::BltMasked(int x, int y, CAdvSurface* pSource, CAlphaChannel* pMask,
                            const RECT* pSrcRect, const RECT* pClip)
{
    if (!m_pSurface || !pSource || !pSource->m_pSurface || !pMask)
        return FALSE;
    if (!m_pAlpha)
        return m_pSurface->CopyMaskedClipped(x, y, pSource->m_pSurface, pMask, pSrcRect, pClip);
    // The mask is read where the source is: a smaller mask narrows the source.
    CRect within = pSrcRect ? CRect(*pSrcRect) : CRect(0, 0, pSource->m_nWidth, pSource->m_nHeight);
    // With a source 100 wide and a mask 60 wide, right becomes 60, so columns 60 to 99, which have
    // no mask bytes, are not drawn.
    within.right = std::min<LONG>(within.right, pMask->GetWidth());
    within.bottom = std::min<LONG>(within.bottom, pMask->GetHeight());
    CRect dest, src;
    // Nothing left to draw counts as success.
    if (!ClipRects(dest, src, x, y, pSource, &within, pClip))
        return TRUE;
    return pixels::UseMMX() ? CompositeMaskedMMX(dest, pSource->m_pSurface, pMask, src)
                            : CompositeMasked(dest, pSource->m_pSurface, pMask, src);
}

// The mask takes the source's place in the clipping, so pSrcRect is a rectangle of the mask.
BOOL CAdvSurface::FillMasked(int x, int y, COLORREF color, CAlphaChannel* pMask,
                             const RECT* pSrcRect, const RECT* pClip)
{
    if (!m_pSurface || !pMask)
        return FALSE;
    if (!m_pAlpha)
        return m_pSurface->FillMasked(x, y, color, pMask, pSrcRect, pClip);
    CRect dest, src;
    if (!ClipRects(dest, src, x, y, pMask, pSrcRect, pClip))
        return TRUE;
    return pixels::UseMMX() ? CompositeColorMMX(dest, color, pMask, src)
                            : CompositeColor(dest, color, pMask, src);
}

// Takes the shape from the first that applies: the alpha channel, the colour key, or the full
// rectangle. A 100x50 surface with nBorder 4 gives a 108x58 mask whose shape starts at (4, 4). The
// caller owns the result and must release it.
CAlphaChannel* CAdvSurface::MakeShapeMask(int nBorder, BYTE outside, BYTE inside)
{
    if (!m_pSurface || nBorder < 0)
        return nullptr;
    CAlphaChannel* mask = AdvSurfaceNewAlpha(m_nWidth + 2 * nBorder, m_nHeight + 2 * nBorder);
    if (!mask)
        return nullptr;
    mask->Fill(nullptr, outside);
    BOOL done = TRUE;
    if (m_pAlpha) {
        // A copied alpha of 127 becomes outside and 128 becomes inside, which turns soft edges
        // into a hard shape.
        done = mask->Copy(nBorder, nBorder, m_pAlpha, nullptr, nullptr)
               && mask->Threshold(128, outside, inside);
    } else if (HasColorKey()) {
        // The top byte is masked off here and in the loop, so a pixel matches the key by its three
        // colour bytes, whatever the fourth holds.
        const DWORD key = pixels::ToPixel(static_cast<COLORREF>(m_nColorKey)) & 0xFFFFFFu;
        CSurfaceLock target(mask);
        CSurfaceLock source(m_pSurface);
        // A failed lock only skips the loop; the mask is released further down, after both locks
        // have gone out of scope.
        done = target && source;
        for (int y = 0; done && y < m_nHeight; ++y) {
            BYTE* out = target.At(nBorder, nBorder + y);
            const BYTE* row = source.At(0, y);
            for (int x = 0; x < m_nWidth; ++x) {
                DWORD pixel;
                std::memcpy(&pixel, row + x * 4, 4);
                out[x] = (pixel & 0xFFFFFFu) == key ? outside : inside;
            }
        }
    } else {
        const CRect shape(nBorder, nBorder, nBorder + m_nWidth, nBorder + m_nHeight);
        done = mask->Fill(&shape, inside);
    }
    if (!done) {
        mask->Release();
        return nullptr;
    }
    return mask;
}

// Source alpha is considered first, then the key, then a plain copy. The key that counts is the
// source's, not the one set on this surface.
BOOL CAdvSurface::Blt(int x, int y, CAdvSurface* pSource, const RECT* pSrcRect, const RECT* pClip)
{
    if (!m_pSurface || !pSource || !pSource->m_pSurface)
        return FALSE;
    CRect dest, src;
    if (!ClipRects(dest, src, x, y, pSource, pSrcRect, pClip))
        return FALSE;
    CSurface* colour = pSource->m_pSurface;
    const COLORREF key = static_cast<COLORREF>(pSource->m_nColorKey);
    // Both rectangles are already clipped, so no clip is passed on.
    if (pSource->m_pAlpha)
        return BltMasked(dest.left, dest.top, pSource, pSource->m_pAlpha, &src, nullptr);
    // A source with neither alpha nor key is opaque, so the covered area's alpha becomes 255. Copy
    // then changes only colour, because the source has no channel to copy from.
    if (m_pAlpha && !pSource->HasColorKey()) {
        m_pAlpha->FillClipped(&dest, 255, nullptr);
        return Copy(dest.left, dest.top, pSource, &src, pClip);
    }
    if (m_pAlpha) {
        // Alpha is raised to 255 where a source pixel differs from the key and stays as it was
        // elsewhere. Both calls get the original, unclipped arguments and must get the same ones,
        // or alpha and colour would cover different areas.
        m_pAlpha->SetWhereNotKey(x, y, colour, key, pSrcRect, pClip);
        return m_pSurface->CopyKeyedClipped(x, y, colour, key, pSrcRect, pClip);
    }
    if (!pSource->HasColorKey())
        return Copy(dest.left, dest.top, pSource, &src, pClip);
    return m_pSurface->CopyKeyedClipped(x, y, colour, key, pSrcRect, pClip);
}

// A source with alpha or a key is first scaled to the target size in a temporary surface and then
// drawn from there unscaled; only an opaque source is stretched straight onto this one. An empty
// or inverted target rectangle draws nothing and gives TRUE. Equal sizes need no scaling and go to
// Blt.
BOOL CAdvSurface::StretchBlt(const RECT* pDestRect, CAdvSurface* pSource, const RECT* pSrcRect,
                             const RECT* pClip)
{
    if (!m_pSurface || !pSource || !pSource->m_pSurface)
        return FALSE;
    const CRect dest = pDestRect ? CRect(*pDestRect) : CRect(0, 0, m_nWidth, m_nHeight);
    if (dest.IsRectEmpty())
        return TRUE;
    const CRect src =
        pSrcRect ? CRect(*pSrcRect) : CRect(0, 0, pSource->m_nWidth, pSource->m_nHeight);
    if (dest.Size() == src.Size())
        return Blt(dest.left, dest.top, pSource, &src, pClip);
    // The temporary surface has its own origin: a target from (30, 40) to (230, 140) gives (0, 0)
    // to (200, 100) here, and the offset returns only in the final draw.
    const CRect whole(0, 0, dest.Width(), dest.Height());
    if (pSource->m_pAlpha) {
        AdvSurfaceHeld<CAdvSurface> temp(AdvSurfaceNew(dest.Width(), dest.Height(), true));
        // The channel is tested separately, since a surface can exist without one: Create returns
        // TRUE even when the alpha part failed.
        if (!temp.p || !temp.p->m_pAlpha)
            return FALSE;
        // Colour and alpha are stretched with the same two rectangles, so they still belong
        // together pixel by pixel.
        if (!temp.p->m_pSurface->StretchBltGDI(&whole, pSource->m_pSurface, &src, nullptr)
            || !temp.p->m_pAlpha->StretchFrom(&whole, pSource->m_pAlpha, &src, nullptr))
            return FALSE;
        return Blt(dest.left, dest.top, temp.p, nullptr, pClip);
    }
    if (pSource->HasColorKey()) {
        AdvSurfaceHeld<CAdvSurface> temp(AdvSurfaceNew(dest.Width(), dest.Height(), false));
        if (!temp.p
            || !temp.p->m_pSurface->StretchBltGDI(&whole, pSource->m_pSurface, &src, nullptr))
            return FALSE;
        // The key was never set on the temporary surface, so the source's own key is passed along.
        return m_pSurface->CopyKeyedClipped(dest.left, dest.top, temp.p->m_pSurface,
                                            static_cast<COLORREF>(pSource->m_nColorKey), nullptr,
                                            pClip);
    }
    return m_pSurface->StretchCopy(&dest, pSource->m_pSurface, &src, pClip);
}

// Splits the quad along the diagonal from top-left to bottom-right and draws both halves on the
// colour surface. If the second half fails, the first one stays drawn although the result is
// FALSE.
BOOL CAdvSurface::DrawQuad(const POINT corners[4], CAdvSurface* pSource, const RECT* pSrcRect,
                           const RECT* pClip)
{
    if (!m_pSurface || !pSource || !pSource->m_pSurface || !corners)
        return FALSE;
    CRect src(0, 0, pSource->m_nWidth, pSource->m_nHeight);
    if (pSrcRect)
        src.IntersectRect(src, pSrcRect);
    // Texture corners name the last texel inside the rectangle, hence the minus 1: a source 64
    // wide runs from 0 to 63.
    const pixels::TexVertex tl{corners[0].x, corners[0].y, src.left, src.top};
    const pixels::TexVertex tr{corners[1].x, corners[1].y, src.right - 1, src.top};
    const pixels::TexVertex br{corners[2].x, corners[2].y, src.right - 1, src.bottom - 1};
    const pixels::TexVertex bl{corners[3].x, corners[3].y, src.left, src.bottom - 1};
    const pixels::TexVertex triangles[2][3] = {{tl, br, bl}, {tl, tr, br}};
    for (const auto& triangle : triangles) {
        BOOL done;
        if (pSource->m_pAlpha)
            done = m_pSurface->DrawTriangleMasked(triangle, pSource->m_pSurface, pSource->m_pAlpha,
                                                  pClip);
        else if (!pSource->HasColorKey())
            done = m_pSurface->DrawTriangle(triangle, pSource->m_pSurface, pClip);
        else
            done = m_pSurface->DrawTriangleKeyed(
                triangle, pSource->m_pSurface, static_cast<COLORREF>(pSource->m_nColorKey), pClip);
        if (!done)
            return FALSE;
    }
    return TRUE;
}

// Unless both sides have alpha, the turned picture goes onto the colour surface in a single pass.
// The angle's centre is given in this surface's coordinates, not relative to the target rectangle.
BOOL CAdvSurface::DrawRotated(const RECT* pDestRect, double angle, POINT centre,
                              CAdvSurface* pSource, const RECT* pSrcRect, const RECT* pClip)
{
    if (!m_pSurface || !pSource || !pSource->m_pSurface)
        return FALSE;
    CRect src(0, 0, pSource->m_nWidth, pSource->m_nHeight);
    if (pSrcRect)
        src.IntersectRect(src, pSrcRect);
    // One inverse-mapped fill rather than a quad's two triangles: those rounded their shared
    // edge apart, which left a step and a seam across a turned picture.
    pixels::TurnedRect turn{pDestRect ? *pDestRect : RECT{0, 0, m_nWidth, m_nHeight}, angle, centre,
                            src};
    CSurface* colour = pSource->m_pSurface;
    if (!m_pAlpha || !pSource->m_pAlpha) {
        if (pSource->m_pAlpha)
            return m_pSurface->DrawTurned(turn, colour, pixels::TexelMode::Masked, 0,
                                          pSource->m_pAlpha, pClip);
        if (!pSource->HasColorKey())
            return m_pSurface->DrawTurned(turn, colour, pixels::TexelMode::Copy, 0, nullptr, pClip);
        return m_pSurface->DrawTurned(turn, colour, pixels::TexelMode::Keyed,
                                      static_cast<COLORREF>(pSource->m_nColorKey), nullptr, pClip);
    }
    // Both with alpha: colour and alpha are turned apart into a cleared surface, then blended.
    // Only the part that can show is made.
    CRect bounds(pixels::TurnedBounds(turn));
    bounds.IntersectRect(bounds, CRect(0, 0, m_nWidth, m_nHeight));
    if (pClip)
        bounds.IntersectRect(bounds, pClip);
    // A picture turned fully out of view counts as success, and no empty surface is requested.
    if (bounds.IsRectEmpty())
        return TRUE;
    AdvSurfaceHeld<CAdvSurface> temp(AdvSurfaceNew(bounds.Width(), bounds.Height(), true));
    if (!temp.p || !temp.p->m_pAlpha)
        return FALSE;
    // Pixels the turned rectangle does not reach keep alpha 0, so the final Blt does not show
    // them.
    temp.p->m_pAlpha->Fill(nullptr, 0);
    // Rectangle and centre move by the same amount into the temporary surface: with bounds.left at
    // 40, a centre at x 100 becomes 60. Drawing at bounds.left adds the 40 back.
    OffsetRect(&turn.dest, -bounds.left, -bounds.top);
    turn.centre.x -= bounds.left;
    turn.centre.y -= bounds.top;
    // Colour is turned in Copy mode because the alpha turned beside it does the masking later.
    if (!temp.p->m_pSurface->DrawTurned(turn, colour, pixels::TexelMode::Copy, 0, nullptr, nullptr)
        || !temp.p->m_pAlpha->DrawTurned(turn, pSource->m_pAlpha, nullptr))
        return FALSE;
    return Blt(bounds.left, bounds.top, temp.p, nullptr, pClip);
}

// With alpha on either side, the opacity is folded into a mask as large as the source and
// BltMasked draws through it; otherwise the colour surface blends directly. The limits are dealt
// with first, so nOpacity is 1 to 254 from there on.
BOOL CAdvSurface::BlendBlt(int x, int y, CAdvSurface* pSource, int nOpacity, const RECT* pSrcRect,
                           const RECT* pClip)
{
    if (!m_pSurface || !pSource || !pSource->m_pSurface)
        return FALSE;
    if (nOpacity < 1)
        return TRUE;
    if (nOpacity >= 255)
        return Blt(x, y, pSource, pSrcRect, pClip);
    if (pSource->m_pAlpha || m_pAlpha) {
        AdvSurfaceHeld<CAlphaChannel> mask(
            AdvSurfaceNewAlpha(pSource->m_nWidth, pSource->m_nHeight));
        if (!mask.p)
            return FALSE;
        if (pSource->m_pAlpha) {
            // Scaling works on a copy, so the source's own channel stays unchanged. Opacity 128
            // turns alpha 255 into 127 and 100 into 50.
            mask.p->Copy(0, 0, pSource->m_pAlpha, nullptr, nullptr);
            mask.p->Scale(nullptr, nOpacity);
        } else if (pSource->HasColorKey()) {
            // Built from the whole source at its own origin, so any source rectangle lines up.
            mask.p->Fill(nullptr, 0);
            // Writes only 255s, so the fill with 0 before it is what hides the key pixels.
            mask.p->SetWhereNotKey(0, 0, pSource->m_pSurface,
                                   static_cast<COLORREF>(pSource->m_nColorKey), nullptr, nullptr);
            mask.p->Scale(nullptr, nOpacity);
        } else {
            mask.p->Fill(nullptr, static_cast<BYTE>(nOpacity));
        }
        return BltMasked(x, y, pSource, mask.p, pSrcRect, pClip);
    }
    if (pSource->HasColorKey())
        return m_pSurface->BlendKeyed(x, y, pSource->m_pSurface,
                                      static_cast<COLORREF>(pSource->m_nColorKey), nOpacity,
                                      pSrcRect, pClip);
    return m_pSurface->Blend(x, y, pSource->m_pSurface, nOpacity, pSrcRect, pClip);
}

// An existing channel is kept and only set to 0 at key pixels; a new one starts fully opaque. A
// second call returns FALSE, because the first has removed the key.
BOOL CAdvSurface::MakeAlphaFromColorKey()
{
    if (!HasColorKey() || !m_pSurface)
        return FALSE;
    if (!m_pAlpha) {
        AdvSurfaceHeld<CAlphaChannel> alpha(AdvSurfaceNewAlpha(m_nWidth, m_nHeight));
        if (!alpha.p)
            return FALSE;
        alpha.p->FillClipped(nullptr, 255, nullptr);
        SetAlphaChannel(alpha.p);
    }
    // Reads m_nColorKey, so it has to run before the key is reset. From then on Blt treats this
    // surface as a source with alpha.
    m_pAlpha->ClearWhereKey(0, 0, m_pSurface, static_cast<COLORREF>(m_nColorKey), nullptr, nullptr);
    m_nColorKey = -1;
    return TRUE;
}

// Without a surface, one is made at the colour image's size; an existing surface keeps its size
// and the images are stretched to fit. A failure on the alpha side returns FALSE with the new
// colour already drawn.
BOOL CAdvSurface::LoadDibs(const pravex::CDib* pColor, const pravex::CDib* pAlpha)
{
    if (!pColor || !pColor->GetBits() || !pColor->GetHeader())
        return FALSE;
    CSurfaceFactory* factory = CSurfaceFactory::Get();
    if (!m_pSurface) {
        CSurface* surface =
            factory ? factory->CreateSurface(pColor->GetWidth(), pColor->GetHeight()) : nullptr;
        if (!surface)
            return FALSE;
        SetSurface(surface);
        surface->Release();
    }
    // Takes the base class so that the same code serves the colour surface and the alpha channel,
    // both sized m_nWidth by m_nHeight.
    const auto stretch = [this](CSurfaceBase* pTarget, const pravex::CDib* pDib) {
        HDC hdc = pTarget->GetDC();
        if (!hdc)
            return FALSE;
        // COLORONCOLOR drops or repeats pixels instead of combining them, so scaling adds no
        // in-between colours that would miss an exact key comparison.
        SetStretchBltMode(hdc, COLORONCOLOR);
        StretchDIBits(hdc, 0, 0, m_nWidth, m_nHeight, 0, 0, pDib->GetWidth(), pDib->GetHeight(),
                      pDib->GetBits(), pDib->GetHeader(), DIB_RGB_COLORS, SRCCOPY);
        pTarget->ReleaseDC(hdc);
        return TRUE;
    };
    if (!stretch(m_pSurface, pColor))
        return FALSE;
    // Without an alpha image, a channel already present stays as it is.
    if (pAlpha && pAlpha->GetBits() && pAlpha->GetHeader()) {
        if (!m_pAlpha) {
            AdvSurfaceHeld<CAlphaChannel> alpha(AdvSurfaceNewAlpha(m_nWidth, m_nHeight));
            if (!alpha.p)
                return FALSE;
            SetAlphaChannel(alpha.p);
        }
        return stretch(m_pAlpha, pAlpha);
    }
    return TRUE;
}
