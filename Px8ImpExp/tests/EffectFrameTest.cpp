// Transition effects frame by frame on small surfaces, in the calling order of a run, with
// golden strips of frames for each effect.

#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/EffectBase.h>
#include <Px8ImpExp/ExplodeEffect.h>
#include <Px8ImpExp/FadeEffect.h>
#include <Px8ImpExp/Fader.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/PictureEffectBase.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/ShapeZoomEffect.h>
#include <Px8ImpExp/TileEffect.h>
#include <Px8ImpExp/WaveEffect.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds effects through the factory and keeps them until the test ends. They are deleted in the
// destructor's body, while the object manager and the factory they came from still exist. The
// factory is declared before the manager because the manager is built with its address.
class EffectFrameTest : public SurfaceFixture
{
protected:
    EffectFrameTest() { InitializeFactory(m_factory); }
    ~EffectFrameTest() override
    {
        for (CEffectBase* p : m_effects)
            p->Delete();
    }
    // The sub-type is applied only when bSet is true; otherwise the effect keeps its own defaults
    // and subType is ignored. The result is null if the type cannot be made, after a failure has
    // been recorded.
    CEffectBase* Create(const char* pszType, DWORD subType = 0, bool bSet = false)
    {
        CEffectBase* pEffect = m_pom.CreateTypedObject<CEffectBase>(pszType, ID_NULL_OBJECT);
        EXPECT_NE(pEffect, nullptr) << pszType;
        if (pEffect) {
            if (bSet)
                pEffect->SetEffectType(0, subType);
            m_effects.push_back(pEffect);
        }
        return pEffect;
    }
    /// The new page: a blue-green gradient with a white grid.
    CAdvSurface* NewPage(int w, int h)
    {
        CAdvSurface* p = Make(w, h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Green rises with x and blue with y, so a pixel's colour tells where it came
                // from. At (9, 9) on a 48 by 40 page, green is 9 * 255 / 48 = 47 and blue 9 * 255
                // / 40 = 57. Red is 0 off the grid, so no gradient pixel can be taken for a white
                // line.
                DWORD pixel = (x % 8 == 0 || y % 8 == 0)
                                  ? 0xFFFFFF
                                  : static_cast<DWORD>((x * 255 / w) << 8 | (y * 255 / h));
                SetPixel(p, x, y, pixel);
            }
        return p;
    }
    /// The page being left: red stripes.
    CAdvSurface* OldPage(int w, int h)
    {
        CAdvSurface* p = Make(w, h, 0);
        // The stripes are diagonal and four pixels wide: (0, 0) is dark, (4, 0) and (0, 4) are
        // bright.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                SetPixel(p, x, y, ((x + y) / 4) % 2 ? 0xC83232 : 0x501414);
        return p;
    }
    /// Equal but for the one level the fader's tables may lose per channel.
    static bool NearRows(CAdvSurface* a, CAdvSurface* b, int top, int bottom)
    {
        // The bottom row is exclusive and the width is taken from a, so b must be at least as
        // wide.
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < a->GetWidth(); ++x) {
                const DWORD p = Pixel(a, x, y);
                const DWORD q = Pixel(b, x, y);
                // Compares the three colour bytes one by one and skips the top byte of the pixel.
                for (int shift = 0; shift < 24; shift += 8)
                    if (std::abs(static_cast<int>((p >> shift) & 0xFF)
                                 - static_cast<int>((q >> shift) & 0xFF))
                        > 1)
                        return false;
            }
        return true;
    }
    static bool SameRows(CAdvSurface* a, CAdvSurface* b, int top, int bottom)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < a->GetWidth(); ++x)
                if (Pixel(a, x, y) != Pixel(b, x, y))
                    return false;
        return true;
    }

    CPx8Factory m_factory;
    CPOM m_pom{&m_factory};
    std::vector<CEffectBase*> m_effects;
};

