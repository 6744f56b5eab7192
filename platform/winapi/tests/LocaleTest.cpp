/*
 * Checks the Win32 locale calls that use narrow strings: date, time, number and currency
 * formatting, locale data, string comparison and case mapping. Most tests walk a table of inputs
 * and expected UTF-8 texts, with SCOPED_TRACE naming the row that failed. Date, Time and Info turn
 * a failed call into the text "<error N>", so tables and single checks can expect a failure in the
 * same way as a result. The thread locale and the user's own locale values are state shared by the
 * whole run, so the tests that change them put them back before they end.
 */
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/LocaleTest.h>

#include <cstring>
#include <string>

namespace {

// A locale id holds the language in its low ten bits and the sublanguage above them: 0x0409 is
// language 9 with sublanguage 1, 0x0407 is language 7 and 0x040C is language 12.
constexpr LCID kEnglish = 0x0409;
constexpr LCID kGerman = 0x0407;
constexpr LCID kFrench = 0x040C;

// Saturday, 7 March 2009, 15:04:05.
const SYSTEMTIME kAfternoon = {2009, 3, 6 /* wrong on purpose: computed */, 7, 15, 4, 5, 0};
// The three times below pick out hour and padding cases: 9:05:00 shows whether single digits get a
// leading zero, and hours 0 and 12 are the two that a 12-hour clock both writes as 12.
const SYSTEMTIME kMorning = {2009, 3, 6, 7, 9, 5, 0, 0};
const SYSTEMTIME kMidnight = {2009, 3, 6, 7, 0, 0, 0, 0};
const SYSTEMTIME kNoon = {2009, 3, 6, 7, 12, 30, 0, 0};

// A null format lets the flags and the locale choose the picture. GetDateFormat returns 0 on
// failure, and the last error then becomes the text, so an invalid parameter reads "<error 87>"
// and invalid flags read "<error 1004>".
std::string Date(LCID lcid, DWORD flags, const SYSTEMTIME& st, const char* format)
{
    char buffer[128] = {};
    if (GetDateFormat(lcid, flags, &st, format, buffer, sizeof(buffer)) == 0)
        return "<error " + std::to_string(GetLastError()) + ">";
    return buffer;
}

// Works as Date does, for the time of day. The size passed is the whole buffer, as the count
// includes the closing zero.
std::string Time(LCID lcid, DWORD flags, const SYSTEMTIME& st, const char* format)
{
    char buffer[128] = {};
    if (GetTimeFormat(lcid, flags, &st, format, buffer, sizeof(buffer)) == 0)
        return "<error " + std::to_string(GetLastError()) + ">";
    return buffer;
}

// A successful call counts the closing zero even when the value has no text, so a return of 0 can
// mean failure alone and never a value of length zero.
std::string Info(LCID lcid, LCTYPE type)
{
    char buffer[128] = {};
    if (GetLocaleInfo(lcid, type, buffer, sizeof(buffer)) == 0)
        return "<error " + std::to_string(GetLastError()) + ">";
    return buffer;
}

TEST(DateFormat, PicturesAndLocales)
{
    struct Case
    {
        LCID lcid;
        DWORD flags;
        const char* format;
        const char* expected;
    };
    // Rows with a null format test the pictures a locale supplies, and the others test the picture
    // letters. One letter gives the plain number, two pad it to two digits, three give the short
    // name and four the full one. Text in single quotes is copied as it stands, and a doubled
    // quote inside it stands for one quote, so 'It''s' gives It's. The last row leaves the
    // sublanguage neutral and still expects the German month name.
    const Case cases[] = {
        {LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, "3/7/2009"},
        {LOCALE_USER_DEFAULT, 0, nullptr, "3/7/2009"},
        {LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, "Saturday, March 7, 2009"},
        {LOCALE_SYSTEM_DEFAULT, DATE_YEARMONTH, nullptr, "March, 2009"},
        {kEnglish, 0, "d dd ddd dddd", "7 07 Sat Saturday"},
        {kEnglish, 0, "M MM MMM MMMM", "3 03 Mar March"},
        {kEnglish, 0, "y yy yyyy", "9 09 2009"},
        {kEnglish, 0, "gg yyyy", "A.D. 2009"},
        {kEnglish, 0, "'Day' d 'of' MMMM", "Day 7 of March"},
        {kEnglish, 0, "'It''s' yyyy", "It's 2009"},
        {kEnglish, 0, "dd.MM.yyyy", "07.03.2009"},
        {kEnglish, 0, "hh:mm", "hh:mm"}, // time pictures are text to a date
        {kGerman, DATE_SHORTDATE, nullptr, "07.03.2009"},
        {kGerman, DATE_LONGDATE, nullptr, "Samstag, 7. M\xC3\xA4rz 2009"},
        {kFrench, DATE_SHORTDATE, nullptr, "07/03/2009"},
        {kFrench, DATE_LONGDATE, nullptr, "samedi 7 mars 2009"},
        {MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_NEUTRAL), SORT_DEFAULT), 0, "MMMM",
         "M\xC3\xA4rz"},
    };
    for (const Case& c : cases) {
        // The rows that let the locale choose have a null format, which cannot be printed, so
        // their expected text names them instead.
        SCOPED_TRACE(c.format ? c.format : c.expected);
        EXPECT_EQ(Date(c.lcid, c.flags, kAfternoon, c.format), c.expected);
    }
}

