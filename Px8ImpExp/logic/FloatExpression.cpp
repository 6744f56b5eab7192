/*
 * Converts a value to a float, reading other kinds as text up to the first unfit character:
 * "3.5kg" gives 3.5.
 */
#include "FloatExpression.h"

#include <cstdlib>

namespace express {

CPx8Variant CFloatExpression::Compute(const CPx8Variant& a) const
{
    const int kind = a.GetType();
    if (kind == CPx8Variant::kInteger || kind == CPx8Variant::kFloat)
        return CPx8Variant(a.GetFloat());
    return CPx8Variant(std::strtod(a.GetString().c_str(), nullptr));
}

} // namespace express
