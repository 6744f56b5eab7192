#include "Line.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Coordinates far outside any map would overflow 32 bits or make a float out of range for int.
int TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    if (value <= low)
        return std::numeric_limits<int>::min();
    if (value >= high)
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

int Wrap(int64_t value)
{
    return static_cast<int>(static_cast<uint32_t>(value));
}

} // namespace

CLine::CLine(Gdiplus::Point p1, Gdiplus::Point p2)
    : m_x1(p1.X)
    , m_y1(p1.Y)
    , m_x2(p2.X)
    , m_y2(p2.Y)
{
    if (p1.X == p2.X) {
        m_a = 1;
        m_b = 0;
        m_c = Wrap(-static_cast<int64_t>(p1.X));
    } else {
        m_a = Wrap(static_cast<int64_t>(p2.Y) - p1.Y);
        m_b = Wrap(static_cast<int64_t>(p1.X) - p2.X);
        m_c = Wrap(static_cast<int64_t>(p1.Y) * p2.X - static_cast<int64_t>(p1.X) * p2.Y);
    }
}

CLine::CLine(Gdiplus::Point p, double dx, double dy)
    : m_a(TruncateToInt(dy))
    , m_b(TruncateToInt(-dx))
    , m_c(TruncateToInt(dx * p.Y - dy * p.X))
{}

double CLine::Distance(Gdiplus::Point point)
{
    const int64_t value =
        static_cast<int64_t>(m_a) * point.X + static_cast<int64_t>(m_b) * point.Y + m_c;
    const double a = m_a;
    const double b = m_b;
    return std::fabs(static_cast<double>(value)) / std::sqrt(a * a + b * b);
}

bool CLine::Intersect(CLine other, Gdiplus::Point& point)
{
    const float det = static_cast<float>(static_cast<int64_t>(m_a) * other.m_b
                                         - static_cast<int64_t>(other.m_a) * m_b);
    if (det == 0)
        return false;
    const auto x = static_cast<float>(static_cast<int64_t>(other.m_c) * m_b
                                      - static_cast<int64_t>(m_c) * other.m_b);
    const auto y = static_cast<float>(static_cast<int64_t>(other.m_a) * m_c
                                      - static_cast<int64_t>(m_a) * other.m_c);
    point.X = TruncateToInt(x / det);
    point.Y = TruncateToInt(y / det);
    return true;
}

int CLine::Intersect(Gdiplus::Rect rect, Gdiplus::Point* points)
{
    if (!points)
        return 0;
    const int x = rect.X;
    const int y = rect.Y;
    const int right = x + rect.Width;
    const int bottom = y + rect.Height;
    const Gdiplus::Point corners[5] = {{x, y}, {right, y}, {right, bottom}, {x, bottom}, {x, y}};
    int count = 0;
    for (int edge = 0; edge < 4; ++edge) {
        Gdiplus::Point& point = points[count];
        if (!Intersect(CLine(corners[edge], corners[edge + 1]), point))
            continue;
        if (point.X >= x - 1 && point.X <= right && point.Y >= y - 1 && point.Y <= bottom)
            ++count;
    }
    return count;
}
