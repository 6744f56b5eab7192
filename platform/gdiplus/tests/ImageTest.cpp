/*
 * Tests bitmaps and images through pixels, files and streams: locking and unlocking pixel memory,
 * saving and reloading, animated GIFs, damaged or oversized input, icons, and bicubic scaling.
 * Most tests draw or write known pixels, run one operation and read single pixels back. The
 * fixture supplies a folder for files and a search for encoders by MIME type, which the saving
 * tests need before they can save. Scaling is compared with a separate computation of the cubic
 * kernel kept near the end.
 */
#include "GdiplusTest.h"
#include "GifWriter.h"

#include <windows.h>

#include <platform/ImageBands.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Gdiplus;
using gdiplus_test::Near;
using gdiplus_test::PixelAt;

// Gives a test its own folder for files, made after GDI+ starts and removed before it shuts down.
class ImageTest : public gdiplus_test::GdiplusTest
{
protected:
    void SetUp() override
    {
        GdiplusTest::SetUp();
        // The test's name and the run's seed keep the folders of different tests apart. A
        // parameterised test's name contains a slash, so more than one level may have to be
        // created.
        m_dir = std::filesystem::temp_directory_path()
                / ("gdiplus-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
                   + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_dir);
        GdiplusTest::TearDown();
    }
    // Only forms the path; the file need not exist, which the tests for missing files use.
    std::u16string File(const char* name) const
    {
        return gdiplus_test::Wide((m_dir / name).string());
    }

    // Finds an encoder by asking for the list's size, fetching the list and comparing MIME types.
    // On false the class id is left unset, so callers assert the result first.
    static bool EncoderFor(const char16_t* mime, CLSID* clsid)
    {
        UINT count = 0, size = 0;
        if (GetImageEncodersSize(&count, &size) != Ok || size == 0)
            return false;
        // Sized in bytes and not in entries, because the block also holds the strings that the
        // entries point to. It has to live as long as they are read.
        std::vector<BYTE> buffer(size);
        auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
        GetImageEncoders(count, size, codecs);
        for (UINT i = 0; i < count; ++i)
            if (std::u16string(codecs[i].MimeType) == mime) {
                *clsid = codecs[i].Clsid;
                return true;
            }
        return false;
    }
    static Status GetImageEncodersSize(UINT* count, UINT* size)
    {
        return DllExports::GdipGetImageEncodersSize(count, size);
    }
    static Status GetImageEncoders(UINT count, UINT size, ImageCodecInfo* codecs)
    {
        return DllExports::GdipGetImageEncoders(count, size, codecs);
    }

    std::filesystem::path m_dir;
};

// Four quadrants of distinct colours.
void Paint(Bitmap& bitmap)
{
    const ARGB colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    const INT w = static_cast<INT>(bitmap.GetWidth()), h = static_cast<INT>(bitmap.GetHeight());
    Graphics g(&bitmap);
    for (int q = 0; q < 4; ++q) {
        SolidBrush brush{Color(colours[q])};
        // Bit 0 of q picks the column and bit 1 the row: in a 32 x 32 bitmap q = 3 starts at 16,
        // 16. With an odd size the halves round down and leave the last column or row unpainted,
        // so callers use even sizes.
        g.FillRectangle(&brush, (q % 2) * w / 2, (q / 2) * h / 2, w / 2, h / 2);
    }
}

// Writes through a lock and checks the bytes, the states in which locking is refused, and the
// pixels afterwards.
TEST_F(ImageTest, LockBitsRoundTripIn32BitArgb)
{
    Bitmap bitmap(8, 4, PixelFormat32bppARGB);
    bitmap.SetPixel(1, 2, Color(0x80, 0x10, 0x20, 0x30));
    BitmapData data{};
    Rect area(0, 0, 8, 4);
    ASSERT_EQ(Ok, bitmap.LockBits(&area, ImageLockModeRead | ImageLockModeWrite,
                                  PixelFormat32bppARGB, &data));
    EXPECT_EQ(32, data.Stride);
    // Third row, where bytes 4 to 7 are the pixel at x = 1 that was set above.
    auto* row = static_cast<BYTE*>(data.Scan0) + 2 * data.Stride;
    EXPECT_EQ(0x30, row[4]); // blue, green, red, alpha
    EXPECT_EQ(0x10, row[6]);
    EXPECT_EQ(0x80, row[7]);
    // A second lock while one is open is refused. The same data is passed in and used again below,
    // so the refusal must leave it as it was.
    EXPECT_EQ(WrongState, bitmap.LockBits(&area, ImageLockModeRead, PixelFormat32bppARGB, &data));
    auto* first = static_cast<BYTE*>(data.Scan0);
    // The bytes 11 22 33 44 lie in memory from blue to alpha and so read back as 0x44332211.
    first[0] = 0x11;
    first[1] = 0x22;
    first[2] = 0x33;
    first[3] = 0x44;
    ASSERT_EQ(Ok, bitmap.UnlockBits(&data));
    EXPECT_EQ(0x44332211u, PixelAt(bitmap, 0, 0)) << "written pixels replace, not blend";
    // This pixel was not written through the lock, so its value must come through reading and
    // writing back unchanged.
    EXPECT_EQ(0x80102030u, PixelAt(bitmap, 1, 2));
    EXPECT_EQ(WrongState, bitmap.UnlockBits(&data));
}

