/*
 * Checks where the root nodes of the different layouts put their connection points, their info box
 * and their inner views. The layouts are templates around a main node shape, and CProbe derives
 * from such a combination to reach its protected members. The last test creates its root by class
 * name through the object table instead.
 */
#include "document/ImageRootNodeT.h"
#include "document/LRRootNodeT.h"
#include "document/MindMapCreator.h"
#include "document/TDRootNodeT.h"

#include <NdBase/MainNodeShapeStandard.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace {

/// Exposes the connection points the views keep to themselves.
template <class V> class CProbe : public V
{
public:
    std::vector<Gdiplus::Point> Points()
    {
        return {this->m_connectionPoints.begin(), this->m_connectionPoints.end()};
    }
    // Sets the member directly, without the work of SetBoundingRect, and keeps fractions of a
    // pixel.
    void SetBounds(const CGDIRect& bounds) { this->m_boundingRect = bounds; }
};

bool Same(Gdiplus::Point a, Gdiplus::Point b)
{
    return a.X == b.X && a.Y == b.Y;
}

TEST(RootNodeTemplatesTest, TopDownAndLeftRightRootsAttachBranchesOnTheirOwnEdges)
{
    CProbe<CTDRootNodeT<CMainNodeShapeStandard>> topDown;
    CProbe<CLRRootNodeT<CMainNodeShapeStandard>> leftRight;
    topDown.SetBoundingRect(Gdiplus::Rect(150, 80, 100, 40));
    leftRight.SetBoundingRect(Gdiplus::Rect(150, 80, 100, 40));
    topDown.UpdateConnectionPoints();
    leftRight.UpdateConnectionPoints();

    // The rectangle spans 150 to 250 across and 80 to 120 down. The points lie at the middle, 200,
    // the lower edge first and then the upper.
    const std::vector<Gdiplus::Point> td = topDown.Points();
    ASSERT_EQ(td.size(), 2u);
    EXPECT_TRUE(Same(td[0], Gdiplus::Point(200, 120)));
    EXPECT_TRUE(Same(td[1], Gdiplus::Point(200, 80)));
    // The right edge comes first, then the left. Both points lie at 105, a little below the middle
    // of 100.
    const std::vector<Gdiplus::Point> lr = leftRight.Points();
    ASSERT_EQ(lr.size(), 2u);
    EXPECT_TRUE(Same(lr[0], Gdiplus::Point(250, 105)));
    EXPECT_TRUE(Same(lr[1], Gdiplus::Point(150, 105)));
}

TEST(RootNodeTemplatesTest, OnlyTheTopDownRootPutsItsInfoBoxBesideIt)
{
    const CGDIRect bounds(20.2f, 60.0f, 10.7f, 110.9f);
    CProbe<CTDRootNodeT<CMainNodeShapeStandard>> topDown;
    CProbe<CMainNodeShapeStandard> mindMap;
    topDown.SetBounds(bounds);
    mindMap.SetBounds(bounds);
    // The expected point has whole coordinates just beyond the fractional 110.9 and 20.2 of the
    // bounds.
    EXPECT_TRUE(Same(topDown.GetInfoViewPos(), Gdiplus::Point(112, 22)));
    EXPECT_FALSE(Same(mindMap.GetInfoViewPos(), Gdiplus::Point(112, 22)));
}

TEST(RootNodeTemplatesTest, APictureRootBuildsAPictureAboveItsText)
{
    CMindMapCreator creator;
    CPOM table(&creator);
    auto* pRoot = dynamic_cast<CImageRootNodeT<CMainNodeShapeStandard>*>(
        table.CreateObject("CMMImageNode", ID_NULL_OBJECT));
    ASSERT_NE(pRoot, nullptr);
    std::list<CNodeView::ViewInfo*> views;
    // Only the position is given; the size of 100 by 40 and the text "Subject" come from the root
    // itself.
    pRoot->Create(Gdiplus::Point(10, 20), views, nullptr);

    const Gdiplus::Rect bounds = pRoot->GetBoundingRect().GetRect();
    EXPECT_EQ(bounds.X, 10);
    EXPECT_EQ(bounds.Y, 20);
    EXPECT_EQ(bounds.Width, 100);
    EXPECT_EQ(bounds.Height, 40);
    ASSERT_EQ(views.size(), 2u);
    auto* pImage = dynamic_cast<CImageView*>(views.front()->pView);
    auto* pText = dynamic_cast<CTextView*>(views.back()->pView);
    ASSERT_NE(pImage, nullptr);
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(views.front()->nFlags, 0x1202u);
    EXPECT_NE(pImage->GetSelectRect(), nullptr);
    EXPECT_EQ(pText->GetText(), "Subject");
    // The entries that Create put into the list are left to the caller to delete.
    for (CNodeView::ViewInfo* pInfo : views)
        delete pInfo;
}

} // namespace
