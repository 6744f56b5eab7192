/*
 * Checks the calendar arithmetic of CTimeStd and of CTimeTask, which hold a moment as a double
 * counting seconds from 1 January of year 1. Dates go in through Make or a constructor, are
 * stepped, floored or formatted, and are read back field by field by ExpectDate. The day count and
 * the weekdays follow different leap rules, so expected values cannot all be taken from one
 * ordinary calendar. Table-driven tests name the current case with SCOPED_TRACE, because the
 * shared helper does not know which row it is checking.
 */
#include <NdBase/TimeStd.h>
#include <NdBase/TimeTask.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kDay = 86400;

// Fields stand in the order of the CTimeStd constructor, so a braced list reads as year, month,
// day, hour, minute, second. Years before year 1 are negative, and year 0 is not used because -1
// is followed directly by 1.
struct Date
{
    int year, month, day, hour, minute, second;
};

// The expectations are non-fatal and separate, so one wrong date reports each field that differs.
// This shows whether an error is a shifted day or a carry through several fields.
void ExpectDate(CTimeStd time, const Date& date)
{
    EXPECT_EQ(time.GetYear(), date.year);
    EXPECT_EQ(time.GetMonth(), date.month);
    EXPECT_EQ(time.GetDayOfMonth(), date.day);
    EXPECT_EQ(time.GetHour(), date.hour);
    EXPECT_EQ(time.GetMinute(), date.minute);
    EXPECT_EQ(time.GetSecond(), date.second);
}

CTimeStd Make(const Date& d)
{
    return CTimeStd(d.year, d.month, d.day, d.hour, d.minute, d.second);
}

TEST(CalendarDayCount, AnchorsOfTheStoredFormat)
{
    // These numbers fix the meaning of stored values, so a change here would shift existing dates.
    // From 1984 to 2000 lie 16 * 365 + 4 = 5844 days, which times 86400 is the difference of the
    // two anchors. Year -1 has 365 days and ends one second before 0, which leaves no room for a
    // year 0.
    EXPECT_EQ(CTimeStd(1, 1, 1, 0, 0, 0).GetTime(), 0);
    EXPECT_EQ(CTimeStd(1984, 1, 1, 0, 0, 0).GetTime(), 62577100800.0);
    EXPECT_EQ(CTimeStd(2000, 1, 1, 0, 0, 0).GetTime(), 63082022400.0);
    EXPECT_EQ(CTimeStd(-1, 1, 1, 0, 0, 0).GetTime(), -31536000.0);
    EXPECT_EQ(CTimeStd(-1, 12, 31, 23, 59, 59).GetTime(), -1);
    EXPECT_EQ(CTimeStd(-2, 12, 31, 0, 0, 0).GetTime(), -31536000.0 - kDay);
    // Day 0 and month 0 count as the first.
    EXPECT_EQ(CTimeStd(1984, 0, 0, 0, 0, 0).GetTime(), 62577100800.0);
}

TEST(CalendarDayCount, ValuesReadBackAsDatesAndWeekdays)
{
    CTimeStd zero(0.0);
    ExpectDate(zero, {1, 1, 1, 0, 0, 0});
    EXPECT_EQ(zero.GetWeekday(), 0);

    CTimeStd minusOne(-1.0);
    ExpectDate(minusOne, {-1, 12, 31, 23, 59, 59});

    // Weekdays count from Monday as 0, so Saturday 1 January 2000 is 5. They cannot come from the
    // day count by modulo: that date is day 730116, which leaves 2 when divided by 7, although day
    // 0 is a Monday as well.
    const std::pair<Date, int> weekdays[] = {
        {{2000, 1, 1, 0, 0, 0}, 5}, {{1984, 4, 10, 10, 0, 0}, 1}, {{2026, 12, 12, 0, 0, 0}, 5},
        {{1900, 3, 1, 0, 0, 0}, 3}, {{2049, 12, 31, 0, 0, 0}, 4}, {{1600, 3, 1, 0, 0, 0}, 2},
    };
    for (const auto& [date, weekday] : weekdays) {
        SCOPED_TRACE(testing::Message() << date.year << "-" << date.month << "-" << date.day);
        CTimeStd time = Make(date);
        ExpectDate(time, date);
        EXPECT_EQ(time.GetWeekday(), weekday);
    }
}

