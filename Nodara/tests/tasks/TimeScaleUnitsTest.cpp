/*
 * Checks the text-driven arithmetic of a time scale. Steps written as a count and a unit, such as
 * 15MIN or 3M, are snapped to, added, measured and compared, and label patterns with percent
 * tokens are filled in from a time. The cases stand in tables that a loop walks, with SCOPED_TRACE
 * naming the row that failed. The helpers turn table rows into times and times back into text,
 * while the shared fixture directs resource lookups to the test program for the length of one
 * test.
 */
#include "tasks/TimeScaleUnits.h"

#include <NdBase/TimeTask.h>

#include <afxwin.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Stays an aggregate so that table rows can be written as plain braces. It has no seconds; At
// fills in 0 for them.
struct Fields
{
    int year, month, day, hour, minute;
};

CTimeTask At(const Fields& f)
{
    return CTimeTask(f.year, f.month, f.day, f.hour, f.minute, 0);
}

/// The program's own strings (ordinal suffixes, am and pm) come from its resources.
class TimeScaleUnitsTest : public ::testing::Test
{
protected:
    // The initializer list reads the old handle before the body replaces it; the other way round,
    // the destructor would restore the wrong one. GetModuleHandleA with null gives the module of
    // the running executable.
    TimeScaleUnitsTest()
        : m_hPrevious(AfxGetResourceHandle())
    {
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    }
    // The handle is global MFC state, so it must be put back for whatever runs next in the same
    // process.
    ~TimeScaleUnitsTest() override { AfxSetResourceHandle(m_hPrevious); }

    HINSTANCE m_hPrevious;
};

// Writes a time in one fixed, locale-free form, so a failed comparison shows readable dates
// instead of a number of seconds.
std::string Text(CTimeTask t)
{
    CString text;
    text.Format("%04d-%02d-%02d %02d:%02d:%02d", t.GetYear(), t.GetMonth(), t.GetDayOfMonth(),
                t.GetHour(), t.GetMinute(), t.GetSecond());
    return text.GetString();
}

