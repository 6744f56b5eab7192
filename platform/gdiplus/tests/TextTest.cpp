/*
 * Measures and draws text, then holds the reported boxes, line counts and font sizes against the
 * pixels that came out. The fixture gives a test a white 300 by 100 bitmap and a Graphics over it,
 * and the ink's bounds stand in for the text's true extent. Page scale and compositing mode stay
 * set on that Graphics, so the order of steps inside a test matters. Two tests draw on GDI memory
 * DCs, and one compares whole images, pixel by pixel, with what QPainter draws for the same
 * string.
 */
#include "GdiplusTest.h"

#include <windows.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

using namespace Gdiplus;

// Copies the bitmap into a QImage row by row, because Stride may differ from the image's own bytes
// per line. Both formats hold 32 bit ARGB without premultiplied alpha, so the bytes need no
// conversion. If the lock fails the result is a null image, which Differing reports as -1 against
// one of real size.
QImage Pixels(Bitmap& bitmap)
{
    QImage image(static_cast<int>(bitmap.GetWidth()), static_cast<int>(bitmap.GetHeight()),
                 QImage::Format_ARGB32);
    BitmapData data{};
    const Rect all(0, 0, image.width(), image.height());
    if (bitmap.LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok)
        return {};
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), static_cast<const BYTE*>(data.Scan0) + y * data.Stride,
                    static_cast<size_t>(image.width()) * 4);
    bitmap.UnlockBits(&data);
    return image;
}

int Differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

class TextTest : public gdiplus_test::GdiplusTest
{
protected:
    void SetUp() override
    {
        GdiplusTest::SetUp();
        m_bitmap = std::make_unique<Bitmap>(300, 100, PixelFormat32bppARGB);
        m_graphics = std::make_unique<Graphics>(m_bitmap.get());
        m_graphics->Clear(Color::White);
        m_graphics->SetTextRenderingHint(TextRenderingHintAntiAlias);
    }
    void TearDown() override
    {
        // The Graphics draws on the bitmap through a plain pointer, so it goes first, and both go
        // before the base fixture tears down.
        m_graphics.reset();
        m_bitmap.reset();
        GdiplusTest::TearDown();
    }
    // The bounds of pixels darker than the background.
    Rect Ink(const Rect& area)
    {
        // Starts with bounds no pixel can have: right stays at -1 when nothing dark is found, and
        // the result is then an empty Rect. The last dark column and row count too, hence the + 1:
        // ink in columns 10 to 19 gives a width of 10. Coordinates are the bitmap's, not relative
        // to the area. Only red is looked at, and faint antialiased edges of 160 or more are left
        // out, so the ink can be slightly narrower than the glyphs.
        int left = 10000, top = 10000, right = -1, bottom = -1;
        for (int y = area.Y; y < area.GetBottom(); ++y)
            for (int x = area.X; x < area.GetRight(); ++x)
                if (gdiplus_test::Red(gdiplus_test::PixelAt(*m_bitmap, x, y)) < 160) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return right < 0 ? Rect() : Rect(left, top, right - left + 1, bottom - top + 1);
    }

    std::unique_ptr<Bitmap> m_bitmap;
    std::unique_ptr<Graphics> m_graphics;
};

TEST_F(TextTest, WindowsFaceNamesMapToTheMetricCompatibleFonts)
{
    FontFamily arial(u"Arial");
    ASSERT_EQ(Ok, arial.GetLastStatus());
    WCHAR name[32];
    arial.GetFamilyName(name);
    EXPECT_EQ(std::u16string(u"Arial"), std::u16string(name)) << "the asked name is kept";
    // These are design units, not pixels: the em is 2048 high, and ascent plus descent make a cell
    // of about 1854 + 434 = 2288. Later tests work out pixel sizes from the same figures.
    EXPECT_EQ(2048, arial.GetEmHeight(FontStyleRegular));
    EXPECT_NEAR(1854, arial.GetCellAscent(FontStyleRegular), 2);
    EXPECT_NEAR(434, arial.GetCellDescent(FontStyleRegular), 2);
    FontFamily missing(u"No Such Family Anywhere");
    EXPECT_EQ(FontFamilyNotFound, missing.GetLastStatus());
    EXPECT_FALSE(missing.IsAvailable());
    InstalledFontCollection installed;
    EXPECT_GT(installed.GetFamilyCount(), 0);
}

