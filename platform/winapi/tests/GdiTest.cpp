/*
 * Runs GDI calls against small memory surfaces and checks the exact pixels, return values and
 * metrics that come back. Fixture tests draw through m_dc into a 64 x 64 DIB section and then read
 * its memory through At and Ink, so what they check does not depend on GDI's own pixel reading.
 * The remaining tests make their own device contexts for text, palettes and bad arguments. Cleanup
 * has an order throughout: a bitmap, brush, pen or font goes out of its DC before it is deleted.
 * The text tests ask for Arial and expect Liberation Sans metrics at 96 dpi.
 */
#include <windows.h>
#include <wingdi.h>
#include <wingdi_display.h>
#include <wingdi_text.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A memory DC over a top-down 32-bit DIB section whose pixels the test reads directly.
class GdiTest : public ::testing::Test
{
protected:
    // gtest calls this before each fixture test, so mapping modes, clips and selected objects set
    // by one test cannot reach the next.
    void SetUp() override
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kSize;
        // The negative height makes the rows top-down: row 0 comes first in memory, which is what
        // lets At index with y * kSize + x. At 32 bits a pixel the rows need no padding either.
        info.bmiHeader.biHeight = -kSize;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_dc = CreateCompatibleDC(nullptr);
        // The call stores the address of the pixel memory in m_bits. That memory belongs to the
        // bitmap, so m_bits is valid until TearDown deletes m_bitmap.
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits),
                                    nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        // Tests that call Ink with white count on this start: what differs from white afterwards
        // is what they drew.
        Clear(RGB(255, 255, 255));
    }
    void TearDown() override
    {
        // The DC's first bitmap goes back in before the deletion, because a bitmap still selected
        // into a DC is not deleted.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }

    // Writes the memory directly, so clip region, raster operation and mapping mode have no effect
    // on it. COLORREF keeps red in the low byte while the DIB pixel keeps blue there, hence the
    // reordering: RGB(12, 200, 77) is stored as 0x000CC84D. The top byte becomes 0.
    void Clear(COLORREF color)
    {
        for (int i = 0; i < kSize * kSize; ++i)
            m_bits[i] = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    }
    // Undoes the reordering Clear does and drops the top byte, so alpha differences do not show
    // here. Coordinates are device pixels whatever the mapping mode, and must lie in 0 to kSize -
    // 1 since nothing checks them.
    COLORREF At(int x, int y) const
    {
        const DWORD p = m_bits[y * kSize + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // The bounding box of pixels that differ from background, right and bottom exclusive.
    RECT Ink(COLORREF background) const
    {
        // The box starts inside out so that the first differing pixel sets all four sides. When no
        // pixel differs it stays {64, 64, 0, 0}, and a right edge of 0 therefore means no ink.
        RECT r{kSize, kSize, 0, 0};
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                if (At(x, y) != background) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    // One is added because the edge is exclusive: a last inked column of 19 gives
                    // a right edge of 20, comparable with the arguments of Rectangle.
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
            }
        }
        return r;
    }

    static constexpr int kSize = 64;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    DWORD* m_bits = nullptr;
};

