#include <Tools/FileNames.h>

#include <gtest/gtest.h>

namespace {

TEST(FileNamesTest, MakeFileNameValid)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a:b\r\nc?", "ab c"},
        {"\\/:*?\"><|", ""},
        {"one\ntwo\rthree\tfour", "one two three four"},
        {"\n\r", "  "},
        {"plan 2.ndp", "plan 2.ndp"},
    };
    for (const auto& [given, expected] : cases) {
        SCOPED_TRACE(given);
        CString name(given);
        MakeFileNameValid(name);
        EXPECT_STREQ(name.GetString(), expected);
    }
}

TEST(FileNamesTest, ReplaceInvalidCharacters)
{
    const std::pair<const char*, const char*> cases[] = {
        {"\xC3\x86r\xC3\xB8 \xC3\x96l-2", "AEroe_OEl_2"}, // UTF-8
        {"\xC6r\xF8 \xD6l-2", "AEroe_OEl_2"},             // the same in Windows-1252
        {"Stra\xC3\x9F"
         "e_9",
         "Strasse_9"},
        {"\xC3\xA5\xC3\xA7\xC3\xAF\xC3\xB9\xC3\xBC", "aaciuue"},
        {"\xC3\x81", "_"},            // an accented letter without a spelling
        {"\xE2\x82\xAC", "_"},        // one character, one '_'
        {"\x80\xBF\xFD\xFF", "____"}, // bytes that are no UTF-8
        {"\xC3", "_"},                // a cut sequence is read as Windows-1252
        {"\xC4", "AE"},
        {"", ""},
    };
    for (const auto& [given, expected] : cases) {
        SCOPED_TRACE(given);
        EXPECT_STREQ(ReplaceInvalidCharacters(given).GetString(), expected);
    }
}

} // namespace
