/*
 * Checks how catalogue items derive their paths, texts, filters and pictures from real files in
 * the fixture's folder. A test writes a picture, perhaps with an .ini beside it, hands it to an
 * item through SetResource and reads back what the item made of it. The drawing tests render into
 * a Bitmap and probe single pixels, with WriteBmp and IsColour as their helpers. The video tests
 * poll the worker handle, because the size comes from a worker that runs beside the test. The
 * language prefix is a static shared between items, so a test sets it before it creates the item
 * that depends on it.
 */
#include "ShelfFixture.h"

#include <fcntl.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

using shelftest::ShelfFixture;
using namespace Gdiplus;

class ResourceItemTest : public ShelfFixture
{
};

// An item keeps its folder empty while it equals its node's, so it follows the node.
TEST_F(ResourceItemTest, AnOwnedItemFollowsItsNodesFolderAndKeepsItWhenLeaving)
{
    Write("Media/Sea.jpg");
    CShelfTreeNode* pNode = Node("Media");
    auto* pItem = Make<CImageResourceItem>("shelf.jpg");
    ASSERT_TRUE(pNode->AddResourceItem(pItem));
    pItem->SetResource((m_dir + "/Media/Sea.jpg").c_str());
    EXPECT_EQ(pItem->GetResourceFile(), "Sea.jpg");
    EXPECT_EQ(pItem->GetResource(), (m_dir + "/Media/Sea.jpg").c_str());

    // The test makes no Moved folder: the expected path is the node's new folder joined with the
    // file name the item kept.
    pNode->SetBaseFolder((m_dir + "/Moved").c_str(), false);
    EXPECT_EQ(pItem->GetResource(), (m_dir + "/Moved/Sea.jpg").c_str());
    EXPECT_EQ(pItem->GetResourceFolder(), (m_dir + "/Moved").c_str());

    // ClearOwner runs while the node still points to Moved, so the item can take that folder as
    // its own. The node's later change to Elsewhere must then pass it by.
    pItem->ClearOwner();
    pNode->RemoveResourceItem(pItem);
    pNode->SetBaseFolder((m_dir + "/Elsewhere").c_str(), false);
    EXPECT_EQ(pItem->GetResource(), (m_dir + "/Moved/Sea.jpg").c_str());
    pItem->Delete();
}

TEST_F(ResourceItemTest, ANewPictureWithoutSideFileIsDescribedByItsNameAndIsItsOwnThumbnail)
{
    Write("Media/Sea.jpg");
    CShelfTreeNode* pNode = Node("Media");
    auto* pItem = Make<CImageResourceItem>("shelf.jpg");
    pNode->AddResourceItem(pItem);
    pItem->SetResource((m_dir + "/Media/Sea.jpg").c_str());
    // Without a Sea.ini the description falls back to the file name less its extension.
    EXPECT_EQ(pItem->GetDescription(), "Sea");
    EXPECT_EQ(pItem->GetThumbNailFile(), "Sea.jpg");
    EXPECT_EQ(pItem->GetThumbNailFolder(), (m_dir + "/Media").c_str()); // resolved: stored empty
    EXPECT_EQ(pItem->GetThumbNail(), (m_dir + "/Media/Sea.jpg").c_str());
}

TEST_F(ResourceItemTest, AThumbnailPathKeepsItsFolderOnlyWhenAbsolute)
{
    // A relative path loses its folder part: thumbs/t.png leaves an empty folder and t.png, while
    // /srv/pics/t.png keeps /srv/pics.
    const struct
    {
        const char* path;
        const char* folder;
        const char* file;
    } cases[] = {
        {"//server/share/pics/t.png", "//server/share/pics", "t.png"},
        {"\\\\server\\share\\t.png", "//server/share", "t.png"}, // the layer's separators
        {"/srv/pics/t.png", "/srv/pics", "t.png"},
        {"t.png", "", "t.png"},
        {"thumbs/t.png", "", "t.png"},
    };
    // One item serves the cases in turn, so SetThumbNail also has to clear what the case before
    // left: t.png follows /srv/pics/t.png and must end with an empty folder.
    CImageResourceItem item;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        item.SetThumbNail(c.path);
        EXPECT_EQ(item.GetThumbNailFolder(), c.folder);
        EXPECT_EQ(item.GetThumbNailFile(), c.file);
    }
}