TEST_F(EffectFrameTest, BlindBandsAndTheirMinimum)
{
    Held<CAdvSurface> source(Make(10, 100, RGB(255, 255, 255)));
    Held<CAdvSurface> target(Make(10, 100, 0));
    // As a signed 16-bit number 0xFFFC is -4: a negative value gives the number of bands, a
    // positive one their height.
    CEffectBase* pBlind = Create("BlindEffect", 0xFFFC, true); // four bands
    ASSERT_EQ(pBlind->Init(*target.p, *source.p, 1), 1);
    RECT changed{};
    EXPECT_EQ(pBlind->EffectShowPage(*target.p, *target.p, 0.0, &changed), 1);
    EXPECT_EQ(Pixel(target.p, 0, 0), 0u); // zero-height bands, yet the page is reported
    EXPECT_EQ(changed.bottom, 100);
    // A row shows when its place within its band is below 13: row 38 is 38 - 26 = 12 and shows,
    // row 39 is 13 and does not. The same split separates 90 from 91 in the last band, which
    // starts at 78.
    pBlind->EffectShowPage(*target.p, *target.p, 0.5, &changed);
    // Bands of 26 rows, each 13 rows shown.
    for (int y : {0, 12, 26, 38, 52, 78, 90})
        EXPECT_EQ(Pixel(target.p, 5, y), 0xFFFFFFu) << y;
    for (int y : {13, 25, 39, 51, 91, 99})
        EXPECT_EQ(Pixel(target.p, 5, y), 0u) << y;

    // Neither a height of 0 nor 1000 bands on a page of 6 rows gives a usable height, so both must
    // end up at the minimum of one row.
    for (DWORD band : {0u, 0xFC18u /* -1000 */}) {
        Held<CAdvSurface> shortPage(Make(4, 6, 0));
        CEffectBase* pOne = Create("BlindEffect", band, true);
        pOne->Init(*shortPage.p, *source.p, 1);
        pOne->EffectShowPage(*shortPage.p, *shortPage.p, 0.99, &changed);
        // One-row bands show nothing before the end: trunc(1 * 0.99) is 0.
        EXPECT_EQ(Pixel(shortPage.p, 0, 0), 0u);
        pOne->EffectShowPage(*shortPage.p, *shortPage.p, 1.0, &changed);
        EXPECT_EQ(Pixel(shortPage.p, 0, 5), 0xFFFFFFu);
    }
}

TEST_F(EffectFrameTest, RectangleRevealGeometry)
{
    Held<CAdvSurface> source(Make(101, 101, RGB(255, 255, 255)));
    Held<CAdvSurface> target(Make(101, 101, 0));
    RECT changed{};
    CEffectBase* pZoom = Create("ZoomEffect");
    pZoom->Init(*target.p, *source.p, 1);
    pZoom->EffectShowPage(*target.p, *target.p, 0.5, &changed);
    // The middle 50 of the 101 columns and rows, with 25 left free before them and 26 after.
    EXPECT_TRUE(EqualRect(&changed, &(const RECT&)RECT{25, 25, 75, 75}));

    // Interlace: each pass once per run, all three at once when the first frame is late.
    CEffectBase* pInterlace = Create("InterlaceEffect");
    pInterlace->Init(*target.p, *source.p, 1);
    pInterlace->EffectShowPage(*target.p, *target.p, 0.1, &changed);
    // The samples are taken in column 0 because the zoom above has already painted the middle of
    // this same target. Row 8 belongs to the first pass, row 4 to the second and row 2 to the
    // last.
    EXPECT_EQ(Pixel(target.p, 0, 8), 0xFFFFFFu);
    EXPECT_EQ(Pixel(target.p, 0, 4), 0u);
    pInterlace->EffectShowPage(*target.p, *target.p, 0.5, &changed);
    EXPECT_EQ(Pixel(target.p, 0, 4), 0xFFFFFFu);
    EXPECT_EQ(Pixel(target.p, 0, 2), 0u);
    Held<CAdvSurface> late(Make(101, 101, 0));
    // Init starts a new run, which makes all passes due again for the same effect object.
    pInterlace->Init(*late.p, *source.p, 1);
    pInterlace->EffectShowPage(*late.p, *late.p, 0.9, &changed);
    EXPECT_EQ(Pixel(late.p, 0, 2), 0xFFFFFFu);
    EXPECT_EQ(Pixel(late.p, 0, 4), 0xFFFFFFu);
    EXPECT_EQ(Pixel(late.p, 0, 1), 0u); // odd rows are drawn by no pass

    // Zoom lines: step 11 inverts the outline of step 1 again; a repeated step draws nothing.
    Held<CAdvSurface> lines(Make(100, 100, RGB(255, 255, 255)));
    CEffectBase* pLines = Create("ZoomLinesEffect", 0, true);
    pLines->Init(*lines.p, *source.p, 1);
    pLines->EffectShowPage(*lines.p, *lines.p, 0.05, &changed); // step 1: (2, 2, 10, 10)
    EXPECT_EQ(Pixel(lines.p, 5, 2), 0u);
    // The positions fit twenty steps a run: 0.05 is step 1, 0.55 is step 11, and 0.56 is still
    // step 11, so the next call has nothing to draw. The sampled pixel (5, 2) lies on the top edge
    // of the outline; inverted twice, it is white again.
    pLines->EffectShowPage(*lines.p, *lines.p, 0.55, &changed);
    EXPECT_EQ(Pixel(lines.p, 5, 2), 0xFFFFFFu);
    pLines->EffectShowPage(*lines.p, *lines.p, 0.56, &changed);
    EXPECT_TRUE(IsRectEmpty(&changed));

    // Runner: every column has fallen at the end.
    std::srand(3);
    Held<CAdvSurface> rain(Make(20, 30, 0));
    CEffectBase* pRunner = Create("RunnerEffect");
    pRunner->Init(*rain.p, *source.p, 1);
    pRunner->EffectShowPage(*rain.p, *rain.p, 0.5, &changed);
    pRunner->EffectShowPage(*rain.p, *rain.p, 1.0, &changed);
    // The bottom row is the last that a falling column reaches, so one pixel there tells that the
    // column is complete.
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(Pixel(rain.p, x, 29), 0xFFFFFFu) << x;
    pRunner->DestroyEffect();
}

