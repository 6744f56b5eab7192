// Painting: update regions, WM_PAINT and WM_ERASEBKGND, the back buffer's pixels through the
// window DCs, scrolling and the PNG dump.

#include "WindowTestSupport.h"

#include <winuser_layered.h>

#include <platform/HostTest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace wintest;

namespace {

class WindowPaintTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_top = Top(0, 0, 200, 150, WS_POPUP | WS_VISIBLE);
        m_h = Child(m_top, 1, 10, 10, 100, 80);
        platform::PumpMessages();
        Log().clear();
        // Paints what BeginPaint allows in red and remembers what it was told.
        CurrentHandler() = [this](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
            if (h != m_h || m != WM_PAINT)
                return false;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            m_paints.push_back(ps.rcPaint);
            m_erase.push_back(ps.fErase);
            RECT all{0, 0, 100, 80};
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FillRect(dc, &all, red);
            DeleteObject(red);
            EndPaint(h, &ps);
            return true;
        };
    }

    HWND m_top = nullptr;
    HWND m_h = nullptr;
    std::vector<RECT> m_paints;
    std::vector<BOOL> m_erase;
};

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(WindowPaintTest, BeginPaintGetsTheUpdateRegionAndPaintsOnlyThere)
{
    RECT first{10, 10, 20, 20}, second{30, 5, 40, 15};
    InvalidateRect(m_h, &first, TRUE);
    InvalidateRect(m_h, &second, FALSE);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(m_h, &update, FALSE));
    EXPECT_TRUE(Same(update, RECT{10, 5, 40, 20}));
    platform::PumpMessages();
    ASSERT_EQ(m_paints.size(), 1u);
    EXPECT_TRUE(Same(m_paints[0], RECT{10, 5, 40, 20}));
    EXPECT_FALSE(m_erase[0]); // the class brush erased it
    EXPECT_EQ(Messages(m_h, {WM_PAINT, WM_ERASEBKGND}),
              (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    // Red inside both rectangles, the old white between them (the region is not their union box).
    EXPECT_EQ(platform::GetBackBufferPixel(m_h, 15, 15), RGB(255, 0, 0));
    EXPECT_EQ(platform::GetBackBufferPixel(m_h, 35, 10), RGB(255, 0, 0));
    EXPECT_EQ(platform::GetBackBufferPixel(m_h, 25, 10), RGB(255, 255, 255));
    EXPECT_EQ(platform::GetBackBufferPixel(m_h, 60, 60), RGB(255, 255, 255));
    EXPECT_FALSE(GetUpdateRect(m_h, &update, FALSE));
    EXPECT_EQ(platform::GetBackBufferPixel(m_h, 100, 0), CLR_INVALID);
}

TEST_F(WindowPaintTest, ValidatedAreasAreNotPainted)
{
    InvalidateRect(m_h, nullptr, TRUE);
    RECT left{0, 0, 50, 80};
    ValidateRect(m_h, &left);
    platform::PumpMessages();
    ASSERT_EQ(m_paints.size(), 1u);
    EXPECT_TRUE(Same(m_paints[0], RECT{50, 0, 100, 80}));
    InvalidateRect(m_h, nullptr, FALSE);
    ValidateRect(m_h, nullptr);
    platform::PumpMessages();
    EXPECT_EQ(m_paints.size(), 1u);
}

TEST_F(WindowPaintTest, UpdateWindowPaintsAtOnceAndRedrawWindowReachesChildren)
{
    InvalidateRect(m_h, nullptr, FALSE);
    UpdateWindow(m_h);
    EXPECT_EQ(m_paints.size(), 1u); // sent, not queued
    UpdateWindow(m_h);
    EXPECT_EQ(m_paints.size(), 1u); // nothing left to paint
    RedrawWindow(m_top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(m_paints.size(), 2u);
    EXPECT_TRUE(Same(m_paints[1], RECT{0, 0, 100, 80}));
}

TEST_F(WindowPaintTest, HiddenAndNonRedrawingWindowsGetNoPaint)
{
    SendMessageA(m_h, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(m_h, nullptr, TRUE);
    platform::PumpMessages();
    EXPECT_TRUE(m_paints.empty());
    SendMessageA(m_h, WM_SETREDRAW, TRUE, 0);
    ShowWindow(m_h, SW_HIDE);
    InvalidateRect(m_h, nullptr, TRUE);
    platform::PumpMessages();
    EXPECT_TRUE(m_paints.empty());
    ShowWindow(m_h, SW_SHOW); // showing invalidates the whole window
    platform::PumpMessages();
    ASSERT_EQ(m_paints.size(), 1u);
    EXPECT_TRUE(Same(m_paints[0], RECT{0, 0, 100, 80}));
}

TEST_F(WindowPaintTest, GetDcDrawsAtAnyTimeInClientCoordinates)
{
    HDC dc = GetDC(m_h);
    ASSERT_TRUE(dc);
    EXPECT_EQ(WindowFromDC(dc), m_h);
    RECT r{0, 0, 5, 5};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &r, blue);
    RECT outside{-20, -20, 500, 500};
    FillRect(dc, &outside, blue); // clipped to the client area
    DeleteObject(blue);
    EXPECT_EQ(ReleaseDC(m_h, dc), 1);
    EXPECT_EQ(platform::GetBackBufferPixel(m_h, 2, 2), RGB(0, 0, 255));
    EXPECT_EQ(platform::GetBackBufferPixel(m_top, 5, 5),
              RGB(255, 255, 255)); // the parent is untouched
    EXPECT_EQ(ReleaseDC(m_h, dc), 0);
    HDC screen = GetDC(nullptr);
    EXPECT_TRUE(screen);
    ReleaseDC(nullptr, screen);
}

TEST_F(WindowPaintTest, EraseUsesTheClassBrushIncludingSystemColours)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "NdFaceColoured";
    RegisterClassA(&wc);
    HWND h = Child(m_top, 2, 120, 10, 40, 40, WS_CHILD | WS_VISIBLE, 0, "NdFaceColoured");
    platform::PumpMessages();
    EXPECT_EQ(platform::GetBackBufferPixel(h, 20, 20), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_EQ(face, GetSysColorBrush(COLOR_BTNFACE));
    DeleteObject(face); // a system brush survives
    HDC dc = GetDC(h);
    RECT r{0, 0, 40, 40};
    EXPECT_TRUE(FillRect(dc, &r, face));
    ReleaseDC(h, dc);
}

TEST_F(WindowPaintTest, ScrollWindowMovesPixelsAndInvalidatesWhatItUncovers)
{
    HDC dc = GetDC(m_h);
    RECT stripe{0, 0, 100, 10};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &stripe, green);
    DeleteObject(green);
    ReleaseDC(m_h, dc);
    CurrentHandler() = nullptr;
    RECT update;
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(ScrollWindowEx(m_h, 0, 20, nullptr, nullptr, rgn, &update, SW_INVALIDATE),
              SIMPLEREGION);
    EXPECT_TRUE(Same(update, RECT{0, 0, 100, 20}));
    DeleteObject(rgn);
    EXPECT_EQ(platform::GetBackBufferPixel(m_h, 50, 25), RGB(0, 255, 0));
    EXPECT_TRUE(GetUpdateRect(m_h, &update, FALSE));
    EXPECT_TRUE(Same(update, RECT{0, 0, 100, 20}));
}

TEST_F(WindowPaintTest, SaveWindowImageWritesAPng)
{
    platform::PumpMessages();
    const std::string path = ::testing::TempDir() + "nodara-window.png";
    std::remove(path.c_str());
    ASSERT_TRUE(platform::SaveWindowImage(m_top, path.c_str()));
    std::ifstream in(path, std::ios::binary);
    char header[8] = {};
    in.read(header, 8);
    EXPECT_EQ(std::string(header + 1, 3), "PNG");
    in.close();
    std::remove(path.c_str());
    EXPECT_FALSE(platform::SaveWindowImage(reinterpret_cast<HWND>(0x4242), path.c_str()));
}

} // namespace