// The expected values follow from taking off a remainder. At 14:35, 15MIN gives 35 - 35 % 15 = 30
// and 6H gives 14 - 14 % 6 = 12. Months count from zero, so May with 3M is 4 - 4 % 3 = 3, which is
// April. Weeks start on Monday. An unknown unit such as QQ leaves everything but the seconds
// alone.
TEST_F(TimeScaleUnitsTest, SnapMovesBackToTheStartOfTheStep)
{
    // 17 May 2005 was a Tuesday.
    const struct
    {
        const char* unit;
        Fields time;
        const char* expected;
    } cases[] = {
        {"3M", {2005, 5, 17, 14, 35}, "2005-04-01 00:00:00"},
        {"1M", {2005, 5, 17, 14, 35}, "2005-05-01 00:00:00"},
        {"1Y", {2005, 5, 17, 14, 35}, "2005-01-01 00:00:00"},
        {"10Y", {2005, 5, 17, 14, 35}, "2000-01-01 00:00:00"},
        {"15MIN", {2005, 5, 17, 14, 35}, "2005-05-17 14:30:00"},
        {"6H", {2005, 5, 17, 14, 35}, "2005-05-17 12:00:00"},
        {"1D", {2005, 5, 17, 14, 35}, "2005-05-17 00:00:00"},
        {"1W", {2005, 5, 17, 14, 35}, "2005-05-16 00:00:00"},
        // The week before lies in the old year.
        {"1W", {2006, 1, 1, 9, 0}, "2005-12-26 00:00:00"},
        // Day 0 of a multi-day step counts as day 1.
        {"5D", {2005, 5, 3, 8, 0}, "2005-05-01 00:00:00"},
        {"QQ", {2005, 5, 17, 14, 35}, "2005-05-17 14:35:00"},
        // A count of 0 must not divide by zero.
        {"0H", {2005, 5, 17, 14, 35}, "2005-05-17 14:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        CTimeTask t(2005, 5, 17, 0, 0, 0);
        t = CTimeTask(At(c.time).GetTime() + 42); // seconds are dropped too
        SnapTimeToUnitStep(t, c.unit);
        EXPECT_EQ(Text(t), c.expected);
    }
}

// Month sums must wrap in both directions. November plus 14M is 11 + 14 = 25, so January two years
// on. January minus 1M gives month 0, which has to become December of the year before, and minus
// 13M gives -12, December 2004. Negative remainders in C++ are zero or negative, so the backward
// rows need their own cover.
TEST_F(TimeScaleUnitsTest, AddStepsCarriesMonthsIntoYearsBothWays)
{
    const struct
    {
        const char* unit;
        Fields time;
        const char* expected;
    } cases[] = {
        {"1M", {2005, 12, 15, 0, 0}, "2006-01-15 00:00:00"},
        {"14M", {2005, 11, 15, 0, 0}, "2007-01-15 00:00:00"},
        {"-1M", {2006, 1, 15, 0, 0}, "2005-12-15 00:00:00"},
        {"-13M", {2006, 1, 15, 0, 0}, "2004-12-15 00:00:00"},
        {"-12M", {2006, 1, 15, 0, 0}, "2005-01-15 00:00:00"},
        {"3m", {2005, 5, 17, 6, 0}, "2005-08-17 06:00:00"}, // upper-cased first
        {"2Y", {2005, 5, 17, 6, 0}, "2007-05-17 06:00:00"},
        {"1M", {2005, 1, 31, 0, 0}, "2005-03-03 00:00:00"}, // runs on past February
        {"15MIN", {2005, 5, 17, 23, 50}, "2005-05-18 00:05:00"},
        {"6H", {2005, 5, 17, 20, 0}, "2005-05-18 02:00:00"},
        {"2D", {2005, 12, 31, 0, 0}, "2006-01-02 00:00:00"},
        {"1W", {2005, 12, 26, 0, 0}, "2006-01-02 00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(Text(AddUnitSteps(At(c.time), c.unit)), c.expected);
    }
    // An empty step yields time 0, not the unchanged input, so a caller can't treat it as a step
    // of nothing.
    EXPECT_EQ(AddUnitSteps(At({2005, 5, 17, 0, 0}), "").GetTime(), 0.0);
}

// Without the exact flag, months and years have nominal lengths: 3M is 3 * 30 * 86400 = 7776000
// seconds and 1Y is 365 * 86400. With it they give 0, because their real length varies. An unknown
// unit and a unit without a count also give 0.
TEST_F(TimeScaleUnitsTest, SecondsAndBaseUnitsOfAStep)
{
    const struct
    {
        const char* unit;
        double seconds, exact;
    } seconds[] = {{"15MIN", 900, 900},    {"6H", 21600, 21600}, {"2D", 172800, 172800},
                   {"1W", 604800, 604800}, {"3M", 7776000, 0},   {"1Y", 31536000, 0},
                   {"QQ", 0, 0},           {"MIN", 0, 0}};
    for (const auto& c : seconds) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(GetUnitSeconds(c.unit, false), c.seconds);
        EXPECT_EQ(GetUnitSeconds(c.unit, true), c.exact);
    }

    const CTimeTask february(2005, 2, 1, 0, 0, 0);
    const CTimeTask leapYear(2004, 1, 1, 0, 0, 0);
    const struct
    {
        const char* step;
        const char* base;
        // Null asks for the nominal 30 or 365 days. A reference date gives the real length of its
        // own month or year, hence 28 for February 2005 and 366 for 2004.
        const CTimeTask* reference;
        int expected;
    } counts[] = {
        {"15MIN", "MIN", nullptr, 15}, {"2H", "MIN", nullptr, 120}, {"1D", "MIN", nullptr, 1440},
        {"1W", "MIN", nullptr, 10},    {"3D", "D", nullptr, 3},     {"2W", "D", nullptr, 14},
        {"1M", "D", nullptr, 30},      {"1M", "D", &february, 28},  {"1Y", "D", nullptr, 365},
        {"1Y", "D", &leapYear, 366},   {"6H", "D", nullptr, 10},    {"1D", "W", nullptr, 10},
    };
    // The value 10 for 1W in MIN, 6H in D and 1D in W is a fixed answer for pairs that are not
    // converted. It is no ratio: a week has 10080 minutes.
    for (const auto& c : counts) {
        SCOPED_TRACE(std::string(c.step) + " in " + c.base);
        EXPECT_EQ(CountBaseUnits(c.step, c.base, c.reference), c.expected);
    }
}

// An unknown unit beside a known one leads to minutes, but two equal unknown units come back as
// they are.
TEST_F(TimeScaleUnitsTest, CommonGranularityIsMinutesWhenEitherIsFinerThanADay)
{
    const struct
    {
        const char *a, *b, *expected;
    } cases[] = {{"1H", "1D", "MIN"}, {"1W", "1M", "D"},   {"15MIN", "1H", "MIN"},
                 {"1D", "1Y", "D"},   {"1D", "QQ", "MIN"}, {"QQ", "QQ", "QQ"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(GetCommonUnitGranularity(c.a, c.b), c.expected);
    }
}

// Weeks are told apart by their Mondays, not by week numbers, which restart each year. From 3
// January 2005 to 1 January 2007 are 728 days, so 104 weeks. Swapped arguments give a negative
// count.
TEST_F(TimeScaleUnitsTest, WeeksBetweenCountWholeWeeksAcrossNewYear)
{
    const struct
    {
        Fields a, b;
        int expected;
    } cases[] = {
        {{2005, 5, 16, 0, 0}, {2005, 5, 22, 23, 0}, 0}, // one week, Monday to Sunday
        {{2005, 5, 16, 0, 0}, {2005, 5, 23, 0, 0}, 1},
        {{2005, 12, 26, 0, 0}, {2006, 1, 2, 0, 0}, 1}, // adjacent weeks across New Year
        {{2005, 12, 30, 0, 0}, {2006, 1, 1, 0, 0}, 0}, // New Year inside the week
        {{2005, 1, 3, 0, 0}, {2007, 1, 1, 0, 0}, 104},
        {{2006, 1, 2, 0, 0}, {2005, 12, 26, 0, 0}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(At(c.a)) + " to " + Text(At(c.b)));
        EXPECT_EQ(CountWeeksBetween(At(c.a), At(c.b)), c.expected);
    }
}

TEST_F(TimeScaleUnitsTest, LabelsFillTheirPlaceholders)
{
    // 17 May 2005 14:05 is a Tuesday; 7 June 2005 a Tuesday too.
    const CTimeTask may(2005, 5, 17, 14, 5, 0);
    const CTimeTask june(2005, 6, 7, 9, 0, 0);
    // CTimeBase counts weekdays from 0 for Monday and months from 0 for January, while %D5 below
    // numbers Tuesday as 2. Taking the names from it keeps the expected texts right in any
    // language.
    const CString tuesday = CTimeBase::GetWeekdayName(1);
    const CString mayName = CTimeBase::GetMonthName(4);
    const CString mayShort = CTimeBase::GetShortMonthName(4);
    const struct
    {
        // The temporaries in the rows live as long as the array, because brace initialisation of
        // an aggregate extends them. Giving this struct a constructor would leave the references
        // dangling.
        const CTimeTask& t;
        const char* pattern;
        CString expected;
    } cases[] = {
        {may, "Q%Q %Y", "Q2 2005"},
        {may, "%Q1 quarter", "2nd quarter"},
        {CTimeTask(2005, 11, 1, 0, 0, 0), "%Q1", "4th"},
        {may, "%H1 half", "1st half"},
        {CTimeTask(2005, 7, 1, 0, 0, 0), "%H1", "2nd"},
        {june, "%D3 %D6", tuesday.Left(3) + " 07"},
        {june, "%D7|%D4|%D5|%D51|%D2",
         tuesday.Left(2) + "|" + tuesday.Left(1).MakeUpper() + "|2|02|" + tuesday},
        {may, "%D.%M3.%Y1 %M4", "17.5.05 05"},
        {may, "%M %M1 %M2", mayName + " " + mayShort + " " + mayShort.Left(1).MakeUpper()},
        {may, "%D1", "137"},
        {may, "%h:%m1 %h1 %h2 %h3 %P", "14:05 14 2 02 pm"},
        {CTimeTask(2005, 5, 17, 12, 30, 0), "%h2%P", "12am"},
        {CTimeTask(2005, 5, 17, 13, 0, 0), "%h3%P", "01pm"},
        {CTimeTask(2005, 5, 17, 3, 7, 0), "%h1:%m1", "03:07"},
        {may, "[%Y2]", "[]"},        // unknown tokens vanish
        {may, "%MS%ME|%Y", "|2005"}, // recognised, with nothing to show
        {may, "100%", "100%"},       // a lone sign stays
        {may, "%Y%Y%Y", "200520052005"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatTierLabelSample(c.t, c.pattern), c.expected);
    }
}

// Year, half, quarter and week counts begin at 1 in the period that holds the range start. April
// 2006 is the third quarter, after the last of 2005 and the first of 2006. Days count from 0, so 2
// January gives 7. At 02:30 on the first day, %mS is 150 + 1 = 151.
TEST_F(TimeScaleUnitsTest, RangeCountsStartAtOneAndStepByOneAcrossNewYear)
{
    const CTimeTask r0(2005, 12, 26, 0, 0, 0); // a Monday
    const CTimeTask r1(2007, 3, 1, 0, 0, 0);
    const struct
    {
        CTimeTask t;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {r0, "%YS %HS %QS %WS %DS", "1 1 1 1 0"},
        {CTimeTask(2006, 1, 2, 0, 0, 0), "%YS %HS %QS %WS %DS", "2 2 2 2 7"},
        {CTimeTask(2006, 4, 1, 0, 0, 0), "%QS", "3"},
        {CTimeTask(2006, 7, 1, 0, 0, 0), "%HS %QS", "3 4"},
        {CTimeTask(2006, 1, 9, 0, 0, 0), "%WS", "3"},
        {CTimeTask(2005, 12, 26, 18, 0, 0), "%DS %DE %DS1", "0 0 0"},
        {CTimeTask(2007, 2, 26, 0, 0, 0), "%YE %HE %QE %WE", "1 1 1 1"},
        {CTimeTask(2006, 12, 1, 0, 0, 0), "%YE %HE %QE", "2 2 2"},
        {CTimeTask(2005, 12, 26, 2, 30, 0), "%hS %mS", "3 151"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.t) + " " + c.pattern);
        EXPECT_EQ(FormatTierLabel(c.t, r0, r1, c.pattern), c.expected);
    }
}

// These functions take months from 1 to 12, one more than the CTimeBase index, and answer anything
// outside with an empty string.
TEST_F(TimeScaleUnitsTest, MonthNamesOnlyForTwelveMonths)
{
    EXPECT_EQ(GetMonthName(1), CTimeBase::GetMonthName(0));
    EXPECT_EQ(GetMonthAbbreviation(12), CTimeBase::GetShortMonthName(11));
    for (int month : {0, 13, -1}) {
        EXPECT_TRUE(GetMonthName(month).IsEmpty());
        EXPECT_TRUE(GetMonthAbbreviation(month).IsEmpty());
    }
    EXPECT_FALSE(GetMonthName(1).IsEmpty());
}

TEST_F(TimeScaleUnitsTest, DateOnlyTextHasNoTimeOfDay)
{
    const CString text = FormatDateOnly(CTimeTask(2005, 5, 17, 14, 5, 0));
    EXPECT_EQ(text, FormatDateOnly(CTimeTask(2005, 5, 17, 0, 0, 0)));
    EXPECT_NE(text.Find("17"), -1);
    // Neither the day, the month nor the year contains 14, so finding it would mean the hour had
    // slipped in.
    EXPECT_EQ(text.Find("14"), -1);
}

} // namespace
