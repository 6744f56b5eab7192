#include <winext/CaptionPainter.h>
#include <winext/CaptionRect.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>

namespace {

constexpr UINT kPaintCaption = WM_APP + 7;

struct FrameLog
{
    int ncPaints = 0;
    int captionPaints = 0;
    CSize lastSize;
    CCaptionPainter* painter = nullptr;
} g_frame;

LRESULT CALLBACK FrameProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCPAINT)
        ++g_frame.ncPaints;
    if (msg == kPaintCaption && lParam) {
        ++g_frame.captionPaints;
        auto* pc = reinterpret_cast<PAINTCAP*>(lParam);
        g_frame.lastSize = CSize(pc->m_szCaption_cx, pc->m_szCaption_cy);
        g_frame.painter->PaintMyCaption(static_cast<BOOL>(wParam), pc, "Nodara");
        return 0;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

class CaptionPainterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = FrameProc;
        wc.lpszClassName = "CaptionPainterTest";
        RegisterClassA(&wc);
        HWND frame = CreateWindowA("CaptionPainterTest", "Map", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                   0, 400, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(frame, nullptr);
        m_frame.Attach(frame);
        g_frame = FrameLog{};
        g_frame.painter = &m_painter;
    }
    void TearDown() override
    {
        m_painter.SetSubclassedWindow(nullptr);
        DestroyWindow(m_frame.Detach());
    }

    // The caption drawn into a memory bitmap of the width.
    std::vector<COLORREF> Paint(int width, BOOL active)
    {
        CDC screen;
        screen.Attach(GetDC(nullptr));
        CDC memory;
        memory.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, width, 20);
        CBitmap* old = memory.SelectObject(&bitmap);
        PAINTCAP pc{width, 20, &memory, active};
        m_painter.PaintMyCaption(active, &pc, "");
        std::vector<COLORREF> row;
        for (int x = 0; x < width; ++x)
            row.push_back(memory.GetPixel(x, 0)); // above the buttons
        memory.SelectObject(old);
        ReleaseDC(nullptr, screen.Detach());
        return row;
    }

    CWnd m_frame;
    CCaptionPainter m_painter;
};

TEST(CaptionPainter, Luminosity)
{
    EXPECT_EQ(CCaptionPainter::GetLuminosity(RGB(255, 255, 255)), 240);
    EXPECT_EQ(CCaptionPainter::GetLuminosity(RGB(0, 0, 0)), 0);
    EXPECT_EQ(CCaptionPainter::GetLuminosity(RGB(255, 0, 0)), 120);
    EXPECT_EQ(CCaptionPainter::GetLuminosity(RGB(10, 40, 20)), 24);
}

TEST(CaptionPainter, TheFallOffHoldsOnWideCaptions)
{
    // A 6000-pixel caption: x0 5000, strips of 78; the 60th lies 4680 pixels left of x0, where
    // the squares no longer fit 32 bits.
    EXPECT_EQ(CCaptionPainter::FadedColor(RGB(255, 255, 255), 60, 78, 5000), RGB(32, 32, 32));
    EXPECT_EQ(CCaptionPainter::FadedColor(RGB(200, 100, 0), 1, 10, 100), RGB(198, 99, 0));
    EXPECT_EQ(CCaptionPainter::FadedColor(RGB(200, 100, 0), 10, 10, 100), RGB(0, 0, 0));
}

TEST_F(CaptionPainterTest, AnActiveCaptionFallsOffToBlackAtTheLeft)
{
    m_painter.Install(&m_frame, kPaintCaption);
    const COLORREF caption = GetSysColor(COLOR_ACTIVECAPTION);
    const std::vector<COLORREF> row = Paint(384, TRUE); // x0 320, strips of 5
    EXPECT_EQ(row[330], caption);
    EXPECT_EQ(row[317], CCaptionPainter::FadedColor(caption, 1, 5, 320));
    EXPECT_EQ(row[160], CCaptionPainter::FadedColor(caption, 32, 5, 320));
    EXPECT_EQ(row[2], RGB(0, 0, 0));

    const std::vector<COLORREF> narrow = Paint(6, TRUE); // x0 5, strips of 1
    EXPECT_EQ(narrow[0], RGB(0, 0, 0));
    EXPECT_EQ(narrow[4], CCaptionPainter::FadedColor(caption, 1, 1, 5));
    EXPECT_EQ(narrow[5], caption);

    const std::vector<COLORREF> inactive = Paint(100, FALSE);
    EXPECT_EQ(inactive[1], GetSysColor(COLOR_INACTIVECAPTION));
}

TEST_F(CaptionPainterTest, TheFrameDrawsTheCaptionOncePerState)
{
    m_painter.Install(&m_frame, kPaintCaption);
    m_frame.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_EQ(g_frame.captionPaints, 1);
    EXPECT_EQ(g_frame.lastSize, CCaptionRect(m_frame).Size());
    m_frame.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_EQ(g_frame.captionPaints, 1); // the bitmap is kept

    const int ncPaints = g_frame.ncPaints;
    EXPECT_TRUE(m_frame.SendMessage(WM_NCACTIVATE, FALSE, 0)); // unchanged: nothing painted
    EXPECT_EQ(g_frame.ncPaints, ncPaints);
    EXPECT_TRUE(m_frame.SendMessage(WM_NCACTIVATE, TRUE, 0));
    EXPECT_GT(g_frame.ncPaints, ncPaints);
    EXPECT_EQ(g_frame.captionPaints, 2); // the active state's bitmap

    m_frame.SetWindowText("Renamed");
    EXPECT_EQ(g_frame.captionPaints, 3); // the text change redraws
    CString text;
    m_frame.GetWindowText(text);
    EXPECT_EQ(text, "Renamed");
    platform::SaveWindowImage(m_frame.GetSafeHwnd(),
                              (::testing::TempDir() + "caption-painter.png").c_str());
}

} // namespace
