#include "GDIRect.h"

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
    return static_cast<int>(right - left);
}

int CGDIRect::GetHeight() const
{
    return static_cast<int>(bottom - top);
}

Gdiplus::Point CGDIRect::GetCenter() const
{
    return Gdiplus::Point(static_cast<int>(left + (right - left) * 0.5),
                          static_cast<int>(top + (bottom - top) * 0.5));
}

void CGDIRect::SetCenter(const Gdiplus::Point& center)
{
    const int nWidth = GetWidth();
    const int nHeight = GetHeight();
    left = static_cast<float>(center.X - nWidth / 2);
    right = left + static_cast<float>(nWidth);
    top = static_cast<float>(center.Y - nHeight / 2);
    bottom = top + static_cast<float>(nHeight);
}

void CGDIRect::Set(const Gdiplus::Rect& rect)
{
    top = static_cast<float>(rect.Y);
    bottom = static_cast<float>(rect.Y + rect.Height);
    left = static_cast<float>(rect.X);
    right = static_cast<float>(rect.X + rect.Width);
}

Gdiplus::Rect CGDIRect::GetRect() const
{
    return Gdiplus::Rect(static_cast<int>(left), static_cast<int>(top), GetWidth(), GetHeight());
}

Gdiplus::RectF CGDIRect::GetRectF() const
{
    return Gdiplus::RectF(left, top, right - left, bottom - top);
}

Gdiplus::Point CGDIRect::GetTopLeft() const
{
    return Gdiplus::Point(static_cast<int>(left), static_cast<int>(top));
}

Gdiplus::Point CGDIRect::GetTopRight() const
{
    return Gdiplus::Point(static_cast<int>(right), static_cast<int>(top));
}

Gdiplus::Point CGDIRect::GetBottomRight() const
{
    return Gdiplus::Point(static_cast<int>(right), static_cast<int>(bottom));
}

Gdiplus::Point CGDIRect::GetBottomLeft() const
{
    return Gdiplus::Point(static_cast<int>(left), static_cast<int>(bottom));
}

bool CGDIRect::operator==(const Gdiplus::Rect& rect) const
{
    return top == static_cast<float>(rect.Y) && bottom == static_cast<float>(rect.Y + rect.Height)
           && left == static_cast<float>(rect.X)
           && right == static_cast<float>(rect.X + rect.Width);
}

bool CGDIRect::operator==(const CGDIRect& other) const
{
    return top == other.top && bottom == other.bottom && left == other.left && right == other.right;
}
