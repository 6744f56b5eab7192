/*
 * Checks the pixel routines and the matrix class against hand-computed results on tiny buffers.
 * Most pixel tests lay out 32-bit pixels as DWORDs, pass them as bytes with a pitch in bytes, and
 * compare whole pixels or single channels afterwards. Where a routine has a plain and a paired
 * form, both run on the same input, and the expected values or a tolerance allow for their
 * different rounding. The triangle tests share a fixture whose target starts at zero, so a nonzero
 * pixel means a drawn one. The palette test must build its index table before it converts to 8
 * bits.
 */
#include <Px8ImpExp/Matrix4.h>
#include <Px8ImpExp/PixelRoutines.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// One-pixel rows: the formulas of the routines, in both forms.
TEST(PixelRoutines, BlendAndMaskedCopyGiveTheirFormulasInBothForms)
{
    struct Case
    {
        // Passed to SCOPED_TRACE, so a failing row is reported by name.
        const char* what;
        DWORD src;
        DWORD dst;
        // Serves as the blend weight or, in masked rows, as the single mask byte, so those rows
        // must keep it within 0 to 255.
        int weight;
        bool masked;
        bool paired;
        DWORD expected;
    };
    // The expected values are exact, so a change of rounding fails here. White over black at 128
    // gives 0x80 in the plain form but 0x7F in the paired one, which equals 255 * 128 >> 8 = 127.
    // A mask of 255 is not quite full cover in every case either: white over black ends at 0xFE.
    const Case cases[] = {
        {"blend 128 white over black", 0xFFFFFF, 0x000000, 128, false, false, 0x808080},
        {"blend 128 black over white", 0x000000, 0xFFFFFF, 128, false, false, 0x808080},
        {"blend 254 black over white", 0x000000, 0xFFFFFF, 254, false, false, 0x030303},
        {"blend 254 white over black", 0xFFFFFF, 0x000000, 254, false, false, 0xFEFEFE},
        {"blend 1 white over black", 0xFFFFFF, 0x000000, 1, false, false, 0x010101},
        {"blend per channel", 0x00FF00, 0x0000FF, 128, false, false, 0x008080},
        {"blend paired 128 white over black", 0xFFFFFF, 0x000000, 128, false, true, 0x7F7F7F},
        {"blend paired 254 black over white", 0x000000, 0xFFFFFF, 254, false, true, 0x010101},
        {"masked 255 black over white", 0x000000, 0xFFFFFF, 255, true, false, 0x000000},
        {"masked 255 black over white paired", 0x000000, 0xFFFFFF, 255, true, true, 0x010101},
        {"masked 255 white over black", 0xFFFFFF, 0x000000, 255, true, false, 0xFEFEFE},
        {"masked 0 keeps the destination", 0xFFFFFF, 0x123456, 0, true, false, 0x123456},
        {"masked 128 white over black", 0xFFFFFF, 0x000000, 128, true, false, 0x7F7F7F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DWORD dst = c.dst;
        const DWORD src = c.src;
        const BYTE mask = static_cast<BYTE>(c.weight);
        if (c.masked)
            pixels::CopyMasked(reinterpret_cast<BYTE*>(&dst), 4,
                               reinterpret_cast<const BYTE*>(&src), 4, &mask, 1, 1, 1, c.paired);
        else
            pixels::Blend(reinterpret_cast<BYTE*>(&dst), 4, reinterpret_cast<const BYTE*>(&src), 4,
                          nullptr, 0, 1, 1, c.weight, false, 0, c.paired);
        EXPECT_EQ(dst, c.expected);
    }
}

TEST(PixelRoutines, KeyedRoutinesSkipTheKeyWhateverTheFourthByte)
{
    // Pixels 0 and 1 both hold the key colour 0xFF00FF but differ in the top byte, so a comparison
    // of whole DWORDs would miss the second one.
    const DWORD src[4] = {0x00FF00FF, 0xAAFF00FF, 0x00123456, 0x77123456};
    // Distinct nonzero values show which pixels were left alone.
    DWORD dst[4] = {1, 2, 3, 4};
    pixels::CopyKeyed(reinterpret_cast<BYTE*>(dst), 16, reinterpret_cast<const BYTE*>(src), 16, 4,
                      1, 0xFF00FF);
    EXPECT_EQ(dst[0], 1u);
    EXPECT_EQ(dst[1], 2u);
    EXPECT_EQ(dst[2], 0x123456u);
    EXPECT_EQ(dst[3], 0x123456u) << "the fourth byte is not copied";

    DWORD blended[4] = {0, 0, 0, 0};
    pixels::Blend(reinterpret_cast<BYTE*>(blended), 16, reinterpret_cast<const BYTE*>(src), 16,
                  nullptr, 0, 4, 1, 128, true, 0xFF00FF, false);
    EXPECT_EQ(blended[0], 0u);
    EXPECT_EQ(blended[1], 0u);
    EXPECT_NE(blended[2], 0u);
}

TEST(PixelRoutines, CompositingWeighsSourceByMaskAndDestinationByItsAlpha)
{
    struct Case
    {
        DWORD src;
        DWORD dst;
        BYTE mask;
        BYTE alpha;
        DWORD colour;
        BYTE newAlpha;
    };
    // The new alpha fits mask + alpha - mask * alpha / 255: 128 over 255 stays 255, and 128 over 0
    // gives 128. The colour is then divided by that alpha, which is why an empty destination takes
    // full 0xFF0000 rather than half of it.
    const Case cases[] = {
        // An empty destination takes the source as it is, with the mask as alpha.
        {0xFF0000, 0x00FF00, 128, 0, 0xFF0000, 128},
        // An opaque destination stays opaque and mixes.
        {0xFFFFFF, 0x000000, 128, 255, 0x808080, 255},
        // Nothing of the source: the destination is unchanged.
        {0xFFFFFF, 0x102030, 0, 200, 0x102030, 200},
        // Both empty: nothing to divide by.
        {0xFFFFFF, 0x102030, 0, 0, 0x102030, 0},
    };
    for (bool paired : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << std::hex << c.src << " over " << c.dst << " paired " << paired);
            DWORD dst = c.dst;
            BYTE alpha = c.alpha;
            pixels::CompositeMasked(reinterpret_cast<BYTE*>(&dst), 4, &alpha, 1,
                                    reinterpret_cast<const BYTE*>(&c.src), 4, &c.mask, 1, 1, 1,
                                    paired);
            EXPECT_EQ(alpha, c.newAlpha);
            // Only the three colour channels are compared, not the fourth byte. The paired form
            // may be off by one per channel, while the alpha above must match exactly in both
            // forms.
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(static_cast<int>((dst >> shift) & 0xFF),
                            static_cast<int>((c.colour >> shift) & 0xFF), paired ? 1 : 0);
        }
    }
}

