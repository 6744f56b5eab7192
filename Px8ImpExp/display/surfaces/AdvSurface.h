#pragma once

#include "PixelRoutines.h"
#include "SurfaceBase.h"

#include <Px8ImpExp/Dib.h>

class CAlphaChannel;
class CSurface;

/// The surface the presentation draws on: one colour surface, an optional alpha channel of the
/// same size and an optional colour key (COLORREF, -1 for none). Its blits pick the pixel
/// routine from those three.
class PX8IMPEXP_EXPORT CAdvSurface : public CSurfaceBase
{
public:
    ~CAdvSurface() override;

    HDC GetDC() override;
    void ReleaseDC(HDC hdc) override;
    BYTE* Lock() override;
    void Unlock() override;
    BITMAPINFO* GetBitmapInfo() override;
    int GetBytesPerPixel() override { return 4; }

    // The source's rectangle src through the mask (read at the source's position) onto dest of a
    // surface with alpha; both rectangles already clipped.
    virtual BOOL CompositeMasked(const CRect& dest, CSurface* pSource, CAlphaChannel* pMask,
                                 const CRect& src);
    virtual BOOL CompositeMaskedMMX(const CRect& dest, CSurface* pSource, CAlphaChannel* pMask,
                                    const CRect& src);
    virtual BOOL CompositeColor(const CRect& dest, COLORREF color, CAlphaChannel* pMask,
                                const CRect& src);
    virtual BOOL CompositeColorMMX(const CRect& dest, COLORREF color, CAlphaChannel* pMask,
                                   const CRect& src);
    /// 0 when the colour surface cannot be made.
    virtual BOOL Create(int nWidth, int nHeight, bool bAlpha);
    virtual void Free();
    virtual void SetSurface(CSurface* pSurface);
    /// Ignored when its size differs from the colour surface's.
    virtual void SetAlphaChannel(CAlphaChannel* pAlpha);
    /// Colour, then alpha when both sides have it.
    virtual BOOL Copy(int x, int y, CAdvSurface* pSource, const RECT* pSrcRect, const RECT* pClip);
    virtual BOOL Fill(const RECT* pRect, COLORREF color, const RECT* pClip);
    virtual BOOL Darken(const RECT* pRect, int nPercent);
    virtual BOOL BltMasked(int x, int y, CAdvSurface* pSource, CAlphaChannel* pMask,
                           const RECT* pSrcRect, const RECT* pClip);
    virtual BOOL FillMasked(int x, int y, COLORREF color, CAlphaChannel* pMask,
                            const RECT* pSrcRect, const RECT* pClip);
    /// A new channel larger by border on each side: outside, and inside on the surface's shape.
    virtual CAlphaChannel* MakeShapeMask(int nBorder, BYTE outside, BYTE inside);
    virtual BOOL Blt(int x, int y, CAdvSurface* pSource, const RECT* pSrcRect, const RECT* pClip);
    virtual BOOL StretchBlt(const RECT* pDestRect, CAdvSurface* pSource, const RECT* pSrcRect,
                            const RECT* pClip);
    /// corners: top-left, top-right, bottom-right, bottom-left.
    virtual BOOL DrawQuad(const POINT corners[4], CAdvSurface* pSource, const RECT* pSrcRect,
                          const RECT* pClip);
    /// destRect (null: the whole surface) turned by angle (radians) about centre, each pixel
    /// showing the source texel under its centre (pixels::DrawTurned32); a quad's triangles
    /// are for true quads, whose two halves may differ.
    virtual BOOL DrawRotated(const RECT* pDestRect, double angle, POINT centre,
                             CAdvSurface* pSource, const RECT* pSrcRect, const RECT* pClip);
    /// Opacity below 1 draws nothing, 255 and above is Blt.
    virtual BOOL BlendBlt(int x, int y, CAdvSurface* pSource, int nOpacity, const RECT* pSrcRect,
                          const RECT* pClip);
    virtual void SetColorKey(int key) { m_nColorKey = key; }
    virtual int GetColorKey() { return m_nColorKey; }
    /// Alpha 0 where the key is, then no key.
    virtual BOOL MakeAlphaFromColorKey();
    /// A 32-bit colour image and an optional 8-bit alpha image, stretched over the surface.
    virtual BOOL LoadDibs(const pravex::CDib* pColor, const pravex::CDib* pAlpha);

    CSurface* GetSurface() const { return m_pSurface; }
    CAlphaChannel* GetAlphaChannel() const { return m_pAlpha; }
    bool HasColorKey() const { return m_nColorKey != -1; }

private:
    BOOL Composite(const CRect& dest, CSurface* pSource, COLORREF color, CAlphaChannel* pMask,
                   const CRect& src, bool bMMX);

    CSurface* m_pSurface = nullptr;
    CAlphaChannel* m_pAlpha = nullptr;
    int m_nColorKey = -1;
};