TEST_F(ResourceItemTest, TheSideFileGivesTextsInTheUsersLanguage)
{
    Write("Sea.jpg");
    // The language stands at the end of the key: prefix DEU reads DescriptionDEU, an empty prefix
    // reads Description. Filter has one key for both rounds. Keywords and filter come back in
    // lower case, the description as written.
    Write("Sea.ini", "[General]\r\nDescription=Beach\r\nKeywords=Sand Sun\r\n"
                     "DescriptionDEU=Strand\r\nKeywordsDEU=Sand Sonne\r\nFilter=MindMap\r\n");
    for (const char* prefix : {"", "DEU"}) {
        SCOPED_TRACE(prefix);
        CResourceItem::m_sLanguagePrefix = prefix;
        // A new item in each round reads the side file afresh, so no text of the other language
        // can linger.
        CImageResourceItem item;
        item.SetResource((m_dir + "/Sea.jpg").c_str());
        EXPECT_EQ(item.GetDescription(), *prefix ? "Strand" : "Beach");
        EXPECT_EQ(item.GetKeywords(), *prefix ? "sand sonne" : "sand sun");
        EXPECT_EQ(item.GetFilter(), "mindmap");
        EXPECT_EQ(item.GetSettingsIniFilePath(), (m_dir + "/Sea.ini").c_str());
    }
}

// The side file may carry other languages and the keys of Sea.png; an edit keeps them.
TEST_F(ResourceItemTest, SavingTheSideFileKeepsOtherLanguagesAndDropsOnlyEmptiedKeys)
{
    Write("Sea.jpg");
    Write("Sea.png");
    Write("Sea.ini", "[General]\r\nDescription=Beach\r\nKeywords=sand\r\nDescriptionFRA=Plage\r\n"
                     "Thumbnail=Sea.png\r\n");
    CResourceItem::m_sLanguagePrefix = "DEU";
    CImageResourceItem item;
    item.SetResource((m_dir + "/Sea.jpg").c_str());
    // Under prefix DEU these two go to DescriptionDEU and KeywordsDEU, and the keys without a
    // suffix keep Beach and sand.
    item.SetDescription("Strand");
    item.SetKeywords("Sonne");
    ASSERT_TRUE(item.SaveSettingsToIniFile());

    CResourceItem::m_sLanguagePrefix = "";
    // A second item reads the file from disk, so it shows what the save left there and not what
    // the first item holds in memory.
    CImageResourceItem english;
    english.SetResource((m_dir + "/Sea.jpg").c_str());
    EXPECT_EQ(english.GetDescription(), "Beach");
    EXPECT_EQ(english.GetKeywords(), "sand");
    // Keywords was in the file, so emptying the text has to remove the key and not leave it with
    // an empty value.
    english.SetKeywords("");
    ASSERT_TRUE(english.SaveSettingsToIniFile());

    char value[64] = {};
    const std::string ini = m_dir + "/Sea.ini";
    const auto read = [&](const char* key) {
        GetPrivateProfileStringA("General", key, "<none>", value, sizeof value, ini.c_str());
        return std::string(value);
    };
    EXPECT_EQ(read("DescriptionDEU"), "Strand");
    EXPECT_EQ(read("KeywordsDEU"), "sonne");
    EXPECT_EQ(read("DescriptionFRA"), "Plage");
    EXPECT_EQ(read("Description"), "Beach");
    EXPECT_EQ(read("Keywords"), "<none>");
    // The item's own picture is Sea.jpg, yet the key naming Sea.png survives both saves.
    EXPECT_EQ(read("Thumbnail"), "Sea.png");
}

