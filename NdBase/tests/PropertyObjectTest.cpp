#include <NdBase/PropertyIds.h>
#include <NdBase/PropertyObject.h>
#include <Tools/FontInfo.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Opens the protected writers to the tests.
class Writer : public CPropertyObject
{
public:
    bool GetProperties(CString& properties) override
    {
        properties += ConvertToCheckBoxTag(PROP_TAB_GENERAL, PROP_WORD_WRAP, false);
        return true;
    }
    bool UpdateProperty(const CString&, const CString&) override { return false; }

    using CPropertyObject::ConvertToBrowseTag;
    using CPropertyObject::ConvertToCheckBoxTag;
    using CPropertyObject::ConvertToColorTag;
    using CPropertyObject::ConvertToComboBoxTag;
    using CPropertyObject::ConvertToEditTag;
    using CPropertyObject::ConvertToFontFaceTag;
    using CPropertyObject::ConvertToFontSizeTag;
    using CPropertyObject::ConvertToFontTag;
    using CPropertyObject::ConvertToFontTypeTag;
    using CPropertyObject::ReplaceInvalidCaracters;
};

TEST(PropertyDescriptor, WritersGiveTheExactElementTexts)
{
    Writer w;
    CFontInfo arial("Arial", 10, 1);
    CFontInfo verdana("Verdana", 8, 0);
    const std::pair<CString, const char*> cases[] = {
        {w.ConvertToEditTag("257", "210", "15", 0, 200, 1),
         R"(<Edit Tab="257" Name="210" Value="15" MinLength="0" MaxLength="200" ValidInputs="1"/>)"},
        {w.ConvertToEditTag("146", "149", "", -1, 255, 0),
         R"(<Edit Tab="146" Name="149" Value="" MinLength="0" MaxLength="255" ValidInputs="0"/>)"},
        {w.ConvertToEditTag("146", "122", "-3", -5, 5, 1),
         R"(<Edit Tab="146" Name="122" Value="-3" MinLength="-5" MaxLength="5" ValidInputs="1"/>)"},
        {w.ConvertToEditTag("146", "149", "a\"b<c>&d", 0, 10, 0),
         R"(<Edit Tab="146" Name="149" Value="a&quot;b&lt;c&gt;&amp;d" MinLength="0" MaxLength="10" ValidInputs="0"/>)"},
        {w.ConvertToComboBoxTag("262", "261", "Left & right", "Left\tCenter\t<Right>"),
         "<ComboBox Tab=\"262\" Name=\"261\" Value=\"Left &amp; right\" "
         "ChoseList=\"Left\tCenter\t&lt;Right&gt;\"/>"},
        {w.ConvertToComboBoxTag("146", "189", "", ""),
         R"(<ComboBox Tab="146" Name="189" Value="" ChoseList=""/>)"},
        {w.ConvertToCheckBoxTag("146", "542", false),
         R"(<CheckBox Tab="146" Name="542" Value="0"/>)"},
        {w.ConvertToCheckBoxTag("146", "416", true),
         R"(<CheckBox Tab="146" Name="416" Value="1"/>)"},
        {w.ConvertToColorTag("146", "260", 0xFFFFFFFF, 0xFFFFFFFF, false),
         R"(<Color Tab="146" Name="260" Value="4294967295" DefaultValue="4294967295" AllowTrans="0"/>)"},
        {w.ConvertToColorTag("257", "256", 0x00000000, 0xFFFEFEAE, true),
         R"(<Color Tab="257" Name="256" Value="0" DefaultValue="4294901422" AllowTrans="1"/>)"},
        {w.ConvertToFontTag("262", "180", &arial, &verdana),
         "<Font Tab=\"262\" Name=\"180\" Value=\"Arial\t10\t1\" DefaultValue=\"Verdana\t8\t0\"/>"},
        {w.ConvertToFontFaceTag("Hidden", "156", "A&B", "C&D"),
         R"(<FontFace Tab="Hidden" Name="156" Value="A&amp;B" DefaultValue="C&D"/>)"},
        {w.ConvertToFontSizeTag("Hidden", "153", 12, -1),
         R"(<FontSize Tab="Hidden" Name="153" Value="12" DefaultValue="-1"/>)"},
        {w.ConvertToFontTypeTag("Hidden", "155", 3, 0),
         R"(<FontType Tab="Hidden" Name="155" Value="3" DefaultValue="0"/>)"},
        {w.ConvertToBrowseTag("269", "268", "/maps/a&b.png", "Pictures (*.png)|*.png&*.jpg|"),
         R"(<Browse Tab="269" Name="268" Value="/maps/a&amp;b.png" Extensions="Pictures (*.png)|*.png&*.jpg|"/>)"},
    };
    for (const auto& [actual, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_STREQ(actual.GetString(), expected);
    }
}

TEST(PropertyDescriptor, EscapingDoesNotEscapeItsOwnEntities)
{
    Writer w;
    const std::pair<const char*, const char*> cases[] = {
        {"\"<>&", "&quot;&lt;&gt;&amp;"},
        {"&amp;", "&amp;amp;"},
        {"it's\ta\nline", "it's\ta\nline"},
        {"", ""},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        CString text(input);
        w.ReplaceInvalidCaracters(text);
        EXPECT_STREQ(text.GetString(), expected);
    }
}

TEST(PropertyDescriptor, WritersLeaveTheCallersArgumentsAlone)
{
    Writer w;
    const CString value("a<b");
    w.ConvertToEditTag("146", "149", value, 0, 9, 0);
    w.ConvertToComboBoxTag("146", "149", value, value);
    EXPECT_STREQ(value.GetString(), "a<b");
}

TEST(PropertyDescriptor, GetPropertiesAppendsAndTheBaseAnswersNothing)
{
    Writer w;
    CString text("<X/>");
    EXPECT_TRUE(w.GetProperties(text));
    EXPECT_STREQ(text.GetString(), R"(<X/><CheckBox Tab="146" Name="542" Value="0"/>)");
    for (const CString& id : {PROP_BRANCH_COLOR, PROP_LINK_TYPE, CString("nonsense"), CString()})
        EXPECT_TRUE(w.GetProperty(id).IsEmpty());
}

TEST(PropertyIdentifiers, AreTheDecimalTextsOfDistinctNumbers)
{
    const CString ids[] = {PROP_TAB_GENERAL,        PROP_TAB_BRANCHES,       PROP_TAB_TEXT,
                           PROP_TAB_PICTURE,        PROP_LINK_TYPE,          PROP_PATH,
                           PROP_PICTURE_PATH,       PROP_BG_COLOR,           PROP_TEXT_BG_COLOR,
                           PROP_SHOW_TASK_INFO_MAP, PROP_SHOW_TASK_INFO_NODE};
    const char* expected[] = {"146", "257", "262", "269", "77001", "273",
                              "268", "154", "179", "686", "690"};
    std::set<std::string> seen;
    for (size_t i = 0; i < std::size(ids); ++i) {
        EXPECT_STREQ(ids[i].GetString(), expected[i]);
        seen.insert(ids[i].GetString());
    }
    EXPECT_EQ(seen.size(), std::size(ids));
    EXPECT_STREQ(PROP_TAB_HIDDEN.GetString(), "Hidden");
}

} // namespace
