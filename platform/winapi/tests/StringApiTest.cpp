#include <gcvt.h>
#include <locale.h>
#include <tchar.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/Text.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>

namespace {

// UTF-8 "é" and "€", the same in Windows-1252, and a character outside the BMP.
const char kEAcuteUtf8[] = "\xC3\xA9";
const char kEuroUtf8[] = "\xE2\x82\xAC";
const char kCp1252Text[] = "caf\xE9 \x80";
const char kEmojiUtf8[] = "\xF0\x9F\x98\x80";

TEST(Utf8, ValidityFollowsTheStandard)
{
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain", true},
        {kEAcuteUtf8, true},
        {kEmojiUtf8, true},
        {"\xC0\xAF", false},         // overlong '/'
        {"\xE0\x80\xAF", false},     // overlong, three bytes
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xE2\x82", false},         // cut short
        {"\x80", false},             // a lone continuation byte
        {"caf\xE9", false},          // Windows-1252
    };
    for (const auto& [text, valid] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(platform::IsValidUtf8(text), valid);
    }
}

TEST(Utf8, AnsiTextThatIsNotUtf8IsReadAsCp1252)
{
    EXPECT_EQ(platform::Utf8FromAnsi(kCp1252Text),
              std::string("caf") + kEAcuteUtf8 + " " + kEuroUtf8);
    EXPECT_EQ(platform::Utf8FromAnsi(kEAcuteUtf8), kEAcuteUtf8);
    EXPECT_EQ(platform::Utf16FromAnsi(kCp1252Text), u"caf\u00E9 \u20AC");
    // Strict decoding replaces each bad sequence instead.
    EXPECT_EQ(platform::Utf16FromUtf8("a\xE9z"), u"a\uFFFDz");
}

TEST(Utf8, RoundTripsThroughUtf16)
{
    const std::string text = std::string("A") + kEAcuteUtf8 + kEuroUtf8 + kEmojiUtf8;
    const std::u16string wide = platform::Utf16FromUtf8(text);
    EXPECT_EQ(wide, u"A\u00E9\u20AC\U0001F600");
    EXPECT_EQ(platform::Utf8FromUtf16(wide), text);
    EXPECT_EQ(platform::Utf8FromUtf16(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(MultiByteToWideChar, SizeQueryCountsTheTerminator)
{
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, kEAcuteUtf8, -1, nullptr, 0), 2);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, kEAcuteUtf8, 2, nullptr, 0), 1);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, kEmojiUtf8, 4, nullptr, 0), 2);
}

TEST(MultiByteToWideChar, SystemCodePageFallsBackToCp1252)
{
    const char e = '\xE9';
    for (const UINT cp : {UINT(CP_ACP), UINT(CP_THREAD_ACP), UINT(1252)}) {
        SCOPED_TRACE(cp);
        WCHAR out[2] = {};
        ASSERT_EQ(MultiByteToWideChar(cp, 0, &e, 1, out, 2), 1);
        EXPECT_EQ(out[0], 0x00E9);
    }
    WCHAR out[8] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, kCp1252Text, -1, out, 8), 7);
    EXPECT_EQ(std::u16string(out), u"caf\u00E9 \u20AC");
    // Valid UTF-8 stays UTF-8 under CP_ACP.
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, kEuroUtf8, -1, out, 8), 2);
    EXPECT_EQ(out[0], 0x20AC);
}

