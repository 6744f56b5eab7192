/*
 * Divides two values as floats, so 7 by 2 gives 3.5.
 */
#include "DivExpression.h"

#include <limits>

namespace express {

CPx8Variant CDivExpression::Compute(const CPx8Variant& l, const CPx8Variant& r) const
{
    const double divisor = r.GetFloat();
    // Tested first, so 0 / 0 and -1 / 0 give positive infinity too.
    if (divisor == 0)
        return CPx8Variant(std::numeric_limits<double>::infinity());
    return CPx8Variant(l.GetFloat() / divisor);
}

} // namespace express
