// The top-down layout: where a row of children hangs below its parent, what it does with the
// layout off, where drops beside a node land and how the arrow keys walk the chart.

#include "LayoutFixture.h"
#include "layouts/LayoutTD.h"

#include <NdBase/GDIRect.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using layouttest::CBox;
using layouttest::LayoutFixture;

// All numbers in these tests follow from one main topic: centre x 500, bottom edge 360, gaps of 40
// across and 20 down. A laid-out row therefore has its tops at 360 + 20 = 380. The layout is set
// on the main topic, not on the root, so it places the main topic's direct children.
class TopDownLayoutTest : public LayoutFixture
{
protected:
    TopDownLayoutTest()
    {
        m_factory.RegisterFactoryClass<CLayoutTD>("CLayoutTD");
        m_pRoot->SetHorizontalGap(40);
        m_pRoot->SetVertivalGap(20);
        // A main topic centred on x = 500, its bottom edge at 360.
        m_pMain = Box(m_pRoot, Gdiplus::Rect(450, 300, 100, 60));
        m_pLayout = Make<CLayoutTD>("CLayoutTD");
        m_pMain->SetLayout(m_pLayout);
    }

    /// A child of the given size somewhere out of place.
    CBox* Child(int nWidth, int nHeight = 30, CBaseNode* pParent = nullptr)
    {
        // The far corner at 2000, 2000 is in no expected result, so a child found at its expected
        // place must have been moved there by the layout.
        return Box(pParent ? pParent : m_pMain, Gdiplus::Rect(2000, 2000, nWidth, nHeight));
    }

    static CGDIRect Own(CBaseNode* pNode) { return pNode->GetBoundingRect(); }

    CBox* m_pMain = nullptr;
    CLayoutTD* m_pLayout = nullptr;
};

TEST_F(TopDownLayoutTest, AnEvenRowIsCentredUnderTheParentOneGapApart)
{
    // The row is 100 + 40 + 60 = 200 wide. The first child ends at 400 + 100 = 500 and the second
    // starts one gap later at 540. The heights differ on purpose: if the centres were aligned
    // instead of the tops, the two tops would be 5 apart.
    CBox* pFirst = Child(100);
    CBox* pSecond = Child(60, 40);
    m_pLayout->UpdateLayout();
    // (160 + 40) / 2 = 100 to the left of x = 500.
    EXPECT_EQ(Own(pFirst).left, 400);
    EXPECT_EQ(Own(pFirst).right, 500);
    EXPECT_EQ(Own(pSecond).left, 540);
    EXPECT_EQ(Own(pSecond).right, 600);
    // Tops level, one vertical gap below the parent.
    EXPECT_EQ(Own(pFirst).top, 380);
    EXPECT_EQ(Own(pSecond).top, 380);
}

TEST_F(TopDownLayoutTest, AnOddRowPutsItsMiddleChildStraightBelow)
{
    // A 60-wide child centred on x = 500 starts at 470. With three children the step is 60 + 40 =
    // 100, which gives 370 and 570 on either side.
    const struct
    {
        int nChildren;
        std::vector<float> lefts;
    } cases[] = {
        {1, {470}},
        {3, {370, 470, 570}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.nChildren);
        // The children of the previous case must leave the list first, or they would count as part
        // of this row and shift it.
        m_pMain->GetSubNodes().clear();
        std::vector<CBox*> children;
        for (int i = 0; i < entry.nChildren; ++i)
            children.push_back(Child(60, i == 1 ? 50 : 30));
        m_pLayout->UpdateLayout();
        for (std::size_t i = 0; i < children.size(); ++i) {
            EXPECT_EQ(Own(children[i]).left, entry.lefts[i]) << i;
            EXPECT_EQ(Own(children[i]).top, 380) << i;
        }
    }
}

TEST_F(TopDownLayoutTest, AWholeSubBranchMovesWithItsChild)
{
    // Both boxes are created with their corner at 2000, 2000, so the offset taken here is 0, 0.
    // The layout moves the child under the main topic, and the grandchild has to travel the same
    // distance to keep that offset.
    CBox* pChild = Child(100);
    CBox* pGrandChild = Child(80, 30, pChild);
    const Gdiplus::Point before(static_cast<int>(Own(pGrandChild).left - Own(pChild).left),
                                static_cast<int>(Own(pGrandChild).top - Own(pChild).top));
    m_pLayout->UpdateLayout();
    EXPECT_EQ(Own(pGrandChild).left - Own(pChild).left, before.X);
    EXPECT_EQ(Own(pGrandChild).top - Own(pChild).top, before.Y);
}

TEST_F(TopDownLayoutTest, WithTheLayoutOffChildrenAreOnlyKeptBelowTheMainTopic)
{
    m_pLayout->EnableLayout(false);
    // This box starts at 320, above the main topic's bottom edge, so it is pushed down to 360
    // exactly, without the vertical gap, and keeps its x. The second box already lies below 360
    // and stays where it is.
    CBox* pAbove = Box(m_pMain, Gdiplus::Rect(100, 320, 60, 30));
    CBox* pBelow = Box(m_pMain, Gdiplus::Rect(700, 500, 60, 30));
    m_pLayout->UpdateLayout();
    EXPECT_EQ(Own(pAbove).top, 360);
    EXPECT_EQ(Own(pAbove).left, 100);
    EXPECT_EQ(Own(pBelow).top, 500);
    EXPECT_EQ(Own(pBelow).left, 700);
}

