/*
 * Lowers a local copy, so the operand's value stays unchanged.
 */
#include "LowerExpression.h"

namespace express {

CPx8Variant CLowerExpression::Compute(const CPx8Variant& a) const
{
    CStringEx text = a.GetString();
    text.to_lower();
    return CPx8Variant(text.c_str());
}

} // namespace express