TEST_F(TextTest, MeasuredWidthMatchesTheInk)
{
    Font font(u"Arial", 12, FontStyleRegular, UnitPixel);
    const StringFormat* format = StringFormat::GenericTypographic();
    const WCHAR* text = u"Mind maps grow";
    RectF box;
    ASSERT_EQ(Ok, m_graphics->MeasureString(text, -1, &font, PointF(10, 10), format, &box));
    SolidBrush black(Color::Black);
    m_graphics->DrawString(text, -1, &font, PointF(10, 10), format, &black);
    const Rect ink = Ink(Rect(0, 0, 300, 100));
    ASSERT_GT(ink.Width, 0);
    EXPECT_NEAR(box.Width, ink.Width, 2.0);
    EXPECT_NEAR(10, ink.X, 2.0);
    EXPECT_GE(box.Height, ink.Height);
    // The spacing of 2355 units is the 2288 of ascent and descent plus 67 between lines; at 12
    // pixels that is 12 * 2355 / 2048, about 13.8.
    EXPECT_NEAR(12 * 2355.0 / 2048, box.Height, 1.0) << "one line of the family's spacing";
}

TEST_F(TextTest, PageScaleScalesTextLikeEverythingElse)
{
    const WCHAR* text = u"Mind maps grow";
    const StringFormat* format = StringFormat::GenericTypographic();
    for (Unit unit : {UnitPixel, UnitPoint}) {
        SCOPED_TRACE(unit);
        Font font(u"Arial", 12, FontStyleRegular, unit);
        m_graphics->SetPageScale(1.0f);
        m_graphics->Clear(Color::White);
        RectF full;
        ASSERT_EQ(Ok, m_graphics->MeasureString(text, -1, &font, PointF(0, 0), format, &full));
        SolidBrush black(Color::Black);
        m_graphics->DrawString(text, -1, &font, PointF(10, 10), format, &black);
        const Rect fullInk = Ink(Rect(0, 0, 300, 100));
        m_graphics->SetPageScale(0.5f);
        m_graphics->Clear(Color::White);
        RectF half;
        ASSERT_EQ(Ok, m_graphics->MeasureString(text, -1, &font, PointF(0, 0), format, &half));
        // At a scale of 0.5 the point (20, 20) lands on device pixel (10, 10), where the unscaled
        // text was drawn.
        m_graphics->DrawString(text, -1, &font, PointF(20, 20), format, &black);
        const Rect halfInk = Ink(Rect(0, 0, 300, 100));
        // Measured in world units the text keeps its size; on the device it halves.
        EXPECT_NEAR(half.Width, full.Width, 1.0);
        EXPECT_NEAR(halfInk.Width, fullInk.Width / 2.0, 2.0);
    }
    m_graphics->SetPageScale(1.0f);
}

TEST_F(TextTest, DefaultFormatPadsASixthOfAnEmEachSide)
{
    Font font(u"Arial", 12, FontStyleRegular, UnitPixel);
    RectF plain, padded;
    m_graphics->MeasureString(u"abc", -1, &font, PointF(0, 0), StringFormat::GenericTypographic(),
                              &plain);
    m_graphics->MeasureString(u"abc", -1, &font, PointF(0, 0), &padded);
    // A sixth of 12 is 2, and with both sides padded the width grows by 4.
    EXPECT_NEAR(plain.Width + 4, padded.Width, 0.01);
}

TEST_F(TextTest, CentredTextSitsInTheMiddleOfItsRectangle)
{
    Font font(u"Arial", 16, FontStyleBold, UnitPixel);
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentCenter);
    SolidBrush black(Color::Black);
    // The middle is at x = 100 + 200 / 2 = 200 and y = 50. What gets centred is the line's box,
    // with room for descenders that this word doesn't have, so the ink may sit a little off it
    // vertically.
    const RectF rect(100, 0, 200, 100);
    ASSERT_EQ(Ok, m_graphics->DrawString(u"Centre", -1, &font, rect, &format, &black));
    const Rect ink = Ink(Rect(0, 0, 300, 100));
    const double centreX = ink.X + ink.Width / 2.0, centreY = ink.Y + ink.Height / 2.0;
    EXPECT_NEAR(200, centreX, 2.5);
    EXPECT_NEAR(50, centreY, 4.0);
}

