#include "ControlTest.h"
#include "data/TestResourceIds.h"

using namespace controltest;
using platform::GetBackBufferPixel;
using platform::SendTestClick;
using platform::TestButton;

namespace {

class StaticTest : public ControlTest
{
};

bool HasPixel(HWND h, int w, int hgt, COLORREF color)
{
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x)
            if (GetBackBufferPixel(h, x, y) == color)
                return true;
    return false;
}

TEST_F(StaticTest, TheParentsColoursPaintTheText)
{
    m_ctlBrush = CreateSolidBrush(RGB(0, 160, 0));
    m_ctlText = RGB(0, 0, 255);
    HWND s = Create("STATIC", "MMMM", SS_LEFT, 10, 10, 120, 30, 5);
    UpdateWindow(s);
    Pump();
    EXPECT_EQ(GetBackBufferPixel(s, 118, 28), RGB(0, 160, 0));
    EXPECT_TRUE(HasPixel(s, 60, 20, RGB(0, 0, 255)));
    EXPECT_FALSE(HasPixel(s, 120, 30, GetSysColor(COLOR_BTNFACE)));
}

TEST_F(StaticTest, WithoutAnAnswerTheButtonFaceIsUsed)
{
    HWND s = Create("STATIC", "", SS_LEFT, 10, 10, 40, 20, 5);
    UpdateWindow(s);
    Pump();
    EXPECT_EQ(GetBackBufferPixel(s, 20, 10), GetSysColor(COLOR_BTNFACE));
}

TEST_F(StaticTest, RectanglesFillWithTheirColour)
{
    const std::pair<DWORD, int> cases[] = {
        {SS_BLACKRECT, COLOR_3DDKSHADOW},
        {SS_GRAYRECT, COLOR_3DSHADOW},
        {SS_WHITERECT, COLOR_3DHILIGHT},
    };
    for (const auto& [style, color] : cases) {
        HWND s = Create("STATIC", "", style, 10, 10, 30, 30, 5);
        UpdateWindow(s);
        Pump();
        EXPECT_EQ(GetBackBufferPixel(s, 15, 15), GetSysColor(color)) << style;
        DestroyWindow(s);
    }
}

TEST_F(StaticTest, NotifiesClicksOnlyWithSsNotify)
{
    HWND quiet = Create("STATIC", "quiet", SS_LEFT, 10, 10, 80, 20, 5);
    HWND loud = Create("STATIC", "loud", SS_LEFT | SS_NOTIFY, 10, 40, 80, 20, 6);
    SendTestClick(quiet, TestButton::Left, 5, 5);
    SendTestClick(loud, TestButton::Left, 5, 5);
    Pump();
    EXPECT_TRUE(Codes(5).empty());
    EXPECT_EQ(Codes(6), std::vector<int>{STN_CLICKED});
}

TEST_F(StaticTest, ImagesOnlyOfTheMatchingKind)
{
    HWND bitmap = Create("STATIC", nullptr, SS_BITMAP, 10, 10, 40, 40, 5);
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 8, 8);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(SendMessageA(bitmap, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(bmp)), 0);
    EXPECT_EQ(SendMessageA(bitmap, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    EXPECT_EQ(SendMessageA(bitmap, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp)), 0);
    EXPECT_EQ(SendMessageA(bitmap, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bmp));
    // The previous image comes back to the caller, who owns it.
    EXPECT_EQ(SendMessageA(bitmap, STM_SETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bmp));
    DeleteObject(bmp);
}

TEST_F(StaticTest, OwnerDrawnStaticAsksItsParent)
{
    HWND s = Create("STATIC", "", SS_OWNERDRAW, 10, 10, 40, 20, 8);
    UpdateWindow(s);
    Pump();
    ASSERT_FALSE(m_drawItems.empty());
    EXPECT_EQ(m_drawItems.back().CtlType, static_cast<UINT>(ODT_STATIC));
    EXPECT_EQ(m_drawItems.back().CtlID, 8u);
    EXPECT_EQ(GetBackBufferPixel(s, 20, 10), RGB(0, 0, 0));
}

TEST_F(StaticTest, FontAndTextMessages)
{
    HWND s = Create("STATIC", "abc", SS_LEFT, 10, 10, 80, 20, 5);
    HFONT font =
        CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    EXPECT_EQ(SendMessageA(s, WM_GETFONT, 0, 0), 0);
    SendMessageA(s, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(SendMessageA(s, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    SetWindowTextA(s, "changed");
    EXPECT_EQ(Text(s), "changed");
    EXPECT_EQ(SendMessageA(s, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    DestroyWindow(s);
    DeleteObject(font);
}

} // namespace

namespace {

TEST_F(StaticTest, ATemplateNamesTheBitmapInTheText)
{
    HWND s =
        CreateWindowExA(0, "STATIC", MAKEINTRESOURCEA(IDB_TINY), SS_BITMAP | WS_CHILD | WS_VISIBLE,
                        10, 10, 20, 20, m_parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(SendMessageA(s, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    UpdateWindow(s);
    Pump();
    EXPECT_EQ(GetBackBufferPixel(s, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetBackBufferPixel(s, 0, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetBackBufferPixel(s, 1, 1), RGB(0, 0, 255));
    // A name that is no resource leaves the control empty.
    HWND none = CreateWindowExA(0, "STATIC", "NoSuchBitmap", SS_BITMAP | WS_CHILD, 0, 0, 20, 20,
                                m_parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(SendMessageA(none, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
}

} // namespace