TEST_F(ImageTest, LockBitsIn24BitRgbWithPaddedRowsAndAPartOfTheBitmap)
{
    Bitmap bitmap(5, 3, PixelFormat24bppRGB);
    EXPECT_EQ(PixelFormat24bppRGB, bitmap.GetPixelFormat());
    BitmapData data{};
    // Covers x from 1 to 3 and y from 1 to 2. Scan0 points at the area's first pixel, so the loops
    // below count from the area's corner.
    Rect area(1, 1, 3, 2);
    ASSERT_EQ(Ok, bitmap.LockBits(&area, ImageLockModeWrite, PixelFormat24bppRGB, &data));
    EXPECT_EQ(12, data.Stride); // 9 bytes rounded up to 4
    for (UINT y = 0; y < data.Height; ++y) {
        auto* row = static_cast<BYTE*>(data.Scan0) + y * data.Stride;
        for (UINT x = 0; x < data.Width; ++x) {
            row[x * 3] = 0xFF; // blue
            row[x * 3 + 1] = static_cast<BYTE>(x * 10);
            row[x * 3 + 2] = static_cast<BYTE>(y * 10);
        }
    }
    ASSERT_EQ(Ok, bitmap.UnlockBits(&data));
    EXPECT_EQ(0xFF0000FFu, PixelAt(bitmap, 1, 1));
    // The area's pixel 2, 1: green is 2 * 10 = 0x14 and red 1 * 10 = 0x0A, opaque because the
    // format has no alpha.
    EXPECT_EQ(0xFF0A14FFu, PixelAt(bitmap, 3, 2));
    // Outside the locked area, so still the black of a new bitmap.
    EXPECT_EQ(0xFF000000u, PixelAt(bitmap, 0, 0));
    // Read back: the pixels, and zeros in the padding of each row.
    ASSERT_EQ(Ok, bitmap.LockBits(&area, ImageLockModeRead, PixelFormat24bppRGB, &data));
    for (UINT y = 0; y < data.Height; ++y) {
        const auto* row = static_cast<const BYTE*>(data.Scan0) + y * data.Stride;
        // Bytes 6 to 8 are the row's third and last pixel; 9 to 11 are the padding.
        EXPECT_EQ(row[6], 0xFF);
        EXPECT_EQ(row[7], 20);
        EXPECT_EQ(row[8], y * 10);
        for (int pad = 9; pad < 12; ++pad)
            EXPECT_EQ(row[pad], 0) << "row " << y;
    }
    ASSERT_EQ(Ok, bitmap.UnlockBits(&data));
    // Reaches to x = 8 in a bitmap 5 wide; such an area is refused, not cut to fit.
    Rect outside(3, 2, 5, 5);
    EXPECT_EQ(InvalidParameter,
              bitmap.LockBits(&outside, ImageLockModeRead, PixelFormat24bppRGB, &data));
}

TEST_F(ImageTest, RgbPixelsWrittenWithoutAlphaAreOpaque)
{
    // Colour bytes copied into 32-bit RGB leave the fourth byte as it was: zero.
    Bitmap bitmap(2, 2, PixelFormat32bppRGB);
    BitmapData data{};
    Rect area(0, 0, 2, 2);
    ASSERT_EQ(Ok, bitmap.LockBits(&area, ImageLockModeWrite, PixelFormat32bppRGB, &data));
    for (UINT y = 0; y < 2; ++y) {
        auto* row = static_cast<BYTE*>(data.Scan0) + y * data.Stride;
        for (UINT x = 0; x < 2; ++x) {
            row[x * 4] = 0x30;
            row[x * 4 + 1] = 0x20;
            row[x * 4 + 2] = 0x10;
            // A zero here would be full transparency in a format with alpha; in this one it must
            // count for nothing.
            row[x * 4 + 3] = 0;
        }
    }
    ASSERT_EQ(Ok, bitmap.UnlockBits(&data));
    EXPECT_EQ(0xFF102030u, PixelAt(bitmap, 1, 1));
    Bitmap canvas(2, 2, PixelFormat32bppARGB);
    {
        Graphics g(&canvas);
        g.Clear(Color::White);
        // Over white, a pixel taken as transparent would leave white behind, so the check covers
        // drawing as well as GetPixel.
        g.DrawImage(&bitmap, 0, 0);
    }
    EXPECT_EQ(0xFF102030u, PixelAt(canvas, 0, 0));
}

TEST_F(ImageTest, LockBitsReadsIndexedAndCallerBuffers)
{
    Bitmap bitmap(4, 1, PixelFormat32bppARGB);
    bitmap.SetPixel(0, 0, Color(255, 255, 255, 255));
    BitmapData data{};
    // Room for two rows of 16 bytes, though the bitmap has one; Scan0 starts at the second, so a
    // walk with the negative stride would stay inside the buffer.
    std::vector<BYTE> mine(16 * 2);
    data.Scan0 = mine.data() + 16; // bottom-up: the caller walks backwards
    data.Stride = -16;
    Rect area(0, 0, 4, 1);
    // The user buffer flag makes the call fill the memory that Scan0 and Stride already describe
    // instead of supplying its own.
    ASSERT_EQ(Ok, bitmap.LockBits(&area, ImageLockModeRead | ImageLockModeUserInputBuf,
                                  PixelFormat32bppARGB, &data));
    EXPECT_EQ(0xFF, mine[16 + 3]);
    bitmap.UnlockBits(&data);

    Bitmap indexed(16, 1, PixelFormat1bppIndexed);
    // A null rectangle locks the whole bitmap. Without the user buffer flag the call sets Scan0
    // and Stride anew, so the old values in data do no harm.
    ASSERT_EQ(Ok, indexed.LockBits(nullptr, ImageLockModeWrite, PixelFormat1bppIndexed, &data));
    // The leftmost pixel is the highest bit, so 0x80 sets it alone. The default palette is black,
    // then white, which the next two checks show.
    static_cast<BYTE*>(data.Scan0)[0] = 0x80; // the first pixel is the second palette entry
    indexed.UnlockBits(&data);
    EXPECT_EQ(0xFFFFFFFFu, PixelAt(indexed, 0, 0));
    EXPECT_EQ(0xFF000000u, PixelAt(indexed, 1, 0));
    // An indexed bitmap takes neither a colour by SetPixel nor a Graphics; its pixels change only
    // through a lock here.
    EXPECT_EQ(InvalidParameter, indexed.SetPixel(0, 0, Color::Red));
    Graphics onIndexed(&indexed);
    EXPECT_NE(Ok, onIndexed.GetLastStatus());
}

TEST_F(ImageTest, Scan0MemoryIsThePictureItself)
{
    // Declared before the bitmap and so destroyed after it, as the bitmap draws straight into this
    // memory.
    std::vector<BYTE> pixels(4 * 4 * 4, 0);
    Bitmap bitmap(4, 4, 16, PixelFormat32bppARGB, pixels.data());
    {
        Graphics g(&bitmap);
        g.Clear(Color(255, 1, 2, 3));
    }
    // The colour 255, 1, 2, 3 is stored from blue to alpha, so the first byte is 3 and the fourth
    // 255.
    EXPECT_EQ(3, pixels[0]);
    EXPECT_EQ(255, pixels[3]);
    // A row of four 32-bit pixels needs 16 bytes, and a stride must be a multiple of 4; 3 is
    // neither.
    Bitmap bad(4, 4, 3, PixelFormat32bppARGB, pixels.data());
    EXPECT_EQ(InvalidParameter, bad.GetLastStatus());
}

