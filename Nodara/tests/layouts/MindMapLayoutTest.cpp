// The mind-map layout: which column each main branch goes to, where the columns start and how
// the arrow keys and drops move between branches; the one-column layout below main topics.

#include "LayoutFixture.h"
#include "layouts/LayoutLeftRight.h"
#include "layouts/LayoutMindMap.h"
#include "layouts/LayoutView.h"

#include <Vault/BinStorageManager.h>

#include <algorithm>
#include <vector>

namespace {

using layouttest::CBox;
using layouttest::LayoutFixture;

class MindMapLayoutTest : public LayoutFixture
{
protected:
    MindMapLayoutTest() { m_pMain = MainTopic("CLayoutMindMap", &m_pLayout); }

    /// A main branch of the given height, put to the right or left of the main topic.
    CBox* Branch(int nHeight, Location side = 2)
    {
        // The position is provisional, as the layout moves the branch. Bit 8 makes no difference
        // to CBox, which looks at bits 1 and 2.
        const int x = side == 2 ? 600 : 200;
        return Box(m_pMain, Gdiplus::Rect(x, 0, 80, nHeight), side | 8);
    }

    /// The sides the layout gave the branches, in child-list order: "R" or "L" each.
    std::string Sides()
    {
        std::string sides;
        for (CBaseNode* pNode : m_pMain->GetSubNodes()) {
            const auto& right = m_pLayout->GetRightBranches();
            sides += std::find(right.begin(), right.end(), pNode) != right.end() ? 'R' : 'L';
        }
        return sides;
    }

