/*
 * Runs small alpha masks through one operation at a time and compares single bytes with values
 * worked out by hand. Each test makes its masks through the fixture's manager and writes known
 * bytes into them first, so that the expected numbers follow from the input. Glow and blur return
 * a new, larger mask, while the other operations change the mask they are called on and answer
 * with a bool. In the test of the byte operations, steps work on bytes left by earlier ones, so
 * the order of the calls is part of the expected numbers.
 */
#include "SurfaceFixture.h"

#include <Px8ImpExp/Dib.h>

namespace {

using AlphaChannelTest = SurfaceFixture;

TEST_F(AlphaChannelTest, GlowGrowsEachSetByteIntoASquareOfTheRadius)
{
    Held<CAlphaChannel> dot(m_manager->CreateAlphaChannel(5, 5));
    dot->Fill(nullptr, 0);
    SetByte(dot.p, 2, 2, 1);
    struct Case
    {
        int radius;
        int used;
    };
    // The radius is held to 0..20: 25 acts as 20 and gives a 45 by 45 mask, and -1 acts as 0 and
    // keeps the 5 by 5 size.
    for (const Case& c : {Case{3, 3}, Case{25, 20}, Case{-1, 0}}) {
        SCOPED_TRACE(c.radius);
        Held<CAlphaChannel> glow(dot->MakeGlowMask(c.radius, 200));
        ASSERT_NE(glow.p, nullptr);
        EXPECT_EQ(glow->GetWidth(), 5 + 2 * c.used);
        EXPECT_EQ(glow->GetHeight(), 5 + 2 * c.used);
        const int centre = 2 + c.used;
        for (int y = 0; y < glow->GetHeight(); ++y)
            for (int x = 0; x < glow->GetWidth(); ++x) {
                const bool inside =
                    std::abs(x - centre) <= c.used && std::abs(y - centre) <= c.used;
                // Radius 0 is a plain copy: the byte keeps its value.
                const int expected = inside ? (c.used ? 200 : 1) : 0;
                ASSERT_EQ(Byte(glow.p, x, y), expected) << x << "," << y;
            }
    }
}

TEST_F(AlphaChannelTest, BlurKeepsAFullInteriorAndFallsTowardTheBorder)
{
    Held<CAlphaChannel> full(m_manager->CreateAlphaChannel(12, 12));
    full->Fill(nullptr, 255);
    Held<CAlphaChannel> blur(full->MakeBlurMask(2));
    ASSERT_NE(blur.p, nullptr);
    EXPECT_EQ(blur->GetWidth(), 16);
    EXPECT_EQ(Byte(blur.p, 8, 8), 255);
    EXPECT_EQ(Byte(blur.p, 0, 0), 255 / 25) << "one source byte in the corner's window";
    // The window is 5 by 5. Column 2 of the result is column 0 of the source, so three of the five
    // window columns hold source bytes: 15 of 25, or 153.
    EXPECT_EQ(Byte(blur.p, 2, 8), 255 * 15 / 25);
    EXPECT_LT(Byte(blur.p, 1, 8), Byte(blur.p, 3, 8));
}

TEST_F(AlphaChannelTest, ByteOperationsFollowTheirFormulas)
{
    Held<CAlphaChannel> a(m_manager->CreateAlphaChannel(2, 1));
    Held<CAlphaChannel> b(m_manager->CreateAlphaChannel(2, 1));
    SetByte(a.p, 0, 0, 127);
    SetByte(a.p, 1, 0, 128);
    EXPECT_TRUE(a->Threshold(128, 0, 255));
    EXPECT_EQ(Byte(a.p, 0, 0), 0);
    EXPECT_EQ(Byte(a.p, 1, 0), 255);

    SetByte(a.p, 0, 0, 100);
    SetByte(b.p, 0, 0, 200);
    SetByte(b.p, 1, 0, 128);
    EXPECT_TRUE(a->Max(0, 0, b.p, nullptr, nullptr));
    EXPECT_EQ(Byte(a.p, 0, 0), 200);
    // The product is shifted by 8, not divided by 255, so a full byte does not leave the other
    // factor unchanged: 255 with 128 gives 127.
    EXPECT_TRUE(a->Multiply(0, 0, b.p, nullptr, nullptr));
    EXPECT_EQ(Byte(a.p, 0, 0), 200 * 200 >> 8);
    EXPECT_EQ(Byte(a.p, 1, 0), 255 * 128 >> 8);
    EXPECT_TRUE(a->Invert(nullptr));
    EXPECT_EQ(Byte(a.p, 1, 0), 255 - 127);
    EXPECT_TRUE(a->Scale(nullptr, 128));
    EXPECT_EQ(Byte(a.p, 1, 0), 128 * 128 >> 8);

    Held<CAdvSurface> colour(Make(2, 1, RGB(255, 0, 255)));
    EXPECT_FALSE(a->Copy(0, 0, colour.p, nullptr, nullptr)) << "only alpha copies into alpha";
    EXPECT_FALSE(a->Copy(5, 0, b.p, nullptr, nullptr)) << "nothing valid left";
    SetPixel(colour.p, 1, 0, 0x000001);
    a->Fill(nullptr, 77);
    EXPECT_TRUE(a->ClearWhereKey(0, 0, colour.p, RGB(255, 0, 255), nullptr, nullptr));
    EXPECT_EQ(Byte(a.p, 0, 0), 0);
    EXPECT_EQ(Byte(a.p, 1, 0), 77);
    EXPECT_TRUE(a->SetWhereNotKey(0, 0, colour.p, RGB(255, 0, 255), nullptr, nullptr));
    EXPECT_EQ(Byte(a.p, 0, 0), 0);
    EXPECT_EQ(Byte(a.p, 1, 0), 255);
}

TEST_F(AlphaChannelTest, ClearWhereSetNeedsTheMaskToFit)
{
    Held<CAlphaChannel> a(m_manager->CreateAlphaChannel(4, 4));
    Held<CAlphaChannel> mask(m_manager->CreateAlphaChannel(2, 2));
    a->Fill(nullptr, 9);
    mask->Fill(nullptr, 0);
    SetByte(mask.p, 1, 1, 1);
    // Mask byte (1, 1) lands on (3, 3) at this offset. At offset 3 the mask would need column 4 of
    // a target that ends at column 3, and the call refuses instead of clipping.
    EXPECT_TRUE(a->ClearWhereSet(mask.p, 2, 2));
    EXPECT_EQ(Byte(a.p, 3, 3), 0);
    EXPECT_EQ(Byte(a.p, 2, 2), 9);
    EXPECT_FALSE(a->ClearWhereSet(mask.p, 3, 3));
}

TEST_F(AlphaChannelTest, An8BitPictureIsScaledAndMappedThroughItsPalette)
{
    pravex::CDib picture;
    ASSERT_TRUE(picture.Create(2, 2, 8)); // bottom-up
    for (int i = 0; i < 256; ++i)
        picture.SetPaletteColor(i, RGB(0, 255 - i, 0));
    picture.GetBits()[0] = 10;                       // bottom left
    picture.GetBits()[picture.GetStride() + 1] = 20; // top right
    Held<CAlphaChannel> a(m_manager->CreateAlphaChannel(4, 4));
    ASSERT_TRUE(a->LoadImage8(&picture));
    // Each source pixel covers 2 by 2 bytes, and the byte is the palette's green value, 255 - 10,
    // not the index.
    EXPECT_EQ(Byte(a.p, 0, 3), 245);
    EXPECT_EQ(Byte(a.p, 1, 2), 245);
    EXPECT_EQ(Byte(a.p, 3, 0), 235);

    pravex::CDib colour;
    ASSERT_TRUE(colour.Create(2, 2, 24));
    EXPECT_FALSE(a->LoadImage8(&colour));
}

TEST_F(AlphaChannelTest, ATurnedMaskCarriesItsBytes)
{
    Held<CAlphaChannel> source(m_manager->CreateAlphaChannel(4, 4));
    source->Fill(nullptr, 90);
    Held<CAlphaChannel> target(m_manager->CreateAlphaChannel(10, 10));
    target->Fill(nullptr, 0);
    const RECT rect{3, 3, 7, 7};
    // The rectangle ends before column 7 and row 7, so (6, 6) is its last byte.
    EXPECT_TRUE(target->DrawRotated(&rect, 0.0, POINT{5, 5}, source.p, nullptr, nullptr));
    EXPECT_EQ(Byte(target.p, 3, 3), 90);
    EXPECT_EQ(Byte(target.p, 6, 6), 90);
    EXPECT_EQ(Byte(target.p, 2, 2), 0);
}

} // namespace
