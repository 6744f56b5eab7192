/*
 * Exercises surfaces from creation to a composited page: lending of device contexts and locks,
 * clipping, fills, keyed and blended copies, masks and turned drawing. Most tests make small
 * surfaces through the fixture, draw, and read single pixels back. The turned draws go further:
 * texels carry their own coordinates as colour, so TurnRead and a decoder can tell what each page
 * pixel shows, and TurnFaults compares that with positions computed independently. Some tests also
 * save pictures to a gallery folder, and one compares its picture with a stored golden image.
 */
#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Px8ImpExp/DibSurface.h>
#include <Px8ImpExp/SurfaceDC.h>

#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using SurfaceTest = SurfaceFixture;

// A second request for the device context or the lock gets null until the first is returned, so
// callers must pair GetDC with ReleaseDC and Lock with Unlock.
TEST_F(SurfaceTest, ADibSurfaceLendsOneDcAndOneLockAtATime)
{
    // The counters are static and shared by all surfaces, so the test compares with their values
    // before the creation rather than with zero.
    const LONG before = CSurfaceBase::GetSurfaceCount();
    const std::int64_t bytes = CSurfaceBase::GetPixelMemory();
    CSurface* surface = m_manager->CreateSurface(10, 5);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(CSurfaceBase::GetSurfaceCount(), before + 1);
    // 10 * 5 pixels of 4 bytes make 200.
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

    // The caller owns the returned block, which this pointer frees as an array of bytes.
    std::unique_ptr<BYTE[]> info(reinterpret_cast<BYTE*>(surface->GetBitmapInfo()));
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(info.get());
    EXPECT_EQ(header->biWidth, 10);
    // A negative height marks a top-down bitmap, whose first row in memory is the top one.
    EXPECT_EQ(header->biHeight, -5);
    EXPECT_EQ(header->biBitCount, 32);

    surface->Release();
    EXPECT_EQ(CSurfaceBase::GetSurfaceCount(), before);
    EXPECT_EQ(CSurfaceBase::GetPixelMemory(), bytes);
    // A width or height of zero gives no surface at all.
    EXPECT_EQ(m_manager->CreateSurface(0, 5), nullptr);
    EXPECT_EQ(m_manager->CreateAdvSurface(5, 0, true), nullptr);
}

// The source rectangle is first limited to the source, then both rectangles are cut together. For
// a 10 x 10 source at (-4, -6), the destination loses 4 columns and 6 rows, leaving {0, 0, 6, 4},
// and the source begins at (4, 6). A source rectangle that starts outside the source does not
// shift the destination: {-5, -5, 20, 4} still lands at (0, 0).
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
        // A rectangle of zero width still counts as valid, as at x = 20. At x = 25 the right edge
        // is cut to 20, the width becomes -5 and the answer is FALSE.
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
        // A null source rectangle means the whole source, and a null clip means no limit but the
        // destination itself.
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
    // Together with the clip this leaves {2, 2, 4, 6}, because right and bottom edges are
    // exclusive; x = 4 is the first column not filled.
    const RECT rect{2, 2, 6, 6};
    const RECT clip{0, 0, 4, 8};
    EXPECT_TRUE(dest->Fill(&rect, RGB(255, 0, 0), &clip));
    EXPECT_EQ(Pixel(dest.p, 2, 2), 0xFF0000u);
    EXPECT_EQ(Pixel(dest.p, 3, 5), 0xFF0000u);
    EXPECT_EQ(Pixel(dest.p, 4, 2), 0x0000FFu) << "clipped";
    EXPECT_EQ(Pixel(dest.p, 1, 1), 0x0000FFu);

    Held<CAdvSurface> source(Make(3, 3, RGB(0, 255, 0)));
    SetPixel(source.p, 1, 1, 0xFF00FF);
    // A 3 x 3 source at (6, 6) has room for 2 x 2 pixels, so (7, 7) receives the source's middle
    // pixel, the magenta one.
    EXPECT_TRUE(dest->Copy(6, 6, source.p, nullptr, nullptr));
    EXPECT_EQ(Pixel(dest.p, 6, 6), 0x00FF00u);
    EXPECT_EQ(Pixel(dest.p, 7, 7), 0xFF00FFu) << "a plain copy takes the key colour too";
    EXPECT_EQ(Pixel(dest.p, 5, 5), 0x0000FFu);

    // The key takes effect from here on; Copy above ran before it was set. Magenta has the same
    // value as a COLORREF and as a pixel.
    source->SetColorKey(RGB(255, 0, 255));
    EXPECT_TRUE(dest->Blt(0, 0, source.p, nullptr, nullptr));
    EXPECT_EQ(Pixel(dest.p, 0, 0), 0x00FF00u);
    EXPECT_EQ(Pixel(dest.p, 1, 1), 0x0000FFu) << "the key leaves the destination";
    EXPECT_FALSE(dest->Blt(20, 20, source.p, nullptr, nullptr)) << "nothing left to draw";
}

