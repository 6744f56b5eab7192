#include "VelocityGenerator.h"

#include <cmath>

namespace {

// The factors are 1.57 and 3.14 rather than the exact halves of pi: players evaluate the
// same curves, so the ends stay a hair short of 0 and 1.
double VelocityLinear(double x)
{
    return x;
}

double VelocitySlowStart(double x)
{
    return 1.0 - std::sin((1.0 - x) * 1.57);
}

double VelocitySlowEnd(double x)
{
    return std::sin(x * 1.57);
}

double VelocitySlowBoth(double x)
{
    return (std::sin((x - 0.5) * 3.14) + 1.0) * 0.5;
}

} // namespace

void CVelocityGenerator::ApplyVelocityType()
{
    static constexpr Curve kCurves[] = {VelocityLinear, VelocitySlowStart, VelocitySlowEnd,
                                        VelocitySlowBoth};
    if (m_requested < sizeof kCurves / sizeof kCurves[0])
        m_curve = kCurves[m_requested];
    m_current = m_requested;
}
