/*
 * Gives the arc tangent, between -pi/2 and pi/2; 1 gives about 0.785.
 */
#include "ArcTanExpression.h"

#include <cmath>

namespace express {

CPx8Variant CArcTanExpression::Compute(const CPx8Variant& a) const
{
    return CPx8Variant(static_cast<double>(std::atan(a.GetFloat())));
}

} // namespace express
