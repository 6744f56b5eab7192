/*
 * Adds two values by their common kind, joining them as text if either is a string.
 */
#include "AddExpression.h"

#include <cstdint>

namespace express {

CPx8Variant CAddExpression::Compute(const CPx8Variant& l, const CPx8Variant& r) const
{
    switch (CommonKind(l, r)) {
    case CPx8Variant::kString: {
        CStringEx text = l.GetString();
        text += r.GetString();
        return CPx8Variant(text.c_str());
    }
    case CPx8Variant::kFloat:
        return CPx8Variant(l.GetFloat() + r.GetFloat());
    default:
        // Summed as unsigned so that overflow wraps: 2147483647 + 1 gives -2147483648.
        return CPx8Variant(static_cast<long>(static_cast<int32_t>(
            static_cast<uint32_t>(l.GetInteger()) + static_cast<uint32_t>(r.GetInteger()))));
    }
}

} // namespace express
