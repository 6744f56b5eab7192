/*
 * Pins down how CString and CStringW format, cut, search, edit, compare and convert text. CString
 * holds 8-bit text, normally UTF-8, and CStringW holds UTF-16, so many expected values are written
 * as bytes. Bytes that are not valid UTF-8 are read as Windows-1252. Each test builds its own
 * strings, and wide results are turned into UTF-8 before they are compared where plain text is
 * easier to read in a failure.
 */
#include <afx.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <string>

namespace {

// Passes the length along, so a NUL inside the text would not cut it short.
std::string Narrow(const CStringW& w)
{
    return platform::Utf8FromUtf16(std::u16string_view(w.GetString(), w.GetLength()));
}

TEST(CStringFormat, FollowsPrintfWithWindowsSizes)
{
    const LONG minusFive = -5;
    const DWORD large = 4000000000u;
    const INT64 big = -1234567890123LL;
    const CString name("Ren\xC3\xA9");
    struct Case
    {
        std::string got;
        std::string expected;
    };
    // Takes the arguments by reference to const and passes them on with their types, so a CString
    // reaches Format as a CString.
    const auto f = [](const char* format, const auto&... args) {
        CString s;
        s.Format(format, args...);
        return std::string(s.GetString());
    };
    // Shorter sizes keep the low bits: 5000000000 - 4294967296 = 705032704 for %d, 70000 - 65536 =
    // 4464 for %hd and 300 - 256 = 44 for %hhu. In the %.3s row each letter takes two bytes, so a
    // limit of three leaves room for only one.
    const Case cases[] = {
        {f("%ld", minusFive), "-5"},
        {f("%lu", large), "4000000000"},
        {f("%I64d", big), "-1234567890123"},
        {f("%lld|%I64u", big, UINT64(18446744073709551615ULL)),
         "-1234567890123|18446744073709551615"},
        {f("%s", name), "Ren\xC3\xA9"},
        {f("[%8s|%-6s|%.2s]", "right", "left", "cut"), "[   right|left  |cu]"},
        {f("%5.2f", 3.14159), " 3.14"},
        {f("%-4d|", 7), "7   |"},
        {f("%08X", 0xBEEFu), "0000BEEF"},
        {f("%#x %o %+d % d", 255, 8, 3, 4), "0xff 10 +3  4"},
        {f("100%%"), "100%"},
        {f("%S", u"wide \u00E9"), "wide \xC3\xA9"},
        {f("%ls|%hs", u"w", "n"), "w|n"},
        {f("%c%c", 'o', 'k'), "ok"},
        {f("%e|%G", 12345.678, 0.0001), "1.234568e+04|0.0001"},
        {f("%*d|%-*d|%.*f", 4, 1, 3, 2, 1, 2.26), "   1|2  |2.3"},
        {f("%d", 5000000000LL), "705032704"}, // %d reads 32 bits, as on Windows
        {f("%u", -1), "4294967295"},
        {f("%hd %hhu", 70000, 300), "4464 44"},
        {f("%Id %zu", std::ptrdiff_t(-7), std::size_t(9)), "-7 9"},
        {f("%p", reinterpret_cast<void*>(0x1234)), "0000000000001234"},
        {f("%d%%%s", 1, "x"), "1%x"},
        {f("%.3s", "\xC3\xA9\xC3\xA9"), "\xC3\xA9"}, // never cuts a character in two
        {f("%s", static_cast<const char*>(nullptr)), "(null)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(CStringFormat, MissingOrMismatchedArgumentsNeverCrash)
{
    CString s;
    // Conversions without an argument print as zero.
    s.Format("%s|%d|%f", "only one");
    EXPECT_EQ(s, "only one|0|0.000000");
    // No argument fits its conversion here: %s with a number gives empty text, and the numeric
    // ones give zero even for the 7 passed to %f.
    s.Format("%s|%d|%f", 42, "text", 7);
    EXPECT_EQ(s, "|0|0.000000");
    s.Format("%x", reinterpret_cast<void*>(0xAB)); // a handle printed with %x
    EXPECT_EQ(s, "ab");
    // An unknown conversion and a lone percent sign are copied as they stand.
    s.Format("%q %");
    EXPECT_EQ(s, "%q %");
    int written = 0;
    // %n prints nothing and does not store a count, so written keeps its 0.
    s.Format("a%nb", &written);
    EXPECT_EQ(s, "ab");
    EXPECT_EQ(written, 0);
}

TEST(CStringFormat, ArgumentMayBeTheStringItself)
{
    CString s("abc");
    // Both arguments refer to the string being replaced, so the result has to be complete before
    // the old text is given up.
    s.Format("%s-%s", s, s.GetString());
    EXPECT_EQ(s, "abc-abc");
    s.AppendFormat("/%d", 5);
    EXPECT_EQ(s, "abc-abc/5");
}

// A va_list carries no types, so FormatV has to believe the format. Callers must pass arguments of
// exactly the size it names, and plain pointers for text.
void CallFormatV(CString& s, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    s.FormatV(format, args);
    va_end(args);
}

TEST(CStringFormat, FormatVKeepsCSemantics)
{
    CString s;
    const LONG l = -2;
    const DWORD d = 3000000000u;
    CallFormatV(s, "%ld %lu %I64d %s %S %.1f", l, d, INT64(-5000000000LL), "x",
                static_cast<const WCHAR*>(u"\u00E9"), 0.25);
    // 0.25 lies exactly halfway between 0.2 and 0.3 and rounds to the even digit.
    EXPECT_EQ(s, "-2 3000000000 -5000000000 x \xC3\xA9 0.2");
}

TEST(CStringFormat, WideStringsFormatTheirWay)
{
    CStringW w;
    // In a wide format %s takes wide text and %S 8-bit text, the reverse of the narrow format.
    w.Format(u"%s|%S|%d|%s", u"\u00E9", "n\xC3\xA9", 12, CStringW(u"cs"));
    EXPECT_EQ(Narrow(w), "\xC3\xA9|n\xC3\xA9|12|cs");
    w.Format(u"%s", CString("narrow")); // a CString passes its text whatever the format says
    EXPECT_EQ(Narrow(w), "narrow");
}

TEST(CStringFormat, FormatMessageInsertsByNumber)
{
    CString s;
    // Arguments are chosen by number, so the first can appear twice with different formats. %n
    // becomes a line break, %% a percent sign, and %0 ends the message, which drops " never".
    s.FormatMessage("%2 before %1!d!, %1!04d!%n%% %0 never", 7, "second");
    EXPECT_EQ(s, "second before 7, 0007\r\n% ");
    s.FormatMessage("%3 is missing");
    EXPECT_EQ(s, " is missing");
}

TEST(CStringTokenize, FollowsMfcRules)
{
    const CString text = ",,a,b;;c,";
    int pos = 0;
    std::vector<std::string> tokens;
    // Delimiters are skipped before each token, so neither the leading commas nor ";;" give empty
    // ones. The position turns to -1 only when no token is left, so "c" is still collected.
    for (CString t = text.Tokenize(",;", pos); pos != -1; t = text.Tokenize(",;", pos))
        tokens.push_back(t.GetString());
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b", "c"}));

    pos = 0;
    EXPECT_EQ(CString(",,,").Tokenize(",", pos), "");
    EXPECT_EQ(pos, -1);
    pos = 0;
    EXPECT_EQ(CString("").Tokenize(",", pos), "");
    EXPECT_EQ(pos, -1);
    // A start past the end or before the beginning ends the search just as a missing token does.
    pos = 10;
    EXPECT_EQ(CString("a,b").Tokenize(",", pos), "");
    EXPECT_EQ(pos, -1);
    pos = -3;
    EXPECT_EQ(CString("a,b").Tokenize(",", pos), "");
    EXPECT_EQ(pos, -1);
}

TEST(CStringTokenize, EmptyDelimitersEndTheLoop)
{
    const CString text = "whole";
    int pos = 1;
    // With nothing to split at, the rest of the text from position 1 is one token. The next call
    // must report the end, or a token loop would never stop.
    EXPECT_EQ(text.Tokenize("", pos), "hole");
    EXPECT_EQ(text.Tokenize("", pos), "");
    EXPECT_EQ(pos, -1);
}

TEST(CStringExtract, LeftMidRightClampTheirArguments)
{
    const CString s = "abcdef";
    // Negative counts act as zero and large ones stop at the end. A negative start becomes 0
    // before the count applies, so Mid(-3, 2) gives "ab". The largest int as a count checks that
    // start plus count does not overflow.
    const std::pair<CString, const char*> cases[] = {
        {s.Left(3), "abc"},
        {s.Left(-1), ""},
        {s.Left(99), "abcdef"},
        {s.Right(2), "ef"},
        {s.Right(-5), ""},
        {s.Right(99), "abcdef"},
        {s.Mid(2), "cdef"},
        {s.Mid(-2), "abcdef"},
        {s.Mid(6), ""},
        {s.Mid(99), ""},
        {s.Mid(1, 2), "bc"},
        {s.Mid(4, 99), "ef"},
        {s.Mid(-3, 2), "ab"},
        {s.Mid(2, -1), ""},
        {s.Mid(2, 0x7FFFFFFF), "cdef"},
        {s.SpanIncluding("abx"), "ab"},
        {s.SpanExcluding("dc"), "ab"},
        {s.SpanIncluding(""), ""},
    };
    for (const auto& [got, expected] : cases)
        EXPECT_EQ(got, expected);
}

TEST(CStringSearch, FindAndFriends)
{
    const CString s = "a.b.c";
    EXPECT_EQ(s.Find('.'), 1);
    EXPECT_EQ(s.Find('.', 2), 3);
    // 5 is the length of the text. No character can be found there, but the empty string still
    // matches at 5 and no longer at 6.
    EXPECT_EQ(s.Find('.', 5), -1);
    EXPECT_EQ(s.Find('.', -1), -1);
    EXPECT_EQ(s.Find("b.c"), 2);
    EXPECT_EQ(s.Find("b", 3), -1);
    EXPECT_EQ(s.Find(""), 0);
    EXPECT_EQ(s.Find("", 5), 5);
    EXPECT_EQ(s.Find("", 6), -1);
    EXPECT_EQ(s.Find(static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(s.ReverseFind('.'), 3);
    EXPECT_EQ(s.ReverseFind('x'), -1);
    // The earliest match in the text counts, not the order of the set: 'b' at 2 comes before 'c'
    // at 4.
    EXPECT_EQ(s.FindOneOf("cb"), 2);
    EXPECT_EQ(s.FindOneOf(""), -1);
}

TEST(CStringEdit, ReplaceCountsAndNeverLoops)
{
    CString s = "aaa";
    // The search goes on behind the inserted text; otherwise the new "aa" would be matched without
    // end.
    EXPECT_EQ(s.Replace("a", "aa"), 3);
    EXPECT_EQ(s, "aaaaaa");
    EXPECT_EQ(s.Replace("aa", ""), 3);
    EXPECT_EQ(s, "");
    s = "x\\y\\z";
    EXPECT_EQ(s.Replace('\\', '/'), 2);
    EXPECT_EQ(s, "x/y/z");
    // An empty search text replaces nothing, while a null replacement in the next call deletes the
    // matches.
    EXPECT_EQ(s.Replace("", "q"), 0);
    EXPECT_EQ(s.Replace("/", nullptr), 2);
    EXPECT_EQ(s, "xyz");
    s = "abab";
    EXPECT_EQ(s.Replace(s.Mid(0, 2), "-"), 2);
    EXPECT_EQ(s, "--");
    s = "banana";
    EXPECT_EQ(s.Remove('a'), 3);
    EXPECT_EQ(s, "bnn");
}

TEST(CStringEdit, InsertAndDeleteClamp)
{
    CString s = "ace";
    // Insert and Delete return the new length. Positions are clamped, so 99 appends and -4 puts
    // ">" in front. Delete(4, 99) then takes only "fg", and a start past the end or a negative
    // count removes nothing.
    EXPECT_EQ(s.Insert(1, 'b'), 4);
    EXPECT_EQ(s.Insert(99, "fg"), 6);
    EXPECT_EQ(s.Insert(-4, ">"), 7);
    EXPECT_EQ(s, ">abcefg");
    EXPECT_EQ(s.Delete(0), 6);
    EXPECT_EQ(s.Delete(4, 99), 4);
    EXPECT_EQ(s.Delete(99, 1), 4);
    EXPECT_EQ(s.Delete(1, -2), 4);
    EXPECT_EQ(s, "abce");
}

TEST(CStringEdit, TrimVariants)
{
    // A set is a group of single characters in no order, so "yx" strips "xy" too. An empty set
    // strips nothing, not even spaces.
    const struct
    {
        CString got;
        const char* expected;
    } cases[] = {
        {CString(" \t a b \r\n").Trim(), "a b"},  {CString("  a ").TrimLeft(), "a "},
        {CString("  a ").TrimRight(), "  a"},     {CString("xxaxx").Trim('x'), "a"},
        {CString("xyaxy").TrimLeft("yx"), "axy"}, {CString("xyaxy").TrimRight("yx"), "xya"},
        {CString("xxxx").Trim('x'), ""},          {CString("   ").Trim(), ""},
        {CString(" a ").Trim(""), " a "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(CStringCase, UpperLowerAndReverseKeepUtf8Valid)
{
    // The literal is split because a hex escape takes in every hex digit after it, and the "e"
    // would be read as part of the number. The sharp s has no single capital here and stays as it
    // is.
    CString s = "Stra\xC3\x9F"
                "e \xC3\xA9t\xC3\xA9";
    EXPECT_EQ(s.MakeUpper(), "STRA\xC3\x9F"
                             "E \xC3\x89T\xC3\x89");
    EXPECT_EQ(s.MakeLower(), "stra\xC3\x9F"
                             "e \xC3\xA9t\xC3\xA9");
    CString r = "a\xC3\xA9"
                "b";
    EXPECT_EQ(r.MakeReverse(), "b\xC3\xA9"
                               "a");
    CString legacy = "caf\xE9"; // Windows-1252 text keeps its byte form
    EXPECT_EQ(legacy.MakeUpper(), "CAF\xC9");
    // The middle character takes two UTF-16 units. Reversing has to keep that pair in order, or
    // the text would no longer be valid.
    CStringW w(u"a\U0001F600b");
    w.MakeReverse();
    EXPECT_EQ(Narrow(w), "b\xF0\x9F\x98\x80"
                         "a");
}

TEST(CStringCompare, OrdersAndOperators)
{
    const CString a = "apple";
    const CString b = "Banana";
    EXPECT_GT(a.Compare(b), 0); // by character code: 'B' < 'a'
    EXPECT_LT(a.CompareNoCase(b), 0);
    EXPECT_EQ(CString("\xC3\x89t\xC3\xA9").CompareNoCase("\xC3\xA9T\xC3\x89"), 0);
    // Null ranks below any text that is not empty.
    EXPECT_EQ(a.Compare(nullptr), 1);
    EXPECT_EQ(CString().Compare(""), 0);
    EXPECT_LT(CString("a").Compare("\xC3\xA9"), 0); // UTF-8 bytes compare unsigned

    EXPECT_TRUE(a == "apple");
    EXPECT_TRUE("apple" == a);
    EXPECT_TRUE(a != "Apple");
    EXPECT_TRUE("Apple" != a);
    EXPECT_TRUE(b < a);
    EXPECT_TRUE("B" < a);
    EXPECT_TRUE(a > "B");
    EXPECT_TRUE(a >= a);
    EXPECT_TRUE(b <= "Banana");
    EXPECT_TRUE(CString("x") == 'x');
    EXPECT_TRUE('y' != CString("x"));
}

TEST(CStringConcatenate, WithStringsAndCharacters)
{
    CString s = CString("a") + "b" + 'c';
    s = "<" + s + CString(">");
    s = '[' + s + ']';
    EXPECT_EQ(s, "[<abc>]");
    s += "d";
    s += 'e';
    s += CString("f");
    s += u"\u00E9";
    EXPECT_EQ(s, "[<abc>]def\xC3\xA9");
    // A character with a count repeats it, while text with a count takes that many characters from
    // its start.
    EXPECT_EQ(CString('-', 3), "---");
    EXPECT_EQ(CString("abcdef", 3), "abc");
    EXPECT_EQ(CString(std::string_view("view")), "view");
    EXPECT_EQ(CString(static_cast<const char*>(nullptr)), "");
}

TEST(CStringAccess, IndexingAndCharacters)
{
    CString s = "abc";
    EXPECT_EQ(s[std::size_t(1)], 'b');
    EXPECT_EQ(s[2], 'c');
    // Reading past the end gives NUL, and writing there, as SetAt(7) does below, changes nothing.
    EXPECT_EQ(s.GetAt(5), '\0');
    s.SetAt(0, 'x');
    s.SetAt(7, 'y');
    EXPECT_EQ(s, "xbc");
    const char* p = s;
    EXPECT_STREQ(p, "xbc");
    EXPECT_EQ(CString::StringLength("four"), 4);
    EXPECT_EQ(CString::StringLength(nullptr), 0);
}

TEST(CStringBuffer, GetBufferAndRelease)
{
    CString s = "abc";
    // The size leaves out the NUL, so 11 is just enough. ReleaseBuffer then measures the text up
    // to its NUL; given a length, as below, it cuts there.
    char* p = s.GetBuffer(11);
    std::strcpy(p, "longer text"); // eleven characters and the NUL
    s.ReleaseBuffer();
    EXPECT_EQ(s, "longer text");

    p = s.GetBuffer();
    p[0] = 'L';
    s.ReleaseBuffer(4);
    EXPECT_EQ(s, "Long");

    // Sets the length at once, unlike GetBuffer, so GetLength answers 2 before the buffer is
    // released.
    p = s.GetBufferSetLength(2);
    EXPECT_EQ(s.GetLength(), 2);
    p[1] = '!';
    s.ReleaseBuffer();
    EXPECT_EQ(s, "L!");

    // Asking for more room keeps the existing text, so its first letter is still there after the
    // cut.
    s.GetBuffer(20);
    s.ReleaseBufferSetLength(1);
    EXPECT_EQ(s, "L");

    s.Preallocate(100);
    EXPECT_GE(s.GetAllocLength(), 100);
    s.FreeExtra();
    s.LockBuffer()[0] = 'M';
    s.UnlockBuffer();
    EXPECT_EQ(s, "M");
    s.Truncate(0);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringCopy, CopiesAreIndependent)
{
    CString a = "shared";
    CString b = a;
    // Whether or not the two share storage until now, a write to one must not show in the other.
    b.SetAt(0, 'S');
    EXPECT_EQ(a, "shared");
    EXPECT_EQ(b, "Shared");
    CString c = std::move(b);
    EXPECT_EQ(c, "Shared");
}

TEST(CStringConversion, Utf8Utf16AndCp1252)
{
    const CString text = "R\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
    const CStringW wide(text);
    // Six letters, two spaces and the euro sign take one unit each and the last character two: 9 +
    // 2 = 11.
    EXPECT_EQ(wide.GetLength(), 11);
    EXPECT_EQ(wide.GetAt(1), 0x00E9);
    EXPECT_EQ(CString(wide), text);

    const CStringW legacy("caf\xE9"); // 8-bit text from a Windows file
    EXPECT_EQ(legacy.GetAt(3), 0x00E9);
    EXPECT_EQ(CString(legacy), "caf\xC3\xA9");

    CString assigned;
    assigned = u"\u00E9";
    EXPECT_EQ(assigned, "\xC3\xA9");
    CStringW w;
    w = "x";
    w += "\xC3\xA9";
    EXPECT_EQ(Narrow(w), "x\xC3\xA9");
}

TEST(CStringConversion, AtlConversionClasses)
{
    const CA2W wide("\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(std::u16string(wide), u"\u00E9t\u00E9");
    const CW2A narrow(u"\u20AC");
    EXPECT_STREQ(narrow, "\xE2\x82\xAC");
    // The code page decides the bytes: the euro sign is one byte in 1252 but three in the UTF-8
    // used by default.
    const CW2A cp1252(u"\u20AC", 1252);
    EXPECT_STREQ(cp1252, "\x80");
    const CA2W fromCp1252("\x80", 1252);
    EXPECT_EQ(std::u16string(fromCp1252), u"\u20AC");
    EXPECT_STREQ(CT2A("same"), "same");
    EXPECT_STREQ(CT2CA("same"), "same");
    EXPECT_EQ(static_cast<LPWSTR>(CA2W(nullptr)), nullptr);
}

TEST(CStringConversion, UsesConversionKeepsTextForTheScope)
{
    USES_CONVERSION;
    // The converted texts stay valid until the function ends and need no freeing, so several can
    // be in use together.
    LPCWSTR first = A2W("first");
    LPCWSTR second = T2OLE("second");
    LPCSTR back = W2A(first);
    EXPECT_EQ(std::u16string(first), u"first");
    EXPECT_EQ(std::u16string(second), u"second");
    EXPECT_STREQ(back, "first");
    EXPECT_STREQ(OLE2T(u"\u00E9"), "\xC3\xA9");
    EXPECT_STREQ(T2A("t"), "t");

    // A BSTR, by contrast, belongs to the caller and has to be freed.
    BSTR b = A2BSTR("bstr");
    EXPECT_EQ(SysStringLen(b), 4u);
    SysFreeString(b);
}

TEST(CStringSystem, BstrAndEnvironment)
{
    const CString s = "\xC3\xA9t\xC3\xA9";
    BSTR b = s.AllocSysString();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::u16string(b, SysStringLen(b)), u"\u00E9t\u00E9");
    // Replaces the string that b refers to and updates b, so only the final one is freed here.
    CString("x").SetSysString(&b);
    EXPECT_EQ(std::u16string(b, SysStringLen(b)), u"x");
    SysFreeString(b);

    setenv("NODARA_STRING_TEST", "value", 1);
    CString v = "old";
    EXPECT_TRUE(v.GetEnvironmentVariable("NODARA_STRING_TEST"));
    EXPECT_EQ(v, "value");
    unsetenv("NODARA_STRING_TEST");
    // A missing variable answers FALSE and also clears the earlier "value".
    EXPECT_FALSE(v.GetEnvironmentVariable("NODARA_STRING_TEST"));
    EXPECT_TRUE(v.IsEmpty());
}

TEST(CStringResources, LoadsFromTheProgramsStringTable)
{
    // data/StringResources.rc, compiled into this test program.
    const std::pair<UINT, const char*> cases[] = {{101, "Plain text"}, {102, "Grüße"}};
    // Each text is loaded both narrow and wide; converting the wide one back must give the same
    // bytes.
    for (const auto& [nID, pszText] : cases) {
        SCOPED_TRACE(nID);
        CString s;
        EXPECT_TRUE(s.LoadString(nID));
        EXPECT_EQ(s, pszText);
        CStringW w;
        EXPECT_TRUE(w.LoadString(nID));
        EXPECT_EQ(CString(w), pszText);
    }
}

TEST(CStringResources, MissingStringLeavesTheStringEmpty)
{
    CString s = "old";
    EXPECT_FALSE(s.LoadString(12345));
    EXPECT_TRUE(s.IsEmpty());
    // A number this small in place of a pointer is taken as a string ID, not as an address to read
    // from.
    EXPECT_EQ(CString(reinterpret_cast<LPCSTR>(12345)), "");
    s = "old";
    // With a number first, Format loads its format from the string table; when that fails, the old
    // text has to go as well.
    s.Format(12345u, 1);
    EXPECT_TRUE(s.IsEmpty());
}

} // namespace
