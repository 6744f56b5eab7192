/*
 * Computes the tangent of an operand given in radians.
 */
#include "TanExpression.h"

#include <cmath>

namespace express {

CPx8Variant CTanExpression::Compute(const CPx8Variant& a) const
{
    return CPx8Variant(static_cast<double>(std::tan(a.GetFloat())));
}

} // namespace express
