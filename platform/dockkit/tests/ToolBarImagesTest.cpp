#include <BCGPToolBarImages.h>
#include <afxwin.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kBar = RGB(196, 218, 250); // the toolbar's light blue
constexpr COLORREF kYellow = RGB(255, 220, 0);
constexpr COLORREF kInk = RGB(20, 40, 110);

// A one-image strip: a yellow flag on a dark pole, the rest the see-through key colour.
HBITMAP FlagStrip(HDC screen)
{
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 15);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x)
            SetPixel(dc, x, y, kKey);
    for (int y = 1; y < 14; ++y)
        SetPixel(dc, 2, y, kInk);
    for (int y = 2; y < 8; ++y)
        for (int x = 3; x < 13; ++x)
            SetPixel(dc, x, y, kYellow);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

int Distance(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b))
           + std::abs(GetBValue(a) - GetBValue(b));
}

TEST(ToolBarImages, ADisabledImageKeepsItsLightAndDarkPartsVisibleInGrey)
{
    HDC screen = GetDC(nullptr);
    CBCGPToolBarImages images;
    ASSERT_TRUE(images.AddImage(FlagStrip(screen)));
    HDC target = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, 16, 15);
    HGDIOBJ old = SelectObject(target, canvas);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x)
            SetPixel(target, x, y, kBar);

    ASSERT_TRUE(images.Draw(CDC::FromHandle(target), 0, 0, 0, TRUE));
    const COLORREF flag = GetPixel(target, 7, 4);
    const COLORREF pole = GetPixel(target, 2, 10);
    EXPECT_EQ(GetPixel(target, 14, 12), kBar); // the key colour shows the bar
    for (COLORREF c : {flag, pole}) {
        EXPECT_EQ(GetRValue(c), GetGValue(c));
        EXPECT_EQ(GetGValue(c), GetBValue(c));
        EXPECT_GE(Distance(c, kBar), 60) << std::hex << c; // stands out from the bar
    }
    EXPECT_LT(GetRValue(pole), GetRValue(flag)); // the pole stays darker than the flag
    EXPECT_GT(GetRValue(pole), 0);               // greyed, not black

    SelectObject(target, old);
    DeleteObject(canvas);
    DeleteDC(target);
    ReleaseDC(nullptr, screen);
}

} // namespace