// One file format for the save and reload test: the suffix of the test's name, the MIME type to
// find the encoder by, the file to write, the format id expected after loading, and how far a
// channel may be off. Formats that keep the pixels exactly have a tolerance of 0.
struct FormatCase
{
    const char* m_name;
    const char16_t* m_mime;
    const char* m_file;
    GUID m_raw;
    int m_tolerance;
};

// Joins the folder and encoder search of ImageTest with a format as the parameter.
class SaveReloadTest : public ImageTest, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(SaveReloadTest, PixelsSurviveTheFile)
{
    CLSID clsid;
    ASSERT_TRUE(EncoderFor(GetParam().m_mime, &clsid)) << "no encoder for this type";
    Bitmap bitmap(32, 32, PixelFormat24bppRGB);
    Paint(bitmap);
    const std::u16string file = File(GetParam().m_file);
    // Passed to every format, also those without a quality setting, whose encoders must accept it.
    // The parameter holds only a pointer, so the variable has to outlive the call to Save.
    ULONG quality = 95;
    EncoderParameters params{};
    params.Count = 1;
    params.Parameter[0].Guid = EncoderQuality;
    params.Parameter[0].NumberOfValues = 1;
    params.Parameter[0].Type = EncoderParameterValueTypeLong;
    params.Parameter[0].Value = &quality;
    ASSERT_EQ(Ok, bitmap.Save(file.c_str(), &clsid, &params));
    Bitmap reloaded(file.c_str());
    ASSERT_EQ(Ok, reloaded.GetLastStatus());
    EXPECT_EQ(32u, reloaded.GetWidth());
    GUID raw;
    reloaded.GetRawFormat(&raw);
    EXPECT_TRUE(raw == GetParam().m_raw);
    // The samples lie 4 pixels or so from the picture's edges, well inside their quadrants, where
    // JPEG's blurring at the colour borders does not reach.
    EXPECT_TRUE(Near(PixelAt(reloaded, 4, 4), 0xFFFF0000, GetParam().m_tolerance));
    EXPECT_TRUE(Near(PixelAt(reloaded, 28, 28), 0xFFFFFF00, GetParam().m_tolerance));
    EXPECT_TRUE(Near(PixelAt(reloaded, 4, 28), 0xFF0000FF, GetParam().m_tolerance));
}

// Four plain colours fit a GIF's palette, so it too can demand exact pixels; only JPEG is allowed
// a difference, 12 per channel.
INSTANTIATE_TEST_SUITE_P(
    Formats, SaveReloadTest,
    ::testing::Values(FormatCase{"Png", u"image/png", "a.png", ImageFormatPNG, 0},
                      FormatCase{"Bmp", u"image/bmp", "a.bmp", ImageFormatBMP, 0},
                      FormatCase{"Jpeg", u"image/jpeg", "a.jpg", ImageFormatJPEG, 12},
                      FormatCase{"Gif", u"image/gif", "a.gif", ImageFormatGIF, 0},
                      FormatCase{"Icon", u"image/x-icon", "a.ico", ImageFormatIcon, 0}),
    [](const auto& info) { return std::string(info.param.m_name); });

TEST_F(ImageTest, JpegQualityChangesTheFileSize)
{
    CLSID jpeg;
    ASSERT_TRUE(EncoderFor(u"image/jpeg", &jpeg));
    Bitmap bitmap(64, 64, PixelFormat24bppRGB);
    {
        Graphics g(&bitmap);
        LinearGradientBrush brush(Point(0, 0), Point(64, 64), Color::Red, Color::Blue);
        g.FillRectangle(&brush, 0, 0, 64, 64);
        Pen pen(Color::White, 1);
        // Thin diagonal lines over the gradient give fine detail, which costs many bytes at high
        // quality and is thrown away at low quality.
        for (int i = 0; i < 64; i += 3)
            g.DrawLine(&pen, i, 0, 0, i);
    }
    auto sizeAt = [&](ULONG quality) {
        EncoderParameters params{};
        params.Count = 1;
        params.Parameter[0] = {EncoderQuality, 1, EncoderParameterValueTypeLong, &quality};
        // An empty memory stream that grows as the picture is written; its size afterwards is the
        // size of the file.
        IStream* stream = SHCreateMemStream(nullptr, 0);
        EXPECT_EQ(Ok, bitmap.Save(stream, &jpeg, &params));
        STATSTG stat{};
        // Asking for no name spares freeing a string that Stat would otherwise allocate.
        stream->Stat(&stat, STATFLAG_NONAME);
        stream->Release();
        return stat.cbSize.QuadPart;
    };
    EXPECT_LT(sizeAt(10), sizeAt(95));
}

