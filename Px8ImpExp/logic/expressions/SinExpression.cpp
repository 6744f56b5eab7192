/*
 * Takes the sine of the operand's floating-point value, read as radians.
 */
#include "SinExpression.h"

#include <cmath>

namespace express {

CPx8Variant CSinExpression::Compute(const CPx8Variant& a) const
{
    return CPx8Variant(static_cast<double>(std::sin(a.GetFloat())));
}

} // namespace express
