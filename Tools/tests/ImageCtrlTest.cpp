#include "GdiplusSession.h"

#include <Tools/ImageCtrl.h>

#include <platform/WindowTest.h>

namespace {

class ImageCtrlTest : public GdiplusSession
{
protected:
    void SetUp() override
    {
        GdiplusSession::SetUp();
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "Preview", WS_POPUP | WS_VISIBLE, 0, 0, 200,
                          200, nullptr, nullptr);
    }
    void TearDown() override
    {
        m_control.DestroyWindow();
        m_parent.DestroyWindow();
        GdiplusSession::TearDown();
    }
    COLORREF Pixel(int x, int y)
    {
        m_control.Invalidate();
        m_control.UpdateWindow();
        platform::PumpMessages();
        return platform::GetBackBufferPixel(m_control.GetSafeHwnd(), x, y);
    }

    CWnd m_parent;
    CImageCtrl m_control;
};

TEST_F(ImageCtrlTest, WithoutAPictureAnOutlineOnWhite)
{
    ASSERT_TRUE(m_control.Create("/nonexistent/picture.png", CRect(10, 10, 112, 112), &m_parent,
                                 true, true));
    EXPECT_EQ(Pixel(0, 50), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(101, 50), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(50, 50), RGB(255, 255, 255));
    EXPECT_EQ(m_control.GetWidth(), 102);
}

TEST_F(ImageCtrlTest, APictureKeepsItsRatioWhenStretched)
{
    ASSERT_TRUE(m_control.Create("", CRect(0, 0, 102, 102), &m_parent, true, true));
    Gdiplus::Bitmap wide(200, 100, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&wide);
        g.Clear(Gdiplus::Color(0xFFFF0000));
    }
    m_control.SetImage(&wide);
    const Gdiplus::Rect placed = m_control.Placement(CSize(102, 102));
    EXPECT_EQ(placed.Width, 100);
    EXPECT_EQ(placed.Height, 50);
    EXPECT_EQ(placed.Y, 26);
    EXPECT_EQ(Pixel(50, 50), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(50, 10), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(50, 90), RGB(255, 255, 255));

    const std::pair<std::pair<bool, bool>, Gdiplus::Rect> cases[] = {
        {{true, false}, Gdiplus::Rect(1, 1, 200, 100)},  // larger than the area: top-left
        {{false, true}, Gdiplus::Rect(1, 1, 100, 100)},  // over the whole inner area
        {{false, false}, Gdiplus::Rect(1, 1, 200, 100)}, // natural size
    };
    for (const auto& [flags, expected] : cases) {
        m_control.KeepXYRatio(flags.first);
        m_control.StrecthToFit(flags.second);
        const Gdiplus::Rect got = m_control.Placement(CSize(102, 102));
        EXPECT_TRUE(got.Equals(expected)) << flags.first << flags.second;
    }
    m_control.KeepXYRatio(true);
    m_control.StrecthToFit(false);
    const Gdiplus::Rect small = m_control.Placement(CSize(402, 302));
    EXPECT_TRUE(small.Equals(Gdiplus::Rect(101, 101, 200, 100)));

    m_control.SetSizeToImage(0.5f);
    EXPECT_EQ(m_control.GetWidth(), 100);
    EXPECT_EQ(m_control.GetHeight(), 50);
    m_control.RemoveImage();
    EXPECT_EQ(Pixel(50, 25), RGB(255, 255, 255));
}

} // namespace
