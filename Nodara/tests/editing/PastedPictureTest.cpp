// A bitmap pasted into a note becomes a 24-bit picture saved as PNG: every depth and header
// kind a clipboard carries, with its masks and colour table where the header says they are.

#include "editing/TextEditControlBar.h"

#include <gdiplus.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace pastedpicturetest {

// A 2 x 2 picture, top row red and green, bottom row blue and white.
const COLORREF kTop[2] = {RGB(255, 0, 0), RGB(0, 255, 0)};
// White has all three channels full, so it cannot show a swapped red and blue; the red and the
// blue pixel do that.
const COLORREF kBottom[2] = {RGB(0, 0, 255), RGB(255, 255, 255)};

// A bitmap as one run of bytes in clipboard order: header, masks, colour table, then the pixel
// rows.
struct Dib
{
    std::vector<BYTE> bytes;
    // Appends the value's bytes as they lie in memory, so T must be a plain type without pointers
    // or padding that matters.
    template <class T> void Put(const T& value)
    {
        const auto* p = reinterpret_cast<const BYTE*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
};

/// The picture's rows as the clipboard holds them, bottom-up unless top-down, each padded to
/// four bytes.
Dib MakeDib(int bits, DWORD compression, const std::vector<DWORD>& masks, bool bMasksInHeader,
            bool bTopDown, int colours = 0)
{
    Dib d;
    BITMAPINFOHEADER h{};
    // The long header says it is 124 bytes, so masks written after its first 40 bytes lie inside
    // it. With the short one they follow the header.
    h.biSize = bMasksInHeader ? 124 : sizeof(h);
    h.biWidth = 2;
    // A negative height is how a bitmap says that its top row comes first.
    h.biHeight = bTopDown ? -2 : 2;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biCompression = compression;
    h.biClrUsed = static_cast<DWORD>(colours);
    d.Put(h);
    if (bMasksInHeader) {
        for (DWORD m : masks)
            d.Put(m);
        // The masks stand at byte 40 in both forms. Here zeros fill the header from 40 + 12 = 52
        // up to 124, where the pixels begin; with the short header they begin at 52.
        d.bytes.resize(124, 0);
    } else {
        for (DWORD m : masks)
            d.Put(m);
    }
    const COLORREF table[4] = {kTop[0], kTop[1], kBottom[0], kBottom[1]};
    // The table keeps the order top row, then bottom row, which the indexes given to row() rely
    // on. It has four entries, so colours must not exceed 4.
    for (int i = 0; i < colours; ++i)
        d.Put(RGBQUAD{GetBValue(table[i]), GetGValue(table[i]), GetRValue(table[i]), 0});
    // Appends one pixel in the form the depth asks for. Only the 8-bit form uses index; the others
    // store the colour itself.
    auto pixel = [&](COLORREF c, int index) {
        const DWORD r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        switch (bits) {
        case 8:
            d.bytes.push_back(static_cast<BYTE>(index));
            break;
        case 16:
            // Green has six bits here and five without masks: full green is 0x07E0 in this form
            // and 0x03E0 in the other, so reading one as the other changes the picture.
            if (compression == BI_BITFIELDS) // 5-6-5
                d.Put(static_cast<WORD>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)));
            else
                d.Put(static_cast<WORD>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)));
            break;
        case 24:
            d.bytes.insert(d.bytes.end(),
                           {static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r)});
            break;
        case 32:
            // Red becomes 0x000000FF with these masks and 0x00FF0000 without, so a reader that
            // ignored the masks would swap red and blue.
            if (compression == BI_BITFIELDS) // red in the low byte, as some programs put it
                d.Put(static_cast<DWORD>(r | (g << 8) | (b << 16)));
            else
                d.Put(static_cast<DWORD>(b | (g << 8) | (r << 16)));
            break;
        }
    };
    auto row = [&](const COLORREF* colours2, int firstIndex) {
        const size_t start = d.bytes.size();
        pixel(colours2[0], firstIndex);
        pixel(colours2[1], firstIndex + 1);
        // Two 24-bit pixels take 6 bytes and get 2 more; two 8-bit ones take 2 and also get 2; the
        // 16- and 32-bit rows need none.
        while ((d.bytes.size() - start) % 4)
            d.bytes.push_back(0);
    };
    // The index goes with the row and not with its place in memory, so the 8-bit picture stays the
    // same in either order.
    if (bTopDown) {
        row(kTop, 0);
        row(kBottom, 2);
    } else {
        row(kBottom, 2);
        row(kTop, 0);
    }
    return d;
}

/// The 24-bit result's pixels, top row first.
std::vector<COLORREF> Pixels(const std::vector<BYTE>& dib24)
{
    std::vector<COLORREF> pixels;
    // Expects a 40-byte header with no masks or table behind it.
    const BYTE* p = dib24.data() + sizeof(BITMAPINFOHEADER);
    // The result is bottom-up, so row 1 in memory is the top one.
    for (int y : {1, 0})
        for (int x = 0; x < 2; ++x) {
            // A row is 2 * 3 = 6 bytes padded to 8, so the top right pixel is at 1 * 8 + 1 * 3 =
            // 11. Its bytes are blue, green, red.
            const BYTE* q = p + y * 8 + x * 3;
            pixels.push_back(RGB(q[2], q[1], q[0]));
        }
    return pixels;
}

