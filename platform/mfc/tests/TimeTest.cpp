/*
 * Checks the MFC date and time classes against values worked out by hand. CTime counts seconds
 * since 1970 and shows them in local time, so its tests run in a fixture that pins the time zone.
 * COleDateTime holds a DATE, a floating-point day number whose negative range reads differently
 * from ordinary numbers, and many cases here sit on that boundary. Most tests walk a table and
 * name the current row with SCOPED_TRACE, so a failure points to its input.
 */
#include <afxoledate.h>
#include <afxtime.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// US Eastern time without needing the time-zone database.
class LocalTimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* tz = std::getenv("TZ"))
            m_savedTz = tz;
        // The rule reads: standard time is 5 hours behind UTC, and daylight time runs from the
        // second Sunday in March to the first Sunday in November. The tzset call is needed for the
        // C library to take up the new value.
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
    }
    // Restores the zone for tests that run later in the same process. An empty m_savedTz is taken
    // to mean that TZ was not set.
    void TearDown() override
    {
        if (m_savedTz.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_savedTz.c_str(), 1);
        tzset();
    }

    std::string m_savedTz;
};

// Gives EXPECT_EQ a type that it compares by content and prints as text.
std::string Str(const CString& s)
{
    return static_cast<LPCTSTR>(s);
}

constexpr __time64_t kLeapDayNoonUtc = 1709227815; // 29 Feb 2024 17:30:15 UTC
constexpr __time64_t kJulyFourthUtc = 1720108800;  // 4 Jul 2024 16:00:00 UTC

using CTimeTest = LocalTimeTest;

TEST_F(CTimeTest, LocalFieldsFollowDaylightSavingTime)
{
    // February is standard time, so 12:30:15 local is 17:30:15 UTC.
    const CTime winter(2024, 2, 29, 12, 30, 15);
    EXPECT_EQ(winter.GetTime(), kLeapDayNoonUtc);
    EXPECT_EQ(winter.GetYear(), 2024);
    EXPECT_EQ(winter.GetMonth(), 2);
    EXPECT_EQ(winter.GetDay(), 29);
    EXPECT_EQ(winter.GetHour(), 12);
    EXPECT_EQ(winter.GetMinute(), 30);
    EXPECT_EQ(winter.GetSecond(), 15);
    EXPECT_EQ(winter.GetDayOfWeek(), 5); // Thursday

    const CTime summer(2024, 7, 4, 12, 0, 0);
    EXPECT_EQ(summer.GetTime(), kJulyFourthUtc);
    // The last argument 0 asks for standard time although July has daylight time. Noon is then
    // 17:00 UTC instead of 16:00, one hour later.
    EXPECT_EQ(CTime(2024, 7, 4, 12, 0, 0, 0).GetTime(), kJulyFourthUtc + 3600);

    struct tm gmt;
    ASSERT_NE(summer.GetGmtTm(&gmt), nullptr);
    EXPECT_EQ(gmt.tm_hour, 16);
    ASSERT_NE(summer.GetLocalTm(), nullptr);
    EXPECT_EQ(summer.GetLocalTm()->tm_hour, 12);
}

TEST_F(CTimeTest, UnrepresentableTimesAreMinusOne)
{
    const struct
    {
        const char* name;
        int y, mo, d, h, mi, s;
    } cases[] = {
        {"month 13", 2024, 13, 1, 0, 0, 0},      {"day 0", 2024, 1, 0, 0, 0, 0},
        {"hour 24", 2024, 1, 1, 24, 0, 0},       {"minute 60", 2024, 1, 1, 0, 60, 0},
        {"second 60", 2024, 1, 1, 0, 0, 60},     {"year 1899", 1899, 12, 31, 0, 0, 0},
        {"before 1970", 1969, 12, 31, 18, 0, 0}, {"after 3000", 3001, 1, 1, 0, 0, 0},
    };
    // Fields out of range are rejected, not carried over: day 0 does not turn into 31 December.
    // The 1969 row has valid fields, but 18:00 local is 23:00 UTC, an hour before the epoch. In
    // each row the time is -1, and the getters and Format must cope with that value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.GetTime(), -1);
        EXPECT_EQ(t.GetYear(), 0);
        EXPECT_EQ(Str(t.Format("%Y")), "");
        SYSTEMTIME st;
        EXPECT_FALSE(t.GetAsSystemTime(st));
    }
}