TEST_F(TextTest, EllipsisTrimmingShortensTheText)
{
    Font font(u"Arial", 12, FontStyleRegular, UnitPixel);
    StringFormat format(StringFormatFlagsNoWrap);
    format.SetTrimming(StringTrimmingEllipsisCharacter);
    const WCHAR* text = u"A rather long node title that cannot fit";
    RectF full, trimmed;
    // Measured from a point there is no width to trim to, so this gives the full length; it must
    // exceed the 100 of the rectangle for the trimming below to have any work.
    m_graphics->MeasureString(text, -1, &font, PointF(0, 0), &format, &full);
    INT fitted = 0, lines = 0;
    m_graphics->MeasureString(text, -1, &font, RectF(0, 0, 100, 20), &format, &trimmed, &fitted,
                              &lines);
    EXPECT_GT(full.Width, 150);
    EXPECT_LE(trimmed.Width, 100.5);
    EXPECT_EQ(1, lines);

    SolidBrush black(Color::Black);
    m_graphics->DrawString(text, -1, &font, RectF(0, 0, 100, 20), &format, &black);
    const Rect ink = Ink(Rect(0, 0, 300, 40));
    // GetRight is one past the last dark column, so 100 is allowed and means column 99.
    EXPECT_LT(ink.GetRight(), 101) << "trimmed text stays inside its rectangle";
    EXPECT_GT(ink.Width, 60);
}

TEST_F(TextTest, WrappingBreaksBetweenWordsAndLineLimitKeepsWholeLines)
{
    Font font(u"Arial", 12, FontStyleRegular, UnitPixel);
    RectF box;
    INT lines = 0, fitted = 0;
    const WCHAR* text = u"one two three four five six seven";
    m_graphics->MeasureString(text, -1, &font, RectF(0, 0, 60, 1000), nullptr, &box, &fitted,
                              &lines);
    EXPECT_GE(lines, 3);
    EXPECT_LE(box.Width, 60.01);
    // All 33 characters are fitted, the spaces at the line breaks included.
    EXPECT_EQ(33, fitted);
    StringFormat limited(StringFormatFlagsLineLimit);
    limited.SetTrimming(StringTrimmingNone);
    // A line takes about 13.8 pixels, so 30 hold two whole lines and a part of a third, which the
    // line limit drops: three would need about 41.4.
    m_graphics->MeasureString(text, -1, &font, RectF(0, 0, 60, 30), &limited, &box, &fitted,
                              &lines);
    EXPECT_EQ(2, lines);
    EXPECT_LT(fitted, 33);
    // A width and height of 0 mean no limit, so the only breaks are those in the text.
    m_graphics->MeasureString(u"a\r\nb\nc", -1, &font, RectF(0, 0, 0, 0), nullptr, &box, &fitted,
                              &lines);
    EXPECT_EQ(3, lines) << "CR LF, LF and CR each end a line";
}

TEST_F(TextTest, CharacterRangesGiveTheBoxesOfTheirCharacters)
{
    Font font(u"Courier New", 20, FontStyleRegular, UnitPixel);
    StringFormat format;
    // A range is a start and a length: these are "ab" and "ef".
    const CharacterRange ranges[2] = {CharacterRange(0, 2), CharacterRange(4, 2)};
    ASSERT_EQ(Ok, format.SetMeasurableCharacterRanges(2, ranges));
    Region regions[2];
    ASSERT_EQ(Ok, m_graphics->MeasureCharacterRanges(u"abcdef", -1, &font, RectF(0, 0, 300, 50),
                                                     &format, 2, regions));
    RectF first, second;
    regions[0].GetBounds(&first, m_graphics.get());
    regions[1].GetBounds(&second, m_graphics.get());
    EXPECT_NEAR(first.Width, second.Width, 0.5) << "a monospaced face";
    // The ranges start four characters apart and each is two wide, so the distance is twice the
    // width.
    EXPECT_NEAR(second.X - first.X, 2 * first.Width, 0.5);
}

