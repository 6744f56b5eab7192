#pragma once

#include <afx.h>
#include <gdiplus.h>
#include <ndbase_export.h>

/// A rectangle of four floats. Integer width, height and centre truncate toward zero.
class NDBASE_EXPORT CGDIRect
{
public:
    CGDIRect() = default;
    CGDIRect(float fTop, float fBottom, float fLeft, float fRight);
    explicit CGDIRect(const Gdiplus::Rect& rect);
    CGDIRect(const CGDIRect& other) = default;
    CGDIRect& operator=(const CGDIRect& other) = default;
    virtual ~CGDIRect() = default;

    int GetWidth() const;
    int GetHeight() const;
    Gdiplus::Point GetCenter() const;
    /// Keeps the integer width and height.
    void SetCenter(const Gdiplus::Point& center);
    void Set(const Gdiplus::Rect& rect);
    Gdiplus::Rect GetRect() const;
    Gdiplus::RectF GetRectF() const;
    operator Gdiplus::Rect() const { return GetRect(); }

    Gdiplus::Point GetTopLeft() const;
    Gdiplus::Point GetTopRight() const;
    Gdiplus::Point GetBottomRight() const;
    Gdiplus::Point GetBottomLeft() const;

    /// Compared as floats after converting the integer rectangle's edges.
    bool operator==(const Gdiplus::Rect& rect) const;
    bool operator!=(const Gdiplus::Rect& rect) const { return !(*this == rect); }
    bool operator==(const CGDIRect& other) const;
    bool operator!=(const CGDIRect& other) const { return !(*this == other); }

    float top = 0;
    float bottom = 0;
    float left = 0;
    float right = 0;
};