namespace {

class LayeredWindowTest : public WindowTest
{
};

TEST_F(LayeredWindowTest, AttributesNeedTheLayeredStyleAndAreKept)
{
    HWND plain = Top(0, 0, 60, 40, WS_POPUP | WS_VISIBLE);
    EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 128, LWA_ALPHA));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(SetLayeredWindowAttributes(nullptr, 0, 128, LWA_ALPHA));

    HWND layered = Top(0, 0, 60, 40, WS_POPUP | WS_VISIBLE, WS_EX_LAYERED);
    EXPECT_FALSE(SetLayeredWindowAttributes(layered, 0, 128, 0x10)); // unknown flag
    ASSERT_TRUE(SetLayeredWindowAttributes(layered, RGB(1, 2, 3), 128, LWA_ALPHA | LWA_COLORKEY));
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(layered, &key, &alpha, &flags));
    EXPECT_EQ(key, RGB(1, 2, 3));
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA | LWA_COLORKEY));
    EXPECT_FALSE(GetLayeredWindowAttributes(plain, &key, &alpha, &flags));
}

// The window paints a red left half and a blue right half; the key and the opacity change only
// what its host shows.
TEST_F(LayeredWindowTest, TheKeyColourVanishesAndTheRestFades)
{
    HWND h = Top(0, 0, 60, 40, WS_POPUP | WS_VISIBLE, WS_EX_LAYERED);
    platform::PumpMessages();
    HDC dc = GetDC(h);
    RECT left{0, 0, 30, 40}, right{30, 0, 60, 40};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &left, red);
    FillRect(dc, &right, blue);
    DeleteObject(red);
    DeleteObject(blue);
    ReleaseDC(h, dc);

    EXPECT_EQ(platform::GetShownPixel(h, 10, 20), 0xFFFF0000u);
    ASSERT_TRUE(SetLayeredWindowAttributes(h, RGB(0, 0, 255), 0, LWA_COLORKEY));
    EXPECT_EQ(platform::GetShownPixel(h, 10, 20), 0xFFFF0000u);
    EXPECT_EQ(platform::GetShownPixel(h, 45, 20) >> 24, 0u);

    ASSERT_TRUE(SetLayeredWindowAttributes(h, 0, 128, LWA_ALPHA));
    const DWORD faded = platform::GetShownPixel(h, 45, 20);
    EXPECT_NEAR(static_cast<int>(faded >> 24), 128, 2);
    EXPECT_EQ(platform::GetBackBufferPixel(h, 45, 20),
              RGB(0, 0, 255)); // the window's own pixels stay
}

} // namespace
