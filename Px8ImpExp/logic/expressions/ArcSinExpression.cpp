/*
 * Gives the arc sine in radians; operands outside -1 to 1 give NaN.
 */
#include "ArcSinExpression.h"

#include <cmath>

namespace express {

CPx8Variant CArcSinExpression::Compute(const CPx8Variant& a) const
{
    return CPx8Variant(static_cast<double>(std::asin(a.GetFloat())));
}

} // namespace express
