#include <Palettizer/8BitIndexed.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Gdiplus::ARGB;

class EightBitIndexedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&m_token, &input, nullptr));
    }
    void TearDown() override
    {
        delete m_result;
        Gdiplus::GdiplusShutdown(m_token);
    }

    // A one-row picture of the given pixels, converted.
    void Convert(const std::vector<ARGB>& pixels)
    {
        Gdiplus::Bitmap source(static_cast<INT>(pixels.size()), 1, Gdiplus::PixelFormat32bppARGB);
        for (size_t x = 0; x < pixels.size(); ++x)
            source.SetPixel(static_cast<INT>(x), 0, Gdiplus::Color(pixels[x]));
        ASSERT_TRUE(m_converter.ConvertBitmap(&source, &m_result));
        ASSERT_NE(m_result, nullptr);
        ASSERT_EQ(m_result->GetPixelFormat(), Gdiplus::PixelFormat8bppIndexed);
    }
    // The entries the conversion made: opaque colours, then the transparent one. The layer's
    // bitmaps may pad their palette to 256 entries after them.
    std::vector<ARGB> Palette(size_t count) const
    {
        std::vector<BYTE> buffer(static_cast<size_t>(m_result->GetPaletteSize()));
        auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(buffer.data());
        m_result->GetPalette(palette, static_cast<INT>(buffer.size()));
        EXPECT_EQ(palette->Flags & Gdiplus::PaletteFlagsHasAlpha,
                  static_cast<UINT>(Gdiplus::PaletteFlagsHasAlpha));
        EXPECT_GE(palette->Count, count);
        return {palette->Entries, palette->Entries + std::min<size_t>(count, palette->Count)};
    }
    std::vector<int> Indices() const
    {
        Gdiplus::Rect whole(0, 0, static_cast<INT>(m_result->GetWidth()), 1);
        Gdiplus::BitmapData data{};
        EXPECT_EQ(m_result->LockBits(&whole, Gdiplus::ImageLockModeRead,
                                     Gdiplus::PixelFormat8bppIndexed, &data),
                  Gdiplus::Ok);
        const auto* row = static_cast<const BYTE*>(data.Scan0);
        std::vector<int> indices(row, row + data.Width);
        m_result->UnlockBits(&data);
        return indices;
    }

    C8BitIndexed m_converter;
    Gdiplus::Bitmap* m_result = nullptr;

private:
    ULONG_PTR m_token = 0;
};

TEST_F(EightBitIndexedTest, FewColoursKeepOneEntryEachAtTheirLevel)
{
    // Red 0x47 is level 8 of 31: 0x40 on the 0..248 scale.
    Convert({0xFFFF0000, 0xFF470000, 0xFF00FF00, 0xFFFF0000, 0xFF0000FF});
    std::vector<ARGB> palette = Palette(5);
    EXPECT_EQ(palette.back(), 0x00000000u);
    palette.pop_back();
    std::sort(palette.begin(), palette.end());
    EXPECT_EQ(palette, (std::vector<ARGB>{0xFF0000F8, 0xFF00F800, 0xFF400000, 0xFFF80000}));

    const std::vector<ARGB> entries = Palette(5);
    const std::vector<int> indices = Indices();
    const ARGB expected[] = {0xFFF80000, 0xFF400000, 0xFF00F800, 0xFFF80000, 0xFF0000F8};
    for (size_t x = 0; x < indices.size(); ++x)
        EXPECT_EQ(entries[static_cast<size_t>(indices[x])], expected[x]) << x;
}

TEST_F(EightBitIndexedTest, TransparentPixelsTakeTheLastEntryHalfTransparentOnesAColour)
{
    Convert({0x00FFFFFF, 0x80FF0000, 0x00000000});
    const std::vector<ARGB> palette = Palette(2);
    EXPECT_EQ(palette, (std::vector<ARGB>{0xFFF80000, 0x00000000}));
    EXPECT_EQ(Indices(), (std::vector<int>{1, 0, 1}));

    Convert({0xFF000000});
    EXPECT_EQ(Palette(2), (std::vector<ARGB>{0xFF000000, 0x00000000}));
}

TEST_F(EightBitIndexedTest, AWhollyTransparentPictureHasOnlyTheTransparentEntry)
{
    Convert({0x00000000, 0x00123456});
    EXPECT_EQ(Palette(1), (std::vector<ARGB>{0x00000000}));
    EXPECT_EQ(Indices(), (std::vector<int>{0, 0}));
}

TEST_F(EightBitIndexedTest, ManyColoursAreCutTo255Boxes)
{
    // A gradient of 1024 distinct 15-bit colours.
    Gdiplus::Bitmap source(32, 32, Gdiplus::PixelFormat32bppARGB);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            source.SetPixel(x, y, Gdiplus::Color(255, x * 8, y * 8, (x + y) * 4));
    ASSERT_TRUE(m_converter.ConvertBitmap(&source, &m_result));
    const std::vector<ARGB> palette = Palette(256);
    EXPECT_EQ(palette.back(), 0x00000000u);
    // Every pixel maps to an entry close to its own colour.
    Gdiplus::Rect whole(0, 0, 32, 32);
    Gdiplus::BitmapData data{};
    ASSERT_EQ(m_result->LockBits(&whole, Gdiplus::ImageLockModeRead,
                                 Gdiplus::PixelFormat8bppIndexed, &data),
              Gdiplus::Ok);
    int worst = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const BYTE index = static_cast<const BYTE*>(data.Scan0)[y * data.Stride + x];
            ASSERT_LT(index, 255);
            worst = std::max(
                worst, m_converter.GetDistance(Gdiplus::Color(palette[index]),
                                               Gdiplus::Color(255, x * 8, y * 8, (x + y) * 4)));
        }
    m_result->UnlockBits(&data);
    EXPECT_LT(worst, 24);
}

TEST_F(EightBitIndexedTest, ConvertingIntoAnOccupiedResultReplacesIt)
{
    m_result = new Gdiplus::Bitmap(4, 4, Gdiplus::PixelFormat32bppARGB);
    Convert({0xFF00FF00}); // the old bitmap is deleted (a leak checker would see it)
    EXPECT_EQ(m_result->GetWidth(), 1u);
}

TEST(EightBitIndexed, PaletteHelpers)
{
    C8BitIndexed converter;
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
    auto* logPalette = reinterpret_cast<LOGPALETTE*>(buffer.data());
    logPalette->palVersion = 0x300;
    logPalette->palNumEntries = 2;
    logPalette->palPalEntry[0] = {10, 20, 30, 0};
    logPalette->palPalEntry[1] = {200, 0, 0, 0};
    std::unique_ptr<Gdiplus::ColorPalette, decltype(&std::free)> palette(
        converter.GetColorPalette(logPalette, true), &std::free);
    ASSERT_EQ(palette->Count, 3u);
    EXPECT_EQ(palette->Entries[0], 0xFF0A141Eu);
    EXPECT_EQ(palette->Entries[2], 0x00000000u);

    EXPECT_EQ(converter.GetColorIndex(palette.get(), Gdiplus::Color(255, 190, 10, 0)), 1);
    EXPECT_EQ(converter.GetColorIndex(palette.get(), Gdiplus::Color(0, 0, 0, 0)), 2);
    EXPECT_EQ(converter.GetDistance(Gdiplus::Color(0, 3, 4, 0), Gdiplus::Color(255, 0, 0, 0)), 5);
    EXPECT_EQ(converter.GetDistance(Gdiplus::Color(1, 1, 1, 1), Gdiplus::Color(1, 2, 2, 2)), 1);
}

} // namespace
