/*
 * Tests how a container node lays out the views added to it and how it keeps them across removal,
 * deletion and a save. AddObject files a view under an item index together with an arrange value
 * and the gap to the next view, and the node then works on its items. ParentNotify runs the size
 * calculation and ends in UpdateSize, which the test node overrides to record the rectangle.
 * Giving an item its bounding rectangle is what moves the views inside it, so several tests skip
 * the node's sizing and set that rectangle directly.
 */
#include "MapCoreFixture.h"

#include <NdBase/BaseView.h>
#include <NdBase/ContainerItem.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/ItemObject.h>

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

using mapcore_test::MapCoreFixture;

/// A content view of a fixed size.
class CTestView : public CBaseView
{
};

/// A container node that keeps the rectangle it was sized to.
class CTestContainer : public CContainerNode
{
public:
    bool IsHoovered() override { return false; }
    // Records the rectangle and does not call the base class, so a test sees exactly what the size
    // calculation asked for.
    void UpdateSize(Gdiplus::Rect rect) override { m_sized = rect; }
    using CContainerNode::GetContainerItem;

    // Empty until UpdateSize is called, which lets a test tell "never sized" from "sized to an
    // empty rectangle".
    std::optional<Gdiplus::Rect> m_sized;
};

class ContainerNodeTest : public MapCoreFixture
{
protected:
    ContainerNodeTest()
    {
        // The casts give the braced list one element type, which the range-for needs. Both
        // factories get the same classes because the stream test creates the saved objects a
        // second time through m_targetFactory.
        for (CFactory* pFactory :
             {static_cast<CFactory*>(&m_factory), static_cast<CFactory*>(&m_targetFactory)}) {
            pFactory->RegisterFactoryClass<CTestView>("CTestView");
            pFactory->RegisterFactoryClass<CTestContainer>("CTestContainer");
            pFactory->RegisterFactoryClass<CContainerItem>();
            pFactory->RegisterFactoryClass<CItemObject>();
        }
    }

    CTestView* View(int nWidth, int nHeight)
    {
        CTestView* pView = Make<CTestView>("CTestView");
        pView->Create(Gdiplus::Rect(0, 0, nWidth, nHeight));
        return pView;
    }
    // The 10 by 10 rectangle at the origin puts the node's centre at (5, 5), and the row test
    // derives its expected positions from that point.
    CTestContainer* Container()
    {
        CTestContainer* pNode = Make<CTestContainer>("CTestContainer");
        pNode->Create(Gdiplus::Rect(0, 0, 10, 10));
        return pNode;
    }
    static Gdiplus::Point Centre(CDisplayableObject* pObject)
    {
        return pObject->GetBoundingRect().GetCenter();
    }

    // Belongs to the fixture so that it outlives the target table that the stream test declares as
    // a local and builds on this factory.
    mapcore_test::CMapCoreFactory m_targetFactory;
};

TEST_F(ContainerNodeTest, OnlyTheTwoModesAreAcceptedAsArrangements)
{
    CTestContainer* pNode = Container();
    // Commits first, so that the dirty checks below see nothing but the effect of SetArrangement.
    Commit();
    // 0x101 is already set, while 3 and 0x300 are neither of the two modes. All three must leave
    // the value at 0x101 and the node unmarked.
    for (const Arrange arrangement : {0x101, 3, 0x100 + 0x200}) {
        pNode->SetArrangement(arrangement);
        EXPECT_EQ(pNode->GetArrangeMent(), 0x101) << arrangement;
    }
    EXPECT_FALSE(pNode->IsDirty());
    pNode->SetArrangement(0x200);
    EXPECT_EQ(pNode->GetArrangeMent(), 0x200);
    EXPECT_TRUE(pNode->IsDirty());
}

