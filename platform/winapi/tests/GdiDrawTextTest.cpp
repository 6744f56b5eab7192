/*
 * Exercises text layout, path shortening and the rectangle, edge, frame, icon and state drawing
 * calls by running them on a memory bitmap and reading the pixels back. The fixture owns a device
 * context, bitmap and font; tests draw through the context, then find the bounding box of
 * everything that is not white, or read single pixels. Expected sizes come from measuring strings
 * in the same font, so few pixel widths are hard-coded. Since ink accumulates on the shared
 * bitmap, a test has to wipe it between drawings it wants to tell apart. One test paints a real
 * window instead, and its window procedure hands the measured layout back through a global.
 */
#include <shlwapi.h>
#include <windows.h>
#include <wingdi.h>
#include <winuser_draw.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A white 32-bit surface with Liberation Sans at 12 pixels selected.
class DrawTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BITMAPINFO info{};
        // The negative height makes the bitmap top-down, so row 0 is the top line and pixel (x, y)
        // lies at m_bits[y * kWidth + x]. Ink, Clear and At depend on this layout.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits),
                                    nullptr, 0);
        // The previous objects are kept because TearDown has to select them back before it can
        // delete the bitmap and the font; GDI does not delete a bitmap that is still selected.
        m_oldBitmap = SelectObject(m_dc, m_bitmap);
        m_font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
        m_oldFont = SelectObject(m_dc, m_font);
        TEXTMETRIC tm{};
        // The metrics describe the font selected at this moment, so this must follow the
        // SelectObject above. Tests that switch fonts cannot use m_lineHeight or m_aveWidth for
        // the new one.
        GetTextMetrics(m_dc, &tm);
        m_lineHeight = tm.tmHeight;
        m_aveWidth = tm.tmAveCharWidth;
        Clear();
    }
    void TearDown() override
    {
        SelectObject(m_dc, m_oldFont);
        SelectObject(m_dc, m_oldBitmap);
        DeleteObject(m_font);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }

    // Resets the pixels only. Background mode, colours and the selected font stay as the test last
    // set them.
    void Clear() { std::fill(m_bits, m_bits + kWidth * kHeight, 0x00FFFFFFu); }
    // Returns the bounding box of all non-white pixels, with right and bottom exclusive: one dark
    // pixel at (3, 5) gives {3, 5, 4, 6}. On a blank surface the starting values survive, so right
    // == 0 is how the tests recognise that nothing was drawn.
    RECT Ink() const
    {
        RECT r{kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // The top byte of a 32-bit pixel carries no colour, so it is masked off and cannot
                // make a white pixel count as ink.
                if ((m_bits[y * kWidth + x] & 0xFFFFFF) != 0xFFFFFF) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
            }
        }
        return r;
    }
    // Measures in whatever font is selected at the time of the call, so a string measured before a
    // font change cannot be compared with one measured after it.
    int Extent(const char* text)
    {
        SIZE size{};
        GetTextExtentPoint32(m_dc, text, static_cast<int>(std::strlen(text)), &size);
        return size.cx;
    }

    static constexpr int kWidth = 400;
    static constexpr int kHeight = 200;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HFONT m_font = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    HGDIOBJ m_oldFont = nullptr;
    DWORD* m_bits = nullptr;
    int m_lineHeight = 0;
    int m_aveWidth = 0;
};