TEST(CalendarDayCount, EveryDateRoundTripsAcrossTheWholeRange)
{
    const int years[] = {-500, -45,  -44,  -2,   -1,   1,    2,    4,    399,
                         400,  1000, 1600, 1900, 1984, 2000, 2049, 2100, 2999,
                         3000, 3001, 3002, 3004, 3007, 3008, 3010, 3100};
    for (int year : years) {
        for (int month = 1; month <= 12; ++month) {
            // February's length must come from HasExtraDay, the rule of the day count.
            // GetDaysInMonth gives 29 for 1600, and 29 February 1600 would read back as 1 March
            // and break the round trip.
            int last = CTimeStd::GetStdDayCount(month);
            if (month == 2 && CTimeStd::HasExtraDay(year))
                last = 29;
            for (int day : {1, 15, last}) {
                SCOPED_TRACE(testing::Message() << year << "-" << month << "-" << day);
                // Hour, minute and second differ from one another, so fields that are mixed up
                // cannot pass unnoticed.
                const Date date{year, month, day, 13, 14, 15};
                ExpectDate(Make(date), date);
            }
        }
    }
}

TEST(CalendarDayCount, YearsAfter3000StartWhere3000Ends)
{
    // 3000 keeps its extra day and later years are common years from the start of 3001.
    EXPECT_EQ(CTimeStd(3001, 1, 1, 0, 0, 0).GetTime() - CTimeStd(3000, 12, 31, 0, 0, 0).GetTime(),
              kDay);
    EXPECT_EQ(CTimeStd(3001, 3, 1, 0, 0, 0).GetTime() - CTimeStd(3001, 2, 28, 0, 0, 0).GetTime(),
              kDay);
    // A day beyond the end of its month runs on into the next month instead of being cut off or
    // refused.
    EXPECT_EQ(CTimeStd(3001, 2, 29, 0, 0, 0).GetTime(), CTimeStd(3001, 3, 1, 0, 0, 0).GetTime());
    EXPECT_EQ(CTimeStd(3005, 1, 1, 0, 0, 0).GetTime() - CTimeStd(3004, 1, 1, 0, 0, 0).GetTime(),
              365 * kDay);
    CTimeStd lastOf3000(3000, 12, 31, 23, 59, 59);
    lastOf3000.Add(1, "%S");
    ExpectDate(lastOf3000, {3001, 1, 1, 0, 0, 0});
}

TEST(CalendarRules, LeapTablesOfTheDayCountAndTheWeekdays)
{
    // HasExtraDay is the rule of the day count: 1000 and 3000 have the extra day, while 1600 and
    // years before year 1 do not. GetDaysInMonth below follows another rule and answers the other
    // way round for 1600 and 1000, so one cannot replace the other.
    for (double year : {2000.0, 1000.0, 3000.0, 1984.0})
        EXPECT_TRUE(CTimeStd::HasExtraDay(year)) << year;
    for (double year : {1900.0, 1600.0, 2100.0, -4.0, 3004.0})
        EXPECT_FALSE(CTimeStd::HasExtraDay(year)) << year;
    EXPECT_EQ(CTimeStd::GetDaysInMonth(1600, 2), 29);
    EXPECT_EQ(CTimeStd::GetDaysInMonth(1000, 2), 28);
    EXPECT_EQ(CTimeStd::GetDaysInMonth(-4, 2), 28);
    // The day count has no 29 February in 1600, though the weekdays count one.
    EXPECT_EQ(CTimeStd(1600, 2, 29, 0, 0, 0).GetTime(), CTimeStd(1600, 3, 1, 0, 0, 0).GetTime());
    // Months are numbered 1 to 12, and a number on either side of that range gives -1 rather than
    // a day count.
    EXPECT_EQ(CTimeStd::GetStdDayCount(13), -1);
    EXPECT_EQ(CTimeStd::GetStdDayCount(0), -1);
    // Outside the table 1 January counts as a Monday.
    EXPECT_EQ(CTimeStd::CalculateWeekday(-44, 1, 3), 2);
}

// One row for both the stepping and the flooring tests: count is the signed number of units to add
// in the first, and the length of the period to round down to in the second.
struct StepCase
{
    Date from;
    double count;
    const char* unit;
    Date to;
};

