/*
 * Gives the arc cosine in radians; operands outside -1 to 1 give NaN.
 */
#include "ArcCosExpression.h"

#include <cmath>

namespace express {

CPx8Variant CArcCosExpression::Compute(const CPx8Variant& a) const
{
    return CPx8Variant(static_cast<double>(std::acos(a.GetFloat())));
}

} // namespace express