TEST(MultiByteToWideChar, ReadsTheSingleByteWindowsCodePages)
{
    // The same byte is another letter under each code page; ASCII stays itself.
    const std::tuple<UINT, char, char16_t> cases[] = {
        {1250, '\x8A', 0x0160}, {1250, '\xE8', 0x010D}, {1251, '\xC0', 0x0410},
        {1253, '\xC1', 0x0391}, {1254, '\xF0', 0x011F}, {1257, '\xE0', 0x0105},
        {874, '\xA1', 0x0E01},  {1250, 'A', u'A'}};
    for (const auto& [cp, byte, expected] : cases) {
        SCOPED_TRACE(cp);
        WCHAR out[2] = {};
        ASSERT_EQ(MultiByteToWideChar(cp, 0, &byte, 1, out, 2), 1);
        EXPECT_EQ(out[0], expected);
        char back[2] = {};
        ASSERT_EQ(WideCharToMultiByte(cp, 0, out, 1, back, 2, nullptr, nullptr), 1);
        EXPECT_EQ(back[0], byte);
        EXPECT_TRUE(IsValidCodePage(cp));
    }
    // 0x81 is no character of 1250: kept as its value, refused when asked to.
    const char undefined = '\x81';
    WCHAR out[2] = {};
    ASSERT_EQ(MultiByteToWideChar(1250, 0, &undefined, 1, out, 2), 1);
    EXPECT_EQ(out[0], 0x0081);
    EXPECT_EQ(MultiByteToWideChar(1250, MB_ERR_INVALID_CHARS, &undefined, 1, out, 2), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    BOOL bUsedDefault = FALSE;
    char back[2] = {};
    const WCHAR cyrillicA[] = {0x0410};
    ASSERT_EQ(WideCharToMultiByte(1250, 0, cyrillicA, 1, back, 2, nullptr, &bUsedDefault), 1);
    EXPECT_EQ(back[0], '?');
    EXPECT_TRUE(bUsedDefault);
}

TEST(MultiByteToWideChar, ReportsErrors)
{
    WCHAR out[4];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcdef", -1, out, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xE9", 2, out, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xE9", 2, out, 4), 2);
    EXPECT_EQ(out[1], 0xFFFD);

    const std::pair<UINT, const char*> invalid[] = {{CP_UTF7, "a"}, {CP_UTF8, nullptr}, {949, "a"}};
    for (const auto& [cp, text] : invalid) {
        SCOPED_TRACE(cp);
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(cp, 0, text, -1, out, 4), 0);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 0, out, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(WideCharToMultiByte, EncodesUtf8AndReportsSizes)
{
    const WCHAR text[] = u"\u00E9\U0001F600";
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr), 7);
    char out[8];
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, out, 8, nullptr, nullptr), 7);
    EXPECT_EQ(std::string(out), std::string(kEAcuteUtf8) + kEmojiUtf8);

    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, out, 6, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

    const WCHAR lone[] = {0xD800, 'x', 0};
    EXPECT_EQ(
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, -1, out, 8, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(WideCharToMultiByte, DefaultCharacterRules)
{
    char out[8];
    BOOL usedDefault = TRUE;
    // Windows refuses a default character for UTF-8 …
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", -1, out, 8, nullptr, &usedDefault), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // … but code written for a 1252 system passes one with CP_ACP, which must keep working.
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u00E9", -1, out, 8, nullptr, &usedDefault), 3);
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ(std::string(out), kEAcuteUtf8);

    ASSERT_EQ(WideCharToMultiByte(1252, 0, u"\u20AC\u00E9\u4E2D", 3, out, 8, nullptr, &usedDefault),
              3);
    EXPECT_EQ(std::string(out, 3), "\x80\xE9?");
    EXPECT_TRUE(usedDefault);
    ASSERT_EQ(WideCharToMultiByte(1252, 0, u"\u4E2Dx", 2, out, 8, "#", &usedDefault), 2);
    EXPECT_EQ(std::string(out, 2), "#x");
    ASSERT_EQ(WideCharToMultiByte(1252, 0, u"ok", 2, out, 8, nullptr, &usedDefault), 2);
    EXPECT_FALSE(usedDefault);
}

TEST(CodePages, SystemCodePageIsUtf8)
{
    EXPECT_EQ(GetACP(), 65001u);
    EXPECT_TRUE(IsValidCodePage(1252));
    EXPECT_FALSE(IsValidCodePage(CP_UTF7));
}

TEST(LstrFunctions, CopyConcatenateAndMeasure)
{
    char buffer[8];
    EXPECT_EQ(lstrcpyn(buffer, "abcdefghij", 5), buffer);
    EXPECT_STREQ(buffer, "abcd");
    lstrcpyn(buffer, "xyz", 0); // copies nothing, touches nothing
    EXPECT_STREQ(buffer, "abcd");
    lstrcpy(buffer, "ab");
    lstrcat(buffer, "cd");
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(lstrlen(buffer), 4);
    EXPECT_EQ(lstrlen(static_cast<LPCSTR>(nullptr)), 0);

    WCHAR wide[8];
    lstrcpynW(wide, u"abcdefgh", 4);
    EXPECT_EQ(std::u16string(wide), u"abc");
    EXPECT_EQ(lstrlenW(wide), 3);
}

TEST(LstrFunctions, CompareInWordOrder)
{
    struct Case
    {
        const char* a;
        const char* b;
        int cmp;
        int cmpi;
    };
    const Case cases[] = {
        {"apple", "Banana", -1, -1}, // letters before case
        {"a", "A", -1, 0},           // lower case first on a tie
        {"abc", "abc", 0, 0},
        {"abcd", "abc", 1, 1},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", -1, 0}, // "été" against "ÉTÉ"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(lstrcmp(c.a, c.b), c.cmp);
        EXPECT_EQ(lstrcmp(c.b, c.a), -c.cmp);
        EXPECT_EQ(lstrcmpi(c.a, c.b), c.cmpi);
    }
    EXPECT_EQ(lstrcmpiW(u"Stra\u00C9", u"stra\u00E9"), 0);
}

TEST(CharFunctions, CaseConversionKeepsUtf8Intact)
{
    char text[] = "stra\xC3\x9F"
                  "e \xC3\xA9t\xC3\xA9 \xD0\xB4"; // "straße été д"
    CharUpper(text);
    EXPECT_STREQ(text, "STRA\xC3\x9F"
                       "E \xC3\x89T\xC3\x89 \xD0\x94");
    CharLowerBuff(text, 4);
    EXPECT_STREQ(text, "stra\xC3\x9F"
                       "E \xC3\x89T\xC3\x89 \xD0\x94");

    // Upper-casing the first character of UTF-8 text by a count of one byte changes nothing
    // rather than break the character.
    for (const char* text : {"\xE2\x82\xAC", "\xC3\xA9", "\xE9\x9B\xBB"}) {
        std::string copy = text;
        CharUpperBuff(copy.data(), 1);
        CharLowerBuff(copy.data(), 1);
        EXPECT_EQ(copy, text);
    }

    char cp1252[] = "caf\xE9";
    CharUpper(cp1252);
    EXPECT_STREQ(cp1252, "CAF\xC9");

    // A character in place of a pointer comes back converted.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(CharUpperA(reinterpret_cast<LPSTR>('q'))),
              std::uintptr_t('Q'));
    WCHAR wide[] = u"\u00E9a\u0434";
    CharUpperW(wide);
    EXPECT_EQ(std::u16string(wide), u"\u00C9A\u0414");
}

