/*
 * Checks CTimeData, which maps a span of time onto a strip of pixels and carries the tick settings
 * for it. The rectangle's width and the two times fix the resolution in pixels per time unit, and
 * the conversions in both directions rest on it. Initializing again replaces the range and resets
 * the tick settings.
 */
#include <NdBase/TimeData.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(TimeLine, ConvertsBetweenTimesAndPositions)
{
    CTimeData data(Gdiplus::RectF(0, 0, 1000, 40), 0, 500);
    // 1000 px over 500 units give 2 px per unit, so time 100 with an offset of 10 lands at 210.
    // The 120 px and 10 px tick widths cover 60 and 5 units.
    EXPECT_FLOAT_EQ(data.GetResolution(), 2);
    EXPECT_FLOAT_EQ(data.GetXPosFromTime(100, 10), 210);
    EXPECT_FLOAT_EQ(data.GetTimeFromXPos(210, 10), 100);
    EXPECT_DOUBLE_EQ(data.GetBigTickMinTimeResolution(), 60);
    EXPECT_DOUBLE_EQ(data.GetSmallTickMinTimeResolution(), 5);
    EXPECT_DOUBLE_EQ(data.GetTimeSpanFromPixelWidth(30), 15);
    EXPECT_FLOAT_EQ(data.GetPixelWidthFromTimeSpan(15), 30);
    data.SetBigTick(25);
    EXPECT_FLOAT_EQ(data.GetBigTickPixelWidth(), 50);
    EXPECT_FLOAT_EQ(data.GetTimeLineHeight(), 40);
}

TEST(TimeLine, InitializingClearsTheTicksAndWidths)
{
    CTimeData data(Gdiplus::RectF(0, 0, 100, 10), 0, 10);
    data.SetBigTick(5);
    data.SetSmallTick(1);
    data.SetSmallTickCount(4);
    data.SetBigTickStartTime(-3);
    data.SetMinBigTickPxWidth(200);
    data.SetMinSmallTickPxWidth(20);
    // Copied before the reset below, to show that a copy carries the changed widths and ticks.
    CTimeData copy(data);
    EXPECT_EQ(copy.GetMinBigTickPxWidth(), 200);
    EXPECT_EQ(copy.GetSmallTickCount(), 4);

    data.InitializeTimeData(Gdiplus::RectF(0, 0, 300, 10), 100, 400);
    EXPECT_EQ(data.GetBigTick(), 0);
    EXPECT_EQ(data.GetSmallTick(), 0);
    EXPECT_EQ(data.GetSmallTickCount(), 0);
    EXPECT_EQ(data.GetBigTickStartTime(), 0);
    EXPECT_EQ(data.GetMinBigTickPxWidth(), 120);
    EXPECT_EQ(data.GetMinSmallTickPxWidth(), 10);
    EXPECT_EQ(data.GetTimeSpan(), 300);
    EXPECT_FLOAT_EQ(data.GetXPosFromTime(250, 0), 150);
}

TEST(TimeLine, CalendarSecondsComeBackInSinglePrecision)
{
    const double start = 62577100800.0; // 1 January 1984
    CTimeData data(Gdiplus::RectF(0, 0, 1000, 10), start, start + 365 * 86400.0);
    const double time = start + 100 * 86400.0 + 1234;
    const float x = data.GetXPosFromTime(time, 0);
    // A float near 6.3e10 has steps of 4096 s, so rounding to the nearest one can cost about 34
    // minutes.
    EXPECT_NEAR(data.GetTimeFromXPos(x, 0), time, 34 * 60);
}

TEST(TimeLine, AnEmptyRangeHasNoFiniteResolution)
{
    CTimeData data(Gdiplus::RectF(0, 0, 100, 10), 5, 5);
    // 100 px are divided by a span of 0, so code using the resolution must expect a value that is
    // not finite.
    EXPECT_FALSE(std::isfinite(data.GetResolution()));
}

} // namespace