// A keyed copy must write alpha together with colour. Otherwise the copied pixels would stay
// invisible on a transparent layer, or the key's pixels would turn opaque black.
TEST_F(SurfaceTest, AKeyedSourceMakesTheDestinationOpaqueExactlyWhereColourWasCopied)
{
    Held<CAdvSurface> dest(Make(4, 4, RGB(0, 0, 0), true));
    // Starting from a fully transparent destination makes every alpha write visible.
    dest->GetAlphaChannel()->Fill(nullptr, 0);
    Held<CAdvSurface> source(Make(2, 2, RGB(10, 20, 30)));
    SetPixel(source.p, 0, 0, 0xFF00FF);
    source->SetColorKey(RGB(255, 0, 255));
    EXPECT_TRUE(dest->Blt(1, 1, source.p, nullptr, nullptr));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // The source covers 1 to 2 both ways, and its keyed pixel (0, 0) falls on (1, 1).
            const bool copied = x >= 1 && x <= 2 && y >= 1 && y <= 2 && !(x == 1 && y == 1);
            EXPECT_EQ(Byte(dest->GetAlphaChannel(), x, y), copied ? 255 : 0) << x << "," << y;
            EXPECT_EQ(Pixel(dest.p, x, y), copied ? 0x0A141Eu : 0u) << x << "," << y;
        }
}

TEST_F(SurfaceTest, BlendBltFromNothingToBlt)
{
    Held<CAdvSurface> white(Make(2, 2, RGB(255, 255, 255)));
    Held<CAdvSurface> dest(Make(2, 2, RGB(0, 0, 0)));
    // Opacity 0 counts as success and leaves the destination as it was.
    EXPECT_TRUE(dest->BlendBlt(0, 0, white.p, 0, nullptr, nullptr));
    EXPECT_EQ(Pixel(dest.p, 0, 0), 0u);
    // White at 128 over black gives 128, or 0x80, in each channel.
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
    // Scaling the alpha of 255 by an opacity of 128 rounds down to 127.
    EXPECT_EQ(Byte(empty->GetAlphaChannel(), 0, 0), 127);
    // The source alone over an empty destination: white, to the paired form's last bit.
    EXPECT_GE(Pixel(empty.p, 0, 0) & 0xFF, 0xFEu);
}

// A channel must match its surface in width and height. One of another size is dropped without an
// error, so a caller has to read the channel back to know whether it was taken.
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
    // Counts the call and passes it on, so the drawing stays real while the test sees which path
    // StretchCopy chose.
    BOOL StretchBltGDI(const RECT* pDestRect, CSurfaceBase* pSource, const RECT* pSrcRect,
                       const RECT* pClip) override
    {
        ++stretches;
        return CDibSurface::StretchBltGDI(pDestRect, pSource, pSrcRect, pClip);
    }
    int stretches = 0;
};

// Rectangles of equal size take the plain copy; GDI is needed only when the size changes.
TEST_F(SurfaceTest, StretchCopyOfTheSameSizeCopiesWithoutGdi)
{
    CountingSurface* dest = new CountingSurface;
    ASSERT_TRUE(dest->Create(8, 8));
    // The object is created with new and given up through Release, which Held calls at the end.
    Held<CountingSurface> held(dest);
    Held<CAdvSurface> source(Make(4, 4, RGB(0, 128, 0)));
    // 4 x 4 pixels, the same size as the source, so nothing has to be stretched.
    const RECT same{2, 2, 6, 6};
    EXPECT_TRUE(dest->StretchCopy(&same, source->GetSurface(), nullptr, nullptr));
    EXPECT_EQ(dest->stretches, 0);
    EXPECT_EQ(Pixel(dest, 5, 5), 0x008000u);
    // A null rectangle means the whole 8 x 8 destination, which doubles the source and costs the
    // one GDI stretch.
    EXPECT_TRUE(dest->StretchCopy(nullptr, source->GetSurface(), nullptr, nullptr));
    EXPECT_EQ(dest->stretches, 1);
    EXPECT_EQ(Pixel(dest, 0, 0), 0x008000u);
    EXPECT_EQ(Pixel(dest, 7, 7), 0x008000u);
    // With no width there is nothing to draw, and that counts as success.
    const RECT empty{3, 3, 3, 9};
    EXPECT_TRUE(dest->StretchCopy(&empty, source->GetSurface(), nullptr, nullptr));
}