TEST(PixelRoutines, FillsAndCopiesWriteEveryPixelOfOddAndEvenRows)
{
    // Odd widths leave a single pixel over after the whole pairs, and width 1 has no pair at all.
    for (int width : {1, 2, 3, 7}) {
        SCOPED_TRACE(width);
        // Each of the two rows has one spare pixel beyond the width, so an overrun lands in the
        // buffer and shows up as a changed 0xDEAD.
        std::vector<DWORD> a(static_cast<size_t>(width + 1) * 2, 0xDEAD);
        std::vector<DWORD> b(a.size(), 0xDEAD);
        const int pitch = (width + 1) * 4;
        pixels::FillLoop(reinterpret_cast<BYTE*>(a.data()), pitch, width, 2, 0x123456);
        pixels::FillPaired(reinterpret_cast<BYTE*>(b.data()), pitch, width, 2, 0x123456);
        EXPECT_EQ(a, b);
        EXPECT_EQ(a[static_cast<size_t>(width)], 0xDEADu) << "the pitch's spare pixel is kept";
        // Starts at zero while the spare pixels of the source hold 0xDEAD, so copying the full
        // pitch instead of the width would be noticed.
        std::vector<DWORD> c(a.size(), 0);
        pixels::CopyPaired(reinterpret_cast<BYTE*>(c.data()), pitch,
                           reinterpret_cast<const BYTE*>(a.data()), pitch, width, 2);
        EXPECT_EQ(c[static_cast<size_t>(width - 1)], 0x123456u);
        EXPECT_EQ(c[static_cast<size_t>(width)], 0u);
    }
}

TEST(PixelRoutines, DarkenScalesEveryByte)
{
    // The top byte is scaled like the others: 0xFF * 128 >> 8 = 0x7F, and 0x80 becomes 0x40.
    DWORD pixel = 0xFF804020;
    pixels::Darken(reinterpret_cast<BYTE*>(&pixel), 4, 1, 1, 50);
    EXPECT_EQ(pixel, 0x7F402010u); // f = 128
    DWORD other = 0x00FFFFFF;
    pixels::Darken(reinterpret_cast<BYTE*>(&other), 4, 1, 1, 250);
    EXPECT_EQ(other, 0u) << "beyond 100 % is black, never wrapped";
}

