/*
 * Cuts a piece out of a text, moving an out-of-range start or count to the nearest limit.
 */
#include "SubStrExpression.h"

#include <string>

namespace express {

CPx8Variant CSubStrExpression::Compute(const CPx8Variant& a, const CPx8Variant& b,
                                       const CPx8Variant& c) const
{
    const CStringEx text = a.GetString();
    const long long n = text.GetLength();
    long long i = static_cast<long long>(b.GetInteger()) - 1;
    // With "abcdef", start 5 and count 9, i is 4 and k shrinks to 2, giving "ef".
    long long k = c.GetInteger();
    if (i >= n)
        i = n - 1;
    if (i < 0)
        i = 0;
    if (i + k > n)
        k = n - i;
    if (k < 0)
        return CPx8Variant("");
    return CPx8Variant(std::string(text.c_str() + i, static_cast<size_t>(k)).c_str());
}

} // namespace express