// A new bitmap is transparent black in every format, and a copy made before drawing keeps its
// own pixels when the original is drawn on.
TEST_F(ImageTest, NewBitmapsStartZeroedAndCopiesKeepTheirOwnPixels)
{
    // The same zero bytes read back differently: clear where there is alpha, opaque black where
    // there is none, and the first palette entry, black, in the indexed format.
    const std::pair<PixelFormat, ARGB> cases[] = {
        {PixelFormat32bppARGB, 0x00000000},   {PixelFormat32bppPARGB, 0x00000000},
        {PixelFormat32bppRGB, 0xFF000000},    {PixelFormat24bppRGB, 0xFF000000},
        {PixelFormat8bppIndexed, 0xFF000000},
    };
    for (const auto& [format, zero] : cases) {
        SCOPED_TRACE(format);
        Bitmap bitmap(37, 1500, format);
        ASSERT_EQ(Ok, bitmap.GetLastStatus());
        // Made while the bitmap is still blank, so the drawing below must not show in it.
        Bitmap* copy = bitmap.Clone(0, 0, 37, 1500, format);
        ASSERT_NE(copy, nullptr);
        BitmapData data{};
        Rect all(0, 0, 37, 1500);
        ASSERT_EQ(Ok, bitmap.LockBits(&all, ImageLockModeRead, format, &data));
        // Bytes of pixels without the padding: 37 * 24 / 8 = 111 for 24-bit, 37 for the indexed
        // format. Only these are compared.
        const int rowBytes = static_cast<int>(37 * GetPixelFormatSize(format) / 8);
        bool zeroed = true;
        for (UINT y = 0; y < data.Height && zeroed; ++y) {
            const auto* row = static_cast<const BYTE*>(data.Scan0) + y * data.Stride;
            zeroed = std::all_of(row, row + rowBytes, [](BYTE b) { return b == 0; });
        }
        bitmap.UnlockBits(&data);
        EXPECT_TRUE(zeroed);
        // Drawing is left out for the indexed format, which takes no Graphics.
        if (format != PixelFormat8bppIndexed) {
            {
                Graphics g(&bitmap);
                g.Clear(Color(255, 10, 200, 30));
            }
            EXPECT_TRUE(Near(PixelAt(bitmap, 36, 1499), 0xFF0AC81E, 1));
        }
        // The same last pixel that was drawn on in the original, now read from the copy.
        EXPECT_EQ(PixelAt(*copy, 36, 1499), zero);
        delete copy;
    }
}

// A large new picture costs no memory until it is drawn on, whatever malloc the program
// links: the site map's picture of a large map is drawn a band at a time and must not wait
// for all of its memory to be cleared first.
TEST_F(ImageTest, ALargeNewBitmapIsTouchedOnlyWhereDrawn)
{
    // The second number in statm is the count of pages resident in memory. Multiplied by the page
    // size and divided by 2^20 it is in MiB; 256 pages of 4096 bytes are 1.
    const auto residentMiB = [] {
        std::ifstream statm("/proc/self/statm");
        long nPages = 0, nResident = 0;
        statm >> nPages >> nResident;
        return nResident * ::sysconf(_SC_PAGESIZE) / (1 << 20);
    };
    const long before = residentMiB();
    {
        Bitmap bitmap(8192, 8192, PixelFormat32bppARGB); // 256 MiB
        ASSERT_EQ(Ok, bitmap.GetLastStatus());
        // A quarter of the picture's 256 MiB: enough room for other allocations, but exceeded if
        // the whole picture were cleared by writing to it.
        EXPECT_LT(residentMiB() - before, 64);
        {
            Graphics g(&bitmap);
            // Clear keeps to the clip, so it writes 16 rows of 32 KiB, half a MiB.
            g.SetClip(Rect(0, 8000, 8192, 16));
            g.Clear(Color(255, 10, 200, 30));
        }
        // The rows just above and just below the band must be blank, and its first row painted.
        EXPECT_EQ(PixelAt(bitmap, 8191, 7999), 0x00000000u);
        EXPECT_TRUE(Near(PixelAt(bitmap, 8191, 8000), 0xFF0AC81E, 1));
        EXPECT_EQ(PixelAt(bitmap, 8191, 8016), 0x00000000u);
        EXPECT_LT(residentMiB() - before, 64);
    }
}

