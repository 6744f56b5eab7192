/*
 * Compares two operands in the kind CommonKind finds for them and returns 1 or 0 as an integer.
 */
#include "LteExpression.h"

#include <windows.h>

namespace express {

CPx8Variant CLteExpression::Compute(const CPx8Variant& l, const CPx8Variant& r) const
{
    switch (CommonKind(l, r)) {
    case CPx8Variant::kString:
        return CPx8Variant(
            static_cast<long>(lstrcmpA(l.GetString().c_str(), r.GetString().c_str()) <= 0));
    case CPx8Variant::kFloat:
        return CPx8Variant(static_cast<long>(l.GetFloat() <= r.GetFloat()));
    // Whatever is neither text nor float compares as integers.
    default:
        return CPx8Variant(static_cast<long>(l.GetInteger() <= r.GetInteger()));
    }
}

} // namespace express
