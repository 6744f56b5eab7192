/*
 * Checks CStringEx through its visible text: cutting the tail, converting to and from GUIDs,
 * encoding as UTF-8, taking wide or null input and changing case. The tests share no state, and
 * most compare the C string after one call.
 */
#include <Px8ImpExp/StringEx.h>

#include <gtest/gtest.h>

namespace {

TEST(StringEx, DeleteToEndOnlyInsideTheText)
{
    // The index counts the characters kept. Both -1 and 4, the length itself, are outside the text
    // and leave it whole.
    const std::pair<int, const char*> cases[] = {{-1, "abcd"}, {4, "abcd"}, {0, ""}, {2, "ab"}};
    for (const auto& [index, expected] : cases) {
        SCOPED_TRACE(index);
        CStringEx text("abcd");
        text.DeleteToEnd(index);
        EXPECT_STREQ(text.c_str(), expected);
    }
}

TEST(StringEx, GuidTextBothWays)
{
    CStringEx text;
    text.StringFromGUID(GUID{});
    EXPECT_STREQ(text.c_str(), "{00000000-0000-0000-0000-000000000000}");
    EXPECT_TRUE(IsEqualGUID(text.ToGUID(), GUID{}));

    const GUID id = {0x7BBB5720, 0xCF42, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0, 0}};
    text.StringFromGUID(id);
    EXPECT_STREQ(text.c_str(), "{7BBB5720-CF42-11CF-A799-444553540000}");
    EXPECT_TRUE(IsEqualGUID(text.ToGUID(), id));
    text.to_lower();
    // Parsing accepts lower-case hex digits.
    EXPECT_TRUE(IsEqualGUID(text.ToGUID(), id));

    // Text that yields no GUID gives the zero GUID rather than an error.
    EXPECT_TRUE(IsEqualGUID(CStringEx("").ToGUID(), GUID{}));
    EXPECT_TRUE(IsEqualGUID(CStringEx("Not.A.Registered.Name").ToGUID(), GUID{}));
}

TEST(StringEx, Utf8EncodeReadsLatin1)
{
    // Each byte from 0x80 up becomes two: 0xE9 splits into 0xC0 | 3 and 0x80 | 0x29.
    const std::pair<const char*, const char*> cases[] = {
        {"\xE9", "\xC3\xA9"}, {"\x80", "\xC2\x80"}, {"plain", "plain"}, {"", ""}};
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(expected);
        const CStringEx source(text);
        EXPECT_STREQ(source.UTF8Encode().GetString(), expected);
        EXPECT_STREQ(source.c_str(), text); // unchanged
    }
}

TEST(StringEx, WideTextAndCase)
{
    CStringEx text("x");
    // A null BSTR replaces the old text with an empty one.
    text.SetBSTR(nullptr);
    EXPECT_STREQ(text.c_str(), "");
    text = u"Größe";
    EXPECT_STREQ(text.c_str(), "Größe");
    text.to_upper();
    CStringEx plain("Mixed Case");
    plain.to_upper();
    EXPECT_STREQ(plain.c_str(), "MIXED CASE");
    plain.to_lower();
    EXPECT_STREQ(plain.c_str(), "mixed case");
    const unsigned char bytes[] = "bytes";
    plain = bytes;
    EXPECT_STREQ(plain.c_str(), "bytes");
    plain = static_cast<const char*>(nullptr);
    EXPECT_STREQ(plain.c_str(), "");
}

} // namespace