// Follows one surface from a colour key to an alpha channel. MakeAlphaFromColorKey uses the key
// up, so MakeShapeMask takes the shape from the key before that call and from the alpha after it.
TEST_F(SurfaceTest, ColourKeysBecomeAlphaAndShapes)
{
    Held<CAdvSurface> surface(Make(3, 2, RGB(1, 2, 3)));
    EXPECT_FALSE(surface->MakeAlphaFromColorKey()) << "no key";
    SetPixel(surface.p, 1, 0, 0xFF00FF);
    surface->SetColorKey(RGB(255, 0, 255));

    // The arguments are the border on every side, the value outside the shape and the value
    // inside. A border of 2 makes 3 x 2 into 7 x 6 and moves surface pixel (0, 0) to (2, 2), so
    // the keyed pixel (1, 0) is found at (3, 2).
    Held<CAlphaChannel> shape(surface->MakeShapeMask(2, 10, 200));
    ASSERT_NE(shape.p, nullptr);
    EXPECT_EQ(shape->GetWidth(), 7);
    EXPECT_EQ(shape->GetHeight(), 6);
    EXPECT_EQ(Byte(shape.p, 0, 0), 10);
    EXPECT_EQ(Byte(shape.p, 2, 2), 200);
    EXPECT_EQ(Byte(shape.p, 3, 2), 10) << "the key is outside";

    EXPECT_TRUE(surface->MakeAlphaFromColorKey());
    // -1 stands for no key.
    EXPECT_EQ(surface->GetColorKey(), -1);
    ASSERT_NE(surface->GetAlphaChannel(), nullptr);
    EXPECT_EQ(Byte(surface->GetAlphaChannel(), 1, 0), 0);
    EXPECT_EQ(Byte(surface->GetAlphaChannel(), 0, 0), 255);

    // With alpha, the shape is the alpha thresholded at 128.
    SetByte(surface->GetAlphaChannel(), 2, 1, 127);
    Held<CAlphaChannel> thresholded(surface->MakeShapeMask(0, 0, 255));
    // 127 is just below the threshold and counts as outside.
    EXPECT_EQ(Byte(thresholded.p, 2, 1), 0);
    EXPECT_EQ(Byte(thresholded.p, 0, 1), 255);
}

// CSurfaceDC borrows the surface's device context for its own lifetime and restricts drawing to
// the clip.
TEST_F(SurfaceTest, ASurfaceDcDrawsIntoThePixelsWithinItsClip)
{
    Held<CAdvSurface> surface(Make(10, 10, RGB(0, 0, 0)));
    const RECT clip{0, 0, 5, 10};
    {
        CSurfaceDC dc(surface.p, &clip);
        ASSERT_NE(dc.GetHDC(), nullptr);
        EXPECT_EQ(surface->GetDC(), nullptr) << "lent";
        HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
        // The fill asks for the whole surface, so the untouched pixel at x = 5 shows the clip at
        // work.
        const RECT all{0, 0, 10, 10};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    // The pixels are read after the scope has ended, when the device context has been returned.
    EXPECT_EQ(Pixel(surface.p, 4, 4), 0xFF0000u);
    EXPECT_EQ(Pixel(surface.p, 5, 4), 0u);
    HDC hdc = surface->GetDC();
    EXPECT_NE(hdc, nullptr) << "given back";
    surface->ReleaseDC(hdc);
}

// A striped 20 x 12 picture with a marked corner, turned about its centre.
CAdvSurface* RotationSource(SurfaceFixture& fixture, CDisplayManager* manager)
{
    // The caller owns the returned surface. The picture is uneven so that a mirrored or wrongly
    // turned result can be told from the right one.
    CAdvSurface* source = manager->CreateAdvSurface(20, 12, false);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            // Columns alternate in stripes of four, light first.
            DWORD pixel = (x / 4) % 2 ? 0x2060C0 : 0xF0F0F0;
            if (x < 5 && y < 4)
                pixel = 0xE02020;
            SurfaceFixture::SetPixel(source, x, y, pixel);
        }
    (void)fixture;
    return source;
}

