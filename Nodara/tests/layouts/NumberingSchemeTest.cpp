// Outline numbers of index paths under the built-in and the user's own numbering schemes.

#include "layouts/NumberingScheme.h"

#include "../states/MapViewFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mapviewtest::CAppSandbox;

// Checks how an index path such as 1.2.3 is turned into an outline number by a scheme's pattern,
// and how the list of schemes is built up. The parameterised test looks up a pattern by scheme
// index and formats one path with it; the load tests cover the order of the schemes, custom ones
// read from the application profile, and the current scheme. A CNumberingScheme reads the custom
// schemes when it is constructed, so the sandbox and its profile entries have to be in place
// first.
struct NumberingCase
{
    int nScheme;
    const char* pszPath;
    const char* pszExpected;
};

class NumberingSchemeTest : public ::testing::TestWithParam<NumberingCase>
{
protected:
    // A member, so it exists before the test body constructs its CNumberingScheme.
    CAppSandbox m_sandbox;
};

TEST_P(NumberingSchemeTest, FormatsThePath)
{
    CNumberingScheme schemes;
    const NumberingCase& c = GetParam();
    EXPECT_EQ(std::string(schemes.GetNumberText(c.pszPath, schemes.GetSchemePattern(c.nScheme))),
              c.pszExpected);
}

// Letters repeat after z: 27 is AA, and 30 = 26 + 4 is DD. In Roman numerals 12345 becomes !
// followed by 2345, MMCCCXLV. A path with more levels than the pattern gives an empty text, as
// nine levels do under scheme 1, while scheme 7 still numbers nine.
INSTANTIATE_TEST_SUITE_P(
    BuiltIn, NumberingSchemeTest,
    ::testing::Values(NumberingCase{1, "1", "1."}, NumberingCase{1, "1.2", "1. 2"},
                      NumberingCase{1, "1.2.3", "1. 2. 3"},
                      // Six and eight levels: the decimal scheme numbers as deep as the others.
                      NumberingCase{1, "1.1.1.1.1.1", "1. 1. 1. 1. 1. 1"},
                      NumberingCase{1, "1.1.1.1.1.1.1.1", "1. 1. 1. 1. 1. 1. 1. 1"},
                      NumberingCase{1, "1.1.1.1.1.1.1.1.1", ""}, NumberingCase{4, "1", "a. "},
                      NumberingCase{4, "1.2", "a.  b"}, NumberingCase{6, "1.2.3", "1. b. iii"},
                      NumberingCase{7, "1.2.3.4", "I. B. 3. d"},
                      NumberingCase{7, "1.1.1.1.1.1.1.1.1", "I. A. 1. a. 1. I. A. 1. a"},
                      NumberingCase{5, "1.1.1.1.1.1.1.1.1", ""}, NumberingCase{0, "1", ""},
                      NumberingCase{0, "1.2.3", ""}, NumberingCase{5, "30", "DD."},
                      NumberingCase{5, "27", "AA."}, NumberingCase{4, "26", "z. "},
                      NumberingCase{3, "1994", "MCMXCIV."}, NumberingCase{3, "12345", "!MMCCCXLV."},
                      NumberingCase{2, "4.9", "iv. ix"}, NumberingCase{1, "", ""},
                      // "1" copies the component as written.
                      NumberingCase{1, "01.2", "01. 2"}));

TEST(NumberingSchemeLoadTest, BuiltInSchemesAreNamedAndOrdered)
{
    CAppSandbox sandbox;
    CNumberingScheme schemes;
    ASSERT_EQ(schemes.GetSchemeCount(), 8);
    EXPECT_EQ(std::string(schemes.GetSchemeName(0)), "No numbering scheme");
    EXPECT_EQ(std::string(schemes.GetSchemePattern(0)), "");
    EXPECT_EQ(std::string(schemes.GetSchemeName(6)), "1, 1.a, 1.a.i, ...");
    // The eight schemes have indices 0 to 7; an index past the end or below zero gives an empty
    // text instead of failing.
    EXPECT_EQ(std::string(schemes.GetSchemeName(8)), "");
    EXPECT_EQ(std::string(schemes.GetSchemePattern(-1)), "");
}

TEST(NumberingSchemeLoadTest, CustomSchemesFollowUpToTheFirstBadOne)
{
    CAppSandbox sandbox;
    sandbox.App().WriteProfileString("CustomNumberingSchemes", "CustomNumbering_0",
                                     "Brackets#(1)@(a)@");
    // An entry is a name and a pattern separated by #. This one has none, so reading ends here and
    // the valid entry after it is not reached: 8 + 1 = 9 schemes.
    sandbox.App().WriteProfileString("CustomNumberingSchemes", "CustomNumbering_1", "no separator");
    sandbox.App().WriteProfileString("CustomNumberingSchemes", "CustomNumbering_2", "Late#1@");
    CNumberingScheme schemes;
    ASSERT_EQ(schemes.GetSchemeCount(), 9);
    EXPECT_EQ(std::string(schemes.GetSchemeName(8)), "Brackets");
    EXPECT_EQ(std::string(schemes.GetNumberText("1", schemes.GetSchemePattern(8))), "(1)");
    EXPECT_EQ(std::string(schemes.GetNumberText("1.2", schemes.GetSchemePattern(8))), "");
    // Reading again stops at the same place and adds the good one once more.
    EXPECT_EQ(schemes.LoadCustomSchemes("CustomNumberingSchemes"), 1);
    EXPECT_EQ(schemes.GetSchemeCount(), 10);
}

TEST(NumberingSchemeLoadTest, AtMostTenCustomSchemesAreRead)
{
    CAppSandbox sandbox;
    for (int i = 0; i < 12; ++i)
        sandbox.App().WriteProfileString("CustomNumberingSchemes",
                                         ("CustomNumbering_" + std::to_string(i)).c_str(), "N#1@");
    CNumberingScheme schemes;
    // Twelve valid entries are offered and ten are read: 8 + 10 = 18.
    EXPECT_EQ(schemes.GetSchemeCount(), 18);
}

TEST(NumberingSchemeLoadTest, CurrentSchemeFormatsWhenNoPatternIsGiven)
{
    CAppSandbox sandbox;
    CNumberingScheme schemes;
    EXPECT_TRUE(schemes.GetNumberText(nullptr).IsEmpty());
    // The result is 1 only for a real change: choosing the current scheme again, or an index
    // outside 0 to 7, returns 0.
    EXPECT_EQ(schemes.SetCurrentScheme(schemes.GetCurrentScheme()), 0);
    EXPECT_EQ(schemes.SetCurrentScheme(8), 0);
    EXPECT_EQ(schemes.SetCurrentScheme(-1), 0);
    EXPECT_EQ(schemes.SetCurrentScheme(5), 1);
    // Without a pattern the scheme chosen above, number 5, is used.
    EXPECT_EQ(std::string(schemes.GetNumberText("2.3")), "B. C");
    EXPECT_FALSE(schemes.AddScheme(""));
    EXPECT_FALSE(schemes.AddScheme("plain"));
    // Only the first # separates name from pattern; later ones belong to the pattern, here b#1@.
    // An empty text or one without # is refused and adds nothing, so the new scheme has index 8.
    EXPECT_TRUE(schemes.AddScheme("a#b#1@"));
    EXPECT_EQ(std::string(schemes.GetSchemePattern(8)), "b#1@");
}

} // namespace
