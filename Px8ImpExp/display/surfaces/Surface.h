#pragma once

#include "PixelRoutines.h"
#include "SurfaceBase.h"

class CAlphaChannel;

/// A rectangle of 32-bit pixels 0x00RRGGBB, rows top-down. Colours and keys come as COLORREF
/// and are turned into pixel order first; blits take a destination point, a source rectangle
/// (null: the whole source) and a clip rectangle in destination coordinates (null: none).
class PX8IMPEXP_EXPORT CSurface : public CSurfaceBase
{
public:
    BOOL CopyBlt(int x, int y, CSurfaceBase* pSource, const RECT* r) override;
    BITMAPINFO* GetBitmapInfo() override;
    int GetBytesPerPixel() override { return 4; }

    // Fills of a rectangle already inside the surface (null: all of it).
    virtual BOOL FillColorGDI(const RECT* pRect, COLORREF color);
    virtual BOOL FillColorLoop(const RECT* pRect, COLORREF color);
    virtual BOOL FillColorPaired(const RECT* pRect, COLORREF color);
    virtual BOOL FillColor(const RECT* pRect, COLORREF color);
    virtual BOOL CopyBltGDI(int x, int y, CSurfaceBase* pSource, const RECT* r);
    virtual BOOL CopyBltPaired(int x, int y, CSurfaceBase* pSource, const RECT* r);
    virtual BOOL CopyKeyed(int x, int y, CSurface* pSource, COLORREF key, const RECT* pSrcRect);
    /// The mask is read at the source position.
    virtual BOOL CopyMasked(int x, int y, CSurface* pSource, CAlphaChannel* pMask,
                            const RECT* pSrcRect);
    virtual BOOL Create(int nWidth, int nHeight) = 0;
    virtual void Free() {}
    /// The copy routine the surface-primitive profile chose.
    virtual BOOL Copy(int x, int y, CSurface* pSource, const RECT* pSrcRect, const RECT* pClip);
    /// The fill routine the profile chose, on the surface within rect and clip.
    virtual BOOL Fill(const RECT* pRect, COLORREF color, const RECT* pClip);
    virtual BOOL CopyKeyedClipped(int x, int y, CSurface* pSource, COLORREF key,
                                  const RECT* pSrcRect, const RECT* pClip);
    /// Every byte within rect scaled by (100 - percent) %.
    virtual BOOL Darken(const RECT* pRect, int nPercent);
    virtual BOOL CopyMaskedClipped(int x, int y, CSurface* pSource, CAlphaChannel* pMask,
                                   const RECT* pSrcRect, const RECT* pClip);
    /// The colour through the mask's srcRect, placed at (x, y).
    virtual BOOL FillMasked(int x, int y, COLORREF color, CAlphaChannel* pMask,
                            const RECT* pSrcRect, const RECT* pClip);
    /// Constant opacity 1..254.
    virtual BOOL Blend(int x, int y, CSurface* pSource, int nOpacity, const RECT* pSrcRect,
                       const RECT* pClip);
    /// The source over the background read at the source's coordinates; without a background,
    /// Blend.
    virtual BOOL BlendBetween(int x, int y, CSurface* pSource, int nOpacity, const RECT* pSrcRect,
                              CSurface* pBackground, const RECT* pClip);
    virtual BOOL BlendKeyed(int x, int y, CSurface* pSource, COLORREF key, int nOpacity,
                            const RECT* pSrcRect, const RECT* pClip);
    /// Textured triangles; clip null: the surface.
    virtual BOOL DrawTriangle(const pixels::TexVertex vertices[3], CSurface* pSource,
                              const RECT* pClip);
    virtual BOOL DrawTriangleKeyed(const pixels::TexVertex vertices[3], CSurface* pSource,
                                   COLORREF key, const RECT* pClip);
    /// Blends each texel by the alpha byte at the same texel.
    virtual BOOL DrawTriangleMasked(const pixels::TexVertex vertices[3], CSurface* pSource,
                                    CAlphaChannel* pAlpha, const RECT* pClip);
    /// destRect null: the whole surface; the same size copies, another one stretches by GDI.
    virtual BOOL StretchCopy(const RECT* pDestRect, CSurface* pSource, const RECT* pSrcRect,
                             const RECT* pClip);
    /// A turned rectangle of the source (turn.src, cut to the source) by pixels::DrawTurned32;
    /// Masked reads pAlpha, which must cover the source. Clip null: the surface.
    BOOL DrawTurned(const pixels::TurnedRect& turn, CSurface* pSource, pixels::TexelMode mode,
                    COLORREF key, CAlphaChannel* pAlpha, const RECT* pClip);

protected:
    /// The surface within pRect (null: all of it) and pClip.
    CRect Bounded(const RECT* pRect, const RECT* pClip) const;

private:
    BOOL FillRows(const RECT* pRect, COLORREF color, bool bPaired);
    /// A triangle, or else a turned rectangle.
    BOOL DrawTexels(const pixels::TexVertex* pTriangle, const pixels::TurnedRect* pTurn,
                    CSurface* pSource, const RECT* pClip, pixels::TexelMode mode, COLORREF key,
                    CAlphaChannel* pAlpha);
};
