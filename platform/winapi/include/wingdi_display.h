#pragma once

// GDI calls of screen output: the meta region a blit to a window tests its visible area with,
// and the colour table of an 8-bit DIB section.

#include "wingdi.h"

#pragma GCC visibility push(default)

/// Makes the clipping region (with the visible region and any earlier meta region) the DC's
/// meta region and clears the clipping region; the result is the new meta region's kind
/// (SIMPLEREGION for a single rectangle) or ERROR.
int WINAPI SetMetaRgn(HDC hdc);
/// The colour table of the DIB section of 8 bits or fewer selected into the memory DC: the
/// number of entries read or written.
UINT WINAPI GetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, RGBQUAD* prgbq);
UINT WINAPI SetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, const RGBQUAD* prgbq);

#pragma GCC visibility pop
