// Arrow branches: the arrow head's triangle, the head of a straight branch and of a branch with
// no length; the hand-drawn sub node's box, flatter the wider it is.

#include "LayoutFixture.h"
#include "layouts/ArrowBranchView.h"
#include "layouts/ArrowBranchView1.h"
#include "layouts/SubNodeHandDrawn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using layouttest::CBox;
using layouttest::LayoutFixture;

// An empty path gives an empty list; the points are fetched only when the count is above zero.
std::vector<Gdiplus::PointF> PointsOf(Gdiplus::GraphicsPath* pPath)
{
    std::vector<Gdiplus::PointF> points(static_cast<std::size_t>(pPath->GetPointCount()));
    if (!points.empty())
        pPath->GetPathPoints(points.data(), static_cast<INT>(points.size()));
    return points;
}

class BranchShapesTest : public LayoutFixture
{
protected:
    BranchShapesTest()
    {
        m_factory.RegisterFactoryClass<CArrowBranchView>("CArrowBranchView");
        m_factory.RegisterFactoryClass<CArrowBranchView1>("CArrowBranchView1");
        m_pMain = Box(m_pRoot, Gdiplus::Rect(0, 0, 100, 40));
    }

    CBox* m_pMain = nullptr;
};

// The path holds a back corner, the tip and the other back corner, for a head 13 long and 10 wide.
// In the slanted case the axis from (0, 0) to (30, 40) is 50 long with direction (0.6, 0.8), so
// the middle of the back edge is (30 - 7.8, 40 - 10.4) = (22.2, 29.6).
TEST_F(BranchShapesTest, TheArrowHeadIsATriangleBehindItsTip)
{
    auto* pBranch = Make<CArrowBranchView>("CArrowBranchView");
    Gdiplus::GraphicsPath head;
    const struct
    {
        Gdiplus::PointF from;
        Gdiplus::PointF tip;
        Gdiplus::PointF base; // the middle of the back edge
    } cases[] = {
        {{0, 0}, {100, 0}, {87, 0}},
        {{50, 50}, {50, 0}, {50, 13}},
        {{0, 0}, {30, 40}, {30 - 13 * 0.6f, 40 - 13 * 0.8f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip.X);
        // The same path object serves all the cases, so BuildArrowHead has to start it afresh:
        // points left from the case before would make more than three.
        pBranch->BuildArrowHead(&head, 13.0f, 10.0f, c.from, c.tip);
        const std::vector<Gdiplus::PointF> points = PointsOf(&head);
        ASSERT_EQ(points.size(), 3u);
        EXPECT_FLOAT_EQ(points[1].X, c.tip.X);
        EXPECT_FLOAT_EQ(points[1].Y, c.tip.Y);
        EXPECT_NEAR((points[0].X + points[2].X) / 2, c.base.X, 0.01);
        EXPECT_NEAR((points[0].Y + points[2].Y) / 2, c.base.Y, 0.01);
        EXPECT_NEAR(std::hypot(points[0].X - points[2].X, points[0].Y - points[2].Y), 10.0, 0.01);
    }
}

// With both points equal there is no direction to lay the head along, and the path stays empty.
TEST_F(BranchShapesTest, AHeadWithoutAnAxisIsLeftOut)
{
    auto* pBranch = Make<CArrowBranchView>("CArrowBranchView");
    Gdiplus::GraphicsPath head;
    pBranch->BuildArrowHead(&head, 13.0f, 10.0f, Gdiplus::PointF(5, 5), Gdiplus::PointF(5, 5));
    EXPECT_EQ(head.GetPointCount(), 0);
}

TEST_F(BranchShapesTest, AStraightBranchStillEndsInAHeadPointingAtTheNode)
{
    // A level branch flattens to its two end points: the head's axis is the whole branch.
    CBox* pNode = Box(m_pMain, Gdiplus::Rect(300, 0, 60, 20), 2);
    // The second branch is 10 long, shorter than its head of 13, so the back edge lies at 110 - 13
    // = 97, before the branch's start at 100.
    for (const auto& [start, end] : {std::pair{Gdiplus::Point(100, 10), Gdiplus::Point(300, 10)},
                                     std::pair{Gdiplus::Point(100, 10), Gdiplus::Point(110, 10)}}) {
        SCOPED_TRACE(end.X);
        auto* pBranch = Make<CArrowBranchView>("CArrowBranchView");
        pBranch->Create(start, end, pNode);
        pBranch->LateUpdate();
        const std::vector<Gdiplus::PointF> head = PointsOf(pBranch->GetHeadPath());
        ASSERT_EQ(head.size(), 3u);
        EXPECT_FLOAT_EQ(head[1].X, static_cast<float>(end.X));
        EXPECT_NEAR(head[0].X, end.X - 13, 0.01);
        EXPECT_NEAR(head[2].X, end.X - 13, 0.01);
        EXPECT_GT(pBranch->GetCurvePath()->GetPointCount(), 0);
    }
    // Start and end in one point: no head, and nothing divided by zero.
    auto* pBranch = Make<CArrowBranchView>("CArrowBranchView");
    pBranch->Create(Gdiplus::Point(40, 40), Gdiplus::Point(40, 40), pNode);
    pBranch->LateUpdate();
    // A head without points leaves nothing to check; a point that does exist must be finite.
    for (const Gdiplus::PointF& p : PointsOf(pBranch->GetHeadPath()))
        EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
}

// The expected offsets fit (300 - width) / 10 held between 0 and 20: width 60 would give 24 and is
// held at 20, 200 gives 10, and 500 is held at 0.
TEST(SubNodeHandDrawnTest, WideBoxesGetFlatterSides)
{
    const std::pair<int, int> cases[] = {{60, 20}, {100, 20}, {200, 10}, {300, 0}, {500, 0}};
    for (const auto& [nWidth, nOffset] : cases) {
        SCOPED_TRACE(nWidth);
        EXPECT_EQ(CSubNodeHandDrawn::ControlOffset(nWidth, 80), nOffset);
    }
}

} // namespace