TEST_F(TextTest, FontFromLogfontKeepsGdisHeightRule)
{
    LOGFONTA lf{};
    std::strcpy(lf.lfFaceName, "Arial");
    // A negative height is the em's, a positive one the whole cell's. So -16 gives a size of 16,
    // while 16 below is shared by ascent and descent and gives 16 * 2048 / 2288, about 14.3.
    lf.lfHeight = -16;
    lf.lfWeight = FW_BOLD;
    Font em(static_cast<HDC>(nullptr), &lf);
    EXPECT_FLOAT_EQ(16, em.GetSize());
    EXPECT_EQ(FontStyleBold, em.GetStyle() & FontStyleBold);
    lf.lfHeight = 16; // the cell: ascent plus descent
    Font cell(static_cast<HDC>(nullptr), &lf);
    EXPECT_NEAR(16 * 2048.0 / (1854 + 434), cell.GetSize(), 0.1);
    LOGFONTA back{};
    ASSERT_EQ(Ok, em.GetLogFontA(m_graphics.get(), &back));
    EXPECT_EQ(-16, back.lfHeight);
    EXPECT_STREQ("Arial", back.lfFaceName);
    EXPECT_EQ(FW_BOLD, back.lfWeight);

    Font points(u"Arial", 9, FontStyleRegular, UnitPoint);
    // 9 points at 96 dots per inch are 9 * 96 / 72 = 12 pixels, and the line spacing follows from
    // those.
    EXPECT_NEAR(12 * 2355.0 / 2048, points.GetHeight(96.0f), 0.01);
}

// A LOGFONT taken against a zoomed graphics has the size the text is drawn at there, whatever
// the font's unit: an editor laid over zoomed text shows it at that size.
TEST_F(TextTest, LogfontAgainstAZoomedGraphicsHasTheDrawnSize)
{
    // The expected height is the size in pixels times the page scale, with points first turned
    // into pixels at 96 dots per inch: 12 points are 16 pixels, and at a scale of 1.5 they are 24.
    // World and pixel sizes are only scaled.
    const struct
    {
        Unit unit;
        REAL size;
        REAL pageScale;
        LONG height; // -lfHeight
    } cases[] = {
        {UnitPixel, 16, 1, 16}, {UnitPixel, 16, 2, 32},    {UnitPixel, 16, 0.5f, 8},
        {UnitPoint, 12, 1, 16}, {UnitPoint, 12, 1.5f, 24}, {UnitWorld, 16, 2, 32},
    };
    for (const auto& one : cases) {
        Font font(u"Arial", one.size, FontStyleRegular, one.unit);
        ASSERT_EQ(Ok, m_graphics->SetPageScale(one.pageScale));
        LOGFONTA lf{};
        ASSERT_EQ(Ok, font.GetLogFontA(m_graphics.get(), &lf));
        EXPECT_EQ(-one.height, lf.lfHeight) << one.unit << " " << one.size << " " << one.pageScale;
    }
    ASSERT_EQ(Ok, m_graphics->SetPageScale(1));
}