TEST_F(CTimeTest, FromSystemTimeFileTimeAndDosTime)
{
    // The third field is the weekday. It says Sunday for a Thursday and must be ignored. The 999
    // milliseconds are dropped, not rounded up to the next second.
    SYSTEMTIME st = {2024, 2, 0, 29, 12, 30, 15, 999};
    EXPECT_EQ(CTime(st).GetTime(), kLeapDayNoonUtc);
    st.wYear = 1800;
    // A SYSTEMTIME out of range gives 0 here, unlike the constructor from separate fields, which
    // gives -1.
    EXPECT_EQ(CTime(st).GetTime(), 0);

    const ULONGLONG ticks = 133537014150000000ULL; // 29 Feb 2024 17:30:15 UTC
    // A FILETIME counts 100-nanosecond steps from 1601 and is split into a low and a high half.
    // Divided by 10,000,000 the ticks are 13353701415 seconds, and subtracting the 11644473600
    // seconds between 1601 and 1970 leaves 1709227815.
    FILETIME ft = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    EXPECT_EQ(CTime(ft).GetTime(), kLeapDayNoonUtc);
    EXPECT_TRUE(CTime::IsValidFILETIME(ft));
    EXPECT_EQ(CTime(FILETIME{0, 0}).GetTime(), 0);

    const WORD dosDate = ((2024 - 1980) << 9) | (2 << 5) | 29;
    // DOS time stores seconds in steps of two. 15 / 2 is 7, which reads back as 14, hence the one
    // second less below.
    const WORD dosTime = (12 << 11) | (30 << 5) | (15 / 2);
    EXPECT_EQ(CTime(dosDate, dosTime).GetTime(), kLeapDayNoonUtc - 1);

    SYSTEMTIME back;
    ASSERT_TRUE(CTime(kLeapDayNoonUtc).GetAsSystemTime(back));
    EXPECT_EQ(back.wYear, 2024);
    EXPECT_EQ(back.wHour, 12);
    // SYSTEMTIME counts weekdays from Sunday as 0, GetDayOfWeek from Sunday as 1, so the same
    // Thursday is 4 here and 5 there.
    EXPECT_EQ(back.wDayOfWeek, 4);
    EXPECT_EQ(back.wMilliseconds, 0);
}

TEST_F(CTimeTest, ArithmeticWithSpans)
{
    const CTime start(2024, 2, 28, 23, 0, 0);
    // One day leads to 29 February 23:00, and another 2:03:04 to 1 March 01:03:04.
    const CTime end = start + CTimeSpan(1, 2, 3, 4);
    EXPECT_EQ(end.GetMonth(), 3);
    EXPECT_EQ(end.GetDay(), 1); // 2024 is a leap year
    EXPECT_EQ(end.GetHour(), 1);
    EXPECT_EQ(end - start, CTimeSpan(1, 2, 3, 4));
    EXPECT_EQ(end - CTimeSpan(1, 2, 3, 4), start);
    EXPECT_LT(start, end);
    EXPECT_GE(end, start);
    EXPECT_NE(start, end);
    CTime moving = start;
    // A single argument is a number of seconds, so this step and the one minute taken off below
    // cancel out.
    moving += CTimeSpan(60);
    moving -= CTimeSpan(0, 0, 1, 0);
    EXPECT_EQ(moving, start);
}

