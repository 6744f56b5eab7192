#pragma once

#pragma GCC visibility push(default)

// Windows' rectangle functions. A rectangle is empty when right <= left or bottom <= top; its
// right and bottom edges are outside it.

#include <windows.h>

BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
BOOL WINAPI SetRectEmpty(LPRECT lprc);
BOOL WINAPI CopyRect(LPRECT lprcDst, const RECT* lprcSrc);
BOOL WINAPI IsRectEmpty(const RECT* lprc);
BOOL WINAPI PtInRect(const RECT* lprc, POINT pt);
BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy);
BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy);
/// Sets *lprcDst to 0,0,0,0 and returns FALSE when the rectangles do not overlap.
BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
/// Empty sources are ignored; FALSE with *lprcDst set to 0,0,0,0 when both are empty.
BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
/// Removes lprcSrc2 from lprcSrc1 only where the rest is still a rectangle; otherwise copies
/// lprcSrc1. FALSE with *lprcDst set to 0,0,0,0 when nothing remains.
BOOL WINAPI SubtractRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
BOOL WINAPI EqualRect(const RECT* lprc1, const RECT* lprc2);
/// nNumber * nNumerator / nDenominator with a 64-bit product, rounded half away from zero;
/// -1 when nDenominator is 0 or the result does not fit in an int.
int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator);

#pragma GCC visibility pop
