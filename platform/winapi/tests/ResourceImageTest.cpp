/*
 * Checks that bitmaps and icons from the program's resources, from files and from the system load
 * with the right size and pixels. The pictures are plain colours chosen so that one pixel tells
 * which image was picked: the icon IDI_TWO is red at 16 pixels and blue at the larger size.
 * Bitmaps are selected into a memory device context and read with GetPixel, while icons go through
 * LookAt, which also reports alpha. Some tests follow an icon group's directory by hand, as a
 * program may do, and must reach the same picture.
 */
#include "data/TestResourceIds.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Returns a temporary string. The callers use its c_str() inside the same call expression, which
// keeps it alive long enough.
std::string DataFile(const char* name)
{
    // Not __FILE__: a compiler cache may hand the compiler a path relative to the build folder.
    return (std::filesystem::path(NODARA_TEST_DATA_DIR) / name).string();
}

// The size of an icon's colour bitmap and the colour and alpha of one of its pixels.
struct IconLook
{
    // These defaults are what a failed lookup returns. An alpha of -1 cannot come from a pixel,
    // whose alpha is 0 to 255.
    int width = 0, height = 0;
    COLORREF colour = 0;
    int alpha = -1;
};

// Copies the icon's colour bitmap into 32-bit rows and picks one pixel from them. The caller must
// keep x and y inside the image, as they are not checked. The icon stays the caller's.
IconLook LookAt(HICON icon, int x, int y)
{
    IconLook look;
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info))
        return look;
    DIBSECTION dib = {};
    BITMAP bm = {};
    if (GetObject(info.hbmColor, sizeof(bm), &bm)) {
        look.width = bm.bmWidth;
        look.height = bm.bmHeight;
    }
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = look.width;
    // A negative height asks for the rows from top to bottom, so row y starts y * width pixels
    // into the buffer.
    bmi.bmiHeader.biHeight = -look.height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    std::vector<BYTE> pixels(static_cast<size_t>(look.width * look.height * 4));
    HDC dc = CreateCompatibleDC(nullptr);
    if (look.width
        && GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(look.height), pixels.data(), &bmi,
                     DIB_RGB_COLORS)) {
        // Four bytes per pixel: in a 16 pixel wide icon, (5, 5) is at (5 * 16 + 5) * 4 = 340.
        const BYTE* p = &pixels[static_cast<size_t>((y * look.width + x) * 4)];
        // The bytes lie in the order blue, green, red, alpha, while RGB() takes red first.
        look.colour = RGB(p[2], p[1], p[0]);
        look.alpha = p[3];
    }
    DeleteDC(dc);
    // GetIconInfo creates both bitmaps for the caller, so they have to be deleted here or each
    // look would leak two.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    (void)dib;
    return look;
}

TEST(LoadBitmap, ModuleBitmapIsADibSectionOfItsPixels)
{
    HBITMAP bitmap = LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDB_TINY));
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION dib = {};
    // GetObject fills the whole DIBSECTION only for a DIB section; for other bitmaps it returns
    // the smaller size of a BITMAP. The returned size therefore proves the kind.
    ASSERT_EQ(GetObject(bitmap, sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
    EXPECT_EQ(dib.dsBm.bmWidth, 2);
    EXPECT_EQ(dib.dsBm.bmHeight, 2);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0)); // the bottom row comes first in the file
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(LoadBitmap, FilesSystemBitmapsAndFailures)
{
    // With a width and height of 0 and no default-size flag, the image keeps the size it has in
    // the file.
    HBITMAP fromFile = static_cast<HBITMAP>(
        LoadImage(nullptr, DataFile("Tiny.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(fromFile, nullptr);
    BITMAP bm = {};
    GetObject(fromFile, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 2);
    DeleteObject(fromFile);

    // A null module means the system's own bitmaps here, so OBM_CHECK is found and the number 1 is
    // not.
    HBITMAP check = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECK));
    EXPECT_NE(check, nullptr);
    DeleteObject(check);
    EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(1)), nullptr);
    EXPECT_EQ(LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(999)), nullptr);
    // The file exists but holds an icon, so asking for a bitmap must fail instead of converting
    // it.
    EXPECT_EQ(LoadImage(nullptr, DataFile("Two.ico").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE),
              nullptr);
}