TEST_F(EffectFrameTest, ScrollDirectionsPushAndBounce)
{
    Held<CAdvSurface> source(NewPage(40, 20));
    // The old page is kept apart from the target, because a pushing scroll needs its pixels after
    // the target has been overwritten.
    Held<CAdvSurface> from(OldPage(40, 20));
    Held<CAdvSurface> target(OldPage(40, 20));
    RECT changed{};
    CEffectBase* pPush = Create("ScrollEffect", 5, true); // rightward, pushing
    pPush->Init(*target.p, *source.p, 1);
    pPush->EffectShowPage(*target.p, *from.p, 0.0, &changed);
    // Travel is at least one column.
    EXPECT_EQ(Pixel(target.p, 0, 3), Pixel(source.p, 39, 3));
    EXPECT_EQ(Pixel(target.p, 1, 3), Pixel(from.p, 0, 3));
    // With a travel of 20 columns the new page's columns 20 to 39 have entered at the left, and
    // the old page's column 0 has moved to column 20.
    pPush->EffectShowPage(*target.p, *from.p, 0.5, &changed);
    EXPECT_EQ(Pixel(target.p, 0, 3), Pixel(source.p, 20, 3));
    EXPECT_EQ(Pixel(target.p, 20, 3), Pixel(from.p, 0, 3));
    EXPECT_TRUE(EqualRect(&changed, &(const RECT&)RECT{0, 0, 40, 20}));

    CEffectBase* pBounce = Create("ScrollEffect", 13, true);
    Held<CAdvSurface> bounced(OldPage(40, 20));
    pBounce->Init(*bounced.p, *source.p, 1);
    // Adding 0.05 twenty times need not give exactly 1, so the limit has a small margin; without
    // it the last frame could be lost to rounding.
    for (double x = 0; x <= 1.0001; x += 0.05)
        pBounce->EffectShowPage(*bounced.p, *from.p, x, &changed);
    // At the end the new page lies within a column of its place (39 of 40 columns in).
    EXPECT_EQ(Pixel(bounced.p, 20, 5), Pixel(source.p, 21, 5));

    // Hiding to the left: nothing at the end; hiding to the right keeps one column.
    Held<CAdvSurface> page(Make(60, 30, 0));
    POINT at{10, 5};
    CEffectBase* pLeft = Create("ScrollEffect", 0, true);
    // The last argument of Init is 0 for a run over an object and 1 for a run over a whole page,
    // and it has to fit the calls that follow.
    pLeft->Init(*page.p, *source.p, 0);
    EXPECT_EQ(pLeft->EffectHideObject(*page.p, &at, 1.0, &changed), 1);
    EXPECT_EQ(Pixel(page.p, 10, 5), 0u);
    CEffectBase* pRight = Create("ScrollEffect", 1, true);
    pRight->Init(*page.p, *source.p, 0);
    pRight->EffectHideObject(*page.p, &at, 1.0, &changed);
    // The object starts at column 10, and after a travel of 39 its column 0 stands at 49. Both
    // samples are white grid pixels, though row 5 of the page is row 0 of the object.
    EXPECT_EQ(Pixel(page.p, 49, 5), Pixel(source.p, 0, 5));
}