TEST_F(CTimeTest, FormatUsesStrftimeCodesAndTheHashFlag)
{
    const CTime t(2024, 7, 4, 5, 6, 7);
    // The # flag drops leading zeros from numbers, and with %x it selects the long date. Day 186
    // is the 182 days of January to June in a leap year plus 4.
    const std::pair<const char*, const char*> cases[] = {
        {"%Y-%m-%d %H:%M:%S", "2024-07-04 05:06:07"},
        {"%#d/%#m/%Y %#H:%M", "4/7/2024 5:06"},
        {"%A %B %j", "Thursday July 186"},
        {"%#x", "Thursday, July 4, 2024"},
        {"%c", "07/04/24 05:06:07"},
        {"100%%", "100%"},
        {"", ""},
    };
    for (const auto& [format, expected] : cases) {
        SCOPED_TRACE(format);
        EXPECT_EQ(Str(t.Format(format)), expected);
    }
    // 05:06 in July is daylight time, 4 hours behind UTC.
    EXPECT_EQ(Str(t.FormatGmt("%H:%M")), "09:06");
    EXPECT_EQ(Str(t.Format(59999u)), ""); // no such string resource
}

TEST(CTimeSpan, PartsAndFormat)
{
    const CTimeSpan span(3, 4, 5, 6);
    EXPECT_EQ(span.GetDays(), 3);
    // The total is 3 * 24 + 4 hours, while GetHours returns just the 4 left over after whole days.
    EXPECT_EQ(span.GetTotalHours(), 76);
    EXPECT_EQ(span.GetHours(), 4);
    EXPECT_EQ(span.GetTotalMinutes(), 76 * 60 + 5);
    EXPECT_EQ(span.GetMinutes(), 5);
    EXPECT_EQ(span.GetSeconds(), 6);
    EXPECT_EQ(Str(span.Format("%D days %H:%M:%S, 100%%")), "3 days 04:05:06, 100%");
    // An unknown code and a lone % at the end produce no text, so the day count is all that
    // remains.
    EXPECT_EQ(Str(span.Format("%Q%D%")), "3");

    // The parts are cut towards zero and each keeps the sign: minus 1 day, 12 hours and 30
    // seconds, not minus 2 days plus a remainder.
    const CTimeSpan negative = CTimeSpan(0) - CTimeSpan(1, 12, 0, 30);
    EXPECT_EQ(negative.GetDays(), -1);
    EXPECT_EQ(negative.GetHours(), -12);
    EXPECT_EQ(negative.GetSeconds(), -30);
    EXPECT_LT(negative, CTimeSpan(0));
}

// One row of calendar fields with the DATE they should produce. The table of invalid fields sets
// date to 0 and does not check it.
struct DateCase
{
    int y, mo, d, h, mi, s;
    DATE date;
};

TEST(COleDateTime, RoundTripsThroughDate)
{
    // The whole part of a DATE counts days from 30 December 1899, and the fraction is the time of
    // day, added without regard to the sign. So -1.25 is day -1, 29 December, at 0.25 of a day,
    // 06:00, and -1.75 is the same day at 18:00. The last two rows lie on the first and last days
    // of the supported range, years 100 to 9999.
    const DateCase cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},     {1899, 12, 30, 6, 0, 0, 0.25},
        {1899, 12, 31, 0, 0, 0, 1.0},     {1899, 12, 29, 6, 0, 0, -1.25},
        {1899, 12, 29, 18, 0, 0, -1.75},  {1800, 1, 1, 12, 0, 0, -36522.5},
        {1900, 1, 1, 0, 0, 0, 2.0},       {1900, 3, 1, 0, 0, 0, 61.0}, // 1900 has no 29 February
        {2000, 2, 29, 12, 0, 0, 36585.5}, {2024, 7, 4, 18, 0, 0, 45477.75},
        {100, 1, 1, 0, 0, 0, -657434.0},  {9999, 12, 31, 18, 0, 0, 2958465.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d << " " << c.h);
        const COleDateTime fromParts(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(fromParts.GetStatus(), COleDateTime::valid);
        EXPECT_DOUBLE_EQ(static_cast<DATE>(fromParts), c.date);

        const COleDateTime fromDate(c.date);
        EXPECT_EQ(fromDate.GetYear(), c.y);
        EXPECT_EQ(fromDate.GetMonth(), c.mo);
        EXPECT_EQ(fromDate.GetDay(), c.d);
        EXPECT_EQ(fromDate.GetHour(), c.h);
        EXPECT_EQ(fromDate.GetMinute(), c.mi);
        EXPECT_EQ(fromDate.GetSecond(), c.s);

        SYSTEMTIME st;
        ASSERT_TRUE(VariantTimeToSystemTime(c.date, &st));
        // Starts from a value that no row contains, so a conversion that reports success without
        // writing its result is noticed.
        DATE back = -99;
        ASSERT_TRUE(SystemTimeToVariantTime(&st, &back));
        EXPECT_DOUBLE_EQ(back, c.date);
    }
}

