/*
 * Double-precision plane arithmetic that mostly changes the vector in place. Normalize and
 * SetLength measure with Length and rescale through operator*=, testing for exactly zero first to
 * avoid dividing by it.
 */
#include "Vector2D.h"

#include <cmath>

double CVector2D::Length() const
{
    return std::sqrt(x * x + y * y);
}

int CVector2D::Normalize()
{
    const double length = Length();
    if (length == 0.0)
        return 0;
    *this *= 1.0 / length;
    return 1;
}

void CVector2D::SetLength(double length)
{
    const double current = Length();
    if (current != 0.0)
        *this *= length / current;
}

CVector2D& CVector2D::operator+=(const CVector2D& w)
{
    x += w.x;
    y += w.y;
    return *this;
}

CVector2D& CVector2D::operator-=(const CVector2D& w)
{
    x -= w.x;
    y -= w.y;
    return *this;
}

CVector2D& CVector2D::operator*=(double f)
{
    x *= f;
    y *= f;
    return *this;
}

POINT CVector2D::ToPoint() const
{
    return {static_cast<LONG>(x), static_cast<LONG>(y)};
}

double CVector2D::Angle() const
{
    if (x == 0.0)
        return y < 0.0 ? -1.570796325 : 1.570796325;
    // atan covers only the right half-plane, so the other quadrants are shifted: (-1, 1) gives
    // -pi/4, then 3pi/4 after adding pi.
    const double a = std::atan(y / x);
    if (x < 0.0)
        return a + 3.14159265;
    if (y < 0.0)
        return a + 6.2831853;
    return a;
}

void CVector2D::Rotate(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Held back because the y line still needs the old x.
    const double newX = x * c - y * s;
    y = y * c + x * s;
    x = newX;
}

int CVector2D::Orientation(const CVector2D& a, const CVector2D& b, const CVector2D& c)
{
    // For (0,0), (1,0), (0,1) the cross product is 1, giving 1; swapping b and c gives -1.
    const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    return cross > 0.0 ? 1 : (cross < 0.0 ? -1 : 0);
}