TEST_F(EffectFrameTest, FadeThroughBlackAndTheFader)
{
    Held<CAdvSurface> source(Make(4, 4, RGB(100, 100, 100)));
    Held<CAdvSurface> from(Make(4, 4, RGB(200, 200, 200)));
    Held<CAdvSurface> target(Make(4, 4, 0));
    RECT changed{};
    auto* pFade =
        dynamic_cast<CFadeEffect*>(Create("FadeEffect", CFadeEffect::kThroughColor, true));
    ASSERT_EQ(pFade->Init(*target.p, *source.p, 1), 1);
    ASSERT_NE(pFade->GetColorSurface(), nullptr);
    pFade->EffectShowPage(*target.p, *from.p, 0.25, &changed);
    EXPECT_EQ(Pixel(target.p, 1, 1) & 0xFF, 101u); // half the old page, half black
    pFade->EffectShowPage(*target.p, *from.p, 0.5, &changed);
    EXPECT_EQ(Pixel(target.p, 1, 1) & 0xFFFFFF, 0u);
    pFade->EffectShowPage(*target.p, *from.p, 1.0, &changed);
    // The source has 100: even at full level the blend loses one step, which is the tolerance
    // NearRows allows.
    EXPECT_EQ(Pixel(target.p, 1, 1) & 0xFF, 99u);
    // A second run makes a fresh colour surface and lets the first go.
    CAdvSurface* pFirst = pFade->GetColorSurface();
    // Holds the first surface past the second Init. Otherwise its memory could be reused, and the
    // comparison of addresses would say nothing. The final Release returning 0 shows that the
    // effect had given up its own reference.
    pFirst->AddRef();
    ASSERT_EQ(pFade->Init(*target.p, *source.p, 1), 1);
    EXPECT_NE(pFade->GetColorSurface(), pFirst);
    EXPECT_EQ(pFirst->Release(), 0);

    // Echo copies at the ends are drawn with alpha 0: nothing beside the object.
    Held<CAdvSurface> stage(Make(20, 8, 0));
    CEffectBase* pEcho = Create("FadeEffect", CFadeEffect::kEcho, true);
    pEcho->Init(*stage.p, *source.p, 0);
    POINT at{8, 2};
    pEcho->EffectShowObject(*stage.p, &at, 1.0, &changed);
    EXPECT_EQ(Pixel(stage.p, 7, 3), 0u);
    // The changed area covers the echo copies even when they are invisible: it starts at 2, six
    // columns left of the object at 8.
    EXPECT_EQ(changed.left, 2);
    pEcho->EffectShowObject(*stage.p, &at, 0.5, &changed);
    EXPECT_NE(Pixel(stage.p, 7, 3), 0u);

    CFader fader;
    fader.SetType(CFader::kRgb32);
    fader.SetLevel(1.0);
    DWORD first = 0xFFFFFF, second = 0, out = 0;
    // Level 1.0 gives all the weight to the last source, here white. Each channel comes out as
    // 0xFE instead of 0xFF, the one level lost.
    fader.Blend32(&out, &second, &first, 1);
    EXPECT_EQ(out, 0xFEFEFEu);
    fader.SetType(CFader::kPalette8);
    fader.SetLevel(0.5);
    // At half level the two rows are complements of each other, 10101010 and 01010101, which makes
    // a checkerboard.
    EXPECT_EQ(CFader::GetDitherPattern()[0], 0xAA);
    EXPECT_EQ(CFader::GetDitherPattern()[1], 0x55);
    fader.SetType(CFader::kRgb565);
    fader.SetLevel(0.5);
    WORD a = 0xFFFF, b = 0, mixed = 0;
    fader.Blend16(&mixed, &b, &a, 1);
    // Half of white in each field, rounded down: 31 gives 15 in the five-bit fields and 63 gives
    // 31 in the six-bit one.
    EXPECT_EQ(mixed, (15 << 11) | (31 << 5) | 15);
    fader.FreeTable();
    fader.Blend16(&mixed, &b, &a, 1); // no table: no-op rather than a crash
    // Freeing the table does not reset the type.
    EXPECT_EQ(fader.GetType(), CFader::kRgb565);
}

TEST_F(EffectFrameTest, AFadeWithoutItsColourSurfaceRefusesTheRun)
{
    Held<CAdvSurface> source(Make(4, 4, RGB(100, 100, 100)));
    Held<CAdvSurface> target(Make(4, 4, 0));
    auto* pFade =
        dynamic_cast<CFadeEffect*>(Create("FadeEffect", CFadeEffect::kThroughColor, true));
    // Has to come after the two surfaces and the effect are made, and before Init, which is where
    // the colour surface is created.
    m_manager.reset(); // no display manager: no colour surface can be made
    EXPECT_EQ(pFade->Init(*target.p, *source.p, 1), 0);
    RECT changed{};
    // A frame played after a refused Init reports 0 and leaves the page as it was.
    EXPECT_EQ(pFade->EffectShowPage(*target.p, *target.p, 0.3, &changed), 0);
    EXPECT_EQ(Pixel(target.p, 0, 0), 0u);
}

TEST_F(EffectFrameTest, PixelizeSamplesStayWithinTheRow)
{
    // 25 columns at x = 0.49: blocks 3 wide and 4 high; the last block starts at column 24
    // and its centre column 25 lies past the row's end.
    Held<CAdvSurface> source(NewPage(25, 40));
    Held<CAdvSurface> from(OldPage(25, 40));
    Held<CAdvSurface> target(Make(25, 40, 0));
    CEffectBase* pPixelize = Create("PixelizeEffect");
    pPixelize->Init(*target.p, *source.p, 1);
    RECT changed{};
    ASSERT_EQ(pPixelize->EffectShowPage(*target.p, *from.p, 0.99, &changed), 1);
    // Near the end of the run the samples come from the new page, and before the middle, as at
    // 0.49 below, from the old one.
    EXPECT_EQ(Pixel(target.p, 24, 0), Pixel(source.p, 24, 0));
    EXPECT_EQ(pPixelize->EffectShowPage(*target.p, *from.p, 0.0, &changed), 1);
    EXPECT_TRUE(SameRows(target.p, from.p, 0, 40));
    pPixelize->EffectShowPage(*target.p, *from.p, 0.49, &changed);
    EXPECT_EQ(Pixel(target.p, 24, 0), Pixel(from.p, 24, 0)); // the last column, not past it
    // A block takes its colour from its centre column and its top row. Pixel (0, 5) lies in
    // columns 0 to 2 and rows 4 to 7, so it shows (1, 4); pixel (5, 11) lies in columns 3 to 5 and
    // rows 8 to 11, so it shows (4, 8).
    EXPECT_EQ(Pixel(target.p, 0, 5), Pixel(from.p, 1, 4));
    EXPECT_EQ(Pixel(target.p, 5, 11), Pixel(from.p, 4, 8));
}