// The bands of a picture saved a few rows at a time make the file one save makes, for every
// band height, quality and kind of pixels.
TEST_F(ImageTest, JpegSavedInBandsIsTheJpegOfOneSave)
{
    CLSID jpeg;
    ASSERT_TRUE(EncoderFor(u"image/jpeg", &jpeg));
    // The path is narrowed character by character, which is right because File built it from
    // single bytes.
    const auto read = [](const std::u16string& file) {
        std::ifstream in(std::string(file.begin(), file.end()), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const PixelFormat formats[] = {PixelFormat32bppARGB, PixelFormat32bppPARGB, PixelFormat24bppRGB,
                                   PixelFormat32bppRGB};
    const ULONG qualities[] = {0, 70, 100}; // 0: no parameter, the encoder's own quality
    // For 29 rows: single rows, a height that leaves a rest, one that is a multiple of JPEG's
    // 8-row blocks, the exact height, and more than the height.
    const UINT bands[] = {1, 5, 16, 29, 500};
    for (PixelFormat format : formats) {
        // Neither side is a multiple of 8, so the last blocks to the right and at the bottom are
        // incomplete.
        Bitmap bitmap(43, 29, format);
        {
            Graphics g(&bitmap);
            // Partly transparent colours make the conversion to JPEG, which has no alpha, matter
            // for the formats that have it.
            LinearGradientBrush brush(Point(0, 0), Point(43, 29), Color(200, 255, 0, 0),
                                      Color(90, 0, 0, 255));
            g.FillRectangle(&brush, 0, 0, 43, 29);
            Pen pen(Color::White, 1);
            for (int i = 0; i < 43; i += 4)
                g.DrawLine(&pen, i, 0, 0, i);
        }
        for (ULONG quality : qualities) {
            EncoderParameters params{};
            params.Count = 1;
            params.Parameter[0] = {EncoderQuality, 1, EncoderParameterValueTypeLong, &quality};
            const EncoderParameters* pParams = quality ? &params : nullptr;
            const std::u16string whole = File("whole.jpg");
            ASSERT_EQ(Ok, bitmap.Save(whole.c_str(), &jpeg, pParams));
            for (UINT rows : bands) {
                SCOPED_TRACE(testing::Message() << "format " << format << ", quality " << quality
                                                << ", bands of " << rows);
                const std::u16string banded = File("banded.jpg");
                std::vector<std::pair<UINT, UINT>> calls;
                // The callback notes the calls and returns true to go on; false would stop the
                // save.
                EXPECT_EQ(Ok, platform::gdiplus::SaveImageToFileInBands(
                                  bitmap.nativeImage(), banded.c_str(), &jpeg, pParams, rows,
                                  [&calls](UINT first, UINT height) {
                                      calls.emplace_back(first, height);
                                      return true;
                                  }));
                // The number of bands, rounded up: with 5 rows (29 + 4) / 5 = 6, with 500 just 1.
                EXPECT_EQ(calls.size(), (29 + rows - 1) / rows);
                // The last band starts at a multiple of the band height, 25 for bands of 5 and 0
                // for bands of 500. The second number is the height of the whole picture and not
                // of the band.
                EXPECT_EQ(calls.back(), std::make_pair((29 - 1) / rows * rows, 29u));
                EXPECT_EQ(read(banded), read(whole));
            }
        }
    }
}

// Stopped between two bands, refused or failing, a banded save leaves no new file and the old
// one as it was.
TEST_F(ImageTest, BandedSaveStoppedOrFailedKeepsTheOldFile)
{
    CLSID jpeg, png;
    ASSERT_TRUE(EncoderFor(u"image/jpeg", &jpeg));
    ASSERT_TRUE(EncoderFor(u"image/png", &png));
    Bitmap bitmap(20, 30, PixelFormat32bppARGB);
    Paint(bitmap);
    const std::u16string file = File("picture.jpg");
    // The temporary stream closes at the end of the statement, so the old content is in the file
    // before the saves begin.
    std::ofstream(std::string(file.begin(), file.end())) << "old";
    // Counts the folder's entries as well as reading the file, because a temporary file left
    // behind would not show in the content.
    const auto folderIsUntouched = [&] {
        std::ifstream in(std::string(file.begin(), file.end()), std::ios::binary);
        const std::string content(std::istreambuf_iterator<char>(in), {});
        const auto count = std::distance(std::filesystem::directory_iterator(m_dir),
                                         std::filesystem::directory_iterator());
        return content == "old" && count == 1;
    };
    std::vector<UINT> firsts;
    EXPECT_EQ(Aborted,
              platform::gdiplus::SaveImageToFileInBands(bitmap.nativeImage(), file.c_str(), &jpeg,
                                                        nullptr, 8, [&firsts](UINT first, UINT) {
                                                            firsts.push_back(first);
                                                            // The third call returns false. Thirty rows in bands
                                                            // of 8 would start at 0, 8, 16 and 24, so the
                                                            // missing 24 shows that the save ended at once.
                                                            return firsts.size() < 3;
                                                        }));
    EXPECT_EQ(firsts, (std::vector<UINT>{0, 8, 16}));
    EXPECT_TRUE(folderIsUntouched());

    const auto go = [](UINT, UINT) { return true; };
    // The folder in this path is never made, so the file cannot be created there.
    const std::u16string nowhere = File("missing/picture.jpg");
    // Each case changes one thing in an otherwise good call, and has a status of its own.
    const struct
    {
        const char* what;
        const WCHAR* name;
        const CLSID* encoder;
        UINT rows;
        Status status;
    } failures[] = {
        {"another encoder", file.c_str(), &png, 8, NotImplemented},
        {"no rows", file.c_str(), &jpeg, 0, InvalidParameter},
        {"no folder", nowhere.c_str(), &jpeg, 8, Win32Error},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        EXPECT_EQ(f.status, platform::gdiplus::SaveImageToFileInBands(
                                bitmap.nativeImage(), f.name, f.encoder, nullptr, f.rows, go));
        EXPECT_TRUE(folderIsUntouched());
    }
}

TEST_F(ImageTest, StreamsCarryPictures)
{
    CLSID png;
    ASSERT_TRUE(EncoderFor(u"image/png", &png));
    Bitmap bitmap(6, 6, PixelFormat32bppARGB);
    // A partly transparent pixel, whose colour and alpha must come back exactly since PNG stores
    // them unmixed.
    bitmap.SetPixel(2, 3, Color(0x40, 0xFF, 0, 0));
    IStream* stream = nullptr;
    // With TRUE the stream owns its memory block and frees it on the last release, so the block
    // fetched below is not freed here.
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    ASSERT_EQ(Ok, bitmap.Save(stream, &png));
    LARGE_INTEGER zero{};
    // Saving leaves the position behind the written bytes; loading has to start from the
    // beginning.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    Bitmap* back = Bitmap::FromStream(stream);
    ASSERT_EQ(Ok, back->GetLastStatus());
    EXPECT_EQ(PixelFormat32bppARGB, back->GetPixelFormat());
    EXPECT_EQ(0x40FF0000u, PixelAt(*back, 2, 3));
    delete back;
    HGLOBAL block = nullptr;
    EXPECT_EQ(S_OK, GetHGlobalFromStream(stream, &block));
    // More than the 8 bytes of the PNG signature, so the picture itself reached the block.
    EXPECT_GT(GlobalSize(block), 8u);
    stream->Release();
}

// A few bytes per frame describe frames as large as the animation's screen: loading keeps the
// frames that fit one picture's budget (64 Mi pixels) and drops the rest.
TEST_F(ImageTest, AnimatedGifFramesStopAtOnePicturesBudget)
{
    QByteArray gif("GIF89a");
    // Sizes are stored low byte first, so 00 10 is 0x1000 = 4096.
    const char screen[] = {0x00, 0x10, 0x00, 0x10, 0x00, 0x00, 0x00}; // 4096 x 4096, no colours
    gif.append(screen, sizeof screen);
    for (int i = 0; i < 6; ++i) {
        // One 1x1 frame with a local table of two colours.
        const char frame[] = {0x2C, 0,          0,          0, 0, 1, 0, 1,    0, char(0x80), 0,
                              0,    char(0xFF), char(0xFF), 0, 0, 2, 2, 0x44, 1, 0};
        // Six frames of 4096 x 4096 would take 6 * 16 = 96 Mi pixels, from only 21 bytes each in
        // the file.
        gif.append(frame, sizeof frame);
    }
    // The GIF trailer, so the file is complete and frames are missing only because of the budget.
    gif.append(char(0x3B));
    IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(gif.constData()),
                                        static_cast<UINT>(gif.size()));
    Image image(stream);
    stream->Release();
    ASSERT_EQ(Ok, image.GetLastStatus());
    EXPECT_EQ(4096u, image.GetWidth());
    // 64 Mi divided by the 16 Mi of one frame.
    EXPECT_EQ(4u, image.GetFrameCount(&FrameDimensionTime));
}

TEST_F(ImageTest, AnimatedGifFramesAndDelays)
{
    std::vector<QImage> frames;
    // A different plain colour in each frame, so that the pixel drawn later tells which frame is
    // active.
    for (QRgb c : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
        QImage frame(8, 8, QImage::Format_ARGB32);
        frame.fill(c);
        frames.push_back(frame);
    }
    const QByteArray gif = platform::gdiplus::EncodeGif(frames, {10, 20, 30}, 0);
    IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(gif.constData()),
                                        static_cast<UINT>(gif.size()));
    Image image(stream);
    stream->Release();
    ASSERT_EQ(Ok, image.GetLastStatus());
    ASSERT_EQ(1u, image.GetFrameDimensionsCount());
    GUID dimension;
    image.GetFrameDimensionsList(&dimension, 1);
    EXPECT_TRUE(dimension == FrameDimensionTime);
    EXPECT_EQ(3u, image.GetFrameCount(&FrameDimensionTime));
    EXPECT_EQ(PixelFormat8bppIndexed, image.GetPixelFormat());

    const UINT size = image.GetPropertyItemSize(PropertyTagFrameDelay);
    // Three delays of 4 bytes follow the item's own structure in one block.
    ASSERT_EQ(sizeof(PropertyItem) + 12, size);
    std::vector<BYTE> buffer(size);
    auto* item = reinterpret_cast<PropertyItem*>(buffer.data());
    ASSERT_EQ(Ok, image.GetPropertyItem(PropertyTagFrameDelay, size, item));
    // The pointer leads into the buffer above, which must stay alive while the delays are read.
    const auto* delays = static_cast<const LONG*>(item->value);
    EXPECT_EQ(10, delays[0]);
    EXPECT_EQ(20, delays[1]);
    EXPECT_EQ(30, delays[2]);

    // Frames count from 0, so this is the third, blue one; drawing uses whichever frame is
    // selected.
    ASSERT_EQ(Ok, image.SelectActiveFrame(&FrameDimensionTime, 2));
    Bitmap canvas(8, 8, PixelFormat32bppARGB);
    {
        Graphics g(&canvas);
        g.DrawImage(&image, 0, 0);
    }
    EXPECT_EQ(0xFF0000FFu, PixelAt(canvas, 4, 4));
    // One past the last frame, then a dimension this image does not have: both are refused.
    EXPECT_EQ(InvalidParameter, image.SelectActiveFrame(&FrameDimensionTime, 3));
    EXPECT_EQ(InvalidParameter, image.SelectActiveFrame(&FrameDimensionPage, 0));
    EXPECT_EQ(PropertyNotFound, image.GetPropertyItem(0x1234, size, item));
}