TEST(DateFormat, SizesAndErrors)
{
    // A size of 0 asks for the length needed and writes nothing. "3/7/2009" has 8 characters, and
    // the closing zero makes it 9.
    EXPECT_EQ(GetDateFormat(kEnglish, 0, &kAfternoon, nullptr, nullptr, 0), 9);
    // Eight bytes would hold the characters but not the closing zero, so this is the largest
    // buffer that must fail. Nine, tried next, is the smallest that works.
    char small[8];
    EXPECT_EQ(GetDateFormat(kEnglish, 0, &kAfternoon, nullptr, small, sizeof(small)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    char exact[9];
    EXPECT_EQ(GetDateFormat(kEnglish, 0, &kAfternoon, nullptr, exact, sizeof(exact)), 9);
    EXPECT_STREQ(exact, "3/7/2009");

    // The fields run year, month, day of week, day. The rows hold month 13, 29 February in a year
    // that is not a leap year, 31 April, month 0, day 0, and the year 1600, one before the first
    // year a SYSTEMTIME may hold.
    const SYSTEMTIME invalid[] = {{2009, 13, 0, 1}, {2009, 2, 0, 29}, {2009, 4, 0, 31},
                                  {2009, 0, 0, 1},  {2009, 1, 0, 0},  {1600, 1, 0, 1}};
    for (const SYSTEMTIME& st : invalid)
        EXPECT_EQ(Date(kEnglish, 0, st, nullptr), "<error 87>") << st.wMonth << "/" << st.wDay;
    // 2008 is a leap year, so the day refused for 2009 above is accepted here.
    EXPECT_EQ(Date(kEnglish, 0, {2008, 2, 0, 29}, "d MMM yyyy"), "29 Feb 2008");
    // A picture and a flag that picks a picture contradict each other, and so do two such flags at
    // once. Both count as bad flags (1004), not as a bad parameter (87).
    EXPECT_EQ(Date(kEnglish, DATE_LONGDATE, kAfternoon, "d"), "<error 1004>");
    EXPECT_EQ(Date(kEnglish, DATE_LONGDATE | DATE_SHORTDATE, kAfternoon, nullptr), "<error 1004>");
    // A locale id that is not supported is reported as an invalid parameter.
    EXPECT_EQ(Date(0x0411, 0, kAfternoon, nullptr), "<error 87>");
}

TEST(DateFormat, NullDateIsToday)
{
    // Both sides must use local time: in UTC the date would differ for part of the day. A picture
    // with no time in it keeps the moments that pass between the two calls out of the result.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char today[64];
    // The buffer starts uninitialised, so a failed call has to end the test before the text is
    // compared.
    ASSERT_GT(GetDateFormat(kEnglish, 0, nullptr, "yyyy-MM-dd", today, sizeof(today)), 0);
    EXPECT_EQ(today, Date(kEnglish, 0, now, "yyyy-MM-dd"));
}

TEST(TimeFormat, PicturesAndFlags)
{
    struct Case
    {
        LCID lcid;
        DWORD flags;
        // A reference is enough because the rows name the constants at the top, which outlive the
        // table.
        const SYSTEMTIME& time;
        const char* format;
        const char* expected;
    };
    // The flags cut parts out of the picture together with their separators: TIME_NOSECONDS turns
    // HH:mm:ss into 15:04 with no colon left over, even when the caller supplied the picture.
    // Small h counts on a 12-hour clock and capital H on a 24-hour one, so 15:04 is 3:04 PM, hour
    // 0 is 12 AM and 12:30 stays 12:30 PM. A single t gives just the first letter of the marker.
    const Case cases[] = {
        {LOCALE_USER_DEFAULT, 0, kAfternoon, nullptr, "3:04:05 PM"},
        {kEnglish, TIME_NOSECONDS, kAfternoon, nullptr, "3:04 PM"},
        {kEnglish, TIME_NOMINUTESORSECONDS, kAfternoon, nullptr, "3 PM"},
        {kEnglish, TIME_NOTIMEMARKER, kAfternoon, nullptr, "3:04:05"},
        {kEnglish, TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER, kAfternoon, nullptr, "15:04:05"},
        {kEnglish, 0, kMorning, "hh:mm:ss tt", "09:05:00 AM"},
        {kEnglish, 0, kMorning, "H:m:s t", "9:5:0 A"},
        {kEnglish, 0, kAfternoon, "HH'h'mm", "15h04"},
        {kEnglish, 0, kMidnight, "h tt", "12 AM"},
        {kEnglish, 0, kNoon, "h:mm tt", "12:30 PM"},
        {kEnglish, 0, kAfternoon, "'at' h 'o''clock'", "at 3 o'clock"},
        {kEnglish, TIME_NOSECONDS, kAfternoon, "HH:mm:ss", "15:04"},
        {kGerman, 0, kAfternoon, nullptr, "15:04:05"},
        {kGerman, 0, kMorning, nullptr, "09:05:00"},
        {kFrench, TIME_NOSECONDS, kAfternoon, nullptr, "15:04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Time(c.lcid, c.flags, c.time, c.format), c.expected);
    }
}

TEST(TimeFormat, SizesAndErrors)
{
    // "3:04:05 PM" has 10 characters, and the closing zero makes 11.
    EXPECT_EQ(GetTimeFormat(kEnglish, 0, &kAfternoon, nullptr, nullptr, 0), 11);
    char small[4];
    EXPECT_EQ(GetTimeFormat(kEnglish, 0, &kAfternoon, nullptr, small, sizeof(small)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // Each row has a valid date and one time field just past its range: hour 24, minute 60, second
    // 60, millisecond 1000.
    const SYSTEMTIME invalid[] = {{2009, 3, 0, 7, 24, 0, 0, 0},
                                  {2009, 3, 0, 7, 1, 60, 0, 0},
                                  {2009, 3, 0, 7, 1, 0, 60, 0},
                                  {2009, 3, 0, 7, 1, 0, 0, 1000}};
    for (const SYSTEMTIME& st : invalid)
        EXPECT_EQ(Time(kEnglish, 0, st, nullptr), "<error 87>");
}

TEST(LocaleInfo, EnglishUnitedStates)
{
    // Numeric values come back as text here. LOCALE_IFIRSTDAYOFWEEK counts from Monday as 0, so
    // "6" means Sunday, in step with LOCALE_SDAYNAME1 being Monday and LOCALE_SDAYNAME7 Sunday. In
    // the grouping "3;0" the closing 0 repeats the group before it, which gives 1,234,567.
    const std::pair<LCTYPE, const char*> cases[] = {
        {LOCALE_SDECIMAL, "."},
        {LOCALE_STHOUSAND, ","},
        {LOCALE_SDATE, "/"},
        {LOCALE_STIME, ":"},
        {LOCALE_SSHORTDATE, "M/d/yyyy"},
        {LOCALE_SLONGDATE, "dddd, MMMM d, yyyy"},
        {LOCALE_STIMEFORMAT, "h:mm:ss tt"},
        {LOCALE_S1159, "AM"},
        {LOCALE_S2359, "PM"},
        {LOCALE_SDAYNAME1, "Monday"},
        {LOCALE_SDAYNAME7, "Sunday"},
        {LOCALE_SABBREVDAYNAME3, "Wed"},
        {LOCALE_SMONTHNAME1, "January"},
        {LOCALE_SMONTHNAME12, "December"},
        {LOCALE_SMONTHNAME13, ""},
        {LOCALE_SABBREVMONTHNAME9, "Sep"},
        {LOCALE_IFIRSTDAYOFWEEK, "6"},
        {LOCALE_IFIRSTWEEKOFYEAR, "0"},
        {LOCALE_IDATE, "0"},
        {LOCALE_ILDATE, "0"},
        {LOCALE_ITIME, "0"},
        {LOCALE_ICENTURY, "1"},
        {LOCALE_IDIGITS, "2"},
        {LOCALE_ILZERO, "1"},
        {LOCALE_INEGNUMBER, "1"},
        {LOCALE_SCURRENCY, "$"},
        {LOCALE_SLANGUAGE, "English (United States)"},
        {LOCALE_SENGLANGUAGE, "English"},
        {LOCALE_SABBREVLANGNAME, "ENU"},
        {LOCALE_SISO639LANGNAME, "en"},
        {LOCALE_SISO3166CTRYNAME, "US"},
        {LOCALE_SCOUNTRY, "United States"},
        {LOCALE_IDEFAULTANSICODEPAGE, "1252"},
        {LOCALE_IMEASURE, "1"},
        {LOCALE_SLIST, ","},
        {LOCALE_SGROUPING, "3;0"},
        {LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE, "."},
    };
    for (const auto& [type, expected] : cases) {
        SCOPED_TRACE(type);
        // The user and system defaults are both US English, so one expected value serves for both.
        // This holds only while the user has no values of their own set.
        EXPECT_EQ(Info(LOCALE_USER_DEFAULT, type), expected);
        EXPECT_EQ(Info(LOCALE_SYSTEM_DEFAULT, type), expected);
    }
}

TEST(LocaleInfo, OtherLanguages)
{
    struct Case
    {
        LCID lcid;
        LCTYPE type;
        const char* expected;
    };
    // Names outside ASCII are expected as UTF-8 bytes: the euro sign takes three, the accented
    // letters two. The German week starts on "0", Monday, unlike the US one above.
    const Case cases[] = {
        {kGerman, LOCALE_SDECIMAL, ","},
        {kGerman, LOCALE_STHOUSAND, "."},
        {kGerman, LOCALE_SDAYNAME1, "Montag"},
        {kGerman, LOCALE_SMONTHNAME3, "M\xC3\xA4rz"},
        {kGerman, LOCALE_SLANGUAGE, "German (Germany)"},
        {kGerman, LOCALE_SISO639LANGNAME, "de"},
        {kGerman, LOCALE_IFIRSTDAYOFWEEK, "0"},
        {kFrench, LOCALE_SDAYNAME7, "dimanche"},
        {kFrench, LOCALE_SMONTHNAME8, "ao\xC3\xBBt"},
        {kFrench, LOCALE_SENGLANGUAGE, "French"},
        {kFrench, LOCALE_SCURRENCY, "\xE2\x82\xAC"},
        {LOCALE_INVARIANT, LOCALE_SSHORTDATE, "MM/dd/yyyy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Info(c.lcid, c.type), c.expected);
    }
    // The two errors tell the causes apart: an unsupported locale is an invalid parameter (87),
    // while an unknown kind of value for a good locale is invalid flags (1004).
    EXPECT_EQ(Info(0x0411, LOCALE_SDECIMAL), "<error 87>");
    EXPECT_EQ(Info(kEnglish, 0x7777), "<error 1004>");
}

TEST(LocaleInfo, SizesAndNumbers)
{
    // "English (United States)" has 23 characters, and the closing zero makes 24.
    EXPECT_EQ(GetLocaleInfo(kEnglish, LOCALE_SLANGUAGE, nullptr, 0), 24);
    char small[4];
    EXPECT_EQ(GetLocaleInfo(kEnglish, LOCALE_SLANGUAGE, small, sizeof(small)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    // With LOCALE_RETURN_NUMBER the value arrives as a binary DWORD in the buffer, not as text.
    // The buffer size and the result are still counted in characters, so success returns 4, the
    // bytes of a DWORD.
    DWORD value = 0;
    EXPECT_EQ(GetLocaleInfo(kEnglish, LOCALE_IFIRSTDAYOFWEEK | LOCALE_RETURN_NUMBER,
                            reinterpret_cast<LPSTR>(&value), sizeof(value)),
              static_cast<int>(sizeof(DWORD)));
    EXPECT_EQ(value, 6u);
    // As text this value is written in hexadecimal digits, so the number has to be 0x0409 and not
    // decimal 409.
    EXPECT_EQ(GetLocaleInfo(kEnglish, LOCALE_ILANGUAGE | LOCALE_RETURN_NUMBER,
                            reinterpret_cast<LPSTR>(&value), sizeof(value)),
              static_cast<int>(sizeof(DWORD)));
    EXPECT_EQ(value, 0x0409u);
    // The decimal separator has no numeric form, so asking for it as a number is a flags error.
    EXPECT_EQ(GetLocaleInfo(kEnglish, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER,
                            reinterpret_cast<LPSTR>(&value), sizeof(value)),
              0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}

TEST(LocaleIds, DefaultsMacrosAndThreadLocale)
{
    EXPECT_EQ(GetUserDefaultLCID(), kEnglish);
    EXPECT_EQ(GetSystemDefaultLCID(), kEnglish);
    EXPECT_EQ(GetUserDefaultLangID(), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    EXPECT_EQ(GetUserDefaultUILanguage(), 0x0409);
    // The low ten bits are the language and the rest the sublanguage: 0x0407 splits into 7 and 1.
    EXPECT_EQ(PRIMARYLANGID(0x0407), LANG_GERMAN);
    EXPECT_EQ(SUBLANGID(0x0407), SUBLANG_GERMAN);
    EXPECT_EQ(MAKELCID(0x040C, SORT_DEFAULT), 0x040Cu);
    // The sort order sits above the low 16 bits, and taking the language id out drops it:
    // 0x0001040C becomes 0x040C.
    EXPECT_EQ(LANGIDFROMLCID(0x0001040C), 0x040C);
    EXPECT_EQ(LOCALE_USER_DEFAULT, 0x0400u);
    EXPECT_EQ(LOCALE_SYSTEM_DEFAULT, 0x0800u);
    EXPECT_EQ(LOCALE_INVARIANT, 0x007Fu);

    // The thread starts out with the user's locale. A refused id must leave the earlier choice in
    // force, which is why German is read back after the failed call.
    EXPECT_EQ(GetThreadLocale(), kEnglish);
    EXPECT_TRUE(SetThreadLocale(kGerman));
    EXPECT_EQ(GetThreadLocale(), kGerman);
    EXPECT_FALSE(SetThreadLocale(0x0411));
    EXPECT_EQ(GetThreadLocale(), kGerman);
    // Tests that follow run on the same thread, so the locale goes back to English.
    EXPECT_TRUE(SetThreadLocale(kEnglish));

    EXPECT_TRUE(IsValidLocale(kFrench, LCID_SUPPORTED));
    EXPECT_FALSE(IsValidLocale(0x0411, LCID_INSTALLED));
    // The callback is a plain function pointer, which a lambda can become only without captures,
    // so the count has to be static. It is set to 0 separately because a static keeps its value if
    // the test is run again.
    static int seen;
    seen = 0;
    EXPECT_TRUE(EnumSystemLocales(
        [](LPSTR name) -> BOOL {
            // Names arrive as eight hexadecimal digits. Returning FALSE ends the enumeration, so
            // one name of another length would also keep the count down.
            ++seen;
            return std::strlen(name) == 8;
        },
        LCID_SUPPORTED));
    EXPECT_GE(seen, 3);
}

TEST(NumberFormat, LocaleDefaults)
{
    // The number comes in as plain decimal text and leaves with the locale's two decimals, rounded
    // and grouped. A carry can run through the point: 999.995 becomes 1000.00 and so gains a group
    // separator. A negative value that rounds to zero loses its sign, surplus leading zeros go,
    // and a missing one before the point is added.
    const std::pair<const char*, const char*> cases[] = {
        {"1234567.891", "1,234,567.89"},
        {"-1234.5", "-1,234.50"},
        {"0.5", "0.50"},
        {".5", "0.50"},
        {"0.999", "1.00"},
        {"999.995", "1,000.00"},
        {"-0.001", "0.00"},
        {"12", "12.00"},
        {"000123", "123.00"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        char buffer[64] = {};
        ASSERT_GT(GetNumberFormat(LOCALE_USER_DEFAULT, 0, value, nullptr, buffer, sizeof(buffer)),
                  0);
        EXPECT_STREQ(buffer, expected);
    }
    char buffer[64];
    GetNumberFormat(kGerman, 0, "1234567.891", nullptr, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "1.234.567,89");
    GetNumberFormat(kFrench, 0, "-1234.5", nullptr, buffer, sizeof(buffer));
    // French groups digits with a no-break space, C2 A0 in UTF-8. The literal is split because the
    // digits after it would otherwise be read as part of the hex escape.
    EXPECT_STREQ(buffer, "-1\xC2\xA0"
                         "234,50");
}

TEST(NumberFormat, ExplicitFormats)
{
    // NUMBERFMT takes its separators as pointers to non-const char, so string literals will not
    // do. The arrays must outlive the table that points to them.
    char dot[] = ".";
    char comma[] = ",";
    struct Case
    {
        NUMBERFMT format;
        const char* value;
        const char* expected;
    };
    // The fields are decimals, leading zero, grouping, decimal separator, group separator and
    // negative order. Grouping is read digit by digit from the right end of the number, and its
    // last digit repeats unless a 0 follows: 32 gives 12,34,56,789, while 320 stops after the 2
    // and leaves 1234,56,789. Negative orders 0 to 4 give (5.00), -5.00, - 5.00, 5.00- and 5.00 -.
    // With no decimals, 2.5 rounds up to 3.
    const Case cases[] = {
        {{0, 0, 32, dot, comma, 1}, "123456789", "12,34,56,789"},
        {{0, 0, 320, dot, comma, 1}, "123456789", "1234,56,789"},
        {{0, 0, 0, dot, comma, 1}, "1234567", "1234567"},
        {{2, 0, 3, dot, comma, 1}, "0.5", ".50"},
        {{2, 1, 3, dot, comma, 0}, "-5", "(5.00)"},
        {{2, 1, 3, dot, comma, 2}, "-5", "- 5.00"},
        {{2, 1, 3, dot, comma, 3}, "-5", "5.00-"},
        {{2, 1, 3, dot, comma, 4}, "-5", "5.00 -"},
        {{0, 1, 3, dot, comma, 1}, "2.5", "3"},
        {{3, 1, 3, comma, dot, 1}, "1234.5", "1.234,500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        char buffer[64] = {};
        ASSERT_GT(GetNumberFormat(kEnglish, 0, c.value, &c.format, buffer, sizeof(buffer)), 0);
        EXPECT_STREQ(buffer, c.expected);
    }
}

TEST(NumberFormat, Errors)
{
    char buffer[64];
    // A value may hold digits, one point and a leading minus. A plus sign, spaces, an exponent,
    // letters, a second point, or a minus with no digits make the call fail.
    for (const char* bad : {"", "12a", "1.2.3", "+5", " 5", "-", "1e5"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(GetNumberFormat(kEnglish, 0, bad, nullptr, buffer, sizeof(buffer)), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(GetNumberFormat(kEnglish, 0, nullptr, nullptr, buffer, sizeof(buffer)), 0);
    char dot[] = ".";
    NUMBERFMT format{2, 1, 3, dot, dot, 1};
    // An explicit format leaves nothing for the flags to say, so any flag beside it is an error.
    EXPECT_EQ(GetNumberFormat(kEnglish, LOCALE_NOUSEROVERRIDE, "1", &format, buffer, 64), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    // Negative orders run from 0 to 4, so 5 is the first one refused.
    format.NegativeOrder = 5;
    EXPECT_EQ(GetNumberFormat(kEnglish, 0, "1", &format, buffer, 64), 0);
    // "1,234.00" has 8 characters and needs 9 with its zero, so the buffer of 8 below is one
    // short.
    EXPECT_EQ(GetNumberFormat(kEnglish, 0, "1234", nullptr, nullptr, 0), 9);
    EXPECT_EQ(GetNumberFormat(kEnglish, 0, "1234", nullptr, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(CurrencyFormat, LocaleDefaults)
{
    // The sign and the symbol follow the locale: US English puts a negative amount in brackets
    // with the dollar sign in front, while German writes a minus in front and the euro sign after
    // a space.
    const std::tuple<LCID, const char*, const char*> cases[] = {
        {kEnglish, "1234.5", "$1,234.50"},
        {kEnglish, "-1234.5", "($1,234.50)"},
        {kGerman, "1234.5", "1.234,50 \xE2\x82\xAC"},
        {kGerman, "-1", "-1,00 \xE2\x82\xAC"},
    };
    for (const auto& [lcid, value, expected] : cases) {
        SCOPED_TRACE(expected);
        char buffer[64] = {};
        ASSERT_GT(GetCurrencyFormat(lcid, 0, value, nullptr, buffer, sizeof(buffer)), 0);
        EXPECT_STREQ(buffer, expected);
    }
}

TEST(CompareString, OrderAndFlags)
{
    struct Case
    {
        DWORD flags;
        const char* a;
        const char* b;
        int expected;
    };
    // Letters are weighed first, and accents and case decide only between texts otherwise equal.
    // So "\xC3\xA9t\xC3\xA9" sorts before "f" but "e" before its accented form, and "apple" before
    // "Apple". Symbols and digits come before letters, and digits compare one by one, so "10" is
    // less than "9".
    const Case cases[] = {
        {0, "a", "B", CSTR_LESS_THAN},
        {0, "apple", "Apple", CSTR_LESS_THAN},
        {NORM_IGNORECASE, "apple", "APPLE", CSTR_EQUAL},
        {NORM_IGNORECASE, "Zebra", "apple", CSTR_GREATER_THAN},
        {0, "abc", "ab", CSTR_GREATER_THAN},
        {0, "e", "\xC3\xA9", CSTR_LESS_THAN},
        {0, "\xC3\xA9t\xC3\xA9", "f", CSTR_LESS_THAN},
        {NORM_IGNORENONSPACE, "\xC3\xA9t\xC3\xA9", "ete", CSTR_EQUAL},
        {NORM_IGNORECASE,
         "\xC3\x89"
         "COLE",
         "\xC3\xA9"
         "cole",
         CSTR_EQUAL},
        {0, "_", "a", CSTR_LESS_THAN},
        {0, "1", "a", CSTR_LESS_THAN},
        {0, "10", "9", CSTR_LESS_THAN},
        {NORM_IGNORESYMBOLS, "a-b", "ab", CSTR_EQUAL},
        {0, "a-z", "ab", CSTR_GREATER_THAN}, // word sort passes over the hyphen
        {SORT_STRINGSORT, "a-z", "ab", CSTR_LESS_THAN},
        {0, "", "", CSTR_EQUAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(CompareString(kEnglish, c.flags, c.a, -1, c.b, -1), c.expected);
    }
    // A count of 3 limits the comparison to "abc", while -1 reads up to the closing zero. The
    // result 0 is kept for failure, as CSTR_LESS_THAN, CSTR_EQUAL and CSTR_GREATER_THAN are 1, 2
    // and 3.
    EXPECT_EQ(CompareString(kEnglish, 0, "abcdef", 3, "abc", -1), CSTR_EQUAL);
    EXPECT_EQ(CompareString(kEnglish, 0, nullptr, -1, "abc", -1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(LCMapString, CaseMappingOfUtf8Text)
{
    char buffer[64] = {};
    // The result counts bytes, not letters: 4 for "Stra", 2 for the sharp s, 2 for "e" and the
    // space, 2 for the accented letter, 4 for "COLE" and 1 for the zero make 15. The literals are
    // split where a following e or C would be read as a hex digit.
    EXPECT_EQ(LCMapString(kEnglish, LCMAP_LOWERCASE,
                          "Stra\xC3\x9F"
                          "e \xC3\x89"
                          "COLE",
                          -1, buffer, sizeof(buffer)),
              15);
    EXPECT_STREQ(buffer, "stra\xC3\x9F"
                         "e \xC3\xA9"
                         "cole");
    EXPECT_EQ(LCMapString(kEnglish, LCMAP_UPPERCASE,
                          "\xC3\xA9"
                          "cole",
                          -1, buffer, sizeof(buffer)),
              7);
    EXPECT_STREQ(buffer, "\xC3\x89"
                         "COLE");
    // An explicit count maps just those bytes and adds no zero.
    std::memset(buffer, 'x', sizeof(buffer));
    // The buffer was filled with x so that a stray zero would show: the third byte must still be x
    // after two bytes are mapped.
    EXPECT_EQ(LCMapString(kEnglish, LCMAP_UPPERCASE, "abc", 2, buffer, sizeof(buffer)), 2);
    EXPECT_EQ(std::string(buffer, 3), "ABx");
    EXPECT_EQ(LCMapString(kEnglish, LCMAP_UPPERCASE, "abc", -1, nullptr, 0), 4);
    EXPECT_EQ(LCMapString(kEnglish, LCMAP_UPPERCASE, "abc", -1, buffer, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // Upper and lower case at once contradict each other and are refused as flags.
    EXPECT_EQ(LCMapString(kEnglish, LCMAP_UPPERCASE | LCMAP_LOWERCASE, "abc", -1, buffer, 64), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    // Bytes that are not UTF-8 pass through unchanged.
    EXPECT_EQ(LCMapString(kEnglish, LCMAP_UPPERCASE, "a\xE9z", -1, buffer, 64), 4);
    EXPECT_STREQ(buffer, "A\xE9Z");
}

} // namespace

TEST(LocaleInfo, TheUsersOwnValuesOverrideTheUserLocaleOnly)
{
    // The override changes what both LOCALE_USER_DEFAULT and kEnglish return, as both name the
    // user's locale. LOCALE_NOUSEROVERRIDE reads past it to the locale's own value, and other
    // locales and other values stay as they were.
    platform::SetUserLocaleValue(LOCALE_SDECIMAL, ",");
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), ",");
    EXPECT_EQ(Info(kEnglish, LOCALE_SDECIMAL), ",");
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE), ".");
    EXPECT_EQ(Info(kGerman, LOCALE_STHOUSAND), ".");
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND), ",");

    // A null value removes the override. Left in place, it would change the decimal separator that
    // other tests expect from the user's locale.
    platform::SetUserLocaleValue(LOCALE_SDECIMAL, nullptr);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), ".");
}
