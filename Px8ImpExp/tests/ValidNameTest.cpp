/*
 * Checks two sets of name rules, ordinary and strict, and the temp folder lookup, mostly with
 * tables of inputs and expected results. One test covers the verdicts of both sets, the next their
 * repairs, made in place. The last test changes the TMP variable of the whole process and puts it
 * back at its end.
 */
#include <Px8ImpExp/StringEx.h>
#include <Px8ImpExp/ValidName.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

TEST(NameRules, OrdinaryAndStrictRules)
{
    const std::pair<const char*, int> ordinary[] = {
        {"A.B", 0}, {"1A", 0}, {"A_B", 1}, {"\xC3\x89tape", 1}, {"", 0}, {"a=b", 0}, {"a\xA4", 0}};
    for (const auto& [text, valid] : ordinary) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ValidName(text), valid);
    }
    EXPECT_EQ(ValidName(nullptr), 0);

    const std::pair<const char*, int> strict[] = {{"_a1", 1}, {"a-b", 0}, {"", 0}, {"9a", 0}};
    for (const auto& [text, valid] : strict) {
        SCOPED_TRACE(text);
        EXPECT_EQ(IsStrictName(text), valid);
    }
}

TEST(NameRules, RepairsInPlace)
{
    const std::pair<const char*, const char*> ordinary[] = {
        {"--", ""}, {"3 Boxes!", "__Boxes_"}, {"ok", "ok"}, {"7", ""}};
    for (const auto& [text, expected] : ordinary) {
        SCOPED_TRACE(text);
        CStringEx name(text);
        MakeValidName(name);
        EXPECT_STREQ(name.c_str(), expected);
    }
    // A writable array, as the repair works in place; the last letter's two bytes each become an
    // underscore.
    char strict[] = "2 a-b\xC3\xA9";
    MakeValidNameStrict(strict);
    EXPECT_STREQ(strict, "__a_b__");
}

TEST(NameRules, TempFolderIsAlwaysTerminated)
{
    const std::string folder = ::testing::TempDir() + "px8-temp";
    std::filesystem::create_directories(folder);
    const char* previous = std::getenv("TMP");
    const std::string saved = previous ? previous : "";
    setenv("TMP", (folder + "/").c_str(), 1);
    char buffer[MAX_PATH];
    GetTempFolder(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), folder + "/");
    char small[5];
    // Filled without a zero byte, so the terminator must come from the call: four characters fit
    // in five bytes.
    std::memset(small, 'x', sizeof small);
    GetTempFolder(small, sizeof small);
    EXPECT_EQ(std::string(small), (folder + "/").substr(0, 4));
    if (previous)
        setenv("TMP", saved.c_str(), 1);
    else
        unsetenv("TMP");
    std::filesystem::remove_all(folder);
}

} // namespace
