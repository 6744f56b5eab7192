/*
 * Draws with GDI+ into small in-memory bitmaps and reads single pixels back to check where each
 * call put its colour. A fixture gives each test a white 100 by 100 bitmap and a Graphics over it:
 * tests draw through the Graphics and read through the bitmap, so a finished call must already
 * show in the pixels. Colours are compared as 0xAARRGGBB, exactly where the result is fixed and
 * with a tolerance where blending or smoothing may round. The longer tests near the end compare
 * whole renderings pixel by pixel, or mix several painters on one bitmap.
 */
#include "GdiplusTest.h"

#include <windows.h>

namespace {

using namespace Gdiplus;
using gdiplus_test::Near;
using gdiplus_test::PixelAt;

// Settings made on the shared Graphics, such as transform, clip, smoothing and compositing mode,
// stay in force until the test changes them back. Googletest builds a new fixture for each test,
// so none of them reach the next one.
class DrawingTest : public gdiplus_test::GdiplusTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs before the first GDI+ object is made and the base tear-down after
        // the last is gone, so both members live wholly between the two.
        GdiplusTest::SetUp();
        m_bitmap = std::make_unique<Bitmap>(100, 100, PixelFormat32bppARGB);
        m_graphics = std::make_unique<Graphics>(m_bitmap.get());
        // A new ARGB bitmap starts out transparent. The white clear is what lets the tests expect
        // 0xFFFFFFFF wherever nothing was drawn.
        m_graphics->Clear(Color::White);
    }
    void TearDown() override
    {
        // The Graphics draws on the bitmap's pixels without owning them, so it goes first.
        m_graphics.reset();
        m_bitmap.reset();
        GdiplusTest::TearDown();
    }
    // Reads from the bitmap and not from the Graphics, so a test sees what has really reached the
    // pixels.
    ARGB At(int x, int y) { return PixelAt(*m_bitmap, x, y); }

    // Declared before the Graphics: members are destroyed in reverse order, so the bitmap outlives
    // it even without TearDown.
    std::unique_ptr<Bitmap> m_bitmap;
    std::unique_ptr<Graphics> m_graphics;
};

TEST_F(DrawingTest, FilledRectangleCoversExactlyItsPixels)
{
    SolidBrush red(Color(255, 255, 0, 0));
    ASSERT_EQ(Ok, m_graphics->FillRectangle(&red, 10, 10, 20, 30));
    // The rectangle is half open: x runs from 10 to 10 + 20 - 1 = 29 and y from 10 to 10 + 30 - 1
    // = 39. Column 30, row 40 and column 9 are the first ones outside.
    EXPECT_EQ(0xFFFF0000u, At(10, 10));
    EXPECT_EQ(0xFFFF0000u, At(29, 39));
    EXPECT_EQ(0xFFFFFFFFu, At(30, 20));
    EXPECT_EQ(0xFFFFFFFFu, At(20, 40));
    EXPECT_EQ(0xFFFFFFFFu, At(9, 20));
}

TEST_F(DrawingTest, OnePixelLineLandsOnItsRowWithAndWithoutSmoothing)
{
    Pen black(Color::Black, 1);
    m_graphics->DrawLine(&black, 10, 20, 90, 20);
    EXPECT_EQ(0xFF000000u, At(50, 20));
    // The rows on both sides must stay pure white, which rules out a line that is two pixels thick
    // or lies between rows.
    EXPECT_EQ(0xFFFFFFFFu, At(50, 19));
    EXPECT_EQ(0xFFFFFFFFu, At(50, 21));
    // Smoothing spreads a line over two rows if it is placed half a pixel off, which would leave
    // row 60 grey. The tolerance of 8 allows rounding but not that.
    m_graphics->SetSmoothingMode(SmoothingModeAntiAlias);
    m_graphics->DrawLine(&black, 10, 60, 90, 60);
    EXPECT_TRUE(Near(At(50, 60), 0xFF000000, 8));
}

TEST_F(DrawingTest, AStretchedPenTransformStrokesWithAnEllipticalNib)
{
    // A nib 2 across and 8 high: a level line is 8 thick, an upright one 2.
    for (const bool bScale : {true, false}) {
        SCOPED_TRACE(bScale ? "ScaleTransform" : "SetTransform");
        m_graphics->Clear(Color::White);
        Pen pen(Color::Black, 1);
        // Two ways to give the pen the same matrix: scaling its identity transform by 2 and 8, or
        // setting the finished matrix. Both must stroke alike.
        if (bScale) {
            ASSERT_EQ(Ok, pen.ScaleTransform(2, 8));
        } else {
            Matrix stretch(2, 0, 0, 8, 0, 0);
            ASSERT_EQ(Ok, pen.SetTransform(&stretch));
        }
        m_graphics->DrawLine(&pen, 10, 30, 90, 30);
        m_graphics->DrawLine(&pen, 50, 50, 50, 95);
        // The level line is 8 thick about y 30, so it reaches roughly from 26 to 34: rows 27 and
        // 33 are inside, 24 and 36 outside.
        for (int y : {27, 30, 33})
            EXPECT_EQ(0xFF000000u, At(50, y)) << y;
        EXPECT_EQ(0xFFFFFFFFu, At(50, 24));
        EXPECT_EQ(0xFFFFFFFFu, At(50, 36));
        // The upright line is only 2 wide about x 50, so columns 47 and 53 stay white. Row 70 is
        // far enough down to be clear of the level line.
        EXPECT_EQ(0xFF000000u, At(50, 70));
        EXPECT_EQ(0xFFFFFFFFu, At(47, 70));
        EXPECT_EQ(0xFFFFFFFFu, At(53, 70));
    }
    // A uniform scaling still only widens the pen.
    m_graphics->Clear(Color::White);
    Pen even(Color::Black, 1);
    // Width 1 times 4 gives a stroke of 4 about y 30, some 2 to each side: row 31 is black and row
    // 34 is white.
    Matrix uniform(4, 0, 0, 4, 0, 0);
    even.SetTransform(&uniform);
    m_graphics->DrawLine(&even, 10, 30, 90, 30);
    EXPECT_EQ(0xFF000000u, At(50, 31));
    EXPECT_EQ(0xFFFFFFFFu, At(50, 34));
}

TEST_F(DrawingTest, SemiTransparentFillBlendsWithWhatIsBelow)
{
    SolidBrush half(Color(128, 0, 0, 255));
    m_graphics->FillEllipse(&half, 0, 0, 100, 100);
    // Alpha 128 of 255 lets 127/255 of the white through: red and green become 127 (0x7F), while
    // blue is 255 in both layers and stays 255.
    EXPECT_TRUE(Near(At(50, 50), 0xFF7F7FFF, 2));
    EXPECT_EQ(0xFFFFFFFFu, At(1, 1)); // outside the ellipse
    // Copy mode stores the brush colour together with its alpha in place of blending, so the
    // opaque white turns into 0x800000FF.
    m_graphics->SetCompositingMode(CompositingModeSourceCopy);
    m_graphics->FillRectangle(&half, 0, 0, 10, 10);
    EXPECT_TRUE(Near(At(5, 5), 0x800000FF, 1));
}

