#include "Vector.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

float QuarterTurn()
{
    return std::bit_cast<float>(uint32_t{0x3FC90FDA});
}

} // namespace

CVector::CVector(float x, float y)
    : x(x)
    , y(y)
{}

CVector::CVector(Gdiplus::PointF p)
    : x(p.X)
    , y(p.Y)
{}

CVector::CVector(Gdiplus::Point p)
    : x(static_cast<float>(p.X))
    , y(static_cast<float>(p.Y))
{}

void CVector::operator=(const CVector& other)
{
    x = other.x;
    y = other.y;
}

float CVector::GetPI()
{
    return std::bit_cast<float>(uint32_t{0x40490FDA});
}

float CVector::GetLength() const
{
    return std::sqrt(x * x + y * y);
}

void CVector::MakeUnitVector()
{
    const float length = GetLength();
    if (length == 0)
        return;
    x /= length;
    y /= length;
}

void CVector::Rotate(float angle)
{
    if (!std::isfinite(angle))
        return;
    const float quarter = QuarterTurn();
    // Subtracting a quarter turn from a huge angle changes nothing; whole turns are no-ops.
    if (std::fabs(angle) > 4096 * quarter)
        angle = std::fmod(angle, 4 * quarter);
    while (angle >= quarter) {
        angle -= quarter;
        const float oldX = x;
        x = -y;
        y = oldX;
    }
    while (angle <= -quarter) {
        angle += quarter;
        const float oldX = x;
        x = y;
        y = -oldX;
    }
}

CVector CVector::operator*(const float& f) const
{
    return CVector(x * f, y * f);
}

CVector CVector::operator*(const int& n) const
{
    return CVector(x * n, y * n);
}

Gdiplus::PointF CVector::operator+(const Gdiplus::PointF& p) const
{
    return Gdiplus::PointF(p.X + x, p.Y + y);
}

Gdiplus::PointF CVector::operator-(const Gdiplus::PointF& p) const
{
    return Gdiplus::PointF(x - p.X, y - p.Y);
}