TEST(CharFunctions, NextAndPrevStepOverWholeCharacters)
{
    const char text[] = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
    const char* p = text;
    std::vector<std::ptrdiff_t> steps;
    while (*p) {
        const char* next = CharNext(p);
        steps.push_back(next - p);
        EXPECT_EQ(CharPrev(text, next), p);
        p = next;
    }
    EXPECT_EQ(steps, (std::vector<std::ptrdiff_t>{1, 2, 3, 4, 1}));
    EXPECT_EQ(CharNext(p), p); // stays on the terminator
    EXPECT_EQ(CharPrev(text, text), text);
    const char broken[] = "\xE2\x82z";
    EXPECT_EQ(CharNext(broken), broken + 1);

    const WCHAR wide[] = u"\U0001F600x";
    EXPECT_EQ(CharNextW(wide), wide + 2);
    EXPECT_EQ(CharPrevW(wide, wide + 2), wide);
}

TEST(CharFunctions, Classification)
{
    EXPECT_TRUE(IsCharAlpha('a'));
    EXPECT_FALSE(IsCharAlpha('1'));
    EXPECT_FALSE(IsCharAlpha('-'));
    EXPECT_TRUE(IsCharAlphaNumeric('7'));
    EXPECT_TRUE(IsCharUpper('E'));
    EXPECT_FALSE(IsCharUpper('e'));
    EXPECT_TRUE(IsCharLower('e'));
    // Bytes of "é": scanning a word byte by byte keeps it whole.
    for (const char byte : std::string(kEAcuteUtf8)) {
        EXPECT_TRUE(IsCharAlpha(byte));
        EXPECT_FALSE(IsCharUpper(byte));
        EXPECT_FALSE(IsCharLower(byte));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(
                      CharUpperA(reinterpret_cast<LPSTR>(std::uintptr_t(static_cast<BYTE>(byte))))),
                  std::uintptr_t(static_cast<BYTE>(byte)));
    }
    EXPECT_TRUE(IsCharAlphaW(0x0434));
    EXPECT_TRUE(IsCharUpperW(0x0414));
    EXPECT_FALSE(IsCharAlphaW(u'!'));
}

TEST(Wsprintf, FormatsAndStopsAtItsLimit)
{
    char buffer[2048];
    EXPECT_EQ(wsprintf(buffer, "%s=%d %c %lu", "x", -3, 'Q', DWORD(4000000000u)), 17);
    EXPECT_STREQ(buffer, "x=-3 Q 4000000000");
    const std::string longText(1500, 'a');
    EXPECT_EQ(wsprintf(buffer, "%s", longText.c_str()), 1023);
    EXPECT_EQ(std::strlen(buffer), 1023u);

    WCHAR wide[32];
    EXPECT_EQ(wsprintfW(wide, u"%s-%d", u"\u00E9", 5), 3);
    EXPECT_EQ(std::u16string(wide), u"\u00E9-5");
}