TEST_F(ResourceItemTest, AnItemWithoutTextsWritesOnlyItsThumbnailAndFilter)
{
    Write("Sea.jpg");
    CImageResourceItem item;
    item.SetResource((m_dir + "/Sea.jpg").c_str());
    item.SetDescription("");
    item.SetFilter("TimeLine");
    ASSERT_TRUE(item.SaveSettingsToIniFile());
    const std::string ini = m_dir + "/Sea.ini";
    char section[256] = {};
    // The section arrives as key=value strings, each ended by a zero byte, and n leaves out the
    // last zero that closes the list. With the zeros turned into semicolons one comparison covers
    // keys, values and their order.
    const DWORD n = GetPrivateProfileSectionA("General", section, sizeof section, ini.c_str());
    std::string keys;
    for (DWORD i = 0; i < n; ++i)
        keys += section[i] ? section[i] : ';';
    EXPECT_EQ(keys, "Thumbnail=Sea.jpg;Filter=timeline;");

    // An item whose picture doesn't exist has no side file path, and saving fails without leaving
    // a stray Gone.ini.
    CImageResourceItem missing;
    missing.SetResource((m_dir + "/Gone.jpg").c_str());
    EXPECT_EQ(missing.GetSettingsIniFilePath(), "");
    EXPECT_FALSE(missing.SaveSettingsToIniFile());
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/Gone.ini"));
}

TEST_F(ResourceItemTest, FiltersAndSearchTextsMatchAsSubstrings)
{
    // An empty filter on either side counts as a match. Otherwise the asked filter must occur
    // within the item's, as mindmap does in mindmap;timeline.
    const struct
    {
        const char* itemFilter;
        const char* filter;
        bool valid;
    } filters[] = {{"", "mindmap", true},
                   {"mindmap;timeline", "mindmap", true},
                   {"timeline", "mindmap", false},
                   {"timeline", "", true}};
    for (const auto& c : filters) {
        SCOPED_TRACE(c.itemFilter);
        CUnknownResourceItem item;
        item.SetFilter(c.itemFilter);
        EXPECT_EQ(item.IsResourceValid(c.filter), c.valid);
    }
    CUnknownResourceItem item;
    item.SetKeywords("Sand Sun");
    item.SetDescription("Beach");
    // Case doesn't count: sun finds the keyword Sun and beach the description Beach, while sea
    // occurs in neither text.
    EXPECT_TRUE(item.IsSearchTextValid("sun"));
    EXPECT_TRUE(item.IsSearchTextValid("beach"));
    EXPECT_FALSE(item.IsSearchTextValid("sea"));
}

// A 24-bit picture of one colour.
void WriteBmp(const std::string& path, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // BMP rows are padded to a multiple of four bytes: 10 pixels need 30 bytes, 30 + 3 = 33, and
    // the mask makes that 32.
    const int row = (w * 3 + 3) & ~3;
    std::string data(static_cast<size_t>(row * h), '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // BMP stores a pixel as blue, green, red. It also stores the bottom row first, which
            // makes no difference in a picture of one colour.
            data[static_cast<size_t>(y * row + x * 3)] = static_cast<char>(b);
            data[static_cast<size_t>(y * row + x * 3 + 1)] = static_cast<char>(g);
            data[static_cast<size_t>(y * row + x * 3 + 2)] = static_cast<char>(r);
        }
    // Appends the n lowest bytes of v, lowest first, whatever the byte order of the machine: 54 in
    // four bytes gives 54, 0, 0, 0.
    const auto put = [](std::string& out, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out += static_cast<char>(v >> (8 * i));
    };
    std::string file = "BM";
    // The pixels start after a 14-byte file header and a 40-byte info header. A 20 by 10 picture
    // has rows of 60 bytes, so 600 bytes of pixels and 654 in the file.
    put(file, static_cast<std::uint32_t>(54 + data.size()), 4);
    put(file, 0, 4);
    put(file, 54, 4);
    put(file, 40, 4);
    put(file, static_cast<std::uint32_t>(w), 4);
    put(file, static_cast<std::uint32_t>(h), 4);
    put(file, 1, 2);
    put(file, 24, 2);
    put(file, 0, 4);
    put(file, static_cast<std::uint32_t>(data.size()), 4);
    put(file, 2835, 4);
    put(file, 2835, 4);
    put(file, 0, 4);
    put(file, 0, 4);
    std::ofstream(path, std::ios::binary) << file << data;
}

