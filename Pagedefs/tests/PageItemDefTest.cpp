/*
 * Checks what page items have in common: their rectangle, visibility, link to the page, copying
 * and stored form. Global position and image folder are found by going up from an item through its
 * group or bar to the page, so those tests first join the objects and then ask. The storage tests
 * save an item, sometimes cut or replace part of the XML, and load it into a second table to see
 * what survives.
 */
#include "PagedefsTestSupport.h"

#include <Vault/GuidText.h>

namespace {

using pagedefs_test::PagedefsFixture;

class PageItemDefTest : public PagedefsFixture
{
};

TEST_F(PageItemDefTest, AFreshItemIsAnEmptyVisibleRectangle)
{
    auto* pItem = Make<CPageItemDef>("CPageItemDef");
    EXPECT_EQ(pItem->GetPositionRect(), CRect(0, 0, 0, 0));
    EXPECT_EQ(pItem->GetIsVisible(), 1);
}

TEST_F(PageItemDefTest, AnInvertedRectangleComesBackAsGiven)
{
    auto* pItem = Make<CPageItemDef>("CPageItemDef");
    // The left edge 50 lies to the right of the right edge 20; the two must not be swapped.
    CRect inverted(50, 10, 20, 40);
    pItem->SetPositionRect(inverted);
    EXPECT_EQ(pItem->GetPositionRect(), inverted);
}

TEST_F(PageItemDefTest, GlobalRectanglesAddEveryEnclosingItem)
{
    auto* pPage = Make<CPageDef>("CPageDef");
    CBarDef* pBar = pPage->CreateNewLeftBarDef();
    auto* pGroup = Make<CPageItemGroupDef>("CPageItemGroupDef");
    auto* pItem = Make<CTextDef>("CTextDef");
    CRect barRect(10, 20, 210, 420);
    CRect groupRect(5, 5, 105, 55);
    CRect itemRect(1, 2, 31, 22);
    pBar->SetPositionRect(barRect);
    pGroup->SetPositionRect(groupRect);
    pItem->SetPositionRect(itemRect);
    pBar->AddChildItem(pGroup);
    pGroup->SetChildItemDefinitionObject(pItem);

    // Each origin is added to the ones above it: the group's left is 10 + 5 = 15, the item's 15 +
    // 1 = 16, and the item's top 20 + 5 + 2 = 27. Sizes stay as they were, so the item remains 30
    // by 20.
    const std::pair<CPageItemDef*, CRect> cases[] = {
        {pBar, CRect(10, 20, 210, 420)},
        {pGroup, CRect(15, 25, 115, 75)},
        {pItem, CRect(16, 27, 46, 47)},
    };
    for (const auto& [pObject, expected] : cases) {
        SCOPED_TRACE(pObject->GetType().GetString());
        EXPECT_EQ(pObject->GetGlobalPositionRect(), expected);
    }
    // An item off a page keeps its own rectangle.
    auto* pLoose = Make<CTextDef>("CTextDef");
    pLoose->SetPositionRect(itemRect);
    EXPECT_EQ(pLoose->GetGlobalPositionRect(), itemRect);
}

TEST_F(PageItemDefTest, ItemsFindTheImageFolderOfTheirPage)
{
    auto* pPage = Make<CPageDef>("CPageDef");
    pPage->SetImageRootFolder("/srv/site/img");
    CBarDef* pBar = pPage->CreateNewTopBarDef();
    auto* pLink = Make<CLinkDef>("CLinkDef");
    // No folder is set on the link; joining it to the bar is what lets it reach the page.
    pBar->AddChildItem(pLink);
    EXPECT_STREQ(pLink->GetImageRootFolder().GetString(), "/srv/site/img");
    EXPECT_STREQ(Make<CLinkDef>("CLinkDef")->GetImageRootFolder().GetString(), "");
}

TEST_F(PageItemDefTest, AMissingPositionKeyEndsTheRunButNotTheLoad)
{
    auto* pItem = Make<CPageItemDef>("CPageItemDef");
    CRect rect(7, 8, 57, 38);
    pItem->SetPositionRect(rect);
    pItem->SetIsVisible(0);
    const std::string xml = WithoutAttribute(SaveTree(m_table, pItem, "xml"), "m_iPosY");

    CPOM target(&m_factory);
    auto pManager = LoadTree(target, xml, "xml");
    ASSERT_NE(pManager, nullptr);
    auto* pLoaded = dynamic_cast<CPageItemDef*>(target.GetObjectA(pItem->GetObjectId()));
    ASSERT_NE(pLoaded, nullptr);
    // The keys are read in the order m_iPosX, m_iPosY, m_iWidth, m_iHeight, m_bIsVisible, and the
    // first missing one stops the reading. With m_iPosY gone, the left edge 7 is kept, width and
    // height stay 0 instead of 50 and 30, and visibility keeps its default of 1 although 0 was
    // saved.
    EXPECT_EQ(pLoaded->GetPositionRect(), CRect(7, 0, 7, 0));
    EXPECT_EQ(pLoaded->GetIsVisible(), 1);
}

TEST_F(PageItemDefTest, TheLinkIdIsCopiedButNotStored)
{
    auto* pItem = Make<CTextDef>("CTextDef");
    const GUID id = CPOM::CreateObjectId();
    pItem->SetLinkId(id);
    auto* pCopy = Make<CTextDef>("CTextDef");
    ASSERT_EQ(pCopy->CloneFrom(pItem), 1);
    EXPECT_TRUE(IsEqualGUID(pCopy->GetLinkId(), id));

    CPOM target(&m_factory);
    ASSERT_NE(LoadTree(target, SaveTree(m_table, pItem, "bin"), "bin"), nullptr);
    auto* pLoaded = dynamic_cast<CTextDef*>(target.GetObjectA(pItem->GetObjectId()));
    ASSERT_NE(pLoaded, nullptr);
    // The link id lives in memory and has to be set again after a load.
    EXPECT_TRUE(IsEqualGUID(pLoaded->GetLinkId(), ID_NULL_OBJECT));
}

TEST_F(PageItemDefTest, CopyingFromAnotherKindChangesNothing)
{
    auto* pBar = Make<CBarDef>("CBarDef");
    auto* pText = Make<CTextDef>("CTextDef");
    CRect rect(1, 2, 3, 4);
    pText->SetPositionRect(rect);
    // A refused copy returns 0 and must not take over even the rectangle that both kinds have.
    EXPECT_EQ(pBar->CloneFrom(pText), 0);
    EXPECT_EQ(pBar->GetPositionRect(), CRect(0, 0, 0, 0));
    EXPECT_EQ(Make<CLinkDef>("CLinkDef")->CloneFrom(pText), 0);
    EXPECT_EQ(Make<CContentAreaDef>("CContentAreaDef")->CloneFrom(pBar), 0);
}

TEST_F(PageItemDefTest, AnObjectIdListKeepsOnlyClosedIdsThatResolve)
{
    auto* pBar = Make<CBarDef>("CBarDef");
    auto* pFirst = Make<CLinkDef>("CLinkDef");
    auto* pSecond = Make<CLinkDef>("CLinkDef");
    pBar->AddChildItem(pFirst);
    pBar->AddChildItem(pSecond);
    std::string xml = SaveTree(m_table, pBar, "xml");
    const std::string first = vault::GuidToString(pFirst->GetObjectId()).GetString();
    const std::string second = vault::GuidToString(pSecond->GetObjectId()).GetString();
    const std::string stored = "m_childItemsList=\"" + first + ";" + second + ";\"";
    ASSERT_NE(xml.find(stored), std::string::npos) << xml;

    const std::string gone = vault::GuidToString(CPOM::CreateObjectId()).GetString();
    // The new list holds an id that no object has, a closed id, and a last id without its
    // semicolon. Just the middle one survives, so a list cut off at the end loses its last entry.
    xml.replace(xml.find(stored), stored.size(),
                "m_childItemsList=\"" + gone + ";" + first + ";" + second + "\"");
    CPOM target(&m_factory);
    ASSERT_NE(LoadTree(target, xml, "xml"), nullptr);
    auto* pLoaded = dynamic_cast<CBarDef*>(target.GetObjectA(pBar->GetObjectId()));
    ASSERT_NE(pLoaded, nullptr);
    ASSERT_EQ(pLoaded->GetChildItemCount(), 1);
    EXPECT_TRUE(IsEqualGUID(pLoaded->GetChildItem(0)->GetObjectId(), pFirst->GetObjectId()));
    EXPECT_EQ(pLoaded->GetChildItem(1), nullptr);
}

} // namespace