// Turns the picture by 30 degrees, given in radians, about the middle of a rectangle of its own
// size, so no stretching is mixed in.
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
    // The picture is saved before the comparison, so that there is something to look at when the
    // comparison fails.
    EXPECT_TRUE(surfacepng::Save(dest.p, gallery, 6));
    const std::vector<unsigned char> golden =
        surfacepng::ReadFile(PX8_TEST_DATA "/surface-turned.png");
    // ReadFile returns nothing for a file it cannot open, and the test stops here instead of
    // comparing with emptiness.
    ASSERT_FALSE(golden.empty());
    // Encoded bytes are compared, so the scale has to be the 6 the golden image was stored with.
    EXPECT_EQ(surfacepng::Encode(dest.p, 6), golden) << "compare " << gallery;
}

TEST_F(SurfaceTest, TurningASurfaceWithAlphaBlendsItsEdgesOntoTheDestination)
{
    Held<CAdvSurface> source(RotationSource(*this, m_manager.get()));
    Held<CAlphaChannel> alpha(m_manager->CreateAlphaChannel(20, 12));
    alpha->Fill(nullptr, 255);
    // The upper six rows are half transparent and the lower six stay opaque.
    const RECT half{0, 0, 20, 6};
    alpha->Fill(&half, 128);
    source->SetAlphaChannel(alpha.p);
    Held<CAdvSurface> dest(Make(40, 40, RGB(0, 0, 0), true));
    // An opaque destination has to remain opaque where the turned picture does not reach.
    dest->GetAlphaChannel()->Fill(nullptr, 255);
    const RECT rect{10, 14, 30, 26};
    EXPECT_TRUE(dest->DrawRotated(&rect, -0.3, POINT{20, 20}, source.p, nullptr, nullptr));
    EXPECT_EQ(Pixel(dest.p, 0, 0), 0u) << "outside the turned shape nothing changes";
    EXPECT_EQ(Byte(dest->GetAlphaChannel(), 0, 0), 255);
    EXPECT_NE(Pixel(dest.p, 20, 22), 0u);
    EXPECT_TRUE(surfacepng::Save(dest.p, PX8_GALLERY_DIR "/surface-turned-alpha.png", 6));
}

// Turned draws. Each texel tells where it came from: green 16 x + 8, blue 16 y + 8; red marks
// the border (0xF0), the diagonal (0xA0) and the inside (0x50). The page is black.
constexpr int kTurnWidth = 15;
constexpr int kTurnHeight = 9;
constexpr int kTurnPageWidth = 48;
constexpr int kTurnPageHeight = 40;
constexpr double kTurnDegrees = 0.01745329252; // as the objects convert their turn
// Its green is 0, while a texel's green is at least 8, so no ordinary texel can be taken for the
// key.
constexpr COLORREF kTurnKey = RGB(255, 0, 255);

// Runs from corner to corner with one texel in each column: for x = 7, 7 * 8 / 14 = 4.
bool TurnDiagonal(int x, int y)
{
    return y == x * (kTurnHeight - 1) / (kTurnWidth - 1);
}

// The border wins over the diagonal, so both ends of the diagonal have the border's red. Texel (3,
// 2) has green 56 and blue 40.
DWORD TurnTexel(int x, int y)
{
    const bool border = x == 0 || y == 0 || x == kTurnWidth - 1 || y == kTurnHeight - 1;
    const DWORD red = border ? 0xF0 : TurnDiagonal(x, y) ? 0xA0 : 0x50;
    return red << 16 | static_cast<DWORD>(16 * x + 8) << 8 | static_cast<DWORD>(16 * y + 8);
}

/// The texel a page pixel shows, none for the page; a blend may take one off a channel.
std::optional<POINT> TurnDecode(DWORD pixel)
{
    // No texel is black, since its green and blue are at least 8, so black can stand for the page.
    if ((pixel & 0xFFFFFF) == 0)
        return std::nullopt;
    // With one added, a green of 56 or a blended 55 both divide to 3; the offset of 8 keeps values
    // clear of the multiples of 16.
    return POINT{static_cast<int>((pixel >> 8 & 0xFF) + 1) / 16,
                 static_cast<int>((pixel & 0xFF) + 1) / 16};
}

/// A channel's texels are 1 + x + 15 y.
std::optional<POINT> TurnDecodeByte(DWORD value)
{
    // The one added to each byte keeps 0 free for the page. The largest value, 1 + 14 + 15 * 8 =
    // 135, still fits a byte.
    if (value == 0)
        return std::nullopt;
    return POINT{static_cast<int>(value - 1) % kTurnWidth,
                 static_cast<int>(value - 1) / kTurnWidth};
}