TEST_F(EffectFrameTest, TheRunLengthIndexOfAnAllSevenMask)
{
    Held<CAdvSurface> source(NewPage(4, 3));
    CPictureEffectBase engine;
    ASSERT_EQ(engine.Attach(nullptr, source.p, 1), 1);
    engine.SetMask(std::vector<BYTE>(12, 7));
    ASSERT_EQ(engine.BuildIndex(), 1);
    const std::vector<BYTE>& index = engine.GetIndex();
    const std::vector<BYTE> seven = {0, 0, 1,    1, 1, 0, 0x80, 1, 0, 0, 1,    1,
                                     1, 0, 0x80, 1, 0, 0, 1,    1, 1, 0, 0x80, 0};
    // There are 256 levels: 7 empty ones before level 7, the 24 bytes of level 7 itself, and 248
    // empty ones after it. An empty level takes 3 bytes, which gives 21 + 24 + 744 = 789.
    ASSERT_EQ(index.size(), 7 * 3 + seven.size() + 248 * 3u);
    EXPECT_EQ(std::vector<BYTE>(index.begin() + engine.GetLevelStart(7),
                                index.begin() + engine.GetLevelStart(8)),
              seven);
    for (int level : {0, 6, 8, 255})
        EXPECT_EQ(index[static_cast<size_t>(engine.GetLevelStart(level)) + 1], 0x80) << level;
    // Building the index uses up the mask, so another build needs SetMask first.
    EXPECT_TRUE(engine.GetMask().empty());

    // Playing 0.1, 0.1, 0.5: level 7 lies below 25, so the whole picture is in by then.
    Held<CAdvSurface> target(Make(4, 3, 0));
    RECT changed{};
    // The level is the position times 255, cut to a whole number. 0.02 gives 5, still below 7, so
    // nothing is drawn; 0.1 in the next call gives 25 and takes in level 7.
    engine.ShowPage(*target.p, *target.p, 0.02, &changed); // up to level 5
    EXPECT_EQ(Pixel(target.p, 0, 0), 0u);
    engine.ShowPage(*target.p, *target.p, 0.1, &changed);
    EXPECT_EQ(engine.GetLastLevel(), 25);
    EXPECT_TRUE(SameRows(target.p, source.p, 0, 3));
}

TEST_F(EffectFrameTest, TilesOfARandomOrderAndUncoveredGreys)
{
    Held<CAdvSurface> source(NewPage(10, 10));
    Held<CAdvSurface> target(Make(10, 10, 0));
    auto* pTile = dynamic_cast<CTileEffect*>(Create("TileEffect", 5, true)); // size 5, random
    ASSERT_EQ(pTile->Init(*target.p, *source.p, 0), 1);
    // Refers to the effect's own mask, so it has to be read before DestroyEffect.
    const std::vector<BYTE>& mask = pTile->GetEngine().GetMask();
    ASSERT_EQ(mask.size(), 100u);
    // The register visits 1, 12, 6, 3, 13, ..., 2, 1: tiles 1, 3 and 2 in falling greys.
    EXPECT_EQ(mask[2 * 10 + 7], 255);
    EXPECT_EQ(mask[7 * 10 + 7], 252);
    // Each step of the register uses up one grey, even when its number is no tile of this 2 by 2
    // layout. Tile 3 comes fourth and gets 255 - 3 = 252; tile 2 is the last of the 15 states and
    // gets 255 - 14 = 241. The register never holds 0, which is why tile 0 stays unpainted.
    EXPECT_EQ(mask[7 * 10 + 2], 241);
    EXPECT_EQ(mask[2 * 10 + 2], 0); // tile 0 is never painted
    pTile->DestroyEffect();
}