// A disabled arrow is drawn in the shadow colour with a highlight copy behind it. The test counts
// pixels per colour and does not compare shapes.
TEST(LoadBitmap, InactiveScrollArrowsAreEtchedInTheButtonShades)
{
    struct Case
    {
        WORD inactive;
        WORD active;
    };
    const Case cases[] = {{OBM_UPARROWI, OBM_UPARROW},
                          {OBM_DNARROWI, OBM_DNARROW},
                          {OBM_LFARROWI, OBM_LFARROW},
                          {OBM_RGARROWI, OBM_RGARROW}};
    // How many pixels of the bitmap have each colour: black, shadow, highlight, face.
    const auto census = [](WORD id) {
        std::array<int, 4> counts{};
        HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(id));
        // Not an ASSERT, because that returns without a value and this lambda has to return its
        // counts.
        EXPECT_NE(bitmap, nullptr) << id;
        if (!bitmap)
            return counts;
        BITMAP bm = {};
        GetObject(bitmap, sizeof(bm), &bm);
        EXPECT_EQ(bm.bmWidth, 16);
        EXPECT_EQ(bm.bmHeight, 16);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        // The order fixes the meaning of the counts' indexes. A pixel is counted for the first
        // shade it matches, so the four counts never add up to more than 256.
        const COLORREF shades[4] = {RGB(0, 0, 0), GetSysColor(COLOR_BTNSHADOW),
                                    GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNFACE)};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                for (int i = 0; i < 4; ++i)
                    if (GetPixel(dc, x, y) == shades[i]) {
                        ++counts[static_cast<size_t>(i)];
                        break;
                    }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
        return counts;
    };
    // Were two of these shades equal, the census would put both under the first one and the counts
    // below would mean nothing.
    ASSERT_NE(GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNFACE));
    ASSERT_NE(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inactive);
        const std::array<int, 4> inactive = census(c.inactive);
        const std::array<int, 4> active = census(c.active);
        EXPECT_EQ(inactive[0], 0) << "no black glyph";
        EXPECT_GT(inactive[1], 10) << "the glyph in the shadow colour";
        EXPECT_GT(inactive[2], 0) << "its light copy shows below and right of it";
        // 16 * 16 = 256 pixels. Black is already known to be 0, so the other three shades must
        // cover the whole bitmap.
        EXPECT_EQ(inactive[1] + inactive[2] + inactive[3], 256) << "nothing else";
        EXPECT_GT(active[0], 10) << "the active arrow stays black";
        EXPECT_EQ(active[2], 0);
    }
    EXPECT_GT(GetSystemMetrics(SM_CXVSCROLL), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYHSCROLL), 0);
}

