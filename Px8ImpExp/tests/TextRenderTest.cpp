/*
 * Draws text and paths through CTextRender onto small in-memory surfaces and judges the result
 * from the pixels left behind. The surfaces start out white, so the helpers count a pixel as ink
 * when its colour bits differ from 0xFFFFFF, ignoring the top byte. Ink bounds and bands of inked
 * rows then stand in for glyph and line positions, which keeps the checks loose enough for font
 * hinting. Two tests also save an enlarged PNG to the gallery directory for viewing by eye.
 */
#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Px8ImpExp/SurfaceDC.h>
#include <Px8ImpExp/TextRender.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class TextRenderTest : public SurfaceFixture
{
protected:
    // The height is negated because CreateFont reads a negative value as character height and a
    // positive one as cell height, which includes internal leading.
    static HFONT Arial(int height, BOOL underline = FALSE)
    {
        return CreateFontA(-height, 0, 0, 0, FW_NORMAL, FALSE, underline, FALSE, ANSI_CHARSET, 0, 0,
                           0, 0, "Arial");
    }

    /// The rows (top, bottom exclusive) of each band of rows holding ink other than white.
    static std::vector<std::pair<int, int>> InkBands(CSurfaceBase* surface)
    {
        // A band opens at the first inked row after a blank one and grows while ink continues. Ink
        // on rows 3 to 5 gives {3, 4}, then {3, 5}, then {3, 6}.
        std::vector<std::pair<int, int>> bands;
        bool inside = false;
        for (int y = 0; y < surface->GetHeight(); ++y) {
            bool ink = false;
            for (int x = 0; x < surface->GetWidth() && !ink; ++x)
                ink = (Pixel(surface, x, y) & 0xFFFFFF) != 0xFFFFFF;
            if (ink && !inside)
                bands.push_back({y, y + 1});
            // back() is valid here: an inked row either follows another one, whose band exists, or
            // has just pushed its own.
            if (ink)
                bands.back().second = y + 1;
            inside = ink;
        }
        return bands;
    }

    static RECT InkBounds(CSurfaceBase* surface)
    {
        // Starts inside out so the first inked pixel sets all four sides. A blank surface returns
        // it unchanged, with left at the width and right at 0, so callers must not take it for a
        // real rectangle.
        RECT r = {surface->GetWidth(), surface->GetHeight(), 0, 0};
        for (int y = 0; y < surface->GetHeight(); ++y)
            for (int x = 0; x < surface->GetWidth(); ++x)
                if ((Pixel(surface, x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }
};

} // namespace

TEST_F(TextRenderTest, CoverageLevelsMapToAlphaBelowFull)
{
    CTextRender render;
    // The expected alphas match level * 251 / 64 truncated: 32 gives 125.5, so 125, and the top
    // level 64 stops at 251 rather than 255.
    const std::pair<int, int> levels[] = {{0, 0}, {1, 3}, {2, 7}, {32, 125}, {63, 247}, {64, 251}};
    for (auto [level, alpha] : levels)
        EXPECT_EQ(render.Coverage(level), alpha) << level;
}

TEST_F(TextRenderTest, LargeFontsBlendCoverageSmallFontsDrawPlainInto)
{
    // Drawn onto a surface with an alpha channel, an antialiased glyph leaves the coverage
    // there (at most 251), a plain one makes its pixels fully opaque.
    struct Case
    {
        int height;
        int maxAlpha;
    } const cases[] = {{24, 251}, {12, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Held<CAdvSurface> surface(Make(80, 40, RGB(255, 255, 255), true));
        // Alpha starts at 0 everywhere, so any value found later was written by the text.
        surface.p->GetAlphaChannel()->Fill(nullptr, 0);
        CTextRender render;
        render.SetFont(Arial(c.height), TRUE);
        render.m_color = RGB(0, 0, 128);
        ASSERT_TRUE(render.TextOut(surface.p, 4, 30, "Hi", -1));
        int maxAlpha = 0;
        int partial = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x) {
                const int a = Byte(surface.p->GetAlphaChannel(), x, y);
                maxAlpha = std::max(maxAlpha, a);
                // Counts pixels that are touched but well short of full coverage, which only soft
                // edges produce.
                partial += a > 0 && a < 200;
            }
        EXPECT_EQ(maxAlpha, c.maxAlpha);
        if (c.height == 24) {
            EXPECT_GT(partial, 0) << "edges are soft";
            // Full coverage is 251 of 255: the stem is the text colour to within a few steps.
            const DWORD stem = Pixel(surface.p, 4 + 3, 30 - 8) & 0xFFFFFF;
            // Pixel has blue in its low byte, whereas a COLORREF has it in the third, so RGB(0, 0,
            // 128) is looked for as 0x80 in the low byte. Red and green must be exactly 0: over
            // alpha 0 the white below may not shine through.
            EXPECT_EQ(stem & 0xFFFF00, 0u);
            EXPECT_NEAR(static_cast<int>(stem & 0xFF), 0x80, 4) << "the H's left stem";
        }
    }
}

TEST_F(TextRenderTest, AntialiasedTextOnAnOpaqueSurfaceBlendsTheColour)
{
    Held<CAdvSurface> surface(Make(120, 40, RGB(255, 255, 255)));
    CTextRender render;
    render.SetFont(Arial(24), TRUE);
    render.m_color = RGB(200, 0, 0);
    ASSERT_TRUE(render.TextOut(surface.p, 2, 30, "Nodara", -1));
    int solid = 0;
    int blended = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            // The text has green 0 and the background 255, so green alone tells how much a pixel
            // is covered. At full coverage it is about 255 * 4 / 255 = 4, inside the limit of 8,
            // and red stays near 200.
            const DWORD p = Pixel(surface.p, x, y) & 0xFFFFFF;
            // Full coverage (251 of 255) leaves a trace of the white below.
            solid += ((p >> 16) & 0xFF) >= 196 && ((p >> 8) & 0xFF) <= 8;
            const int green = (p >> 8) & 0xFF;
            blended += green > 10 && green < 240;
        }
    EXPECT_GT(solid, 20);
    EXPECT_GT(blended, 20);
    const RECT ink = InkBounds(surface.p);
    EXPECT_GE(ink.left, 2);
    EXPECT_LE(ink.bottom, 30 + 6) << "baseline at 30, descenders below";
    EXPECT_TRUE(surfacepng::Save(surface.p, PX8_GALLERY_DIR "/text-render-antialiased.png", 4));
}

TEST_F(TextRenderTest, WholeStringAndClipRectangle)
{
    Held<CAdvSurface> whole(Make(100, 30, RGB(255, 255, 255)));
    Held<CAdvSurface> counted(Make(100, 30, RGB(255, 255, 255)));
    CTextRender render;
    render.SetFont(Arial(20), TRUE);
    render.TextOut(whole.p, 2, 20, "Mixed", -1);
    // The count of 5 cuts the string to "Mixed", so both surfaces must agree on the whole pixel
    // value, top byte included.
    render.TextOut(counted.p, 2, 20, "Mixed text", 5);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(Pixel(whole.p, x, y), Pixel(counted.p, x, y)) << x << "," << y;

    Held<CAdvSurface> clipped(Make(100, 30, RGB(255, 255, 255)));
    render.m_clip = {0, 0, 20, 30};
    render.TextOut(clipped.p, 2, 20, "Mixed", -1);
    const RECT ink = InkBounds(clipped.p);
    // The right side is exclusive in both rectangles, so 20 still allows ink in column 19. The
    // lower limit of 10 proves the text was cut at the clip and not dropped altogether.
    EXPECT_LE(ink.right, 20);
    EXPECT_GT(ink.right, 10);
}

TEST_F(TextRenderTest, SpacesLeaveTheGlyphMaskAsItWas)
{
    Held<CAdvSurface> surface(Make(60, 30, RGB(255, 255, 255)));
    CTextRender render;
    render.SetFont(Arial(24), TRUE);
    EXPECT_TRUE(render.TextOut(surface.p, 0, 20, "   ", -1));
    // Spaces succeed without needing a mask, so none exists until the first glyph with ink.
    EXPECT_EQ(render.GetGlyphMask(), nullptr);
    // The wide W comes first so that the narrow i fits the mask it leaves behind.
    render.TextOut(surface.p, 0, 20, "W", -1);
    CAlphaChannel* mask = render.GetGlyphMask();
    ASSERT_NE(mask, nullptr);
    const int width = mask->GetWidth();
    render.TextOut(surface.p, 0, 20, "i  i", -1);
    EXPECT_EQ(render.GetGlyphMask(), mask) << "a smaller glyph keeps the mask";
    EXPECT_EQ(mask->GetWidth(), width);
}

TEST_F(TextRenderTest, UnderlineRunsUnderAntialiasedCharacters)
{
    Held<CAdvSurface> surface(Make(100, 40, RGB(255, 255, 255)));
    CTextRender render;
    render.SetFont(Arial(24, TRUE), TRUE);
    render.TextOut(surface.p, 4, 26, "a a", -1);
    // Under the space between the letters the line is drawn only through the first letter's
    // extent plus one pixel, so a gap shows below the space.
    int rowsWithLongRun = 0;
    // The baseline is at row 26 and "a" has no descender, so a long black run from here down can
    // only be the underline.
    for (int y = 26; y < 34; ++y) {
        int run = 0;
        int longest = 0;
        for (int x = 0; x < 100; ++x) {
            // Only exact black extends a run; a partly covered pixel resets it to 0.
            run = (Pixel(surface.p, x, y) & 0xFFFFFF) == 0 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        rowsWithLongRun += longest >= 10;
    }
    EXPECT_GE(rowsWithLongRun, 1);
}

TEST_F(TextRenderTest, DrawTextPlacesLinesAsABlock)
{
    struct Case
    {
        const char* text;
        UINT flags;
        // The number of lines expected: CR LF counts as one break, and a lone CR is a break too.
        int lines;
    } const cases[] = {
        {"ab\r\ncd", DT_CENTER | DT_VCENTER, 2},
        {"ab\ncd", DT_VCENTER, 1}, // LF alone ends no line
        {"ab\rcd\rx", DT_BOTTOM | DT_RIGHT, 3},
        {"ab", 0, 1},
    };
    CTextRender render;
    render.SetFont(Arial(20), TRUE);
    TEXTMETRICA tm{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Held<CAdvSurface> surface(Make(120, 100, RGB(255, 255, 255)));
        const RECT rect = {10, 5, 110, 95};
        ASSERT_TRUE(render.DrawText(surface.p, c.text, rect, c.flags));
        GetTextMetricsA(render.GetDC(), &tm);
        const auto bands = InkBands(surface.p);
        // Bands equal lines only because no letter here has a detached dot and the lines do not
        // touch. The assertion must stop the test, since the loop below indexes bands by line.
        ASSERT_EQ(static_cast<int>(bands.size()), c.lines);
        // The block is the line count times tmHeight, with no external leading. If tmHeight were
        // 23, two centred lines would take 46 of the 90 rows and start at 5 + 44 / 2 = 27.
        const int block = c.lines * tm.tmHeight;
        int top = rect.top;
        if (c.flags & DT_VCENTER)
            top = rect.top + (rect.bottom - rect.top - block) / 2;
        else if (c.flags & DT_BOTTOM)
            top = rect.bottom - block;
        for (int i = 0; i < c.lines; ++i) {
            EXPECT_GE(bands[i].first, top + i * tm.tmHeight);
            EXPECT_LE(bands[i].second, top + (i + 1) * tm.tmHeight);
        }
        const RECT ink = InkBounds(surface.p);
        // The centre of 10 to 110 is 60. The tolerance of 2 below absorbs the side bearings of the
        // letters.
        const int expectedX = (c.flags & DT_CENTER) ? 60 : (c.flags & DT_RIGHT) ? 110 : 10;
        const int inkX = (c.flags & DT_CENTER)  ? (ink.left + ink.right) / 2
                         : (c.flags & DT_RIGHT) ? ink.right
                                                : ink.left;
        EXPECT_NEAR(inkX, expectedX, 2);
        if (c.flags == (DT_CENTER | DT_VCENTER)) {
            EXPECT_TRUE(surfacepng::Save(surface.p, PX8_GALLERY_DIR "/text-render-block.png", 3));
        }
    }
}

TEST_F(TextRenderTest, PathHelperDrawsLinesAndCurves)
{
    Held<CAdvSurface> surface(Make(60, 60, RGB(255, 255, 255)));
    {
        // The inner scope destroys the surface DC before any pixel is read back.
        CSurfaceDC dc(surface.p, nullptr);
        // The curve starts at the line's end (50, 5), has controls (50, 30) and (5, 30) and ends
        // at (5, 50). Its middle is x = (50 + 150 + 15 + 5) / 8 = 27.5 and y = (5 + 90 + 90 + 50)
        // / 8 = 29.4, the spot probed below.
        const POINT points[] = {{5, 5}, {50, 5}, {50, 30}, {5, 30}, {5, 50}, {45, 45}};
        const BYTE types[] = {PT_MOVETO, PT_LINETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO, 0x40};
        EXPECT_EQ(CTextRender::PolyDrawEmulated(dc, points, types, 6), 1);
    }
    // Looks at a 3 by 3 block so that rounding by one pixel does not matter.
    const auto inkNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((Pixel(surface.p, x + dx, y + dy) & 0xFFFFFF) != 0xFFFFFF)
                    return true;
        return false;
    };
    EXPECT_TRUE(inkNear(25, 5)) << "the line";
    EXPECT_TRUE(inkNear(27, 29)) << "the curve's middle";
    EXPECT_TRUE(inkNear(5, 47)) << "the curve's end";
    EXPECT_FALSE(inkNear(45, 45));
    // A line from (5, 50) to (45, 45) would pass x = 25 at y = 47.5.
    EXPECT_FALSE(inkNear(25, 47)) << "an unknown type draws nothing";
}
