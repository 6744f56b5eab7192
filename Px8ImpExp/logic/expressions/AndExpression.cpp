/*
 * Combines the integer forms of two values bit by bit: 6 and 3 give 2.
 */
#include "AndExpression.h"

#include <cstdint>

namespace express {

CPx8Variant CAndExpression::Compute(const CPx8Variant& l, const CPx8Variant& r) const
{
    return CPx8Variant(static_cast<long>(static_cast<int32_t>(l.GetInteger() & r.GetInteger())));
}

} // namespace express
