#pragma once

// GDI text calls that only the presentation's text engine makes: the older char-width call.

#include "wingdi.h"

#pragma GCC visibility push(default)

/// The layer's fonts are all outline fonts, so the widths are GetCharWidth32A's.
BOOL WINAPI GetCharWidthA(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer);

#pragma GCC visibility pop