TEST_F(DrawingTest, LinearGradientEndpointsAndMiddle)
{
    LinearGradientBrush brush(Point(0, 0), Point(100, 0), Color(255, 255, 0, 0),
                              Color(255, 0, 0, 255));
    m_graphics->FillRectangle(&brush, 0, 0, 100, 100);
    // The colour depends on x alone and runs from red at 0 to blue at 100. Column 99 still holds
    // about 1% red, 255 * 0.01 or roughly 3, hence the tolerance of 4; column 50 is an even mix,
    // 0x80 of each.
    EXPECT_TRUE(Near(At(0, 50), 0xFFFF0000, 4));
    EXPECT_TRUE(Near(At(99, 50), 0xFF0000FF, 4));
    EXPECT_TRUE(Near(At(50, 50), 0xFF800080, 4));
    EXPECT_EQ(At(50, 0), At(50, 99)) << "colour is constant across the gradient";
}

TEST_F(DrawingTest, LinearGradientBlendAndPresetColours)
{
    LinearGradientBrush brush(Rect(0, 0, 100, 10), Color::Black, Color::White,
                              LinearGradientModeHorizontal);
    // A factor says how much of the end colour is used at a position. With 0, 1, 0 the brush goes
    // from black to white at the middle and back to black. At x 99 the factor is about 0.02, a
    // grey of 5, which the tolerance of 8 covers.
    const REAL factors[3] = {0, 1, 0};
    const REAL positions[3] = {0, 0.5f, 1};
    brush.SetBlend(factors, positions, 3);
    m_graphics->FillRectangle(&brush, 0, 0, 100, 10);
    EXPECT_TRUE(Near(At(50, 5), 0xFFFFFFFF, 6));
    EXPECT_TRUE(Near(At(99, 5), 0xFF000000, 8));

    const Color colours[3] = {Color(255, 255, 0, 0), Color(255, 0, 255, 0), Color(255, 0, 0, 255)};
    // Preset colours take the place of both the two end colours and the blend factors. They reuse
    // the same positions, so green sits at 0.5, which is x 50.
    brush.SetInterpolationColors(colours, positions, 3);
    // This fill lies below the brush's own rectangle. A horizontal gradient varies with x only, so
    // the row makes no difference.
    m_graphics->FillRectangle(&brush, 0, 20, 100, 10);
    EXPECT_TRUE(Near(At(50, 25), 0xFF00FF00, 8));
    EXPECT_EQ(3, brush.GetInterpolationColorCount());
}

TEST_F(DrawingTest, PathGradientCentreAndEdge)
{
    GraphicsPath path;
    path.AddEllipse(0, 0, 100, 100);
    PathGradientBrush brush(&path);
    brush.SetCenterColor(Color(255, 255, 0, 0));
    Color surround(255, 0, 0, 255);
    // The count goes both ways: it tells the call how many colours are passed and receives how
    // many were used. A single colour serves the whole outline.
    INT count = 1;
    ASSERT_EQ(Ok, brush.SetSurroundColors(&surround, &count));
    m_graphics->FillPath(&brush, &path);
    EXPECT_TRUE(Near(At(50, 50), 0xFFFF0000, 12));
    // This point is 48 of 50 pixels from the centre, so about 96% of the way to the edge colour:
    // red is near 255 * 0.04 = 10 and blue near 245. The limits of 40 and 215 leave room for the
    // outline being flattened.
    const ARGB edge = At(50, 2);
    EXPECT_LT(gdiplus_test::Red(edge), 40);
    EXPECT_GT(gdiplus_test::Blue(edge), 215);
    // 25 of 50 pixels out is half way, where red and blue each come to about 128.
    const ARGB halfway = At(75, 50);
    EXPECT_NEAR(128, gdiplus_test::Red(halfway), 20);
    EXPECT_EQ(0xFFFFFFFFu, At(2, 2)) << "outside the path nothing is drawn";
}

TEST_F(DrawingTest, HatchBrushAlternatesItsColours)
{
    HatchBrush brush(HatchStyleHorizontal, Color::Black, Color::White);
    m_graphics->FillRectangle(&brush, 0, 0, 16, 16);
    int black = 0;
    // Counts the black rows in one column by adding comparison results, 1 for a match and 0
    // otherwise. Sixteen rows hold two full repeats of the pattern, so the count does not depend
    // on where the pattern starts.
    for (int y = 0; y < 16; ++y)
        black += At(4, y) == 0xFF000000u;
    EXPECT_EQ(2, black); // one row in eight
    EXPECT_EQ(HatchStyleHorizontal, brush.GetHatchStyle());
    // A constructor cannot return a status, so a style outside the known range has to be asked for
    // afterwards through GetLastStatus.
    HatchBrush bad(static_cast<HatchStyle>(99), Color::Black);
    EXPECT_EQ(InvalidParameter, bad.GetLastStatus());
}

TEST_F(DrawingTest, TextureBrushTilesTheImage)
{
    Bitmap tile(2, 2, PixelFormat32bppARGB);
    tile.SetPixel(0, 0, Color::Red);
    tile.SetPixel(1, 0, Color::Blue);
    tile.SetPixel(0, 1, Color::Blue);
    tile.SetPixel(1, 1, Color::Red);
    // The tiles start at the origin, so pixel (x, y) takes the tile pixel (x % 2, y % 2): (4, 4)
    // is red from (0, 0), (5, 4) blue from (1, 0) and (4, 5) blue from (0, 1).
    TextureBrush brush(&tile);
    m_graphics->FillRectangle(&brush, 0, 0, 10, 10);
    EXPECT_EQ(0xFFFF0000u, At(4, 4));
    EXPECT_EQ(0xFF0000FFu, At(5, 4));
    EXPECT_EQ(0xFF0000FFu, At(4, 5));
}