// Measuring again must answer for the font, format and rectangle asked for, not for an earlier
// measurement of the same string.
TEST_F(TextTest, RemeasuringAStringAnswersForItsOwnFontFormatAndRectangle)
{
    struct Setting
    {
        const WCHAR* family;
        REAL size;
        INT style;
        INT flags;
        StringTrimming trimming;
        HotkeyPrefix hotkey;
        RectF rect;
    };
    struct Case
    {
        const char* what;
        Setting a;
        Setting b;
    };
    const RectF wide(0, 0, 1000, 100), narrow(0, 0, 60, 100);
    const Setting base{u"Arial",         12,  FontStyleRegular, 0, StringTrimmingNone,
                       HotkeyPrefixNone, wide};
    auto with = [&](auto change) {
        Setting s = base;
        change(s);
        return s;
    };
    // Each pair differs in a single property, so an answer kept under a key lacking that property
    // would come back for the other setting. The rectangles are narrow where wrapping or trimming
    // needs something to act on, and the ampersand that starts the measured text gives the hotkey
    // case its difference.
    const Case cases[] = {
        {"width", base, with([&](Setting& s) { s.rect = narrow; })},
        {"height", with([&](Setting& s) { s.rect = RectF(0, 0, 60, 100); }),
         with([&](Setting& s) { s.rect = RectF(0, 0, 60, 15); })},
        {"size", base, with([](Setting& s) { s.size = 20; })},
        {"style", base, with([](Setting& s) { s.style = FontStyleBold; })},
        {"family", base, with([](Setting& s) { s.family = u"Courier New"; })},
        {"no wrap", with([&](Setting& s) { s.rect = narrow; }), with([&](Setting& s) {
             s.rect = narrow;
             s.flags = StringFormatFlagsNoWrap;
         })},
        {"trimming", with([&](Setting& s) {
             s.rect = narrow;
             s.flags = StringFormatFlagsNoWrap;
         }),
         with([&](Setting& s) {
             s.rect = narrow;
             s.flags = StringFormatFlagsNoWrap;
             s.trimming = StringTrimmingEllipsisCharacter;
         })},
        {"hotkey prefix", base, with([](Setting& s) { s.hotkey = HotkeyPrefixShow; })},
    };
    struct Measured
    {
        RectF box;
        INT fitted = 0;
        INT lines = 0;
        bool operator==(const Measured& o) const
        {
            return box.Equals(o.box) && fitted == o.fitted && lines == o.lines;
        }
    };
    auto measure = [&](const Setting& s) {
        // Family, font and format are built anew for each call, so equal results can't depend on
        // the same objects being passed again.
        FontFamily family(s.family);
        Font font(&family, s.size, s.style, UnitPixel);
        StringFormat format(s.flags);
        format.SetTrimming(s.trimming);
        format.SetHotkeyPrefix(s.hotkey);
        Measured m;
        EXPECT_EQ(Ok, m_graphics->MeasureString(u"&Two words here and more", -1, &font, s.rect,
                                                &format, &m.box, &m.fitted, &m.lines));
        return m;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Measured a = measure(c.a);
        const Measured b = measure(c.b);
        // The two settings must really measure differently, or the repeats below would pass even
        // with one answer for both. Repeating a after b, then b after a, asks for each once the
        // other has been measured in between.
        EXPECT_FALSE(a == b);
        EXPECT_TRUE(a == measure(c.a));
        EXPECT_TRUE(b == measure(c.b));
    }

    // The same size elsewhere: the box moves by exactly as much.
    Setting moved = base;
    moved.rect = RectF(37.25f, 11.5f, 1000, 100);
    const Measured here = measure(base), there = measure(moved);
    EXPECT_FLOAT_EQ(here.box.X + 37.25f, there.box.X);
    EXPECT_FLOAT_EQ(here.box.Y + 11.5f, there.box.Y);
    EXPECT_FLOAT_EQ(here.box.Width, there.box.Width);
    EXPECT_EQ(here.lines, there.lines);
}

TEST_F(TextTest, TextInNoColourLeavesThePixelsUnlessCopied)
{
    Font font(u"Arial", 20, FontStyleBold, UnitPixel);
    // Alpha 0: blending leaves what is there, while copying writes the transparent colour itself
    // over the white.
    SolidBrush none(Color(0, 0, 0, 0));
    const RectF box(0, 0, 300, 100);
    ASSERT_EQ(Ok, m_graphics->DrawString(u"MMMM", -1, &font, box, nullptr, &none));
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            changed += gdiplus_test::PixelAt(*m_bitmap, x, y) != 0xFFFFFFFFu;
    EXPECT_EQ(0, changed) << "blended over, no colour changes nothing";

    // Copying replaces the bitmap's pixels, alpha included. The white had alpha 255, so a value
    // under 128 means a pixel the glyphs covered by more than about half.
    m_graphics->SetCompositingMode(CompositingModeSourceCopy);
    ASSERT_EQ(Ok, m_graphics->DrawString(u"MMMM", -1, &font, box, nullptr, &none));
    int cleared = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            cleared += gdiplus_test::Alpha(gdiplus_test::PixelAt(*m_bitmap, x, y)) < 128;
    EXPECT_GT(cleared, 50) << "copied, the glyphs' pixels take no colour";

    BitmapData data{};
    const Rect area(0, 0, 10, 10);
    ASSERT_EQ(Ok, m_bitmap->LockBits(&area, ImageLockModeRead, PixelFormat32bppARGB, &data));
    // Back to blending, where this brush changes nothing: even then the drawing has to report that
    // the bitmap is locked, and locking only a 10 by 10 corner is enough.
    m_graphics->SetCompositingMode(CompositingModeSourceOver);
    EXPECT_EQ(ObjectBusy, m_graphics->DrawString(u"M", -1, &font, box, nullptr, &none));
    m_bitmap->UnlockBits(&data);
}

