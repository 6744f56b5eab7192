#pragma once

#include "PixelRoutines.h"
#include "SurfaceBase.h"

#include <Px8ImpExp/Image.h>

/// An 8-bit mask of the size of a colour surface: 0 transparent, 255 opaque. Blits take a
/// destination point, a source, a source rectangle (null: all of it) and a clip rectangle in
/// destination coordinates (null: none), and answer 0 when nothing valid is left.
class PX8IMPEXP_EXPORT CAlphaChannel : public CSurfaceBase
{
public:
    BITMAPINFO* GetBitmapInfo() override;
    int GetBytesPerPixel() override { return 1; }

    /// Every byte of rect (null: the channel) set to the value.
    virtual BOOL Fill(const RECT* pRect, BYTE value);
    virtual BOOL Create(int nWidth, int nHeight) = 0;
    virtual void Free() = 0;
    virtual BOOL FillClipped(const RECT* pRect, BYTE value, const RECT* pClip);
    /// From another alpha channel only.
    virtual BOOL Copy(int x, int y, CSurfaceBase* pSource, const RECT* pSrcRect, const RECT* pClip);
    virtual BOOL StretchFrom(const RECT* pDestRect, CAlphaChannel* pSource, const RECT* pSrcRect,
                             const RECT* pClip);
    /// a := max(a, s).
    virtual BOOL Max(int x, int y, CAlphaChannel* pSource, const RECT* pSrcRect, const RECT* pClip);
    /// a := (s * a) >> 8.
    virtual BOOL Multiply(int x, int y, CAlphaChannel* pSource, const RECT* pSrcRect,
                          const RECT* pClip);
    /// a := (factor * a) >> 8 within rect (null: the channel).
    virtual BOOL Scale(const RECT* pRect, int nFactor);
    virtual BOOL Invert(const RECT* pRect);
    /// a := 0 where the pixel of a colour surface equals the key (COLORREF; whole words).
    virtual BOOL ClearWhereKey(int x, int y, CSurfaceBase* pSource, COLORREF key,
                               const RECT* pSrcRect, const RECT* pClip);
    /// a := 255 where the colour pixel differs from the key.
    virtual BOOL SetWhereNotKey(int x, int y, CSurfaceBase* pSource, COLORREF key,
                                const RECT* pSrcRect, const RECT* pClip);
    virtual BOOL DrawTriangle(const pixels::TexVertex vertices[3], CAlphaChannel* pSource,
                              const RECT* pClip);
    /// corners: top-left, top-right, bottom-right, bottom-left.
    virtual BOOL DrawQuad(const POINT corners[4], CAlphaChannel* pSource, const RECT* pSrcRect,
                          const RECT* pClip);
    /// destRect (null: the channel) turned by angle (radians) about centre, by DrawTurned.
    virtual BOOL DrawRotated(const RECT* pDestRect, double angle, POINT centre,
                             CAlphaChannel* pSource, const RECT* pSrcRect, const RECT* pClip);
    /// A new channel larger by the radius (0..20) on each side: value where any byte of the
    /// square around is set. Null on failure.
    virtual CAlphaChannel* MakeGlowMask(int nRadius, BYTE value);
    /// A new channel larger by the radius (0..30): the mean of the square around.
    virtual CAlphaChannel* MakeBlurMask(int nRadius);
    /// a := 0 where the mask placed at (x, y) is set; false when it does not fit.
    virtual BOOL ClearWhereSet(CAlphaChannel* pMask, int x, int y);
    virtual BOOL Threshold(BYTE threshold, BYTE below, BYTE atOrAbove);
    /// From an 8-bit indexed image, scaled to the channel by nearest neighbour, each index
    /// mapped through the palette's grey values.
    virtual BOOL LoadImage8(const pravex::CImage* pImage);
    /// A turned rectangle of the source (turn.src, cut to the source) by pixels::DrawTurned8.
    BOOL DrawTurned(const pixels::TurnedRect& turn, CAlphaChannel* pSource, const RECT* pClip);

private:
    CAlphaChannel* MakeBoxMask(int nRadius, bool bGlow, BYTE value);
};