TEST_F(DrawingTest, ImageAtHalfOpacityThroughAColourMatrix)
{
    Bitmap picture(10, 10, PixelFormat32bppARGB);
    {
        // The inner scope ends this Graphics before the picture is used as a source.
        Graphics g(&picture);
        g.Clear(Color(255, 255, 0, 0));
    }
    // Only the fourth diagonal entry differs from the identity: it multiplies alpha by 0.5 and
    // leaves the colours alone. Opaque red over white then gives full red, with green and blue at
    // about 255 * 0.5 = 127, or 0x7F.
    ColorMatrix matrix = {
        {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0.5f, 0}, {0, 0, 0, 0, 1}}};
    ImageAttributes attributes;
    ASSERT_EQ(Ok, attributes.SetColorMatrix(&matrix));
    ASSERT_EQ(Ok, m_graphics->DrawImage(&picture, Rect(20, 20, 10, 10), 0, 0, 10, 10, UnitPixel,
                                        &attributes));
    EXPECT_TRUE(Near(At(25, 25), 0xFFFF7F7F, 2));
    // Drawn without the attributes, the picture is opaque again. Its 10 by 10 pixels cover 40 to
    // 49 both ways, and (50, 50) is the first pixel past the corner.
    m_graphics->DrawImage(&picture, 40, 40);
    EXPECT_EQ(0xFFFF0000u, At(40, 40));
    EXPECT_EQ(0xFFFF0000u, At(49, 49));
    EXPECT_EQ(0xFFFFFFFFu, At(50, 50)) << "unscaled pictures land on whole pixels";
}

TEST_F(DrawingTest, APartOfAPictureDrawnPixelForPixelCopiesExactlyItsPixels)
{
    // A picture still being drawn on, as a map's scratch bitmap is when its area is copied back.
    Bitmap picture(40, 30, PixelFormat32bppARGB);
    // Stays alive through the whole test, so each copy is taken from a picture that still has a
    // Graphics open on it.
    Graphics onPicture(&picture);
    // Gives each picture pixel a colour of its own, so a copy that is off by a single pixel shows.
    // The largest values, 39 * 6 = 234 and 29 * 8 = 232, still fit into a byte, and the constant
    // blue of 0x40 keeps the pattern apart from the white background.
    const auto colourAt = [](int x, int y) {
        return 0xFF000000u | static_cast<ARGB>(x * 6) << 16 | static_cast<ARGB>(y * 8) << 8 | 0x40;
    };
    // Paints the whole pattern one pixel at a time and puts the given colour at (5, 5) alone.
    // Passing colourAt(5, 5) therefore yields the plain pattern, and any other colour marks that
    // one pixel.
    const auto paintPicture = [&](ARGB extra) {
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                SolidBrush brush{Color(x == 5 && y == 5 ? extra : colourAt(x, y))};
                onPicture.FillRectangle(&brush, x, y, 1, 1);
            }
    };
    paintPicture(colourAt(5, 5));
    struct Case
    {
        const char* what;
        Point dest;
        Rect source;
        bool bSmoothed; // a half-pixel shift of the destination must not move the copy
    };
    const Case cases[] = {
        {"in place", {4, 3}, {4, 3, 10, 7}, false},
        {"elsewhere", {50, 60}, {2, 1, 12, 9}, false},
        {"at the picture's far corner", {10, 10}, {30, 20, 10, 10}, false},
        {"smoothed destination", {4, 3}, {4, 3, 10, 7}, true},
        {"the whole picture", {20, 20}, {0, 0, 40, 30}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left copy mode and perhaps smoothing switched on, so both are put back
        // before the clear and the case's own settings follow it.
        m_graphics->SetSmoothingMode(SmoothingModeHighSpeed);
        m_graphics->SetCompositingMode(CompositingModeSourceOver);
        m_graphics->Clear(Color::White);
        m_graphics->SetSmoothingMode(c.bSmoothed ? SmoothingModeAntiAlias : SmoothingModeHighSpeed);
        m_graphics->SetCompositingMode(CompositingModeSourceCopy);
        ASSERT_EQ(Ok, m_graphics->DrawImage(&picture, c.dest.X, c.dest.Y, c.source.X, c.source.Y,
                                            c.source.Width, c.source.Height, UnitPixel));
        int nWrong = 0;
        // The loops run one pixel past the copy on each side, so spilling over the edge is caught
        // as well as a wrong pixel inside. The destinations leave room for this margin on the
        // bitmap.
        for (int y = c.dest.Y - 1; y <= c.dest.Y + c.source.Height; ++y)
            for (int x = c.dest.X - 1; x <= c.dest.X + c.source.Width; ++x) {
                const bool inside = x >= c.dest.X && x < c.dest.X + c.source.Width && y >= c.dest.Y
                                    && y < c.dest.Y + c.source.Height;
                // Maps a destination pixel back to its source pixel. In the case "elsewhere", (50,
                // 60) comes from (2, 1) and (61, 68) from (13, 9).
                const ARGB expected =
                    inside ? colourAt(x - c.dest.X + c.source.X, y - c.dest.Y + c.source.Y)
                           : 0xFFFFFFFFu;
                // The counter goes up for each wrong pixel, but only the first one is reported in
                // detail, so a shifted copy does not flood the output.
                if (At(x, y) != expected && nWrong++ == 0)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << At(x, y)
                                  << " against " << expected;
            }
        EXPECT_EQ(nWrong, 0);
    }
    // Drawing on the picture goes on, and the next copy shows it.
    paintPicture(0xFF0000FF);
    m_graphics->SetSmoothingMode(SmoothingModeHighSpeed);
    ASSERT_EQ(Ok, m_graphics->DrawImage(&picture, 0, 0, 5, 5, 2, 2, UnitPixel));
    EXPECT_EQ(At(0, 0), 0xFF0000FFu);
    EXPECT_EQ(At(1, 1), colourAt(6, 6));
}

TEST_F(DrawingTest, ColourKeyRemapAndScaledDrawing)
{
    Bitmap picture(4, 4, PixelFormat32bppARGB);
    {
        Graphics g(&picture);
        g.Clear(Color(255, 0, 255, 0));
    }
    picture.SetPixel(0, 0, Color(255, 10, 20, 30));
    ImageAttributes keys;
    // The two colours are the lower and upper limit of each channel. Pure green (0, 255, 0) lies
    // within 0 to 5, 250 to 255 and 0 to 5 and becomes transparent; (10, 20, 30) lies outside and
    // is drawn.
    keys.SetColorKey(Color(0, 0, 250, 0), Color(255, 5, 255, 5));
    m_graphics->DrawImage(&picture, Rect(0, 0, 40, 40), 0, 0, 4, 4, UnitPixel, &keys);
    EXPECT_EQ(0xFFFFFFFFu, At(30, 30)) << "green is keyed out";
    EXPECT_TRUE(Near(At(3, 3), 0xFF0A141E, 2)) << "one source pixel covers ten";

    // Old colour first, new colour second: green pixels are drawn as black. The drawing is
    // unscaled here, so (52, 52) is source pixel (2, 2), a green one.
    ColorMap map{Color(255, 0, 255, 0), Color(255, 0, 0, 0)};
    ImageAttributes remap;
    remap.SetRemapTable(1, &map);
    m_graphics->DrawImage(&picture, Rect(50, 50, 4, 4), 0, 0, 4, 4, UnitPixel, &remap);
    EXPECT_EQ(0xFF000000u, At(52, 52));
}