    CBox* m_pMain = nullptr;
    CLayoutMindMap* m_pLayout = nullptr;
};

TEST_F(MindMapLayoutTest, AMainTopicWithoutBranchesMovesNothing)
{
    m_pLayout->UpdateLayout();
    EXPECT_EQ(m_pLayout->GetBranchCount(), 0);
    EXPECT_TRUE(m_pLayout->GetLeftBranches().empty());
    EXPECT_TRUE(m_pLayout->GetRightBranches().empty());
    EXPECT_EQ(Centre(m_pMain).X, 460);
}

TEST_F(MindMapLayoutTest, UpToFourBranchesTheFirstTwoGoRight)
{
    const char* expected[] = {"R", "RR", "RRL", "RRLL"};
    for (const char* pszSides : expected) {
        // The branches are all created for the right side, so an L shows that the layout moved
        // one. The third branch is the first to change sides.
        Branch(40);
        m_pLayout->UpdateLayout();
        EXPECT_EQ(Sides(), pszSides);
    }
}

TEST_F(MindMapLayoutTest, MoreBranchesAreBalancedByHeight)
{
    std::vector<CBox*> branches;
    for (int i = 0; i < 6; ++i)
        branches.push_back(Branch(100));
    // This run settles six branches; the next finds five and has to divide them anew. Three of
    // height 100 on the right and two on the left are the result.
    m_pLayout->UpdateLayout();
    // T = 500 after one goes: H = 275, H/2 = 137; the first three go right, the rest left.
    m_pMain->GetSubNodes().remove(branches.back());
    m_pLayout->UpdateLayout();
    EXPECT_EQ(Sides(), "RRRLL");
    EXPECT_EQ(m_pLayout->GetBranchCount(), 5);
}

TEST_F(MindMapLayoutTest, WithoutBalancingBranchesKeepTheirSidesInClockwiseOrder)
{
    // With balancing off the layout keeps the sides given here and sorts the list: right column
    // first, then left. Left, right, left therefore becomes right, left, left.
    m_pLayout->UpdateProperty("AutoAdjustBranches(TEST)", "0");
    CBox* pLeft = Branch(40, 1);
    CBox* pRight = Branch(40, 2);
    CBox* pSecondLeft = Branch(40, 1);
    m_pLayout->UpdateLayout();
    const std::vector<CBaseNode*> order(m_pMain->GetSubNodes().begin(),
                                        m_pMain->GetSubNodes().end());
    EXPECT_EQ(order, (std::vector<CBaseNode*>{pRight, pLeft, pSecondLeft}));
    // The left column runs upward in list order.
    EXPECT_GT(pLeft->GetBoundingRect().top, pSecondLeft->GetBoundingRect().top);
}

TEST_F(MindMapLayoutTest, AMapLoadedWithoutABranchCountKeepsItsSides)
{
    CBox* pLeft = Branch(40, 1);
    CBox* pRight = Branch(40, 2);
    CBox* pSecondLeft = Branch(40, 1);
    CBinStorageManager manager(&m_table);
    // Loading leaves the count at -1, meaning not known. The first run then keeps the sides and
    // records 3; balancing would have given RRL for three branches.
    m_pLayout->Load(manager.CreateStorage(m_pLayout)); // holds no "BranchCount"
    EXPECT_EQ(m_pLayout->GetBranchCount(), -1);
    m_pLayout->SetOwner(m_pMain); // the empty storage named no owner
    m_pLayout->UpdateLayout();
    EXPECT_EQ(Sides(), "RLL");
    EXPECT_EQ(m_pMain->GetSubNodes().front(), pRight);
    EXPECT_EQ(m_pLayout->GetBranchCount(), 3);

    // A new branch re-balances: the first two go right.
    Branch(40, 1);
    // The count of 4 differs from the recorded 3, which sets off balancing. The list holds right,
    // left, left, left, so the second branch crosses to the right.
    m_pLayout->UpdateLayout();
    EXPECT_EQ(Sides(), "RRLL");
    (void)pLeft;
    (void)pSecondLeft;
}

TEST_F(MindMapLayoutTest, ASingleBranchConnectsBeyondTheMainTopicsEdge)
{
    // Half the clearance goes beyond the main topic's edge: above its top for a single right
    // branch, below its bottom for a single left one, because the left column starts at the
    // bottom.
    const int half = CLayoutMindMap::GetExGap() / 2;
    CBox* pRight = Branch(40, 2);
    m_pLayout->UpdateLayout();
    // The main topic spans 300 to 360 and 400 to 520; the horizontal gap is 25.
    EXPECT_EQ(pRight->GetConnectionPoint(1).Y, 300 - half);
    EXPECT_EQ(static_cast<int>(pRight->GetBoundingRect().left), 520 + 25);

    m_pLayout->UpdateProperty("AutoAdjustBranches(TEST)", "0");
    CBox* pLeft = Branch(40, 1);
    m_pLayout->UpdateLayout();
    EXPECT_EQ(pLeft->GetConnectionPoint(2).Y, 360 + half);
    EXPECT_EQ(static_cast<int>(pLeft->GetBoundingRect().right), 400 - 25);
}

TEST_F(MindMapLayoutTest, ColumnsShortOrTallAroundTheMainTopic)
{
    // Two small branches: the column is shorter than the main topic plus the clearance, so the
    // gap widens and they straddle the main topic.
    CBox* pFirst = Branch(20);
    CBox* pSecond = Branch(20);
    m_pLayout->UpdateLayout();
    const int half = CLayoutMindMap::GetExGap() / 2;
    EXPECT_EQ(pFirst->GetConnectionPoint(1).Y, 300 - half);
    EXPECT_EQ(pSecond->GetConnectionPoint(1).Y, 360 + half);

    // A tall column is centred on the main topic's connection point, 8 apart.
    for (CBox* pNode : {pFirst, pSecond})
        pNode->SetHeightMaintainCenter(200);
    m_pLayout->UpdateLayout();
    // The column is 200 + 8 + 200 = 408 high, half of it 204, around the centre at 300 + 30 = 330.
    // The first box covers 126 to 326 and the second starts 8 below, at 334.
    EXPECT_EQ(static_cast<int>(pFirst->GetBoundingRect().top), 330 - 204);
    EXPECT_EQ(static_cast<int>(pSecond->GetBoundingRect().top), 330 + 4);
}

TEST_F(MindMapLayoutTest, LayoutSwitchedOffMovesNothing)
{
    CBox* pBranch = Branch(40);
    // The switch stops the counting as well as the moving: the branch count stays 0 although a
    // branch exists.
    m_pLayout->EnableLayout(false);
    const Gdiplus::Point before = Centre(pBranch);
    m_pLayout->UpdateLayout();
    EXPECT_EQ(Centre(pBranch).X, before.X);
    EXPECT_EQ(Centre(pBranch).Y, before.Y);
    EXPECT_EQ(m_pLayout->GetBranchCount(), 0);
}

TEST_F(MindMapLayoutTest, NewBranchesFillTheRightColumnFirst)
{
    // The probe is made without Box, so it is in no child list and does not count as a branch. Its
    // proposed side is read by comparing X with the main topic's centre, 400 + 60 = 460.
    CBox* pProbe = Make<CBox>("CBox");
    pProbe->Create(m_pRoot, Gdiplus::Rect(0, 0, 80, 40));
    EXPECT_GT(m_pLayout->GetNextInsertionPoint(pProbe).X, 460);
    Branch(40, 2);
    EXPECT_GT(m_pLayout->GetNextInsertionPoint(pProbe).X, 460);
    Branch(40, 2);
    EXPECT_LT(m_pLayout->GetNextInsertionPoint(pProbe).X, 460);
}

TEST_F(MindMapLayoutTest, DropZonesAroundTheMainTopic)
{
    CBox* pOther = Box(m_pRoot, Gdiplus::Rect(2000, 0, 80, 40));
    CBox* pOutsider = Box(pOther, Gdiplus::Rect(2200, 0, 80, 40), 2);
    struct Case
    {
        int nRight, nLeft;
        // A side bit, 1 for left or 2 for right, joined with 4 or 8. Location 5 is 4 + 1 and is
        // refused while the left side is empty; 9 is 8 + 1 and is refused with one branch on the
        // right but accepted with two.
        Location location;
        bool bOwnChild;
        bool bValid;
    };
    const Case cases[] = {
        {0, 0, 6, false, true},  {2, 0, 5, false, false},  {2, 1, 5, false, true},
        {2, 1, 5, true, false},  {1, 0, 9, false, false},  {2, 0, 9, false, true},
        {2, 0, 9, true, false},  {0, 1, 10, false, false}, {1, 0, 10, false, true},
        {1, 0, 10, true, false},
    };
    for (const Case& c : cases) {
        m_pMain->GetSubNodes().clear();
        for (int i = 0; i < c.nRight; ++i)
            Branch(40, 2);
        for (int i = 0; i < c.nLeft; ++i)
            Branch(40, 1);
        // The own-child cases have at least one branch, so front() is valid. An own child is
        // refused where an outsider would be accepted.
        CBaseNode* pMoved = c.bOwnChild ? m_pMain->GetSubNodes().front() : pOutsider;
        EXPECT_EQ(m_pLayout->IsValidMove(m_pMain, pMoved, c.location), c.bValid)
            << c.nRight << " right, " << c.nLeft << " left, location " << c.location;
    }
}

TEST_F(MindMapLayoutTest, ArrowKeysRunClockwiseAndWrap)
{
    CBox* pR1 = Branch(40, 2);
    CBox* pR2 = Branch(40, 2);
    CBox* pL1 = Branch(40, 1); // lowest on the left
    CBox* pL2 = Branch(40, 1);
    // The second argument turns on wrapping, which stays inside the column: past pR2 comes pR1,
    // not pL1. The layout is not run here, as the sides come from the locations given above.
    EXPECT_EQ(m_pLayout->GetBottomNode(pR1, false), pR2);
    EXPECT_EQ(m_pLayout->GetBottomNode(pR2, false), nullptr);
    EXPECT_EQ(m_pLayout->GetBottomNode(pR2, true), pR1);
    EXPECT_EQ(m_pLayout->GetTopNode(pR1, true), pR2);
    EXPECT_EQ(m_pLayout->GetTopNode(pL1, false), pL2);
    EXPECT_EQ(m_pLayout->GetBottomNode(pL2, false), pL1);
    EXPECT_EQ(m_pLayout->GetTopNode(pL2, true), pL1);
    EXPECT_EQ(m_pLayout->GetLeftNode(m_pMain, false), pL1);
    EXPECT_EQ(m_pLayout->GetRightNode(m_pMain, false), pR2);
    EXPECT_EQ(m_pLayout->GetLeftNode(pR1, false), m_pMain);
}

TEST_F(MindMapLayoutTest, InsertingAboveALeftTargetGoesAfterIt)
{
    CBox* pRight = Branch(40, 2);
    CBox* pLeft = Branch(40, 1);
    CBox* pNew = Box(m_pRoot, Gdiplus::Rect(0, 0, 80, 40));
    // Box has put the node on the root's list; it is taken off again so that Insert alone decides
    // where it is listed.
    m_pRoot->GetSubNodes().remove(pNew);
    // Location 4 asks for the place above the target. The left column runs upward, so above means
    // later in the list.
    m_pLayout->Insert(pLeft, pNew, 4);
    const std::vector<CBaseNode*> order(m_pMain->GetSubNodes().begin(),
                                        m_pMain->GetSubNodes().end());
    EXPECT_EQ(order, (std::vector<CBaseNode*>{pRight, pLeft, pNew}));
}

class LeftRightLayoutTest : public LayoutFixture
{
protected:
    /// A main branch at (400, 300), 100 x 40, on the given side of its main topic.
    CBox* Parent(Location side)
    {
        CBox* pMain = Box(m_pRoot, Gdiplus::Rect(side == 2 ? 100 : 800, 300, 100, 40));
        return Box(pMain, Gdiplus::Rect(400, 300, 100, 40), side);
    }
};

TEST_F(LeftRightLayoutTest, ColumnOfTwoIsCentredOnTheParent)
{
    CBox* pParent = Parent(2);
    auto* pLayout = Make<CLayoutLeftRight>("CLayoutLeftRight");
    pParent->SetLayout(pLayout);
    m_pRoot->SetVertivalGap(15);
    CBox* pFirst = Box(pParent, Gdiplus::Rect(0, 0, 60, 20), 2);
    CBox* pSecond = Box(pParent, Gdiplus::Rect(0, 0, 60, 40), 2);
    // The column is 20 + 15 + 40 = 75 high. The first centre is at 298; half its height, the gap
    // and half of the second, 10 + 15 + 20, lead to 343.
    pLayout->UpdateLayout();
    // C = 75, c = (75 - 20 - 10)/2 = 22.
    EXPECT_EQ(pFirst->GetConnectionPoint(1).Y, 320 - 22);
    EXPECT_EQ(pSecond->GetConnectionPoint(1).Y, 320 + 23);
    EXPECT_EQ(static_cast<int>(pFirst->GetBoundingRect().left), 500 + 25);
}

TEST_F(LeftRightLayoutTest, ASingleChildSitsAGapAboveAndALeftParentGrowsLeft)
{
    CBox* pParent = Parent(1);
    auto* pLayout = Make<CLayoutLeftRight>("CLayoutLeftRight");
    pParent->SetLayout(pLayout);
    CBox* pChild = Box(pParent, Gdiplus::Rect(0, 0, 60, 20), 1);
    pLayout->UpdateLayout();
    EXPECT_EQ(pChild->GetConnectionPoint(2).Y, 320 - 8);
    EXPECT_EQ(static_cast<int>(pChild->GetBoundingRect().right), 400 - 25);
}

class ViewLayoutTest : public LayoutFixture
{
protected:
    ViewLayoutTest()
    {
        m_pLayout = Make<CLayoutView>("CLayoutView");
        m_pRoot->SetLayout(m_pLayout);
    }
    CLayoutView* m_pLayout = nullptr;
};

TEST_F(ViewLayoutTest, NewMainTopicsGoBelowWhatIsOnTheMap)
{
    auto* pFirst = Make<CBox>("CBox");
    pFirst->Create(nullptr, Gdiplus::Rect(0, 0, 100, 40));
    m_pLayout->InsertNode(pFirst, 0);
    EXPECT_EQ(Centre(pFirst).X, 5000);
    EXPECT_EQ(Centre(pFirst).Y, 5000);

    // Below the first, one horizontal gap (25) further down, left edges aligned.
    auto* pSecond = Make<CBox>("CBox");
    pSecond->Create(nullptr, Gdiplus::Rect(0, 0, 100, 40));
    m_pLayout->InsertNode(pSecond, 0);
    // After its placing the first box spans 4950 to 5050 across and 4980 to 5020 down, the source
    // of these figures.
    EXPECT_EQ(Centre(pSecond).X, 4950);
    EXPECT_EQ(Centre(pSecond).Y, 5020 + 25);
}

TEST_F(ViewLayoutTest, AutoArrangePushesOverlapsDown)
{
    CBox* pA = Box(m_pRoot, Gdiplus::Rect(0, 100, 50, 50));
    CBox* pB = Box(m_pRoot, Gdiplus::Rect(200, 120, 50, 40));
    CBox* pC = Box(m_pRoot, Gdiplus::Rect(400, 130, 50, 10));
    // The boxes share no X range, so their vertical extents alone count. The first ends at 150 and
    // pushes the second from 120 to 150; that one ends at 190 and pushes the third from 130 to
    // 190. No gap is added.
    m_pLayout->AutoArrange();
    EXPECT_EQ(static_cast<int>(pA->GetBoundingRect().top), 100);
    EXPECT_EQ(static_cast<int>(pB->GetBoundingRect().top), 150);
    EXPECT_EQ(static_cast<int>(pC->GetBoundingRect().top), 190);
    // A second run finds no overlap and must leave the result unchanged.
    m_pLayout->AutoArrange();
    EXPECT_EQ(static_cast<int>(pC->GetBoundingRect().top), 190);
}

} // namespace