TEST_F(ImageTest, DamagedAndMissingFilesGiveAStatus)
{
    Image missing(File("none.png").c_str());
    EXPECT_EQ(FileNotFound, missing.GetLastStatus());
    // A failed image can still be asked for its size and answers 0.
    EXPECT_EQ(0u, missing.GetWidth());

    const std::string path = (m_dir / "broken.png").string();
    {
        std::ofstream out(path, std::ios::binary);
        // Stops in the middle of the first chunk's name: the signature is right, so the file is
        // recognised as a PNG, but there is no picture to decode.
        const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A,
                                        '\n', 0,   0,   0,   13,   'I',  'H'};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
    }
    // The block above has closed the file by now, so its bytes are written out.
    Bitmap broken(File("broken.png").c_str());
    EXPECT_NE(Ok, broken.GetLastStatus());

    // A folder's name is no picture (a list of files may name one by mistake).
    std::filesystem::create_directories(m_dir / "folder.png");
    Bitmap folder(File("folder.png").c_str());
    EXPECT_EQ(AccessDenied, folder.GetLastStatus());
    Image folderImage(File("folder.png").c_str());
    EXPECT_EQ(AccessDenied, folderImage.GetLastStatus());

    // A damaged metafile (its header's size is 0) is refused, not read.
    std::vector<BYTE> emf(88, 0);
    // The header's record type and the signature at byte 40 are in place, so the data looks like
    // an enhanced metafile and is turned down for its size field.
    emf[0] = 1;
    std::memcpy(emf.data() + 40, " EMF", 4);
    IStream* stream = SHCreateMemStream(emf.data(), static_cast<UINT>(emf.size()));
    Metafile metafile(stream);
    EXPECT_EQ(UnknownImageFormat, metafile.GetLastStatus());
    stream->Release();
}

