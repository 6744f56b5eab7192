#include <NdBase/TimeDaily.h>
#include <NdBase/TimeGeological.h>
#include <NdBase/TimeLimited.h>
#include <NdBase/TimePhysics.h>
#include <NdBase/TimeWeekly.h>

#include <gtest/gtest.h>

namespace {

TEST(DailyScale, BreakdownAndFormat)
{
    struct Case
    {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {90061, "1 01:01:01"},
        {-1, "-1 11:59:59"}, // the English locale's 12-hour clock
        {0, "0 12:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CTimeDaily time(c.value);
        EXPECT_STREQ(time.Format("%D %HH:%MM:%SS"), c.text);
    }
    CTimeDaily back(-1);
    EXPECT_EQ(back.GetDays(), -1);
    EXPECT_EQ(back.GetHours(), 23);
    EXPECT_EQ(back.GetMinutes(), 59);
    EXPECT_EQ(back.GetSeconds(), 59);
    EXPECT_EQ(CTimeDaily("1", "1", "1", "1.5").GetTime(), 90061.5);
}

TEST(DailyScale, StepsAndFloors)
{
    CTimeDaily time(90061);
    EXPECT_EQ(time.GetFloor(6, "%H"), 86400);
    EXPECT_EQ(time.GetFloor(1, "%W"), 90061);
    EXPECT_EQ(time.Add(2, "%D"), 172800);
    EXPECT_EQ(time.GetDays(), 3);
    EXPECT_EQ(time.Add(1, "%W"), 0);
    EXPECT_EQ(time.GetTime(), 262861);
}

TEST(WeeklyScale, BreakdownFollowsEveryChange)
{
    CTimeWeekly time(698400);
    EXPECT_STREQ(time.Format("%W %A %D %HH:%MM:%SS"), "1 Tuesday 1 02:00:00");
    EXPECT_EQ(time.GetFloor(1, "%W"), 604800);
    EXPECT_EQ(time.GetFloor(1, "%U"), 698400);
    time.Add(1, "%D");
    EXPECT_STREQ(time.Format("%A"), "Wednesday");
    time.SetTime(-3600);
    EXPECT_STREQ(time.Format("%W %D"), "-1 6");
    EXPECT_EQ(time.GetHours(), 23);
    EXPECT_EQ(CTimeWeekly("1", "1", "2", "0", "0").GetTime(), 698400);
}

TEST(NumberScales, GeologicalAndPhysicsTexts)
{
    EXPECT_STREQ(CTimeGeological(4500000).Format("%U years"), "4,500,000 years");
    EXPECT_STREQ(CTimeGeological(12.5).Format("%U"), "12.5");
    EXPECT_STREQ(CTimeGeological(-1234).Format("%U"), "-1,234");
    CTimeGeological geo(37);
    EXPECT_EQ(geo.GetFloor(10, "%U"), 30);

    CTimePhysics physics(3.5);
    physics.SetExtension("km");
    EXPECT_STREQ(physics.Format("%U"), "3.5 km");
    CTimePhysics copy(physics);
    EXPECT_STREQ(copy.GetExtension(), "km");
}

TEST(NumberScales, LimitedScaleClampsOnSet)
{
    CTimeLimited time;
    time.SetMin(0);
    time.SetMax(10);
    time.SetTime(12);
    EXPECT_EQ(time.GetTime(), 10);
    time.SetTime(-3);
    EXPECT_EQ(time.GetTime(), 0);
    time.Add(20, "%U"); // stepping does not clamp
    EXPECT_EQ(time.GetTime(), 20);
    time.SetMax(0);
    time.SetTime(5);
    EXPECT_EQ(time.GetTime(), 0);
    EXPECT_STREQ(time.Format("%U"), "%U");
    EXPECT_EQ(time.GetBaseTime(), 2);
}

} // namespace
