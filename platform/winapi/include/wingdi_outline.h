#pragma once

// The glyph outlines GetGlyphOutline answers for GGO_NATIVE and GGO_BEZIER: one polygon header
// per contour, each followed by its curve records. Points are 16.16 fixed values, y up, from the
// pen position on the baseline; curves come as cubic Béziers (TT_PRIM_CSPLINE) for either format.
// The MAT2 given with any format, bitmaps included, scales and turns the glyph in its y-up space.

#include "wingdi.h"

#define TT_POLYGON_TYPE 24

#define TT_PRIM_LINE 1
#define TT_PRIM_QSPLINE 2
#define TT_PRIM_CSPLINE 3

typedef struct tagPOINTFX
{
    FIXED x;
    FIXED y;
} POINTFX, *LPPOINTFX;

/// cpfx points follow in place of apfx: lines to each, or cubic Béziers of three points each.
typedef struct tagTTPOLYCURVE
{
    WORD wType;
    WORD cpfx;
    POINTFX apfx[1];
} TTPOLYCURVE, *LPTTPOLYCURVE;

/// cb counts this header and the curve records of its contour; the contour closes itself back
/// to pfxStart.
typedef struct tagTTPOLYGONHEADER
{
    DWORD cb;
    DWORD dwType;
    POINTFX pfxStart;
} TTPOLYGONHEADER, *LPTTPOLYGONHEADER;