// Reads a surface row by row, so pixel (x, y) is at y * width + x, which TurnFaults relies on. The
// top byte of a 32-bit pixel is masked off because it carries no colour.
std::vector<DWORD> TurnRead(CSurfaceBase* surface)
{
    std::vector<DWORD> out;
    for (int y = 0; y < surface->GetHeight(); ++y)
        for (int x = 0; x < surface->GetWidth(); ++x)
            out.push_back(surface->GetBytesPerPixel() == 1
                              ? static_cast<DWORD>(SurfaceFixture::Byte(surface, x, y))
                              : SurfaceFixture::Pixel(surface, x, y) & 0xFFFFFF);
    return out;
}

struct TurnCase
{
    const char* what;
    double degrees;
    // The rectangle before turning, in page pixels; the centre below is in page pixels too.
    RECT dest;
    POINT centre;
    // The part of the source stretched over dest.
    RECT src;
};

// Besides plain angles, the cases cover a centre on the rectangle's corner, a 15 x 9 source
// doubled to 30 x 18, and a 10 x 7 part stretched to 15 x 10. Every quarter turn has to land
// within the page, because TurnQuarterPage does not check its index.
const TurnCase kTurnCases[] = {
    {"unturned", 0, {17, 15, 32, 24}, {24, 19}, {0, 0, kTurnWidth, kTurnHeight}},
    {"a quarter turn", 90, {17, 15, 32, 24}, {24, 19}, {0, 0, kTurnWidth, kTurnHeight}},
    {"a half turn", 180, {17, 15, 32, 24}, {24, 19}, {0, 0, kTurnWidth, kTurnHeight}},
    {"three quarters", 270, {17, 15, 32, 24}, {24, 19}, {0, 0, kTurnWidth, kTurnHeight}},
    {"a quarter back", -90, {17, 15, 32, 24}, {24, 19}, {0, 0, kTurnWidth, kTurnHeight}},
    {"45 degrees", 45, {17, 15, 32, 24}, {24, 19}, {0, 0, kTurnWidth, kTurnHeight}},
    {"7 degrees", 7, {17, 15, 32, 24}, {24, 19}, {0, 0, kTurnWidth, kTurnHeight}},
    {"a quarter turn about a corner",
     90,
     {17, 15, 32, 24},
     {17, 15},
     {0, 0, kTurnWidth, kTurnHeight}},
    {"a quarter turn stretched twice",
     90,
     {10, 11, 40, 29},
     {25, 20},
     {0, 0, kTurnWidth, kTurnHeight}},
    {"a part stretched unevenly and turned by 30", 30, {16, 14, 31, 24}, {23, 19}, {2, 1, 12, 8}},
};

/// What the page pixel (x, y) shows: the texel under its centre turned back, none outside.
/// Ambiguous where that point lies within a hair of a texel's edge.
struct TurnExpectation
{
    std::optional<POINT> texel;
    bool ambiguous;
};

// Works backwards from the page, so every page pixel gets one answer and no holes can arise. With
// y pointing down, a positive angle turns clockwise on the screen.
TurnExpectation TurnExpected(const TurnCase& c, int x, int y)
{
    const double a = c.degrees * kTurnDegrees;
    // Adding 0.5 takes the pixel's centre. Unturned, pixel 17 about centre 24 gives -6.5, then 0.5
    // from the left edge, which is texel 0.
    const double dx = x + 0.5 - c.centre.x;
    const double dy = y + 0.5 - c.centre.y;
    const double px = c.centre.x + std::cos(a) * dx + std::sin(a) * dy - c.dest.left;
    const double py = c.centre.y - std::sin(a) * dx + std::cos(a) * dy - c.dest.top;
    // Scales the offset within dest to the source part; for the doubled case each texel spans two
    // pixels.
    const double u = c.src.left + px * (c.src.right - c.src.left) / (c.dest.right - c.dest.left);
    const double v = c.src.top + py * (c.src.bottom - c.src.top) / (c.dest.bottom - c.dest.top);
    // On a texel's edge, rounding in the sines and cosines could fall either way, so such pixels
    // are not judged by this rule.
    const auto nearEdge = [](double t) { return std::abs(t - std::round(t)) < 1e-6; };
    TurnExpectation e{std::nullopt, nearEdge(u) || nearEdge(v)};
    // Left and top edges belong to the part, right and bottom edges do not, so neighbouring parts
    // would not overlap.
    if (u >= c.src.left && u < c.src.right && v >= c.src.top && v < c.src.bottom)
        e.texel = POINT{static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v))};
    return e;
}

