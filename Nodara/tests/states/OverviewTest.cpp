// The overview panel: the whole map scaled into the panel, a frame over what the view shows,
// and the view scrolled by dragging that frame.

#include "MapViewFixture.h"
#include "document/OverViewPageDialog.h"

#include <platform/WindowTest.h>

namespace mapviewtest {
namespace {

using Box = COverViewPageDialog::Box;

TEST(OverviewPlacement, TheMapFitsThePanelCentredAcrossItsShortSide)
{
    struct Case
    {
        CSize client, map;
        float fScale;
        Box box;
    };
    const Case cases[] = {
        {{200, 200}, {4000, 1000}, 0.05f, {0, 75, 200, 50}},
        {{200, 200}, {1000, 4000}, 0.05f, {75, 0, 50, 200}},
        {{300, 100}, {600, 200}, 0.5f, {0, 0, 300, 100}},
        {{200, 200}, {0, 1000}, 0.0f, {0, 0, 0, 0}}, // no map yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.map.cx << " x " << c.map.cy);
        const COverViewPageDialog::Placement placement =
            COverViewPageDialog::ComputePlacement(c.client, c.map);
        EXPECT_FLOAT_EQ(placement.fScale, c.fScale);
        EXPECT_EQ(placement.box, c.box);
    }
}

TEST(OverviewFrame, TheFrameIsTheShownAreaScaledAndTruncated)
{
    const COverViewPageDialog::Placement placement =
        COverViewPageDialog::ComputePlacement({200, 200}, {4000, 1000});
    const Box frame =
        COverViewPageDialog::ComputeFrame(Gdiplus::RectF(1000, 210, 1290, 490), placement);
    EXPECT_EQ(frame, (Box{50, 85, 64, 24}));
    // The frame centred on the mouse stands for the map point of its top-left corner.
    EXPECT_EQ(COverViewPageDialog::ScrollTarget(CPoint(82, 97), frame, placement),
              CPoint(1000, 200));
    EXPECT_EQ(COverViewPageDialog::ScrollTarget(CPoint(132, 97), frame, placement),
              CPoint(2000, 200));
}

/// The panel beside a map view of a few topics.
class OverviewTest : public MapViewTest
{
protected:
    OverviewTest()
    {
        BuildMap(4);
        OpenView();
        m_panel.Create("Overview", &m_parent, CRect(0, 0, 200, 200), FALSE, 2,
                       WS_CHILD | WS_VISIBLE);
        m_panel.MoveWindow(400, 0, 220, 220);
        Pump();
    }

    /// The mouse message at the panel's client point, as the window gets it.
    void Mouse(UINT message, CPoint client)
    {
        m_panel.SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                            MAKELPARAM(client.x, client.y));
        Pump();
    }

    static CPoint Centre(const Box& box)
    {
        return CPoint(box.x + box.width / 2, box.y + box.height / 2);
    }