TEST_F(DrawingTest, TransformsAndClipping)
{
    SolidBrush blue(Color::Blue);
    // New transforms are put in front of the earlier ones by default, so a point is scaled first
    // and moved second: 5 * 2 + 50 = 60. The square covers 50 to 59, and in the opposite order it
    // would start at 100.
    m_graphics->TranslateTransform(50, 50);
    m_graphics->ScaleTransform(2, 2);
    m_graphics->FillRectangle(&blue, 0, 0, 5, 5);
    EXPECT_EQ(0xFF0000FFu, At(59, 59));
    EXPECT_EQ(0xFFFFFFFFu, At(60, 60));
    m_graphics->ResetTransform();

    m_graphics->SetClip(Rect(0, 0, 20, 20));
    // Cuts a hole from 5 to 9 out of the clip from 0 to 19. The three reads below lie in the clip,
    // in the hole and beyond the clip.
    m_graphics->SetClip(Rect(5, 5, 5, 5), CombineModeExclude);
    SolidBrush red(Color::Red);
    m_graphics->FillRectangle(&red, 0, 0, 100, 50);
    EXPECT_EQ(0xFFFF0000u, At(2, 2));
    EXPECT_EQ(0xFFFFFFFFu, At(7, 7));
    EXPECT_EQ(0xFFFFFFFFu, At(30, 10));
    Rect bounds;
    m_graphics->GetClipBounds(&bounds);
    // The bounds are the smallest rectangle around the clip, so the hole inside does not change
    // the width of 20.
    EXPECT_EQ(20, bounds.Width);

    // Save records clip and transform together. Both are changed before Restore, so the width of
    // 20 and the identity matrix below prove that each was brought back.
    const GraphicsState state = m_graphics->Save();
    m_graphics->ResetClip();
    m_graphics->TranslateTransform(10, 0);
    m_graphics->Restore(state);
    m_graphics->GetClipBounds(&bounds);
    EXPECT_EQ(20, bounds.Width);
    Matrix world;
    m_graphics->GetTransform(&world);
    EXPECT_TRUE(world.IsIdentity());
}

TEST_F(DrawingTest, PageUnitsScaleTheDrawing)
{
    m_graphics->SetPageUnit(UnitInch);
    SolidBrush black(Color::Black);
    m_graphics->FillRectangle(&black, 0.0f, 0.0f, 0.5f, 0.5f); // 48 pixels at 96 dpi
    EXPECT_EQ(0xFF000000u, At(47, 47));
    EXPECT_EQ(0xFFFFFFFFu, At(48, 48));
    // World units cannot serve as a page unit, so the call is refused. The resolution checked next
    // is what makes 0.5 inch come to 48 pixels, 0 to 47.
    EXPECT_EQ(InvalidParameter, m_graphics->SetPageUnit(UnitWorld));
    EXPECT_FLOAT_EQ(96, m_graphics->GetDpiX());
}

TEST_F(DrawingTest, DashedPenLeavesGapsAndArrowCapIsFilled)
{
    Pen dashed(Color::Black, 2);
    dashed.SetDashStyle(DashStyleDash); // dash 3 widths, gap 1 width
    // Dash lengths count in pen widths: 3 * 2 = 6 pixels of ink and 1 * 2 = 2 of gap make a period
    // of 8. The line of 80 holds ten periods, so 60 inked pixels, give or take a few at the dash
    // ends.
    m_graphics->DrawLine(&dashed, 0, 10, 80, 10);
    int ink = 0;
    for (int x = 0; x < 80; ++x)
        ink += gdiplus_test::Red(At(x, 10)) < 128;
    EXPECT_NEAR(60, ink, 4);

    Pen arrow(Color::Black, 2);
    // The cap's size is multiplied by the pen width, so it is 8 pixels wide and 8 long with its
    // tip at x 60. At x 54 it is 6 from the tip and reaches about 3 to each side, which covers row
    // 52; the line alone reaches only 1.
    AdjustableArrowCap cap(4, 4, TRUE);
    arrow.SetCustomEndCap(&cap);
    m_graphics->DrawLine(&arrow, 10, 50, 60, 50);
    EXPECT_EQ(0xFF000000u, At(54, 52)) << "the arrow head is wider than the line";
    EXPECT_EQ(0xFFFFFFFFu, At(30, 53));
}

TEST_F(DrawingTest, InsetPenStaysInsideTheRectangle)
{
    Pen centred(Color::Black, 4);
    m_graphics->DrawRectangle(&centred, 10, 10, 30, 30);
    // Half of the 4 pixels lie outside the rectangle: the left edge at 10 is drawn from 8 to 11.
    EXPECT_EQ(0xFF000000u, At(9, 20)) << "a centred pen straddles the edge";
    Pen inset(Color::Black, 4);
    inset.SetAlignment(PenAlignmentInset);
    m_graphics->DrawRectangle(&inset, 50, 10, 30, 30);
    // With the inset pen all 4 pixels lie inside: the left edge at 50 is drawn from 50 to 53,
    // column 49 is untouched and 55 is already the white interior.
    EXPECT_EQ(0xFFFFFFFFu, At(49, 20));
    EXPECT_EQ(0xFF000000u, At(50, 20));
    EXPECT_EQ(0xFF000000u, At(53, 20));
    EXPECT_EQ(0xFFFFFFFFu, At(55, 20));
}

TEST_F(DrawingTest, CurvesPassThroughTheirPoints)
{
    Pen pen(Color::Black, 3);
    const Point pts[3] = {Point(10, 80), Point(50, 20), Point(90, 80)};
    m_graphics->DrawCurve(&pen, pts, 3);
    // DrawCurve passes through each given point, here the middle one at the top. The curve is
    // open, so no stroke joins its two ends along row 80.
    EXPECT_EQ(0xFF000000u, At(50, 20));
    EXPECT_EQ(0xFFFFFFFFu, At(50, 80));
    // Joined Bézier curves need 3n + 1 points, because each further curve starts at the end of the
    // last. Four points make one curve; three make none and are refused.
    const Point bez[4] = {Point(0, 90), Point(0, 99), Point(99, 99), Point(99, 90)};
    m_graphics->DrawBeziers(&pen, bez, 4);
    EXPECT_EQ(InvalidParameter, m_graphics->DrawBeziers(&pen, bez, 3));
}

