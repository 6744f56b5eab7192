/*
 * Works in floating point; a negative operand yields NaN.
 */
#include "SqrExpression.h"

#include <cmath>

namespace express {

CPx8Variant CSqrExpression::Compute(const CPx8Variant& a) const
{
    return CPx8Variant(static_cast<double>(std::sqrt(a.GetFloat())));
}

} // namespace express