// The three channels must match exactly. Alpha is not compared, so a probe says nothing about
// transparency.
bool IsColour(Bitmap& bitmap, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    Color c;
    bitmap.GetPixel(x, y, &c);
    return c.GetR() == r && c.GetG() == g && c.GetB() == b;
}

// One scaling case: the picture's size, the box it has to fit, and the rectangle expected inside
// that box.
struct ThumbCase
{
    int pictureW, pictureH, boxW, boxH;
    int x, y, w, h; // where the picture lands
};

TEST_F(ResourceItemTest, AThumbnailFitsThePictureCentredOnWhiteAndNeverEnlargesIt)
{
    // 200x100 shrinks to the box's width, 50x25, with 12 white rows above and 11 below. 20x10
    // keeps its size and starts at (42 - 20) / 2 = 11 and (48 - 10) / 2 = 19. 100x400 shrinks to
    // 50 high, its width 12.5 cut to 12.
    const ThumbCase cases[] = {
        {200, 100, 50, 48, 0, 12, 50, 25},
        {20, 10, 42, 48, 11, 19, 20, 10},
        {100, 400, 50, 50, 19, 0, 12, 50},
    };
    for (const ThumbCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.pictureW) + "x" + std::to_string(c.pictureH));
        const std::string path = m_dir + "/pic.bmp";
        WriteBmp(path, c.pictureW, c.pictureH, 200, 0, 0);
        CImageResourceItem item;
        item.SetResource(path.c_str());
        Bitmap target(c.boxW, c.boxH, PixelFormat32bppARGB);
        Graphics graphics(&target);
        ASSERT_TRUE(item.CreateThumbnail(&graphics, Size(c.boxW, c.boxH)));
        // Blue laid over everything after the thumbnail is made proves that DrawThumbnail paints
        // the white margins itself.
        graphics.Clear(Color(255, 0, 0, 255));
        ASSERT_TRUE(item.DrawThumbnail(&graphics, Rect(0, 0, c.boxW, c.boxH)));
        EXPECT_TRUE(IsColour(target, c.x, c.y, 200, 0, 0));
        // The last pixel inside the picture: 0 + 50 - 1 = 49 and 12 + 25 - 1 = 36 in the first
        // case.
        EXPECT_TRUE(IsColour(target, c.x + c.w - 1, c.y + c.h - 1, 200, 0, 0));
        // A neighbouring pixel is probed just where a margin exists; without the test the probe
        // would fall outside the bitmap.
        if (c.y > 0) {
            EXPECT_TRUE(IsColour(target, c.x, c.y - 1, 255, 255, 255));
        }
        if (c.x > 0) {
            EXPECT_TRUE(IsColour(target, c.x - 1, c.y, 255, 255, 255));
        }
        if (c.y + c.h < c.boxH) {
            EXPECT_TRUE(IsColour(target, c.x, c.y + c.h, 255, 255, 255));
        }
        EXPECT_EQ(CResourceItem::FitSize(Size(c.pictureW, c.pictureH), Size(c.boxW, c.boxH)).Width,
                  c.w);
    }
}

TEST_F(ResourceItemTest, NoThumbnailIsDrawnBeforeOneIsMade)
{
    CImageResourceItem item;
    Bitmap target(10, 10, PixelFormat32bppARGB);
    Graphics graphics(&target);
    EXPECT_FALSE(item.DrawThumbnail(&graphics, Rect(0, 0, 10, 10)));
}

TEST_F(ResourceItemTest, TheSizeLineShowsKilobytesWithTheUsersDecimalSeparator)
{
    // A KB counts 1000 bytes here. Below that three decimals show, 512 giving 0,512; from 1000 on
    // the fraction is cut, so 1234567 gives 1234.
    EXPECT_EQ(CResourceItem::FormatFileSize(512, "KB", ","), "0,512 KB");
    EXPECT_EQ(CResourceItem::FormatFileSize(512, "KB", "."), "0.512 KB");
    EXPECT_EQ(CResourceItem::FormatFileSize(1234567, "KB", ","), "1234 KB");
    EXPECT_EQ(CResourceItem::FormatFileSize(1000, "KB", ","), "1 KB");
}

