/*
 * Checks the ImageList_* functions by drawing into memory bitmaps or a real window and comparing
 * single pixels with exact colours. The fixture gives its tests a white 16×16 canvas and a list of
 * two masked 8×8 images, and both are rebuilt for each test, so a test may change the list freely.
 * Most tests draw once, read pixels through At, and call Clear before the next drawing, because
 * old pixels would otherwise show through transparent parts. The load, drag, set-up and size tests
 * stand outside the fixture and free their own lists.
 */
#include "data/TestResourceIds.h"

#include <commctrl.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

namespace {

// The colour key of the strip: pixels of exactly this colour become transparent when the strip is
// added, so a visible part of a test image must not use it.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

/// A bitmap filled by fill(x, y) → colour.
template <class Fill> HBITMAP MakeBitmap(int cx, int cy, Fill fill)
{
    // The bitmap is made compatible with the screen because a new memory DC holds a monochrome
    // bitmap, and one compatible with that would lose the colours.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, cx, cy);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            SetPixel(dc, x, y, fill(x, y));
    // The bitmap must leave the DC before it is returned, since GDI does not let a bitmap be
    // selected into two DCs at once.
    SelectObject(dc, old);
    DeleteDC(dc);
    // The caller owns the bitmap and frees it with DeleteObject.
    return bitmap;
}

/// A white 16×16 canvas in a memory DC, freed with the fixture.
class ImageListTest : public ::testing::Test
{
protected:
    // The canvas has to be selected before Clear runs, because Clear paints through m_dc. The
    // previous bitmap is kept in m_old for TearDown.
    void SetUp() override
    {
        m_dc = CreateCompatibleDC(nullptr);
        HDC screen = GetDC(nullptr);
        m_canvas = CreateCompatibleBitmap(screen, 16, 16);
        ReleaseDC(nullptr, screen);
        m_old = SelectObject(m_dc, m_canvas);
        Clear();
        // Image 0: red with a magenta (transparent) left half; image 1: a blue 4×4 corner.
        m_list = ImageList_Create(8, 8, ILC_COLOR32 | ILC_MASK, 2, 2);
        // Two 8×8 cells side by side. The second cell subtracts 8 to get its own x: strip pixel
        // (9, 2) is (1, 2) in image 1 and blue, while (13, 2) is (5, 2) there and magenta.
        HBITMAP strip = MakeBitmap(16, 8, [](int x, int y) {
            if (x < 8)
                return x < 4 ? kMagenta : kRed;
            return (x - 8 < 4 && y < 4) ? kBlue : kMagenta;
        });
        // The result is the index of the first image added, 0 for a list that was empty, and not
        // the number of images cut from the strip.
        ASSERT_EQ(ImageList_AddMasked(m_list, strip, kMagenta), 0);
        // The list holds its own copy of the pixels, so the strip can go before anything is drawn.
        DeleteObject(strip);
    }
    void TearDown() override
    {
        ImageList_Destroy(m_list);
        // The canvas is taken out of the DC first, since GDI does not delete a bitmap that is
        // still selected.
        SelectObject(m_dc, m_old);
        DeleteObject(m_canvas);
        DeleteDC(m_dc);
    }
    void Clear()
    {
        RECT rc = {0, 0, 16, 16};
        FillRect(m_dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // GetPixel takes logical coordinates, so these are canvas pixels only while the DC is in
    // MM_TEXT.
    COLORREF At(int x, int y) { return GetPixel(m_dc, x, y); }

    HDC m_dc = nullptr;
    HBITMAP m_canvas = nullptr;
    HGDIOBJ m_old = nullptr;
    HIMAGELIST m_list = nullptr;
};

// Drawn at (2, 2), image 0 covers x from 2 to 9: its transparent half is 2 to 5 and its red half 6
// to 9. That makes x = 9 the last red column and x = 10 the first one untouched.
TEST_F(ImageListTest, AddMaskedCutsTheStripAndDrawsTheMaskTransparent)
{
    EXPECT_EQ(ImageList_GetImageCount(m_list), 2);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(m_list, &cx, &cy));
    EXPECT_EQ(cx, 8);
    EXPECT_EQ(cy, 8);

    ASSERT_TRUE(ImageList_Draw(m_list, 0, m_dc, 2, 2, ILD_TRANSPARENT));
    EXPECT_EQ(At(3, 3), kWhite); // masked out: the canvas shows through
    EXPECT_EQ(At(7, 3), kRed);
    EXPECT_EQ(At(9, 3), kRed);
    EXPECT_EQ(At(10, 3), kWhite); // beyond the image
}

TEST_F(ImageListTest, UnderAMappingModeTheImageCoversItsLogicalSize)
{
    // Two device pixels a unit, as a printer page maps a grid's pixels.
    SetMapMode(m_dc, MM_ANISOTROPIC);
    // The extents take effect only in a scalable mapping mode, so SetMapMode has to come first.
    // Eight units on sixteen pixels doubles each side of the image.
    SetWindowExtEx(m_dc, 8, 8, nullptr);
    SetViewportExtEx(m_dc, 16, 16, nullptr);
    ASSERT_TRUE(ImageList_Draw(m_list, 0, m_dc, 0, 0, ILD_TRANSPARENT));
    // Back to one unit per pixel before reading. Under the doubled mapping, At(9, 9) would ask for
    // device pixel 18, outside the canvas.
    SetMapMode(m_dc, MM_TEXT);
    // Image columns 0 to 3 are masked and land on pixels 0 to 7; the red columns 4 to 7 land on 8
    // to 15.
    EXPECT_EQ(At(5, 5), kWhite); // the masked half, doubled
    EXPECT_EQ(At(9, 9), kRed);
    EXPECT_EQ(At(15, 15), kRed);
}

TEST_F(ImageListTest, NormalDrawingFillsTheMaskWithTheBackgroundColour)
{
    EXPECT_EQ(ImageList_GetBkColor(m_list), CLR_NONE);
    // Once the list has a background colour, ILD_NORMAL paints it where the mask is transparent.
    // With CLR_NONE those pixels would be left alone.
    ImageList_SetBkColor(m_list, RGB(0, 128, 0));
    ImageList_Draw(m_list, 0, m_dc, 0, 0, ILD_NORMAL);
    EXPECT_EQ(At(1, 1), RGB(0, 128, 0));
    EXPECT_EQ(At(6, 6), kRed);

    Clear();
    // The CLR_NONE given here wins over the green still stored in the list, so the masked half
    // stays white. A width and height of 0 mean the whole image.
    ImageList_DrawEx(m_list, 0, m_dc, 0, 0, 0, 0, CLR_NONE, CLR_DEFAULT, ILD_NORMAL);
    EXPECT_EQ(At(1, 1), kWhite);
}

TEST_F(ImageListTest, OverlayIsDrawnOverTheImage)
{
    // Makes image 1 overlay number 1. The draw style then names the overlay number, not the image
    // index.
    ASSERT_TRUE(ImageList_SetOverlayImage(m_list, 1, 1));
    ImageList_Draw(m_list, 0, m_dc, 0, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1));
    EXPECT_EQ(At(1, 1), kBlue);  // the overlay's corner
    EXPECT_EQ(At(1, 6), kWhite); // neither image there
    EXPECT_EQ(At(6, 6), kRed);   // the image
    EXPECT_EQ(At(6, 1), kRed);   // the overlay is transparent there
    // Overlay numbers have four bits in the draw style, so 16 does not fit. The next call fails
    // because the list has no image 7.
    EXPECT_FALSE(ImageList_SetOverlayImage(m_list, 1, 16));
    EXPECT_FALSE(ImageList_SetOverlayImage(m_list, 7, 2));
}

TEST_F(ImageListTest, MaskAndBlendStyles)
{
    // Draws the mask itself: white where the image is transparent, black where it is opaque.
    ImageList_Draw(m_list, 0, m_dc, 0, 0, ILD_MASK);
    EXPECT_EQ(At(1, 1), kWhite);
    EXPECT_EQ(At(6, 1), RGB(0, 0, 0));

    Clear();
    ImageList_DrawEx(m_list, 0, m_dc, 0, 0, 0, 0, CLR_NONE, RGB(0, 0, 255), ILD_BLEND50);
    // Half red and half blue: 255 / 2 gives 127 in both channels. The transparent half is not
    // blended and stays white.
    EXPECT_EQ(At(6, 1), RGB(127, 0, 127));
    EXPECT_EQ(At(1, 1), kWhite);

    Clear();
    // A part of the image only.
    ImageList_DrawEx(m_list, 0, m_dc, 0, 0, 6, 3, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
    // A part 6 wide and 3 high covers x 0 to 5 and y 0 to 2, so (5, 2) is its last pixel, and one
    // step right or down is canvas.
    EXPECT_EQ(At(5, 2), kRed);
    EXPECT_EQ(At(6, 2), kWhite);
    EXPECT_EQ(At(5, 3), kWhite);
}

TEST_F(ImageListTest, ReplaceRemoveDuplicateAndMerge)
{
    HBITMAP blue = MakeBitmap(8, 8, [](int, int) { return kBlue; });
    // Without a mask bitmap the new image is opaque throughout, so (1, 1), transparent in the old
    // image, now draws blue.
    ASSERT_TRUE(ImageList_Replace(m_list, 0, blue, nullptr));
    ImageList_Draw(m_list, 0, m_dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(At(1, 1), kBlue);
    EXPECT_FALSE(ImageList_Replace(m_list, 5, blue, nullptr));
    DeleteObject(blue);

    HIMAGELIST copy = ImageList_Duplicate(m_list);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(copy), 2);

    // Removing from the original must not reach the duplicate, whose count is checked again below
    // and whose images feed the merge.
    ASSERT_TRUE(ImageList_Remove(m_list, 0));
    EXPECT_EQ(ImageList_GetImageCount(m_list), 1);
    EXPECT_EQ(ImageList_GetImageCount(copy), 2);
    EXPECT_FALSE(ImageList_Remove(m_list, 3));
    ASSERT_TRUE(ImageList_RemoveAll(m_list));
    EXPECT_EQ(ImageList_GetImageCount(m_list), 0);

    // The second image is shifted right by 4, so the result spans 4 + 8 = 12 pixels across and
    // stays 8 high. The merged list is new and has to be destroyed separately.
    HIMAGELIST merged = ImageList_Merge(copy, 0, copy, 1, 4, 0);
    ASSERT_NE(merged, nullptr);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(merged, &cx, &cy);
    EXPECT_EQ(cx, 12);
    EXPECT_EQ(cy, 8);
    Clear();
    ImageList_Draw(merged, 0, m_dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(At(1, 6), kBlue);   // the first image
    EXPECT_EQ(At(5, 1), kBlue);   // the second one's corner, moved by 4
    // Column 10 is past the first image, which ends at 7, and is column 6 of the second, where
    // that one is transparent.
    EXPECT_EQ(At(10, 6), kWhite); // the second one's transparent part
    ImageList_Destroy(merged);
    ImageList_Destroy(copy);
}

TEST_F(ImageListTest, IconsGoInAndComeOut)
{
    HICON icon = ImageList_GetIcon(m_list, 0, ILD_NORMAL);
    ASSERT_NE(icon, nullptr);
    const int index = ImageList_AddIcon(m_list, icon);
    // The list was created with room for two images, so this third one also makes it grow.
    EXPECT_EQ(index, 2);
    ImageList_Draw(m_list, index, m_dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(At(1, 1), kWhite);
    EXPECT_EQ(At(6, 6), kRed);
    // The list copied the icon, and the caller still owns the handle from ImageList_GetIcon.
    DestroyIcon(icon);

    IMAGEINFO info{};
    ASSERT_TRUE(ImageList_GetImageInfo(m_list, 1, &info));
    // The images lie side by side in one shared bitmap, so image 1 starts at 1 × 8. The two bitmap
    // handles belong to the list and are not freed here.
    EXPECT_EQ(info.rcImage.left, 8);
    EXPECT_EQ(info.rcImage.right, 16);
    EXPECT_NE(info.hbmImage, nullptr);
    EXPECT_NE(info.hbmMask, nullptr);
}

TEST_F(ImageListTest, BadHandlesAndIndexesFail)
{
    // A readable address that holds no image list: the functions have to recognise a foreign
    // handle and fail.
    HIMAGELIST bogus = reinterpret_cast<HIMAGELIST>(&m_dc);
    EXPECT_EQ(ImageList_GetImageCount(bogus), 0);
    EXPECT_FALSE(ImageList_Draw(bogus, 0, m_dc, 0, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Destroy(bogus));
    EXPECT_FALSE(ImageList_Draw(m_list, 2, m_dc, 0, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Draw(m_list, -1, m_dc, 0, 0, ILD_NORMAL));
    EXPECT_EQ(ImageList_Add(m_list, nullptr, nullptr), -1);
    EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR32, 1, 1), nullptr);
    // Index -1 asks for an icon to be appended, so it is the null icon that makes this fail.
    EXPECT_EQ(ImageList_ReplaceIcon(m_list, -1, nullptr), -1);
    EXPECT_EQ(ImageList_Merge(m_list, 0, bogus, 0, 0, 0), nullptr);
}

TEST(ImageListLoad, BitmapStripFromResourcesWithTheCornerColourAsMask)
{
    // Tiny.bmp is 2×2: green at the top left, red and blue below.
    HIMAGELIST list = ImageList_LoadImage(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDB_TINY), 1, 1,
                                          CLR_DEFAULT, IMAGE_BITMAP, 0);
    ASSERT_NE(list, nullptr);
    // A cell width of 1 cuts the 2 pixel wide bitmap into two images, each as high as the bitmap.
    // CLR_DEFAULT takes the top left pixel, green, as the transparent colour.
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    HDC dc = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    HBITMAP canvas = CreateCompatibleBitmap(screen, 4, 4);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, canvas);
    RECT rc = {0, 0, 4, 4};
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ImageList_Draw(list, 0, dc, 0, 0, ILD_TRANSPARENT);
    // Image 0 is the left column: green on top, hence transparent, and red below it.
    EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(dc, 0, 1), kRed);
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ImageList_Destroy(list);

    EXPECT_EQ(ImageList_LoadImage(GetModuleHandle(nullptr), MAKEINTRESOURCE(999), 1, 1, CLR_NONE,
                                  IMAGE_BITMAP, 0),
              nullptr);
    EXPECT_EQ(ImageList_LoadImage(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDB_TINY), 1, 1,
                                  CLR_NONE, IMAGE_ICON, 0),
              nullptr);
}