TEST_F(DrawingTest, MetafileRecordsAndPlaysBackScaled)
{
    Metafile metafile(static_cast<HDC>(nullptr), RectF(0, 0, 10, 10), MetafileFrameUnitPixel);
    {
        // Calls on this Graphics are recorded into the metafile. Destroying it ends the recording,
        // which has to happen before the metafile is measured or played.
        Graphics recorder(&metafile);
        SolidBrush green(Color(255, 0, 128, 0));
        recorder.FillRectangle(&green, 0, 0, 5, 10); // the left half
    }
    EXPECT_EQ(10u, metafile.GetWidth());
    EXPECT_EQ(ImageTypeMetafile, metafile.GetType());
    // Playing the 10 by 10 frame into 40 by 40 pixels scales by 4, so the green left half, 0 to 4,
    // lands on 0 to 19. Column 18 is inside it, 22 is in the empty right half and 45 is past the
    // picture.
    m_graphics->DrawImage(&metafile, 0, 0, 40, 40);
    EXPECT_EQ(0xFF008000u, At(5, 20));
    EXPECT_EQ(0xFF008000u, At(18, 20));
    EXPECT_EQ(0xFFFFFFFFu, At(22, 20));
    EXPECT_EQ(0xFFFFFFFFu, At(45, 20));
}

TEST_F(DrawingTest, GdiDrawsOnABitmapThroughTheGraphicsDc)
{
    HDC dc = m_graphics->GetHDC();
    ASSERT_NE(nullptr, dc);
    EXPECT_EQ(nullptr, m_graphics->GetHDC()) << "one DC at a time";
    // FillRect leaves out the right and bottom edge, so this covers 10 to 19.
    RECT r{10, 10, 20, 20};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, red);
    DeleteObject(red);
    // The DC is only borrowed from the Graphics and goes back before the pixels are read.
    m_graphics->ReleaseHDC(dc);
    EXPECT_EQ(0xFFFF0000u, At(15, 15));
    EXPECT_EQ(0xFFFFFFFFu, At(25, 15));
}

TEST_F(DrawingTest, GdiAndAnotherGraphicsDrawInTurnWhileTheDcIsOut)
{
    // A second Graphics on the same bitmap. It and GDI take turns filling blocks 10 pixels wide
    // from left to right, so a step that is lost or overwritten shows at the middle of its own
    // block.
    Graphics other(m_bitmap.get());
    SolidBrush blue(Color::Blue), green(Color::Lime);
    HDC dc = m_graphics->GetHDC();
    ASSERT_NE(nullptr, dc);
    ASSERT_EQ(Ok, other.FillRectangle(&blue, 0, 0, 10, 10));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(dc, red);
    // The null pen leaves the ellipse without an outline, so the pixels come from the brush alone.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, 10, 0, 20, 10); // GDI paints figures with a painter of its own
    ASSERT_EQ(Ok, other.FillRectangle(&green, 20, 0, 10, 10));
    Ellipse(dc, 30, 0, 40, 10);
    // The DC gets its first objects back before the brush is deleted, since GDI objects must not
    // be deleted while selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(red);
    m_graphics->ReleaseHDC(dc);
    // Drawn after the DC is returned, to show that the other Graphics still reaches the pixels
    // once GDI is done.
    ASSERT_EQ(Ok, other.FillRectangle(&blue, 40, 0, 10, 10));
    EXPECT_EQ(0xFF0000FFu, At(5, 5));
    EXPECT_EQ(0xFFFF0000u, At(15, 5));
    EXPECT_EQ(0xFF00FF00u, At(25, 5));
    EXPECT_EQ(0xFFFF0000u, At(35, 5));
    EXPECT_EQ(0xFF0000FFu, At(45, 5));
}

TEST_F(DrawingTest, GraphicsOverAGdiMemoryDcDrawsWhereGdiDrew)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 50, 50);
    // A new memory DC holds only a one-pixel placeholder bitmap, so drawing needs a real one
    // selected. The old one is kept to be put back at the end.
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 50, 50};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT gdiRect{0, 0, 10, 10};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &gdiRect, red);
    {
        // The scope ends the Graphics before GDI reads from the same DC.
        Graphics g(dc);
        ASSERT_EQ(Ok, g.GetLastStatus());
        SolidBrush blue(Color::Blue);
        g.FillRectangle(&blue, 20, 20, 10, 10);
    }
    // GDI colours keep red in the lowest byte, unlike ARGB, so these checks compare with RGB
    // values.
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 5, 5));
    EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 25, 25));
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 35, 35));

    // And a picture made by GDI+ comes back to GDI as a bitmap.
    Bitmap picture(4, 4, PixelFormat32bppARGB);
    picture.SetPixel(1, 1, Color(255, 0, 255, 0));
    HBITMAP hbm = nullptr;
    // The colour passed here stands in behind transparent pixels: (0, 0) was never set and so
    // comes out white, while the opaque green at (1, 1) is kept. The handle belongs to the caller,
    // who deletes it below.
    ASSERT_EQ(Ok, picture.GetHBITMAP(Color::White, &hbm));
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ oldSource = SelectObject(source, hbm);
    EXPECT_EQ(RGB(0, 255, 0), GetPixel(source, 1, 1));
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(source, 0, 0));
    Bitmap back(hbm, nullptr);
    EXPECT_EQ(0xFF00FF00u, PixelAt(back, 1, 1));
    SelectObject(source, oldSource);
    DeleteDC(source);
    DeleteObject(hbm);

    // The bitmap has to be out of the DC before it is deleted. The screen DC came from GetDC, so
    // it is released and not deleted.
    SelectObject(dc, old);
    DeleteObject(red);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// A graphics keeps its painter open between calls; whoever reads or paints the pixels next must
