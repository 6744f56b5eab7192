/*
 * Multiplies as integers or as floats, by the operands' common kind.
 */
#include "MulExpression.h"

#include <cstdint>

namespace express {

CPx8Variant CMulExpression::Compute(const CPx8Variant& l, const CPx8Variant& r) const
{
    // Unsigned arithmetic makes overflow wrap: 65536 * 65536 gives 0.
    if (CommonKind(l, r) == CPx8Variant::kInteger)
        return CPx8Variant(static_cast<long>(static_cast<int32_t>(
            static_cast<uint32_t>(l.GetInteger()) * static_cast<uint32_t>(r.GetInteger()))));
    return CPx8Variant(l.GetFloat() * r.GetFloat());
}

} // namespace express
