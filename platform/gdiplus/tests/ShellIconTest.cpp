/*
 * Tests the shell functions that hand out icons, both for a file type known only by name and for a
 * real .ico file written to the temporary directory. Handles alone prove little, so the helper
 * paints an icon on white and counts the pixels that changed. The caller owns the icons these
 * functions return, so the tests destroy them after use.
 */
#include "GdiplusTest.h"

#include <shellapi.h>
#include <windows.h>

#include <QImage>

#include <filesystem>

namespace {

class ShellIconTest : public gdiplus_test::GdiplusTest
{
protected:
    // Pixels DrawIcon changed on a white 32 by 32 bitmap.
    static int Drawn(HICON icon)
    {
        // A fresh memory DC holds a one-pixel monochrome bitmap, so the bitmap is made compatible
        // with the screen instead; made from the memory DC it would lose the colours.
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all{0, 0, 32, 32};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawIcon(dc, 0, 0, icon);
        int changed = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                changed += GetPixel(dc, x, y) != RGB(255, 255, 255);
        // A bitmap still selected into a DC can't be deleted, so the old one goes back first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return changed;
    }
};

TEST_F(ShellIconTest, FileInfoByNameGivesAnIconAndAType)
{
    SHFILEINFO info{};
    ASSERT_NE(0u, SHGetFileInfo("/nowhere/picture.png", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                                SHGFI_USEFILEATTRIBUTES | SHGFI_ICON | SHGFI_TYPENAME
                                    | SHGFI_DISPLAYNAME));
    ASSERT_NE(nullptr, info.hIcon);
    EXPECT_GT(Drawn(info.hIcon), 20);
    EXPECT_STRNE("", info.szTypeName);
    EXPECT_STREQ("picture.png", info.szDisplayName);
    DestroyIcon(info.hIcon);

    SHFILEINFO folder{};
    ASSERT_NE(0u, SHGetFileInfo("docs", FILE_ATTRIBUTE_DIRECTORY, &folder, sizeof folder,
                                SHGFI_USEFILEATTRIBUTES | SHGFI_ATTRIBUTES | SHGFI_ICON
                                    | SHGFI_SMALLICON));
    EXPECT_TRUE(folder.dwAttributes & SFGAO_FOLDER);
    EXPECT_NE(nullptr, folder.hIcon);
    DestroyIcon(folder.hIcon);
}

TEST_F(ShellIconTest, AMissingFileHasNoInformationUnlessAskedByName)
{
    SHFILEINFO info{};
    // Without SHGFI_USEFILEATTRIBUTES the file itself is looked up, so a missing one gives 0.
    EXPECT_EQ(0u, SHGetFileInfo("/nowhere/missing.ndp", 0, &info, sizeof info, SHGFI_ICON));
    EXPECT_EQ(nullptr, info.hIcon);
}

TEST_F(ShellIconTest, IconsExtractedFromAnIconFile)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "gdiplus-shell-test.ico";
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(qRgb(200, 0, 0));
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "ico"));
    const std::string name = file.string();
    // Index -1 asks for the number of icons, which comes back in place of a handle.
    EXPECT_EQ(reinterpret_cast<HICON>(1),
              ExtractIcon(nullptr, name.c_str(), static_cast<UINT>(-1)));
    HICON icon = ExtractIcon(nullptr, name.c_str(), 0);
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(32 * 32, Drawn(icon));
    DestroyIcon(icon);
    EXPECT_EQ(nullptr, ExtractIcon(nullptr, name.c_str(), 1));

    HICON large = nullptr, small = nullptr;
    EXPECT_EQ(1u, ExtractIconEx(name.c_str(), 0, &large, &small, 1));
    Gdiplus::Bitmap smallPicture(small);
    // The file holds a 32 pixel picture, so the small icon is scaled down.
    EXPECT_EQ(16u, smallPicture.GetWidth());
    DestroyIcon(large);
    DestroyIcon(small);
    EXPECT_EQ(0u, ExtractIconEx("/nowhere/none.ico", 0, &large, nullptr, 1));
    std::filesystem::remove(file);
}

} // namespace