// still see every call, and a second painter on the same pixels must still draw.
TEST_F(DrawingTest, DrawingReachesEveryReaderAndEveryOtherPainterOfTheBitmap)
{
    SolidBrush red(Color::Red), blue(Color::Blue), green(Color::Lime), yellow(Color::Yellow);
    m_graphics->FillRectangle(&red, 0, 0, 10, 10);

    BitmapData data{};
    const Rect area(0, 0, 100, 100);
    // The bitmap is locked straight after a fill, so that red must already be in the locked
    // memory. As long as the lock is held, the Graphics refuses to draw.
    ASSERT_EQ(Ok, m_bitmap->LockBits(&area, ImageLockModeRead | ImageLockModeWrite,
                                     PixelFormat32bppARGB, &data));
    EXPECT_EQ(ObjectBusy, m_graphics->FillRectangle(&blue, 0, 0, 10, 10)) << "while locked";
    // The stride counts bytes, so the step to row 5 is made on a byte pointer and the cast to
    // whole pixels comes after it. Index 5 is then pixel (5, 5), still red because the blue fill
    // was refused.
    auto* row = reinterpret_cast<ARGB*>(static_cast<BYTE*>(data.Scan0) + 5 * data.Stride);
    EXPECT_EQ(0xFFFF0000u, row[5]);
    row[50] = 0xFF123456; // written through the lock
    ASSERT_EQ(Ok, m_bitmap->UnlockBits(&data));
    EXPECT_EQ(0xFF123456u, At(50, 5));

    m_graphics->FillRectangle(&blue, 10, 0, 10, 10);
    // Cloned between two groups of fills to fix a moment in time: the blue block at 10 has to be
    // in it and the green one at 20 must not be.
    std::unique_ptr<Bitmap> snapshot(m_bitmap->Clone(0, 0, 100, 100, PixelFormat32bppARGB));
    {
        // Two Graphics draw in alternation on the same pixels, each in its own block. The red
        // block at 60 follows after the second one has ended, so the first must go on working
        // without it.
        Graphics second(m_bitmap.get());
        ASSERT_EQ(Ok, second.FillRectangle(&green, 20, 0, 10, 10));
        ASSERT_EQ(Ok, m_graphics->FillRectangle(&yellow, 30, 0, 10, 10));
        ASSERT_EQ(Ok, second.FillRectangle(&green, 40, 0, 10, 10));
    }
    m_graphics->FillRectangle(&red, 60, 0, 10, 10);
    EXPECT_EQ(0xFFFF0000u, At(5, 5));
    EXPECT_EQ(0xFF0000FFu, At(15, 5));
    EXPECT_EQ(0xFF00FF00u, At(25, 5));
    EXPECT_EQ(0xFFFFFF00u, At(35, 5));
    EXPECT_EQ(0xFF00FF00u, At(45, 5));
    EXPECT_EQ(0xFFFF0000u, At(65, 5));
    EXPECT_EQ(0xFF0000FFu, PixelAt(*snapshot, 15, 5)) << "the clone has what was drawn before it";
    EXPECT_EQ(0xFFFFFFFFu, PixelAt(*snapshot, 25, 5)) << "and nothing drawn after it";

    Bitmap copy(100, 100, PixelFormat32bppARGB);
    // Uses the bitmap as a drawing source, one more way of reading it. The yellow block shows
    // whether earlier drawing through the fixture's Graphics is seen here too.
    Graphics(&copy).DrawImage(m_bitmap.get(), 0, 0, 100, 100);
    EXPECT_EQ(0xFFFFFF00u, PixelAt(copy, 35, 5));
}

// Reverses the order TearDown keeps. Nothing is compared at the end: the test passes if destroying
// the Graphics after its bitmap does no harm.
TEST_F(DrawingTest, BitmapDeletedBeforeItsGraphicsEndsTheGraphicsPainter)
{
    auto bitmap = std::make_unique<Bitmap>(20, 20, PixelFormat32bppARGB);
    auto graphics = std::make_unique<Graphics>(bitmap.get());
    SolidBrush red(Color::Red);
    ASSERT_EQ(Ok, graphics->FillRectangle(&red, 0, 0, 10, 10));
    bitmap.reset();
    graphics.reset(); // must not end a painter on pixels that are gone
}

