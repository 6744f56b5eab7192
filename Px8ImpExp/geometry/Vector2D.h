#pragma once

#include <px8impexp_export.h>
#include <windows.h>

/// A point or direction in the page plane, in doubles.
class PX8IMPEXP_EXPORT CVector2D
{
public:
    CVector2D() = default;
    CVector2D(double x, double y)
        : x(x)
        , y(y)
    {}
    explicit CVector2D(const POINT& point)
        : x(point.x)
        , y(point.y)
    {}

    double Dot(const CVector2D& w) const { return x * w.x + y * w.y; }
    double Length() const;
    /// 0, leaving the vector, when it has no length.
    int Normalize();
    /// Nothing changes for a vector without length.
    void SetLength(double length);
    CVector2D operator+(const CVector2D& w) const { return {x + w.x, y + w.y}; }
    CVector2D operator-(const CVector2D& w) const { return {x - w.x, y - w.y}; }
    CVector2D& operator+=(const CVector2D& w);
    CVector2D& operator-=(const CVector2D& w);
    CVector2D& operator*=(double f);
    CVector2D operator*(double f) const { return {x * f, y * f}; }
    bool operator==(const CVector2D& w) const { return x == w.x && y == w.y; }
    /// Each coordinate truncated toward zero.
    POINT ToPoint() const;
    /// The direction in [0, 2 pi) but for x = 0, which gives -pi/2 or +pi/2; the constants are
    /// short decimal forms of pi, kept so stored angles compare equal.
    double Angle() const;
    /// Turns by an angle in radians.
    void Rotate(double angle);
    /// 1 when a, b, c turn one way, -1 the other, 0 on one line.
    static int Orientation(const CVector2D& a, const CVector2D& b, const CVector2D& c);

    double x = 0.0;
    double y = 0.0;
};
