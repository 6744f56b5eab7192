#pragma once

#include <px8impexp_export.h>
#include <windows.h>

#include <cstdint>

// The loops behind the surface operations: rows of 32-bit pixels 0x00RRGGBB and of 8-bit alpha
// bytes, each with its own pitch in bytes. Most come in a per-pixel form and a paired ("MMX")
// form; the per-pixel forms define the results, the paired ones may differ in the last bit.
namespace pixels {

/// The process-wide switch that allows the paired forms (on at start).
PX8IMPEXP_EXPORT void AllowMMX(bool bAllow);
PX8IMPEXP_EXPORT bool IsMMXAllowed();
/// Allowed and present on this processor.
PX8IMPEXP_EXPORT bool UseMMX();

/// COLORREF 0x00BBGGRR to pixel order 0x00RRGGBB (and back: the swap is its own inverse).
inline DWORD ToPixel(COLORREF color)
{
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

PX8IMPEXP_EXPORT void FillLoop(BYTE* pDst, int nPitch, int nWidth, int nHeight, DWORD pixel);
PX8IMPEXP_EXPORT void FillPaired(BYTE* pDst, int nPitch, int nWidth, int nHeight, DWORD pixel);
/// Bytes per row, four at a time, then the rest.
PX8IMPEXP_EXPORT void CopyRows(BYTE* pDst, int nDstPitch, const BYTE* pSrc, int nSrcPitch,
                               int nRowBytes, int nHeight);
PX8IMPEXP_EXPORT void CopyPaired(BYTE* pDst, int nDstPitch, const BYTE* pSrc, int nSrcPitch,
                                 int nWidth, int nHeight);
/// Source pixels whose low 24 bits equal the key (pixel order) leave the destination alone.
PX8IMPEXP_EXPORT void CopyKeyed(BYTE* pDst, int nDstPitch, const BYTE* pSrc, int nSrcPitch,
                                int nWidth, int nHeight, DWORD key);

// Masked copy: m is the mask byte at the source position. bMMX picks the paired form; callers
// pass UseMMX() and the span rule (PairedSpan / PairedFillSpan).
inline bool PairedSpan(int nWidth)
{
    return nWidth > 3 && UseMMX();
}
inline bool PairedFillSpan(int nWidth)
{
    return nWidth >= 3 && UseMMX();
}
PX8IMPEXP_EXPORT void CopyMasked(BYTE* pDst, int nDstPitch, const BYTE* pSrc, int nSrcPitch,
                                 const BYTE* pMask, int nMaskPitch, int nWidth, int nHeight,
                                 bool bMMX);
PX8IMPEXP_EXPORT void FillMasked(BYTE* pDst, int nDstPitch, DWORD pixel, const BYTE* pMask,
                                 int nMaskPitch, int nWidth, int nHeight, bool bMMX);

/// Constant opacity 1..254; keyed skips source pixels equal to the key (low 24 bits, when
/// bKeyed). With a background, the result is the source over the background row.
PX8IMPEXP_EXPORT void Blend(BYTE* pDst, int nDstPitch, const BYTE* pSrc, int nSrcPitch,
                            const BYTE* pBack, int nBackPitch, int nWidth, int nHeight,
                            int nOpacity, bool bKeyed, DWORD key, bool bMMX);

/// Every byte of the rows scaled by (100 - percent) / 100 in 8-bit fixed point.
PX8IMPEXP_EXPORT void Darken(BYTE* pDst, int nPitch, int nWidth, int nHeight, int nPercent);

// Compositing onto a destination with alpha: colour rows, destination alpha rows and the mask.
PX8IMPEXP_EXPORT void CompositeMasked(BYTE* pDst, int nDstPitch, BYTE* pDstAlpha,
                                      int nDstAlphaPitch, const BYTE* pSrc, int nSrcPitch,
                                      const BYTE* pMask, int nMaskPitch, int nWidth, int nHeight,
                                      bool bMMX);
/// As CompositeMasked with pSrc null and the constant pixel in its place.
PX8IMPEXP_EXPORT void CompositeColor(BYTE* pDst, int nDstPitch, BYTE* pDstAlpha, int nDstAlphaPitch,
                                     DWORD pixel, const BYTE* pMask, int nMaskPitch, int nWidth,
                                     int nHeight, bool bMMX);

/// A vertex of a textured triangle: destination point and source texel.
struct TexVertex
{
    int x;
    int y;
    int u;
    int v;
};

/// Where a triangle reads its texels and how it writes them.
enum class TexelMode {
    Copy,   ///< stores the texel
    Keyed,  ///< stores it unless its low 24 bits equal the key
    Masked, ///< blends it by the source alpha byte at the same texel
};

/// A textured triangle into 32-bit rows; texels outside the source are taken at its border.
PX8IMPEXP_EXPORT void DrawTriangle32(BYTE* pDst, int nDstPitch, const RECT& clip,
                                     const TexVertex vertices[3], const BYTE* pSrc, int nSrcPitch,
                                     int nSrcWidth, int nSrcHeight, TexelMode mode, DWORD key,
                                     const BYTE* pAlpha, int nAlphaPitch);
/// The same with byte texels into 8-bit rows.
PX8IMPEXP_EXPORT void DrawTriangle8(BYTE* pDst, int nDstPitch, const RECT& clip,
                                    const TexVertex vertices[3], const BYTE* pSrc, int nSrcPitch,
                                    int nSrcWidth, int nSrcHeight);

/// A rectangle turned about a point: dest before the turn, angle in radians (positive turns
/// clockwise on the screen, whose y runs down), src the texels stretched over dest.
struct TurnedRect
{
    RECT dest;
    double angle;
    POINT centre;
    RECT src;
};

/// The destination pixels a turned rectangle may cover; empty for an empty rectangle.
PX8IMPEXP_EXPORT RECT TurnedBounds(const TurnedRect& turn);

/// A turned rectangle into 32-bit rows as one inverse mapping of the whole shape: each pixel
/// within clip whose centre, turned back, lies in dest takes the texel under that point; the
/// others are left alone. A quarter turn about a whole pixel moves every pixel exactly. The
/// source rows (and the alpha rows, for Masked) start at texel (0, 0) and hold src.
PX8IMPEXP_EXPORT void DrawTurned32(BYTE* pDst, int nDstPitch, const RECT& clip,
                                   const TurnedRect& turn, const BYTE* pSrc, int nSrcPitch,
                                   TexelMode mode, DWORD key, const BYTE* pAlpha, int nAlphaPitch);
/// The same with byte texels into 8-bit rows.
PX8IMPEXP_EXPORT void DrawTurned8(BYTE* pDst, int nDstPitch, const RECT& clip,
                                  const TurnedRect& turn, const BYTE* pSrc, int nSrcPitch);

// Conversions of 32-bit rows into the screen's formats.
enum class ScreenFormat {
    None,
    Bits8,
    Rgb555,
    Rgb565,
    Bits24,
    Bits32,
};
PX8IMPEXP_EXPORT void ConvertRows(ScreenFormat format, BYTE* pDst, int nDstPitch, const BYTE* pSrc,
                                  int nSrcPitch, int nWidth, int nHeight);
/// Fills the 512-entry palette-index table from a palette (GetNearestPaletteIndex of
/// RGB(r3 * 32, g3 * 32, b3 * 32) at r3 + 8 g3 + 64 b3).
PX8IMPEXP_EXPORT void BuildPaletteIndexTable(HPALETTE hPalette);
PX8IMPEXP_EXPORT BYTE PaletteIndexAt(int nIndex);

/// A plain copy of 32-bit words.
PX8IMPEXP_EXPORT void CopyWords(DWORD* pDst, const DWORD* pSrc, int nCount);

/// The 64-bit performance counter.
PX8IMPEXP_EXPORT std::int64_t PerformanceCounter();

// The fill and copy routines chosen by the surface-primitive profile.
enum class FillRoutine {
    Own, ///< the surface's own FillColor
    GDI,
    Paired,
    Loop,
};
enum class CopyRoutine {
    Own, ///< the surface's own CopyBlt
    GDI,
    Paired,
    Rows,
};
PX8IMPEXP_EXPORT FillRoutine ChosenFill();
PX8IMPEXP_EXPORT CopyRoutine ChosenCopy();
PX8IMPEXP_EXPORT void ChooseRoutines(FillRoutine fill, CopyRoutine copy);

/// The six primitive timings of the profile, in the order FillColor, FillColorTV, FillColorGDI,
/// CopyBlt, CopyBltTV, CopyBltGDI.
constexpr int kPrimitiveCount = 6;
PX8IMPEXP_EXPORT const char* PrimitiveName(int nIndex);
PX8IMPEXP_EXPORT std::int64_t PrimitiveTiming(int nIndex);
PX8IMPEXP_EXPORT void SetPrimitiveTiming(int nIndex, std::int64_t nTicks);

} // namespace pixels