    COverViewPageDialog m_panel;
};

TEST_F(OverviewTest, ShowsTheWholeMapWithTheFrameOverTheVisibleArea)
{
    ASSERT_TRUE(m_panel.GetSafeHwnd());
    m_panel.SetDocument(m_pDocument);
    m_panel.UpdateView();
    ASSERT_NE(m_panel.GetPicture(), nullptr);
    CRect client;
    m_panel.GetClientRect(&client);
    const Gdiplus::Size docSize = m_pDocument->GetDocSize();
    const COverViewPageDialog::Placement expected =
        COverViewPageDialog::ComputePlacement(client.Size(), CSize(docSize.Width, docSize.Height));
    EXPECT_EQ(m_panel.GetPlacement().box, expected.box);
    EXPECT_EQ(m_panel.GetFrame(),
              COverViewPageDialog::ComputeFrame(m_pDocument->GetShownVDocRect(), expected));
    EXPECT_GT(m_panel.GetFrame().width, 0);
    // Beside the picture the panel is grey.
    const Box box = m_panel.GetPlacement().box;
    m_panel.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (box.x > 0 || box.y > 0)
        EXPECT_EQ(platform::GetBackBufferPixel(m_panel.GetSafeHwnd(), 0, 0), RGB(0x87, 0x87, 0x87));
    platform::SaveWindowImage(m_parent.GetSafeHwnd(),
                              (testing::TempDir() + "overview.png").c_str());
}

TEST_F(OverviewTest, DraggingTheFrameScrollsTheView)
{
    m_pView->SendMessage(CMindMapView::WM_SET_ZOOM, 100, 0);
    m_panel.SetDocument(m_pDocument);
    m_panel.UpdateView();
    const Box before = m_panel.GetFrame();
    const CPoint scrolled = m_pView->GetScrollPosition();

    // Pressing on the frame moves the cursor to its centre but scrolls nothing.
    Mouse(WM_LBUTTONDOWN, CPoint(before.x + 1, before.y + 1));
    EXPECT_TRUE(m_panel.IsDragging());
    EXPECT_EQ(m_pView->GetScrollPosition(), scrolled);

    const CPoint to = Centre(before) + CPoint(10, 6);
    Mouse(WM_MOUSEMOVE, to);
    const CPoint target = COverViewPageDialog::ScrollTarget(to, before, m_panel.GetPlacement());
    EXPECT_EQ(m_pView->GetScrollPosition(), target);
    EXPECT_NE(m_panel.GetFrame(), before);
    Mouse(WM_LBUTTONUP, to);
    EXPECT_FALSE(m_panel.IsDragging());
}

TEST_F(OverviewTest, AClickBesideTheFrameNeitherScrollsNorCaptures)
{
    m_panel.SetDocument(m_pDocument);
    m_panel.UpdateView();
    const Box frame = m_panel.GetFrame();
    const Box picture = m_panel.GetPlacement().box;
    ASSERT_GT(picture.width, frame.width + 4);
    const CPoint scrolled = m_pView->GetScrollPosition();
    const CPoint beside = frame.x > picture.x + 2
                              ? CPoint(picture.x + 1, frame.y + 1)
                              : CPoint(picture.x + picture.width - 2, frame.y + 1);
    Mouse(WM_LBUTTONDOWN, beside);
    EXPECT_FALSE(m_panel.IsDragging());
    EXPECT_NE(::GetCapture(), m_panel.GetSafeHwnd());
    Mouse(WM_MOUSEMOVE, beside + CPoint(1, 1));
    EXPECT_EQ(m_pView->GetScrollPosition(), scrolled);
    Mouse(WM_LBUTTONUP, beside + CPoint(1, 1));
}

// Widening the view hides its horizontal scroll bar while it handles the resize; the frame must
// still cover what the taller client area shows, or it stops short of the map's bottom.
TEST_F(OverviewTest, TheFrameFollowsAScrollBarThatGoesAwayWhileResizing)
{
    m_pView->SendMessage(CMindMapView::WM_SET_ZOOM, 100, 0);
    m_pView->MoveWindow(0, 0, 60, 300);
    Pump();
    ASSERT_TRUE(m_pView->GetStyle() & WS_HSCROLL);
    m_pView->MoveWindow(0, 0, 4000, 300);
    Pump();
    ASSERT_FALSE(m_pView->GetStyle() & WS_HSCROLL);
    CRect client;
    m_pView->GetClientRect(&client);
    const Gdiplus::RectF shown = m_pDocument->GetShownVDocRect();
    ASSERT_FALSE(m_pDocument->TotalDocHeightShown()); // the map is taller than the view
    EXPECT_EQ(shown.Height, static_cast<float>(client.Height()));
    m_panel.SetDocument(m_pDocument);
    m_panel.UpdateView();
    EXPECT_EQ(m_panel.GetFrame(),
              COverViewPageDialog::ComputeFrame(Gdiplus::RectF(shown.X, shown.Y, shown.Width,
                                                               static_cast<float>(client.Height())),
                                                m_panel.GetPlacement()));
}

TEST_F(OverviewTest, AHiddenPanelRendersOnlyAtItsNextFullUpdate)
{
    m_panel.SetDocument(m_pDocument);
    m_panel.ShowWindow(SW_HIDE);
    m_panel.UpdateView();
    EXPECT_EQ(m_panel.GetPicture(), nullptr);
    m_panel.ShowWindow(SW_SHOW);
    m_panel.UpdateView();
    EXPECT_NE(m_panel.GetPicture(), nullptr);

    m_panel.SetDocument(nullptr);
    EXPECT_EQ(m_panel.GetPicture(), nullptr);
    m_panel.RedrawWindow();
    EXPECT_EQ(platform::GetBackBufferPixel(m_panel.GetSafeHwnd(), 100, 100), RGB(255, 255, 255));
}

} // namespace
} // namespace mapviewtest
