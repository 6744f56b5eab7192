/*
 * Checks the number texts, clock texts, locale names and plain number scale of CTimeBase. Most
 * tests walk a table of inputs and expected texts, with SCOPED_TRACE naming the failing row.
 * Formatting helpers such as FormatTime and AddThousandSeperators change the string they are
 * given, so each row works on its own copy. The expected texts hold only under the locale
 * described below.
 */
#include <NdBase/TimeBase.h>

#include <gtest/gtest.h>

// The platform's user default locale is English (United States): "." decimal, "," grouping,
// 12-hour clock with "AM" and "PM".

namespace {

TEST(TimeBaseNumberText, DoublesFollowTheFixedAndGeneralForms)
{
    struct Case
    {
        double value;
        // The least number of digits before the decimal separator, filled up with zeros; 0 asks
        // for no padding.
        int digits;
        const char* text;
    };
    // The sign does not count as a digit, so -5 with 2 gives "-05", and longer numbers are not
    // cut. Tiny remainders are rounded away: 1e-12 becomes "0" and 0.99999999999 becomes "1".
    const Case cases[] = {
        {1984, 1, "1984"},     {0.25, 0, "0.25"},       {5, 2, "05"},
        {-5, 2, "-05"},        {0.0, 0, "0"},           {0.0, 2, "00"},
        {-0.5, 0, "-0.5"},     {1e-12, 0, "0"},         {2.0, 0, "2"},
        {0.05, 0, "0.05"},     {0.99999999999, 0, "1"}, {123456.5, 0, "123456.5"},
        {-1234, 6, "-001234"},
    };
    CTimeBase time;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_STREQ(time.GetAsString(c.value, c.digits), c.text);
    }
}

TEST(TimeBaseNumberText, IntegersArePaddedAfterTheSign)
{
    CTimeBase time;
    EXPECT_STREQ(time.GetAsString(7, 2), "07");
    EXPECT_STREQ(time.GetAsString(-7, 3), "-007");
    EXPECT_STREQ(time.GetAsString(1234, 2), "1234");
}

TEST(TimeBaseNumberText, DigitsFindTheDecimalSeparator)
{
    CTimeBase time;
    int pos = 0, decimals = 0;
    EXPECT_TRUE(time.GetDigits(12.375, pos, decimals));
    // The position is the zero-based index of the separator in the text "12.375", followed by
    // three decimals. A number without a separator, such as 42, reports -1.
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(decimals, 3);
    time.GetDigits(42, pos, decimals);
    EXPECT_EQ(pos, -1);
}

TEST(TimeBaseNumberText, ThousandsAreGroupedInTheIntegerPartOnly)
{
    // "-123" has four characters but only three digits, so the sign must not earn it a comma. Text
    // that is no number stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"1234567", "1,234,567"},
        {"-123", "-123"},
        {"-1234", "-1,234"},
        {"12345.678", "12,345.678"},
        {"123", "123"},
        {"abcdef", "abcdef"},
        {"", ""},
        {"100000", "100,000"},
    };
    for (const auto& [given, grouped] : cases) {
        SCOPED_TRACE(given);
        CString text = given;
        CTimeBase::AddThousandSeperators(text);
        EXPECT_STREQ(text, grouped);
    }
}

TEST(TimeBaseFormatTime, TwelveHourClockOfTheEnglishLocale)
{
    struct Case
    {
        const char* format;
        int hour, minute, second;
        const char* text;
    };
    // Longer tokens must be consumed whole: if "%H" were replaced first, "%HH" at 7 would give
    // "7H" and "%H12" at 23 would give "1112". Hours 0 and 12 both show as 12.
    const Case cases[] = {
        {"%H %P", 0, 0, 0, "12 AM"},
        {"%H %P", 12, 0, 0, "12 PM"},
        {"%H %P", 13, 0, 0, "1 PM"},
        {"%HH", 7, 0, 0, "07"},
        {"%H12:%MM:%SS", 23, 5, 9, "11:05:09"},
        {"%H:%M:%S", 9, 5, 9, "9:5:9"},
        {"no tokens", 9, 5, 9, "no tokens"},
    };
    CTimeBase time;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        CString text = c.format;
        time.FormatTime(text, c.hour, c.minute, c.second);
        EXPECT_STREQ(text, c.text);
    }
}