TEST_F(ResourceItemTest, ThePreviewCardSplitsPictureAndPanelAtTwentyOfTwentySevenParts)
{
    const std::string path = m_dir + "/pic.bmp";
    WriteBmp(path, 40, 40, 0, 160, 0);
    CImageResourceItem item;
    item.SetResource(path.c_str());
    item.SetDescription("A");
    Bitmap card(130, 180, PixelFormat32bppARGB);
    Graphics graphics(&card);
    item.DrawPreview(&graphics, Rect(0, 0, 130, 180));
    // 180 * 20 / 27 is 133, so row 133 holds the line, row 132 is the last of the picture area,
    // and 180 - 133 leaves the panel 47 rows. Column 120 lies well to the right of the centred
    // picture.
    EXPECT_TRUE(IsColour(card, 120, 133, 0, 0, 0));          // the line between the two
    EXPECT_TRUE(IsColour(card, 120, 132, 255, 255, 255));    // picture area
    EXPECT_TRUE(IsColour(card, 120, 170, 0xED, 0xF0, 0xF2)); // panel, 47 pixels high
    EXPECT_TRUE(IsColour(card, 129, 170, 0, 0, 0));          // the frame
    EXPECT_TRUE(IsColour(card, 65, 66, 0, 160, 0));          // the picture, centred
}

// The size worker reads from a pipe here, so it is still running while the item is asked.
TEST_F(ResourceItemTest, AVideoStartsOneSizeWorkerHoweverOftenItsPictureIsAsked)
{
    const std::string path = m_dir + "/clip.mpg";
    // Opening a pipe for reading blocks until someone opens it for writing, which holds the worker
    // for as long as the test needs.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    CVideoResourceItem item;
    item.SetResource(path.c_str());
    // The caller owns the returned image. It is thrown away here, since asking for it is what
    // starts the worker.
    delete item.GetThumbNailImage();
    const unsigned worker = item.GetWorkerHandle();
    EXPECT_NE(worker, 0u);
    for (int i = 0; i < 5; ++i) {
        delete item.GetThumbNailImage();
        EXPECT_EQ(item.GetWorkerHandle(), worker);
    }
    EXPECT_EQ(item.GetVideoWidth(), 0);

    // This open waits for the reader in its turn, so it returns once the worker has the pipe open.
    // Closing the descriptor later gives the worker its end of file.
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const unsigned char mpeg[] = {0,    0,    1,    0xB3, 0x16, 0x01, 0x20, 0x13,
                                  0xFF, 0xFF, 0xE0, 0x18, 0,    0,    1,    0xB8};
    ASSERT_EQ(write(fd, mpeg, sizeof mpeg), static_cast<ssize_t>(sizeof mpeg));
    close(fd);
    // The handle turns to zero when the worker is done. The loop gives up after about ten seconds,
    // so a stuck worker fails the check below and doesn't hang the run.
    for (int i = 0; i < 2000 && item.GetWorkerHandle() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(item.GetWorkerHandle(), 0u);
    EXPECT_EQ(item.GetVideoWidth(), 352);
    EXPECT_EQ(item.GetVideoHeight(), 288);
}

TEST_F(ResourceItemTest, AVideoOfUnknownFormatStaysUnknownAndMayBeAskedAgain)
{
    const std::string path = Write("clip.mpg", "not a video at all");
    CVideoResourceItem item;
    item.SetResource(path.c_str());
    delete item.GetThumbNailImage();
    // The text yields no size, but the worker still has to end and release its handle; a handle
    // left behind would keep a later request from starting another.
    for (int i = 0; i < 2000 && item.GetWorkerHandle() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(item.GetWorkerHandle(), 0u);
    EXPECT_EQ(item.GetVideoWidth(), 0);
}

} // namespace