/// The grey masks drawn through GDI, pinned by a checksum of every level: a change to how
/// they are drawn must keep each pixel's grey.
TEST_F(EffectFrameTest, DrawnMasksKeepEveryGrey)
{
    struct
    {
        const char* type;
        DWORD subType;
        unsigned long long checksum;
    } const cases[] = {
        {"ShapeZoomEffect", 0, 9616730928498545206ull},
        {"ShapeZoomEffect", 1, 9773020029792547240ull},
        {"ShapeZoomEffect", 2, 9213177052538825465ull},
        {"ShapeZoomEffect", 3, 10581444996725467893ull},
        {"TileEffect", 5, 15938246365370142092ull},
        {"TileEffect", 2, 8065173732433977424ull},
        {"TileEffect", (1u << 16) + 5, 8665382685089680883ull},
        {"TileEffect", (2u << 16) + 10, 5278028840725053309ull},
        {"TileEffect", (4u << 16) + 5, 9267950371573689512ull},
        {"TileEffect", (8u << 16) + 2, 4206413200688356444ull},
    };
    // Neither 97 nor 61 is a multiple of the tile sizes used, so the masks include tiles cut off
    // at the right and bottom edges.
    Held<CAdvSurface> source(NewPage(97, 61));
    Held<CAdvSurface> target(Make(97, 61, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.subType);
        CEffectBase* pEffect = Create(c.type, c.subType, true);
        // Seeded again for each case, so that a checksum does not depend on the rows before it or
        // on their order.
        std::srand(3);
        ASSERT_EQ(pEffect->Init(*target.p, *source.p, 0), 1);
        const auto* pShape = dynamic_cast<CShapeZoomEffect*>(pEffect);
        // An effect that is no shape zoom is taken to be a tile effect, and the second cast is not
        // checked. A row with another type needs a branch of its own here.
        const std::vector<BYTE>& mask =
            pShape ? pShape->GetEngine().GetMask()
                   : dynamic_cast<CTileEffect*>(pEffect)->GetEngine().GetMask();
        ASSERT_EQ(mask.size(), 97u * 61u);
        unsigned long long checksum = 1469598103934665603ull; // FNV-1a
        // The running product is multiplied after each grey, so the order of the pixels counts as
        // well as their values. Overflow wraps, as unsigned arithmetic defines.
        for (BYTE grey : mask)
            checksum = (checksum ^ grey) * 1099511628211ull;
        EXPECT_EQ(checksum, c.checksum);
        pEffect->DestroyEffect();
    }
}

TEST_F(EffectFrameTest, ExplodePiecesAreRepeatableAndAlwaysEnd)
{
    Held<CAdvSurface> source(NewPage(40, 30));
    Held<CAdvSurface> target(Make(40, 30, 0));
    auto* pExplode = dynamic_cast<CExplodeEffect*>(Create("ExplodeEffect", 6, true));
    std::srand(11);
    ASSERT_EQ(pExplode->Init(*target.p, *source.p, 1), 1);
    // A copy, not a reference: the second Init below replaces the effect's pieces, and the two
    // sets are then compared.
    const auto pieces = pExplode->GetPieces();
    ASSERT_GE(pieces.size(), 4u);
    ASSERT_EQ(pieces.size() % 2, 0u);
    long area = 0;
    // Pieces come in pairs, the two triangles of one rectangle, with the upper right one first.
    // The area is therefore added once per pair, and it must come to the whole page of 1200
    // pixels.
    for (size_t i = 0; i < pieces.size(); i += 2) {
        const RECT& r = pieces[i].rect;
        EXPECT_TRUE(pieces[i].bUpperRight);
        EXPECT_FALSE(pieces[i + 1].bUpperRight);
        EXPECT_GE(r.right - r.left, 6);
        EXPECT_GE(r.bottom - r.top, 6);
        EXPECT_EQ(pieces[i].growth, 0);
        area += (r.right - r.left) * (r.bottom - r.top);
    }
    EXPECT_EQ(area, 40 * 30);
    // The same seed before the same Init has to give the same cuts and pivots.
    std::srand(11);
    pExplode->Init(*target.p, *source.p, 1);
    ASSERT_EQ(pExplode->GetPieces().size(), pieces.size());
    EXPECT_EQ(pExplode->GetPieces().back().pivot.x, pieces.back().pivot.x);

    // A minimum piece size of 0 is taken as 1: the cutting ends.
    auto* pZero =
        dynamic_cast<CExplodeEffect*>(Create("ExplodeEffect", CExplodeEffect::kGrow, true));
    ASSERT_EQ(pZero->Init(*target.p, *source.p, 1), 1);
    EXPECT_GT(pZero->GetPieces().size(), 2u);
    for (const auto& piece : pZero->GetPieces())
        EXPECT_EQ(piece.growth, 2);

    // In reverse at the end every piece of the new page lies in its own place.
    auto* pReverse =
        dynamic_cast<CExplodeEffect*>(Create("ExplodeEffect", CExplodeEffect::kReverse | 8, true));
    Held<CAdvSurface> from(OldPage(40, 30));
    pReverse->Init(*target.p, *source.p, 1);
    RECT changed{};
    pReverse->EffectShowPage(*target.p, *from.p, 1.0, &changed);
    // The folder has to exist before the picture is saved into it.
    std::filesystem::create_directories(PX8_GALLERY_DIR);
    surfacepng::Save(target.p, PX8_GALLERY_DIR "/effect-explode-reverse-end.png", 4);
    // The triangles' texels are mapped corner to corner: colours near their own, seams aside.
    int near = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const DWORD p = Pixel(target.p, x, y);
            const DWORD q = Pixel(source.p, x, y);
            // Each comparison adds 1 or 0. Only blue and green are looked at, since they carry the
            // position in the gradient.
            near +=
                std::abs(static_cast<int>(p & 0xFF) - static_cast<int>(q & 0xFF)) < 24
                && std::abs(static_cast<int>((p >> 8) & 0xFF) - static_cast<int>((q >> 8) & 0xFF))
                       < 24;
        }
    // At least 901 of the 1200 pixels have to match; the rest is left for the seams and the grid
    // lines.
    EXPECT_GT(near, 40 * 30 * 3 / 4);
}