TEST_F(TopDownLayoutTest, ANewChildGoesBelowAnEmptyParentOrBesideTheLastChild)
{
    // The new box has no parent, so it is not in the row while the insertion point is computed.
    // The point returned is where the centre of the new box goes below an empty parent, hence half
    // its height, 15, in the sum.
    CBox* pNew = Make<CBox>("CBox");
    pNew->Create(nullptr, Gdiplus::Rect(0, 0, 60, 30));
    // Centre 330 + 30 + 15 + the vertical gap.
    EXPECT_EQ(m_pLayout->GetNextInsertionPoint(pNew).X, 500);
    EXPECT_EQ(m_pLayout->GetNextInsertionPoint(pNew).Y, 395);
    CBox* pChild = Child(100);
    m_pLayout->UpdateLayout();
    const Gdiplus::Point p = m_pLayout->GetNextInsertionPoint(pNew);
    // 30 is half the width of the new box. The laid-out child covers 450 to 550 with its top at
    // 380, so the point is 580, 380.
    EXPECT_EQ(p.X, static_cast<int>(Own(pChild).right) + 30);
    EXPECT_EQ(p.Y, static_cast<int>(Own(pChild).top));
}

TEST_F(TopDownLayoutTest, DropsBesideANodeLandInTheGapOrBeyondTheRow)
{
    CBox* pChild = Child(60);
    CBox* pFirst = Child(60, 30, pChild);
    CBox* pSecond = Child(60, 30, pChild);
    // The grandchildren hang below pChild, so their row needs a layout of its own. The outer
    // layout runs first because the inner one centres its row on pChild's final place. That gives
    // 420 to 480 and 520 to 580, and the three insertion points at x = 355, 500 and 645.
    auto* pSubLayout = Make<CLayoutTD>("CLayoutTD");
    pChild->SetLayout(pSubLayout);
    m_pLayout->UpdateLayout();
    pSubLayout->UpdateLayout();
    CBox* pNew = Make<CBox>("CBox");
    pNew->Create(nullptr, Gdiplus::Rect(0, 0, 50, 20));
    const CGDIRect first = Own(pFirst);
    const CGDIRect second = Own(pSecond);
    // Left of the first: the gap and half the new node beyond the branch.
    EXPECT_EQ(m_pLayout->GetInsertionPoint(pNew, pFirst, 1).X,
              static_cast<int>(first.left) - (40 + 25));
    // Between the two: halfway across the gap.
    EXPECT_EQ(m_pLayout->GetInsertionPoint(pNew, pFirst, 2).X,
              static_cast<int>(first.right + (second.left - first.right) / 2));
    EXPECT_EQ(m_pLayout->GetInsertionPoint(pNew, pSecond, 2).X,
              static_cast<int>(second.right) + 40 + 25);
    // Main topics have no siblings to drop beside.
    EXPECT_EQ(m_pLayout->GetInsertionPoint(pNew, m_pMain, 1).X, 0);
}

TEST_F(TopDownLayoutTest, ArrowKeysWalkTheChart)
{
    // The bool decides what happens at the end of a row: with false the walk stops and returns
    // null, with true it wraps round to the other end.
    CBox* pFirst = Child(60);
    CBox* pSecond = Child(60);
    CBox* pGrandChild = Child(60, 30, pFirst);
    EXPECT_EQ(m_pLayout->GetTopNode(pGrandChild, false), pFirst);
    EXPECT_EQ(m_pLayout->GetBottomNode(pFirst, false), pGrandChild);
    EXPECT_EQ(m_pLayout->GetRightNode(pFirst, false), pSecond);
    EXPECT_EQ(m_pLayout->GetRightNode(pSecond, false), nullptr);
    EXPECT_EQ(m_pLayout->GetRightNode(pSecond, true), pFirst);
    EXPECT_EQ(m_pLayout->GetLeftNode(pFirst, false), nullptr);
    EXPECT_EQ(m_pLayout->GetLeftNode(pFirst, true), pSecond);
    pFirst->SetCollapsed(true);
    // The grandchild still exists, but a collapsed branch does not show it, so the walk down finds
    // nothing.
    EXPECT_EQ(m_pLayout->GetBottomNode(pFirst, false), nullptr);
    EXPECT_EQ(m_pLayout->GetStartConnectionPointLocation(), 8);
    EXPECT_EQ(m_pLayout->GetEndConnectionPointLocation(), 4);
}

TEST_F(TopDownLayoutTest, ASiblingDropGoesBeforeOnTheLeftAndAfterOnTheRight)
{
    CBox* pChild = Child(60);
    CBox* pFirst = Child(60, 30, pChild);
    CBox* pSecond = Child(60, 30, pChild);
    auto* pSubLayout = Make<CLayoutTD>("CLayoutTD");
    pChild->SetLayout(pSubLayout);
    // The moved box starts as a child of the main topic, so the first insert has to take it out of
    // one list and put it into another.
    CBox* pMoved = Child(60);
    pSubLayout->Insert(pSecond, pMoved, 1);
    std::vector<CBaseNode*> order(pChild->GetSubNodes().begin(), pChild->GetSubNodes().end());
    EXPECT_EQ(order, (std::vector<CBaseNode*>{pFirst, pMoved, pSecond}));
    // The box is already in this place. The order must come out unchanged, with the box neither
    // doubled nor lost.
    pSubLayout->Insert(pFirst, pMoved, 2);
    order.assign(pChild->GetSubNodes().begin(), pChild->GetSubNodes().end());
    EXPECT_EQ(order, (std::vector<CBaseNode*>{pFirst, pMoved, pSecond}));
    // A node never goes below itself.
    pSubLayout->Insert(pFirst, pChild, 2);
    // pChild is the parent of pFirst, so a place beside pFirst would have made pChild its own
    // child. The request is refused and the parent stays the main topic.
    EXPECT_EQ(pChild->GetParentNode(), m_pMain);
}

} // namespace