TEST(COleDateTime, InvalidFieldsMarkTheDateInvalid)
{
    // 1900 is divisible by 100 but not by 400 and so has no 29 February. The years 99 and 10000
    // lie just outside the range, and the other rows break one field at a time.
    const DateCase cases[] = {
        {1900, 2, 29, 0, 0, 0, 0}, {2023, 2, 29, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0},
        {99, 1, 1, 0, 0, 0, 0},    {10000, 1, 1, 0, 0, 0, 0}, {2024, 0, 1, 0, 0, 0, 0},
        {2024, 13, 1, 0, 0, 0, 0}, {2024, 1, 1, 24, 0, 0, 0}, {2024, 1, 1, 0, 60, 0, 0},
        {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 0, 0, 0, 0, 0},  {2024, 1, 1, -1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":"
                                        << c.mi << ":" << c.s);
        COleDateTime date;
        // The setter returns its status as well as storing it, and 1 means invalid. From then on
        // the getters give the error value and Format a fixed text, not parts of the rejected
        // date.
        EXPECT_EQ(date.SetDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s), 1);
        EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
        EXPECT_EQ(date.GetYear(), AFX_OLE_DATETIME_ERROR);
        EXPECT_EQ(date.GetDayOfWeek(), AFX_OLE_DATETIME_ERROR);
        EXPECT_EQ(Str(date.Format()), "Invalid DateTime");
        SYSTEMTIME st;
        EXPECT_FALSE(date.GetAsSystemTime(st));
    }

    COleDateTime date;
    EXPECT_EQ(date.SetDate(2024, 2, 29), 0);
    EXPECT_EQ(date.GetStatus(), COleDateTime::valid);
    // Valid day numbers run from -657434 to just under 2958466, so both of these values are out of
    // range.
    EXPECT_EQ(COleDateTime(3.0e6).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(-7.0e5).GetStatus(), COleDateTime::invalid);
}

TEST(COleDateTime, CalendarQueriesAndRounding)
{
    EXPECT_EQ(COleDateTime(0.0).GetDayOfWeek(), 7); // 30 Dec 1899 was a Saturday
    EXPECT_EQ(COleDateTime(2024, 7, 4, 0, 0, 0).GetDayOfWeek(), 5);
    // -1.5 is noon on day -1, Friday 29 December 1899. Rounding down to -2 would give Thursday
    // instead.
    EXPECT_EQ(COleDateTime(-1.5).GetDayOfWeek(), 6);
    EXPECT_EQ(COleDateTime(2024, 12, 31, 0, 0, 0).GetDayOfYear(), 366);
    EXPECT_EQ(COleDateTime(1900, 12, 31, 0, 0, 0).GetDayOfYear(), 365);
    EXPECT_EQ(COleDateTime(2024, 1, 1, 0, 0, 0).GetDayOfYear(), 1);

    // Rounding to the second works on the number line, so near a whole negative number it
    // lands on that day.
    const struct
    {
        DATE date;
        int day, hour, second;
    } rounding[] = {
        {1.0 - 1e-7, 31, 0, 0},
        {-2.0 + 1e-7, 28, 0, 0},
        {-1e-7, 30, 0, 0},
        {-0.25, 30, 6, 0},
        {-1.0 + 1e-7, 29, 0, 0},
        {-1.0 - 0.4 / 86400, 29, 0, 0},
        {-1.0 - 0.6 / 86400, 29, 0, 1},
        {0.6 / 86400, 30, 0, 1},
    };
    // 1e-7 of a day is under a hundredth of a second. -2.0 + 1e-7 therefore rounds to -2.0 and
    // shows 28 December at midnight, although its whole part alone is -1. Past -1.0 the fraction
    // is time after midnight, so 0.4 seconds rounds to 0 and 0.6 seconds to 1, both on 29
    // December.
    for (const auto& r : rounding) {
        SCOPED_TRACE(r.date);
        const COleDateTime date(r.date);
        EXPECT_EQ(date.GetDay(), r.day);
        EXPECT_EQ(date.GetHour(), r.hour);
        EXPECT_EQ(date.GetSecond(), r.second);
    }

    SYSTEMTIME st;
    ASSERT_TRUE(COleDateTime(2024, 7, 4, 1, 2, 3).GetAsSystemTime(st));
    EXPECT_EQ(st.wDayOfWeek, 4);
    EXPECT_EQ(st.wSecond, 3);

    DATE dos = 0;
    const USHORT dosDate = ((2024 - 1980) << 9) | (7 << 5) | 4;
    // The 2 in the seconds field stands for 4 seconds.
    const USHORT dosTime = (1 << 11) | (2 << 5) | 2;
    ASSERT_TRUE(DosDateTimeToVariantTime(dosDate, dosTime, &dos));
    EXPECT_EQ(COleDateTime(dos), COleDateTime(2024, 7, 4, 1, 2, 4));
    EXPECT_EQ(COleDateTime(dosDate, dosTime), COleDateTime(2024, 7, 4, 1, 2, 4));
}

