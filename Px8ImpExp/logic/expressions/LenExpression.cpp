/*
 * Turns the operand into text first, then measures that.
 */
#include "LenExpression.h"

namespace express {

CPx8Variant CLenExpression::Compute(const CPx8Variant& a) const
{
    return CPx8Variant(static_cast<long>(a.GetString().GetLength()));
}

} // namespace express
