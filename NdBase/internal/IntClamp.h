#pragma once

#include <climits>
#include <cmath>

namespace ndbase::internal {

/// `value` truncated toward zero, held to the range of int (NaN gives 0): coordinates from a
/// damaged map, or sums of huge ones, are no reason for undefined behaviour.
inline int ClampToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(value);
}

} // namespace ndbase::internal