// A packed DIB's bits start after its masks and colour table; a colour count past what the depth
// can index counts as the full table, as a packer writes it.
TEST_F(GdiTest, PatternBrushesFindTheirBitsAfterTheColourTable)
{
    struct Case
    {
        const char* what;
        WORD bpp;
        DWORD used;
        DWORD compression;
        size_t table; // bytes between the header and the bits
        // One row of a 1 x 1 image, padded to four bytes. At 8 bpp the first byte is colour index
        // 1; at 32 bpp the bytes are blue, green, red and a spare one.
        BYTE bits[4];
        COLORREF expected;
    };
    // Each case ends in blue, by index or by direct colour, and differs in where the bits begin.
    // With 100000 colours claimed at 8 bpp the table still has 256 entries of 4 bytes, so the bits
    // start at 40 + 1024 = 1064.
    const Case cases[] = {
        {"8 bpp, full table", 8, 0, BI_RGB, 256 * 4, {1, 1, 1, 1}, RGB(0, 0, 255)},
        {"8 bpp, two colours", 8, 2, BI_RGB, 2 * 4, {1, 1, 1, 1}, RGB(0, 0, 255)},
        {"8 bpp, count past the depth", 8, 100000, BI_RGB, 256 * 4, {1, 1, 1, 1}, RGB(0, 0, 255)},
        {"32 bpp with masks", 32, 0, BI_BITFIELDS, 12, {255, 0, 0, 0}, RGB(0, 0, 255)},
        {"32 bpp with a colour table", 32, 2, BI_RGB, 2 * 4, {255, 0, 0, 0}, RGB(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zero filling leaves the unset header fields at 0 and the other palette entries black, so
        // a brush that reads index 0 in place of 1 comes out black and fails the comparison.
        std::vector<BYTE> packed(sizeof(BITMAPINFOHEADER) + c.table + 4, 0);
        auto* h = reinterpret_cast<BITMAPINFOHEADER*>(packed.data());
        h->biSize = sizeof(BITMAPINFOHEADER);
        h->biWidth = 1;
        h->biHeight = 1;
        h->biPlanes = 1;
        h->biBitCount = c.bpp;
        h->biCompression = c.compression;
        h->biClrUsed = c.used;
        BYTE* table = packed.data() + sizeof(BITMAPINFOHEADER);
        // The three masks stand in the order red, green, blue and take 12 bytes, the table size
        // given in the case. They describe the usual layout, so a first byte of 255 is blue.
        if (c.compression == BI_BITFIELDS) {
            const DWORD masks[3] = {0xFF0000, 0xFF00, 0xFF};
            std::memcpy(table, masks, sizeof masks);
        } else if (c.bpp <= 8) {
            table[4 + 0] = 255; // colour 1 is blue (blue, green, red, reserved)
        }
        std::memcpy(packed.data() + sizeof(BITMAPINFOHEADER) + c.table, c.bits, 4);
        HBRUSH brush = CreateDIBPatternBrushPt(packed.data(), DIB_RGB_COLORS);
        ASSERT_NE(brush, nullptr);
        // The area is larger than the 1 x 1 pattern, so the sample at (2, 2) also needs the
        // pattern to repeat.
        RECT all{0, 0, 4, 4};
        FillRect(m_dc, &all, brush);
        EXPECT_EQ(At(2, 2), c.expected);
        DeleteObject(brush);
    }
}

TEST_F(GdiTest, RectangleLeavesItsRightAndBottomEdgesOut)
{
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(m_dc, brush);
    // The DC's default black pen draws the outline just inside the box, in columns 10 and 19 and
    // rows 10 and 14, and the brush fills what lies between. That is why the corners are black and
    // (12, 12) is red.
    ASSERT_TRUE(Rectangle(m_dc, 10, 10, 20, 15));
    const RECT ink = Ink(RGB(255, 255, 255));
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 10);
    EXPECT_EQ(ink.right, 20);
    EXPECT_EQ(ink.bottom, 15);
    EXPECT_EQ(At(10, 10), RGB(0, 0, 0));
    EXPECT_EQ(At(19, 14), RGB(0, 0, 0));
    EXPECT_EQ(At(12, 12), RGB(255, 0, 0));
    // The red brush has to leave the DC before it is deleted.
    SelectObject(m_dc, oldBrush);
    DeleteObject(brush);
}

TEST_F(GdiTest, RectangleWithoutPenFillsOnePixelLess)
{
    // With no outline, the fill covers columns 10 to 18 and rows 10 to 13, one less on the right
    // and bottom than the outlined shape. The exclusive edges are therefore 19 and 14. Stock
    // objects need no deletion.
    SelectObject(m_dc, GetStockObject(NULL_PEN));
    SelectObject(m_dc, GetStockObject(BLACK_BRUSH));
    Rectangle(m_dc, 10, 10, 20, 15);
    const RECT ink = Ink(RGB(255, 255, 255));
    EXPECT_EQ(ink.right, 19);
    EXPECT_EQ(ink.bottom, 14);
}

TEST_F(GdiTest, LineToLeavesTheLastPixelOut)
{
    MoveToEx(m_dc, 5, 5, nullptr);
    LineTo(m_dc, 15, 5);
    EXPECT_EQ(At(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(At(14, 5), RGB(0, 0, 0));
    EXPECT_EQ(At(15, 5), RGB(255, 255, 255));
    // The current position moves to the end point although that pixel was not drawn. A following
    // LineTo starts there and draws it, so joined segments do not touch a shared pixel twice.
    POINT pos{};
    GetCurrentPositionEx(m_dc, &pos);
    EXPECT_EQ(pos.x, 15);
}

TEST_F(GdiTest, LinesFarLongerThanTheSurfaceDrawTheirVisiblePixels)
{
    // Such lines are cut to the surface before they are walked pixel by pixel; what shows stays
    // where the whole line would put it.
    constexpr int far = 1 << 24;
    // The line runs from -16777216 to 16777216 along y 5, so both ends lie far off the 64-pixel
    // surface and the whole visible row is black.
    MoveToEx(m_dc, -far, 5, nullptr);
    LineTo(m_dc, far, 5);
    EXPECT_EQ(At(0, 5), RGB(0, 0, 0));
    EXPECT_EQ(At(30, 5), RGB(0, 0, 0));
    EXPECT_EQ(At(30, 6), RGB(255, 255, 255));
    // The diagonal passes through points with x equal to y. Cutting it at the wrong place would
    // shift it by a pixel, which the neighbours at (20, 21) and (21, 20) would show.
    MoveToEx(m_dc, -far, -far, nullptr);
    LineTo(m_dc, far, far);
    EXPECT_EQ(At(20, 20), RGB(0, 0, 0));
    EXPECT_EQ(At(20, 21), RGB(255, 255, 255));
    EXPECT_EQ(At(21, 20), RGB(255, 255, 255));
}

TEST_F(GdiTest, XorPenTwiceRestoresThePixels)
{
    // Three different channel values let a mix-up of channels show. XOR with the pen gives 12 ^
    // 0xF0 = 252, 200 ^ 0x0F = 199 and 77 ^ 0x55 = 24.
    Clear(RGB(12, 200, 77));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xF0, 0x0F, 0x55));
    SelectObject(m_dc, pen);
    // Without a brush the interior stays as it was, so (10, 10) keeps the background while the
    // outline changes.
    SelectObject(m_dc, GetStockObject(NULL_BRUSH));
    SetROP2(m_dc, R2_XORPEN);
    Rectangle(m_dc, 3, 3, 40, 30);
    EXPECT_EQ(At(3, 3), RGB(12 ^ 0xF0, 200 ^ 0x0F, 77 ^ 0x55));
    EXPECT_EQ(At(10, 10), RGB(12, 200, 77));
    // XOR with the same value cancels itself, but only if both calls touch each outline pixel
    // equally often. A corner drawn twice within one call would already be back to the background
    // at (3, 3) after the first.
    Rectangle(m_dc, 3, 3, 40, 30);
    EXPECT_EQ(Ink(RGB(12, 200, 77)).right, 0) << "XOR twice must leave no trace";
    // R2_NOT inverts the destination and ignores the pen colour, so 12, 200, 77 turns into 243,
    // 55, 178 although the XOR pen is still selected.
    SetROP2(m_dc, R2_NOT);
    MoveToEx(m_dc, 0, 1, nullptr);
    LineTo(m_dc, 10, 1);
    EXPECT_EQ(At(4, 1), RGB(255 - 12, 255 - 200, 255 - 77));
    // Puts a stock pen in place of the created one, so that the created one is free to be deleted.
    SelectObject(m_dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST_F(GdiTest, PatBltAndBitBltFollowTheRasterOperationTable)
{
    // Destination, source and pattern bits combine as the operation's truth table says.
    const COLORREF d = RGB(0xCC, 0xCC, 0xCC), s = RGB(0xAA, 0xAA, 0xAA), p = RGB(0xF0, 0xF0, 0xF0);
    HDC src = CreateCompatibleDC(m_dc);
    // The bitmap is made compatible with m_dc, not with src: a new memory DC holds a 1 x 1
    // monochrome bitmap, and a bitmap compatible with it would be monochrome too.
    HBITMAP srcBitmap = CreateCompatibleBitmap(m_dc, 4, 4);
    SelectObject(src, srcBitmap);
    HBRUSH srcBrush = CreateSolidBrush(s);
    RECT all{0, 0, 4, 4};
    HGDIOBJ old = SelectObject(src, srcBrush);
    // PATCOPY paints the selected brush, which turns the whole 4 x 4 source into 0xAA.
    PatBlt(src, 0, 0, 4, 4, PATCOPY);
    SelectObject(src, old);
    HBRUSH pattern = CreateSolidBrush(p);
    SelectObject(m_dc, pattern);
    // The bits of 0xF0, 0xCC and 0xAA run through all eight combinations of pattern, destination
    // and source, so one result byte shows the whole truth table. For example, SRCERASE is source
    // AND NOT destination, 0xAA & 0x33 = 0x22, and PATPAINT is pattern OR NOT source OR
    // destination, 0xF0 | 0x55 | 0xCC = 0xFD.
    const struct
    {
        DWORD rop;
        BYTE expected;
    } cases[] = {
        {SRCCOPY, 0xAA},    {SRCPAINT, 0xEE},   {SRCAND, 0x88},      {SRCINVERT, 0x66},
        {SRCERASE, 0x22},   {NOTSRCCOPY, 0x55}, {NOTSRCERASE, 0x11}, {MERGECOPY, 0xA0},
        {MERGEPAINT, 0xDD}, {PATCOPY, 0xF0},    {PATPAINT, 0xFD},    {PATINVERT, 0x3C},
        {DSTINVERT, 0x33},  {BLACKNESS, 0x00},  {WHITENESS, 0xFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rop);
        // Many of the operations read the destination, so it has to be 0xCC again before every
        // blit.
        Clear(d);
        // Two pixels each way from (1, 1) reach (2, 2), so (3, 3) lies just outside and must keep
        // the destination colour.
        ASSERT_TRUE(BitBlt(m_dc, 1, 1, 2, 2, src, 0, 0, c.rop));
        EXPECT_EQ(At(1, 1), RGB(c.expected, c.expected, c.expected));
        EXPECT_EQ(At(2, 2), RGB(c.expected, c.expected, c.expected));
        EXPECT_EQ(At(3, 3), d);
    }
    (void)all;
    SelectObject(m_dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pattern);
    DeleteObject(srcBrush);
    // The DC goes first because srcBitmap is still selected into it; after that the bitmap can be
    // deleted.
    DeleteDC(src);
    DeleteObject(srcBitmap);
}

TEST_F(GdiTest, ASolidFillLeavesWhatAPatternOfItsColourLeaves)
{
    // Filled through a solid brush or through an 8 x 8 pattern of the same colour, under a clip
    // of two rectangles and a rectangle reaching past the bitmap: the same pixels, alpha bytes
    // kept, nothing outside the clip touched.
    const COLORREF colour = RGB(0x12, 0x34, 0x56);
    // These are raw pixels with red in the higher byte, so 0x123456 is the same colour as
    // RGB(0x12, 0x34, 0x56).
    const std::vector<DWORD> patternBits(8 * 8, 0x123456);
    HBITMAP patternBitmap = CreateBitmap(8, 8, 1, 32, patternBits.data());
    HBRUSH solid = CreateSolidBrush(colour);
    HBRUSH pattern = CreatePatternBrush(patternBitmap);
    // The clip is made of columns 2 to 19 by rows 3 to 8, and of everything from (40, 30) to the
    // far corner. The second rectangle reaches 10 pixels past the bitmap, so the fill must be cut
    // to both the clip and the surface.
    HRGN clip = CreateRectRgn(2, 3, 20, 9);
    HRGN second = CreateRectRgn(40, 30, kSize + 10, kSize + 10);
    CombineRgn(clip, clip, second, RGN_OR);
    std::vector<DWORD> filled[2];
    HBRUSH brushes[] = {solid, pattern};
    for (int i = 0; i < 2; ++i) {
        // Each pixel gets a top byte from its position. 251 is not a multiple of the row length,
        // so the bytes differ from row to row, and an alpha byte that was overwritten or copied
        // from elsewhere shows in the comparison.
        for (int p = 0; p < kSize * kSize; ++p)
            m_bits[p] = (static_cast<DWORD>(p % 251) << 24) | 0xABCDEF;
        // The DC takes a copy of the region, so the same handle serves both passes and remains the
        // test's to delete.
        SelectClipRgn(m_dc, clip);
        const RECT all{-5, -5, kSize + 5, kSize + 5};
        ASSERT_NE(FillRect(m_dc, &all, brushes[i]), 0);
        SelectClipRgn(m_dc, nullptr);
        // The pixels are copied out because the next pass overwrites m_bits.
        filled[i].assign(m_bits, m_bits + kSize * kSize);
    }
    EXPECT_EQ(filled[0], filled[1]);
    const auto at = [&](int x, int y) { return filled[0][y * kSize + x]; };
    // Pixel (2, 3) is number 3 * 64 + 2 = 194, so its top byte was 194 and the filled pixel must
    // read 0xC2123456.
    EXPECT_EQ(at(2, 3), (static_cast<DWORD>((3 * kSize + 2) % 251) << 24) | 0x123456);
    EXPECT_EQ(at(kSize - 1, kSize - 1) & 0xFFFFFF, 0x123456u);
    // This and the next two samples lie one column outside the clip: right of the first rectangle,
    // left of it, and left of the second.
    EXPECT_EQ(at(20, 3) & 0xFFFFFF, 0xABCDEFu);
    EXPECT_EQ(at(1, 5) & 0xFFFFFF, 0xABCDEFu);
    EXPECT_EQ(at(39, 30) & 0xFFFFFF, 0xABCDEFu);
    DeleteObject(second);
    DeleteObject(clip);
    DeleteObject(pattern);
    DeleteObject(solid);
    DeleteObject(patternBitmap);
}

TEST_F(GdiTest, MonochromeSourceTakesTextAndBackgroundColours)
{
    HDC src = CreateCompatibleDC(m_dc);
    HBITMAP mono = CreateBitmap(2, 1, 1, 1, nullptr);
    SelectObject(src, mono);
    SetPixel(src, 1, 0, RGB(255, 255, 255));
    // In a blit from a monochrome to a colour bitmap, source bits of 0 take the text colour and
    // bits of 1 the background colour, both from the destination DC. Pixel 1 was set to white,
    // which is bit 1, so it turns into the background colour.
    SetTextColor(m_dc, RGB(10, 20, 30));
    SetBkColor(m_dc, RGB(200, 100, 50));
    BitBlt(m_dc, 0, 0, 2, 1, src, 0, 0, SRCCOPY);
    EXPECT_EQ(At(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(At(1, 0), RGB(200, 100, 50));
    DeleteDC(src);
    DeleteObject(mono);
}

TEST_F(GdiTest, HatchBrushRepeatsEveryEightPixels)
{
    HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
    // In transparent mode the gaps between the hatch lines keep the white surface.
    SetBkMode(m_dc, TRANSPARENT);
    RECT r{0, 0, 16, 16};
    HGDIOBJ old = SelectObject(m_dc, brush);
    PatBlt(m_dc, 0, 0, 16, 16, PATCOPY);
    SelectObject(m_dc, old);
    int lines = 0;
    for (int y = 0; y < 16; ++y) {
        // Columns 0 and 8 must agree in every row, which is the horizontal repeat.
        EXPECT_EQ(At(0, y) == RGB(0, 0, 255), At(8, y) == RGB(0, 0, 255));
        bool full = true;
        for (int x = 0; x < 16; ++x)
            full = full && At(x, y) == RGB(0, 0, 255);
        lines += full;
    }
    // The cross pattern has one full horizontal line in 8 rows, so 16 rows hold two; counting them
    // checks the vertical repeat without fixing which row the line is in.
    EXPECT_EQ(lines, 2);
    (void)r;
    DeleteObject(brush);
}

TEST_F(GdiTest, MappingModesScaleAndFlip)
{
    // The mode comes first because the fixed mapping modes ignore the extent calls that follow.
    SetMapMode(m_dc, MM_ANISOTROPIC);
    SetWindowExtEx(m_dc, 100, 100, nullptr);
    SetViewportExtEx(m_dc, 50, -50, nullptr);
    SetViewportOrgEx(m_dc, 0, 50, nullptr);
    POINT p{40, 20};
    // A device coordinate is the viewport origin plus the logical value times viewport extent over
    // window extent: x is 40 * 50 / 100 = 20 and y is 50 + 20 * -50 / 100 = 40. DPtoLP has to undo
    // exactly this.
    LPtoDP(m_dc, &p, 1);
    EXPECT_EQ(p.x, 20);
    EXPECT_EQ(p.y, 40);
    DPtoLP(m_dc, &p, 1);
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(p.y, 20);
    SelectObject(m_dc, GetStockObject(NULL_PEN));
    SelectObject(m_dc, GetStockObject(BLACK_BRUSH));
    // Logical y 0 lands on device row 50 and logical 21 on 39.5, so the logical top is the lower
    // edge on the surface. The rectangle must still be drawn with its edges swapped round.
    Rectangle(m_dc, 0, 0, 21, 21);
    const RECT ink = Ink(RGB(255, 255, 255));
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.bottom, 49); // without a pen the fill stops one pixel short
    EXPECT_EQ(ink.top, 40);

    SetMapMode(m_dc, MM_ISOTROPIC);
    SetWindowExtEx(m_dc, 100, 100, nullptr);
    // Isotropic mapping keeps one scale for both axes by shrinking the larger viewport extent. For
    // a square window, 50 x 200 becomes 50 x 50. The window extent is set first because this
    // adjustment depends on it.
    SetViewportExtEx(m_dc, 50, 200, nullptr);
    SIZE ext{};
    GetViewportExtEx(m_dc, &ext);
    EXPECT_EQ(ext.cx, 50);
    EXPECT_EQ(ext.cy, 50);

    SetMapMode(m_dc, MM_LOMETRIC);
    // The origin of (0, 50) set earlier outlives the change of mapping mode, so it has to be
    // cleared for the numbers below to hold.
    SetViewportOrgEx(m_dc, 0, 0, nullptr);
    // Units are tenths of a millimetre and y grows upwards, so 254 is 25.4 mm and the negative y
    // goes down. At 96 dpi both become 96 pixels.
    POINT mm{254, -254}; // one inch right and down
    LPtoDP(m_dc, &mm, 1);
    EXPECT_EQ(mm.x, 96);
    EXPECT_EQ(mm.y, 96);
}

TEST_F(GdiTest, SaveDCAndRestoreDCWithNegativeIndexes)
{
    SetTextColor(m_dc, RGB(1, 2, 3));
    const int first = SaveDC(m_dc);
    SetTextColor(m_dc, RGB(4, 5, 6));
    SaveDC(m_dc);
    SetTextColor(m_dc, RGB(7, 8, 9));
    // A negative index counts back from the newest save, so -1 pops the second level and leaves
    // the first on the stack.
    EXPECT_TRUE(RestoreDC(m_dc, -1));
    EXPECT_EQ(GetTextColor(m_dc), RGB(4, 5, 6));
    // A positive index names a saved level. Restoring it removes that level and those above, which
    // empties the stack here, so both later calls have nothing left to restore.
    EXPECT_TRUE(RestoreDC(m_dc, first));
    EXPECT_EQ(GetTextColor(m_dc), RGB(1, 2, 3));
    EXPECT_FALSE(RestoreDC(m_dc, 1)) << "that level was consumed";
    EXPECT_FALSE(RestoreDC(m_dc, -1));
}

TEST_F(GdiTest, ClippingRegionsLimitDrawing)
{
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 20, 20);
    // CombineRgn writes into an existing region, so an empty one is made first to receive the
    // results.
    HRGN both = CreateRectRgn(0, 0, 0, 0);
    // The overlap is the single rectangle from 5 to 10 each way. The union of the two offset
    // squares is not a rectangle and so counts as complex, and a region minus itself is empty.
    EXPECT_EQ(CombineRgn(both, a, b, RGN_AND), SIMPLEREGION);
    EXPECT_EQ(CombineRgn(both, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(both, 15, 15));
    EXPECT_FALSE(PtInRegion(both, 15, 2));
    EXPECT_EQ(CombineRgn(both, a, a, RGN_DIFF), NULLREGION);
    SelectClipRgn(m_dc, b);
    RECT box{};
    EXPECT_EQ(GetClipBox(m_dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 20);
    // Cuts columns and rows 10 and 11 out of the clip, so a fill of the whole surface leaves a
    // white hole at (10, 10) while (5, 5) and (19, 19), the first and last pixels of the clip,
    // turn black.
    ExcludeClipRect(m_dc, 10, 10, 12, 12);
    RECT all{0, 0, kSize, kSize};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FillRgn(m_dc, CreateRectRgnIndirect(&all), black);
    EXPECT_EQ(At(4, 4), RGB(255, 255, 255));
    EXPECT_EQ(At(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(At(10, 10), RGB(255, 255, 255));
    EXPECT_EQ(At(19, 19), RGB(0, 0, 0));
    EXPECT_EQ(At(20, 20), RGB(255, 255, 255));
    SelectClipRgn(m_dc, nullptr);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(both);
}

TEST_F(GdiTest, AlphaBlendMixesPremultipliedPixels)
{
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    DWORD* bits = nullptr;
    HBITMAP source = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS,
                                      reinterpret_cast<void**>(&bits), nullptr, 0);
    *bits = 0x80400000; // alpha 128, red 64 premultiplied
    HDC src = CreateCompatibleDC(m_dc);
    SelectObject(src, source);
    Clear(RGB(0, 0, 200));
    // A constant alpha of 255 leaves the pixel's own alpha in charge. The result is source plus
    // destination times (255 - 128) / 255: red stays 64, and blue is 200 * 127 / 255, rounded to
    // 100.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(AlphaBlend(m_dc, 0, 0, 1, 1, src, 0, 0, 1, 1, blend));
    EXPECT_EQ(At(0, 0), RGB(64, 0, 100));
    // Without AC_SRC_ALPHA the pixel's alpha byte is ignored and the constant alpha alone scales
    // the source: 64 * 51 / 255 is 12.8, which rounds to 13.
    blend = {AC_SRC_OVER, 0, 51, 0};
    Clear(RGB(0, 0, 0));
    ASSERT_TRUE(AlphaBlend(m_dc, 0, 0, 1, 1, src, 0, 0, 1, 1, blend));
    EXPECT_EQ(At(0, 0), RGB(13, 0, 0));
    // The source bitmap is 1 x 1, so a 2 x 2 source rectangle reaches outside it and the call must
    // fail.
    EXPECT_FALSE(AlphaBlend(m_dc, 0, 0, 1, 1, src, 0, 0, 2, 2, blend)) << "outside the source";
    DeleteDC(src);
    DeleteObject(source);
}

TEST_F(GdiTest, GradientFillHitsItsEndColours)
{
    // Vertex colours have 16 bits a channel with the visible value in the high byte, so 0xFF00 is
    // 255. The second vertex gives the exclusive right and bottom edges.
    TRIVERTEX v[2] = {{0, 0, 0xFF00, 0, 0, 0}, {10, 4, 0, 0, 0xFF00, 0}};
    GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(GradientFill(m_dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(At(0, 0), RGB(255, 0, 0));
    // Column 9 is nine tenths of the way: red is 25.5 and blue 229.5, both cut down. The end
    // colour itself would fall on column 10, which is not drawn.
    EXPECT_EQ(At(9, 3), RGB(25, 0, 229));
    EXPECT_EQ(At(10, 0), RGB(255, 255, 255));
    EXPECT_EQ(At(0, 4), RGB(255, 255, 255));
    // There are two vertices, so index 7 refers to none and the call must be refused.
    GRADIENT_RECT bad{0, 7};
    EXPECT_FALSE(GradientFill(m_dc, v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

TEST_F(GdiTest, DibSectionPixelsStayCoherentWithDrawing)
{
    // A bottom-up 8-bit DIB with a palette: drawing lands in the bits, bits written show in blits.
    struct
    {
        BITMAPINFOHEADER h;
        // BITMAPINFO declares a single colour, so the header is followed here by room for the 256
        // entries that an 8-bit DIB has when its colour count is 0.
        RGBQUAD colors[256];
    } info{};
    // The positive height stores the rows bottom-up, and four 8-bit pixels make a row of exactly 4
    // bytes. The top row therefore starts at bits[4], and bits[1] is the second pixel of the
    // bottom row.
    info.h = {sizeof(BITMAPINFOHEADER), 4, 2, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    info.colors[1] = {0, 0, 255, 0}; // red
    info.colors[2] = {255, 0, 0, 0}; // blue
    BYTE* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                   reinterpret_cast<void**>(&bits), nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, dib);
    // The colour asked for is not in the palette, so the nearest entry, red at index 1, is what
    // gets stored.
    SetPixel(dc, 0, 0, RGB(250, 0, 0)); // top row is the last in memory
    EXPECT_EQ(bits[4], 1);
    bits[1] = 2;
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 255));
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(dib, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 4);
    EXPECT_EQ(ds.dsBmih.biBitCount, 8);
    EXPECT_FALSE(DeleteObject(dib)) << "selected bitmaps are not deleted";
    // Deleting the DC releases the bitmap from it, which is why the same DeleteObject call
    // succeeds afterwards.
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(dib));
}

TEST_F(GdiTest, StretchingMirroringAndColourKeys)
{
    HDC src = CreateCompatibleDC(m_dc);
    HBITMAP bitmap = CreateCompatibleBitmap(m_dc, 2, 1);
    SelectObject(src, bitmap);
    SetPixel(src, 0, 0, RGB(255, 0, 0));
    SetPixel(src, 1, 0, RGB(0, 0, 255));
    // A negative width mirrors; stretching repeats pixels.
    StretchBlt(m_dc, 0, 0, 4, 1, src, 0, 0, 2, 1, SRCCOPY);
    // Two source pixels stretch over four, so columns 0 and 1 are red and columns 2 and 3 are
    // blue; the samples sit on both sides of the change.
    EXPECT_EQ(At(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(At(2, 0), RGB(0, 0, 255));
    StretchBlt(m_dc, 4, 1, -4, 1, src, 0, 0, 2, 1, SRCCOPY); // covers x 0 to 3
    // Mirroring puts the first source pixel at the right end, so red is at x 3 and blue at x 0.
    EXPECT_EQ(At(0, 1), RGB(0, 0, 255));
    EXPECT_EQ(At(3, 1), RGB(255, 0, 0));
    // The colour key leaves the destination.
    Clear(RGB(0, 255, 0));
    // Blue is the key, so the second source pixel is skipped and the green below it stays.
    ASSERT_TRUE(TransparentBlt(m_dc, 0, 0, 2, 1, src, 0, 0, 2, 1, RGB(0, 0, 255)));
    EXPECT_EQ(At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(At(1, 0), RGB(0, 255, 0));
    // A mask picks the foreground operation where its bits are 1.
    HBITMAP mask = CreateBitmap(2, 1, 1, 1, nullptr);
    HDC maskDc = CreateCompatibleDC(m_dc);
    HGDIOBJ old = SelectObject(maskDc, mask);
    SetPixel(maskDc, 1, 0, RGB(255, 255, 255));
    // The mask goes out of its DC before use because MaskBlt takes the bitmap handle itself, and a
    // bitmap can be selected into one DC at a time.
    SelectObject(maskDc, old);
    Clear(RGB(0, 255, 0));
    // MAKEROP4 takes the foreground operation first. Mask bit 0 at x 0 gives BLACKNESS, and mask
    // bit 1 at x 1 copies the blue source pixel.
    ASSERT_TRUE(MaskBlt(m_dc, 0, 0, 2, 1, src, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, BLACKNESS)));
    EXPECT_EQ(At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(At(1, 0), RGB(0, 0, 255));
    DeleteDC(maskDc);
    DeleteObject(mask);
    DeleteDC(src);
    DeleteObject(bitmap);
}

TEST_F(GdiTest, HugeRectanglesAreClippedNotAllocated)
{
    HDC src = CreateCompatibleDC(m_dc);
    HBITMAP bitmap = CreateCompatibleBitmap(m_dc, 2, 2);
    SelectObject(src, bitmap);
    SelectObject(m_dc, GetStockObject(BLACK_BRUSH));
    // The box runs from -1000000000 to 1000000000, so its corners still fit an int while it covers
    // the surface many times over. The last pixel shows that the clipped part is filled to its
    // end.
    EXPECT_TRUE(PatBlt(m_dc, -1000000000, -1000000000, 2000000000, 2000000000, PATCOPY));
    EXPECT_EQ(At(kSize - 1, kSize - 1), RGB(0, 0, 0));
    // One source pixel covers 1000000000 destination pixels, so a stretched copy of the whole box
    // could not be held in memory; the call must work on the visible part.
    EXPECT_TRUE(StretchBlt(m_dc, 0, 0, 2000000000, 2000000000, src, 0, 0, 2, 2, SRCINVERT));
    // This bitmap would take 32767 * 32767 * 4 bytes, almost 4 GiB, and the expected answer is a
    // null handle.
    EXPECT_EQ(CreateBitmap(32767, 32767, 1, 32, nullptr), nullptr);
    DeleteDC(src);
    DeleteObject(bitmap);
}

TEST_F(GdiTest, PointsScaledPastTheIntRangeStayOnTheirSide)
{
    // A damaged metafile may scale its coordinates far out; they saturate, not wrap.
    SetMapMode(m_dc, MM_ANISOTROPIC);
    SetWindowExtEx(m_dc, 1, 1, nullptr);
    SetViewportExtEx(m_dc, 4, 4, nullptr);
    // Scaled by 4 these become 4000000000 and its negative. Wrapped to 32 bits, the first would be
    // -294967296 and land on the opposite side. The checks ask for the sign and a large size, not
    // for an exact limit.
    POINT p{1000000000, -1000000000};
    LPtoDP(m_dc, &p, 1);
    EXPECT_GT(p.x, 1 << 26);
    EXPECT_LT(p.y, -(1 << 26));
    SelectObject(m_dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(Rectangle(m_dc, -1000000000, -1000000000, 1000000000, 1000000000));
    EXPECT_EQ(At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(At(kSize - 1, kSize - 1), RGB(0, 0, 0));
}

TEST_F(GdiTest, AnArcsEndPastTheIntRangeSaturatesTheCurrentPosition)
{
    // A sweep of 0 makes the arc's start also its end, at x + r * cos and y - r * sin because y
    // grows downwards. Radius 5 at 90 degrees from (10, 20) ends at (10, 15); the other two reach
    // plus and minus 4000000000 and must stop at the limits of int.
    const struct
    {
        int x, y;
        DWORD radius;
        float angle;
        POINT end;
    } cases[] = {
        {10, 20, 5, 90, {10, 15}},
        {2000000000, 0, 2000000000, 0, {INT_MAX, 0}},
        {-2000000000, 0, 2000000000, 180, {INT_MIN, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " r " << c.radius << " at " << c.angle);
        // AngleArc first draws a line from the current position, so each case starts again from
        // the origin.
        MoveToEx(m_dc, 0, 0, nullptr);
        EXPECT_TRUE(AngleArc(m_dc, c.x, c.y, c.radius, c.angle, 0));
        POINT pos{};
        GetCurrentPositionEx(m_dc, &pos);
        EXPECT_EQ(pos.x, c.end.x);
        EXPECT_EQ(pos.y, c.end.y);
    }
}

// A damaged metafile's text advances may add up past the int range: the current position
// saturates, and the text still draws.
TEST_F(GdiTest, TextAdvancesPastTheIntRangeSaturateTheCurrentPosition)
{
    // With TA_UPDATECP the text starts at the current position, the coordinates passed to the call
    // are ignored, and the position moves on by the text's advance. Here 1000 plus three times
    // INT_MAX has to stop at INT_MAX.
    SetTextAlign(m_dc, TA_UPDATECP);
    const INT huge[] = {INT_MAX, INT_MAX, INT_MAX};
    MoveToEx(m_dc, 1000, 0, nullptr);
    EXPECT_TRUE(ExtTextOutA(m_dc, 0, 0, 0, nullptr, "abc", 3, huge));
    POINT pos{};
    GetCurrentPositionEx(m_dc, &pos);
    EXPECT_EQ(pos.x, INT_MAX);

    const INT back[] = {INT_MIN, INT_MIN};
    // With right alignment the position moves back by the width. Two advances of INT_MIN make that
    // width -4294967296, and subtracting it from 10 passes the upper limit, so the result is again
    // INT_MAX.
    SetTextAlign(m_dc, TA_UPDATECP | TA_RIGHT);
    MoveToEx(m_dc, 10, 0, nullptr);
    EXPECT_TRUE(ExtTextOutA(m_dc, 0, 0, 0, nullptr, "ab", 2, back));
    GetCurrentPositionEx(m_dc, &pos);
    EXPECT_EQ(pos.x, INT_MAX);
    SetTextAlign(m_dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
}

// A damaged metafile's font may ask for any height: text is set at most 4096 pixels high.
TEST_F(GdiTest, HugeFontsAreSetAtTheLargestSize)
{
    // A negative height gives the size of the characters without their internal leading. The cell
    // height in tmHeight also counts that leading, so the checks allow a range around 4096.
    HFONT font =
        CreateFontA(-100000000, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    ASSERT_NE(font, nullptr);
    HGDIOBJ old = SelectObject(m_dc, font);
    TEXTMETRICA metrics{};
    ASSERT_TRUE(GetTextMetricsA(m_dc, &metrics));
    EXPECT_GT(metrics.tmHeight, 3000);
    EXPECT_LT(metrics.tmHeight, 6000);
    EXPECT_TRUE(ExtTextOutA(m_dc, 0, 0, 0, nullptr, "Wg", 2, nullptr));
    SelectObject(m_dc, old);
    DeleteObject(font);
}

TEST_F(GdiTest, ArcsNearTheEndOfIntKeepTheirCentre)
{
    // A damaged metafile's box at the far end of int, brought back by the window origin: the
    // quarter pie from east to north lies in the box's upper right.
    constexpr int kFar = 2000000000;
    // Moves logical (kFar, kFar) to device (0, 0), so the box covers 0 to 40 on the surface. The
    // sum of its left and right edges, which a midpoint needs, is 4000000040 and no longer fits an
    // int.
    SetWindowOrgEx(m_dc, kFar, kFar, nullptr);
    SetArcDirection(m_dc, AD_COUNTERCLOCKWISE);
    SelectObject(m_dc, GetStockObject(BLACK_BRUSH));
    SelectObject(m_dc, GetStockObject(NULL_PEN));
    EXPECT_TRUE(Pie(m_dc, kFar, kFar, kFar + 40, kFar + 40, kFar + 40, kFar + 20, kFar + 20, kFar));
    SetWindowOrgEx(m_dc, 0, 0, nullptr);
    // The centre is (20, 20), so this point is 8 right and 8 up, inside the quarter. The next two
    // lie in the lower left and upper left quarters and must stay white.
    EXPECT_EQ(At(28, 12), RGB(0, 0, 0));
    EXPECT_EQ(At(12, 28), RGB(255, 255, 255));
    EXPECT_EQ(At(12, 12), RGB(255, 255, 255));
}

TEST_F(GdiTest, BlitsWhoseFarCornerPassesTheEndOfIntSaturate)
{
    // A damaged metafile's extent carries the far corner past int: the box still reaches
    // from its origin, brought onto the surface by the window origin, to the surface's end.
    constexpr int kFar = 2000000000;
    SetWindowOrgEx(m_dc, kFar, kFar, nullptr);
    // BLACKNESS reads no source, so a null source DC is allowed. The far corner would be
    // 4000000000; held at 2147483647 and shifted by the origin it is still 147483647, far beyond
    // the surface.
    EXPECT_TRUE(StretchBlt(m_dc, kFar, kFar, kFar, kFar, nullptr, 0, 0, 1, 1, BLACKNESS));
    SetWindowOrgEx(m_dc, 0, 0, nullptr);
    EXPECT_EQ(At(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(At(kSize - 1, kSize - 1), RGB(0, 0, 0));
}

TEST_F(GdiTest, WorldTransformsNeedTheAdvancedMode)
{
    XFORM scale{2, 0, 0, 2, 10, 0};
    // A new DC is in the compatible mode, where setting a world transform is refused.
    EXPECT_FALSE(SetWorldTransform(m_dc, &scale));
    SetGraphicsMode(m_dc, GM_ADVANCED);
    ASSERT_TRUE(SetWorldTransform(m_dc, &scale));
    POINT p{3, 4};
    // The transform doubles both axes and then adds the offset: x is 2 * 3 + 10 = 16 and y is 2 *
    // 4 = 8.
    LPtoDP(m_dc, &p, 1);
    EXPECT_EQ(p.x, 16);
    EXPECT_EQ(p.y, 8);
    // A result of 0 is failure. Once the transform is the identity again, the same call succeeds
    // and returns the mode it replaced, GM_ADVANCED.
    EXPECT_EQ(SetGraphicsMode(m_dc, GM_COMPATIBLE), 0) << "only with the identity transform";
    ModifyWorldTransform(m_dc, nullptr, MWT_IDENTITY);
    EXPECT_EQ(SetGraphicsMode(m_dc, GM_COMPATIBLE), GM_ADVANCED);
}

TEST_F(GdiTest, TextAlignmentAndTheCurrentPosition)
{
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(m_dc, font);
    SIZE size{};
    GetTextExtentPoint32(m_dc, "ab", 2, &size);
    // Text is opaque by default, so a black background paints the whole cell and the ink box
    // measures the cell, not the glyphs.
    SetBkColor(m_dc, RGB(0, 0, 0));
    SetTextAlign(m_dc, TA_RIGHT | TA_BOTTOM);
    TextOut(m_dc, 40, 30, "ab", 2);
    RECT ink = Ink(RGB(255, 255, 255));
    EXPECT_EQ(ink.right, 40);
    EXPECT_EQ(ink.left, 40 - size.cx);
    EXPECT_EQ(ink.bottom, 30);
    SetTextAlign(m_dc, TA_LEFT | TA_TOP | TA_UPDATECP);
    MoveToEx(m_dc, 2, 2, nullptr);
    TextOut(m_dc, 0, 0, "ab", 2);
    // The second call starts where the first one ended, so the position ends up two text widths
    // from 2.
    TextOut(m_dc, 0, 0, "ab", 2);
    POINT pos{};
    GetCurrentPositionEx(m_dc, &pos);
    EXPECT_EQ(pos.x, 2 + 2 * size.cx);
    SetTextAlign(m_dc, TA_LEFT | TA_TOP);
    // A stock font takes the created one's place so that the created one can be deleted.
    SelectObject(m_dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

// Collects the face names in the vector whose address the caller passes through lParam. A nonzero
// return continues the enumeration; the third name makes the comparison false and returns 0, which
// ends it.
int CALLBACK CountFamilies(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM lParam)
{
    auto* names = reinterpret_cast<std::vector<std::string>*>(lParam);
    names->push_back(lf->lfFaceName);
    EXPECT_EQ(type, static_cast<DWORD>(TRUETYPE_FONTTYPE));
    return names->size() < 3; // stop after three
}

TEST(GdiText, EnumeratesInstalledAndMappedFamilies)
{
    HDC dc = CreateCompatibleDC(nullptr);
    std::vector<std::string> names;
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(lf.lfFaceName, "Arial");
    EnumFontFamiliesEx(dc, &lf, &CountFamilies, reinterpret_cast<LPARAM>(&names), 0);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "Arial") << "a mapped Windows face answers as itself";
    names.clear();
    lf.lfFaceName[0] = '\0';
    // The enumeration returns the callback's last value, which is 0 after the third name.
    EXPECT_EQ(EnumFontFamiliesEx(dc, &lf, &CountFamilies, reinterpret_cast<LPARAM>(&names), 0), 0);
    EXPECT_EQ(names.size(), 3u) << "the callback's 0 stops the enumeration";
    names.clear();
    std::strcpy(lf.lfFaceName, "No Such Family Anywhere");
    EnumFontFamiliesEx(dc, &lf, &CountFamilies, reinterpret_cast<LPARAM>(&names), 0);
    EXPECT_TRUE(names.empty());
    DeleteDC(dc);
}

TEST(GdiText, GlyphCoverageBitmapsAndOutlineMetrics)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(dc, font);
    // Each FIXED holds its fraction first and its whole part second, so {0, 1} is 1.0 and this is
    // the identity matrix.
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    // With no buffer the call returns the bytes needed and fills in the glyph metrics, so the real
    // call below can be given a buffer of the right size.
    const DWORD size = GetGlyphOutline(dc, 'H', GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity);
    ASSERT_NE(size, GDI_ERROR);
    // Each row of the coverage bitmap is padded to a multiple of four bytes: a box 13 pixels wide
    // takes 16 bytes a row.
    const UINT rowBytes = (gm.gmBlackBoxX + 3) / 4 * 4;
    EXPECT_EQ(size, rowBytes * gm.gmBlackBoxY);
    int width = 0;
    GetCharWidth32(dc, 'H', 'H', &width);
    EXPECT_EQ(gm.gmCellIncX, width);
    EXPECT_LT(gm.gmBlackBoxX, static_cast<UINT>(width));
    EXPECT_NEAR(gm.gmptGlyphOrigin.y, 17, 1) << "the cap height of 24-pixel Liberation Sans";
    EXPECT_EQ(gm.gmBlackBoxY, static_cast<UINT>(gm.gmptGlyphOrigin.y)) << "H sits on the baseline";
    std::vector<BYTE> bits(size);
    ASSERT_EQ(GetGlyphOutline(dc, 'H', GGO_GRAY8_BITMAP, &gm, size, bits.data(), &identity), size);
    EXPECT_EQ(*std::max_element(bits.begin(), bits.end()), 64) << "65 levels, full in the stems";
    // A buffer one byte too small must give an error, not a partly filled glyph.
    EXPECT_EQ(GetGlyphOutline(dc, 'H', GGO_GRAY8_BITMAP, &gm, size - 1, bits.data(), &identity),
              GDI_ERROR);
    // A space has no pixels, so a size of 0 is a valid answer here and differs from GDI_ERROR; its
    // advance is still reported.
    EXPECT_EQ(GetGlyphOutline(dc, ' ', GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity), 0u);
    EXPECT_GT(gm.gmCellIncX, 0);

    const UINT needed = GetOutlineTextMetrics(dc, 0, nullptr);
    // The needed size is larger than the structure because the name strings are stored behind it
    // in the same buffer.
    ASSERT_GT(needed, sizeof(OUTLINETEXTMETRIC));
    std::vector<char> buffer(needed);
    auto* otm = reinterpret_cast<OUTLINETEXTMETRIC*>(buffer.data());
    ASSERT_EQ(GetOutlineTextMetrics(dc, needed, otm), needed);
    EXPECT_EQ(otm->otmEMSquare, 2048u);
    EXPECT_EQ(otm->otmTextMetrics.tmHeight,
              otm->otmTextMetrics.tmAscent + otm->otmTextMetrics.tmDescent);
    EXPECT_GE(otm->otmsUnderscoreSize, 1);
    // The name members are typed as pointers but hold offsets from the start of the structure, so
    // the buffer's address has to be added to reach the string.
    EXPECT_STREQ(buffer.data() + reinterpret_cast<UINT_PTR>(otm->otmpFamilyName),
                 "Liberation Sans");
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    DeleteDC(dc);
}

TEST(GdiObjects, BadHandlesAndArgumentsFailQuietly)
{
    EXPECT_EQ(SelectObject(nullptr, GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(0x1234)));
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(0x1234)), 0u);
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    BITMAPINFO info{};
    // A negative width is invalid, unlike a negative height, which just selects top-down rows.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), -5, 5, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(CombineRgn(nullptr, nullptr, nullptr, RGN_OR), ERROR);
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects ignore deletion";
    // Asking for the type after the deletion shows that the stock brush still exists although
    // DeleteObject reported success.
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_FALSE(Polyline(dc, nullptr, 5));
    EXPECT_FALSE(TextOut(dc, 0, 0, nullptr, 3));
    DeleteDC(dc);
}

TEST(GdiText, DisplayContextMeasuresCharWidthsAt96Dpi)
{
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    HFONT font = CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(dc, font);
    int older[256] = {};
    int newer[256] = {};
    // The range includes both ends, so 0 to 255 fills the 256 entries. The older and the newer
    // call must agree on all of them.
    ASSERT_TRUE(GetCharWidthA(dc, 0, 255, older));
    ASSERT_TRUE(GetCharWidth32A(dc, 0, 255, newer));
    EXPECT_TRUE(std::equal(std::begin(older), std::end(older), std::begin(newer)));
    SIZE size{};
    GetTextExtentPoint32(dc, "W", 1, &size);
    EXPECT_EQ(older['W'], size.cx);
    EXPECT_GT(older['W'], older['i']);
    EXPECT_FALSE(GetCharWidthA(dc, 'b', 'a', older)) << "a reversed range";
    EXPECT_FALSE(GetCharWidthA(dc, 'a', 'b', nullptr));
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}

TEST(GdiText, MetricsOfLiberationSans)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(dc, font);
    char face[LF_FACESIZE] = {};
    GetTextFace(dc, LF_FACESIZE, face);
    EXPECT_STREQ(face, "Liberation Sans");
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    // The cell height is ascent plus descent, 11 + 3 = 14. The font was asked for with 12 pixels
    // without leading, which leaves an internal leading of 2.
    EXPECT_EQ(tm.tmAscent, 11);
    EXPECT_EQ(tm.tmDescent, 3);
    EXPECT_EQ(tm.tmHeight, 14);
    EXPECT_EQ(tm.tmInternalLeading, 2);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32(dc, "Hello", 5, &size));
    // Sized for the characters from H to o inclusive, so a character's width is found at its code
    // minus that of H.
    int widths['o' - 'H' + 1] = {};
    GetCharWidth32(dc, 'H', 'o', widths);
    // The extent must equal the plain sum of the character widths, with no kerning between them.
    EXPECT_EQ(size.cx, widths[0] + widths['e' - 'H'] + 2 * widths['l' - 'H'] + widths['o' - 'H']);
    EXPECT_EQ(size.cy, 14);
    int fit = 0;
    int dx[5] = {};
    // The limit is exactly the width of the first two letters, so a string that just reaches it
    // still fits and the count is 2. The running widths are expected up to the fifth letter, past
    // the ones that fit.
    GetTextExtentExPoint(dc, "Hello", 5, widths[0] + widths['e' - 'H'], &fit, dx, &size);
    EXPECT_EQ(fit, 2);
    EXPECT_EQ(dx[4], size.cx);
    // A positive height is the cell height.
    HFONT cell = CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    // Selecting the second font also takes the first out of the DC.
    SelectObject(dc, cell);
    GetTextMetrics(dc, &tm);
    EXPECT_NEAR(tm.tmHeight, 20, 1);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    DeleteObject(cell);
    DeleteDC(dc);
}

TEST_F(GdiTest, TextOutDrawsWithinItsExtent)
{
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(m_dc, font);
    SetBkMode(m_dc, TRANSPARENT);
    SIZE size{};
    GetTextExtentPoint32(m_dc, "Hi", 2, &size);
    ASSERT_TRUE(TextOut(m_dc, 5, 5, "Hi", 2));
    const RECT ink = Ink(RGB(255, 255, 255));
    EXPECT_GE(ink.left, 5);
    EXPECT_LE(ink.right, 5 + size.cx);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.bottom, 5 + size.cy);
    Clear(RGB(255, 255, 255));
    SetBkMode(m_dc, OPAQUE);
    SetBkColor(m_dc, RGB(0, 255, 0));
    TextOut(m_dc, 5, 5, "Hi", 2);
    EXPECT_EQ(At(5, 5), RGB(0, 255, 0));
    // The last pixel of the cell is background and the column right after it is still white, so
    // the fill matches the measured extent exactly.
    EXPECT_EQ(At(5 + size.cx - 1, 5 + size.cy - 1), RGB(0, 255, 0));
    EXPECT_EQ(At(5 + size.cx, 5), RGB(255, 255, 255));
    SelectObject(m_dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

// OPAQUE fills the text's cell, its extent placed at the reference point as the alignment says,
// before the glyphs; TRANSPARENT leaves the background as it was.
TEST_F(GdiTest, OpaqueTextFillsItsCellWhereTheAlignmentPutsIt)
{
    HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(m_dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(m_dc, &tm);
    SIZE size{};
    GetTextExtentPoint32(m_dc, "xo", 2, &size);
    // The cell computed below uses tmHeight for its height, which holds only if the measured
    // extent has the same height.
    ASSERT_EQ(size.cy, tm.tmHeight);
    struct Case
    {
        UINT align;
        int left; // the cell's corner from the reference point
        int top;
    };
    // Offsets run from the reference point (30, 30) to the cell's top left corner. Right and
    // bottom alignment moves the cell back by its full size, baseline alignment lifts it by the
    // ascent, and centring halves the width in whole pixels, so a width of 17 would move it by 8.
    const Case cases[] = {
        {TA_LEFT | TA_TOP, 0, 0},
        {TA_LEFT | TA_BASELINE, 0, -tm.tmAscent},
        {TA_LEFT | TA_BASELINE | TA_UPDATECP, 0, -tm.tmAscent},
        {TA_RIGHT | TA_BOTTOM, -size.cx, -tm.tmHeight},
        {TA_CENTER | TA_TOP, -(size.cx / 2), 0},
    };
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF green = RGB(0, 255, 0);
    for (const Case& c : cases) {
        for (int mode : {OPAQUE, TRANSPARENT}) {
            SCOPED_TRACE(testing::Message() << "align " << c.align << " mode " << mode);
            Clear(white);
            SetTextAlign(m_dc, c.align);
            SetBkMode(m_dc, mode);
            SetBkColor(m_dc, green);
            SetTextColor(m_dc, RGB(0, 0, 0));
            // Set in each round because TA_UPDATECP both reads and moves the position. That case
            // passes (0, 0) to TextOut, so text at the right place proves that the position was
            // used.
            MoveToEx(m_dc, 30, 30, nullptr);
            if (c.align & TA_UPDATECP)
                ASSERT_TRUE(TextOut(m_dc, 0, 0, "xo", 2));
            else
                ASSERT_TRUE(TextOut(m_dc, 30, 30, "xo", 2));
            const RECT cell = {30 + c.left, 30 + c.top, 30 + c.left + size.cx,
                               30 + c.top + tm.tmHeight};
            int unfilled = 0;
            int greenOutside = 0;
            int greenInside = 0;
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    const bool inside =
                        x >= cell.left && x < cell.right && y >= cell.top && y < cell.bottom;
                    const COLORREF p = At(x, y);
                    if (inside) {
                        // A comparison adds 1 when true, so these sums count pixels. Glyph edges
                        // blend to other colours and count as neither white nor green.
                        unfilled += p == white;
                        greenInside += p == green;
                    } else {
                        greenOutside += p == green;
                    }
                }
            const RECT ink = Ink(white);
            if (mode == OPAQUE) {
                EXPECT_EQ(unfilled, 0) << "no white left in the cell";
                // More than half of the cell has to be plain background, so the glyphs cannot have
                // covered the fill.
                EXPECT_GT(greenInside, size.cx * tm.tmHeight / 2);
                EXPECT_EQ(greenOutside, 0);
                EXPECT_EQ(ink.left, cell.left);
                EXPECT_EQ(ink.top, cell.top);
                EXPECT_EQ(ink.right, cell.right);
                EXPECT_EQ(ink.bottom, cell.bottom);
            } else {
                // Transparent mode must ignore the background colour, so no green may appear
                // anywhere, inside the cell or out.
                EXPECT_EQ(greenInside + greenOutside, 0);
                EXPECT_GE(ink.left, cell.left);
                EXPECT_LE(ink.right, cell.right);
                EXPECT_GE(ink.top, cell.top);
                EXPECT_LE(ink.bottom, cell.bottom);
                EXPECT_GT(unfilled, 0);
            }
        }
    }
    SetTextAlign(m_dc, TA_LEFT | TA_TOP);
    SelectObject(m_dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

// Text laid out from the outline metrics puts its underline where TextOut draws one: below the
// baseline, and twice as far below for a font twice as high.
TEST_F(GdiTest, OutlineMetricsPlaceTheUnderlineWhereTextOutDrawsIt)
{
    const int heights[] = {-24, -48};
    int positions[2] = {};
    int sizes[2] = {};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(heights[k]);
        // The surface is cleared for each height, since ink left from the first underline would
        // widen the box measured for the second.
        Clear(RGB(255, 255, 255));
        // The TRUE argument asks for an underlined font.
        HFONT font = CreateFont(heights[k], 0, 0, 0, FW_NORMAL, 0, TRUE, 0, DEFAULT_CHARSET, 0, 0,
                                0, 0, "Arial");
        HGDIOBJ old = SelectObject(m_dc, font);
        const UINT needed = GetOutlineTextMetrics(m_dc, 0, nullptr);
        std::vector<char> buffer(needed);
        auto* otm = reinterpret_cast<OUTLINETEXTMETRIC*>(buffer.data());
        ASSERT_EQ(GetOutlineTextMetrics(m_dc, needed, otm), needed);
        positions[k] = otm->otmsUnderscorePosition;
        sizes[k] = otm->otmsUnderscoreSize;
        EXPECT_LT(positions[k], 0) << "below the baseline";
        EXPECT_LT(-positions[k], otm->otmTextMetrics.tmDescent) << "within the descent";
        SetTextAlign(m_dc, TA_LEFT | TA_BASELINE);
        SetBkMode(m_dc, TRANSPARENT);
        SetTextColor(m_dc, RGB(0, 0, 0));
        ASSERT_TRUE(TextOut(m_dc, 2, 40, "  ", 2)) << "spaces: the underline is all the ink";
        const RECT ink = Ink(RGB(255, 255, 255));
        // The position counts upwards from the baseline and is negative, while rows count
        // downwards, so it is subtracted: a position of -3 would put the top of the line at row
        // 43.
        EXPECT_EQ(ink.top, 40 - positions[k]);
        EXPECT_EQ(ink.bottom - ink.top, sizes[k]);
        SetTextAlign(m_dc, TA_LEFT | TA_TOP);
        SelectObject(m_dc, old);
        DeleteObject(font);
    }
    // The doubled values may differ by 1 because both sizes are rounded to whole pixels on their
    // own.
    EXPECT_NEAR(positions[1], 2 * positions[0], 1);
    EXPECT_NEAR(sizes[1], 2 * sizes[0], 1);
}

// PROOF asks for the best glyphs the device has: here the smooth ones, the same as the default;
// only NONANTIALIASED draws hard edges.
TEST_F(GdiTest, FontQualitiesChooseSmoothOrHardEdges)
{
    struct Case
    {
        BYTE quality;
        bool smooth;
    };
    // The default quality has to come first: its pixels are stored and later compared with those
    // of PROOF.
    const Case cases[] = {{DEFAULT_QUALITY, true},
                          {ANTIALIASED_QUALITY, true},
                          {PROOF_QUALITY, true},
                          {NONANTIALIASED_QUALITY, false}};
    std::vector<DWORD> defaultPixels;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.quality));
        Clear(RGB(255, 255, 255));
        HFONT font = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, c.quality,
                                0, "Arial");
        ASSERT_NE(font, nullptr);
        LOGFONT lf{};
        ASSERT_EQ(GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
        EXPECT_EQ(lf.lfQuality, c.quality) << "kept as asked";
        HGDIOBJ old = SelectObject(m_dc, font);
        SetBkMode(m_dc, TRANSPARENT);
        SetTextColor(m_dc, RGB(0, 0, 0));
        ASSERT_TRUE(TextOut(m_dc, 4, 4, "Sw", 2));
        int grey = 0;
        int black = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const COLORREF p = At(x, y);
                black += p == RGB(0, 0, 0);
                // Any colour between pure black and pure white counts as a smoothed edge, so
                // hard-edged text must give a count of 0.
                grey += p != RGB(0, 0, 0) && p != RGB(255, 255, 255);
            }
        EXPECT_GT(black, 10);
        if (c.smooth)
            EXPECT_GT(grey, 10);
        else
            EXPECT_EQ(grey, 0);
        const std::vector<DWORD> pixels(m_bits, m_bits + kSize * kSize);
        if (c.quality == DEFAULT_QUALITY)
            defaultPixels = pixels;
        if (c.quality == PROOF_QUALITY)
            EXPECT_TRUE(pixels == defaultPixels) << "PROOF draws as the default does";
        SelectObject(m_dc, old);
        DeleteObject(font);
    }
}

} // namespace

namespace {

// An 8-bit DIB section with a grey ramp for its colour table, selected into a memory DC.
struct PalettedSection
{
    // Builds the DC and the section together and keeps the pixel address in bits, which is valid
    // for as long as the object lives. The image is 8 x 4, top-down, so bits[x] is a pixel of the
    // top row.
    PalettedSection()
    {
        struct
        {
            BITMAPINFOHEADER header;
            RGBQUAD colors[256];
        } info{};
        info.header = {sizeof(BITMAPINFOHEADER), 8, -4, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
        // Entry i is the grey (i, i, i), so the colour read back from a pixel tells its index.
        for (int i = 0; i < 256; ++i)
            info.colors[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                  reinterpret_cast<void**>(&bits), nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    // Releases the handles in the order the DC needs. The object owns them, so a copy of it would
    // release them a second time.
    ~PalettedSection()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    BYTE* bits = nullptr;
};

} // namespace

TEST(GdiPalettes, ANewColourTableRecoloursTheSectionsIndexes)
{
    PalettedSection section;
    ASSERT_NE(section.bits, nullptr);
    section.bits[0] = 7;
    section.bits[1] = 200;
    // GDI may hold drawing calls back in a batch; flushing keeps direct access to the bits in step
    // with it.
    GdiFlush();
    EXPECT_EQ(GetPixel(section.dc, 0, 0), RGB(7, 7, 7));
    const RGBQUAD red[2] = {{0, 0, 255, 0}, {0, 255, 0, 0}}; // blue, green, red order
    // Changes entries 7 and 8. The pixel with index 7 turns red although its byte is untouched,
    // while index 200 keeps its grey.
    EXPECT_EQ(SetDIBColorTable(section.dc, 7, 2, red), 2u);
    EXPECT_EQ(GetPixel(section.dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(section.dc, 1, 0), RGB(200, 200, 200));
    RGBQUAD read[4] = {};
    // Four entries are asked for from 254, but the table ends at 255, so two are copied. Starting
    // at 256, as the call below does, leaves none to set and returns 0.
    EXPECT_EQ(GetDIBColorTable(section.dc, 254, 4, read), 2u); // only what the table holds
    EXPECT_EQ(read[1].rgbRed, 255);
    EXPECT_EQ(SetDIBColorTable(section.dc, 256, 1, red), 0u);
    // A 32-bit section has no table.
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP plain = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, plain);
    EXPECT_EQ(SetDIBColorTable(dc, 0, 1, red), 0u);
    SelectObject(dc, old);
    DeleteObject(plain);
    DeleteDC(dc);

    // A logical palette selected and realized over the section: indexes of its nearest colours.
    struct
    {
        WORD version, count;
        // LOGPALETTE declares a single entry, so this structure with the same beginning makes room
        // for three.
        PALETTEENTRY entries[3];
    } logical = {0x300, 3, {{0, 0, 0, PC_NOCOLLAPSE}, {255, 0, 0, PC_NOCOLLAPSE}, {0, 0, 255, 0}}};
    HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical));
    ASSERT_NE(palette, nullptr);
    // The previous palette is kept so that it can be selected again before the new one is deleted.
    HPALETTE previous = SelectPalette(section.dc, palette, FALSE);
    RealizePalette(section.dc);
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(250, 10, 10)), 1u);
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(0, 0, 200)), 2u);
    SelectPalette(section.dc, previous, FALSE);
    DeleteObject(palette);
}

TEST_F(GdiTest, AMetaRegionIsSimpleForOneRectangleAndKeepsLimitingTheClip)
{
    // Nothing selected: the whole surface, one rectangle.
    EXPECT_EQ(SetMetaRgn(m_dc), SIMPLEREGION);
    HRGN two = CreateRectRgn(0, 0, 4, 4);
    HRGN other = CreateRectRgn(10, 10, 14, 14);
    CombineRgn(two, two, other, RGN_OR);
    // SetMetaRgn can only narrow the drawable area, so the state is saved first and RestoreDC is
    // what widens it again.
    const int saved = SaveDC(m_dc);
    SelectClipRgn(m_dc, two);
    // The call intersects the clip with the meta region and then clears the clip. The clip was two
    // separate squares, so the result is complex.
    EXPECT_EQ(SetMetaRgn(m_dc), COMPLEXREGION);
    // The clip is cleared, but drawing stays inside the meta region.
    HRGN clip = CreateRectRgn(0, 0, 1, 1);
    // A return of 0 means that the DC has no clip region; the region passed in has to exist
    // already.
    EXPECT_EQ(GetClipRgn(m_dc, clip), 0);
    RECT all = {0, 0, kSize, kSize};
    FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetPixel(m_dc, 2, 2), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(m_dc, 6, 6), CLR_INVALID); // outside what may be drawn
    RestoreDC(m_dc, saved);
    EXPECT_EQ(GetPixel(m_dc, 6, 6), RGB(255, 255, 255)); // the fill left it
    // With the saved state back, the drawable area is the whole surface again, a single rectangle.
    EXPECT_EQ(SetMetaRgn(m_dc), SIMPLEREGION);
    DeleteObject(clip);
    DeleteObject(other);
    DeleteObject(two);
    EXPECT_EQ(SetMetaRgn(nullptr), ERROR);
}
