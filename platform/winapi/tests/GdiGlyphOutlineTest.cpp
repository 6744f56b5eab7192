// Glyph outlines: the font's contours as curve records, bitmaps through a scaling and turning
// matrix, and text drawn inside a path bracket.

#include <windows.h>
#include <wingdi.h>
#include <wingdi_outline.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Asks GDI for glyph outlines and holds them against the glyph's metrics, its coverage bitmap and
// the pixels of drawn text. The fixture keeps a memory DC with a 100-pixel font; its helper
// fetches raw bytes, which ReadContours turns into contours of whole-pixel points, y up. The path
// tests draw on a canvas of their own and read its pixels directly, y down: one compares a filled
// text path with plain text, the other appends curves to an open figure.
double OutlineFixed(FIXED f)
{
    return f.value + f.fract / 65536.0;
}

// Builds the 16.16 matrix in the member order of MAT2. With the pair m11, m12 as the image of the
// x axis and m21, m22 as that of the y axis, (0, 1, -1, 0) sends (x, y) to (-y, x).
MAT2 OutlineMatrix(double m11, double m12, double m21, double m22)
{
    const auto fixed = [](double v) {
        // The integer half is signed and the fraction is not, so the split rounds down: -0.5
        // becomes raw -32768, value -1 and fract 0x8000, which OutlineFixed reads back as -1 +
        // 0.5. Entries must stay within the signed 16-bit integer part.
        const auto raw = static_cast<LONG>(std::lround(v * 65536.0));
        FIXED f;
        f.fract = static_cast<WORD>(raw & 0xFFFF);
        f.value = static_cast<short>(raw >> 16);
        return f;
    };
    return {fixed(m11), fixed(m12), fixed(m21), fixed(m22)};
}

struct OutlineContour
{
    // One shorter than points: types[k] belongs to points[k + 1].
    std::vector<WORD> types;   // of each point after the start
    std::vector<POINT> points; // the start first, in whole pixels, y up
};

// Walks the records as a caller would, checking that every size adds up.
std::vector<OutlineContour> ReadContours(const std::vector<BYTE>& buffer)
{
    std::vector<OutlineContour> contours;
    size_t at = 0;
    while (at < buffer.size()) {
        // Copied out with memcpy, since a byte buffer promises no alignment for the structure.
        TTPOLYGONHEADER header;
        EXPECT_LE(at + sizeof(header), buffer.size());
        // A failed EXPECT does not end the function, so the same condition is tested again to
        // leave the loop.
        if (at + sizeof(header) > buffer.size())
            break;
        std::memcpy(&header, &buffer[at], sizeof(header));
        EXPECT_EQ(header.dwType, static_cast<DWORD>(TT_POLYGON_TYPE));
        EXPECT_LE(at + header.cb, buffer.size());
        // A cb smaller than the header is refused too: with zero, the offset would never move and
        // the loop would not end.
        if (header.cb < sizeof(header) || at + header.cb > buffer.size())
            break;
        OutlineContour contour;
        const auto whole = [](const POINTFX& p) {
            return POINT{std::lround(OutlineFixed(p.x)), std::lround(OutlineFixed(p.y))};
        };
        contour.points.push_back(whole(header.pfxStart));
        size_t curve = at + sizeof(header);
        while (curve < at + header.cb) {
            // Each curve record opens with two words, the curve type and its point count, followed
            // by that many POINTFX.
            WORD record[2];
            std::memcpy(record, &buffer[curve], sizeof(record));
            curve += sizeof(record);
            for (WORD k = 0; k < record[1]; ++k) {
                POINTFX p;
                std::memcpy(&p, &buffer[curve], sizeof(p));
                curve += sizeof(p);
                // The type is repeated for each point, so counting types counts points: a single
                // cubic contributes three entries.
                contour.types.push_back(record[0]);
                contour.points.push_back(whole(p));
            }
        }
        EXPECT_EQ(curve, at + header.cb) << "the records fill the contour exactly";
        contours.push_back(contour);
        at += header.cb;
    }
    return contours;
}