TEST_F(DrawTextTest, CalcRectIsWhatDrawingCovers)
{
    // Lines drawn with an opaque background into the rectangle DT_CALCRECT returned cover it
    // exactly: the layout measured is the layout drawn.
    const struct
    {
        const char* text;
        UINT format;
        int width; // of the rectangle given to DT_CALCRECT
        // Zero means the line count is not asserted for this case; the height must still match
        // between measuring and drawing.
        int lines;
    } cases[] = {
        {"Hello world", DT_SINGLELINE, 300, 1},
        {"The quick brown fox jumps over the lazy dog", DT_WORDBREAK, 90, 3},
        {"The quick brown fox jumps over the lazy dog", DT_WORDBREAK | DT_CENTER, 90, 3},
        {"The quick brown fox jumps over the lazy dog", DT_WORDBREAK | DT_RIGHT, 120, 0},
        {"line one\r\nline two\nthree\rfour", 0, 300, 4},
        {"&File && more", DT_SINGLELINE, 300, 1},
        {"a\tb\tlonger", DT_EXPANDTABS, 300, 1},
        {"A long single line of text that will not fit", DT_SINGLELINE | DT_END_ELLIPSIS, 100, 1},
        {"Supercalifragilisticexpialidocious word", DT_WORDBREAK | DT_EDITCONTROL, 60, 0},
        {"Supercalifragilisticexpialidocious word", DT_WORDBREAK, 60, 2},
        {"well-known hyphen-separated words", DT_WORDBREAK, 70, 0},
        {"Centred", DT_SINGLELINE | DT_CENTER | DT_VCENTER, 200, 1},
        {"  leading spaces stay", DT_WORDBREAK, 300, 1},
        {"trailing break\n", DT_WORDBREAK, 300, 1},
    };
    // With an opaque background each line's whole cell is painted green, spaces included, so the
    // ink box shows the laid-out area and not just the outlines of the glyphs.
    SetBkMode(m_dc, OPAQUE);
    SetBkColor(m_dc, RGB(0, 200, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.format);
        // The rectangle starts with no height, so the bottom can only come from DT_CALCRECT. The
        // offset of 10 leaves white space above and to the left, where a misplaced line would
        // show.
        RECT calc{10, 10, 10 + c.width, 10};
        const int height = DrawText(m_dc, c.text, -1, &calc, c.format | DT_CALCRECT);
        EXPECT_EQ(height, calc.bottom - calc.top);
        if (c.lines) {
            EXPECT_EQ(height, c.lines * m_lineHeight);
        }
        // Only DT_EDITCONTROL splits a word that is too long, so only then is the width bound to
        // hold. The same long word without the flag makes the rectangle wider than the 60 pixels
        // given.
        if (c.format & DT_EDITCONTROL) {
            EXPECT_LE(calc.right - calc.left, c.width);
        }
        EXPECT_EQ(Ink().right, 0) << "DT_CALCRECT draws nothing";
        Clear();
        // Drawing gets a copy so that calc stays available for the comparison. The widest line is
        // as wide as calc, which is why centred and right-aligned text must still touch both
        // sides.
        RECT draw = calc;
        EXPECT_EQ(DrawText(m_dc, c.text, -1, &draw, c.format), height);
        const RECT ink = Ink();
        EXPECT_EQ(ink.left, calc.left);
        EXPECT_EQ(ink.top, calc.top);
        EXPECT_EQ(ink.right, calc.right);
        EXPECT_EQ(ink.bottom, calc.bottom);
        Clear();
    }
}

TEST_F(DrawTextTest, LongWordsBreakOnlyForEditControls)
{
    RECT rect{0, 0, 60, 0};
    DrawText(m_dc, "Supercalifragilisticexpialidocious", -1, &rect, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(rect.right, Extent("Supercalifragilisticexpialidocious"));
    EXPECT_EQ(rect.bottom, m_lineHeight);
    // DT_CALCRECT has overwritten the rectangle with the full word's width. Without this reset the
    // second call would have room for the whole word and would not need to break it.
    rect = {0, 0, 60, 0};
    DrawText(m_dc, "Supercalifragilisticexpialidocious", -1, &rect,
             DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT);
    EXPECT_LE(rect.right, 60);
    EXPECT_GT(rect.bottom, m_lineHeight);
}

TEST_F(DrawTextTest, WordBreakDropsTheSpacesAtTheBreak)
{
    const int width = Extent("alpha");
    // Two spare pixels are enough for "alpha" but not for "beta" after it. If the four spaces at
    // the break were counted, the measured width would exceed that of the wider word.
    RECT rect{0, 0, width + 2, 0};
    EXPECT_EQ(DrawText(m_dc, "alpha    beta", -1, &rect, DT_WORDBREAK | DT_CALCRECT),
              2 * m_lineHeight);
    EXPECT_EQ(rect.right, std::max(width, Extent("beta")));
    // A hyphen is a break opportunity too.
    rect = {0, 0, Extent("well-") + 1, 0};
    // The room is for "well-" and one pixel more, so "known" has to move to a second line although
    // the text has no space.
    EXPECT_EQ(DrawText(m_dc, "well-known", -1, &rect, DT_WORDBREAK | DT_CALCRECT),
              2 * m_lineHeight);
}

TEST_F(DrawTextTest, PrefixesAndTabsMeasureAsTheyDraw)
{
    const struct
    {
        const char* text;
        UINT format;
        // The plain string whose width the formatted text must have. A prefix ampersand takes no
        // width and a doubled one counts as a single character, while DT_NOPREFIX leaves it as
        // ordinary text.
        const char* measuredAs;
    } cases[] = {
        {"&File", DT_SINGLELINE, "File"},
        {"A && B", DT_SINGLELINE, "A & B"},
        {"&File", DT_SINGLELINE | DT_NOPREFIX, "&File"},
        {"&File", DT_SINGLELINE | DT_HIDEPREFIX, "File"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RECT rect{0, 0, 300, 0};
        DrawText(m_dc, c.text, -1, &rect, c.format | DT_CALCRECT);
        EXPECT_EQ(rect.right, Extent(c.measuredAs));
    }
    RECT rect{0, 0, 300, 0};
    DrawText(m_dc, "a\tb", -1, &rect, DT_EXPANDTABS | DT_CALCRECT);
    // The default stops are eight average character widths apart. "a" is narrower than that, so
    // "b" starts exactly at the first stop and its own width is added.
    EXPECT_EQ(rect.right, 8 * m_aveWidth + Extent("b"));
    rect = {0, 0, 300, 0};
    // The second member is the tab length, so the stop moves from eight average widths to four.
    DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), 4, 0, 0, 0};
    char text[] = "a\tb";
    DrawTextEx(m_dc, text, -1, &rect, DT_EXPANDTABS | DT_CALCRECT, &params);
    EXPECT_EQ(rect.right, 4 * m_aveWidth + Extent("b"));
    // DT_TABSTOP takes the tab length from the byte that holds DT_CALCRECT, as on Windows.
    SetBkMode(m_dc, OPAQUE);
    // The byte holding 4 overlaps the DT_CALCRECT bit, so this call draws instead of measuring and
    // the result has to be read from the pixels. A black opaque background turns the cells into
    // ink up to the exact right end of "b".
    SetBkColor(m_dc, RGB(0, 0, 0));
    rect = {0, 0, 300, 50};
    DrawText(m_dc, "a\tb", -1, &rect, DT_EXPANDTABS | DT_TABSTOP | (4 << 8));
    EXPECT_EQ(Ink().right, 4 * m_aveWidth + Extent("b"));
}