TEST(TimeBaseLocale, NamesAndSeparators)
{
    // Weekdays count from 0 for Monday, unlike the Windows SYSTEMTIME, where 0 is Sunday. Months
    // run from 0 to 11, and an index outside the range gives an empty name.
    EXPECT_STREQ(CTimeBase::GetWeekdayName(0), "Monday");
    EXPECT_STREQ(CTimeBase::GetShortWeekdayName(6), "Sun");
    EXPECT_STREQ(CTimeBase::GetMonthName(11), "December");
    EXPECT_STREQ(CTimeBase::GetShortMonthName(0), "Jan");
    EXPECT_STREQ(CTimeBase::GetWeekdayName(7), "");
    EXPECT_STREQ(CTimeBase::GetMonthName(-1), "");
    EXPECT_STREQ(CTimeBase::GetDecimalSeperator(), ".");
    EXPECT_STREQ(CTimeBase::GetThousandSeperator(), ",");
    EXPECT_TRUE(CTimeBase::UseAMPM());
    EXPECT_STREQ(CTimeBase::GetAM(), "AM");
}

TEST(TimeBaseScale, OnlyThePlainUnitStepsAndFloors)
{
    CTimeBase time(10);
    // Add returns the amount it added; for a unit this class does not step by, it returns 0 and
    // leaves the time alone.
    EXPECT_EQ(time.Add(5, "%U"), 5);
    EXPECT_EQ(time.GetTime(), 15);
    EXPECT_EQ(time.Add(5, "%Y"), 0);
    EXPECT_EQ(time.GetTime(), 15);
    EXPECT_STREQ(time.Format("%U"), "");

    time.SetTime(37);
    EXPECT_EQ(time.GetFloor(10, "%U"), 30);
    // A unit without a floor gives back the time itself.
    EXPECT_EQ(time.GetFloor(10, "%d"), 37);
    time.SetTime(-3);
    // Rounding goes towards minus infinity, so -3 falls to -10, and the remainder is 7, where fmod
    // would give -3.
    EXPECT_EQ(time.GetFloor(10, "%U"), -10);
    EXPECT_EQ(CTimeBase::GetRemainder(-3, 10), 7);
}

TEST(TimeBaseScale, LimitsAndComparison)
{
    CTimeBase time;
    EXPECT_EQ(time.GetMax(), 1e10);
    time.SetMin(20);
    time.SetSpan(50);
    // The maximum follows from minimum plus span: 20 + 50 = 70.
    EXPECT_EQ(time.GetMax(), 70);
    EXPECT_EQ(time.GetSpan(), 50);
    // 4 lies below the minimum of 20 and is still stored: SetTime does not clamp.
    time.SetTime(4);
    EXPECT_TRUE(time == 4.0);
    EXPECT_TRUE(time != CTimeBase(5));
    EXPECT_FALSE(time != CTimeBase(4));
}

TEST(TimeBaseScale, CalcTimeSplitsTheSecondsOfADay)
{
    CTimeBase time;
    MYSYSTEMTIME fields;
    // Set beforehand to show that CalcTime leaves the day alone.
    fields.day = 17;
    double seconds = 3 * 3600 + 25 * 60 + 7.9;
    // The seconds are passed by reference and used up: 12307.9 becomes 3 h, 25 min and 7 s, and
    // the fraction is dropped, leaving 0.
    time.CalcTime(seconds, fields);
    EXPECT_EQ(fields.hour, 3);
    EXPECT_EQ(fields.minute, 25);
    EXPECT_EQ(fields.second, 7);
    EXPECT_EQ(fields.day, 17);
    EXPECT_EQ(seconds, 0);
}

} // namespace