class GdiGlyphOutline : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dc = CreateCompatibleDC(nullptr);
        // A negative height asks for the em height rather than the cell height, here 100 pixels in
        // the DC's default mapping.
        m_font =
            CreateFont(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
        m_oldFont = SelectObject(m_dc, m_font);
    }
    void TearDown() override
    {
        // The font has to leave the DC before it is deleted, and the DC goes last.
        SelectObject(m_dc, m_oldFont);
        DeleteObject(m_font);
        DeleteDC(m_dc);
    }
    // Fetches in two calls: a null buffer yields the size, then a buffer of exactly that size is
    // filled and must report the same number. Both calls write gm.
    std::vector<BYTE> Outline(UINT c, UINT format, GLYPHMETRICS& gm, const MAT2* matrix = nullptr)
    {
        const DWORD size = GetGlyphOutline(m_dc, c, format, &gm, 0, nullptr, matrix);
        EXPECT_NE(size, GDI_ERROR);
        // GDI_ERROR is the largest DWORD, so it must not reach the vector as a size. ASSERT cannot
        // be used here because the function returns a value.
        if (size == GDI_ERROR)
            return {};
        std::vector<BYTE> buffer(size);
        EXPECT_EQ(GetGlyphOutline(m_dc, c, format, &gm, size, buffer.data(), matrix), size);
        return buffer;
    }

    HDC m_dc = nullptr;
    HFONT m_font = nullptr;
    HGDIOBJ m_oldFont = nullptr;
};

} // namespace