TEST_F(ContainerNodeTest, WithoutAGraphicEngineTheSizeStays)
{
    CTestContainer* pNode = Container();
    pNode->SetGraphicEngine(nullptr);
    pNode->AddObject(View(40, 10), 0, 4, 1);
    // Without an engine the notification must stop before UpdateSize. The same call after the
    // engine is back shows that nothing else held it up.
    pNode->ParentNotify(nullptr);
    EXPECT_FALSE(pNode->m_sized.has_value());
    pNode->SetGraphicEngine(&m_engine);
    pNode->ParentNotify(nullptr);
    EXPECT_TRUE(pNode->m_sized.has_value());
}

TEST_F(ContainerNodeTest, RowsAddTheItemWidthsAndTheColumnsGaps)
{
    CTestContainer* pNode = Container();
    pNode->SetGaps(2, 4, 6, 8);
    pNode->AddObject(View(40, 10), 0, 4, 1);
    pNode->AddObject(View(60, 30), 1, 4, 1);
    pNode->ParentNotify(nullptr);

    // Outside a map the node wraps the content and its gaps about its centre (5, 5).
    ASSERT_TRUE(pNode->m_sized.has_value());
    // The items take 40 + 60, and the default gap of 3 between columns makes 103. The left gap 2
    // and the right gap 6 bring the width to 111.
    EXPECT_EQ(pNode->m_sized->Width, 103 + 2 + 6);
    // The taller view sets the row height of 30, and the top gap 4 and bottom gap 8 make 42.
    EXPECT_EQ(pNode->m_sized->Height, 30 + 4 + 8);
    // Integer division matters here: 111 / 2 is 55, so the left edge is 5 - 55 + 2 = -48. The top
    // edge is 5 - 21 + 4 = -12.
    const int nLeft = 5 - 111 / 2 + 2;
    const int nTop = 5 - 42 / 2 + 4;
    CContainerItem* pFirst = pNode->GetContainerItem(0);
    CContainerItem* pSecond = pNode->GetContainerItem(1);
    EXPECT_EQ(pFirst->GetBoundingRect().GetRect().X, nLeft);
    EXPECT_EQ(pFirst->GetBoundingRect().GetRect().Width, 40);
    // The first view is 10 high, but its item takes the full row height of 30.
    EXPECT_EQ(pFirst->GetBoundingRect().GetRect().Height, 30);
    // The second item starts after the first one's width of 40 and the column gap of 3.
    EXPECT_EQ(pSecond->GetBoundingRect().GetRect().X, nLeft + 43);
    EXPECT_EQ(pSecond->GetBoundingRect().GetRect().Y, nTop);
    EXPECT_EQ(pNode->GetObjectList().size(), 2u);
}

TEST_F(ContainerNodeTest, ColumnsStackTheItemsAtTheirCurrentHeights)
{
    CTestContainer* pNode = Container();
    pNode->SetArrangement(0x200);
    // Asking for an index that has no item yet creates the item, so no view has to be added here.
    CContainerItem* pFirst = pNode->GetContainerItem(0);
    CContainerItem* pSecond = pNode->GetContainerItem(1);
    pFirst->SetBoundingRect(Gdiplus::Rect(0, 0, 50, 10));
    pSecond->SetBoundingRect(Gdiplus::Rect(0, 0, 30, 20));
    // Called directly, so the rectangles set above are what gets summed. The width is that of the
    // widest item, 50, and the height is 10 + 20.
    pNode->CalculateNewSize();
    ASSERT_TRUE(pNode->m_sized.has_value());
    EXPECT_EQ(pNode->m_sized->Width, 50);
    EXPECT_EQ(pNode->m_sized->Height, 30); // no gaps between stacked items in the sum
}