TEST(COleDateTime, ArithmeticAcrossTheNegativeDates)
{
    const COleDateTime morning(1899, 12, 29, 6, 0, 0);
    // Sums cannot be done on the raw DATE. -1.25 is first read as the moment -1 + 0.25 = -0.75;
    // half a day later is -0.25, which is written as day -1 with fraction 0.75, so -1.75. Adding
    // to the raw number would have given -0.75, 18:00 on the wrong day.
    const COleDateTime evening = morning + COleDateTimeSpan(0, 12, 0, 0);
    EXPECT_EQ(evening, COleDateTime(1899, 12, 29, 18, 0, 0));
    EXPECT_DOUBLE_EQ(static_cast<DATE>(evening), -1.75);
    EXPECT_LT(morning, evening); // although -1.25 > -1.75 as numbers
    EXPECT_GT(evening, morning);

    const COleDateTime next = evening + COleDateTimeSpan(1.0);
    // From the moment -0.25 one day on is 0.75. From zero upwards the moment and the DATE are the
    // same number.
    EXPECT_DOUBLE_EQ(static_cast<DATE>(next), 0.75);
    EXPECT_DOUBLE_EQ((next - morning).GetTotalDays(), 1.5);
    EXPECT_DOUBLE_EQ((morning - next).GetTotalDays(), -1.5);
    EXPECT_EQ(next - COleDateTimeSpan(1, 12, 0, 0), morning);

    COleDateTime moving(2000, 2, 28, 12, 0, 0);
    moving += COleDateTimeSpan(1, 0, 0, 0);
    // 2000 is divisible by 400, so it is a leap year and 29 February exists.
    EXPECT_EQ(moving.GetDay(), 29);
    moving -= COleDateTimeSpan(2, 0, 0, 0);
    EXPECT_EQ(moving.GetDay(), 27);
}