TEST(PixelRoutines, ScreenConvertersPackTheChannels)
{
    const DWORD src = 0x00F8FC08; // red 0xF8, green 0xFC, blue 0x08
    BYTE out[4] = {};
    pixels::ConvertRows(pixels::ScreenFormat::Rgb565, out, 4, reinterpret_cast<const BYTE*>(&src),
                        4, 1, 1);
    // The low byte comes first. Red 0xF8 >> 3 = 31, green 0xFC >> 2 = 63 and blue 0x08 >> 3 = 1
    // pack to 0xF800 + 0x07E0 + 1 = 0xFFE1.
    EXPECT_EQ(out[0] | (out[1] << 8), 0xFFE1);
    pixels::ConvertRows(pixels::ScreenFormat::Rgb555, out, 4, reinterpret_cast<const BYTE*>(&src),
                        4, 1, 1);
    // Green keeps only five bits here, so the sum is 0x7C00 + 0x03E0 + 1 = 0x7FE1.
    EXPECT_EQ(out[0] | (out[1] << 8), 0x7FE1);
    pixels::ConvertRows(pixels::ScreenFormat::Bits24, out, 4, reinterpret_cast<const BYTE*>(&src),
                        4, 1, 1);
    EXPECT_EQ(out[0], 0x08);
    EXPECT_EQ(out[1], 0xFC);
    EXPECT_EQ(out[2], 0xF8);

    // The 8-bit converter looks up r3 + 8 g3 + 64 b3: pure red is entry 7.
    LOGPALETTE* palette =
        static_cast<LOGPALETTE*>(std::calloc(1, sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY)));
    palette->palVersion = 0x300;
    palette->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) {
        // Three bits of the index give red, three green and the top two blue, in steps of 32.
        // Entry 7 is therefore red 224 with no green or blue, the closest entry to pure red.
        palette->palPalEntry[i].peRed = static_cast<BYTE>((i & 7) * 32);
        palette->palPalEntry[i].peGreen = static_cast<BYTE>(((i >> 3) & 7) * 32);
        palette->palPalEntry[i].peBlue = static_cast<BYTE>((i >> 6) * 32);
    }
    HPALETTE hPalette = CreatePalette(palette);
    // CreatePalette has made its own object from the description, so the buffer can go at once.
    std::free(palette);
    pixels::BuildPaletteIndexTable(hPalette);
    // The conversion below runs after the palette is deleted, so it has to work from the table
    // alone.
    DeleteObject(hPalette);
    const DWORD red = 0x00FF0000;
    pixels::ConvertRows(pixels::ScreenFormat::Bits8, out, 4, reinterpret_cast<const BYTE*>(&red), 4,
                        1, 1);
    EXPECT_EQ(out[0], pixels::PaletteIndexAt(7));
    EXPECT_EQ(out[0], 7);
}

// A 4 x 4 texture of distinct pixels drawn through triangles into an 8 x 8 target.
class PixelTriangle : public testing::Test
{
protected:
    PixelTriangle()
    {
        // Counting from 1 keeps texel 0 nonzero; otherwise Drawn would miss the pixels it colours.
        for (int i = 0; i < 16; ++i)
            texture[i] = 0x010101u * static_cast<DWORD>(i + 1);
        target.assign(64, 0);
    }
    // Draws into the target without clearing it, so successive calls add up.
    void Draw(const pixels::TexVertex (&v)[3], const RECT& clip)
    {
        pixels::DrawTriangle32(reinterpret_cast<BYTE*>(target.data()), 32, clip, v,
                               reinterpret_cast<const BYTE*>(texture), 16, 4, 4,
                               pixels::TexelMode::Copy, 0, nullptr, 0);
    }
    int Drawn() const
    {
        int n = 0;
        for (DWORD p : target)
            n += p != 0;
        return n;
    }

    DWORD texture[16];
    std::vector<DWORD> target;
};