TEST(CalendarAdd, StepsByCalendarUnits)
{
    // Years and months treat a missing day differently. A year added to 29 February 2000 runs over
    // to 1 March 2001, while a month added to 31 January 2001 is cut back to 28 February. Months
    // carry into years, so December 2004 plus 13 is January 2006, and steps across the era go from
    // -1 to 1 without a year 0.
    const StepCase cases[] = {
        {{2000, 2, 29, 0, 0, 0}, 1, "%Y", {2001, 3, 1, 0, 0, 0}},
        {{2001, 1, 31, 0, 0, 0}, 1, "%m", {2001, 2, 28, 0, 0, 0}},
        {{1, 6, 1, 0, 0, 0}, -1, "%Y", {-1, 6, 1, 0, 0, 0}},
        {{-1, 6, 1, 0, 0, 0}, 1, "%Y", {1, 6, 1, 0, 0, 0}},
        {{2004, 12, 15, 0, 0, 0}, 13, "%m", {2006, 1, 15, 0, 0, 0}},
        {{2004, 3, 31, 8, 0, 0}, -1, "%m", {2004, 2, 29, 8, 0, 0}},
        {{1, 1, 10, 0, 0, 0}, -1, "%m", {-1, 12, 10, 0, 0, 0}},
        {{-1, 12, 10, 0, 0, 0}, 1, "%m", {1, 1, 10, 0, 0, 0}},
        {{1984, 4, 10, 10, 0, 0}, 3, "%d", {1984, 4, 13, 10, 0, 0}},
        {{1984, 4, 10, 23, 0, 0}, 2, "%H", {1984, 4, 11, 1, 0, 0}},
        {{1984, 4, 10, 23, 59, 0}, 1, "%M", {1984, 4, 11, 0, 0, 0}},
        {{1984, 4, 10, 23, 59, 59}, 1, "%S", {1984, 4, 11, 0, 0, 0}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.year << "-" << c.from.month << "-" << c.from.day
                                        << " + " << c.count << c.unit);
        CTimeStd time = Make(c.from);
        // Add changes the object in place, so the old value has to be read first. Add returns the
        // seconds it moved, and the comparison can be exact because a double holds whole seconds
        // of this size without rounding.
        const double before = time.GetTime();
        const double change = time.Add(c.count, c.unit);
        ExpectDate(time, c.to);
        EXPECT_EQ(change, time.GetTime() - before);
    }
}

TEST(CalendarAdd, UnknownUnitChangesNothing)
{
    CTimeStd time(1984, 4, 10, 0, 0, 0);
    const double before = time.GetTime();
    EXPECT_EQ(time.Add(3, "%U"), 0);
    EXPECT_EQ(time.GetTime(), before);
}

TEST(CalendarFloor, RoundsDownToWholeUnits)
{
    // Months are grouped from January, so with a count of 3 November falls into the period
    // starting in October. Fields finer than the unit drop to their first value: 17:45:30 floored
    // to 6 hours is 12:00:00.
    const StepCase cases[] = {
        {{1984, 11, 20, 5, 0, 0}, 3, "%m", {1984, 10, 1, 0, 0, 0}},
        {{1984, 5, 5, 0, 0, 0}, 10, "%Y", {1980, 1, 1, 0, 0, 0}},
        {{1984, 5, 5, 17, 45, 30}, 1, "%d", {1984, 5, 5, 0, 0, 0}},
        {{1984, 5, 5, 17, 45, 30}, 6, "%H", {1984, 5, 5, 12, 0, 0}},
        {{1984, 5, 5, 17, 45, 30}, 15, "%M", {1984, 5, 5, 17, 45, 0}},
        {{1984, 5, 5, 17, 45, 31}, 10, "%S", {1984, 5, 5, 17, 45, 30}},
        // Week floors land on the Monday at or before the value.
        {{1984, 4, 10, 10, 0, 0}, 7, "%d", {1984, 4, 9, 0, 0, 0}},
        {{1984, 4, 9, 0, 0, 0}, 7, "%d", {1984, 4, 9, 0, 0, 0}},
        {{1984, 4, 15, 23, 0, 0}, 7, "%d", {1984, 4, 9, 0, 0, 0}},
        {{2026, 12, 12, 0, 0, 0}, 7, "%d", {2026, 12, 7, 0, 0, 0}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.year << "-" << c.from.month << "-" << c.from.day
                                        << " floor " << c.count << c.unit);
        CTimeStd time = Make(c.from);
        const double before = time.GetTime();
        CTimeStd floor(time.GetFloor(c.count, c.unit));
        ExpectDate(floor, c.to);
        // GetFloor only answers, so the value must be unchanged afterwards; Floor is the variant
        // that changes the object.
        EXPECT_EQ(time.GetTime(), before);
    }
}

