#include "RndExpression.h"

#include <algorithm>
#include <cstdlib>

namespace express {

CPx8Variant CRndExpression::Compute(const CPx8Variant& l, const CPx8Variant& r) const
{
    long long lo = l.GetInteger();
    long long hi = r.GetInteger();
    if (hi < lo)
        std::swap(lo, hi);
    // The span of the widest bounds needs 33 bits.
    const long long span = hi - lo + 1;
    return CPx8Variant(static_cast<long>(lo + std::rand() % span));
}

} // namespace express