TEST_F(PixelTriangle, DegenerateAndOutsideTrianglesDrawNothing)
{
    const RECT all{0, 0, 8, 8};
    const pixels::TexVertex flat[3] = {{0, 2, 0, 0}, {5, 2, 3, 0}, {7, 2, 3, 3}};
    // The four cases are all one row, all one column, wholly above the clip, and starting at x =
    // 8, which is already outside because the right edge is exclusive.
    const pixels::TexVertex upright[3] = {{3, 0, 0, 0}, {3, 5, 3, 0}, {3, 7, 3, 3}};
    const pixels::TexVertex above[3] = {{0, -9, 0, 0}, {5, -5, 3, 0}, {7, -1, 3, 3}};
    const pixels::TexVertex right[3] = {{8, 0, 0, 0}, {12, 5, 3, 0}, {9, 7, 3, 3}};
    for (const auto* v : {&flat, &upright, &above, &right}) {
        Draw(*v, all);
        EXPECT_EQ(Drawn(), 0);
    }
}

TEST_F(PixelTriangle, TwoHalvesOfAQuadCoverItAndMapTheCornerTexels)
{
    const RECT all{0, 0, 8, 8};
    // Vertex positions and texture coordinates are inclusive: 0 to 7 covers eight pixels, and 0 to
    // 3 addresses the four texels of a row. Pixel (0, 7), index 56, thus gets texel (0, 3), index
    // 12.
    const pixels::TexVertex lower[3] = {{0, 0, 0, 0}, {7, 7, 3, 3}, {0, 7, 0, 3}};
    const pixels::TexVertex upper[3] = {{0, 0, 0, 0}, {7, 0, 3, 0}, {7, 7, 3, 3}};
    Draw(lower, all);
    Draw(upper, all);
    EXPECT_EQ(Drawn(), 64);
    EXPECT_EQ(target[0], texture[0]);
    EXPECT_EQ(target[7], texture[3]);
    EXPECT_EQ(target[63], texture[15]);
    EXPECT_EQ(target[56], texture[12]);
}

TEST_F(PixelTriangle, TheClipKeepsRowsAndColumnsOutside)
{
    // Right and bottom are exclusive, leaving columns 2 to 4 and rows 3 to 5, hence nine pixels.
    const RECT clip{2, 3, 5, 6};
    const pixels::TexVertex lower[3] = {{0, 0, 0, 0}, {7, 7, 3, 3}, {0, 7, 0, 3}};
    const pixels::TexVertex upper[3] = {{0, 0, 0, 0}, {7, 0, 3, 0}, {7, 7, 3, 3}};
    Draw(lower, clip);
    Draw(upper, clip);
    EXPECT_EQ(Drawn(), 9);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(target[static_cast<size_t>(y * 8 + x)] != 0,
                      x >= 2 && x < 5 && y >= 3 && y < 6)
                << x << "," << y;
}

TEST(Matrix4, TransformsComposeAsRowVectors)
{
    CMatrix4 m;
    m.Rotate(0.0f, 0.0f, static_cast<float>(M_PI / 2));
    // The row (1, 0, 0) turns a quarter about z to (0, 1, 0).
    EXPECT_NEAR(m.m[0][0], 0.0f, 1e-6);
    EXPECT_NEAR(m.m[0][1], 1.0f, 1e-6);
    EXPECT_NEAR(m.m[1][0], -1.0f, 1e-6);
    m.Scale(2.0f, 3.0f, 4.0f);
    // Scaling is applied after the rotation and so multiplies columns: the 1 in the y column
    // becomes 3. Applied before it, row 0 would be scaled by 2 instead.
    EXPECT_NEAR(m.m[0][1], 3.0f, 1e-6);
    CMatrix4 t;
    t.SetTranslation(5.0f, 6.0f, 7.0f);
    // The left operand acts first, so the translation arrives unchanged in the last row. With t *
    // m it would be rotated and scaled to (-12, 15, 28).
    const CMatrix4 product = m * t;
    EXPECT_FLOAT_EQ(product.m[3][0], 5.0f);
    EXPECT_FLOAT_EQ(product.m[3][2], 7.0f);
    // Addition works element by element, giving 6 + 6 = 12 and a diagonal of 2 until the
    // subtraction below restores t.
    CMatrix4 sum = t + t;
    EXPECT_FLOAT_EQ(sum.m[3][1], 12.0f);
    sum -= t;
    EXPECT_FLOAT_EQ(sum.m[3][1], 6.0f);
    EXPECT_FLOAT_EQ(sum.m[0][0], 1.0f);
}

} // namespace