TEST_F(ContainerNodeTest, ASequencePlacesItsViewsOneAfterTheOther)
{
    CTestContainer* pNode = Container();
    CTestView* pFirst = View(30, 10);
    CTestView* pSecond = View(16, 20);
    pNode->AddObject(pFirst, 0, 0x1202, 1);
    pNode->AddObject(pSecond, 0, 0x1202, 5);
    CContainerItem* pItem = pNode->GetContainerItem(0);
    pItem->ParentNotify();
    // 10 + 1 + 20: the gap of 1 lies between the views, while the gap of 5 after the last view
    // does not count. The width is that of the wider view.
    EXPECT_EQ(pItem->GetMaxHeight(), 31u);
    EXPECT_EQ(pItem->GetMaxWidth(), 30u);

    pItem->SetBoundingRect(Gdiplus::Rect(100, 200, 40, 31));
    // The first view covers 200 to 210, so its centre is 205. The second starts after the gap at
    // 211 and is 20 high, which puts its centre at 221. Both are centred across the item at 100 +
    // 40 / 2.
    EXPECT_EQ(Centre(pFirst).Y, 205);
    EXPECT_EQ(Centre(pSecond).Y, 221);
    EXPECT_EQ(Centre(pFirst).X, 120);
    EXPECT_EQ(Centre(pSecond).X, 120);
}

// A damaged map's gaps run past int: the views further on stay at the far end.
TEST_F(ContainerNodeTest, ASequenceWithHugeGapsSaturates)
{
    CTestContainer* pNode = Container();
    CTestView* pFirst = View(30, 10);
    CTestView* pSecond = View(16, 20);
    CTestView* pThird = View(16, 20);
    pNode->AddObject(pFirst, 0, 0x1202, INT_MAX);
    pNode->AddObject(pSecond, 0, 0x1202, INT_MAX);
    pNode->AddObject(pThird, 0, 0x1202, 1);
    CContainerItem* pItem = pNode->GetContainerItem(0);
    pItem->SetBoundingRect(Gdiplus::Rect(100, 200, 40, 31));
    // Nothing precedes the first view, so its place is exact whatever gap follows it.
    EXPECT_EQ(Centre(pFirst).Y, 205);
    EXPECT_EQ(Centre(pThird).Y, INT_MAX);
}

// A damaged map's gaps and sizes run past int: the node's size saturates instead of wrapping.
TEST_F(ContainerNodeTest, HugeGapsAndSizesSaturateTheNodesSize)
{
    CTestContainer* pNode = Container();
    pNode->AddObject(View(INT_MAX, 10), 0, 4, 1);
    pNode->AddObject(View(INT_MAX, 10), 1, 4, 1);
    pNode->SetGaps(INT_MAX, INT_MAX, INT_MAX, INT_MAX);
    pNode->ParentNotify(nullptr);
    ASSERT_TRUE(pNode->m_sized.has_value());
    // Two widths of INT_MAX already exceed the range before the gaps are added, so the limit has
    // to hold through each step of the sum.
    EXPECT_EQ(pNode->m_sized->Width, INT_MAX);
    EXPECT_EQ(pNode->m_sized->Height, INT_MAX);
}

TEST_F(ContainerNodeTest, EntriesAlignInsideTheirItem)
{
    const struct
    {
        Arrange arrange;
        Gdiplus::Point centre;
    } cases[] = {
        {4, {50, 35}},        // bottom, centred
        {1, {50, 5}},         // top
        {2, {50, 20}},        // centre
        {0x11, {10, 5}},      // top left
        {0x24, {90, 35}},     // bottom right
        {0x20, {-100, -100}}, // no vertical alignment: not moved
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arrange);
        // A new node per case keeps item 0 down to a single view.
        CTestContainer* pNode = Container();
        CTestView* pView = View(20, 10);
        // Starts the view well outside the item, so the case that must not move it cannot pass by
        // chance.
        pView->SetCenterPoint(Gdiplus::Point(-100, -100));
        pNode->AddObject(pView, 0, c.arrange, 1);
        // Setting the rectangle triggers the placement. For 0x24 the 20 by 10 view touches the
        // right and bottom edges, so its centre is (100 - 10, 40 - 5) = (90, 35).
        pNode->GetContainerItem(0)->SetBoundingRect(Gdiplus::Rect(0, 0, 100, 40));
        EXPECT_EQ(Centre(pView).X, c.centre.X);
        EXPECT_EQ(Centre(pView).Y, c.centre.Y);
    }
}

