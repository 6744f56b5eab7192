/*
 * Negation works on the integer value; the result is 0 or 1.
 */
#include "NotExpression.h"

namespace express {

CPx8Variant CNotExpression::Compute(const CPx8Variant& a) const
{
    return CPx8Variant(static_cast<long>(a.GetInteger() == 0));
}

} // namespace express
