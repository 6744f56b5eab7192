#pragma once

#include <cmath>

namespace ndbase::internal {

constexpr double kSecondsPerDay = 86400;

/// std::floor of a value. A positive one below 2^52 is truncated by conversion, which gives the
/// same bits in fewer steps: the walks ask this at every day and period they visit.
inline double Floor(double value)
{
    if (value > 0 && value < 4503599627370496.0)
        return static_cast<double>(static_cast<long long>(value));
    return std::floor(value);
}

/// std::trunc of a value, the same way.
inline double Trunc(double value)
{
    if (value > 0 && value < 4503599627370496.0)
        return static_cast<double>(static_cast<long long>(value));
    return std::trunc(value);
}

inline double DayNumber(double time)
{
    return Floor(time / kSecondsPerDay);
}

inline double Midnight(double time)
{
    return DayNumber(time) * kSecondsPerDay;
}

/// The time of day in whole seconds, as the calendar fields give it.
inline double TimeOfDay(double time)
{
    return Trunc(time - Midnight(time));
}

} // namespace ndbase::internal