TEST_F(GdiGlyphOutline, NativeOutlinesAreTheFontsContours)
{
    GLYPHMETRICS gm{};
    const std::vector<BYTE> stem = Outline('I', GGO_NATIVE, gm);
    const std::vector<OutlineContour> bar = ReadContours(stem);
    ASSERT_EQ(bar.size(), 1u) << "an I is one closed bar";
    ASSERT_EQ(bar[0].points.size(), 4u) << "four corners, the way back to the start left out";
    for (WORD type : bar[0].types)
        EXPECT_EQ(type, TT_PRIM_LINE);
    // Seeds far outside a 100-pixel glyph, so the first point replaces all four.
    LONG left = 9999, right = -9999, bottom = 9999, top = -9999;
    for (const POINT& p : bar[0].points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    EXPECT_EQ(bottom, 0) << "on the baseline, y up";
    // The metrics give the black box's upper left corner, y up. One pixel of slack allows for the
    // box and the points being rounded separately.
    EXPECT_NEAR(top, gm.gmptGlyphOrigin.y, 1);
    EXPECT_NEAR(left, gm.gmptGlyphOrigin.x, 1);
    EXPECT_NEAR(right - left, static_cast<LONG>(gm.gmBlackBoxX), 1);

    const std::vector<BYTE> ring = Outline('O', GGO_NATIVE, gm);
    const std::vector<OutlineContour> rings = ReadContours(ring);
    ASSERT_EQ(rings.size(), 2u) << "outer and inner ring";
    for (const OutlineContour& c : rings) {
        // A cubic stores two control points and its end; its start is the point before it.
        const auto curves = std::count(c.types.begin(), c.types.end(), TT_PRIM_CSPLINE);
        EXPECT_GT(curves, 0);
        EXPECT_EQ(curves % 3, 0) << "three points to a cubic";
    }
    GLYPHMETRICS again{};
    EXPECT_EQ(Outline('O', GGO_BEZIER, again), ring) << "the Bézier form is the same";
    // One byte short must fail outright instead of giving a partial outline.
    std::vector<BYTE> small(ring.size() - 1);
    EXPECT_EQ(GetGlyphOutline(m_dc, 'O', GGO_NATIVE, &gm, static_cast<DWORD>(small.size()),
                              small.data(), nullptr),
              GDI_ERROR);
    // Zero is a success with no data, distinct from GDI_ERROR.
    EXPECT_EQ(GetGlyphOutline(m_dc, ' ', GGO_NATIVE, &gm, 0, nullptr, nullptr), 0u)
        << "a blank has no contour";
}

TEST_F(GdiGlyphOutline, TheMatrixScalesAndTurnsTheGlyph)
{
    GLYPHMETRICS plain{};
    const MAT2 identity = OutlineMatrix(1, 0, 0, 1);
    ASSERT_NE(GetGlyphOutline(m_dc, 'I', GGO_GRAY8_BITMAP, &plain, 0, nullptr, &identity),
              GDI_ERROR);
    // The box sizes are unsigned; as LONG they can be negated for the turned origin below without
    // wrapping.
    const auto w = static_cast<LONG>(plain.gmBlackBoxX);
    const auto h = static_cast<LONG>(plain.gmBlackBoxY);

    // Expected metrics, derived from the untransformed glyph, whose top is h because the bar
    // stands on the baseline. For the quarter turn, a bar over x 10..20 and y 0..72 lands on x
    // -72..0 and y 10..20: box 72 by 10, origin (-72, 20).
    struct Case
    {
        const char* name;
        MAT2 matrix;
        LONG boxX, boxY;
        LONG originX, originY;
        short cellX, cellY;
    } const cases[] = {
        {"half", OutlineMatrix(0.5, 0, 0, 0.5), w / 2, h / 2, plain.gmptGlyphOrigin.x / 2, h / 2,
         static_cast<short>(plain.gmCellIncX / 2), 0},
        {"wide", OutlineMatrix(2, 0, 0, 1), 2 * w, h, 2 * plain.gmptGlyphOrigin.x, h,
         static_cast<short>(plain.gmCellIncX * 2), 0},
        // A quarter turn anticlockwise: the bar lies left of the pen, along the baseline's
        // normal, and the pen moves up.
        {"quarter turn", OutlineMatrix(0, 1, -1, 0), h, w, -h, plain.gmptGlyphOrigin.x + w, 0,
         plain.gmCellIncX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLYPHMETRICS gm{};
        const DWORD size = GetGlyphOutline(m_dc, 'I', GGO_GRAY8_BITMAP, &gm, 0, nullptr, &c.matrix);
        ASSERT_NE(size, GDI_ERROR);
        // Two pixels of slack cover the integer halving above and the rounding of edges to whole
        // pixels.
        EXPECT_NEAR(static_cast<LONG>(gm.gmBlackBoxX), c.boxX, 2);
        EXPECT_NEAR(static_cast<LONG>(gm.gmBlackBoxY), c.boxY, 2);
        EXPECT_NEAR(gm.gmptGlyphOrigin.x, c.originX, 2);
        EXPECT_NEAR(gm.gmptGlyphOrigin.y, c.originY, 2);
        EXPECT_NEAR(gm.gmCellIncX, c.cellX, 1);
        EXPECT_NEAR(gm.gmCellIncY, c.cellY, 1);
        // One byte per pixel, with rows padded to four bytes: a box 5 wide takes 8 bytes a row.
        EXPECT_EQ(size, ((gm.gmBlackBoxX + 3) / 4 * 4) * gm.gmBlackBoxY);
        std::vector<BYTE> bits(size);
        ASSERT_EQ(GetGlyphOutline(m_dc, 'I', GGO_GRAY8_BITMAP, &gm, size, bits.data(), &c.matrix),
                  size);
        // GGO_GRAY8_BITMAP has 65 levels, 0 to 64, so 64 is full coverage and not 255.
        EXPECT_EQ(*std::max_element(bits.begin(), bits.end()), 64) << "the bar's inside is full";
    }
    // Turned outlines follow the matrix too: the quarter-turned bar stands left of the pen.
    GLYPHMETRICS gm{};
    const MAT2 quarter = OutlineMatrix(0, 1, -1, 0);
    const std::vector<OutlineContour> turned = ReadContours(Outline('I', GGO_NATIVE, gm, &quarter));
    ASSERT_EQ(turned.size(), 1u);
    // The turn makes the new x the negated old y, and the bar has no point below the baseline.
    for (const POINT& p : turned[0].points)
        EXPECT_LE(p.x, 0);

    // With a zero determinant every point collapses onto the origin.
    const MAT2 flat = OutlineMatrix(0, 0, 0, 0);
    EXPECT_EQ(GetGlyphOutline(m_dc, 'I', GGO_GRAY8_BITMAP, &gm, 0, nullptr, &flat), GDI_ERROR)
        << "a matrix without area draws nothing";
    // 30000 still fits the 16-bit integer part, so the refusal comes from the glyph's size and not
    // from a wrapped matrix entry.
    const MAT2 huge = OutlineMatrix(30000, 0, 0, 30000);
    EXPECT_EQ(GetGlyphOutline(m_dc, 'I', GGO_GRAY8_BITMAP, &gm, 0, nullptr, &huge), GDI_ERROR)
        << "a glyph larger than any surface is refused, not allocated";
}

namespace {

// A white memory DC of 200 x 80 pixels over a DIB section.
struct OutlineCanvas
{
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 80;
    OutlineCanvas()
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kWidth;
        // A negative height makes the rows run top-down, so row 0 of bits is the top of the
        // canvas.
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits),
                                  nullptr, 0);
        old = SelectObject(dc, bitmap);
        // At 32 bits a pixel the rows need no padding, so one run covers the whole bitmap.
        std::fill(bits, bits + kWidth * kHeight, 0xFFFFFFu);
        font = CreateFont(-48, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
        oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        // Makes the y given to TextOut the baseline, which the tests put at 60.
        SetTextAlign(dc, TA_BASELINE);
    }
    // Restores the old objects first, as a selected one should not be deleted. Deleting the bitmap
    // also frees the memory behind bits.
    ~OutlineCanvas()
    {
        SelectObject(dc, oldFont);
        DeleteObject(font);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Tests the lowest byte, blue, which is enough for black on white; a smoothed edge pixel
    // counts once it is more than about half covered. The caller must keep x and y inside the
    // canvas.
    bool Dark(int x, int y) const { return (bits[y * kWidth + x] & 0xFF) < 128; }
    int Ink() const
    {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                n += Dark(x, y);
        return n;
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;
    // Points into memory that belongs to the DIB section, valid until the bitmap is deleted.
    DWORD* bits = nullptr;
};

} // namespace

TEST(GdiPathText, TextInABracketBecomesItsOutlineAndFillsLikeTheText)
{
    OutlineCanvas filled;
    ASSERT_TRUE(BeginPath(filled.dc));
    ASSERT_TRUE(TextOut(filled.dc, 10, 60, "HOW", 3));
    ASSERT_TRUE(EndPath(filled.dc));
    EXPECT_EQ(filled.Ink(), 0) << "text in a bracket draws nothing";
    // A size of zero asks for the number of points without copying any.
    const int count = GetPath(filled.dc, nullptr, nullptr, 0);
    ASSERT_GT(count, 12);
    std::vector<POINT> points(static_cast<size_t>(count));
    std::vector<BYTE> types(static_cast<size_t>(count));
    ASSERT_EQ(GetPath(filled.dc, points.data(), types.data(), count), count);
    EXPECT_EQ(types[0], PT_MOVETO);
    EXPECT_EQ(std::count(types.begin(), types.end(), PT_MOVETO), 4) << "H, two rings of O, W";
    EXPECT_GT(std::count(types.begin(), types.end(), PT_BEZIERTO), 0) << "the O is curved";
    // Path points are in the DC's coordinates, y down, so the top is the smallest y.
    LONG left = 9999, right = -9999, top = 9999, bottom = -9999;
    for (const POINT& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    SIZE extent{};
    GetTextExtentPoint32(filled.dc, "HOW", 3, &extent);
    EXPECT_GE(left, 10);
    EXPECT_LE(right, 10 + extent.cx);
    // The right edge must come within 8 pixels of the full advance, which shows that the last
    // letter is in the path.
    EXPECT_GT(right, 10 + extent.cx - 8);
    GLYPHMETRICS o{};
    ASSERT_NE(GetGlyphOutline(filled.dc, 'O', GGO_METRICS, &o, 0, nullptr, nullptr), GDI_ERROR);
    // The origin's y is a height above the baseline, so it compares with 60 - top.
    EXPECT_NEAR(60 - top, o.gmptGlyphOrigin.y, 1) << "the O reaches highest";
    EXPECT_NEAR(bottom, 60, 1) << "on the baseline, the O's overshoot below it";

    // The path filled with the winding rule covers what drawing the text covers.
    SelectObject(filled.dc, GetStockObject(NULL_PEN));
    SelectObject(filled.dc, GetStockObject(BLACK_BRUSH));
    // Under this rule the O stays open when its two rings run in opposite directions; the counter
    // check below depends on it.
    SetPolyFillMode(filled.dc, WINDING);
    // Filling uses up the path, so its points had to be read before this.
    ASSERT_TRUE(FillPath(filled.dc));
    OutlineCanvas drawn;
    SetTextColor(drawn.dc, RGB(0, 0, 0));
    ASSERT_TRUE(TextOut(drawn.dc, 10, 60, "HOW", 3));
    const int ink = drawn.Ink();
    // Keeps the tenth allowed below meaningful: over 500 dark pixels, the limit is at least 50.
    ASSERT_GT(ink, 500);
    int differing = 0;
    for (int y = 0; y < OutlineCanvas::kHeight; ++y)
        for (int x = 0; x < OutlineCanvas::kWidth; ++x)
            differing += filled.Dark(x, y) != drawn.Dark(x, y);
    EXPECT_LT(differing, ink / 10) << "only edge pixels differ";
    SIZE h{}, ho{};
    GetTextExtentPoint32(drawn.dc, "H", 1, &h);
    GetTextExtentPoint32(drawn.dc, "HO", 2, &ho);
    // The O's cell runs from the width of "H" to that of "HO", so the mean is its middle: widths
    // 35 and 72 give 10 + 53 = 63.
    const int centre = 10 + (h.cx + ho.cx) / 2;
    EXPECT_FALSE(filled.Dark(centre, 60 - o.gmptGlyphOrigin.y / 2)) << "the O's counter is open";
    // Two pixels above the baseline is well under the crossbar, so the stem alone can darken this
    // spot.
    EXPECT_TRUE(filled.Dark(10 + h.cx / 4, 60 - 2)) << "within the H's left stem";
}

TEST(GdiPathText, CurvesInABracketContinueTheOpenFigure)
{
    // A D shape: a bar down the left, then a curve back up round the right.
    const POINT curve[3] = {{60, 60}, {60, 10}, {20, 10}};
    const BYTE curveTypes[3] = {PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO};
    struct Case
    {
        const char* name;
        // Lambdas without captures convert to this pointer. The shared signature lets both calls
        // run through one loop, though PolyBezierTo has no use for the types.
        bool (*draw)(HDC dc, const POINT* points, const BYTE* types);
    } const cases[] = {
        {"PolyBezierTo",
         [](HDC dc, const POINT* points, const BYTE*) { return PolyBezierTo(dc, points, 3) != 0; }},
        {"PolyDraw", [](HDC dc, const POINT* points,
                        const BYTE* types) { return PolyDraw(dc, points, types, 3) != 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutlineCanvas canvas;
        ASSERT_TRUE(BeginPath(canvas.dc));
        MoveToEx(canvas.dc, 20, 10, nullptr);
        // Leaves the current point at (20, 60), which the curve takes as its start; its last point
        // returns to (20, 10), where the figure began.
        LineTo(canvas.dc, 20, 60);
        ASSERT_TRUE(c.draw(canvas.dc, curve, curveTypes));
        CloseFigure(canvas.dc);
        ASSERT_TRUE(EndPath(canvas.dc));
        const int count = GetPath(canvas.dc, nullptr, nullptr, 0);
        ASSERT_GT(count, 0);
        std::vector<POINT> points(static_cast<size_t>(count));
        std::vector<BYTE> types(static_cast<size_t>(count));
        ASSERT_EQ(GetPath(canvas.dc, points.data(), types.data(), count), count);
        // A second PT_MOVETO would mean the curve had begun a figure of its own instead of
        // carrying on from the line.
        EXPECT_EQ(std::count(types.begin(), types.end(), PT_MOVETO), 1) << "one figure";
        EXPECT_EQ(std::count(types.begin(), types.end(), PT_BEZIERTO), 3);
        SelectObject(canvas.dc, GetStockObject(NULL_PEN));
        SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
        ASSERT_TRUE(FillPath(canvas.dc));
        // Halfway along, the curve reaches x = (20 + 3 * 60 + 3 * 60 + 20) / 8 = 50 at y 35, its
        // furthest right. On that row the D spans 20 to 50, so 35 is inside and 70 outside.
        EXPECT_TRUE(canvas.Dark(35, 35)) << "the inside of the D";
        EXPECT_FALSE(canvas.Dark(70, 35));
    }
}
