#include "GDIRect.h"

#include "internal/IntClamp.h"

using ndbase::internal::ClampToInt;

CGDIRect::CGDIRect(float fTop, float fBottom, float fLeft, float fRight)
    : top(fTop)
    , bottom(fBottom)
    , left(fLeft)
    , right(fRight)
{}

CGDIRect::CGDIRect(const Gdiplus::Rect& rect)
{
    Set(rect);
}

int CGDIRect::GetWidth() const
{
    return ClampToInt(right - left);
}

int CGDIRect::GetHeight() const
{
    return ClampToInt(bottom - top);
}

Gdiplus::Point CGDIRect::GetCenter() const
{
    return Gdiplus::Point(ClampToInt(left + (right - left) * 0.5),
                          ClampToInt(top + (bottom - top) * 0.5));
}

namespace {

/// The near edge of a span of `nSize` around `nCentre` that GetCenter gives back as `nCentre`:
/// it truncates toward zero, so below zero an odd span's near half is the larger one. Otherwise
/// a move there shifted the rectangle one unit more than asked.
long long NearEdge(int nCentre, int nSize)
{
    const long long nHalf = nSize / 2;
    return nCentre < 0 && nSize % 2 != 0 ? nCentre - nHalf - 1 : nCentre - nHalf;
}

} // namespace

void CGDIRect::SetCenter(const Gdiplus::Point& center)
{
    const int nWidth = GetWidth();
    const int nHeight = GetHeight();
    // In 64 bits: a centre near the edge of the int range less half a huge width overflows.
    left = static_cast<float>(NearEdge(center.X, nWidth));
    right = left + static_cast<float>(nWidth);
    top = static_cast<float>(NearEdge(center.Y, nHeight));
    bottom = top + static_cast<float>(nHeight);
}

void CGDIRect::Set(const Gdiplus::Rect& rect)
{
    top = static_cast<float>(rect.Y);
    bottom = static_cast<float>(static_cast<long long>(rect.Y) + rect.Height);
    left = static_cast<float>(rect.X);
    right = static_cast<float>(static_cast<long long>(rect.X) + rect.Width);
}

Gdiplus::Rect CGDIRect::GetRect() const
{
    return Gdiplus::Rect(ClampToInt(left), ClampToInt(top), GetWidth(), GetHeight());
}

Gdiplus::RectF CGDIRect::GetRectF() const
{
    return Gdiplus::RectF(left, top, right - left, bottom - top);
}

Gdiplus::Point CGDIRect::GetTopLeft() const
{
    return Gdiplus::Point(ClampToInt(left), ClampToInt(top));
}

Gdiplus::Point CGDIRect::GetTopRight() const
{
    return Gdiplus::Point(ClampToInt(right), ClampToInt(top));
}

Gdiplus::Point CGDIRect::GetBottomRight() const
{
    return Gdiplus::Point(ClampToInt(right), ClampToInt(bottom));
}

Gdiplus::Point CGDIRect::GetBottomLeft() const
{
    return Gdiplus::Point(ClampToInt(left), ClampToInt(bottom));
}

bool CGDIRect::operator==(const Gdiplus::Rect& rect) const
{
    return top == static_cast<float>(rect.Y)
           && bottom == static_cast<float>(static_cast<long long>(rect.Y) + rect.Height)
           && left == static_cast<float>(rect.X)
           && right == static_cast<float>(static_cast<long long>(rect.X) + rect.Width);
}

bool CGDIRect::operator==(const CGDIRect& other) const
{
    return top == other.top && bottom == other.bottom && left == other.left && right == other.right;
}
