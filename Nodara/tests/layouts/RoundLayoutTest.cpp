// The round and ellipse layouts: the mind map's columns bent round the main topic.

#include "LayoutFixture.h"
#include "layouts/LayoutEllipse.h"
#include "layouts/LayoutRound.h"

#include <gtest/gtest.h>

namespace {

using layouttest::CBox;
using layouttest::LayoutFixture;

class RoundLayoutTest : public LayoutFixture
{
protected:
    RoundLayoutTest()
    {
        m_factory.RegisterFactoryClass<CLayoutRound>("CLayoutRound");
        m_factory.RegisterFactoryClass<CLayoutEllipse>("CLayoutEllipse");
        // 100 x 40 centred on (50, 320); the gaps are 25 across and 8 down.
        m_pMain = Box(m_pRoot, Gdiplus::Rect(0, 300, 100, 40));
    }

    /// One right branch 60 x 20 under the layout named; its fixed position afterwards.
    Gdiplus::Point PlaceOneBranch(CLayout* pLayout)
    {
        m_pMain->SetLayout(pLayout);
        CBox* pBranch = Box(m_pMain, Gdiplus::Rect(600, 0, 60, 20), 2);
        pLayout->UpdateLayout();
        return Centre(pBranch);
    }

    CBox* m_pMain = nullptr;
};

TEST_F(RoundLayoutTest, ABranchFollowsTheCircleRoundTheMainTopic)
{
    // a = 40 (the main topic's height), b = 50 + 8 = 58, R = sqrt(4964), about 70.46.
    const Gdiplus::Point p = PlaceOneBranch(Make<CLayoutRound>("CLayoutRound"));
    ASSERT_EQ(p.Y, 300 - CLayoutMindMap::GetExGap() / 2);
    if (p.Y == 290) { // 30 above the centre: sqrt(4964 - 900) = 63.7
        EXPECT_EQ(p.X, 50 + 63 + 30 - 25);
    }
}

TEST_F(RoundLayoutTest, ABranchFollowsTheEllipseRoundTheMainTopic)
{
    auto* pLayout = Make<CLayoutEllipse>("CLayoutEllipse");
    const Gdiplus::Point p = PlaceOneBranch(pLayout);
    // A = 50 + 25 = 75: the horizontal gap is the map's alone.
    EXPECT_EQ(pLayout->GetHorizontalGap(), 25);
    ASSERT_EQ(p.Y, 300 - CLayoutMindMap::GetExGap() / 2);
    if (p.Y == 290) { // sqrt((1 - 900 / 4964) x 75²) = 67.9
        EXPECT_EQ(p.X, 50 + 67 + 30);
    }
}

TEST_F(RoundLayoutTest, BranchesOnBothSidesMirrorEachOther)
{
    auto* pLayout = Make<CLayoutRound>("CLayoutRound");
    m_pMain->SetLayout(pLayout);
    CBox* pRight = Box(m_pMain, Gdiplus::Rect(600, 0, 60, 20), 2);
    CBox* pLeft = Box(m_pMain, Gdiplus::Rect(-600, 0, 60, 20), 1);
    pLayout->UpdateProperty("AutoAdjustBranches(TEST)", "0");
    pLayout->UpdateLayout();
    const Gdiplus::Point right = Centre(pRight);
    const Gdiplus::Point left = Centre(pLeft);
    EXPECT_EQ(right.X - 50, 50 - left.X);
    EXPECT_GT(right.X, 100);
    EXPECT_LT(left.X, 0);
}

} // namespace