TEST(CalendarFloor, WeekFloorsNeverFallMoreThanAPeriodBehind)
{
    for (int count : {7, 14}) {
        for (int year : {300, 500, 900, 1700, 2010, 2500, 2900}) {
            CTimeStd time(year, 1, 1, 0, 0, 0);
            // Forty days in a row cover each position within a 7 or 14 day period more than once,
            // including the change from one period to the next.
            for (int day = 0; day < 40; ++day) {
                SCOPED_TRACE(testing::Message() << year << " +" << day << " days, " << count);
                const double floor = time.GetFloor(count, "%d");
                // Together the two bounds say that the floor lies at or before the time and less
                // than one period behind it. A Monday may be its own floor, but a floor exactly 7
                // days back would fail for a count of 7.
                EXPECT_LE(floor, time.GetTime());
                EXPECT_GT(floor + count * kDay, time.GetTime());
                time.Add(1, "%d");
            }
        }
    }
}

TEST(CalendarFloor, OutOfRangeCountsAndUnits)
{
    CTimeStd time(1984, 11, 20, 0, 0, 0);
    // A count outside the range or an unknown unit gives 0. That is also the value of 1 January of
    // year 1, so a caller cannot tell a refused request from that date by the result. The decade
    // of year 1 would start in year 0 and likewise gives 0.
    EXPECT_EQ(time.GetFloor(13, "%m"), 0);
    EXPECT_EQ(time.GetFloor(0, "%m"), 0);
    EXPECT_EQ(time.GetFloor(1, "%U"), 0);
    EXPECT_EQ(CTimeStd(1, 6, 1, 0, 0, 0).GetFloor(10, "%Y"), 0);
    time.Floor(1, "%m");
    ExpectDate(time, {1984, 11, 1, 0, 0, 0});
}