// Straight-alpha pixels: opaque drawing may take a quicker route, translucent and anti-aliased
// drawing must still blend as straight alpha.
TEST_F(DrawingTest, DrawingOverTranslucentPixelsKeepsStraightAlpha)
{
    // One figure drawn over one background. The two flags choose between a solid fill, a gradient
    // fill and a pen line; the pen flag is looked at first.
    struct Case
    {
        const char* what;
        ARGB background;
        ARGB colour;
        bool gradient;
        bool pen;
        ARGB expected; // at the middle of the figure
    };
    // Blending 0x800000FF over 0x80FF0000 works out like this: alpha is 128 + 128 * 127/255, about
    // 192 or 0xC0. Blue has 128 parts in those 192, 255 * 128/192 = 170 or 0xAA, and red the other
    // 64, 85 or 0x55. Over fully transparent pixels a colour keeps its own value and alpha, and an
    // opaque one replaces whatever was there.
    const Case cases[] = {
        {"opaque fill over transparent", 0x00000000, 0xFF00FF00, false, false, 0xFF00FF00},
        {"opaque fill over translucent", 0x80FF0000, 0xFF0000FF, false, false, 0xFF0000FF},
        {"translucent fill over transparent", 0x00000000, 0x8000FF00, false, false, 0x8000FF00},
        {"translucent fill over translucent", 0x80FF0000, 0x800000FF, false, false, 0xC05500AA},
        {"opaque gradient over translucent", 0x40FF0000, 0xFF00FF00, true, false, 0xFF00FF00},
        {"translucent gradient over transparent", 0x00000000, 0x8000FF00, true, false, 0x8000FF00},
        {"opaque pen over translucent", 0x80FF0000, 0xFF0000FF, false, true, 0xFF0000FF},
        {"translucent pen over transparent", 0x00000000, 0x800000FF, false, true, 0x800000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap bitmap(40, 40, PixelFormat32bppARGB);
        Graphics g(&bitmap);
        g.SetCompositingMode(CompositingModeSourceCopy);
        g.Clear(Color(c.background));
        g.SetCompositingMode(CompositingModeSourceOver);
        if (c.pen) {
            Pen pen(Color(c.colour), 1);
            g.DrawLine(&pen, 0, 20, 40, 20);
        } else if (c.gradient) {
            // Both ends have the same colour, so the fill goes through a gradient brush while the
            // expected value at the middle stays a single known colour.
            LinearGradientBrush brush(Point(0, 0), Point(40, 0), Color(c.colour), Color(c.colour));
            g.FillRectangle(&brush, 0, 0, 40, 40);
        } else {
            SolidBrush brush{Color(c.colour)};
            g.FillRectangle(&brush, 0, 0, 40, 40);
        }
        EXPECT_TRUE(Near(PixelAt(bitmap, 20, 20), c.expected, 3));
    }

    // An anti-aliased edge over transparent pixels keeps the full colour at partial alpha.
    Bitmap bitmap(40, 40, PixelFormat32bppARGB);
    Graphics g(&bitmap);
    g.Clear(Color(0, 0, 0, 0));
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    SolidBrush green(Color::Lime);
    // The ellipse runs from 2.5 to 37.5, so its outline falls inside pixels and row 20 has partly
    // covered ones at the left.
    g.FillEllipse(&green, 2.5f, 2.5f, 35.0f, 35.0f);
    EXPECT_EQ(0xFF00FF00u, PixelAt(bitmap, 20, 20));
    int partial = 0;
    for (int x = 0; x < 20; ++x) {
        const ARGB c = PixelAt(bitmap, x, 20);
        // Looks only at partly covered pixels. With straight alpha their green stays near 255
        // however small the alpha is; premultiplied, a half covered pixel would hold about 128.
        if (gdiplus_test::Alpha(c) > 0 && gdiplus_test::Alpha(c) < 255) {
            ++partial;
            EXPECT_GE(gdiplus_test::Green(c), 250) << "straight, not premultiplied, at x " << x;
        }
    }
    // Without a single partial pixel the loop above would have checked nothing, so at least one is
    // required.
    EXPECT_GT(partial, 0);
}

// Blending over pixels a clear made opaque takes a quicker way; it must give what blending over
// the same pixels gives where nothing is known about them (a bitmap over the caller's memory),
// also after something left pixels translucent and for clips with edges inside pixels.
TEST_F(DrawingTest, BlendingOverAClearedAreaMatchesBlendingOverUnknownPixels)
{
    // What limits the white clear: no clip, whole pixels, edges inside pixels, or a curved
    // outline.
    enum Clip { kNone, kWhole, kFractional, kEllipse };
    // What happens between the white clear and the blending: nothing, or one of four steps that
    // bring translucent pixels into the area drawn on.
    enum Then { kNothing, kTranslucentPixel, kTranslucentCopy, kTranslucentClear, kClipLifted };
    const Clip clips[] = {kNone, kWhole, kFractional, kEllipse};
    const Then thens[] = {kNothing, kTranslucentPixel, kTranslucentCopy, kTranslucentClear,
                          kClipLifted};
    const int size = 60;
    // Runs one fixed sequence on whichever bitmap it is given, so two runs can differ only by how
    // the bitmap was made. The order matters: translucent base, clip, white clear, disturbing
    // step, then the blended drawing.
    const auto script = [&](Bitmap& bitmap, Clip clip, Then then, bool smooth) {
        Graphics g(&bitmap);
        g.SetCompositingMode(CompositingModeSourceCopy);
        // Leaves translucent red everywhere. Under a clip the later white clear covers only a
        // part, so opaque and translucent pixels lie side by side.
        g.Clear(Color(0x40FF0000));
        g.SetCompositingMode(CompositingModeSourceOver);
        // The fractional clip reaches from -0.5 to 40.85 across and from 2.5 to 52.5 down, so it
        // begins off the bitmap at the left and ends inside pixels on its other sides.
        if (clip == kWhole)
            g.SetClip(Rect(5, 5, 40, 40));
        else if (clip == kFractional)
            g.SetClip(RectF(-0.5f, 2.5f, 41.35f, 50.0f));
        else if (clip == kEllipse) {
            GraphicsPath ellipse;
            ellipse.AddEllipse(4, 4, 50, 40);
            g.SetClip(&ellipse);
        }
        g.Clear(Color::White);
        // Set through the bitmap and not through the Graphics, which is still open at this moment.
        if (then == kTranslucentPixel)
            bitmap.SetPixel(20, 20, Color(0x3000FF00));
        if (then == kTranslucentCopy) {
            g.SetCompositingMode(CompositingModeSourceCopy);
            SolidBrush glass(Color(0x300000FF));
            g.FillRectangle(&glass, 10, 10, 30, 8);
            g.SetCompositingMode(CompositingModeSourceOver);
        }
        if (then == kTranslucentClear)
            g.Clear(Color(0x2000FFFF));
        // Opens up the translucent red that the clip had kept from the white clear, so the figures
        // below cross from one kind of pixel to the other.
        if (then == kClipLifted)
            g.ResetClip();
        g.SetSmoothingMode(smooth ? SmoothingModeAntiAlias : SmoothingModeNone);
        // Four kinds of drawing follow: a thin opaque line, a wide translucent one, a translucent
        // ellipse and text. The lines cross most of the bitmap and so pass over the clip's edges.
        Pen black(Color::Black, 1);
        g.DrawLine(&black, 0.0f, 1.0f, 59.0f, 57.0f);
        Pen shadow(Color(0x64000000), 3);
        g.DrawLine(&shadow, 0.0f, 40.0f, 59.0f, 3.0f);
        SolidBrush tint(Color(0x8000A000));
        g.FillEllipse(&tint, 8.5f, 12.5f, 30.0f, 20.0f);
        Font font(u"DejaVu Sans", 9);
        SolidBrush ink(Color::Black);
        g.DrawString(u"Ag", -1, &font, PointF(14.0f, 20.0f), &ink);
    };
    for (Clip clip : clips) {
        for (Then then : thens) {
            for (bool smooth : {false, true}) {
                SCOPED_TRACE(testing::Message() << "clip " << clip << ", then " << then
                                                << (smooth ? ", smoothed" : ""));
                Bitmap tracked(size, size, PixelFormat32bppARGB);
                script(tracked, clip, then, smooth);
                // The reference bitmap draws straight into this memory, so the vector is declared
                // first and outlives it. It starts zeroed, and the stride is 60 * 4 = 240 bytes
                // without padding.
                std::vector<BYTE> memory(size * size * 4);
                Bitmap reference(size, size, size * 4, PixelFormat32bppARGB, memory.data());
                script(reference, clip, then, smooth);
                int differing = 0;
                for (int y = 0; y < size; ++y) {
                    for (int x = 0; x < size; ++x) {
                        const ARGB got = PixelAt(tracked, x, y), want = PixelAt(reference, x, y);
                        // Exact equality is asked for, with no tolerance. The first difference is
                        // printed with its place and the rest are only counted.
                        if (got != want && differing++ == 0)
                            ADD_FAILURE() << "first at " << x << "," << y << std::hex << ": 0x"
                                          << got << ", expected 0x" << want;
                    }
                }
                EXPECT_EQ(0, differing);
            }
        }
    }
}

// An outline drawn again with nothing changed sets the pixels it set before without being
// stroked again; each pass must give what stroking a new path with the same points gives, and a
// change of the points, the pen, the transform or the clip must show at once.
TEST_F(DrawingTest, AnOutlineDrawnAgainSetsThePixelsAFreshStrokeSets)
{
    // Straight sides joined by quarter circles of 20 by 20. The last arc ends at (4, 50), and
    // closing the figure draws the line from there back to (14, 10).
    const auto roundBox = [](GraphicsPath& path) {
        path.AddLine(14, 10, 60, 10);
        path.AddArc(60, 10, 20, 20, -90, 90);
        path.AddLine(80, 20, 80, 50);
        path.AddArc(60, 40, 20, 20, 0, 90);
        path.AddLine(60, 60, 14, 60);
        path.AddArc(4, 40, 20, 20, 90, 90);
        path.CloseFigure();
    };
    // Coordinates with fractions keep the outline off the pixel grid, where small differences in
    // rounding would show.
    const auto curves = [](GraphicsPath& path) {
        path.AddEllipse(10.3f, 12.7f, 61.1f, 33.4f);
        path.AddBezier(3.2f, 80.5f, 30.0f, 50.25f, 60.5f, 95.0f, 92.75f, 70.1f);
    };
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the two shape lambdas capture nothing.
        void (*shape)(GraphicsPath&);
        float width;
        float scale;
        PointF shift;
        bool clipCuts;
    };
    const Case cases[] = {
        {"round box", roundBox, 1, 1, {0, 0}, false},
        {"round box, thick pen, half scale", roundBox, 3, 0.5f, {0, 0}, false},
        {"curves, moved by fractions", curves, 1, 1, {0.4f, 0.65f}, false},
        {"curves, wide pen, scaled", curves, 2.5f, 1.3f, {-3.5f, 1.25f}, false},
        {"round box cut by the clip", roundBox, 1, 1, {0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One path object serves all passes of a case, so from the second pass on it is an outline
        // that has been drawn before.
        GraphicsPath kept;
        c.shape(kept);
        Bitmap tracked(130, 130, PixelFormat32bppARGB);
        Bitmap reference(130, 130, PixelFormat32bppARGB);
        Graphics onTracked(&tracked);
        Graphics onReference(&reference);
        // Tells the reference drawing that the kept path has grown, so the new path made in each
        // pass gets the same extra line.
        bool lineAdded = false;
        // Draws the same outline on both bitmaps, once from the kept path and once from a new one,
        // and returns how many pixels differ. Zero means a match.
        const auto pass = [&](Color colour, float width, bool smooth) {
            for (Graphics* g : {&onTracked, &onReference}) {
                // Both Graphics live through all passes. Without the reset the translation below
                // would add up, and each pass would land further away.
                g->ResetTransform();
                g->SetPageUnit(UnitPixel);
                g->SetPageScale(c.scale);
                g->TranslateTransform(c.shift.X + 12, c.shift.Y + 12); // room for the pen
                // The clip is set after the transform and so moves and scales with it. It ends at
                // x 50 while the box reaches 80, which cuts the outline.
                if (c.clipCuts)
                    g->SetClip(RectF(0, 0, 50, 100));
                g->Clear(Color::White);
                g->SetSmoothingMode(smooth ? SmoothingModeAntiAlias : SmoothingModeNone);
                Pen pen(colour, width);
                if (g == &onTracked) {
                    g->DrawPath(&pen, &kept);
                } else {
                    GraphicsPath fresh; // made anew, so nothing of it is kept
                    c.shape(fresh);
                    if (lineAdded)
                        fresh.AddLine(5, 95, 95, 90);
                    g->DrawPath(&pen, &fresh);
                }
            }
            int differing = 0;
            for (int y = 0; y < 130; ++y)
                for (int x = 0; x < 130; ++x)
                    differing += PixelAt(tracked, x, y) != PixelAt(reference, x, y);
            return differing;
        };
        // The first pass draws a path not seen before; the other two repeat it with nothing
        // changed.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(0, pass(Color::Black, c.width, false)) << "pass " << i;
        EXPECT_EQ(0, pass(Color::Red, c.width, false)) << "another colour";
        // From here each step changes one thing, the width, the smoothing or the points, and the
        // repeats in between draw the new state once more.
        EXPECT_EQ(0, pass(Color::Red, c.width + 1, false)) << "another width";
        EXPECT_EQ(0, pass(Color::Red, c.width + 1, false)) << "the same again";
        EXPECT_EQ(0, pass(Color::Red, c.width + 1, true)) << "smoothed";
        // The path is changed in place. It is still the same object, so recognising it by identity
        // alone would draw the outline without the new line.
        kept.AddLine(5, 95, 95, 90);
        lineAdded = true;
        EXPECT_EQ(0, pass(Color::Red, c.width + 1, false)) << "a line added";
        EXPECT_EQ(0, pass(Color::Red, c.width + 1, false)) << "a line added, again";
        EXPECT_EQ(0, pass(Color::Red, c.width + 1, false)) << "a line added, a third time";
        // Translucent pens blend, so they are never kept.
        EXPECT_EQ(0, pass(Color(0x80FF0000), c.width, false)) << "translucent";
        EXPECT_EQ(0, pass(Color(0x80FF0000), c.width, false)) << "translucent again";
    }
}

// Consecutive fills and outlines share the state applied for the first while the settings stay
// the same: each change of a setting between them must still reach the next.
TEST_F(DrawingTest, SettingsChangedBetweenConsecutiveFillsReachTheNextFill)
{
    SolidBrush red(Color::Red), blue(Color::Blue);
    Pen black(Color::Black, 1);
    m_graphics->FillRectangle(&red, 0, 0, 10, 10);
    m_graphics->TranslateTransform(20, 0);
    m_graphics->FillRectangle(&red, 0, 0, 10, 10);   // lands at 20
    m_graphics->SetClip(Rect(20, 0, 5, 10));         // world units: 40..44 on the bitmap
    m_graphics->FillRectangle(&blue, 20, 0, 10, 10); // 40..49, clipped to 40..44
    m_graphics->ResetClip();
    m_graphics->ResetTransform();
    // An outline between the fills, drawn after clip and transform are reset. It must cross the
    // whole row, and (50, 30) would stay white if the clip were still in force.
    m_graphics->DrawLine(&black, 0, 30, 99, 30);
    FontFamily family(u"Arial");
    Font font(&family, 10, FontStyleRegular, UnitPixel);
    m_graphics->DrawString(u"x", -1, &font, PointF(80, 80), &red); // a call that sets its own
    m_graphics->ScaleTransform(2, 2);
    m_graphics->FillRectangle(&blue, 0, 20, 5, 5); // 0..9 x 40..49
    m_graphics->ResetTransform();
    // Blending a fully transparent colour would leave the white as it is. Copy mode has to write
    // the zeros, so the result tells whether the change of mode arrived.
    m_graphics->SetCompositingMode(CompositingModeSourceCopy);
    SolidBrush clear(Color(0, 0, 0, 0));
    m_graphics->FillRectangle(&clear, 60, 0, 10, 10);

    // All reads wait until the drawing is done, so that only changes of settings come between the
    // fills and no read of the bitmap does.
    EXPECT_EQ(0xFFFF0000u, At(5, 5));
    EXPECT_EQ(0xFFFFFFFFu, At(15, 5));
    EXPECT_EQ(0xFFFF0000u, At(25, 5));
    EXPECT_EQ(0xFF0000FFu, At(42, 5));
    EXPECT_EQ(0xFFFFFFFFu, At(47, 5)) << "outside the clip";
    EXPECT_EQ(0xFF000000u, At(50, 30));
    EXPECT_EQ(0xFF0000FFu, At(8, 48)) << "scaled";
    EXPECT_EQ(0xFFFFFFFFu, At(12, 48));
    EXPECT_EQ(0x00000000u, At(65, 5)) << "copied, not blended";
}

} // namespace