TEST_F(EffectFrameTest, RasterEffectsAreTheIdentityAtBothEnds)
{
    Held<CAdvSurface> source(NewPage(48, 40));
    Held<CAdvSurface> from(OldPage(48, 40));
    RECT changed{};
    for (DWORD kind : {0u, (12u << 16) | 2u, 3u}) {
        SCOPED_TRACE(kind);
        Held<CAdvSurface> target(Make(48, 40, 0));
        CEffectBase* pWave = Create("WaveEffect", kind, true);
        ASSERT_EQ(pWave->Init(*target.p, *source.p, 1), 1);
        EXPECT_EQ(pWave->EffectShowPage(*target.p, *from.p, 0.0, &changed), 1);
        // Compared with a tolerance because the wave draws through a fader, which may lose a level
        // per channel.
        EXPECT_TRUE(NearRows(target.p, from.p, 0, 40));
        pWave->EffectShowPage(*target.p, *from.p, 1.0, &changed);
        EXPECT_TRUE(NearRows(target.p, source.p, 0, 40));
        pWave->DestroyEffect();
        // Ending the run also frees the fader's table; the effect object itself lives on and can
        // be asked.
        EXPECT_FALSE(dynamic_cast<CWaveEffect*>(pWave)->GetFader().HasTable());
    }
    // A stored period of 0 is taken as 30.
    auto* pFlat = dynamic_cast<CWaveEffect*>(Create("WaveEffect"));
    BYTE record[] = {0, 2, 0, 0, 0};
    CJInStream in(record, sizeof record, false);
    ASSERT_EQ(pFlat->LoadM7(&in, 2), 1);
    EXPECT_EQ(pFlat->GetPeriod(), 30);
    Held<CAdvSurface> waved(Make(48, 40, 0));
    pFlat->Init(*waved.p, *source.p, 1);
    EXPECT_EQ(pFlat->EffectShowPage(*waved.p, *from.p, 0.5, &changed), 1);

    // The roll: the band alone at 0; every row at 1.
    Held<CAdvSurface> rolled(OldPage(48, 40));
    CEffectBase* pRoll = Create("RollEffect");
    pRoll->Init(*rolled.p, *source.p, 1);
    pRoll->EffectShowPage(*rolled.p, *from.p, 0.0, &changed);
    // The band takes rows 0 to 3 and shows the new page upside down: row 0 has source row 7 and
    // row 3 has row 4. From row 4 on the old page is untouched.
    EXPECT_EQ(Pixel(rolled.p, 3, 0), Pixel(source.p, 3, 7)); // rows 7 down to 4 mirrored
    EXPECT_TRUE(SameRows(rolled.p, from.p, 4, 40));
    pRoll->EffectShowPage(*rolled.p, *from.p, 1.0, &changed);
    EXPECT_TRUE(SameRows(rolled.p, source.p, 0, 40));
    // Under 20 rows the band is a single row, drawn without shading.
    Held<CAdvSurface> low(NewPage(48, 12));
    Held<CAdvSurface> lowTarget(Make(48, 12, 0));
    // A new Init lets the same effect run on a page of another size.
    pRoll->Init(*lowTarget.p, *low.p, 1);
    pRoll->EffectShowPage(*lowTarget.p, *lowTarget.p, 0.5, &changed);
    // Mirrored in a band of one row, row 6 shows the row just below it, 7.
    EXPECT_EQ(Pixel(lowTarget.p, 5, 6), Pixel(low.p, 5, 7));

    // The page flip changes nothing at 0 and shows the whole new page at 1.
    for (int h : {40, 7}) {
        Held<CAdvSurface> flipSource(NewPage(48, h));
        Held<CAdvSurface> flipFrom(OldPage(48, h));
        Held<CAdvSurface> flipped(OldPage(48, h));
        CEffectBase* pFlip = Create("PageFlipEffect");
        pFlip->Init(*flipped.p, *flipSource.p, 1);
        pFlip->EffectShowPage(*flipped.p, *flipFrom.p, 0.0, &changed);
        EXPECT_TRUE(SameRows(flipped.p, flipFrom.p, 0, h));
        // The frames between draw on the same page, so the last one also has to replace all they
        // left behind. The sum of tenths may stop just short of 1, which is why the end is played
        // by a call of its own.
        for (double x = 0.1; x < 1; x += 0.1)
            pFlip->EffectShowPage(*flipped.p, *flipFrom.p, x, &changed);
        pFlip->EffectShowPage(*flipped.p, *flipFrom.p, 1.0, &changed);
        EXPECT_TRUE(SameRows(flipped.p, flipSource.p, 0, h));
        pFlip->DestroyEffect();
    }
}