TEST(ImageListDrag, TheDragImageCoversTheWindowAndLeavesItAsItWas)
{
    HWND wnd = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(wnd, nullptr);
    // Lets the messages of window creation run before the white fill, so that a late paint cannot
    // cover it.
    platform::PumpMessages();
    HDC dc = GetWindowDC(wnd);
    RECT rc = {0, 0, 60, 40};
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(wnd, dc);

    HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR32 | ILC_MASK, 1, 1);
    HBITMAP red = MakeBitmap(8, 8, [](int, int) { return kRed; });
    ImageList_Add(list, red, nullptr);
    DeleteObject(red);

    // The hot spot (2, 2) is the point of the image that stays under the cursor. With the cursor
    // at (12, 12) the image covers 10 to 17 each way; at (32, 32) it covers 30 to 37.
    ASSERT_TRUE(ImageList_BeginDrag(list, 0, 2, 2));
    ImageList_Destroy(list); // the drag keeps its own copy
    ASSERT_TRUE(ImageList_DragEnter(wnd, 12, 12));
    EXPECT_EQ(platform::GetBackBufferPixel(wnd, 10, 10), kRed);
    EXPECT_EQ(platform::GetBackBufferPixel(wnd, 30, 30), kWhite);

    ASSERT_TRUE(ImageList_DragMove(32, 32));
    // Moving has to put back the pixels saved from under the old position.
    EXPECT_EQ(platform::GetBackBufferPixel(wnd, 10, 10), kWhite);
    EXPECT_EQ(platform::GetBackBufferPixel(wnd, 31, 31), kRed);
    POINT pt{}, hot{};
    EXPECT_NE(ImageList_GetDragImage(&pt, &hot), nullptr);
    EXPECT_EQ(pt.x, 32);
    EXPECT_EQ(hot.x, 2);

    // Hiding restores the window but keeps the drag going, so showing it again needs no new
    // position.
    ImageList_DragShowNolock(FALSE);
    EXPECT_EQ(platform::GetBackBufferPixel(wnd, 31, 31), kWhite);
    ImageList_DragShowNolock(TRUE);
    EXPECT_EQ(platform::GetBackBufferPixel(wnd, 31, 31), kRed);

    ImageList_DragLeave(wnd);
    ImageList_EndDrag();
    EXPECT_EQ(platform::GetBackBufferPixel(wnd, 31, 31), kWhite);
    // After EndDrag there is no drag image to ask for or to move.
    EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
    EXPECT_FALSE(ImageList_DragMove(1, 1));
    DestroyWindow(wnd);
    platform::PumpMessages();
}

TEST(CommonControls, InitialisationSucceeds)
{
    InitCommonControls();
    // The size field must be filled in, as it tells the function which structure it was given.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&icc));
    EXPECT_FALSE(InitCommonControlsEx(nullptr));
}

} // namespace

namespace {

TEST(ImageListSize, ChangingTheSizeEmptiesTheList)
{
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 2, 2);
    // Growing past the initial two images adds blank ones that can be filled later.
    ASSERT_TRUE(ImageList_SetImageCount(list, 3));
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    ASSERT_TRUE(ImageList_SetIconSize(list, 24, 20));
    // Stored images cannot be kept at another cell size, so a list has to be filled again after
    // this call.
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    EXPECT_EQ(cx, 24);
    EXPECT_EQ(cy, 20);
    EXPECT_FALSE(ImageList_SetIconSize(list, 0, 5));
    ImageList_Destroy(list);
}

} // namespace
