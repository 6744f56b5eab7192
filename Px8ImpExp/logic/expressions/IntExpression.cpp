/*
 * Converts one operand to an integer, by kind.
 */
#include "IntExpression.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace express {

CPx8Variant CIntExpression::Compute(const CPx8Variant& a) const
{
    const int kind = a.GetType();
    if (kind == CPx8Variant::kInteger || kind == CPx8Variant::kFloat)
        return CPx8Variant(a.GetInteger());
    // Parsed in 64 bits, then clamped: "12abc" gives 12, "3000000000" gives 2147483647.
    const long long value = std::strtoll(a.GetString().c_str(), nullptr, 10);
    return CPx8Variant(static_cast<long>(std::clamp<long long>(value, INT32_MIN, INT32_MAX)));
}

} // namespace express