// Strings drawn in a row share the painter state set for the first while the font stays the same.
TEST_F(TextTest, StringsInARowEachDrawInTheirOwnFont)
{
    Font small(u"Arial", 10, FontStyleRegular, UnitPixel);
    Font large(u"Arial", 30, FontStyleRegular, UnitPixel);
    SolidBrush black(Color::Black);
    m_graphics->DrawString(u"H", -1, &small, PointF(0, 0), &black);
    m_graphics->DrawString(u"H", -1, &large, PointF(100, 0), &black);
    // Small again after large: if the painter kept the large font, this H would come out bigger
    // than the first.
    m_graphics->DrawString(u"H", -1, &small, PointF(200, 0), &black);
    const Rect first = Ink(Rect(0, 0, 100, 60));
    const Rect second = Ink(Rect(100, 0, 100, 60));
    const Rect third = Ink(Rect(200, 0, 100, 60));
    EXPECT_EQ(first.Height, third.Height);
    EXPECT_EQ(first.Width, third.Width);
    // 30 is three times 10, but rounding the small ink to whole pixels is tripled as well, hence
    // the allowance of 3.
    EXPECT_NEAR(second.Height, 3 * first.Height, 3);
}

// A child window paints its text through a Graphics over its paint DC. A string's first drawing
// draws the string, later ones its kept glyphs: both in the Graphics' font, never the DC's.
TEST_F(TextTest, AStringOnADcHasItsFontFromTheFirstDrawingOn)
{
    HDC screen = GetDC(nullptr);
    // Selected into the DC as a font the drawing must not pick up: its 30 pixels are far from the
    // 7 points, about 9.3 pixels, that the Graphics draws with.
    HFONT big = CreateFontA(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    const auto inkHeight = [&]() {
        // Each call gets its own DC and bitmap, so no pixels or DC state carry over from the first
        // drawing to the second.
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 80, 50);
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        HGDIOBJ oldFont = SelectObject(dc, big);
        RECT all{0, 0, 80, 50};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        {
            // The block ends the Graphics before the pixels are read and before the DC gets its
            // old objects back.
            Graphics g(dc);
            Font small(u"Arial", 7, FontStyleRegular, UnitPoint);
            SolidBrush black(Color::Black);
            g.DrawString(u"Wed", -1, &small, RectF(0, 0, 80, 50), nullptr, &black);
        }
        int top = 50, bottom = -1;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 80; ++x)
                if (GetRValue(GetPixel(dc, x, y)) < 160) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return bottom - top + 1;
    };
    const int first = inkHeight();
    const int again = inkHeight();
    EXPECT_EQ(first, again) << "the first drawing took another font";
    EXPECT_LE(first, 9) << "7 points are 9 pixels, the font selected into the DC 30";
    DeleteObject(big);
    ReleaseDC(nullptr, screen);
}

} // namespace