/// A quarter turn in whole pixels: where each pixel of the rectangle lands, and its texel.
std::vector<std::optional<POINT>> TurnQuarterPage(const TurnCase& c)
{
    // All entries start empty, and those no pixel lands on stay page.
    std::vector<std::optional<POINT>> page(kTurnPageWidth * kTurnPageHeight);
    // Brings the angle to 0 to 3 quarter turns. C++ keeps the sign in a remainder, so -90 gives
    // -1, and adding 4 makes it 3, the same as 270.
    const int turns = (static_cast<int>(c.degrees) / 90 % 4 + 4) % 4;
    const int dw = c.dest.right - c.dest.left;
    const int dh = c.dest.bottom - c.dest.top;
    const int sw = c.src.right - c.src.left;
    const int sh = c.src.bottom - c.src.top;
    for (int j = 0; j < dh; ++j)
        for (int i = 0; i < dw; ++i) {
            // Twice the offset of the pixel's centre from the turn's centre, turned.
            int ex = 2 * (c.dest.left + i) + 1 - 2 * c.centre.x;
            int ey = 2 * (c.dest.top + j) + 1 - 2 * c.centre.y;
            // One quarter turn sends (ex, ey) to (-ey, ex), in whole numbers and without rounding.
            for (int k = 0; k < turns; ++k)
                std::tie(ex, ey) = std::pair(-ey, ex);
            // Doubled offsets are odd, so this division is exact. Pixel (17, 15) about (24, 19)
            // has offsets (-13, -7), which one turn makes (7, -13), and it lands on (27, 12).
            const int x = (2 * c.centre.x + ex - 1) / 2;
            const int y = (2 * c.centre.y + ey - 1) / 2;
            // The texel under the centre of pixel i: with 15 texels over 30 pixels, i = 1 gives 45
            // / 60 = 0 and i = 2 gives 75 / 60 = 1.
            page[static_cast<size_t>(y * kTurnPageWidth + x)] = POINT{
                c.src.left + (2 * i + 1) * sw / (2 * dw), c.src.top + (2 * j + 1) * sh / (2 * dh)};
        }
    return page;
}

bool TurnSame(const std::optional<POINT>& a, const std::optional<POINT>& b)
{
    // Two empty values are equal, and testing a first keeps them from being dereferenced.
    return a.has_value() == b.has_value() && (!a || (a->x == b->x && a->y == b->y));
}

std::string TurnText(const std::optional<POINT>& t)
{
    return t ? std::to_string(t->x) + "," + std::to_string(t->y) : "page";
}

/// The faults of a turned draw: pixels showing another texel than the one under their centre,
/// or, for a quarter turn, than the whole-pixel turn puts there; pixels drawn outside the clip
/// or drawn otherwise within it. The diagonal is hidden when keyed or masked away.
std::vector<std::string> TurnFaults(const TurnCase& c, const std::vector<DWORD>& page,
                                    const std::vector<DWORD>& clipped, const RECT& clip,
                                    std::optional<POINT> (*decode)(DWORD), bool bHidesDiagonal)
{
    // The expectation loses its diagonal texels when the draw is meant to leave them out, so the
    // page must show through there.
    const auto hide = [&](std::optional<POINT> t) {
        if (bHidesDiagonal && t && TurnDiagonal(t->x, t->y))
            t.reset();
        return t;
    };
    // 0 and 180 count as well, so unturned and half-turned draws also get the whole-pixel check.
    const bool quarter = static_cast<int>(c.degrees) % 90 == 0;
    const std::vector<std::optional<POINT>> turned =
        quarter ? TurnQuarterPage(c) : std::vector<std::optional<POINT>>();
    std::vector<std::string> faults;
    for (int y = 0; y < kTurnPageHeight; ++y)
        for (int x = 0; x < kTurnPageWidth; ++x) {
            const size_t at = static_cast<size_t>(y * kTurnPageWidth + x);
            const std::string where = std::to_string(x) + "," + std::to_string(y) + ": ";
            const std::optional<POINT> shown = decode(page[at]);
            const TurnExpectation e = TurnExpected(c, x, y);
            // Judges by the texel under the pixel's centre, except where that is ambiguous.
            if (!e.ambiguous && !TurnSame(shown, hide(e.texel)))
                faults.push_back(where + TurnText(shown) + " for " + TurnText(hide(e.texel)));
            // The whole-pixel turn has no ambiguous places, so here every page pixel is checked.
            if (quarter && !TurnSame(shown, hide(turned[at])))
                faults.push_back(where + TurnText(shown) + " for the whole-pixel turn's "
                                 + TurnText(hide(turned[at])));
            const bool within = PtInRect(&clip, POINT{x, y});
            // Raw values are compared, not decoded texels: a clip may not alter a drawn pixel even
            // by one step, and outside it the page must still be 0.
            if (clipped[at] != (within ? page[at] : 0))
                faults.push_back(where + (within ? "differs within the clip" : "outside the clip"));
        }
    return faults;
}