TEST_F(DrawTextTest, PrefixUnderlinesItsCharacter)
{
    // An opaque background would count as ink across the cell; transparent mode leaves the
    // underline as the only thing to find.
    SetBkMode(m_dc, TRANSPARENT);
    RECT rect{0, 0, 300, 50};
    DrawText(m_dc, "&F", -1, &rect, DT_SINGLELINE | DT_PREFIXONLY);
    const RECT ink = Ink();
    EXPECT_EQ(ink.left, 0);
    // The underline spans the full advance width of the character, not just the visible part of
    // its glyph.
    EXPECT_EQ(ink.right, Extent("F"));
    EXPECT_EQ(ink.bottom - ink.top, 1) << "only the underline";
}

TEST_F(DrawTextTest, VerticalCentringReturnsTheOffsetOfTheBottom)
{
    RECT rect{0, 0, 200, 40};
    // The return value runs from the top of the rectangle to the bottom of the text, so the gap
    // above counts. With a line height of 15 it would be (40 - 15) / 2 + 15 = 27, the half being
    // rounded down.
    EXPECT_EQ(DrawText(m_dc, "x", -1, &rect, DT_SINGLELINE | DT_VCENTER),
              (40 - m_lineHeight) / 2 + m_lineHeight);
    // Bottom-aligned text ends at the rectangle's lower edge, so the result is the full height of
    // 40 whatever the font.
    EXPECT_EQ(DrawText(m_dc, "x", -1, &rect, DT_SINGLELINE | DT_BOTTOM), 40);
    EXPECT_EQ(DrawText(m_dc, "x", -1, &rect, DT_VCENTER), m_lineHeight)
        << "vertical alignment needs DT_SINGLELINE";
}

