// The icon library panel: reading the list, the pictures it makes, the grid and the clicks.

#include "editing/IconPageDlg.h"

#include <Pixelpack/Pixelpackager.h>
#include <Tools/BitmapEx.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Colours are written as alpha, red, green, blue, one byte each; the leading FF makes both opaque.
constexpr Gdiplus::ARGB kRed = 0xFFFF0000;
constexpr Gdiplus::ARGB kBlue = 0xFF0000FF;

/// A 24-bit BMP whose top-left square of `corner` pixels is red and the rest blue.
void WriteIconBmp(const fs::path& path, int side, int corner)
{
    // A BMP row takes a multiple of four bytes. A side of 16 gives 48, which already fits; a side
    // of 18 would go from 54 up to 56.
    const int row = (side * 3 + 3) & ~3;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(row * side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool red = x < corner && y < corner;
            // Rows are stored from the bottom up. With a side of 16, the top row y = 0 goes into
            // stored row 15, which starts at byte 720.
            std::uint8_t* p = &pixels[static_cast<std::size_t>((side - 1 - y) * row + x * 3)];
            p[0] = red ? 0 : 255; // blue, green, red
            p[1] = 0;
            p[2] = red ? 255 : 0;
        }
    // Writes the low byte first, as the format wants: 54 in four bytes becomes 54, 0, 0, 0.
    auto put = [](std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    std::vector<std::uint8_t> file{'B', 'M'};
    // The two headers take 14 + 40 = 54 bytes, which is also where the pixels start. A 16 x 16
    // picture has 768 bytes of pixels, so its file size is 822.
    put(file, static_cast<std::uint32_t>(54 + pixels.size()), 4);
    put(file, 0, 4);
    put(file, 54, 4);
    // The info header starts here with its own size, then width, height, one plane, 24 bits per
    // pixel and no compression. A positive height is what marks the rows as stored bottom up.
    put(file, 40, 4);
    put(file, static_cast<std::uint32_t>(side), 4);
    put(file, static_cast<std::uint32_t>(side), 4);
    put(file, 1, 2);
    put(file, 24, 2);
    put(file, 0, 4);
    put(file, static_cast<std::uint32_t>(pixels.size()), 4);
    for (int i = 0; i < 4; ++i)
        put(file, 0, 4);
    file.insert(file.end(), pixels.begin(), pixels.end());
    // The stream is a temporary that closes at the end of the statement, so the whole file is on
    // disk when the function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
}

Gdiplus::ARGB PixelOf(Gdiplus::Bitmap* pBitmap, int x, int y)
{
    Gdiplus::Color colour;
    pBitmap->GetPixel(x, y, &colour);
    return colour.GetValue();
}

/// The panel with its click handling reachable.
class CTestIconPage : public CIconPageDlg
{
public:
    using CIconPageDlg::ClickAt;
};

/// Records the panel's click notices.
class CClickInbox : public CWnd
{
public:
    // The name of the clicked icon with its state after the click: 1 for pressed, 0 for released.
    std::vector<std::pair<std::string, LPARAM>> clicks;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CIconPageDlg::WM_ICON_CLICKED) {
            // The name arrives as a pointer in wParam and is copied at once, so nothing depends on
            // that pointer after the message.
            clicks.emplace_back(reinterpret_cast<const char*>(wParam), lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class IconPageDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test's name keeps the folders of different tests apart. A folder left by a
        // broken-off run may have the same name, so it is emptied before use.
        m_dir =
            fs::temp_directory_path()
            / ("nodara-icons-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
               + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    CString Folder() const { return CString((m_dir.string() + "/").c_str()); }
    void WriteList(const std::string& text) const
    {
        std::ofstream(m_dir / "icons.ini", std::ios::binary) << text;
    }
    /// A list of n 16 x 16 pictures named i0.bmp, i1.bmp, ...
    void WriteIcons(int n) const
    {
        std::string list;
        for (int i = 0; i < n; ++i) {
            const std::string name = "i" + std::to_string(i) + ".bmp";
            // The red corner is as large as the picture, so these icons are red all over.
            WriteIconBmp(m_dir / name, 16, 16);
            list += name + "\n";
        }
        WriteList(list);
    }

    fs::path m_dir;
};

TEST_F(IconPageDlgTest, TheListLoadsItsPicturesCutToTheirCornerAndSkipsWhatItCannotRead)
{
    WriteIconBmp(m_dir / "Big.bmp", 32, 16); // only its red quarter may show
    WriteIconBmp(m_dir / "small.bmp", 16, 16);
    std::ofstream(m_dir / "notes.bmp") << "not a picture";
    std::filesystem::create_directories(m_dir / "pictures");
    // A list written with carriage returns reads as one written without; a blank line and a
    // folder's name (the folder itself, or one in it) are no pictures.
    WriteList("Big.bmp\r\nmissing.bmp\n\nnotes.bmp\npictures\nsmall.bmp");

    CIconPageDlg panel;
    // Of the six lines in the list, only Big.bmp and small.bmp give a picture; the others are
    // passed over without ending the load.
    EXPECT_EQ(panel.LoadIcons(Folder()), 2);
    ASSERT_EQ(panel.GetIconOrder().size(), 2u);
    const CIconPageDlg::Icon* pBig = panel.FindIcon("big.bmp");
    ASSERT_NE(pBig, nullptr);
    EXPECT_EQ(pBig->name, "big.bmp");
    // 16 pixels of picture and a border of one pixel on each side make 18.
    ASSERT_EQ(pBig->pPicture->GetWidth(), 18u);
    ASSERT_EQ(pBig->pPicture->GetHeight(), 18u);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x) {
            const bool inside = x >= 1 && x <= 16 && y >= 1 && y <= 16;
            const Gdiplus::ARGB pixel = PixelOf(pBig->pPicture.get(), x, y);
            if (inside)
                ASSERT_EQ(pixel, kRed) << x << "," << y;
            else
                ASSERT_EQ(pixel >> 24, 0u) << x << "," << y; // transparent border
        }
    EXPECT_FALSE(pBig->bEnabled); // inactive at first: the grey picture shows

    // The topics find the same picture in the cache under the lower-case name.
    BitmapEx* pCached = CPixelpackager::GetInstance()->GetBitmap(CString("big.bmp"));
    ASSERT_NE(pCached, nullptr);
    EXPECT_EQ(PixelOf(pCached, 1, 1), kRed);
    EXPECT_EQ(PixelOf(pCached, 16, 16), kRed);
    // The source is 32 pixels wide and blue outside its red corner, so blue at this point would
    // mean that the picture had not been cut.
    EXPECT_NE(PixelOf(pCached, 17, 17), kBlue);
}

TEST_F(IconPageDlgTest, AMissingListLeavesThePanelEmpty)
{
    CIconPageDlg panel;
    // No list was written for this test. The result is -1, which cannot be confused with a count
    // of loaded pictures.
    EXPECT_EQ(panel.LoadIcons(Folder()), -1);
    EXPECT_TRUE(panel.GetIconOrder().empty());
}

TEST_F(IconPageDlgTest, ANameRepeatedInAnotherCaseKeepsOneIconInItsLaterCell)
{
    WriteIconBmp(m_dir / "a.bmp", 16, 16);
    WriteIconBmp(m_dir / "Dup.bmp", 16, 16);
    // A corner of 0 makes this picture blue all over, so its colour tells which of the two files
    // was kept. That holds only on a file system that keeps Dup.bmp and dup.bmp apart.
    WriteIconBmp(m_dir / "dup.bmp", 16, 0);
    WriteList("Dup.bmp\na.bmp\ndup.bmp\n");
    CIconPageDlg panel;
    // The count is of list entries, not of different icons: the first and third entries lead to
    // the same icon.
    EXPECT_EQ(panel.LoadIcons(Folder()), 3);
    ASSERT_EQ(panel.GetIconOrder().size(), 3u);
    EXPECT_EQ(panel.GetIconOrder()[0], panel.GetIconOrder()[2]);
    panel.LayoutIcons(200);
    const CIconPageDlg::Icon* pDup = panel.FindIcon("dup.bmp");
    ASSERT_NE(pDup, nullptr);
    // Nine cells of 22 fit into 200, so all three entries are in the first row. The shared icon
    // has room for one cell only, and the third place, from 44 to 66, is the one that stays.
    EXPECT_EQ(pDup->cell, CRect(44, 0, 66, 22));
    EXPECT_EQ(PixelOf(pDup->pPicture.get(), 1, 1), kBlue); // the later file's picture
    EXPECT_EQ(panel.IconAt(CPoint(5, 5)), nullptr);        // the earlier cell stays empty
    EXPECT_EQ(panel.IconAt(CPoint(50, 5)), pDup);
}

TEST_F(IconPageDlgTest, CellsFillRowsThatFitThePanelsWidth)
{
    WriteIcons(5);
    CIconPageDlg panel;
    ASSERT_EQ(panel.LoadIcons(Folder()), 5);
    const struct
    {
        // Cells are 22 wide. 88 holds exactly four and 87 only three; 200 has room for nine, but
        // five icons fill no more than one row. A width of 10 is too small for a cell and still
        // gets one per row.
        int width;
        int perRow;
    } cases[] = {{100, 4}, {88, 4}, {87, 3}, {200, 5}, {10, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        panel.LayoutIcons(c.width);
        for (int i = 0; i < 5; ++i) {
            const CRect& cell = panel.GetIconOrder()[static_cast<std::size_t>(i)]->cell;
            // With three to a row, icon 3 starts the second row at left 0 and top 22, and icon 4
            // follows at left 22.
            EXPECT_EQ(cell.left, (i % c.perRow) * 22);
            EXPECT_EQ(cell.top, (i / c.perRow) * 22);
            EXPECT_EQ(cell.Width(), 22);
            EXPECT_EQ(cell.Height(), 22);
        }
    }
}

TEST_F(IconPageDlgTest, TheGreyPictureKeepsAlphaAndMapsBrightnessIntoTheUpperHalf)
{
    Gdiplus::Bitmap source(4, 1, Gdiplus::PixelFormat32bppARGB);
    // The grey level is 128 plus half the brightness, rounded down. Red has a brightness of 0.3 x
    // 255 = 76.5, half of it is 38.25, and 128 + 38 = 166, which is 0xA6. Alpha is carried over
    // unchanged, so the last pixel gets the grey of black but stays invisible.
    const struct
    {
        Gdiplus::ARGB in;
        Gdiplus::ARGB out;
    } cases[] = {
        {0xFFFFFFFF, 0xFFFFFFFF}, // 128 + 127
        {0xFF000000, 0xFF808080},
        {0x80FF0000, 0x80A6A6A6}, // 128 + floor(76.5 / 2)
        {0x00000000, 0x00808080}, // transparent stays transparent
    };
    for (int i = 0; i < 4; ++i)
        source.SetPixel(i, 0, Gdiplus::Color(cases[i].in));
    // The caller owns the returned bitmap, hence the unique_ptr.
    std::unique_ptr<Gdiplus::Bitmap> pGrey(CIconPageDlg::MakeDisabledBitmap(&source));
    ASSERT_NE(pGrey, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PixelOf(pGrey.get(), i, 0), cases[i].out) << i;
}

TEST_F(IconPageDlgTest, ClicksFlipTheIconAndReachTheNotifyWindowOnlyWhileActive)
{
    WriteIcons(2);
    CTestIconPage panel;
    ASSERT_TRUE(panel.CreateEx(0, AfxRegisterWndClass(0), "Icons", WS_POPUP | WS_VISIBLE, 0, 0, 100,
                               100, nullptr, 0));
    ASSERT_EQ(panel.LoadIcons(Folder()), 2);
    CClickInbox inbox;
    ASSERT_TRUE(
        inbox.CreateEx(0, AfxRegisterWndClass(0), "inbox", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    panel.SetNotifyWindow(&inbox);

    // With cells of 22, x = 30 lies in the second one, from 22 to 44, so the click is meant for
    // i1.bmp.
    panel.ClickAt(CPoint(30, 5)); // inactive: nothing
    EXPECT_TRUE(inbox.clicks.empty());
    EXPECT_FALSE(panel.FindIcon("i1.bmp")->bPressed);

    panel.SetActive(true);
    panel.ClickAt(CPoint(30, 5));
    // Two icons fill only the top row down to 22, so no cell lies here. The click leaves no notice
    // between the other two.
    panel.ClickAt(CPoint(80, 80)); // empty space
    panel.ClickAt(CPoint(30, 5));
    EXPECT_EQ(inbox.clicks,
              (std::vector<std::pair<std::string, LPARAM>>{{"i1.bmp", 1}, {"i1.bmp", 0}}));

    // Pressed marks come and go by name; a change of the active flag clears them.
    panel.SetPressed("i0.bmp");
    // No icon has this name; the call must be harmless and leave the mark on i0.bmp alone.
    panel.SetPressed("unknown.bmp");
    EXPECT_TRUE(panel.FindIcon("i0.bmp")->bPressed);
    // The panel is active already, so nothing changes and the mark stays. Only the switch to
    // inactive below removes it.
    panel.SetActive(true);
    EXPECT_TRUE(panel.FindIcon("i0.bmp")->bPressed);
    panel.SetActive(false);
    EXPECT_FALSE(panel.FindIcon("i0.bmp")->bPressed);

    // A notify window that went away gets nothing and the click does no harm.
    panel.SetActive(true);
    // Only the window goes; the object and its list of clicks stay, so the count can still be
    // checked after the next click.
    inbox.DestroyWindow();
    panel.ClickAt(CPoint(5, 5));
    EXPECT_EQ(inbox.clicks.size(), 2u);
    platform::PumpMessages();
    panel.DestroyWindow();
}

TEST_F(IconPageDlgTest, TheEnabledPicturesFollowTheActiveFlagAfterTheTimer)
{
    WriteIcons(1);
    CIconPageDlg panel;
    ASSERT_TRUE(panel.CreateEx(0, AfxRegisterWndClass(0), "Icons", WS_POPUP | WS_VISIBLE, 0, 0, 100,
                               100, nullptr, 0));
    ASSERT_EQ(panel.LoadIcons(Folder()), 1);
    panel.SetActive(true);
    // Switching the panel on does not enable the pictures at once; that waits for the timer.
    EXPECT_FALSE(panel.FindIcon("i0.bmp")->bEnabled);
    // The timer message is sent by hand, so the test does not have to wait for real time to pass.
    panel.SendMessage(WM_TIMER, CIconPageDlg::kEnableTimer);
    EXPECT_TRUE(panel.FindIcon("i0.bmp")->bEnabled);
    panel.DestroyWindow();
}

TEST_F(IconPageDlgTest, TheShippedLibraryLoadsEveryPictureItLists)
{
    std::ifstream list(NODARA_ICON_LIBRARY "/icons.ini");
    int nLines = 0;
    // Every line counts, blank ones too. As LoadIcons has to reach the same number, the shipped
    // list may hold no blank line and no picture that cannot be read. A list that is missing
    // leaves 0 and stops the test below.
    for (std::string line; std::getline(list, line);)
        ++nLines;
    ASSERT_GT(nLines, 0);
    CIconPageDlg panel;
    ASSERT_TRUE(panel.CreateEx(0, AfxRegisterWndClass(0), "Icons",
                               WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 120, 60, nullptr, 0));
    EXPECT_EQ(panel.LoadIcons(NODARA_ICON_LIBRARY "/"), nLines);
    EXPECT_EQ(panel.GetIconOrder().size(), static_cast<std::size_t>(nLines));
    for (const CIconPageDlg::Icon* pIcon : panel.GetIconOrder()) {
        CString lower = pIcon->name;
        lower.MakeLower();
        // The cache is searched by these names, so an icon that kept capitals from the list would
        // break the lower-case rule the topics rely on.
        EXPECT_EQ(pIcon->name, lower);
        EXPECT_NE(CPixelpackager::GetInstance()->GetBitmap(pIcon->name), nullptr);
    }

    // For a person to look at: active, with one icon pressed.
    panel.SetActive(true);
    panel.SendMessage(WM_TIMER, CIconPageDlg::kEnableTimer);
    panel.SetPressed(panel.GetIconOrder()[1]->name);
    panel.UpdateWindow();
    platform::PumpMessages();
    // The picture is saved only when the variable names a folder, so an ordinary run leaves no
    // file behind.
    if (const char* folder = std::getenv("NODARA_KEEP_IMAGES"))
        platform::SaveWindowImage(panel.m_hWnd, (fs::path(folder) / "icon-panel.png").c_str());
    panel.DestroyWindow();
}

} // namespace