// Lists the first eight faults after the total, so that a wholly wrong draw does not flood the
// report.
std::string TurnFirst(const std::vector<std::string>& faults)
{
    std::string text = std::to_string(faults.size()) + " faults";
    for (size_t i = 0; i < faults.size() && i < 8; ++i)
        text += "\n  " + faults[i];
    return text;
}

// Crosses the drawn shapes instead of enclosing them; the unturned rectangle, for one, loses
// columns 17 to 19.
const RECT kTurnClip{20, 13, 33, 30};

// Runs every case through four kinds of source. Each combination is drawn twice on fresh pages,
// whole and clipped, and TurnFaults compares both with the computed turn.
TEST_F(SurfaceTest, ATurnedSurfaceShowsTheTexelUnderEachPixelCentre)
{
    // Turned plain, keyed (the diagonal is the key), masked (the diagonal's alpha is 0) and with
    // alpha onto a page with alpha; each unclipped and clipped.
    enum class Kind { Plain, Keyed, Masked, OntoAlpha };
    const std::pair<Kind, const char*> kinds[] = {
        {Kind::Plain, "plain"},
        {Kind::Keyed, "keyed"},
        {Kind::Masked, "masked"},
        {Kind::OntoAlpha, "with alpha onto alpha"},
    };
    // One page-wide column for each case, side by side.
    Held<CAdvSurface> gallery(
        Make(kTurnPageWidth * static_cast<int>(std::size(kTurnCases)), kTurnPageHeight, 0));
    for (const auto& [kind, kindName] : kinds) {
        const bool alpha = kind == Kind::Masked || kind == Kind::OntoAlpha;
        Held<CAdvSurface> source(Make(kTurnWidth, kTurnHeight, 0, alpha));
        for (int y = 0; y < kTurnHeight; ++y)
            for (int x = 0; x < kTurnWidth; ++x) {
                const bool key = kind == Kind::Keyed && TurnDiagonal(x, y);
                // The key is a COLORREF and has to be brought into pixel order before it is
                // written.
                SetPixel(source.p, x, y, key ? pixels::ToPixel(kTurnKey) : TurnTexel(x, y));
                // Alpha is either 0 or 255, so a texel is hidden or shown fully and no
                // half-blended colour could confuse the decoder.
                if (alpha)
                    SetByte(source->GetAlphaChannel(), x, y, TurnDiagonal(x, y) ? 0 : 255);
            }
        if (kind == Kind::Keyed)
            source->SetColorKey(kTurnKey);
        for (size_t n = 0; n < std::size(kTurnCases); ++n) {
            const TurnCase& c = kTurnCases[n];
            SCOPED_TRACE(std::string(kindName) + ", " + c.what);
            const auto draw = [&](const RECT* pClip) {
                CAdvSurface* page =
                    Make(kTurnPageWidth, kTurnPageHeight, 0, kind == Kind::OntoAlpha);
                // Over an opaque page an opaque texel keeps its own colour.
                if (page && page->GetAlphaChannel())
                    page->GetAlphaChannel()->Fill(nullptr, 255);
                EXPECT_TRUE(page->DrawRotated(&c.dest, c.degrees * kTurnDegrees, c.centre, source.p,
                                              &c.src, pClip));
                // The reference passes to the Held that receives it.
                return page;
            };
            Held<CAdvSurface> page(draw(nullptr));
            Held<CAdvSurface> clipped(draw(&kTurnClip));
            // All kinds but the plain one leave the diagonal out, hence the last argument.
            const std::vector<std::string> faults =
                TurnFaults(c, TurnRead(page.p), TurnRead(clipped.p), kTurnClip, TurnDecode,
                           kind != Kind::Plain);
            EXPECT_TRUE(faults.empty()) << TurnFirst(faults);
            // The pictures of the other kinds are checked but not saved.
            if (kind == Kind::Plain)
                gallery->Copy(static_cast<int>(n) * kTurnPageWidth, 0, page.p, nullptr, nullptr);
        }
    }
    EXPECT_TRUE(surfacepng::Save(gallery.p, PX8_GALLERY_DIR "/surface-turned-cases.png", 4));
}

