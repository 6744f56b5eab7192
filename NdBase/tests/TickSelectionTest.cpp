/*
 * Checks how InitializeTicks picks the big and small tick steps of a time line. A time type first
 * gets its table of steps through ParseTimeRes; InitializeTicks then compares those steps with the
 * least widths held by a CTimeData. It writes steps, start time and count into the CTimeData, and
 * keeps the units and the text format in the type itself.
 */
#include "TimetypesFixture.h"

#include <NdBase/TimeBase.h>
#include <NdBase/TimeData.h>

#include <gtest/gtest.h>

namespace {

using timetypes_test::CTestDailyType;

constexpr double kTickHour = 3600;
constexpr double kTickDay = 86400;

/// Plain numbers, unit "%U".
class CNumberType : public CTimeType
{
public:
    CNumberType()
    {
        m_pTimeValue = new CTimeBase(0.0);
        m_Formats = {"%U"};
    }
    void InitializeTimeInfo(CTimeInfo*) override {}
    CString GetTypeName() override { return "Number"; }
    CString GetDescription() override { return "numbers"; }
};

// A strip of 1000 pixels whose minimum big tick (120 px) covers `bigMin` time units; the
// minimum small tick (10 px) then covers a twelfth of it.
CTimeData TimeLine(double bigMin, double minTime = 0)
{
    // With bigMin 6 the strip spans 50 units at 20 px each, so 120 px cover 6 units and 10 px
    // cover 0.5.
    return CTimeData(Gdiplus::RectF(0, 0, 1000, 20), minTime, minTime + bigMin * 1000 / 120);
}

// Offers steps of 1 hour, 6 hours, 1 day and 7 days, listed from finest to coarsest.
class TickSelectionTest : public ::testing::Test
{
protected:
    TickSelectionTest()
    {
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        for (const char* resolution : {"1,%H,1", "6,%H,1", "1,%D,0", "7,%D,0"})
            EXPECT_TRUE(m_type.ParseTimeRes(resolution));
    }

