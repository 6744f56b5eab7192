/*
 * Computes in floating point, so integer operands give a floating-point result too.
 */
#include "PowExpression.h"

#include <cmath>

namespace express {

CPx8Variant CPowExpression::Compute(const CPx8Variant& l, const CPx8Variant& r) const
{
    return CPx8Variant(std::pow(l.GetFloat(), r.GetFloat()));
}

} // namespace express
