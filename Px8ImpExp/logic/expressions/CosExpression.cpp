/*
 * Gives the cosine of one operand; 0 gives 1.
 */
#include "CosExpression.h"

#include <cmath>

namespace express {

CPx8Variant CCosExpression::Compute(const CPx8Variant& a) const
{
    return CPx8Variant(static_cast<double>(std::cos(a.GetFloat())));
}

} // namespace express