    CTestDailyType m_type;
};

TEST_F(TickSelectionTest, SmallTicksComeFromTheFinerStepsOfTheSameUnit)
{
    CTimeData data =
        TimeLine(5 * kTickHour, 2 * kTickDay + 7 * kTickHour); // small ticks of 25 minutes
    m_type.InitializeTicks(&data);
    // One hour is below the 5 hours needed, so 6 hours is the first step wide enough.
    EXPECT_EQ(data.GetBigTick(), 6 * kTickHour);
    // The first big tick is the visible start rounded down to a multiple of the step, so it may
    // lie left of the strip: 2 days 7 hours becomes 2 days 6 hours.
    EXPECT_EQ(data.GetBigTickStartTime(), 2 * kTickDay + 6 * kTickHour);
    EXPECT_EQ(data.GetSmallTick(), kTickHour);
    EXPECT_EQ(data.GetSmallTickCount(), 5); // 5.5 hours still fit into 6
    EXPECT_STREQ(m_type.GetBigTickUnit(), "%H");
    EXPECT_STREQ(m_type.GetSmallTickUnit(), "%H");
    // This is the number of units in one small step, here 1 of "%H", unlike the count of 5 small
    // ticks in the CTimeData.
    EXPECT_EQ(m_type.GetSmallTickCount(), 1);
    EXPECT_STREQ(m_type.GetTickTextFormat(), "%D, %H");
    EXPECT_STREQ(m_type.GetTimeText(2 * kTickDay + 6 * kTickHour, ""),
                 m_type.GetTimeText(2 * kTickDay + 6 * kTickHour, "%D, %H"));
}

TEST_F(TickSelectionTest, BeyondTheLargestStepItIsMultipliedByFiveOrTen)
{
    CTimeData data = TimeLine(30 * kTickDay);
    m_type.InitializeTicks(&data);
    // The largest step, 7 days, is below the 30 needed; five times 7 is 35 and suffices.
    EXPECT_EQ(data.GetBigTick(), 35 * kTickDay);
    // A multiplied step is divided into ten parts instead of using a finer table entry, which
    // leaves nine small ticks between two big ones.
    EXPECT_EQ(data.GetSmallTick(), 3.5 * kTickDay);
    EXPECT_EQ(data.GetSmallTickCount(), 9);
    EXPECT_STREQ(m_type.GetBigTickUnit(), "%D");
    EXPECT_STREQ(m_type.GetSmallTickUnit(), ""); // left as it was
    EXPECT_STREQ(m_type.GetTickTextFormat(), "%D");

    CTimeData wider = TimeLine(40 * kTickDay); // 35 days are too few: 70
    m_type.InitializeTicks(&wider);
    EXPECT_EQ(wider.GetBigTick(), 70 * kTickDay);
}

TEST_F(TickSelectionTest, TheFinestBigStepHasNoSmallTicks)
{
    CTimeData data = TimeLine(10 * 60);
    // Preset values show which fields are written: the count goes to 0, while the small step keeps
    // its 123. A reader must therefore check the count before using the step.
    data.SetSmallTick(123);
    data.SetSmallTickCount(4);
    m_type.InitializeTicks(&data);
    EXPECT_EQ(data.GetBigTick(), kTickHour);
    EXPECT_EQ(data.GetSmallTickCount(), 0);
    EXPECT_EQ(data.GetSmallTick(), 123);
}

TEST_F(TickSelectionTest, NoSmallTickWhenNoFinerStepIsWideEnough)
{
    CTimeData data = TimeLine(5 * kTickHour);
    // The only step finer than 6 hours is 1 hour, which is now too narrow.
    data.SetMinSmallTickPxWidth(100); // 100 px cover 4 h 10 min
    m_type.InitializeTicks(&data);
    EXPECT_EQ(data.GetBigTick(), 6 * kTickHour);
    EXPECT_EQ(data.GetSmallTickCount(), 0);
}

TEST_F(TickSelectionTest, StepsThatMayNotBeSmallTicksAreSkipped)
{
    CTestDailyType type;
    // The fourth field, 0, bars the 1 hour step from being a small tick. It would otherwise win,
    // since 10 px cover only 50 minutes; 2 hours is taken instead, giving 12 / 2 - 1 = 5 small
    // ticks.
    for (const char* resolution : {"1,%H,0,0", "2,%H,0", "12,%H,0"})
        ASSERT_TRUE(type.ParseTimeRes(resolution));
    CTimeData data = TimeLine(10 * kTickHour);
    type.InitializeTicks(&data);
    EXPECT_EQ(data.GetBigTick(), 12 * kTickHour);
    EXPECT_EQ(data.GetSmallTick(), 2 * kTickHour);
    EXPECT_EQ(data.GetSmallTickCount(), 5);
    EXPECT_EQ(type.GetSmallTickCount(), 2);
}

TEST(TickSelection, TheSmallTickCountLeavesRoomBeforeTheNextBigTick)
{
    // Big step 10, small step 3: ceil(3.33) - 1 = 3, but 3.5 small steps pass 10, so 2.
    CNumberType type;
    ASSERT_TRUE(type.ParseTimeRes("3,%U,0"));
    ASSERT_TRUE(type.ParseTimeRes("10,%U,0"));
    // The range is 41 to 91 and a big tick needs 6 units, so 3 is too short and 10 is taken; 41
    // rounds down to 40.
    CTimeData data = TimeLine(6, 41);
    type.InitializeTicks(&data);
    EXPECT_EQ(data.GetBigTick(), 10);
    EXPECT_EQ(data.GetBigTickStartTime(), 40);
    EXPECT_EQ(data.GetSmallTick(), 3);
    EXPECT_EQ(data.GetSmallTickCount(), 2);
}

TEST(TickSelection, AnEmptyTableOrAStripWithoutWidthChangesNothingOrEnds)
{
    CNumberType empty;
    CTimeData data = TimeLine(6);
    data.SetBigTick(7);
    empty.InitializeTicks(&data);
    EXPECT_EQ(data.GetBigTick(), 7);
    empty.InitializeTicks(nullptr);

    // No pixels: every step is too short, and multiplying must still come to an end.
    CNumberType type;
    ASSERT_TRUE(type.ParseTimeRes("10,%U,0"));
    // A width of 0 gives 0 pixels per unit, so no multiple of the step can ever reach 120 px. The
    // step then comes back unmultiplied.
    CTimeData flat(Gdiplus::RectF(0, 0, 0, 20), 0, 100);
    type.InitializeTicks(&flat);
    EXPECT_EQ(flat.GetBigTick(), 10);
    // A negative step is never wide enough and is not multiplied.
    CNumberType backwards;
    ASSERT_TRUE(backwards.ParseTimeRes("-10,%U,0"));
    CTimeData line = TimeLine(6);
    backwards.InitializeTicks(&line);
    EXPECT_EQ(line.GetBigTick(), -10);
}

} // namespace