TEST(PastedBitmap, EveryDepthAndHeaderKindGivesTheSamePicture)
{
    const std::vector<COLORREF> expected = {kTop[0], kTop[1], kBottom[0], kBottom[1]};
    const struct
    {
        const char* name;
        Dib dib;
    } cases[] = {
        {"24 bits", MakeDib(24, BI_RGB, {}, false, false)},
        {"24 bits top-down", MakeDib(24, BI_RGB, {}, false, true)},
        {"8 bits", MakeDib(8, BI_RGB, {}, false, false, 4)},
        {"16 bits without masks", MakeDib(16, BI_RGB, {}, false, false)},
        {"16 bits 5-6-5", MakeDib(16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, false, false)},
        {"32 bits without masks", MakeDib(32, BI_RGB, {}, false, false)},
        {"32 bits with masks", MakeDib(32, BI_BITFIELDS, {0xFF, 0xFF00, 0xFF0000}, false, false)},
        {"32 bits, masks in a long header",
         MakeDib(32, BI_BITFIELDS, {0xFF, 0xFF00, 0xFF0000}, true, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> dib24;
        // Has to stop the test on failure, because the header and pixels are read from dib24 next.
        ASSERT_TRUE(
            CTextEditControlBar::PastedBitmapAs24(c.dib.bytes.data(), c.dib.bytes.size(), dib24));
        BITMAPINFOHEADER h{};
        std::memcpy(&h, dib24.data(), sizeof(h));
        EXPECT_EQ(h.biBitCount, 24);
        // Positive for the top-down source too: its rows are turned over, not just copied.
        EXPECT_EQ(h.biHeight, 2);
        EXPECT_EQ(Pixels(dib24), expected);
    }
}

TEST(PastedBitmap, DamagedBitmapsAndOtherDepthsAreRefused)
{
    Dib fine = MakeDib(24, BI_RGB, {}, false, false);
    std::vector<BYTE> dib24;
    auto refused = [&](std::vector<BYTE> bytes) {
        return !CTextEditControlBar::PastedBitmapAs24(bytes.data(), bytes.size(), dib24);
    };
    // The whole bitmap is 40 + 2 * 8 = 56 bytes. The one removed is only padding, so a row must be
    // complete with its padding to be accepted.
    std::vector<BYTE> cut = fine.bytes;
    cut.pop_back();
    EXPECT_TRUE(refused(cut)); // a pixel short
    // Twenty bytes cannot even hold the 40-byte header.
    EXPECT_TRUE(refused({fine.bytes.begin(), fine.bytes.begin() + 20}));
    EXPECT_TRUE(refused({}));
    // Patches the header of a copy, so each case differs from the good bitmap in one field only.
    auto changed = [&](auto change) {
        Dib d = fine;
        auto* h = reinterpret_cast<BITMAPINFOHEADER*>(d.bytes.data());
        change(*h);
        return d.bytes;
    };
    EXPECT_TRUE(refused(changed([](BITMAPINFOHEADER& h) { h.biBitCount = 4; })));
    EXPECT_TRUE(refused(changed([](BITMAPINFOHEADER& h) { h.biBitCount = 1; })));
    EXPECT_TRUE(refused(changed([](BITMAPINFOHEADER& h) { h.biWidth = 0; })));
    // 1 << 30 pixels of 3 bytes are 3221225472 bytes a row, more than a signed 32-bit number
    // holds, so the size must not be worked out in an int. The height below tries the same with a
    // top-down bitmap.
    EXPECT_TRUE(refused(changed([](BITMAPINFOHEADER& h) { h.biWidth = 1 << 30; })));
    EXPECT_TRUE(refused(changed([](BITMAPINFOHEADER& h) { h.biHeight = -(1 << 30); })));
    EXPECT_TRUE(refused(changed([](BITMAPINFOHEADER& h) { h.biSize = 4000; })));
    EXPECT_TRUE(refused(changed([](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; })));
    // A table of 1000 colours would take 4000 bytes, far past the end of the 56.
    EXPECT_TRUE(refused(changed([](BITMAPINFOHEADER& h) { h.biClrUsed = 1000; })));
    // Masks announced for a 16-bit bitmap that has no room for them.
    Dib masked = MakeDib(16, BI_RGB, {}, false, false);
    // The bitmap is 40 + 2 * 4 = 48 bytes, and three masks alone would reach to 52.
    reinterpret_cast<BITMAPINFOHEADER*>(masked.bytes.data())->biCompression = BI_BITFIELDS;
    EXPECT_TRUE(refused(masked.bytes));
}

TEST(PastedBitmap, TheSavedPngShowsThePicture)
{
    // The form with red in the low byte, so a mistake in the masks would also show in the saved
    // file.
    const Dib d = MakeDib(32, BI_BITFIELDS, {0xFF, 0xFF00, 0xFF0000}, false, false);
    std::vector<BYTE> dib24;
    ASSERT_TRUE(CTextEditControlBar::PastedBitmapAs24(d.bytes.data(), d.bytes.size(), dib24));
    const std::string path = ::testing::TempDir() + "pasted-picture.png";
    ASSERT_TRUE(CTextEditControlBar::SaveBitmapAsPng(dib24, path.c_str()));
    std::ifstream file(path, std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    // The first byte of a PNG file is not a letter; the name follows in bytes 1 to 3.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    const CStringW wide(path.c_str());
    Gdiplus::Bitmap png(wide.GetString());
    ASSERT_EQ(png.GetLastStatus(), Gdiplus::Ok);
    Gdiplus::Color top;
    Gdiplus::Color bottom;
    // GetPixel counts from the top left. The two points lie on a diagonal, so a picture turned
    // upside down or mirrored would give white and red instead of green and blue.
    png.GetPixel(1, 0, &top);
    png.GetPixel(0, 1, &bottom);
    EXPECT_EQ(top.ToCOLORREF(), kTop[1]);
    EXPECT_EQ(bottom.ToCOLORREF(), kBottom[0]);
    std::filesystem::remove(path);
}

} // namespace pastedpicturetest