TEST_F(DrawTextTest, EllipsesShortenToTheRectangle)
{
    // DT_MODIFYSTRING writes the shortened text back into the buffer, so this must be a writable
    // array with spare room and not a string literal.
    char text[64] = "A long line that does not fit";
    RECT rect{0, 0, 80, 20};
    DrawTextEx(m_dc, text, -1, &rect, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, nullptr);
    const std::string shortened = text;
    // Must stop the test here: with fewer than three characters the unsigned subtraction below
    // would wrap and substr would throw.
    ASSERT_GE(shortened.size(), 3u);
    EXPECT_EQ(shortened.substr(shortened.size() - 3), "...");
    EXPECT_LE(Extent(text), 80);

    char path[64] = "C:\\Documents\\Maps\\Projects\\plan.ndp";
    // The width is that of a form with the middle cut out, so the whole path cannot fit but its
    // last component can.
    rect = {0, 0, Extent("C:\\Doc...\\plan.ndp") + 2, 20};
    DrawTextEx(m_dc, path, -1, &rect, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING, nullptr);
    const std::string compact = path;
    EXPECT_NE(compact.find("..."), std::string::npos);
    // Nine is the length of "\plan.ndp", so the file name must survive together with its leading
    // backslash.
    EXPECT_EQ(compact.substr(compact.size() - 9), "\\plan.ndp");
    EXPECT_LE(Extent(path), rect.right);

    rect = {0, 0, 80, 0};
    // When only measuring, the width must be that of the shortened text, not of the full line.
    DrawText(m_dc, "A long line that does not fit", -1, &rect,
             DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(rect.right, 80);
}

TEST_F(DrawTextTest, WordEllipsisCutsAtAWordBoundaryWhereItCan)
{
    // Each rectangle is measured from the text that should stay, so the cut is where the
    // measured widths put it.
    const struct
    {
        // Some literals are split in two because a hex escape takes in every hex digit that
        // follows; the "e" after \x9f would otherwise become part of the escape.
        const char* text;
        UINT ellipsis;
        const char* measured; // the rectangle is this wide, plus one pixel
        // The text expected after cutting. Where the room ends inside "opening", DT_WORD_ELLIPSIS
        // goes back to "Harbour..." while DT_END_ELLIPSIS keeps "Harbour open...". A first word
        // that is itself too long is cut inside, and spaces before it do not count as a boundary
        // to go back to.
        const char* shown;
    } cases[] = {
        {"Harbour opening hours", DT_WORD_ELLIPSIS, "Harbour open...", "Harbour..."},
        {"Harbour opening hours", DT_WORD_ELLIPSIS, "Harbour opening...", "Harbour opening..."},
        {"Harbour opening hours", DT_END_ELLIPSIS, "Harbour open...", "Harbour open..."},
        {"alpha    beta gamma", DT_WORD_ELLIPSIS, "alpha    be...", "alpha..."},
        {"Supercalifragilistic", DT_WORD_ELLIPSIS, "Supercali...", "Supercali..."},
        {"  Supercalifragilistic", DT_WORD_ELLIPSIS, "  Supercali...", "  Supercali..."},
        {"Gr\xc3\xbc\xc3\x9f"
         "e aus M\xc3\xbcnchen",
         DT_WORD_ELLIPSIS,
         "Gr\xc3\xbc\xc3\x9f"
         "e aus M\xc3\xbc...",
         "Gr\xc3\xbc\xc3\x9f"
         "e aus..."},
        {"Fits whole", DT_WORD_ELLIPSIS, "Fits whole", "Fits whole"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.measured);
        const int width = Extent(c.measured) + 1;
        char text[64] = {};
        std::strcpy(text, c.text);
        RECT rect{10, 10, 10 + width, 40};
        const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | c.ellipsis;
        // Measuring and modifying are combined, so one call yields both the shortened string in
        // text and its width in rect.
        DrawTextEx(m_dc, text, -1, &rect, format | DT_MODIFYSTRING | DT_CALCRECT, nullptr);
        EXPECT_STREQ(text, c.shown);
        EXPECT_EQ(rect.right - rect.left, Extent(c.shown));
        EXPECT_LE(Extent(c.shown), width);

        // What is drawn is the shortened text, inside the rectangle.
        Clear();
        // The measuring call shrank rect to the shortened text, so the original width is restored
        // before the unshortened source string is drawn into it.
        rect = {10, 10, 10 + width, 40};
        DrawText(m_dc, c.text, -1, &rect, format);
        const RECT ink = Ink();
        Clear();
        // This is the reference picture: the expected text drawn without any ellipsis flag in the
        // same rectangle. Equal ink boxes mean the cut text sits in the same place.
        DrawText(m_dc, c.shown, -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        const RECT expected = Ink();
        EXPECT_EQ(ink.left, expected.left);
        EXPECT_EQ(ink.right, expected.right);
        EXPECT_EQ(ink.top, expected.top);
        EXPECT_EQ(ink.bottom, expected.bottom);
        EXPECT_LE(ink.right, 10 + width);
        Clear();
    }

    // Wrapped lines: a word longer than its line is cut on that line alone.
    RECT rect{0, 0, Extent("Supercali...") + 1, 0};
    // "a", the cut long word and "b" each take a line, hence three line heights. The width then
    // equals that of the cut word, the widest of the three.
    EXPECT_EQ(DrawText(m_dc, "a Supercalifragilistic b", -1, &rect,
                       DT_WORDBREAK | DT_WORD_ELLIPSIS | DT_CALCRECT),
              3 * m_lineHeight);
    EXPECT_EQ(rect.right, Extent("Supercali..."));
}

TEST_F(DrawTextTest, MarginsAndParameters)
{
    // The third and fourth members are the left and right margins. They are added to the text
    // width as pixels, so the result is 5 + the width of "Hi" + 7.
    DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), 0, 5, 7, 0};
    char text[] = "Hi";
    RECT rect{0, 0, 300, 0};
    DrawTextEx(m_dc, text, -1, &rect, DT_SINGLELINE | DT_CALCRECT, &params);
    EXPECT_EQ(rect.right, 5 + Extent("Hi") + 7);
    EXPECT_EQ(params.uiLengthDrawn, 2u);
    // A cbSize that does not match the structure makes the call fail and return 0.
    params.cbSize = 3;
    EXPECT_EQ(DrawTextEx(m_dc, text, -1, &rect, DT_CALCRECT, &params), 0);
}

