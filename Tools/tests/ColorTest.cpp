#include "GdiplusSession.h"

#include <Tools/Color.h>

#include <string>
#include <vector>

namespace {

class ColorTest : public GdiplusSession
{
protected:
    void SetUp() override
    {
        GdiplusSession::SetUp();
        CColor::SetTranslucentResultHandler(
            [this](const char* text) { m_messages.push_back(text); });
    }
    void TearDown() override
    {
        CColor::SetTranslucentResultHandler({});
        GdiplusSession::TearDown();
    }

    std::vector<std::string> m_messages;
};

TEST_F(ColorTest, ConversionsKeepTheChannels)
{
    const Gdiplus::Color fromRef = CColor::SetFromColorRef(RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(fromRef.GetValue(), 0xFF112233u);
    EXPECT_EQ(CColor::SetAlpha(fromRef, 0x40).GetValue(), 0x40112233u);
    EXPECT_EQ(CColor::Lighten(fromRef, 50).GetValue(), fromRef.GetValue());
    EXPECT_EQ(CColor::GetHighLightBGColor().GetValue(), 0xFFCCD4E1u);
    EXPECT_EQ(CColor::GetHighLightColor().GetValue(),
              CColor::SetFromColorRef(GetSysColor(COLOR_HIGHLIGHT)).GetValue());
    EXPECT_EQ(CColor::Get3DFaceColor().GetValue(),
              CColor::SetFromColorRef(GetSysColor(COLOR_BTNFACE)).GetValue());
    EXPECT_EQ(CColor::GetShadowColor().GetValue(),
              CColor::SetFromColorRef(GetSysColor(COLOR_BTNSHADOW)).GetValue());
}

TEST_F(ColorTest, SolidColourOverAnOpaqueBackground)
{
    EXPECT_EQ(
        CColor::GetAsSolidColor(Gdiplus::Color(0xFF123456), Gdiplus::Color(0xFFFFFFFF)).GetValue(),
        0xFF123456u);
    const Gdiplus::Color grey =
        CColor::GetAsSolidColor(Gdiplus::Color(0x80000000), Gdiplus::Color(0xFFFFFFFF));
    EXPECT_EQ(grey.GetA(), 255);
    EXPECT_EQ(grey.GetR(), grey.GetG());
    EXPECT_EQ(grey.GetG(), grey.GetB());
    EXPECT_NEAR(grey.GetR(), 127, 1);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(ColorTest, ATranslucentResultIsPointedOut)
{
    const Gdiplus::Color result =
        CColor::GetAsSolidColor(Gdiplus::Color(0x40FF0000), Gdiplus::Color(0x400000FF));
    EXPECT_LT(result.GetA(), 255);
    EXPECT_EQ(m_messages, std::vector<std::string>{"!"});
}

} // namespace
