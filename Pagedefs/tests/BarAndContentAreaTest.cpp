/*
 * Checks how a bar grows around its items, how the background picture is switched off, what copies
 * of bars and content areas share with their source, and how a content area loads from a shortened
 * stream. The objects are made through the fixture's Make. The loading test saves one area, takes
 * a single attribute out of the XML and loads the rest into a fresh table, so the values that fall
 * back show the order of reading.
 */
#include "PagedefsTestSupport.h"

namespace {

using pagedefs_test::PagedefsFixture;

class BarAndContentAreaTest : public PagedefsFixture
{
};

TEST_F(BarAndContentAreaTest, ABarGrowsToHoldItsItemsWithoutMovingThem)
{
    auto* pBar = Make<CBarDef>("CBarDef");
    CRect barRect(0, 0, 400, 30);
    pBar->SetPositionRect(barRect);
    auto* pLink = Make<CLinkDef>("CLinkDef");
    CRect linkRect(420, 5, 500, 45);
    pLink->SetPositionRect(linkRect);
    EXPECT_EQ(pBar->AddChildItem(pLink), 1);
    // The link ends at 500 and 45, beyond the bar's 400 and 30, so the bar grows in both
    // directions to 500 by 45.
    pBar->AutoPositionChildItems();
    EXPECT_EQ(pBar->GetPositionRect(), CRect(0, 0, 500, 45));
    EXPECT_EQ(pLink->GetPositionRect(), linkRect);
    EXPECT_EQ(pBar->GetChildItem(0), pLink);
    // One past the end and a negative index both give null.
    EXPECT_EQ(pBar->GetChildItem(1), nullptr);
    EXPECT_EQ(pBar->GetChildItem(-1), nullptr);
}

TEST_F(BarAndContentAreaTest, AnEmptyBackgroundPathKeepsTheHandleAndTurnsThePictureOff)
{
    auto* pBar = Make<CBarDef>("CBarDef");
    pBar->SetBackgroundImage("/srv/t/bar.png");
    EXPECT_EQ(pBar->HasBackgroundImage(), 1);
    CFileHandle* pHandle = pBar->GetbackgroundImageFileHandle();
    ASSERT_NE(pHandle, nullptr);
    pBar->SetBackgroundImage("");
    EXPECT_EQ(pBar->HasBackgroundImage(), 0);
    // The same pointer as before shows that the handle was kept and not made anew.
    EXPECT_EQ(pBar->GetbackgroundImageFileHandle(), pHandle);
    EXPECT_STREQ(pBar->GetBackgroundImage().GetString(), "");
}

TEST_F(BarAndContentAreaTest, ANewContentAreaIsWhiteWithTheStandardLocator)
{
    auto* pArea = Make<CContentAreaDef>("CContentAreaDef");
    EXPECT_EQ(pArea->GetBackgroundColor(), 0xFFFFFFu);
    EXPECT_EQ(pArea->HasBackgroundImage(), 0);
    EXPECT_STREQ(pArea->GetWhereAmILocatorSeperatorText().GetString(), " : ");
    EXPECT_EQ(pArea->GetContentTopMargin(), 20);
    CLinkDef* pStyle = pArea->GetLinkDefinitionObject();
    ASSERT_NE(pStyle, nullptr);
    // A getter that made a new style on each call would pass the null check, so a second call is
    // compared with the first.
    EXPECT_EQ(pArea->GetLinkDefinitionObject(), pStyle);
    EXPECT_EQ(pStyle->GetOwner(), static_cast<COwner*>(pArea));
}

TEST_F(BarAndContentAreaTest, ACopiedBarOwnsItsOwnPictureAndItems)
{
    auto* pBar = Make<CBarDef>("CBarDef");
    pBar->SetBackgroundImage("/srv/t/bar.png");
    pBar->SetBarCanHaveHomeLink(1);
    pBar->AddChildItem(Make<CLinkDef>("CLinkDef"));
    pBar->AddChildItem(Make<CButtonDef>("CButtonDef"));
    auto* pCopy = Make<CBarDef>("CBarDef");
    pCopy->AddChildItem(Make<CTextDef>("CTextDef")); // dropped by the copy
    ASSERT_EQ(pCopy->CloneFrom(pBar), 1);
    // The copy held one text item before; 2 and not 3 shows that its old items were replaced.
    ASSERT_EQ(pCopy->GetChildItemCount(), 2);
    // Each bar owns its handle, so a shared one would be deleted twice.
    EXPECT_NE(pCopy->GetbackgroundImageFileHandle(), pBar->GetbackgroundImageFileHandle());
    EXPECT_STREQ(pCopy->GetBackgroundImage().GetString(), "/srv/t/bar.png");
    EXPECT_EQ(pCopy->GetBarCanHaveHomeLink(), 1);
    for (int n = 0; n < 2; ++n) {
        EXPECT_NE(pCopy->GetChildItem(n), pBar->GetChildItem(n));
        // The types are compared because the bar holds a link and a button, and each must come
        // back as its own class.
        EXPECT_EQ(pCopy->GetChildItem(n)->GetType(), pBar->GetChildItem(n)->GetType());
        EXPECT_EQ(pCopy->GetChildItem(n)->GetOwner(), static_cast<COwner*>(pCopy));
    }
}

TEST_F(BarAndContentAreaTest, ACopiedContentAreaGetsItsOwnLinkStyleButNoLocatorLinks)
{
    auto* pArea = Make<CContentAreaDef>("CContentAreaDef");
    pArea->GetLinkDefinitionObject()->SetTextColor(0x00AA00);
    pArea->SetBackgroundImage("/srv/t/paper.png");
    pArea->SetBackgroundImagePlacement(2);
    pArea->SetBtnFile("blue.btn");
    // Gives the source a locator link, without which the empty list in the copy would prove
    // nothing.
    pArea->GetWhereAmILocatorLinks()->push_back({"Home", ID_NULL_OBJECT});
    auto* pCopy = Make<CContentAreaDef>("CContentAreaDef");
    ASSERT_EQ(pCopy->CloneFrom(pArea), 1);
    ASSERT_NE(pCopy->GetLinkDefinitionObject(), pArea->GetLinkDefinitionObject());
    EXPECT_EQ(pCopy->GetLinkDefinitionObject()->GetTextColor(), 0x00AA00u);
    EXPECT_EQ(pCopy->GetBackgroundImagePlacement(), 2);
    EXPECT_STREQ(pCopy->GetBtnFile().GetString(), "blue.btn");
    EXPECT_STREQ(pCopy->GetBackgroundImage().GetString(), "/srv/t/paper.png");
    EXPECT_TRUE(pCopy->GetWhereAmILocatorLinks()->empty());
}

TEST_F(BarAndContentAreaTest, AContentAreaReadsItsLocatorOnlyAfterACompleteLook)
{
    auto* pArea = Make<CContentAreaDef>("CContentAreaDef");
    // The locator, separator and margin set below differ from the defaults 0, " : " and 20, so a
    // value that was not read can be told from one that was.
    pArea->SetBtnFile("blue.btn");
    pArea->SetShowWhereAmILocator(1);
    pArea->SetWhereAmILocatorSeperatorText(" / ");
    pArea->SetContentTopMargin(5);
    const std::string xml = SaveTree(m_table, pArea, "xml");
    struct Case
    {
        const char* pszRemoved;
        int bShowLocator;
        const char* pszSeparator;
        int margin;
    };
    // Without m_btnFile the look is incomplete and the whole locator keeps its defaults. Without
    // the offset, the flag read before it is 1, but the separator and margin after it stay at " :
    // " and 20. A missing separator does not stop the margin, which is read as 5. A missing margin
    // leaves the separator " / " in place.
    const Case cases[] = {
        {"m_btnFile", 0, " : ", 20},
        {"m_iWhereAmILocatorOffsetY", 1, " : ", 20},
        {"m_whereAmILocatorSeperatorText", 1, " : ", 5},
        {"m_iContentTopMargin", 1, " / ", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszRemoved);
        // The loaded area keeps its stored id, so each case gets a table in which that id is not
        // taken yet.
        CPOM target(&m_factory);
        ASSERT_NE(LoadTree(target, WithoutAttribute(xml, c.pszRemoved), "xml"), nullptr);
        auto* pLoaded = dynamic_cast<CContentAreaDef*>(target.GetObjectA(pArea->GetObjectId()));
        ASSERT_NE(pLoaded, nullptr);
        EXPECT_EQ(pLoaded->GetShowWhereAmILocator(), c.bShowLocator);
        EXPECT_STREQ(pLoaded->GetWhereAmILocatorSeperatorText().GetString(), c.pszSeparator);
        EXPECT_EQ(pLoaded->GetContentTopMargin(), c.margin);
    }
}

} // namespace