// A 24-bit uncompressed BMP whose header claims width x height; its pixels are as many as given.
std::vector<BYTE> Bmp(int width, int height, size_t pixelBytes)
{
    // The 14-byte file header and the 40-byte info header come before the pixels; fields not set
    // below stay zero.
    std::vector<BYTE> file(54 + pixelBytes, 0);
    // Copied by memcpy because offsets such as 2 and 10 are not aligned for a 32-bit value. The
    // bytes are in the host's order, which has to be little-endian as in the file.
    auto put = [&](size_t at, uint32_t value) { std::memcpy(file.data() + at, &value, 4); };
    file[0] = 'B', file[1] = 'M';
    // In turn the file's size, the offset of the pixels, the size of the info header, width and
    // height. Byte 26 is the single plane and byte 28 the bits per pixel.
    put(2, static_cast<uint32_t>(file.size()));
    put(10, 54);
    put(14, 40);
    put(18, static_cast<uint32_t>(width));
    put(22, static_cast<uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
    return file;
}

TEST_F(ImageTest, PicturesTooLargeToDecodeAreRefused)
{
    // A row of the 2 x 2 picture is 6 bytes padded to 8, so its 16 bytes are complete. 131072 x 96
    // is only 12 Mi pixels, so it is its width that rules it out; the last case has shorter sides
    // and fails by its area.
    const struct
    {
        int width, height;
        size_t pixelBytes;
        Status status;
    } cases[] = {
        {2, 2, 16, Ok},
        {131072, 96, 32, OutOfMemory},  // a few bytes claiming a side beyond any bitmap's
        {16384, 8192, 32, OutOfMemory}, // 128 Mi pixels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::vector<BYTE> file = Bmp(c.width, c.height, c.pixelBytes);
        IStream* stream = SHCreateMemStream(file.data(), static_cast<UINT>(file.size()));
        GpImage* image = nullptr;
        // Called directly, because the flat function gives both the status and the pointer, which
        // must be null after a failure.
        EXPECT_EQ(c.status, DllExports::GdipLoadImageFromStream(stream, &image));
        EXPECT_EQ(c.status == Ok, image != nullptr);
        if (image)
            DllExports::GdipDisposeImage(image);
        stream->Release();
    }
}

TEST_F(ImageTest, CloneAreaRotateAndThumbnail)
{
    Bitmap bitmap(20, 10, PixelFormat32bppARGB);
    Paint(bitmap);
    // The upper right quadrant, which Paint made green.
    Bitmap* part = bitmap.Clone(Rect(10, 0, 10, 5), PixelFormat24bppRGB);
    ASSERT_NE(nullptr, part);
    EXPECT_EQ(PixelFormat24bppRGB, part->GetPixelFormat());
    EXPECT_EQ(0xFF00FF00u, PixelAt(*part, 0, 0));
    // Would end at x = 25 in a bitmap 20 wide, so no copy is made.
    EXPECT_EQ(nullptr, bitmap.Clone(Rect(15, 0, 10, 5), PixelFormat24bppRGB));
    delete part;

    // Turns the bitmap itself, so width and height change places. Clockwise, a pixel x, y of the
    // 10 rows goes to 9 - y, x, and 0, 0 to 9, 0.
    ASSERT_EQ(Ok, bitmap.RotateFlip(Rotate90FlipNone));
    EXPECT_EQ(10u, bitmap.GetWidth());
    EXPECT_EQ(20u, bitmap.GetHeight());
    EXPECT_EQ(0xFFFF0000u, PixelAt(bitmap, 9, 0)) << "the top-left corner turns to the top right";

    Image* thumb = bitmap.GetThumbnailImage(5, 10);
    ASSERT_NE(nullptr, thumb);
    EXPECT_EQ(5u, thumb->GetWidth());
    delete thumb;
}

TEST_F(ImageTest, IconsConvertBothWays)
{
    Bitmap bitmap(16, 16, PixelFormat32bppARGB);
    bitmap.SetPixel(3, 3, Color(255, 0, 0, 255));
    HICON icon = nullptr;
    ASSERT_EQ(Ok, bitmap.GetHICON(&icon));
    ASSERT_NE(nullptr, icon);
    Bitmap back(icon);
    ASSERT_EQ(Ok, back.GetLastStatus());
    EXPECT_EQ(0xFF0000FFu, PixelAt(back, 3, 3));
    // The pixels never set must still be transparent after the way through the icon.
    EXPECT_EQ(0, gdiplus_test::Alpha(PixelAt(back, 0, 0)));
    // The icon made by GetHICON belongs to the caller, not to the bitmap.
    DestroyIcon(icon);
}

TEST_F(ImageTest, EncodersAreListedWithTheirStrings)
{
    UINT count = 0, size = 0;
    ASSERT_EQ(Ok, GetImageEncodersSize(&count, &size));
    EXPECT_GE(count, 4u);
    std::vector<BYTE> buffer(size);
    // One byte less than the size asked for is refused, as the strings would not fit.
    EXPECT_EQ(InvalidParameter,
              GetImageEncoders(count, size - 1, reinterpret_cast<ImageCodecInfo*>(buffer.data())));
    CLSID png;
    ASSERT_TRUE(EncoderFor(u"image/png", &png));
    // The PNG encoder's class id is a fixed public value that programs may carry in their code, so
    // the library has to list the same one.
    EXPECT_EQ(0x557cf406u, png.Data1);
}

// The cubic convolution kernel, written out here so the scaling is checked against it.
double ImageTestKernel(double x)
{
    // The weight is 1 at distance 0 and 0 at 1 and 2, where the two branches meet without a step.
    // Between 1 and 2 it is negative, -0.0625 at 1.5, so scaled values can overshoot.
    x = std::abs(x);
    if (x < 1)
        return 1.5 * x * x * x - 2.5 * x * x + 1;
    if (x < 2)
        return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
    return 0;
}

// Weights of the source pixels (clamped to 0..size - 1) for device pixel d of count, the kernel
// widened by widen.
std::vector<std::pair<int, double>> ImageTestTaps(int d, int size, int count, double widen)
{
    // Maps the centre of the device pixel into the source: for d = 0 with 5 pixels onto 13 it is
    // 0.5 * 5 / 13 - 0.5 = -0.31, left of the first pixel's centre.
    const double centre = (d + 0.5) * size / count - 0.5;
    std::vector<std::pair<int, double>> taps;
    double sum = 0;
    for (int p = static_cast<int>(std::floor(centre - 2 * widen));
         p <= static_cast<int>(std::ceil(centre + 2 * widen)); ++p) {
        const double w = ImageTestKernel((p - centre) / widen);
        // Positions outside the picture fall on its edge pixel, which can therefore appear several
        // times in the list, each time with its own weight.
        taps.emplace_back(std::clamp(p, 0, size - 1), w);
        sum += w;
    }
    // Makes the weights sum to 1; widened, they sum to about the widening, and the picture would
    // grow brighter by that factor.
    for (auto& tap : taps)
        tap.second /= sum;
    return taps;
}

// A grey picture scaled with a bicubic mode, read back as its grey levels.
std::vector<int> ImageTestScaled(const std::vector<int>& grey, int w, int h, int tw, int th,
                                 InterpolationMode mode)
{
    Bitmap source(w, h, PixelFormat32bppARGB);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const BYTE v = static_cast<BYTE>(grey[static_cast<size_t>(y * w + x)]);
            source.SetPixel(x, y, Color(255, v, v, v));
        }
    Bitmap target(tw, th, PixelFormat32bppARGB);
    {
        Graphics g(&target);
        g.SetInterpolationMode(mode);
        g.DrawImage(&source, Rect(0, 0, tw, th), 0, 0, w, h, UnitPixel);
    }
    std::vector<int> out;
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            out.push_back(gdiplus_test::Green(PixelAt(target, x, y)));
    return out;
}

