#include "PropsFixture.h"

#include <NdBase/SelectRect.h>

namespace {

using props_test::PropsFixture;

class SelectRectTest : public PropsFixture
{
protected:
    SelectRectTest() { m_factory.RegisterFactoryClass<CSelectRect>(); }
};

TEST_F(SelectRectTest, SelectionFrameClampsSizes)
{
    auto* pFrame = Make<CSelectRect>();
    const std::pair<int, int> widths[] = {{5, 20}, {5000, 1000}, {300, 300}, {20, 20}};
    for (const auto& [in, out] : widths)
        EXPECT_EQ(pFrame->CheckWidth(in), out) << in;
    Gdiplus::Size size(5, 5000);
    pFrame->CheckSize(size);
    EXPECT_EQ(size.Width, 20);
    EXPECT_EQ(size.Height, 1000);
    EXPECT_FALSE(pFrame->IsVisible());
    pFrame->MakeVisible(true);
    EXPECT_TRUE(pFrame->IsVisible());
    EXPECT_EQ(pFrame->GetDrawingLayer(), 4);
    EXPECT_EQ(pFrame->GetHandleSize(), 6);
}

TEST_F(SelectRectTest, SelectionFrameLeavesOutMiddleHandlesOnSmallRectangles)
{
    auto* pFrame = Make<CSelectRect>();
    Gdiplus::Rect handles[8];
    pFrame->GetHandles(Gdiplus::Rect(0, 0, 30, 10), handles, 6);
    // Sides left out, d shrunk to 10 / 2 - 4 = 1; top and bottom middles stay.
    const Gdiplus::Rect expected[8] = {{0, 0, 1, 1}, {15, 0, 1, 1}, {29, 0, 1, 1}, {0, 0, 0, 0},
                                       {0, 0, 0, 0}, {0, 9, 1, 1},  {15, 9, 1, 1}, {29, 9, 1, 1}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(handles[i].Equals(expected[i]));
    }
    pFrame->GetHandles(Gdiplus::Rect(0, 0, 200, 100), handles, 6);
    EXPECT_TRUE(handles[4].Equals(Gdiplus::Rect(194, 47, 6, 6)));
    EXPECT_TRUE(handles[6].Equals(Gdiplus::Rect(97, 94, 6, 6)));
}

} // namespace
