/*
 * Checks CTimeSpanTask, a length of time held in seconds as a double and read as days, hours,
 * minutes and seconds. The parts round down rather than towards zero, day counts stop at the ends
 * of int, and the arithmetic works on the plain seconds.
 */
#include <NdBase/TimeSpanTask.h>

#include <gtest/gtest.h>

#include <climits>
#include <utility>

namespace {

TEST(TimeSpan, PartsOfPositiveAndNegativeSpans)
{
    struct Case
    {
        double seconds;
        int days, hours, minutes, secs;
        double totalHours, totalMinutes;
    };
    const Case cases[] = {
        {93784, 1, 2, 3, 4, 26, 1563},
        {90000.7, 1, 1, 0, 0, 25, 1500},
        {-1, -1, 23, 59, 59, -1, -1},
        {0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        CTimeSpanTask span(c.seconds);
        EXPECT_EQ(span.GetDays(), c.days);
        EXPECT_EQ(span.GetTotalDays(), c.days);
        EXPECT_EQ(span.GetHours(), c.hours);
        EXPECT_EQ(span.GetMinutes(), c.minutes);
        EXPECT_EQ(span.GetSeconds(), c.secs);
        EXPECT_EQ(span.GetTotalHours(), c.totalHours);
        EXPECT_EQ(span.GetTotalMinutes(), c.totalMinutes);
    }
}

TEST(TimeSpan, DayCountsBeyondTheIntRangeSaturate)
{
    const std::pair<double, int> cases[] = {
        {1e300, INT_MAX},
        {-3.77e173, INT_MIN},
        {86400.0 * INT_MAX, INT_MAX},
        {-86400.0 * 3, -3},
        {2.209278197011611e+48, INT_MAX}}; // its inexact rest of a day is some 1e32 s
    for (const auto& [seconds, days] : cases) {
        SCOPED_TRACE(seconds);
        const CTimeSpanTask span(seconds);
        EXPECT_EQ(span.GetDays(), days);
        // The rest of a day of such a span is inexact; under the sanitizers, its parts must
        // still not overflow.
        (void)span.GetHours();
        (void)span.GetMinutes();
        (void)span.GetSeconds();
    }
}

TEST(TimeSpan, ConstructionAndArithmetic)
{
    CTimeSpanTask span(1, 2, 3, 4);
    EXPECT_EQ(span.GetSpan(), 93784);
    // Replaces the whole span, so nothing of the earlier 93784 seconds remains.
    span.SetSpan(0, 1, 0, 0);
    EXPECT_EQ(span.GetTotalSeconds(), 3600);
    CTimeSpanTask sum = span + CTimeSpanTask(60.0);
    EXPECT_EQ(static_cast<double>(sum), 3660);
    EXPECT_EQ((sum - span).GetSpan(), 60);
    sum -= CTimeSpanTask(3660.0);
    EXPECT_EQ(sum.GetSpan(), 0);
    sum += span;
    EXPECT_EQ(sum.GetSpan(), 3600);
}

} // namespace
