#pragma once

#include "../time/TimeSpanTask.h"
#include "DayTime.h"

#include <algorithm>
#include <cmath>

namespace ndbase::internal {

// The arithmetic of one working period of a day (`start` to `end`, seconds after midnight) on a
// plain value of seconds. The period's own calls and the calendar's walks share it: a walk
// steps a double instead of a date object, and both give the same bits.

/// Uses up as much of `span` as the period holds from `time` on, and moves `time` past it;
/// what is left of the span.
inline double AddWithinPeriod(double start, double end, double& time, double span)
{
    double t = TimeOfDay(time);
    if (t >= end)
        return span;
    if (t < start) {
        time = Midnight(time) + start;
        t = start;
    }
    const double consumed = t + span <= end ? span : end - t;
    time += consumed;
    return span - consumed;
}

/// The same backwards: up to `time`, moving `time` back.
inline double SubtractWithinPeriod(double start, double end, double& time, double span)
{
    double t = TimeOfDay(time);
    if (t <= start)
        return span;
    if (t > end) {
        time = Midnight(time) + end;
        t = end;
    }
    const double consumed = t - span >= start ? span : t - start;
    time -= consumed;
    return span - consumed;
}

// Below this a whole number of seconds splits into days, hours, minutes and seconds and sums
// back exactly; far beyond it the parts saturate.
constexpr double kWholeSecondsLimit = 1e12;

/// The working time of the period within `span` from `time`; moves `time` to where the period's
/// part of the span ends.
inline double WorkingTimeWithinPeriod(double start, double end, double& time, double span)
{
    const double t = TimeOfDay(time);
    const double u = t + span;
    double result;
    if (t <= start && start < u)
        result = std::min(u, end) - start;
    else if (start <= t && t < end)
        result = std::min(u, end) - t;
    else
        return 0;
    time += std::min(u, end) - t;
    // Whole seconds, as the parts below would give them back unchanged; summing slack asks
    // this for every working period it crosses.
    if (result != 0 && std::fabs(result) < kWholeSecondsLimit && result == std::trunc(result))
        return result;
    const CTimeSpanTask whole(result);
    return CTimeSpanTask(whole.GetDays(), whole.GetHours(), whole.GetMinutes(), whole.GetSeconds())
        .GetSpan();
}

} // namespace ndbase::internal