TEST(CalendarFormat, TokensInTheEnglishLocale)
{
    struct Case
    {
        Date date;
        const char* format;
        const char* text;
    };
    // Longer tokens have to win over their beginnings, or %mns would come out as the full month
    // name followed by an s. %HH uses the twelve-hour clock, so 13 becomes 01. With %BC in the
    // format, %Y loses its minus sign. %D cuts towards zero: half a day before year 1 is -0.5 days
    // and prints 0, not -1.
    const Case cases[] = {
        {{1984, 4, 10, 13, 5, 9}, "%d.%m.%Y %HH:%MM:%SS %P", "10.4.1984 01:05:09 PM"},
        {{1984, 4, 10, 0, 0, 0}, "%A %a %mn %mns", "Tuesday 1 April Apr"},
        {{1984, 4, 10, 0, 0, 0}, "%LOCALEDATEDMY", "Apr 10, 1984"},
        {{1984, 4, 10, 0, 0, 0}, "%LOCALEDATEMY", "Apr 1984"},
        {{1984, 4, 10, 0, 0, 0}, "<%LOCALEDATEY>", "<1984>"},
        {{1984, 4, 10, 0, 0, 0}, "%LOCALEDATE", "%LOCALEDATE"},
        {{-44, 3, 15, 0, 0, 0}, "%d %BC %Y", "15 BC 44"},
        {{-44, 3, 15, 0, 0, 0}, "%Y", "-44"},
        {{1984, 3, 15, 0, 0, 0}, "%Y %BC", "1984 AD"},
        {{1984, 1, 7, 0, 0, 0}, "%W", "2"},
        {{1984, 1, 6, 0, 0, 0}, "%W", "1"},
        {{1, 1, 2, 12, 0, 0}, "%D", "1"},
        {{-1, 12, 31, 12, 0, 0}, "%D", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_STREQ(Make(c.date).Format(c.format), c.text);
    }
}

TEST(CalendarFields, QuarterHalfYearAndResolution)
{
    CTimeStd time(1984, 11, 20, 0, 0, 0);
    EXPECT_EQ(time.GetQuarter(), 4);
    EXPECT_EQ(time.GetHalfYear(), 2);
    EXPECT_STREQ(time.GetMonthName(), "November");
    EXPECT_STREQ(time.GetCurrentWeekdayName(), "Tuesday");
    EXPECT_EQ(time.GetResolution(), -1);
    EXPECT_EQ(time.GetTotalDays(), std::floor(time.GetTime() / kDay));

    // The text constructor takes the year first and drops its fraction, so 1984.7 gives the same
    // time as 1984. Texts down to the day give resolution 2, counting year as 0 and month as 1,
    // while the numeric constructor leaves -1. SetTimeAsString takes the day first.
    CTimeStd fromTexts("1984.7", "11", "20", "", "", "");
    EXPECT_EQ(fromTexts.GetResolution(), 2);
    EXPECT_EQ(fromTexts.GetTime(), time.GetTime());

    CTimeStd fromStrings;
    EXPECT_TRUE(fromStrings.SetTimeAsString("20", "11", "1984", "0", "0", "0"));
    EXPECT_EQ(fromStrings.GetTime(), time.GetTime());
}

TEST(CalendarFields, BadValuesDoNotCrash)
{
    // Results are left unchecked here; reaching the end is the test. Infinity, NaN and huge values
    // have no date, so conversions to fields, weekday lookups and a floor count of zero must cope
    // with them.
    for (double value : {1e300, -1e300, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN(), 9.6e10, 1e15}) {
        CTimeStd time(value);
        time.Format("%d %m %Y %W %A %BC %LOCALEDATEDMY %HH");
        time.GetFloor(7, "%d");
        time.GetFloor(0, "%d");
        time.Add(1, "%m");
    }
    CTimeStd odd(1984, 13, 40, 25, 61, 61);
    odd.Format("%d %m %Y");
}

TEST(TaskTime, LimitsAndSpans)
{
    CTimeTask task(1984, 4, 10, 8, 0, 0);
    // A task time built from fields starts with narrow limits: 1 January 1984 and, counting a leap
    // day every fourth year, 31 December 2049. The copy takes them over before SetTimeDate widens
    // those of the original.
    EXPECT_EQ(task.GetMin(), 62577100800.0);
    EXPECT_EQ(task.GetMax(), 64659859200.0);
    CTimeTask copy(task);
    EXPECT_EQ(copy.GetMin(), 62577100800.0);
    task.SetTimeDate(1984, 4, 10, 8, 0, 0);
    EXPECT_EQ(task.GetMin(), 0);
    EXPECT_EQ(task.GetMax(), 96000000000.0);

    // The copy still holds 10 April 8:00, so one day and two hours lead to 11 April 10:00. A bare
    // number counts as seconds: minus 3600 and plus 60 give 9:01.
    CTimeTask later = copy + CTimeSpanTask(1, 2, 0, 0);
    ExpectDate(later, {1984, 4, 11, 10, 0, 0});
    later -= CTimeSpanTask(3600.0);
    later += 60.0;
    ExpectDate(later, {1984, 4, 11, 9, 1, 0});
    // Days of the year count from 1, and 1984 is a leap year: 31 + 29 + 1 = 61.
    EXPECT_EQ(CTimeTask(1984, 3, 1, 0, 0, 0).GetDayOfYear(), 61);
}

TEST(TaskTime, AutomationDatesConvertBothWays)
{
    CTimeTask fromOle(COleDateTime(2004, 5, 6, 7, 8, 9));
    ExpectDate(fromOle, {2004, 5, 6, 7, 8, 9});
    COleDateTime back = fromOle.GetAsOleDateTime();
    // This has to stop the test on failure, since the fields of an invalid date mean nothing.
    ASSERT_EQ(back.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(back.GetYear(), 2004);
    EXPECT_EQ(back.GetSecond(), 9);

    // Automation dates begin with the year 100, so earlier years must come back marked invalid
    // instead of as some other date.
    EXPECT_EQ(CTimeTask(-44, 3, 15, 0, 0, 0).GetAsOleDateTime().GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(CTimeTask(1, 3, 15, 0, 0, 0).GetAsOleDateTime().GetStatus(), COleDateTime::invalid);
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    CTimeTask fromInvalid(invalid); // all fields -1: any value, no crash
    (void)fromInvalid;
}

} // namespace