/// Every effect through a run of five frames, pages and objects, as a strip of frames that
/// must match its golden image.
TEST_F(EffectFrameTest, EveryEffectMatchesItsGoldenStrip)
{
    // The golden is named after the type alone, so a type can appear only once; a second row would
    // overwrite the first one's picture and be compared with the same file.
    struct
    {
        const char* type;
        DWORD subType;
    } runs[] = {
        {"NormalEffect", 0},     {"BlindEffect", 6},
        {"InterlaceEffect", 0},  {"CurtainEffect", 1},
        {"ZoomLinesEffect", 4},  {"CollapseEffect", 1},
        {"ExpandEffect", 2},     {"ZoomEffect", 16},
        {"Zoom4TilesEffect", 1}, {"WarpLineEffect", 1},
        {"StretchEffect", 1},    {"RunnerEffect", 0},
        {"ScrollEffect", 6},     {"StretchScrollEffect", 0},
        {"SpiralZoomEffect", 0}, {"ZoomFlipEffect", 0},
        {"PanInOutEffect", 0},   {"TwistEffect", 0},
        {"FadeEffect", 0},       {"PixelizeEffect", 0},
        {"ShapeZoomEffect", 1},  {"TileEffect", (8u << 16) + 5},
        {"RotateEffect", 90},    {"FlytOutEffect", 0},
        {"ExplodeEffect", 6},    {"WaveEffect", (8u << 16) + 2},
        {"RollEffect", 0},       {"PageFlipEffect", 0},
        {"RandomEffect", 0},
    };
    const int w = 48;
    const int h = 32;
    const double steps[] = {0.0, 0.25, 0.5, 0.75, 1.0};
    std::filesystem::create_directories(PX8_GALLERY_DIR);
    for (const auto& run : runs) {
        SCOPED_TRACE(run.type);
        Held<CAdvSurface> source(NewPage(w, h));
        Held<CAdvSurface> from(OldPage(w, h));
        // Five frames of 48 columns with four gaps of 2 make 248 columns, and two rows of 32 with
        // one gap make 66. Frame i starts at column i * 50.
        Held<CAdvSurface> strip(Make(w * 5 + 8, h * 2 + 2, RGB(40, 40, 40)));
        CEffectBase* pEffect = Create(run.type, run.subType, true);
        ASSERT_NE(pEffect, nullptr);
        // Page frames, top row of the strip.
        Held<CAdvSurface> page(OldPage(w, h));
        std::srand(5);
        pEffect->Init(*page.p, *source.p, 1);
        RECT changed{};
        for (int i = 0; i < 5; ++i) {
            // All page frames go onto the same surface in rising order, because an effect may draw
            // only what has changed since its last frame.
            pEffect->EffectShowPage(*page.p, *from.p, steps[i], &changed);
            strip->Copy(i * (w + 2), 0, page.p, nullptr, nullptr);
        }
        pEffect->DestroyEffect();
        // Object frames on a grey stage, bottom row.
        Held<CAdvSurface> stage(Make(w, h, RGB(90, 90, 90)));
        Held<CAdvSurface> object(NewPage(w / 2, h / 2));
        // Seeded again so that the object frames do not depend on how many random numbers the page
        // run used.
        std::srand(5);
        // An effect may refuse to run on an object. The bottom row then keeps the strip's grey,
        // and the golden holds it that way.
        if (pEffect->Init(*stage.p, *object.p, 0) == 1) {
            for (int i = 0; i < 5; ++i) {
                // Unlike the page, each object frame starts from a clean stage, so it shows the
                // object at that one position.
                Held<CAdvSurface> frame(Make(w, h, RGB(90, 90, 90)));
                // The object is half as large as the stage, so a quarter of each side centres it:
                // 24 by 16 pixels at (12, 8).
                POINT at{w / 4, h / 4};
                pEffect->EffectShowObject(*frame.p, &at, steps[i], &changed);
                strip->Copy(i * (w + 2), h + 2, frame.p, nullptr, nullptr);
            }
        }
        pEffect->DestroyEffect();
        const std::string name = std::string("effect-") + run.type + ".png";
        const std::string gallery = std::string(PX8_GALLERY_DIR "/") + name;
        // Saved before the comparison, so that a failing effect leaves its picture to look at.
        EXPECT_TRUE(surfacepng::Save(strip.p, gallery, 2));
        const std::vector<unsigned char> golden =
            surfacepng::ReadFile(std::string(PX8_TEST_DATA "/effects/") + name);
        EXPECT_FALSE(golden.empty()) << "no golden for " << gallery;
        // The encoded files are compared, not the pixels, so a change in the PNG encoding fails
        // here too. A missing golden is reported once above and not again as a difference.
        if (!golden.empty())
            EXPECT_EQ(surfacepng::Encode(strip.p, 2), golden) << "compare " << gallery;
    }
}

} // namespace
