/*
 * Converts its one operand to text by the variant's own GetString.
 */
#include "StringExpression.h"

namespace express {

CPx8Variant CStringExpression::Compute(const CPx8Variant& a) const
{
    return CPx8Variant(a.GetString().c_str());
}

} // namespace express
