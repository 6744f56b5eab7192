#include "PagedefsTestSupport.h"

namespace {

using pagedefs_test::PagedefsFixture;

class TextDefTest : public PagedefsFixture
{
};

TEST_F(TextDefTest, AnEmptyTextMeasuresTwoPixelsPlusItsMargins)
{
    auto* pText = Make<CTextDef>("CTextDef");
    EXPECT_STREQ(pText->GetFontFace().GetString(), "Arial");
    EXPECT_EQ(pText->GetFontSize(), 14);
    EXPECT_EQ(pText->GetFontWeight(), 400);
    pText->SetText("", 1);
    EXPECT_EQ(pText->GetPositionRect().Width(), 2);

    auto* pPlain = Make<CTextDef>("CTextDef");
    auto* pWide = Make<CTextDef>("CTextDef");
    pWide->SetHorizontalTextMargin(5);
    pPlain->SetText("Project plan", 1);
    pWide->SetText("Project plan", 1);
    EXPECT_GT(pPlain->GetPositionRect().Width(), 2);
    EXPECT_GT(pPlain->GetPositionRect().Height(), 0);
    EXPECT_EQ(pWide->GetPositionRect().Width(), pPlain->GetPositionRect().Width() + 10);
}

TEST_F(TextDefTest, SettingATextGrowsTheItemOnlyWhenAskedAndNeverShrinksIt)
{
    auto* pMeasure = Make<CTextDef>("CTextDef");
    pMeasure->SetText("Milestones", 1);
    const CSize measured = pMeasure->GetPositionRect().Size();

    auto* pText = Make<CTextDef>("CTextDef");
    CRect small(0, 0, 1, 1);
    pText->SetPositionRect(small);
    pText->SetText("Milestones", 0);
    EXPECT_EQ(pText->GetPositionRect(), small);
    EXPECT_STREQ(pText->GetText().GetString(), "Milestones");

    CRect wide(0, 0, 300, 1);
    pText->SetPositionRect(wide);
    pText->SetText("Milestones", 1);
    EXPECT_EQ(pText->GetPositionRect(), CRect(0, 0, 300, measured.cy));
}

TEST_F(TextDefTest, LinksAndButtonsStartUnderlined)
{
    EXPECT_EQ(Make<CTextDef>("CTextDef")->GetFontUnderline(), 0);
    EXPECT_EQ(Make<CLinkDef>("CLinkDef")->GetFontUnderline(), 1);
    EXPECT_EQ(Make<CButtonDef>("CButtonDef")->GetFontUnderline(), 1);
    EXPECT_EQ(Make<CTextDef>("CTextDef")->GetTextAlignment(), TEXTALIGN_CENTER);
}

TEST_F(TextDefTest, AButtonWithoutAPressedPictureStoresNoneAndReadsEmpty)
{
    auto* pButton = Make<CButtonDef>("CButtonDef");
    pButton->SetDefaultImagePath("/srv/b/normal.png");
    pButton->SetHoveredImagePath("/srv/b/hover.png");
    const std::string xml = SaveTree(m_table, pButton, "xml");
    EXPECT_EQ(xml.find("m_pPressedImageFile"), std::string::npos);

    CPOM target(&m_factory);
    ASSERT_NE(LoadTree(target, xml, "xml"), nullptr);
    auto* pLoaded = dynamic_cast<CButtonDef*>(target.GetObjectA(pButton->GetObjectId()));
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_STREQ(pLoaded->GetDefaultImagePath().GetString(), "/srv/b/normal.png");
    EXPECT_STREQ(pLoaded->GetHoveredImagePath().GetString(), "/srv/b/hover.png");
    EXPECT_STREQ(pLoaded->GetPressedImagePath().GetString(), "");
}

TEST_F(TextDefTest, ACopiedButtonHasHandlesOfItsOwn)
{
    auto* pButton = Make<CButtonDef>("CButtonDef");
    pButton->SetText("Next", 1);
    pButton->SetPressedTextColor(0x00FF00);
    pButton->SetPressedImagePath("/srv/b/down.png");
    auto* pCopy = Make<CButtonDef>("CButtonDef");
    ASSERT_EQ(pCopy->CloneFrom(pButton), 1);
    EXPECT_STREQ(pCopy->GetText().GetString(), "Next");
    EXPECT_EQ(pCopy->GetPressedTextColor(), 0x00FF00u);
    pButton->SetPressedImagePath("/srv/b/other.png");
    EXPECT_STREQ(pCopy->GetPressedImagePath().GetString(), "/srv/b/down.png");
    // Deleting the original leaves the copy's pictures alone.
    pButton->Delete();
    EXPECT_STREQ(pCopy->GetPressedImagePath().GetString(), "/srv/b/down.png");
}

TEST_F(TextDefTest, ALinkStoredBeforeItHadColoursKeepsBlack)
{
    auto* pLink = Make<CLinkDef>("CLinkDef");
    pLink->SetPressedTextColor(0x123456);
    pLink->SetHoveredTextColor(0x654321);
    const std::string xml =
        WithoutAttribute(WithoutAttribute(SaveTree(m_table, pLink, "xml"), "m_pressedTextColor"),
                         "m_hoveredTextColor");
    CPOM target(&m_factory);
    ASSERT_NE(LoadTree(target, xml, "xml"), nullptr);
    auto* pLoaded = dynamic_cast<CLinkDef*>(target.GetObjectA(pLink->GetObjectId()));
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetPressedTextColor(), 0u);
    EXPECT_EQ(pLoaded->GetHoveredTextColor(), 0u);
}

} // namespace
