/*
 * Implements the Win32 rectangle functions and MulDiv in plain integer arithmetic. Rectangles are
 * half-open, with left and top inside and right and bottom outside, and IsRectEmpty is the shared
 * test on which intersection, union and subtraction build. Those three finish their result before
 * writing it, so the destination may be one of the sources. A null destination gives FALSE.
 */
#include "winuser_rect.h"

#include <cstdint>
#include <limits>

BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom)
{
    if (!lprc)
        return FALSE;
    lprc->left = xLeft;
    lprc->top = yTop;
    lprc->right = xRight;
    lprc->bottom = yBottom;
    return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT lprc)
{
    return SetRect(lprc, 0, 0, 0, 0);
}

BOOL WINAPI CopyRect(LPRECT lprcDst, const RECT* lprcSrc)
{
    if (!lprcDst || !lprcSrc)
        return FALSE;
    *lprcDst = *lprcSrc;
    return TRUE;
}

BOOL WINAPI IsRectEmpty(const RECT* lprc)
{
    // Null and inverted rectangles count as empty too, which lets the combining functions accept
    // null sources.
    return !lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

BOOL WINAPI PtInRect(const RECT* lprc, POINT pt)
{
    // With left 0 and right 10, x = 9 is inside and x = 10 is not, so adjoining rectangles never
    // share a point.
    return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top
           && pt.y < lprc->bottom;
}

BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy)
{
    if (!lprc)
        return FALSE;
    lprc->left += dx;
    lprc->right += dx;
    lprc->top += dy;
    lprc->bottom += dy;
    return TRUE;
}

BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy)
{
    if (!lprc)
        return FALSE;
    // Both sides move, so the width changes by twice dx: 10..20 with dx 2 becomes 8..22. Negative
    // values shrink and can invert the rectangle.
    lprc->left -= dx;
    lprc->right += dx;
    lprc->top -= dy;
    lprc->bottom += dy;
    return TRUE;
}

BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2)
{
    if (!lprcDst)
        return FALSE;
    if (IsRectEmpty(lprcSrc1) || IsRectEmpty(lprcSrc2)) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    RECT r;
    r.left = lprcSrc1->left > lprcSrc2->left ? lprcSrc1->left : lprcSrc2->left;
    r.top = lprcSrc1->top > lprcSrc2->top ? lprcSrc1->top : lprcSrc2->top;
    r.right = lprcSrc1->right < lprcSrc2->right ? lprcSrc1->right : lprcSrc2->right;
    r.bottom = lprcSrc1->bottom < lprcSrc2->bottom ? lprcSrc1->bottom : lprcSrc2->bottom;
    // Rectangles that merely touch end here: 0..10 and 10..20 give left 10 and right 10, which is
    // empty.
    if (IsRectEmpty(&r)) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    *lprcDst = r;
    return TRUE;
}

BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2)
{
    if (!lprcDst)
        return FALSE;
    const bool empty1 = IsRectEmpty(lprcSrc1);
    const bool empty2 = IsRectEmpty(lprcSrc2);
    if (empty1 && empty2) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    // Exactly one is empty, and its coordinates must not stretch the result, so the other is
    // copied as it is.
    if (empty1 || empty2) {
        *lprcDst = empty1 ? *lprcSrc2 : *lprcSrc1;
        return TRUE;
    }
    // The bounding box includes any gap: 0..10 and 20..30 give 0..30.
    RECT r;
    r.left = lprcSrc1->left < lprcSrc2->left ? lprcSrc1->left : lprcSrc2->left;
    r.top = lprcSrc1->top < lprcSrc2->top ? lprcSrc1->top : lprcSrc2->top;
    r.right = lprcSrc1->right > lprcSrc2->right ? lprcSrc1->right : lprcSrc2->right;
    r.bottom = lprcSrc1->bottom > lprcSrc2->bottom ? lprcSrc1->bottom : lprcSrc2->bottom;
    *lprcDst = r;
    return TRUE;
}

BOOL WINAPI SubtractRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2)
{
    if (!lprcDst)
        return FALSE;
    if (IsRectEmpty(lprcSrc1)) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    // Stays the answer when nothing overlaps or the overlap cannot be cut off.
    RECT result = *lprcSrc1;
    RECT overlap;
    if (lprcSrc2 && IntersectRect(&overlap, lprcSrc1, lprcSrc2)) {
        // The second rectangle covers the first entirely, so nothing remains.
        if (EqualRect(&overlap, lprcSrc1)) {
            SetRectEmpty(lprcDst);
            return FALSE;
        }
        // Only an overlap spanning a whole side can be cut off and leave a rectangle.
        if (overlap.left == result.left && overlap.right == result.right) {
            // Height 0..10 with an overlap of 0..4 leaves 4..10. A band in the middle, say 3..6,
            // touches neither edge and leaves the rectangle whole.
            if (overlap.top == result.top)
                result.top = overlap.bottom;
            else if (overlap.bottom == result.bottom)
                result.bottom = overlap.top;
        } else if (overlap.top == result.top && overlap.bottom == result.bottom) {
            if (overlap.left == result.left)
                result.left = overlap.right;
            else if (overlap.right == result.right)
                result.right = overlap.left;
        }
    }
    *lprcDst = result;
    return TRUE;
}

BOOL WINAPI EqualRect(const RECT* lprc1, const RECT* lprc2)
{
    if (!lprc1 || !lprc2)
        return FALSE;
    return lprc1->left == lprc2->left && lprc1->top == lprc2->top && lprc1->right == lprc2->right
           && lprc1->bottom == lprc2->bottom;
}

int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0)
        return -1;
    // Two 32-bit factors always fit a 64-bit product, so only the quotient can go out of range.
    const std::int64_t product = static_cast<std::int64_t>(nNumber) * nNumerator;
    const bool negative = (product < 0) != (nDenominator < 0);
    // Negating in unsigned arithmetic also works for the lowest value, which has no positive
    // signed counterpart.
    const std::uint64_t magnitude =
        product < 0 ? 0 - static_cast<std::uint64_t>(product) : static_cast<std::uint64_t>(product);
    const std::uint64_t divisor = nDenominator < 0
                                      ? 0 - static_cast<std::uint64_t>(std::int64_t{nDenominator})
                                      : static_cast<std::uint64_t>(nDenominator);
    // Adding half the divisor to the magnitude rounds to nearest, with halves away from zero: 5 *
    // 1 / 2 gives (5 + 1) / 2 = 3, and -5 gives -3.
    const std::uint64_t quotient = (magnitude + divisor / 2) / divisor;
    if (negative) {
        // The negative range reaches one further, so 2147483648 is still allowed here. Overflow
        // returns -1, which can also be a genuine result.
        if (quotient > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) + 1)
            return -1;
        return static_cast<int>(-static_cast<std::int64_t>(quotient));
    }
    if (quotient > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return -1;
    return static_cast<int>(quotient);
}
