/*
 * Checks how an item group makes its items from a template and lays them out in rows. The Group
 * helper builds a group of a given width with items of given sizes; a test then sets gaps, limits
 * and alignment, calls AutoPositionChildItems and compares the rectangles. The limits have to be
 * set before the layout, since a new group has limits of 0 that squeeze its items to nothing.
 * Other tests cover refused limits, clearing the items and stretching to the owner's edge.
 */
#include "PagedefsTestSupport.h"

#include <vector>

namespace {

using pagedefs_test::PagedefsFixture;

class ItemGroupTest : public PagedefsFixture
{
protected:
    /// A group of `width` holding plain items of the given sizes.
    CPageItemGroupDef* Group(int width, const std::vector<CSize>& sizes)
    {
        auto* pGroup = Make<CPageItemGroupDef>("CPageItemGroupDef");
        // The height starts at 0, so the height found after the layout comes from the rows.
        CRect rect(0, 0, width, 0);
        pGroup->SetPositionRect(rect);
        auto* pTemplate = Make<CPageItemDef>("CPageItemDef");
        pGroup->SetChildItemDefinitionObject(pTemplate);
        for (const CSize& size : sizes) {
            CRect itemRect(0, 0, size.cx, size.cy);
            // The group uses the template object itself, so resizing it before each call gives the
            // next item its size.
            pTemplate->SetPositionRect(itemRect);
            // EXPECT and not ASSERT, because an ASSERT macro needs a function that returns void.
            EXPECT_EQ(pGroup->CreateNewChildItem(ID_NULL_OBJECT, ""), 1);
        }
        return pGroup;
    }
    static std::vector<CRect> Rects(CPageItemGroupDef* pGroup)
    {
        std::vector<CRect> rects;
        for (CPageItemDef* pItem : pGroup->GetChildItems())
            rects.push_back(pItem->GetPositionRect());
        return rects;
    }
};

TEST_F(ItemGroupTest, RowsFollowTheGapsLimitsAndAlignment)
{
    struct Limits
    {
        // In the order in which SetChildPosProperties takes them.
        int gapX, gapY, minW, maxW, minH, maxH;
    };
    const Limits usual = {10, 5, 50, 120, 10, 40};
    const std::vector<CSize> three = {{60, 20}, {80, 25}, {70, 22}};
    struct Case
    {
        const char* pszName;
        int width;
        std::vector<CSize> sizes;
        Limits limits;
        ITEMALIGNMENT alignment;
        int bSameWidth;
        // Same width: the widest item gives 80 to all three, so the row takes 3 * 80 + 2 * 10 =
        // 260; centred in 400 it starts at 70, aligned right at 140. In a width of 180 two columns
        // fit, 80 + 10 + 80 = 170, and the third item opens a row at 25 + 5 = 30. Variable width:
        // 60 + 80 + 70 + 20 = 230, which centred starts at 85. Items of 60 and 40 fill a width of
        // 100 exactly, and the second still moves to the next row.
        std::vector<CRect> expected;
        // With the same width the gap below the last row is left out: 25 + 5 + 25 = 55. With
        // variable widths it is counted: 25 + 5 = 30.
        int expectedHeight;
    };
    // clang-format off
    const Case cases[] = {
        {"same width, centred", 400, three, usual, ITEMALIGN_CENTER, 1,
         {{70, 0, 150, 25}, {160, 0, 240, 25}, {250, 0, 330, 25}}, 25},
        {"same width, right", 400, three, usual, ITEMALIGN_RIGHT, 1,
         {{140, 0, 220, 25}, {230, 0, 310, 25}, {320, 0, 400, 25}}, 25},
        {"same width, two rows, no gap below the last", 180, three, usual, ITEMALIGN_LEFT, 1,
         {{0, 0, 80, 25}, {90, 0, 170, 25}, {0, 30, 80, 55}}, 55},
        {"variable width, left", 400, three, usual, ITEMALIGN_LEFT, 0,
         {{0, 0, 60, 25}, {70, 0, 150, 25}, {160, 0, 230, 25}}, 30},
        {"variable width, centred", 400, three, usual, ITEMALIGN_CENTER, 0,
         {{85, 0, 145, 25}, {155, 0, 235, 25}, {245, 0, 315, 25}}, 30},
        {"variable width, a full row opens the next", 100, {{60, 10}, {40, 10}},
         {0, 0, 0, 100, 0, 100}, ITEMALIGN_LEFT, 0,
         {{0, 0, 60, 10}, {0, 10, 40, 20}}, 20},
        {"variable width, limits raise then lower", 400, {{10, 10}, {500, 50}},
         {0, 0, 30, 200, 0, 20}, ITEMALIGN_RIGHT, 0,
         {{170, 0, 200, 20}, {200, 0, 400, 20}}, 20},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CPageItemGroupDef* pGroup = Group(c.width, c.sizes);
        const Limits& l = c.limits;
        ASSERT_EQ(pGroup->SetChildPosProperties(l.gapX, l.gapY, l.minW, l.maxW, l.minH, l.maxH,
                                                c.alignment),
                  1);
        pGroup->SetMakeAllChildItemsSameWidth(c.bSameWidth);
        pGroup->AutoPositionChildItems();
        EXPECT_EQ(Rects(pGroup), c.expected);
        EXPECT_EQ(pGroup->GetPositionRect().Height(), c.expectedHeight);
    }
}

TEST_F(ItemGroupTest, WithoutRoomForAColumnUpTo999ItemsShareARow)
{
    // Items 0 wide with no gap would fit in a row without end; 1000 is one more than the cap of
    // 999.
    CPageItemGroupDef* pGroup = Group(10, std::vector<CSize>(1000, CSize(0, 5)));
    pGroup->SetChildPosProperties(0, 1, 0, 0, 0, 10, ITEMALIGN_LEFT);
    pGroup->AutoPositionChildItems();
    const std::vector<CRect> rects = Rects(pGroup);
    EXPECT_EQ(rects[998].top, 0);
    // The item at index 999 opens the second row, below a height of 5 and a gap of 1.
    EXPECT_EQ(rects[999].top, 6);
}

TEST_F(ItemGroupTest, AGroupNeverShrinks)
{
    CPageItemGroupDef* pEmpty = Group(100, {});
    CRect tall(0, 0, 100, 80);
    pEmpty->SetPositionRect(tall);
    pEmpty->AutoPositionChildItems();
    EXPECT_EQ(pEmpty->GetPositionRect().Height(), 80);

    // With an item there is a row to measure, and the old height of 80 must still win over the
    // smaller result.
    CPageItemGroupDef* pGroup = Group(100, {{20, 10}});
    pGroup->SetPositionRect(tall);
    pGroup->AutoPositionChildItems();
    EXPECT_EQ(pGroup->GetPositionRect().Height(), 80);
}

TEST_F(ItemGroupTest, ANewGroupStartsWithoutGapsLimitsOrAlignment)
{
    auto* pGroup = Make<CPageItemGroupDef>("CPageItemGroupDef");
    const int values[] = {pGroup->GetChildItemGapX(),      pGroup->GetChildItemGapY(),
                          pGroup->GetChildItemMinWidth(),  pGroup->GetChildItemMaxWidth(),
                          pGroup->GetChildItemMinHeight(), pGroup->GetChildItemMaxHeight(),
                          pGroup->GetChildItemAlignment()};
    for (int value : values)
        EXPECT_EQ(value, 0);
    EXPECT_EQ(pGroup->GetMakeAllChildItemsSameWidth(), 1);
    // Laid out before it is given its own, its items sit at the origin without size.
    CPageItemGroupDef* pUnset = Group(100, {{30, 10}, {40, 12}});
    pUnset->AutoPositionChildItems();
    // A maximum of 0 is a real limit and does not mean unlimited, so items of 30 by 10 and 40 by
    // 12 shrink to 0 by 0.
    EXPECT_EQ(Rects(pUnset), (std::vector<CRect>{{0, 0, 0, 0}, {0, 0, 0, 0}}));
}

TEST_F(ItemGroupTest, InvertedLimitsAreRefused)
{
    auto* pGroup = Make<CPageItemGroupDef>("CPageItemGroupDef");
    ASSERT_EQ(pGroup->SetChildPosProperties(1, 2, 10, 20, 30, 40, ITEMALIGN_RIGHT), 1);
    // A minimum of 21 over a maximum of 20 refuses the whole call, and so does 41 over 40 below;
    // the gaps, limits and alignment set before must survive.
    EXPECT_EQ(pGroup->SetChildPosProperties(5, 5, 21, 20, 0, 0, ITEMALIGN_LEFT), 0);
    EXPECT_EQ(pGroup->SetChildPosProperties(5, 5, 0, 0, 41, 40, ITEMALIGN_LEFT), 0);
    EXPECT_EQ(pGroup->GetChildItemMinWidth(), 10);
    EXPECT_EQ(pGroup->GetChildItemMaxHeight(), 40);
    EXPECT_EQ(pGroup->GetChildItemAlignment(), ITEMALIGN_RIGHT);
}

TEST_F(ItemGroupTest, NewItemsAreTextCopiesOfTheTemplateThatFitTheirNames)
{
    auto* pGroup = Make<CPageItemGroupDef>("CPageItemGroupDef");
    // Without a template there is nothing to copy, so the call returns 0.
    EXPECT_EQ(pGroup->CreateNewChildItem(ID_NULL_OBJECT, "x"), 0);
    auto* pTemplate = Make<CButtonDef>("CButtonDef");
    pTemplate->SetDefaultImagePath("/srv/b/n.png");
    pGroup->SetChildItemDefinitionObject(pTemplate);
    const GUID id = CPOM::CreateObjectId();
    ASSERT_EQ(pGroup->CreateNewChildItem(id, "A longer name"), 1);
    auto* pItem = dynamic_cast<CButtonDef*>(pGroup->GetChildItems().front());
    ASSERT_NE(pItem, nullptr);
    EXPECT_NE(pItem, pTemplate);
    EXPECT_TRUE(IsEqualGUID(pItem->GetLinkId(), id));
    EXPECT_STREQ(pItem->GetText().GetString(), "A longer name");
    // The width follows the text and so the font in use, which is why just a lower bound is
    // checked.
    EXPECT_GT(pItem->GetPositionRect().Width(), 2);
    EXPECT_STREQ(pItem->GetDefaultImagePath().GetString(), "/srv/b/n.png");

    // Taken now, because clearing the group deletes the item and pItem must not be used after it.
    const GUID itemId = pItem->GetObjectId();
    pGroup->ClearChildItems();
    EXPECT_EQ(pGroup->GetChildItemCount(), 0);
    EXPECT_EQ(pGroup->GetChildItemDefinitionObject(), pTemplate);
    // The lookup by id shows that the item has left the table too, and not just the group's list.
    EXPECT_EQ(m_table.GetObjectA(itemId), nullptr);
}

TEST_F(ItemGroupTest, ExtendingToTheRightEdgeTakesTheOwnersWidth)
{
    auto* pBar = Make<CBarDef>("CBarDef");
    CRect barRect(0, 0, 300, 50);
    pBar->SetPositionRect(barRect);
    CPageItemGroupDef* pGroup = Group(10, {});
    CRect groupRect(40, 0, 50, 0);
    pGroup->SetPositionRect(groupRect);
    pGroup->SetExtendToRightParentEdge(1);
    pBar->AddChildItem(pGroup);
    // The group asks its owner for the width, so it has to be in the bar first: 300 less its left
    // edge of 40 gives 260.
    pGroup->AutoPositionChildItems();
    EXPECT_EQ(pGroup->GetPositionRect().Width(), 260);
}

} // namespace
