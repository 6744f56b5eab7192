/*
 * Finds one text inside another, byte by byte and case-sensitively: "cd" in "abcd" gives 3.
 */
#include "SubPosExpression.h"

#include <cstring>

namespace express {

CPx8Variant CSubPosExpression::Compute(const CPx8Variant& l, const CPx8Variant& r) const
{
    const CStringEx text = l.GetString();
    const CStringEx part = r.GetString();
    // Tested first because strstr matches an empty part at offset 0.
    if (text.IsEmpty())
        return CPx8Variant(0L);
    const char* pFound = std::strstr(text.c_str(), part.c_str());
    return CPx8Variant(static_cast<long>(pFound ? pFound - text.c_str() + 1 : 0));
}

} // namespace express
