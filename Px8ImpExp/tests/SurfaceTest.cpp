#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Px8ImpExp/DibSurface.h>
#include <Px8ImpExp/SurfaceDC.h>

#include <cmath>
#include <string>

namespace {

using SurfaceTest = SurfaceFixture;

TEST_F(SurfaceTest, ADibSurfaceLendsOneDcAndOneLockAtATime)
{
    const LONG before = CSurfaceBase::GetSurfaceCount();
    const std::int64_t bytes = CSurfaceBase::GetPixelMemory();
    CSurface* surface = m_manager->CreateSurface(10, 5);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(CSurfaceBase::GetSurfaceCount(), before + 1);
    EXPECT_EQ(CSurfaceBase::GetPixelMemory(), bytes + 200);
    EXPECT_GE(surface->GetPitch(), 40);

    HDC hdc = surface->GetDC();
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(surface->GetDC(), nullptr);
    surface->ReleaseDC(hdc);
    hdc = surface->GetDC();
    EXPECT_NE(hdc, nullptr);
    surface->ReleaseDC(hdc);

    BYTE* bits = surface->Lock();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(surface->Lock(), nullptr);
    surface->Unlock();
    EXPECT_EQ(surface->Lock(), bits);
    surface->Unlock();

    std::unique_ptr<BYTE[]> info(reinterpret_cast<BYTE*>(surface->GetBitmapInfo()));
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(info.get());
    EXPECT_EQ(header->biWidth, 10);
    EXPECT_EQ(header->biHeight, -5);
    EXPECT_EQ(header->biBitCount, 32);

    surface->Release();
    EXPECT_EQ(CSurfaceBase::GetSurfaceCount(), before);
    EXPECT_EQ(CSurfaceBase::GetPixelMemory(), bytes);
    EXPECT_EQ(m_manager->CreateSurface(0, 5), nullptr);
    EXPECT_EQ(m_manager->CreateAdvSurface(5, 0, true), nullptr);
}

TEST_F(SurfaceTest, ClipRectsCutsTheSourceByWhatTheDestinationLoses)
{
    struct Case
    {
        const char* what;
        int x, y;
        bool hasSrc;
        RECT srcRect;
        bool hasClip;
        RECT clip;
        BOOL valid;
        RECT dest;
        RECT src;
    };
    // A 10 x 10 source onto a 20 x 20 destination.
    const Case cases[] = {
        {"inside", 2, 3, false, {}, false, {}, TRUE, {2, 3, 12, 13}, {0, 0, 10, 10}},
        {"source rect beyond the source",
         0,
         0,
         true,
         {-5, -5, 20, 4},
         false,
         {},
         TRUE,
         {0, 0, 10, 4},
         {0, 0, 10, 4}},
        {"left and above", -4, -6, false, {}, false, {}, TRUE, {0, 0, 6, 4}, {4, 6, 10, 10}},
        {"right and below", 15, 18, false, {}, false, {}, TRUE, {15, 18, 20, 20}, {0, 0, 5, 2}},
        {"clip", 0, 0, false, {}, true, {3, 2, 8, 30}, TRUE, {3, 2, 8, 10}, {3, 2, 8, 10}},
        {"touching the right edge",
         20,
         0,
         false,
         {},
         false,
         {},
         TRUE,
         {20, 0, 20, 10},
         {0, 0, 0, 10}},
        {"beyond the right edge",
         25,
         0,
         false,
         {},
         false,
         {},
         FALSE,
         {25, 0, 20, 10},
         {0, 0, -5, 10}},
    };
    Held<CAdvSurface> dest(Make(20, 20, 0));
    Held<CAdvSurface> source(Make(10, 10, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRect dr, sr;
        EXPECT_EQ(dest->ClipRects(dr, sr, c.x, c.y, source.p, c.hasSrc ? &c.srcRect : nullptr,
                                  c.hasClip ? &c.clip : nullptr),
                  c.valid);
        EXPECT_EQ(dr, CRect(c.dest));
        EXPECT_EQ(sr, CRect(c.src));
    }
}

TEST_F(SurfaceTest, FillsCopiesAndKeyedCopiesStayInsideTheirRectangles)
{
    Held<CAdvSurface> dest(Make(8, 8, RGB(0, 0, 255)));
    EXPECT_EQ(Pixel(dest.p, 0, 0), 0x0000FFu) << "COLORREF blue is the low byte of a pixel";
    const RECT rect{2, 2, 6, 6};
    const RECT clip{0, 0, 4, 8};
    EXPECT_TRUE(dest->Fill(&rect, RGB(255, 0, 0), &clip));
    EXPECT_EQ(Pixel(dest.p, 2, 2), 0xFF0000u);
    EXPECT_EQ(Pixel(dest.p, 3, 5), 0xFF0000u);
    EXPECT_EQ(Pixel(dest.p, 4, 2), 0x0000FFu) << "clipped";
    EXPECT_EQ(Pixel(dest.p, 1, 1), 0x0000FFu);

    Held<CAdvSurface> source(Make(3, 3, RGB(0, 255, 0)));
    SetPixel(source.p, 1, 1, 0xFF00FF);
    EXPECT_TRUE(dest->Copy(6, 6, source.p, nullptr, nullptr));
    EXPECT_EQ(Pixel(dest.p, 6, 6), 0x00FF00u);
    EXPECT_EQ(Pixel(dest.p, 7, 7), 0xFF00FFu) << "a plain copy takes the key colour too";
    EXPECT_EQ(Pixel(dest.p, 5, 5), 0x0000FFu);

    source->SetColorKey(RGB(255, 0, 255));
    EXPECT_TRUE(dest->Blt(0, 0, source.p, nullptr, nullptr));
    EXPECT_EQ(Pixel(dest.p, 0, 0), 0x00FF00u);
    EXPECT_EQ(Pixel(dest.p, 1, 1), 0x0000FFu) << "the key leaves the destination";
    EXPECT_FALSE(dest->Blt(20, 20, source.p, nullptr, nullptr)) << "nothing left to draw";
}

TEST_F(SurfaceTest, AKeyedSourceMakesTheDestinationOpaqueExactlyWhereColourWasCopied)
{
    Held<CAdvSurface> dest(Make(4, 4, RGB(0, 0, 0), true));
    dest->GetAlphaChannel()->Fill(nullptr, 0);
    Held<CAdvSurface> source(Make(2, 2, RGB(10, 20, 30)));
    SetPixel(source.p, 0, 0, 0xFF00FF);
    source->SetColorKey(RGB(255, 0, 255));
    EXPECT_TRUE(dest->Blt(1, 1, source.p, nullptr, nullptr));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool copied = x >= 1 && x <= 2 && y >= 1 && y <= 2 && !(x == 1 && y == 1);
            EXPECT_EQ(Byte(dest->GetAlphaChannel(), x, y), copied ? 255 : 0) << x << "," << y;
            EXPECT_EQ(Pixel(dest.p, x, y), copied ? 0x0A141Eu : 0u) << x << "," << y;
        }
}

TEST_F(SurfaceTest, BlendBltFromNothingToBlt)
{
    Held<CAdvSurface> white(Make(2, 2, RGB(255, 255, 255)));
    Held<CAdvSurface> dest(Make(2, 2, RGB(0, 0, 0)));
    EXPECT_TRUE(dest->BlendBlt(0, 0, white.p, 0, nullptr, nullptr));
    EXPECT_EQ(Pixel(dest.p, 0, 0), 0u);
    EXPECT_TRUE(dest->BlendBlt(0, 0, white.p, 128, nullptr, nullptr));
    EXPECT_EQ(Pixel(dest.p, 0, 0), 0x808080u);
    EXPECT_TRUE(dest->BlendBlt(0, 0, white.p, 255, nullptr, nullptr));
    EXPECT_EQ(Pixel(dest.p, 1, 1), 0xFFFFFFu);

    // A source with alpha: its alpha scaled by the opacity becomes the mask.
    Held<CAdvSurface> layered(Make(2, 2, RGB(255, 255, 255), true));
    layered->GetAlphaChannel()->Fill(nullptr, 255);
    Held<CAdvSurface> empty(Make(2, 2, RGB(0, 0, 0), true));
    empty->GetAlphaChannel()->Fill(nullptr, 0);
    EXPECT_TRUE(empty->BlendBlt(0, 0, layered.p, 128, nullptr, nullptr));
    EXPECT_EQ(Byte(empty->GetAlphaChannel(), 0, 0), 127);
    // The source alone over an empty destination: white, to the paired form's last bit.
    EXPECT_GE(Pixel(empty.p, 0, 0) & 0xFF, 0xFEu);
}

TEST_F(SurfaceTest, AnAlphaChannelOfAnotherSizeIsIgnored)
{
    Held<CAdvSurface> surface(Make(4, 4, 0));
    Held<CAlphaChannel> wrong(m_manager->CreateAlphaChannel(3, 4));
    surface->SetAlphaChannel(wrong.p);
    EXPECT_EQ(surface->GetAlphaChannel(), nullptr);
    Held<CAlphaChannel> right(m_manager->CreateAlphaChannel(4, 4));
    surface->SetAlphaChannel(right.p);
    EXPECT_EQ(surface->GetAlphaChannel(), right.p);
}

// Counts the GDI stretches it is asked for.
class CountingSurface : public CDibSurface
{
public:
    BOOL StretchBltGDI(const RECT* pDestRect, CSurfaceBase* pSource, const RECT* pSrcRect,
                       const RECT* pClip) override
    {
        ++stretches;
        return CDibSurface::StretchBltGDI(pDestRect, pSource, pSrcRect, pClip);
    }
    int stretches = 0;
};

TEST_F(SurfaceTest, StretchCopyOfTheSameSizeCopiesWithoutGdi)
{
    CountingSurface* dest = new CountingSurface;
    ASSERT_TRUE(dest->Create(8, 8));
    Held<CountingSurface> held(dest);
    Held<CAdvSurface> source(Make(4, 4, RGB(0, 128, 0)));
    const RECT same{2, 2, 6, 6};
    EXPECT_TRUE(dest->StretchCopy(&same, source->GetSurface(), nullptr, nullptr));
    EXPECT_EQ(dest->stretches, 0);
    EXPECT_EQ(Pixel(dest, 5, 5), 0x008000u);
    EXPECT_TRUE(dest->StretchCopy(nullptr, source->GetSurface(), nullptr, nullptr));
    EXPECT_EQ(dest->stretches, 1);
    EXPECT_EQ(Pixel(dest, 0, 0), 0x008000u);
    EXPECT_EQ(Pixel(dest, 7, 7), 0x008000u);
    const RECT empty{3, 3, 3, 9};
    EXPECT_TRUE(dest->StretchCopy(&empty, source->GetSurface(), nullptr, nullptr));
}

TEST_F(SurfaceTest, ColourKeysBecomeAlphaAndShapes)
{
    Held<CAdvSurface> surface(Make(3, 2, RGB(1, 2, 3)));
    EXPECT_FALSE(surface->MakeAlphaFromColorKey()) << "no key";
    SetPixel(surface.p, 1, 0, 0xFF00FF);
    surface->SetColorKey(RGB(255, 0, 255));

    Held<CAlphaChannel> shape(surface->MakeShapeMask(2, 10, 200));
    ASSERT_NE(shape.p, nullptr);
    EXPECT_EQ(shape->GetWidth(), 7);
    EXPECT_EQ(shape->GetHeight(), 6);
    EXPECT_EQ(Byte(shape.p, 0, 0), 10);
    EXPECT_EQ(Byte(shape.p, 2, 2), 200);
    EXPECT_EQ(Byte(shape.p, 3, 2), 10) << "the key is outside";

    EXPECT_TRUE(surface->MakeAlphaFromColorKey());
    EXPECT_EQ(surface->GetColorKey(), -1);
    ASSERT_NE(surface->GetAlphaChannel(), nullptr);
    EXPECT_EQ(Byte(surface->GetAlphaChannel(), 1, 0), 0);
    EXPECT_EQ(Byte(surface->GetAlphaChannel(), 0, 0), 255);

    // With alpha, the shape is the alpha thresholded at 128.
    SetByte(surface->GetAlphaChannel(), 2, 1, 127);
    Held<CAlphaChannel> thresholded(surface->MakeShapeMask(0, 0, 255));
    EXPECT_EQ(Byte(thresholded.p, 2, 1), 0);
    EXPECT_EQ(Byte(thresholded.p, 0, 1), 255);
}

TEST_F(SurfaceTest, ASurfaceDcDrawsIntoThePixelsWithinItsClip)
{
    Held<CAdvSurface> surface(Make(10, 10, RGB(0, 0, 0)));
    const RECT clip{0, 0, 5, 10};
    {
        CSurfaceDC dc(surface.p, &clip);
        ASSERT_NE(dc.GetHDC(), nullptr);
        EXPECT_EQ(surface->GetDC(), nullptr) << "lent";
        HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
        const RECT all{0, 0, 10, 10};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    EXPECT_EQ(Pixel(surface.p, 4, 4), 0xFF0000u);
    EXPECT_EQ(Pixel(surface.p, 5, 4), 0u);
    HDC hdc = surface->GetDC();
    EXPECT_NE(hdc, nullptr) << "given back";
    surface->ReleaseDC(hdc);
}

// A striped 20 x 12 picture with a marked corner, turned about its centre.
CAdvSurface* RotationSource(SurfaceFixture& fixture, CDisplayManager* manager)
{
    CAdvSurface* source = manager->CreateAdvSurface(20, 12, false);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            DWORD pixel = (x / 4) % 2 ? 0x2060C0 : 0xF0F0F0;
            if (x < 5 && y < 4)
                pixel = 0xE02020;
            SurfaceFixture::SetPixel(source, x, y, pixel);
        }
    (void)fixture;
    return source;
}

TEST_F(SurfaceTest, ATurnedSurfaceMatchesItsGoldenImage)
{
    Held<CAdvSurface> source(RotationSource(*this, m_manager.get()));
    Held<CAdvSurface> dest(Make(40, 40, RGB(0, 0, 0)));
    const RECT rect{10, 14, 30, 26};
    EXPECT_TRUE(dest->DrawRotated(&rect, 0.5235987756, POINT{20, 20}, source.p, nullptr, nullptr));
    // The centre keeps its place; the marked corner has turned down and right of its start.
    EXPECT_EQ(Pixel(dest.p, 20, 20), Pixel(source.p, 10, 6));
    EXPECT_EQ(Pixel(dest.p, 0, 0), 0u);
    const std::string gallery = PX8_GALLERY_DIR "/surface-turned.png";
    EXPECT_TRUE(surfacepng::Save(dest.p, gallery, 6));
    const std::vector<unsigned char> golden =
        surfacepng::ReadFile(PX8_TEST_DATA "/surface-turned.png");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(surfacepng::Encode(dest.p, 6), golden) << "compare " << gallery;
}

TEST_F(SurfaceTest, TurningASurfaceWithAlphaBlendsItsEdgesOntoTheDestination)
{
    Held<CAdvSurface> source(RotationSource(*this, m_manager.get()));
    Held<CAlphaChannel> alpha(m_manager->CreateAlphaChannel(20, 12));
    alpha->Fill(nullptr, 255);
    const RECT half{0, 0, 20, 6};
    alpha->Fill(&half, 128);
    source->SetAlphaChannel(alpha.p);
    Held<CAdvSurface> dest(Make(40, 40, RGB(0, 0, 0), true));
    dest->GetAlphaChannel()->Fill(nullptr, 255);
    const RECT rect{10, 14, 30, 26};
    EXPECT_TRUE(dest->DrawRotated(&rect, -0.3, POINT{20, 20}, source.p, nullptr, nullptr));
    EXPECT_EQ(Pixel(dest.p, 0, 0), 0u) << "outside the turned shape nothing changes";
    EXPECT_EQ(Byte(dest->GetAlphaChannel(), 0, 0), 255);
    EXPECT_NE(Pixel(dest.p, 20, 22), 0u);
    EXPECT_TRUE(surfacepng::Save(dest.p, PX8_GALLERY_DIR "/surface-turned-alpha.png", 6));
}

TEST_F(SurfaceTest, ACompositedPageForAPersonToLookAt)
{
    // A backdrop, a half-transparent panel, a keyed sprite, a masked glow and a turned card.
    Held<CAdvSurface> page(Make(160, 120, RGB(40, 60, 90)));
    for (int y = 0; y < 120; y += 20) {
        const RECT band{0, y, 160, y + 10};
        page->Fill(&band, RGB(60, 80, 110), nullptr);
    }
    Held<CAdvSurface> panel(Make(80, 50, RGB(250, 240, 200)));
    EXPECT_TRUE(page->BlendBlt(10, 10, panel.p, 128, nullptr, nullptr));

    Held<CAdvSurface> sprite(Make(30, 30, RGB(255, 0, 255)));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if ((x - 15) * (x - 15) + (y - 15) * (y - 15) < 150)
                SetPixel(sprite.p, x, y, 0x30C030);
    sprite->SetColorKey(RGB(255, 0, 255));
    EXPECT_TRUE(page->Blt(100, 15, sprite.p, nullptr, nullptr));

    Held<CAlphaChannel> shape(sprite->MakeShapeMask(0, 0, 255));
    Held<CAlphaChannel> glow(shape->MakeBlurMask(6));
    EXPECT_TRUE(page->FillMasked(14, 64, RGB(255, 220, 0), glow.p, nullptr, nullptr));
    EXPECT_TRUE(page->Blt(20, 70, sprite.p, nullptr, nullptr));

    Held<CAdvSurface> card(RotationSource(*this, m_manager.get()));
    const RECT rect{90, 70, 150, 106};
    EXPECT_TRUE(page->DrawRotated(&rect, 0.35, POINT{120, 88}, card.p, nullptr, nullptr));
    EXPECT_EQ(Pixel(page.p, 115, 30), 0x30C030u);
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/surface-page.png", 4));
}

} // namespace