TEST_F(ContainerNodeTest, ViewsAreFoundByTypeAndRemovedWithTheirEntry)
{
    CTestContainer* pNode = Container();
    CTestView* pView = View(20, 10);
    pNode->AddObject(pView, 3, 0x1202, 1);
    // The node owns the view, not the item that shows it.
    EXPECT_EQ(pView->GetOwner(), static_cast<COwner*>(pNode));
    EXPECT_EQ(pNode->GetObjectA("CTestView"), pView);
    EXPECT_EQ(pNode->GetIndex(View(1, 1)), 3); // by type, not by object
    EXPECT_EQ(pNode->GetArrangeMent(pView), 0x1202);

    EXPECT_TRUE(pNode->RemoveObject(pView));
    EXPECT_EQ(pView->GetOwner(), nullptr);
    EXPECT_EQ(pNode->GetIndex(pView), -1);
    // The entry is already gone, so a second removal reports false.
    EXPECT_FALSE(pNode->RemoveObject(pView));
    EXPECT_EQ(pNode->GetObjectList().size(), 1u); // the item stays
}

TEST_F(ContainerNodeTest, DeletingAViewForgetsItsEntry)
{
    CTestContainer* pNode = Container();
    CTestView* pView = View(20, 10);
    pNode->AddObject(pView, 0, 4, 1);
    // Deletes the view without going through RemoveObject, so the item has to drop its entry by
    // itself or it would keep a stale pointer.
    pView->Delete();
    EXPECT_TRUE(pNode->GetContainerItem(0)->GetObjectList().empty());
    EXPECT_EQ(pNode->GetObjectA("CTestView"), nullptr);
}

TEST_F(ContainerNodeTest, ItemsAndEntriesComeBackFromTheBinaryStream)
{
    CTestContainer* pNode = Container();
    pNode->SetGaps(1, 2, 3, 4);
    pNode->SetColumnsGap(7);
    CTestView* pView = View(20, 10);
    pNode->AddObject(pView, 2, 0x1202, 6);
    // Makes the item work out its maximum size before the save. The 20 and 10 checked on the
    // loaded item come from this call.
    pNode->GetContainerItem(2)->ParentNotify();

    CPOM target(&m_targetFactory);
    ASSERT_TRUE(RoundTrip(target));
    // Objects keep their ids through the stream, so the source's id finds the copy in the target
    // table.
    auto* pCopy = dynamic_cast<CTestContainer*>(target.GetObjectA(pNode->GetObjectId()));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetLeftGap(), 1);
    EXPECT_EQ(pCopy->GetTopGap(), 2);
    EXPECT_EQ(pCopy->GetRightGap(), 3);
    EXPECT_EQ(pCopy->GetBottomGap(), 4);
    EXPECT_EQ(pCopy->GetColumnsGap(), 7);
    EXPECT_EQ(pCopy->GetArrangeMent(), 0x101);
    ASSERT_EQ(pCopy->GetObjectList().size(), 1u);
    CContainerItem* pItem = pCopy->GetObjectList().front();
    // The item was filed under index 2 as the only one, and loading must keep that index rather
    // than renumber it to 0.
    EXPECT_EQ(pItem->GetIndex(), 2);
    EXPECT_EQ(pItem->GetMaxWidth(), 20u);
    EXPECT_EQ(pItem->GetMaxHeight(), 10u);
    ASSERT_EQ(pItem->GetObjectList().size(), 1u);
    CItemObject* pEntry = pItem->GetObjectList().front();
    EXPECT_EQ(pEntry->GetArrangeType(), 0x1202);
    EXPECT_EQ(pEntry->GetGapToNextObject(), 6);
    ASSERT_NE(pEntry->GetObjectA(), nullptr);
    EXPECT_EQ(pEntry->GetObjectA()->GetObjectId(), pView->GetObjectId());
    // The loaded view must belong to the copied node, as it did in the source.
    EXPECT_EQ(pEntry->GetObjectA()->GetOwner(), static_cast<COwner*>(pCopy));
}

} // namespace
