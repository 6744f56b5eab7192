/*
 * Natural logarithm; zero gives minus infinity, negatives give NaN.
 */
#include "LogExpression.h"

#include <cmath>

namespace express {

CPx8Variant CLogExpression::Compute(const CPx8Variant& a) const
{
    return CPx8Variant(static_cast<double>(std::log(a.GetFloat())));
}

} // namespace express