TEST_F(DrawTextTest, EmptyAndBadInput)
{
    RECT rect{0, 0, 100, 0};
    // Empty text still measures one line high, but has no width.
    EXPECT_EQ(DrawText(m_dc, "", -1, &rect, DT_CALCRECT), m_lineHeight);
    EXPECT_EQ(rect.right, 0);
    // A null text, a null rectangle and a null device context are each tried alone, and each must
    // give 0.
    EXPECT_EQ(DrawText(m_dc, nullptr, 5, &rect, 0), 0);
    EXPECT_EQ(DrawText(m_dc, "x", 1, nullptr, 0), 0);
    EXPECT_EQ(DrawText(nullptr, "x", 1, &rect, 0), 0);
    // Bytes that are no UTF-8 are drawn, not trusted.
    EXPECT_GT(DrawText(m_dc, "\xff\xc3", 2, &rect, DT_CALCRECT), 0);
}

TEST_F(DrawTextTest, TabbedTextUsesTheStops)
{
    // Stops are pixel positions from the start of the text: the first tab moves "b" to 50, the
    // second moves "c" to 120, and the extent ends one "c" later. The low word holds the width,
    // the high word the height.
    const INT stops[] = {50, 120};
    const DWORD extent = GetTabbedTextExtent(m_dc, "a\tb\tc", 5, 2, stops);
    EXPECT_EQ(LOWORD(extent), 120 + Extent("c"));
    EXPECT_EQ(HIWORD(extent), m_lineHeight);
    // A single stop is used as a repeating interval, so two tabs in a row reach 40 and then 80,
    // where "b" starts.
    const INT every = 40;
    EXPECT_EQ(LOWORD(GetTabbedTextExtent(m_dc, "a\t\tb", 4, 1, &every)), 80 + Extent("b"));
}

// A window whose WM_PAINT draws word-wrapped text, opaque, in the rectangle DT_CALCRECT gave.
struct WrappedText
{
    const char* m_text = "Mind maps wrap their node texts exactly as they were measured";
    // Goes in as a wrapping width of 110 pixels with no height and comes out of WM_PAINT as the
    // measured layout. A further paint would start from that narrowed rectangle.
    RECT m_calc{4, 6, 4 + 110, 6};
    int m_height = 0;
};
// The window procedure has no other way to pass its results to the test, which reads them after
// the paint has run.
WrappedText g_wrapped;

LRESULT CALLBACK WrappedTextProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hWnd, &ps);
        HFONT font =
            CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
        HGDIOBJ old = SelectObject(dc, font);
        RECT whole{0, 0, 200, 120};
        // White is the test's sign for untouched pixels, so the whole client area is filled before
        // any text is drawn.
        FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        g_wrapped.m_height =
            DrawText(dc, g_wrapped.m_text, -1, &g_wrapped.m_calc, DT_WORDBREAK | DT_CALCRECT);
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, RGB(0, 0, 128));
        RECT draw = g_wrapped.m_calc;
        DrawText(dc, g_wrapped.m_text, -1, &draw, DT_WORDBREAK | DT_NOCLIP); // overflow would show
        // The font must be out of the device context before it is deleted, and both steps must
        // come before EndPaint releases the context.
        SelectObject(dc, old);
        DeleteObject(font);
        EndPaint(hWnd, &ps);
        return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