// Strings are drawn from glyphs shaped once and kept; the pixels must be those of the painter
// drawing the string itself, in every script, size, style and scale, also when drawn again.
TEST_F(TextTest, StringsDrawTheGlyphsThePainterWouldDrawForThem)
{
    struct Case
    {
        const char* what;
        const char* family;
        int pixels;
        INT style;
        REAL scale; // the graphics' page scale
    };
    const Case cases[] = {
        {"small sans", "Liberation Sans", 12, FontStyleRegular, 1},
        {"odd size serif", "Liberation Serif", 13, FontStyleRegular, 1},
        {"bold italic", "DejaVu Sans", 15, FontStyleBold | FontStyleItalic, 1},
        {"zoomed in", "DejaVu Sans", 12, FontStyleRegular, 1.5f},
        {"zoomed out", "Liberation Sans", 12, FontStyleRegular, 0.5f},
        {"outlines, too large for the glyph cache", "Liberation Sans", 90, FontStyleRegular, 1},
        {"underlined, drawn as a string", "Liberation Sans", 14, FontStyleUnderline, 1},
        {"struck out", "Liberation Sans", 14, FontStyleStrikeout, 1.5f},
    };
    // Shaping has work to do here: a combining accent, ligatures, right-to-left runs next to Latin
    // words and digits, and a tab, so glyphs don't simply follow the characters one for one.
    const std::u16string texts[] = {
        u"Mind maps grow",
        u"\u00DCberschrift fa\u00E7ade na\u00EFve e\u0301",
        u"office affine \uFB01",
        u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD",
        u"Plan \u0627\u0644\u0639\u0631\u0628\u064A\u0629 2024 end",
        u"\u6F22\u5B57\u304B\u306A",
        u"tab\there",
    };
    const int width = 700, height = 130;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontFamily family(gdiplus_test::Wide(c.family).c_str());
        ASSERT_EQ(Ok, family.GetLastStatus());
        Font font(&family, static_cast<REAL>(c.pixels), c.style, UnitPixel);
        for (const std::u16string& text : texts) {
            SCOPED_TRACE(QString::fromStdU16String(text).toStdString());
            Bitmap bitmap(width, height, PixelFormat32bppARGB);
            Graphics graphics(&bitmap);
            graphics.Clear(Color::White);
            graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
            graphics.SetPageScale(c.scale);
            SolidBrush brush(Color(0xFF203040));
            const StringFormat* format = StringFormat::GenericTypographic();
            // The first drawing, the one that shapes the string, and one from the kept glyphs.
            const PointF places[] = {{3.5f, 2.25f}, {7, 6}, {4.75f, 3.5f}};

            auto expected = [&](PointF at) {
                QImage image(width, height, QImage::Format_ARGB32);
                image.fill(0xFFFFFFFF);
                QPainter p(&image);
                p.setRenderHint(QPainter::TextAntialiasing, true);
                QFont qfont(QString::fromLatin1(c.family));
                qfont.setPixelSize(c.pixels);
                qfont.setBold(c.style & FontStyleBold);
                qfont.setItalic(c.style & FontStyleItalic);
                qfont.setUnderline(c.style & FontStyleUnderline);
                qfont.setStrikeOut(c.style & FontStyleStrikeout);
                // No tolerance is allowed, so advances and outlines have to match exactly; kerning
                // or hinting on this side alone would move or reshape glyphs.
                qfont.setKerning(false);
                qfont.setHintingPreference(QFont::PreferNoHinting);
                p.setFont(qfont);
                p.setPen(QPen(QColor(0xFF203040), 0));
                QTransform t = QTransform::fromScale(c.scale, c.scale);
                // drawText starts at the baseline while DrawString takes the top of the line, so
                // the ascent is added. The translation is applied before the scale: at 1.5 the
                // point (7, 6) starts at device x 10.5, and its baseline is at 1.5 * (6 + ascent).
                t.translate(at.X, at.Y + QFontMetricsF(qfont).ascent());
                p.setWorldTransform(t);
                p.drawText(QPointF(0, 0), QString::fromStdU16String(text));
                return image;
            };
            for (const PointF& at : places) {
                graphics.Clear(Color::White);
                ASSERT_EQ(Ok, graphics.DrawString(text.c_str(), -1, &font, at, format, &brush));
                EXPECT_EQ(0, Differing(Pixels(bitmap), expected(at))) << at.X << "," << at.Y;
            }
        }
    }
}

namespace {

// A string's first drawing goes out as text in its font, on a DC as on a bitmap: a graphics
// over a GDI memory DC inks a new string as wide as a bitmap's graphics does, not in the DC's
// own font.
TEST_F(TextTest, ANewStringOnADcIsDrawnInItsOwnFont)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 100);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 300, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    Font font(u"arial", 9.0f); // in points, as a label's
    // No other test here draws this string, so its drawing on the DC is the first. The bitmap's
    // turn comes after that; the other way round the DC would get a string already drawn once.
    const WCHAR* text = u"12/17/2026 12:00, drawn once";
    SolidBrush black(Color::Black);
    {
        Graphics g(dc);
        ASSERT_EQ(Ok, g.DrawString(text, -1, &font, PointF(10, 10), &black));
    }
    int left = 300, right = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            if (GetRValue(GetPixel(dc, x, y)) < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_TRUE(m_graphics->DrawString(text, -1, &font, PointF(10, 10), &black) == Ok);
    const Rect ink = Ink(Rect(0, 0, 300, 100));
    ASSERT_GT(ink.Width, 0);
    // The fixture asks for antialiasing and the Graphics on the DC sets no hint, so the edges may
    // differ by a pixel or two.
    EXPECT_NEAR(right - left + 1, ink.Width, 2);
    EXPECT_NEAR(left, ink.X, 1);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

} // namespace