int CallVsnprintf(char* buffer, std::size_t count, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = _vsnprintf(buffer, count, format, args);
    va_end(args);
    return n;
}

TEST(Vsnprintf, ReadsArgumentsWithWindowsSizes)
{
    char buffer[128];
    const LONG minusOne = -1;
    const INT64 big = -1234567890123LL;
    const WCHAR* wide = u"w\u00E9";
    ASSERT_GT(CallVsnprintf(buffer, sizeof buffer, "%ld|%I64d|%lld|%S|%hs|%5.1f|%Iu", minusOne, big,
                            big, wide, "n", 2.26, std::size_t(7)),
              0);
    EXPECT_STREQ(buffer, "-1|-1234567890123|-1234567890123|w\xC3\xA9|n|  2.3|7");
}

TEST(Snprintf, TruncatesAsTheMicrosoftRunTimeDoes)
{
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(_snprintf(buffer, 4, "%s", "abcdef"), -1);
    EXPECT_EQ(std::string(buffer, 5), "abcd#"); // no terminator when it does not fit
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(_snprintf(buffer, 3, "%d", 123), 3);
    EXPECT_EQ(buffer[3], '#');
    EXPECT_EQ(_snprintf(buffer, sizeof buffer, "%d", 12), 2);
    EXPECT_STREQ(buffer, "12");
    EXPECT_EQ(_scprintf("%05d", 42), 5);

    EXPECT_EQ(sprintf_s(buffer, "%s", "too long text"), -1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(sprintf_s(buffer, "%d", 1234567), 7);
    EXPECT_STREQ(buffer, "1234567");
    EXPECT_EQ(_snprintf_s(buffer, _TRUNCATE, "%s", "too long text"), -1);
    EXPECT_STREQ(buffer, "too lon");
    EXPECT_EQ(_snprintf_s(buffer, sizeof buffer, 3, "%s", "abcdef"), -1);
    EXPECT_STREQ(buffer, "abc");
}

TEST(SecureCopies, ReportOverflowWithoutAborting)
{
    char buffer[6] = "xxxxx";
    EXPECT_EQ(strcpy_s(buffer, "hello"), 0);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_EQ(strcpy_s(buffer, "hello!"), ERANGE);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(strcpy_s(buffer, "ab"), 0);
    EXPECT_EQ(strcat_s(buffer, "cd"), 0);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(strcat_s(buffer, "ef"), ERANGE);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(strncpy_s(buffer, "abcdefgh", _TRUNCATE), STRUNCATE);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(strncpy_s(buffer, "abcdefgh", 3), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(strncpy_s(buffer, "abcdefgh", 7), ERANGE);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(strcpy_s(buffer, sizeof buffer, nullptr), EINVAL);
}

TEST(RunTimeExtras, GcvtWritesTheRunTimesShortestForm)
{
    const std::tuple<double, int, std::string> cases[] = {
        {3, 15, "3."},
        {100, 15, "100."},
        {0, 15, "0."},
        {0.5, 15, "0.5"},
        {-2.25, 15, "-2.25"},
        {1.0 / 3, 15, "0.333333333333333"},
        {0.05, 15, "5.e-002"},
        {1e15, 15, "1.e+015"},
        {123456789012345678.0, 15, "1.23456789012346e+017"},
        {99999999999999.0, 15, "99999999999999."},
        {-1e-300, 15, "-1.e-300"},
        {2.5f, 7, "2.5"},
        {0.1f, 7, "0.1"},
    };
    for (const auto& [value, digits, expected] : cases) {
        char buffer[40];
        EXPECT_STREQ(_gcvt(value, digits, buffer), expected.c_str()) << value;
    }
    // The decimal point does not follow the locale.
    const std::string saved = setlocale(LC_NUMERIC, nullptr);
    if (setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        char buffer[40];
        EXPECT_STREQ(_gcvt(-2.25, 15, buffer), "-2.25");
        setlocale(LC_NUMERIC, saved.c_str());
    }
}

TEST(RunTimeExtras, NumberConversions)
{
    char buffer[72];
    const std::pair<std::string, std::string> cases[] = {
        {_itoa(-42, buffer, 10), "-42"},
        {_itoa(-1, buffer, 16), "ffffffff"},
        {_itoa(255, buffer, 2), "11111111"},
        {_ltoa(LONG(-2147483647 - 1), buffer, 10), "-2147483648"},
        {_ultoa(ULONG(4000000000u), buffer, 10), "4000000000"},
        {_i64toa(-9223372036854775807LL - 1, buffer, 10), "-9223372036854775808"},
        {_ui64toa(0xFFFFFFFFFFFFFFFFULL, buffer, 36), "3w5e11264sgsf"},
        {_itoa(5, buffer, 1), ""},
    };
    for (const auto& [got, expected] : cases)
        EXPECT_EQ(got, expected);
    EXPECT_EQ(_atoi64("-9000000000"), -9000000000LL);
    EXPECT_EQ(_strtoui64("ffffffffff", nullptr, 16), 0xFFFFFFFFFFULL);
    EXPECT_EQ(_ttoi("  12abc"), 12);
    EXPECT_EQ(_tcstol("99999999999", nullptr, 10), 2147483647L); // Windows' long is 32 bits
    EXPECT_EQ(_tcstoul("-1", nullptr, 10), 4294967295UL);
    EXPECT_EQ(_tcstoul("4294967296", nullptr, 10), 4294967295UL);
    EXPECT_DOUBLE_EQ(_tcstod("2.5e1", nullptr), 25.0);
    EXPECT_EQ(_ttoi(nullptr), 0);
    EXPECT_EQ(errno, EINVAL);
}

TEST(RunTimeExtras, DecimalPointIgnoresTheLocale)
{
    const locale_t comma = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", locale_t(nullptr));
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const locale_t previous = uselocale(comma);
    char buffer[32];
    sprintf_s(buffer, "%.2f", 1.5);
    const double parsed = _tcstod("1.25", nullptr);
    uselocale(previous);
    freelocale(comma);
    EXPECT_STREQ(buffer, "1.50");
    EXPECT_DOUBLE_EQ(parsed, 1.25);
}

TEST(RunTimeExtras, CaseInsensitiveComparisons)
{
    EXPECT_EQ(_stricmp("Hello", "hELLO"), 0);
    EXPECT_LT(_stricmp("apple", "Banana"), 0);
    EXPECT_LT(_stricmp("_", "a"), 0); // lower-cased, as the C locale does
    EXPECT_EQ(_strnicmp("ABCx", "abcy", 3), 0);
    EXPECT_NE(_strnicmp("ABCx", "abcy", 4), 0);
    EXPECT_EQ(_tcsicmp("X", "x"), 0);
    EXPECT_EQ(_wcsicmp(u"AbC", u"aBc"), 0);
}

TEST(RunTimeExtras, InPlaceStringFunctions)
{
    char text[] = "A\xC3\xA9z"; // "Aéz"
    EXPECT_STREQ(_strrev(text), "z\xC3\xA9"
                                "A");
    EXPECT_STREQ(_strupr(text), "Z\xC3\x89"
                                "A");
    EXPECT_STREQ(_strlwr(text), "z\xC3\xA9"
                                "a");
    char* copy = _strdup(text);
    EXPECT_STREQ(copy, text);
    std::free(copy);
    EXPECT_EQ(_strdup(nullptr), nullptr);
}

TEST(Tchar, TokenizerStateIsPerThread)
{
    char first[] = "a,b,c";
    EXPECT_STREQ(_tcstok(first, ","), "a");
    std::string other;
    std::thread([&] {
        char second[] = "x;y";
        other = _tcstok(second, ";");
        other += _tcstok(nullptr, ";");
    }).join();
    EXPECT_EQ(other, "xy");
    EXPECT_STREQ(_tcstok(nullptr, ","), "b");
    EXPECT_STREQ(_tcstok(nullptr, ","), "c");
    EXPECT_EQ(_tcstok(nullptr, ","), nullptr);
}

TEST(Tchar, FilesAcceptWindowsModes)
{
    const std::string path = ::testing::TempDir() + "tchar-mode.txt";
    FILE* f = _tfopen(path.c_str(), "wt, ccs=UTF-8");
    ASSERT_NE(f, nullptr);
    std::fputs("text", f);
    std::fclose(f);
    EXPECT_EQ(_taccess(path.c_str(), 0), 0);
    EXPECT_EQ(_taccess(path.c_str(), 6), 0);
    EXPECT_EQ(_tremove(path.c_str()), 0);
    EXPECT_EQ(_taccess(path.c_str(), 0), -1);
}

} // namespace
