/*
 * Upper-cases a local string taken from the operand, then returns it.
 */
#include "UpperExpression.h"

namespace express {

CPx8Variant CUpperExpression::Compute(const CPx8Variant& a) const
{
    CStringEx text = a.GetString();
    text.to_upper();
    return CPx8Variant(text.c_str());
}

} // namespace express
