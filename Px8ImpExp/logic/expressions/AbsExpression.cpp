/*
 * Computes the absolute value of one operand, with integers held to 32 bits.
 */
#include "AbsExpression.h"

#include <cmath>
#include <cstdint>

namespace express {

CPx8Variant CAbsExpression::Compute(const CPx8Variant& a) const
{
    if (a.GetType() == CPx8Variant::kInteger) {
        const auto value = static_cast<int32_t>(a.GetInteger());
        // Negating as unsigned avoids signed overflow: -5 gives 5, and -2147483648 wraps to
        // itself.
        return CPx8Variant(static_cast<long>(
            value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value));
    }
    return CPx8Variant(std::fabs(a.GetFloat()));
}

} // namespace express