TEST(COleDateTime, NullAndInvalidPropagate)
{
    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    EXPECT_EQ(Str(nullDate.Format()), "");
    EXPECT_EQ((nullDate + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::null);
    COleDateTime invalidDate;
    invalidDate.SetStatus(COleDateTime::invalid);
    EXPECT_EQ((invalidDate + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((invalidDate - COleDateTime()).GetStatus(), COleDateTimeSpan::invalid);
    // When one side is null and the other invalid, null wins.
    EXPECT_EQ((nullDate - invalidDate).GetStatus(), COleDateTimeSpan::null);
    EXPECT_EQ(Str(invalidDate.Format("%Y")), "Invalid DateTime");
}

TEST(COleDateTime, FromVariants)
{
    VARIANT var;
    VariantInit(&var);
    var.vt = VT_DATE;
    var.date = -1.25;
    EXPECT_EQ(COleDateTime(var), COleDateTime(1899, 12, 29, 6, 0, 0));

    // A VT_DATE owns no memory, so the variant can be reused without clearing it. From here on it
    // owns a string, which VariantClear has to free.
    var.vt = VT_BSTR;
    var.bstrVal = SysAllocString(u"3/14/1995");
    EXPECT_EQ(COleDateTime(var), COleDateTime(1995, 3, 14, 0, 0, 0));
    VariantClear(&var);

    // VariantClear emptied the variant, so its type has to be set again along with the new string.
    var.vt = VT_BSTR;
    var.bstrVal = SysAllocString(u"no date");
    COleDateTime date(2000, 1, 1, 0, 0, 0);
    // Text that is no date must replace the valid value with the invalid status, not leave the old
    // date standing.
    date = var;
    EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
    VariantClear(&var);
}

TEST(COleDateTimeSpan, PartsRoundToTheSecond)
{
    const COleDateTimeSpan span(1, 12, 30, 45);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 12);
    EXPECT_EQ(span.GetMinutes(), 30);
    EXPECT_EQ(span.GetSeconds(), 45);
    // 36 hours, plus 30 / 60, plus 45 / 3600.
    EXPECT_NEAR(span.GetTotalHours(), 36.5125, 1e-9);
    EXPECT_EQ(Str(span.Format("%D:%H:%M:%S %%")), "1:12:30:45 %");

    const COleDateTimeSpan negative = -span;
    EXPECT_EQ(negative.GetDays(), -1);
    EXPECT_EQ(negative.GetHours(), -12);
    EXPECT_EQ(negative.GetSeconds(), -45);
    EXPECT_LT(negative, span);
    EXPECT_EQ(negative + span, COleDateTimeSpan(0.0));
    // 0.9999 of a second counts as 1. Cutting it off would give 0, and a span that floating-point
    // error leaves slightly short would lose a second.
    EXPECT_EQ(COleDateTimeSpan(1.0 / 86400 * 0.9999).GetSeconds(), 1);
}

// Midnight drops the time, and day 0, 30 December 1899, drops the date. If both are zero the time
// is shown, so the text is not empty. The flags select one half whatever the value is.
TEST(COleDateTime, DefaultFormatLeavesOutAZeroPart)
{
    const struct
    {
        COleDateTime date;
        DWORD flags;
        const char* expected;
    } cases[] = {
        {COleDateTime(2024, 7, 4, 13, 5, 9), 0, "7/4/2024 1:05:09 PM"},
        {COleDateTime(2024, 7, 4, 0, 0, 0), 0, "7/4/2024"},
        {COleDateTime(1899, 12, 30, 0, 0, 0), 0, "12:00:00 AM"},
        {COleDateTime(1899, 12, 30, 12, 0, 0), 0, "12:00:00 PM"},
        {COleDateTime(1899, 12, 29, 23, 59, 59), 0, "12/29/1899 11:59:59 PM"},
        {COleDateTime(2024, 7, 4, 13, 5, 9), VAR_DATEVALUEONLY, "7/4/2024"},
        {COleDateTime(2024, 7, 4, 13, 5, 9), VAR_TIMEVALUEONLY, "1:05:09 PM"},
        {COleDateTime(100, 1, 1, 0, 0, 0), 0, "1/1/0100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Str(c.date.Format(c.flags)), c.expected);
    }
}

TEST(COleDateTime, FormatWithStrftimeCodes)
{
    // A date before 1970 checks that the formatting does not depend on a count of seconds since
    // then.
    EXPECT_EQ(Str(COleDateTime(1899, 12, 29, 6, 7, 8).Format("%Y-%m-%d %H:%M:%S %A")),
              "1899-12-29 06:07:08 Friday");
    EXPECT_EQ(Str(COleDateTime(2024, 7, 4, 5, 0, 0).Format("%#d %B %Y, %#I %p, day %#j")),
              "4 July 2024, 5 AM, day 186");
}

TEST(COleDateTime, ParseDateTimeReadsUsForms)
{
    const struct
    {
        const char* text;
        DWORD flags;
        int y, mo, d, h, mi, s;
    } cases[] = {
        {"3/14/1995", 0, 1995, 3, 14, 0, 0, 0},
        {"3/14/1995 12:41:29 PM", 0, 1995, 3, 14, 12, 41, 29},
        {"03-14-1995 00:41", 0, 1995, 3, 14, 0, 41, 0},
        {"1995-03-14", 0, 1995, 3, 14, 0, 0, 0},
        {"1995-03-14T08:05:01", 0, 1995, 3, 14, 8, 5, 1},
        {"1995/3/14 8:05:01.250", 0, 1995, 3, 14, 8, 5, 1},
        {"March 14, 1995", 0, 1995, 3, 14, 0, 0, 0},
        {"Tuesday, March 14, 1995 3 PM", 0, 1995, 3, 14, 15, 0, 0},
        {"14 Mar 1995 12:00 am", 0, 1995, 3, 14, 0, 0, 0},
        {"Sept. 1, 2001", 0, 2001, 9, 1, 0, 0, 0},
        {"3/14/95", 0, 1995, 3, 14, 0, 0, 0},
        {"1/2/05", 0, 2005, 1, 2, 0, 0, 0},
        {"12:41", 0, 1899, 12, 30, 12, 41, 0},
        {"11:59:59 PM", 0, 1899, 12, 30, 23, 59, 59},
        {"2/29/2000 6:30 PM", VAR_DATEVALUEONLY, 2000, 2, 29, 0, 0, 0},
        {"2/29/2000 6:30 PM", VAR_TIMEVALUEONLY, 1899, 12, 30, 18, 30, 0},
    };
    // Text without a date gets day 0, 30 December 1899, and text without a time gets midnight. Of
    // the two-digit years, 95 becomes 1995 and 05 becomes 2005. Fractions of a second are dropped,
    // and 12 am is hour 0. A flag discards the other half even though the text contains it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        COleDateTime date;
        ASSERT_TRUE(date.ParseDateTime(c.text, c.flags));
        EXPECT_EQ(date.GetStatus(), COleDateTime::valid);
        EXPECT_EQ(date, COleDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s));
    }
}

TEST(COleDateTime, ParseDateTimeRejectsWhatIsNoDate)
{
    const char* const cases[] = {
        "",
        "hello",
        "2/29/1900",
        "13/1/2000",
        "3/32/2000",
        "25:00",
        "13:00 PM",
        "1:60",
        "3/14/1995 12:41:29 PM extra",
        "3/14/1995/7",
        "12345678901/1/1",
        "5",
        "March",
        "1:00 2:00",
        "3/14/1995 #",
    };
    // The rows fail for different reasons: days and hours that do not exist, a 24-hour value with
    // PM, a second time, trailing text, or too little to make a date, such as a lone number or
    // month.
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Starts from a valid date, so the checks below prove that a failed parse resets both the
        // status and the value.
        COleDateTime date(2024, 1, 1, 0, 0, 0);
        EXPECT_FALSE(date.ParseDateTime(text));
        EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
        EXPECT_EQ(static_cast<DATE>(date), 0.0);
    }
    COleDateTime date;
    EXPECT_FALSE(date.ParseDateTime(nullptr));
}

TEST_F(LocalTimeTest, OleDatesFromMomentsUseLocalTime)
{
    // A time_t and a FILETIME are moments in UTC and are converted to local time: 16:00 UTC in
    // July becomes 12:00.
    const COleDateTime fromTime(static_cast<std::time_t>(kJulyFourthUtc));
    EXPECT_EQ(fromTime, COleDateTime(2024, 7, 4, 12, 0, 0));

    const ULONGLONG ticks = 133537014150000000ULL; // 29 Feb 2024 17:30:15 UTC
    const FILETIME ft = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    EXPECT_EQ(COleDateTime(ft), COleDateTime(2024, 2, 29, 12, 30, 15));

    // A SYSTEMTIME is taken field by field with no zone conversion. Its 500 milliseconds are
    // dropped, so the second stays 29.
    const SYSTEMTIME st = {1995, 3, 2, 14, 12, 41, 29, 500};
    EXPECT_EQ(COleDateTime(st), COleDateTime(1995, 3, 14, 12, 41, 29));

    EXPECT_EQ(COleDateTime::GetCurrentTime().GetStatus(), COleDateTime::valid);
}

} // namespace
