#pragma once

#include <cmath>

namespace ndbase::internal {

constexpr double kSecondsPerDay = 86400;

inline double DayNumber(double time)
{
    return std::floor(time / kSecondsPerDay);
}

inline double Midnight(double time)
{
    return DayNumber(time) * kSecondsPerDay;
}

/// The time of day in whole seconds, as the calendar fields give it.
inline double TimeOfDay(double time)
{
    return std::trunc(time - Midnight(time));
}

} // namespace ndbase::internal
