// Merging the property descriptors of a selection: what all objects share, blanked differences,
// the font-style pairs, and the order and filter of the sheets.

#include "document/SelectionProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Sheet = CSelectionProperties::Sheet;

/// Merges the descriptor texts; "-" stands for an object that described nothing.
std::string MergeTexts(CSelectionProperties& merge, const std::vector<std::string>& texts,
                       Sheet sheet = CSelectionProperties::kGeneral)
{
    std::vector<CString> owned;
    owned.reserve(texts.size());
    std::vector<const CString*> descriptors;
    for (const std::string& text : texts) {
        owned.emplace_back(text.c_str());
        descriptors.push_back(text == "-" ? nullptr : &owned.back());
    }
    merge.Merge(descriptors, sheet);
    return merge.GetXml().GetString();
}

std::string Value(const CSelectionProperties& merge, const char* pszName)
{
    CString value = "<none>";
    return merge.GetProperty(pszName, &value) ? value.GetString() : "<none>";
}

std::string Edit(const char* pszTab, const char* pszName, const char* pszValue)
{
    return std::string("<Edit Tab=\"") + pszTab + "\" Name=\"" + pszName + "\" Value=\"" + pszValue
           + "\"/>";
}

TEST(SelectionPropertiesTest, OneObjectKeepsItsDescriptorsInTheSheetsOrderWithoutCounts)
{
    CSelectionProperties merge;
    ASSERT_TRUE(merge.IsReady());
    // 259 comes before 149 on the General tab; tab 262 after General; an unlisted one goes.
    const std::string xml = MergeTexts(
        merge, {Edit("262", "180", "Arial") + Edit("146", "149", "Name") + Edit("146", "259", "1")
                + Edit("146", "999", "x") + Edit("Hidden", "155", "1")});
    EXPECT_EQ(xml.find("VisitedCount"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("999"), std::string::npos) << xml;
    const auto at = [&xml](const char* pszName) {
        return xml.find(std::string("Name=\"") + pszName + "\"");
    };
    ASSERT_NE(at("259"), std::string::npos) << xml;
    EXPECT_LT(at("259"), at("149"));
    EXPECT_LT(at("149"), at("180"));
    EXPECT_LT(at("180"), at("155"));
    EXPECT_EQ(xml.find("<?xml"), std::string::npos) << xml;
    EXPECT_EQ(Value(merge, "149"), "Name");
}

TEST(SelectionPropertiesTest, OnlyWhatEverySelectedObjectHasStays)
{
    CSelectionProperties merge;
    // Two of three share 149: its count is 1, not 2, so it goes; 259 is on all three.
    MergeTexts(merge, {Edit("146", "149", "A") + Edit("146", "259", "1"),
                       Edit("146", "149", "A") + Edit("146", "259", "1"), Edit("146", "259", "1")});
    EXPECT_EQ(Value(merge, "149"), "<none>");
    EXPECT_EQ(Value(merge, "259"), "1");
    // An object that describes nothing still counts: nothing is shared with it.
    MergeTexts(merge, {Edit("146", "259", "1"), "-"});
    EXPECT_EQ(Value(merge, "259"), "<none>");
}

TEST(SelectionPropertiesTest, DifferingValuesAndDefaultsAreBlanked)
{
    CSelectionProperties merge;
    const auto color = [](const char* pszValue, const char* pszDefault) {
        return std::string("<Color Tab=\"146\" Name=\"259\" Value=\"") + pszValue
               + "\" DefaultValue=\"" + pszDefault + "\"/>";
    };
    std::string xml = MergeTexts(merge, {color("1", "7"), color("2", "7")});
    EXPECT_EQ(Value(merge, "259"), "");
    EXPECT_NE(xml.find("DefaultValue=\"\""), std::string::npos) << xml;
    // The default stays while the second object's value is the default.
    xml = MergeTexts(merge, {color("1", "2"), color("2", "9")});
    EXPECT_NE(xml.find("DefaultValue=\"2\""), std::string::npos) << xml;
    // Same element name needed: an Edit does not merge with a Color of the same property.
    MergeTexts(merge, {color("1", "1"), Edit("146", "259", "1")});
    EXPECT_EQ(Value(merge, "259"), "<none>");
}

TEST(SelectionPropertiesTest, FontStylesKeepTheSharedPart)
{
    struct Case
    {
        const char* first;
        const char* second;
        const char* merged;
    };
    const Case cases[] = {{"1", "3", "1"}, {"3", "2", "2"}, {"0", "3", ""},
                          {"1", "2", ""},  {"3", "0", ""},  {"2", "2", "2"}};
    CSelectionProperties merge;
    for (const Case& c : cases) {
        MergeTexts(merge, {Edit("Hidden", "155", c.first), Edit("Hidden", "155", c.second)});
        EXPECT_EQ(Value(merge, "155"), c.merged) << c.first << " and " << c.second;
    }
}

TEST(SelectionPropertiesTest, SeveralPicturesHaveNoPath)
{
    CSelectionProperties merge;
    MergeTexts(merge, {Edit("146", "273", "a.png") + Edit("269", "267", "40"),
                       Edit("146", "273", "a.png") + Edit("269", "267", "40")});
    EXPECT_EQ(Value(merge, "273"), "<none>");
    EXPECT_EQ(Value(merge, "267"), "40");
}

TEST(SelectionPropertiesTest, TheOutlineShowsNeitherTextNorBranchTabsNorHiddenOnes)
{
    CSelectionProperties merge;
    const std::string all = Edit("146", "149", "N") + Edit("262", "180", "Arial")
                            + Edit("257", "158", "1") + Edit("Hidden", "155", "1")
                            + Edit("269", "268", "p");
    MergeTexts(merge, {all}, CSelectionProperties::kOutline);
    for (const char* pszGone : {"180", "158", "155"})
        EXPECT_EQ(Value(merge, pszGone), "<none>") << pszGone;
    EXPECT_EQ(Value(merge, "149"), "N");
    EXPECT_EQ(Value(merge, "268"), "p");
    // The general sheet keeps the hidden ones for the formatting buttons.
    MergeTexts(merge, {all});
    EXPECT_EQ(Value(merge, "155"), "1");
}

TEST(SelectionPropertiesTest, MapTextsPassUnchangedAndBrokenTextHarmsNothing)
{
    CSelectionProperties merge;
    const std::string name = Edit("146", "149", "a &lt; b &amp; &quot;c&quot; 'd'");
    MergeTexts(merge, {name, name});
    EXPECT_EQ(Value(merge, "149"), "a < b & \"c\" 'd'");
    // Text that is not XML leaves nothing to show, and the next merge works again.
    MergeTexts(merge, {"<Edit Tab=\"x", name});
    EXPECT_EQ(Value(merge, "149"), "<none>");
    MergeTexts(merge, {name});
    EXPECT_EQ(Value(merge, "149"), "a < b & \"c\" 'd'");
}

} // namespace