TEST(DrawTextInAWindow, WrapsAsDtCalcRectPredicts)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = &WrappedTextProc;
    wc.lpszClassName = "NodaraGdiWrappedText";
    RegisterClassA(&wc);
    HWND hWnd = CreateWindowExA(0, "NodaraGdiWrappedText", "", WS_POPUP | WS_VISIBLE, 0, 0, 200,
                                120, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    // UpdateWindow sends a pending WM_PAINT straight to the window procedure; pumping then handles
    // whatever is still queued, so the globals are filled before they are read.
    UpdateWindow(hWnd);
    platform::PumpMessages();
    const RECT r = g_wrapped.m_calc;
    // The height starts at 0, so a positive value also proves that the paint ran. Without it the
    // pixel loop below could pass over no rows at all.
    ASSERT_GT(g_wrapped.m_height, 0);
    EXPECT_LE(r.right - r.left, 110);
    EXPECT_EQ(r.bottom - r.top, g_wrapped.m_height);
    // Every line's background starts at the left edge; the widest reaches the right edge; the
    // last line ends at the bottom edge.
    bool reachesRight = false;
    // The right edge is exclusive, so column r.right must still be white on each row, while
    // r.right - 1 must be coloured on at least one row, that of the widest line.
    for (int y = r.top; y < r.bottom; ++y) {
        EXPECT_NE(platform::GetBackBufferPixel(hWnd, r.left, y), RGB(255, 255, 255)) << y;
        EXPECT_EQ(platform::GetBackBufferPixel(hWnd, r.right, y), RGB(255, 255, 255)) << y;
        reachesRight = reachesRight
                       || platform::GetBackBufferPixel(hWnd, r.right - 1, y) != RGB(255, 255, 255);
    }
    EXPECT_TRUE(reachesRight);
    EXPECT_EQ(platform::GetBackBufferPixel(hWnd, r.left, r.bottom), RGB(255, 255, 255));
    EXPECT_EQ(platform::GetBackBufferPixel(hWnd, r.left, r.top - 1), RGB(255, 255, 255));
    DestroyWindow(hWnd);
    platform::PumpMessages();
}

TEST_F(DrawTextTest, CompactPathFitsTheWidthInTheSelectedFont)
{
    // At 11 + 300 + 9 = 320 characters this is longer than MAX_PATH, which is 260.
    const std::string deep = "/home/user/" + std::string(300, 'd') + "/plan.ndp";
    struct Case
    {
        std::string path;
        int width;
        // False where the width is too small even for the file name, so the name itself gets cut.
        bool keepsTheName;
    };
    const Case cases[] = {
        {"/maps/plan.ndp", Extent("/maps/plan.ndp"), true}, // fits exactly: unchanged
        {"/home/user/maps/project/plan.ndp", Extent("/home/.../plan.ndp"), true},
        {"/home/user/maps/a-very-long-name.ndp", Extent("a-very-long..."), false},
        // Longer than a path buffer, and most of it fits.
        {deep, Extent(deep.c_str()) - 1, true},
        {deep, Extent(deep.c_str()) + 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 40) + " in " + std::to_string(c.width));
        // The buffer has exactly the path's length plus the terminator, so a compacted path has to
        // fit in the space of the original.
        std::vector<char> buffer(c.path.begin(), c.path.end());
        buffer.push_back('\0');
        ASSERT_TRUE(PathCompactPath(m_dc, buffer.data(), c.width));
        const std::string result = buffer.data();
        EXPECT_LE(Extent(result.c_str()), c.width);
        // A path that already fits must come back unchanged; the ellipsis checks below apply only
        // to paths that were cut.
        if (Extent(c.path.c_str()) <= c.width) {
            EXPECT_EQ(result, c.path);
            continue;
        }
        EXPECT_NE(result.find("..."), std::string::npos);
        if (c.keepsTheName)
            EXPECT_TRUE(result.ends_with("/plan.ndp")) << result;
        // The longest that fits: one more character of the path would not.
        char longer[MAX_PATH * 2];
        // The character limit includes the terminator, so size() + 2 allows one character more
        // than the result has. For a result of 18 characters the limit is 20, which leaves room
        // for 19, and that string must be too wide.
        PathCompactPathEx(longer, c.path.c_str(), static_cast<UINT>(result.size() + 2), 0);
        EXPECT_GT(Extent(longer), c.width) << longer;
    }

    // A larger font in the same width keeps less of the path.
    const char* path = "/home/user/maps/project/plan.ndp";
    char small[MAX_PATH];
    std::strcpy(small, path);
    PathCompactPath(m_dc, small, 150);
    HFONT large =
        CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(m_dc, large);
    char big[MAX_PATH];
    std::strcpy(big, path);
    PathCompactPath(m_dc, big, 150);
    // Has to run while the large font is still selected, because Extent measures with the current
    // font.
    EXPECT_LE(Extent(big), 150);
    // The fixture's font goes back in first so that the large one can be deleted, and so that
    // TearDown finds the context as it expects.
    SelectObject(m_dc, m_font);
    DeleteObject(large);
    EXPECT_LT(std::strlen(big), std::strlen(small));
}

