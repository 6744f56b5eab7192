/*
 * Passes the operand's value through; the grouping was settled during parsing.
 */
#include "ParExpression.h"

namespace express {

CPx8Variant CParExpression::Compute(const CPx8Variant& a) const
{
    return a;
}

} // namespace express