TEST_F(ImageTest, BicubicScalingFollowsTheCubicKernelWithClampedEdges)
{
    const int w = 5, h = 4;
    std::vector<int> grey;
    // A fixed but uneven pattern, 13, 110, 207, 48 and so on, so that a wrong weight or a shifted
    // pixel changes the result.
    for (int i = 0; i < w * h; ++i)
        grey.push_back((i * 97 + 13) % 256);
    // High quality widens by the full shrink, 5 / 3 across and 4 / 2 down. Plain bicubic widens
    // only by what goes beyond 2: 5 / 2 gives 2.5 / 2 = 1.25, and 4 / 1 gives 4 / 2 = 2.
    const struct
    {
        int tw, th;
        InterpolationMode mode;
        double widenX, widenY; // the kernel's widening the mode asks for at this scale
    } cases[] = {
        {13, 11, InterpolationModeHighQualityBicubic, 1, 1},     // enlarged
        {13, 11, InterpolationModeBicubic, 1, 1},                // enlarged
        {3, 2, InterpolationModeBicubic, 1, 1},                  // shrunk by 2 at most: plain
        {3, 2, InterpolationModeHighQualityBicubic, 5.0 / 3, 2}, // widened by the shrink
        {2, 1, InterpolationModeBicubic, 1.25, 2},               // widened past 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tw) + " x " + std::to_string(c.th) + " mode "
                     + std::to_string(c.mode));
        const std::vector<int> scaled = ImageTestScaled(grey, w, h, c.tw, c.th, c.mode);
        for (int y = 0; y < c.th; ++y) {
            for (int x = 0; x < c.tw; ++x) {
                double expected = 0;
                // The kernel is applied in both directions, so a source pixel's weight is the
                // product of its row weight and its column weight.
                for (const auto& [py, wy] : ImageTestTaps(y, h, c.th, c.widenY))
                    for (const auto& [px, wx] : ImageTestTaps(x, w, c.tw, c.widenX))
                        expected += wy * wx * grey[static_cast<size_t>(py * w + px)];
                // The negative weights can push a sum below 0 or above 255, where a colour channel
                // ends.
                expected = std::clamp(expected, 0.0, 255.0);
                EXPECT_NEAR(scaled[static_cast<size_t>(y * c.tw + x)], expected, 1.0)
                    << "at " << x << ", " << y;
            }
        }
    }
    // A plain picture stays plain to its edges: nothing outside it is mixed in.
    const std::vector<int> flat =
        ImageTestScaled(std::vector<int>(9, 128), 3, 3, 7, 7, InterpolationModeHighQualityBicubic);
    // Checks the extremes of the whole picture, edges included: darker or clearer borders would
    // show that something beyond the source was mixed in.
    EXPECT_EQ(*std::min_element(flat.begin(), flat.end()), 128);
    EXPECT_EQ(*std::max_element(flat.begin(), flat.end()), 128);
}

TEST_F(ImageTest, BicubicScalingMixesPremultipliedColours)
{
    // Opaque blue beside transparent red: the red that cannot be seen must not tint the edge.
    Bitmap source(4, 1, PixelFormat32bppARGB);
    for (int x = 0; x < 4; ++x)
        source.SetPixel(x, 0, x < 2 ? Color(255, 0, 0, 255) : Color(0, 255, 0, 0));
    Bitmap target(12, 1, PixelFormat32bppARGB);
    {
        Graphics g(&target);
        g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
        // Enlarged three times, so the border between blue and clear falls between target pixels 5
        // and 6.
        g.DrawImage(&source, Rect(0, 0, 12, 1), 0, 0, 4, 1, UnitPixel);
    }
    int seen = 0;
    for (int x = 0; x < 12; ++x) {
        const ARGB pixel = PixelAt(target, x, 0);
        // At very low alpha a colour cannot be recovered exactly from its premultiplied form, so
        // such pixels are not judged.
        if (gdiplus_test::Alpha(pixel) < 8)
            continue;
        ++seen;
        EXPECT_EQ(gdiplus_test::Red(pixel), 0) << x;
        EXPECT_GE(gdiplus_test::Blue(pixel), 250) << x;
    }
    // Six pixels lie on the blue side; more than that shows a soft edge. Pixel 6 sits at 6.5 / 3 -
    // 0.5 = 1.67 in the source, near enough to blue for an alpha of about 75.
    EXPECT_GT(seen, 6);
    // This pixel is at 3.33 in the source, more than the kernel's reach of 2 from the last blue
    // pixel at 1.
    EXPECT_EQ(gdiplus_test::Alpha(PixelAt(target, 11, 0)), 0);
}

TEST_F(ImageTest, AThumbnailOfFineDetailIsEvenGreyWithoutMoire)
{
    // A one-pixel checkerboard the size of a drawn page, shrunk to a thumbnail by a factor that
    // is no whole number: sampled, it shows bands; averaged, an even grey.
    const int w = 1000, h = 750, tw = 296, th = 222;
    Bitmap source(w, h, PixelFormat32bppARGB);
    BitmapData data{};
    Rect all(0, 0, w, h);
    ASSERT_EQ(source.LockBits(&all, ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
    for (int y = 0; y < h; ++y) {
        // Filled through a lock, as setting 750,000 pixels one call at a time would be slow. A
        // pixel is one 32-bit word, but rows are stepped by the stride in bytes.
        auto* row = reinterpret_cast<ARGB*>(static_cast<BYTE*>(data.Scan0) + y * data.Stride);
        for (int x = 0; x < w; ++x)
            row[x] = (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
    }
    source.UnlockBits(&data);
    for (InterpolationMode mode : {InterpolationModeHighQualityBicubic, InterpolationModeBicubic}) {
        SCOPED_TRACE(mode);
        Bitmap thumbnail(tw, th, PixelFormat32bppARGB);
        {
            Graphics g(&thumbnail);
            g.SetInterpolationMode(mode);
            g.DrawImage(&source, Rect(0, 0, tw, th), 0, 0, w, h, UnitPixel);
        }
        double sum = 0, squares = 0;
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                const double v = gdiplus_test::Green(PixelAt(thumbnail, x, y));
                sum += v;
                squares += v * v;
            }
        const double n = tw * th;
        const double mean = sum / n;
        // The standard deviation, from the mean of the squares less the square of the mean. An
        // even grey gives nearly 0, while bare black and white pixels in equal numbers would give
        // 127.5.
        const double spread = std::sqrt(squares / n - mean * mean);
        // Half black and half white average to 127.5, so the scaling must neither brighten nor
        // darken the picture.
        EXPECT_NEAR(mean, 127.5, 2);
        EXPECT_LT(spread, 3);
    }
}

} // namespace