TEST(LoadIcon, PicksTheImageThatFitsTheSize)
{
    HICON big = LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDI_TWO));
    ASSERT_NE(big, nullptr);
    // LoadIcon returns one shared handle for the same resource. That is why big is not destroyed,
    // unlike the icons from LoadImage below.
    EXPECT_EQ(LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDI_TWO)), big); // shared
    const IconLook look = LookAt(big, 5, 5);
    EXPECT_EQ(look.width, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(look.colour, RGB(0, 0, 255));
    EXPECT_EQ(LookAt(big, 0, 0).alpha, 0); // the transparent corner

    // Without LR_SHARED the caller gets an icon of its own and must destroy it.
    HICON small = static_cast<HICON>(
        LoadImage(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDI_TWO), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(small, nullptr);
    const IconLook smallLook = LookAt(small, 5, 5);
    EXPECT_EQ(smallLook.width, 16);
    // Red shows that the 16 pixel image was chosen. A scaled-down copy of the larger one would be
    // blue.
    EXPECT_EQ(smallLook.colour, RGB(255, 0, 0));
    DestroyIcon(small);

    HICON fromFile = static_cast<HICON>(
        LoadImage(nullptr, DataFile("Two.ico").c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(LookAt(fromFile, 1, 1).colour, RGB(255, 0, 0));
    DestroyIcon(fromFile);
}

// Both scripts number their images from 1; each group must still show its own pictures, also
// through the directory a program reads itself.
TEST(LoadIcon, IconsOfTwoScriptsKeepTheirOwnImages)
{
    HMODULE module = GetModuleHandle(nullptr);
    HICON two =
        static_cast<HICON>(LoadImage(module, MAKEINTRESOURCE(IDI_TWO), IMAGE_ICON, 16, 16, 0));
    HICON other = static_cast<HICON>(
        LoadImage(module, MAKEINTRESOURCE(IDI_OTHER_SCRIPT), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(two, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(LookAt(two, 5, 5).colour, RGB(255, 0, 0));
    EXPECT_EQ(LookAt(other, 5, 5).colour, RGB(0, 160, 0));
    DestroyIcon(two);
    DestroyIcon(other);
    // The larger image of the first group has to be right as well, not just the 16 pixel one.
    EXPECT_EQ(LookAt(LoadIcon(module, MAKEINTRESOURCE(IDI_TWO)), 5, 5).colour, RGB(0, 0, 255));

    HRSRC group = FindResource(module, MAKEINTRESOURCE(IDI_OTHER_SCRIPT), RT_GROUP_ICON);
    ASSERT_NE(group, nullptr);
    auto* directory = static_cast<BYTE*>(LockResource(LoadResource(module, group)));
    // The group resource is a directory of sizes and image numbers. This picks the number for 16
    // pixels, and the RT_ICON resource of that number holds the picture.
    const int id = LookupIconIdFromDirectoryEx(directory, TRUE, 16, 16, 0);
    HRSRC image = FindResource(module, MAKEINTRESOURCE(id), RT_ICON);
    ASSERT_NE(image, nullptr);
    HICON fromDirectory =
        CreateIconFromResourceEx(static_cast<BYTE*>(LockResource(LoadResource(module, image))),
                                 SizeofResource(module, image), TRUE, 0x00030000, 16, 16, 0);
    ASSERT_NE(fromDirectory, nullptr);
    // The same green as through LoadImage. Had the two groups shared image numbers, this could
    // show the red of the other script.
    EXPECT_EQ(LookAt(fromDirectory, 5, 5).colour, RGB(0, 160, 0));
    DestroyIcon(fromDirectory);
}

TEST(LoadIcon, SystemIconsAndDirectories)
{
    for (LPCSTR id : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) {
        HICON icon = LoadIcon(nullptr, id);
        EXPECT_NE(icon, nullptr);
        // Asking again must give the same handle, as system icons are shared.
        EXPECT_EQ(LoadIcon(nullptr, id), icon);
    }
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(5)), nullptr);
    // A template's icon control names a system icon as "#number", as a message box's does.
    for (const char* name : {"#32513", "#32514", "#32515", "#32516"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(LoadImageA(nullptr, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE), nullptr);
        // For a static control with SS_ICON, the window text names the icon to load. STM_GETICON
        // below then shows that the control really holds one.
        HWND hStatic = CreateWindowExA(0, "STATIC", name, WS_POPUP | SS_ICON, 0, 0, 32, 32, nullptr,
                                       nullptr, nullptr, nullptr);
        ASSERT_NE(hStatic, nullptr);
        EXPECT_NE(SendMessageA(hStatic, STM_GETICON, 0, 0), 0);
        DestroyWindow(hStatic);
    }
    // A bare sign, digits followed by a letter, and a number with no system icon must all give
    // null.
    for (const char* name : {"#", "#12x", "#5"})
        EXPECT_EQ(LoadImageA(nullptr, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE), nullptr) << name;

    // For FindResource a null module means the running program, whereas for LoadIcon above it
    // means the system's icons.
    HRSRC group = FindResource(nullptr, MAKEINTRESOURCE(IDI_TWO), RT_GROUP_ICON);
    ASSERT_NE(group, nullptr);
    auto* directory = static_cast<PBYTE>(LockResource(LoadResource(nullptr, group)));
    const int small = LookupIconIdFromDirectoryEx(directory, TRUE, 16, 16, 0);
    const int big = LookupIconIdFromDirectoryEx(directory, TRUE, 32, 32, 0);
    EXPECT_NE(small, big);
    // The nearest size wins: 20 is 4 away from 16 but 12 away from 32. A request for 48 takes the
    // larger image.
    EXPECT_EQ(LookupIconIdFromDirectoryEx(directory, TRUE, 20, 20, 0), small);
    EXPECT_EQ(LookupIconIdFromDirectoryEx(directory, TRUE, 48, 48, 0), big);

    HRSRC image = FindResource(nullptr, MAKEINTRESOURCE(small), RT_ICON);
    ASSERT_NE(image, nullptr);
    HICON icon = CreateIconFromResourceEx(
        static_cast<PBYTE>(LockResource(LoadResource(nullptr, image))),
        SizeofResource(nullptr, image), TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR);
    ASSERT_NE(icon, nullptr);
    // The sizes were given as 0 without LR_DEFAULTSIZE, so the icon keeps the 16 pixels of its
    // image and is not stretched to the system's icon size.
    EXPECT_EQ(LookAt(icon, 0, 0).width, 16);
    DestroyIcon(icon);

    // The buffer is only as long as one bitmap header, so no pixels follow it. The call must
    // return null and not trust the sizes the header claims.
    BYTE damaged[40] = {40, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_EQ(CreateIconFromResourceEx(damaged, sizeof(damaged), TRUE, 0x00030000, 0, 0, 0),
              nullptr);
}

} // namespace