// The same cases for single-byte channels. A byte is enough to number all 135 texels, and nothing
// is hidden because a channel has neither key nor mask here.
TEST_F(SurfaceTest, ATurnedChannelShowsTheByteUnderEachPixelCentre)
{
    Held<CAlphaChannel> source(m_manager->CreateAlphaChannel(kTurnWidth, kTurnHeight));
    for (int y = 0; y < kTurnHeight; ++y)
        for (int x = 0; x < kTurnWidth; ++x)
            SetByte(source.p, x, y, static_cast<BYTE>(1 + x + kTurnWidth * y));
    for (const TurnCase& c : kTurnCases) {
        SCOPED_TRACE(c.what);
        const auto draw = [&](const RECT* pClip) {
            CAlphaChannel* page = m_manager->CreateAlphaChannel(kTurnPageWidth, kTurnPageHeight);
            // The page has to be 0, which TurnDecodeByte reads as no texel.
            page->Fill(nullptr, 0);
            EXPECT_TRUE(page->DrawRotated(&c.dest, c.degrees * kTurnDegrees, c.centre, source.p,
                                          &c.src, pClip));
            return page;
        };
        Held<CAlphaChannel> page(draw(nullptr));
        Held<CAlphaChannel> clipped(draw(&kTurnClip));
        const std::vector<std::string> faults =
            TurnFaults(c, TurnRead(page.p), TurnRead(clipped.p), kTurnClip, TurnDecodeByte, false);
        EXPECT_TRUE(faults.empty()) << TurnFirst(faults);
    }
}

TEST_F(SurfaceTest, ARectangleWiderThanAnIntHoldsTurnsWhole)
{
    // A damaged file may give such a rectangle; the page lies deep inside it, so every pixel
    // shows the source's middle texel.
    Held<CAlphaChannel> source(m_manager->CreateAlphaChannel(kTurnWidth, kTurnHeight));
    for (int y = 0; y < kTurnHeight; ++y)
        for (int x = 0; x < kTurnWidth; ++x)
            SetByte(source.p, x, y, static_cast<BYTE>(1 + x + kTurnWidth * y));
    Held<CAlphaChannel> page(m_manager->CreateAlphaChannel(kTurnPageWidth, kTurnPageHeight));
    page->Fill(nullptr, 0);
    // Its width of 4,000,000,000 exceeds the largest int, 2,147,483,647, so right - left must not
    // be computed in int.
    const RECT huge{-2000000000, -2000000000, 2000000000, 2000000000};
    EXPECT_TRUE(page->DrawRotated(&huge, 0.5, POINT{0, 0}, source.p, nullptr, nullptr));
    // Texel (7, 4) has the value 1 + 7 + 15 * 4 = 68. It covers more than 100 million page pixels
    // to either side of the centre, so the turn cannot bring another texel into view.
    const int middle = 1 + kTurnWidth / 2 + kTurnWidth * (kTurnHeight / 2);
    // Opposite corners are the nearest and farthest pixels from the centre of the turn.
    for (const POINT p : {POINT{0, 0}, POINT{kTurnPageWidth - 1, kTurnPageHeight - 1}})
        EXPECT_EQ(Byte(page.p, p.x, p.y), middle) << p.x << "," << p.y;
}

// Layers are drawn from back to front, so the order of the calls decides what covers what.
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
    // Everything outside a disc of radius about 12 keeps the key colour and is left out when the
    // sprite is drawn.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if ((x - 15) * (x - 15) + (y - 15) * (y - 15) < 150)
                SetPixel(sprite.p, x, y, 0x30C030);
    sprite->SetColorKey(RGB(255, 0, 255));
    EXPECT_TRUE(page->Blt(100, 15, sprite.p, nullptr, nullptr));

    // Outside is 0 and inside 255, so the mask is the disc alone, ready for blurring.
    Held<CAlphaChannel> shape(sprite->MakeShapeMask(0, 0, 255));
    Held<CAlphaChannel> glow(shape->MakeBlurMask(6));
    // The glow starts 6 pixels left of and above the sprite at (20, 70), to match the blur of 6,
    // and is filled first so that the sprite lies over it.
    EXPECT_TRUE(page->FillMasked(14, 64, RGB(255, 220, 0), glow.p, nullptr, nullptr));
    EXPECT_TRUE(page->Blt(20, 70, sprite.p, nullptr, nullptr));

    Held<CAdvSurface> card(RotationSource(*this, m_manager.get()));
    // Three times the card's 20 x 12, with the turn's centre in the middle of the rectangle.
    const RECT rect{90, 70, 150, 106};
    EXPECT_TRUE(page->DrawRotated(&rect, 0.35, POINT{120, 88}, card.p, nullptr, nullptr));
    // The first sprite stands at (100, 15), so this is the middle of its disc, and it shows that
    // the later layers left it alone.
    EXPECT_EQ(Pixel(page.p, 115, 30), 0x30C030u);
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/surface-page.png", 4));
}

} // namespace