class UserDrawTest : public DrawTextTest
{
protected:
    // Pixels in the bitmap hold red in bits 16 to 23, whereas a COLORREF holds it in the lowest
    // byte, so the channels are swapped: 0x00FF0000 becomes RGB(255, 0, 0). Coordinates are not
    // checked and must lie inside the surface.
    COLORREF At(int x, int y) const
    {
        const DWORD p = m_bits[y * kWidth + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

TEST_F(UserDrawTest, RectangleFunctions)
{
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Right and bottom are exclusive, so the fill covers x 2 to 5 and y 2 to 4; (5, 4) is the last
    // red pixel and (6, 4) stays white.
    RECT r{2, 2, 6, 5};
    EXPECT_TRUE(FillRect(m_dc, &r, red));
    EXPECT_EQ(At(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(At(5, 4), RGB(255, 0, 0));
    EXPECT_EQ(At(6, 4), RGB(255, 255, 255));
    InvertRect(m_dc, &r);
    // Each channel is inverted, so red 255, 0, 0 turns into 0, 255, 255.
    EXPECT_EQ(At(3, 3), RGB(0, 255, 255));
    Clear();
    RECT frame{10, 10, 20, 20};
    // The one-pixel frame lies inside the rectangle: (19, 19) is its last corner, while the middle
    // and (20, 20) stay white.
    FrameRect(m_dc, &frame, red);
    EXPECT_EQ(At(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(At(19, 19), RGB(255, 0, 0));
    EXPECT_EQ(At(15, 15), RGB(255, 255, 255));
    EXPECT_EQ(At(20, 20), RGB(255, 255, 255));
    // A system colour index plus one stands for its brush.
    RECT window{30, 30, 31, 31};
    FillRect(m_dc, &window, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(8 + 1)));
    EXPECT_NE(At(30, 30), RGB(255, 255, 255)) << "the window text colour";
    DeleteObject(red);
}

TEST_F(UserDrawTest, FocusRectangleDrawnTwiceLeavesNoTrace)
{
    RECT r{5, 5, 25, 15};
    DrawFocusRect(m_dc, &r);
    EXPECT_NE(At(5, 5), At(6, 5)) << "dotted";
    EXPECT_EQ(At(10, 10), RGB(255, 255, 255));
    const RECT ink = Ink();
    EXPECT_EQ(ink.left, 5);
    EXPECT_EQ(ink.bottom, 15);
    // The focus rectangle is drawn by exclusive or, so the same call a second time restores each
    // pixel.
    DrawFocusRect(m_dc, &r);
    EXPECT_EQ(Ink().right, 0);
}

TEST_F(UserDrawTest, DrawEdgeAdjustsAndShades)
{
    const struct
    {
        UINT edge;
        UINT flags;
        // BF_ADJUST moves only the sides named in the flags, by the thickness of the edge: two
        // pixels for the EDGE_ values and one for BDR_RAISEDINNER. Left and top alone turn {0, 0,
        // 20, 20} into {2, 2, 20, 20}; without the flag the rectangle is unchanged.
        RECT adjusted;
    } cases[] = {
        {EDGE_RAISED, BF_RECT | BF_ADJUST, {2, 2, 18, 18}},
        {EDGE_SUNKEN, BF_RECT | BF_ADJUST, {2, 2, 18, 18}},
        {BDR_RAISEDINNER, BF_RECT | BF_ADJUST, {1, 1, 19, 19}},
        {EDGE_ETCHED, BF_LEFT | BF_TOP | BF_ADJUST, {2, 2, 20, 20}},
        {EDGE_BUMP, BF_BOTTOM | BF_ADJUST, {0, 0, 20, 18}},
        {EDGE_RAISED, BF_RECT, {0, 0, 20, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        Clear();
        RECT r{0, 0, 20, 20};
        ASSERT_TRUE(DrawEdge(m_dc, &r, c.edge, c.flags | BF_MIDDLE));
        EXPECT_EQ(r.left, c.adjusted.left);
        EXPECT_EQ(r.top, c.adjusted.top);
        EXPECT_EQ(r.right, c.adjusted.right);
        EXPECT_EQ(r.bottom, c.adjusted.bottom);
        EXPECT_NE(Ink().right, 0);
    }
    Clear();
    RECT r{0, 0, 20, 20};
    DrawEdge(m_dc, &r, EDGE_RAISED, BF_RECT);
    EXPECT_NE(At(0, 0), At(19, 19)) << "light top-left, dark bottom-right";
    // Pixel (1, 1) belongs to the inner line of the two-pixel edge. The rectangle can be used
    // again for the sunken edge because BF_ADJUST was not given.
    const COLORREF raisedTopLeft = At(1, 1);
    DrawEdge(m_dc, &r, EDGE_SUNKEN, BF_RECT);
    EXPECT_NE(At(1, 1), raisedTopLeft);
}

TEST_F(UserDrawTest, FrameControlsDraw)
{
    const struct
    {
        UINT type;
        UINT state;
    } cases[] = {
        {DFC_BUTTON, DFCS_BUTTONPUSH},
        {DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED},
        {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED},
        {DFC_BUTTON, DFCS_BUTTONRADIO},
        {DFC_SCROLL, DFCS_SCROLLDOWN},
        {DFC_CAPTION, DFCS_CAPTIONCLOSE},
        {DFC_MENU, DFCS_MENUCHECK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        Clear();
        RECT r{0, 0, 16, 16};
        EXPECT_TRUE(DrawFrameControl(m_dc, &r, c.type, c.state));
        EXPECT_NE(Ink().right, 0);
    }
    RECT r{0, 0, 16, 16};
    // An unknown control type is refused with FALSE.
    EXPECT_FALSE(DrawFrameControl(m_dc, &r, 99, 0));
}

TEST_F(UserDrawTest, IconsApplyMaskThenImage)
{
    // Left column: mask black, image blue -> blue. Right column: mask white, image black -> kept.
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, nullptr);
    HBITMAP color = CreateBitmap(2, 2, 1, 32, nullptr);
    HDC mem = CreateCompatibleDC(m_dc);
    HGDIOBJ old = SelectObject(mem, mask);
    SetPixel(mem, 1, 0, RGB(255, 255, 255));
    SetPixel(mem, 1, 1, RGB(255, 255, 255));
    SelectObject(mem, color);
    SetPixel(mem, 0, 0, RGB(0, 0, 255));
    SetPixel(mem, 0, 1, RGB(0, 0, 255));
    // Selecting the old bitmap back releases color, since a bitmap still selected in a device
    // context must not be handed to CreateIconIndirect.
    SelectObject(mem, old);
    DeleteDC(mem);
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    // The icon holds its own copies of both bitmaps, so the sources can be deleted before it is
    // drawn.
    DeleteObject(mask);
    DeleteObject(color);
    RECT r{0, 0, 10, 10};
    HBRUSH gray = CreateSolidBrush(RGB(100, 100, 100));
    FillRect(m_dc, &r, gray);
    // Zero width and height without DI_DEFAULTSIZE mean the icon's own size, here 2 by 2, covering
    // (3, 3) to (4, 4). The mask is combined by AND and the image by XOR: black then blue gives
    // blue, white then black keeps the gray. (5, 5) is already outside.
    EXPECT_TRUE(DrawIconEx(m_dc, 3, 3, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(At(3, 3), RGB(0, 0, 255));
    EXPECT_EQ(At(4, 4), RGB(100, 100, 100));
    EXPECT_EQ(At(5, 5), RGB(100, 100, 100));
    ICONINFO back{};
    ASSERT_TRUE(GetIconInfo(icon, &back));
    BITMAP bm{};
    GetObject(back.hbmColor, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 2);
    // GetIconInfo creates new bitmaps for the caller, who has to delete both.
    DeleteObject(back.hbmColor);
    DeleteObject(back.hbmMask);
    // The copy is taken before the original is destroyed and must still draw afterwards, while the
    // destroyed handle is refused for a second destroy and for drawing.
    HICON copy = CopyIcon(icon);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIconEx(m_dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_TRUE(DrawIcon(m_dc, 0, 0, copy));
    EXPECT_TRUE(DestroyIcon(copy));
    DeleteObject(gray);
}

TEST_F(UserDrawTest, DisabledStateIsEmbossed)
{
    // The zero length and zero size leave the call to work out both from the terminated string.
    ASSERT_TRUE(DrawState(m_dc, nullptr, nullptr, reinterpret_cast<LPARAM>("Ok"), 0, 2, 2, 0, 0,
                          DST_TEXT | DSS_DISABLED));
    int shadow = 0, highlight = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const COLORREF c = At(x, y);
            shadow += c != RGB(255, 255, 255);
            highlight += c == RGB(255, 255, 255);
        }
    }
    EXPECT_GT(shadow, 0);
    // Wiping here makes sure the ink found next comes from GrayString alone.
    Clear();
    EXPECT_TRUE(GrayString(m_dc, nullptr, nullptr, reinterpret_cast<LPARAM>("Ok"), 2, 0, 0, 0, 0));
    EXPECT_NE(Ink().right, 0);
    (void)highlight;
}

} // namespace
