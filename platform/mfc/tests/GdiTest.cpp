/*
 * Exercises the MFC wrappers for device contexts, GDI objects and window painting, checking
 * returned pointers, handle lifetimes and drawn pixels. The CdcTest cases share one memory device
 * context with a bitmap selected into it: SetUp paints it white, a test draws through m_dc, and At
 * reads the result straight from the bitmap's memory. The region and bitmap tests need no device
 * context, while the window test paints through a message handler and reads the back buffer after
 * pumping messages. Temporary wrappers collect in maps shared between tests, so TearDown and the
 * window test empty them.
 */
#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

namespace {

// A CDC over a 32-bit DIB section the test reads directly.
class CdcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dc.CreateCompatibleDC(nullptr));
        BITMAPINFO info{};
        // The negative height makes the bitmap top-down, so row 0 comes first in memory. At 32
        // bits a pixel the rows need no padding, which lets At index with y * kSize + x.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kSize, -kSize, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        // CreateDIBSection stores the address of the pixels in m_bits. That memory belongs to the
        // bitmap, so m_bits is valid only while m_bitmap holds its handle.
        m_bitmap.Attach(CreateDIBSection(m_dc, &info, DIB_RGB_COLORS,
                                         reinterpret_cast<void**>(&m_bits), nullptr, 0));
        // The handle, not the wrapper: a test may empty the map of temporary wrappers.
        m_hOld = static_cast<HBITMAP>(m_dc.SelectObject(&m_bitmap)->GetSafeHandle());
        m_dc.PatBlt(0, 0, kSize, kSize, WHITENESS);
    }
    void TearDown() override
    {
        // m_bitmap is declared after m_dc and is therefore destroyed first; it must be deselected
        // by then, as GDI does not delete a bitmap still selected into a device context.
        // FromHandle may add a temporary wrapper, so the maps are emptied afterwards.
        m_dc.SelectObject(CBitmap::FromHandle(m_hOld));
        CGdiObject::DeleteTempMap();
        CDC::DeleteTempMap();
    }
    // The DIB stores a pixel as 0x00RRGGBB while COLORREF is 0x00BBGGRR, so red and blue trade
    // places: 0x000A141E reads as RGB(10, 20, 30). Coordinates are not checked and must lie in 0
    // to 31.
    COLORREF At(int x, int y) const
    {
        const DWORD p = m_bits[y * kSize + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }

    static constexpr int kSize = 32;
    CDC m_dc;
    CBitmap m_bitmap;
    HBITMAP m_hOld = nullptr;
    DWORD* m_bits = nullptr;
};

// A new device context starts with the stock black pen and white brush, which is where the
// expected handles come from. The old pen goes back in before red leaves scope, so red is not
// deleted while selected.
TEST_F(CdcTest, SelectObjectReturnsThePreviousObject)
{
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* pOld = m_dc.SelectObject(&red);
    ASSERT_NE(pOld, nullptr);
    EXPECT_EQ(pOld->GetSafeHandle(), GetStockObject(BLACK_PEN));
    EXPECT_EQ(m_dc.SelectObject(pOld), &red) << "an attached object is found again";
    CGdiObject* pStock = m_dc.SelectStockObject(NULL_BRUSH);
    ASSERT_NE(pStock, nullptr);
    EXPECT_EQ(pStock->GetSafeHandle(), GetStockObject(WHITE_BRUSH));
    EXPECT_NE(dynamic_cast<CBrush*>(pStock), nullptr) << "temporary wrappers have the right class";
    EXPECT_EQ(m_dc.GetCurrentBitmap(), &m_bitmap);
}

TEST_F(CdcTest, FromHandleKeepsTemporaryWrappersUntilIdle)
{
    HBRUSH hBrush = CreateSolidBrush(RGB(1, 2, 3));
    CBrush* pFirst = CBrush::FromHandle(hBrush);
    EXPECT_EQ(CBrush::FromHandle(hBrush), pFirst);
    // m_dc is attached to its handle, so the lookup finds the object itself and makes no temporary
    // wrapper.
    EXPECT_EQ(CDC::FromHandle(m_dc.m_hDC), &m_dc);
    CGdiObject::DeleteTempMap();
    EXPECT_EQ(GetObjectType(hBrush), static_cast<DWORD>(OBJ_BRUSH)) << "the handle survives";
    // Leaves a wrapper in the map that outlives its handle, which is deleted next.
    CBrush::FromHandle(hBrush);
    DeleteObject(hBrush);
    // The address may come back as another kind of object before the map is emptied.
    HPEN hPen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_NE(CPen::FromHandle(hPen), nullptr);
    DeleteObject(hPen);
    EXPECT_EQ(CGdiObject::FromHandle(nullptr), nullptr);
    // Objects that hold no handle answer null.
    CBrush noBrush;
    EXPECT_EQ(noBrush.GetSafeHandle(), nullptr);
    CDC noDC;
    EXPECT_EQ(noDC.GetSafeHdc(), nullptr);
}

TEST_F(CdcTest, ObjectsDeleteTheirHandles)
{
    HGDIOBJ handle = nullptr;
    {
        CBrush brush(RGB(9, 9, 9));
        handle = brush.GetSafeHandle();
        EXPECT_EQ(GetObjectType(handle), static_cast<DWORD>(OBJ_BRUSH));
    }
    // GetObjectType answers 0 for a handle that no longer names an object, which shows the
    // destructor deleted the brush.
    EXPECT_EQ(GetObjectType(handle), 0u);
    CBrush kept(RGB(9, 9, 9));
    // Detach hands ownership to the caller, so the explicit delete succeeds and kept has nothing
    // left to delete.
    HGDIOBJ detached = kept.Detach();
    EXPECT_EQ(kept.GetSafeHandle(), nullptr);
    EXPECT_TRUE(DeleteObject(detached));
    EXPECT_FALSE(kept.DeleteObject());
}

TEST_F(CdcTest, FillSolidRectAndDraw3dRect)
{
    // The right and bottom edges are excluded: columns and rows 2 to 5 are filled and (6, 6) stays
    // white.
    m_dc.FillSolidRect(CRect(2, 2, 6, 6), RGB(10, 20, 30));
    EXPECT_EQ(At(2, 2), RGB(10, 20, 30));
    EXPECT_EQ(At(5, 5), RGB(10, 20, 30));
    EXPECT_EQ(At(6, 6), RGB(255, 255, 255));
    // The second colour owns the whole right column and bottom row, including the corners (19, 10)
    // and (10, 19). The first colour therefore stops at 18, and the inside is left untouched.
    m_dc.Draw3dRect(CRect(10, 10, 20, 20), RGB(255, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(At(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(At(18, 10), RGB(255, 0, 0));
    EXPECT_EQ(At(19, 10), RGB(0, 0, 255));
    EXPECT_EQ(At(10, 19), RGB(0, 0, 255));
    EXPECT_EQ(At(19, 19), RGB(0, 0, 255));
    EXPECT_EQ(At(15, 15), RGB(255, 255, 255));
}

TEST_F(CdcTest, MappingModeConversionsOfSizesIgnoreOrigins)
{
    // A unit is 0.01 inch and y points up, so 100 by -100 becomes 96 by 96 pixels at 96 dots per
    // inch.
    m_dc.SetMapMode(MM_LOENGLISH);
    m_dc.SetViewportOrg(5, 5);
    CSize size(100, -100); // one inch each way
    m_dc.LPtoDP(&size);
    EXPECT_EQ(size, CSize(96, 96));
    m_dc.DPtoLP(&size);
    EXPECT_EQ(size, CSize(100, -100));
    // Unlike a size, a rectangle is moved by the viewport origin: 0 becomes 5 and 100 becomes 96 +
    // 5 = 101.
    CRect rect(0, 0, 100, -100);
    m_dc.LPtoDP(rect);
    EXPECT_EQ(rect, CRect(5, 5, 101, 101));
    // HIMETRIC units are 0.01 mm, 2540 to the inch, so 96 pixels give 2540 and 48 give 1270.
    CSize himetric(96, 48);
    m_dc.DPtoHIMETRIC(&himetric);
    EXPECT_EQ(himetric, CSize(2540, 1270));
}

TEST_F(CdcTest, TextMeasuresAsDrawn)
{
    CFont font;
    // The size is in tenths of a point: 90 is 9 points, and 9 * 96 / 72 = 12. The negative
    // lfHeight asks for character height rather than cell height.
    ASSERT_TRUE(font.CreatePointFont(90, "Arial"));
    LOGFONT lf{};
    font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -12) << "9 points at 96 dots per inch";
    CFont* pOld = m_dc.SelectObject(&font);
    const CString text("Node text");
    const CSize extent = m_dc.GetTextExtent(text);
    CRect rect(0, 0, 300, 0);
    // DT_CALCRECT draws nothing and resizes rect to the text instead, so its width can be compared
    // with GetTextExtent.
    const int height = m_dc.DrawText(text, rect, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(rect.Width(), extent.cx);
    EXPECT_EQ(height, extent.cy);
    CString face;
    m_dc.GetTextFace(face);
    // GetTextFace reports the font actually chosen, not the name requested, so this check depends
    // on Arial being mapped to Liberation Sans.
    EXPECT_EQ(face, CString("Liberation Sans"));
    CString ellipsis("A long text that cannot fit");
    CRect narrow(0, 0, 30, 20);
    m_dc.DrawTextEx(ellipsis, narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, nullptr);
    EXPECT_EQ(ellipsis, CString("A long text that cannot fit")) << "a CString is never modified";
    m_dc.SelectObject(pOld);
}

TEST(CRgnTest, CombinesAndTests)
{
    CRgn a, b, both;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateEllipticRgn(5, 5, 15, 15));
    // CombineRgn and CopyRgn write into an existing region, so the destination is first created
    // empty.
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(both.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(both.PtInRegion(CPoint(2, 2)));
    // The point is inside the bounding box 0 to 15 but in neither the square nor the ellipse.
    EXPECT_FALSE(both.PtInRegion(14, 2));
    CRect box;
    both.GetRgnBox(box);
    EXPECT_EQ(box, CRect(0, 0, 15, 15));
    CRgn copy;
    copy.CreateRectRgn(0, 0, 0, 0);
    copy.CopyRgn(&both);
    EXPECT_TRUE(copy.EqualRgn(&both));
    EXPECT_EQ(copy.OffsetRgn(CPoint(1, 1)), COMPLEXREGION);
    EXPECT_FALSE(copy.EqualRgn(&both));
    // Only RGN_COPY can do without a second source, so RGN_AND with null fails.
    EXPECT_EQ(both.CombineRgn(&a, nullptr, RGN_AND), ERROR);
}

TEST(CBitmapTest, DimensionsAndBits)
{
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(4, 2, 1, 32, nullptr));
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 2);
    // This size is only stored with the bitmap for callers to read back; it does not change the 4
    // by 2 pixels.
    bitmap.SetBitmapDimension(100, 50);
    EXPECT_EQ(bitmap.GetBitmapDimension(), CSize(100, 50));
    // Eight pixels of 4 bytes fill the bitmap exactly, and marking the first and last checks both
    // ends of the copy.
    const DWORD pixels[8] = {0x112233, 0, 0, 0, 0, 0, 0, 0x445566};
    EXPECT_EQ(bitmap.SetBitmapBits(sizeof(pixels), pixels), sizeof(pixels));
    DWORD back[8] = {};
    EXPECT_EQ(bitmap.GetBitmapBits(sizeof(back), back), sizeof(back));
    EXPECT_EQ(back[0], 0x112233u);
    EXPECT_EQ(back[7], 0x445566u);
}

// A window that paints its client area through CPaintDC, as views do.
class CPaintingWnd : public CWnd
{
public:
    int m_nPaints = 0;
    CWnd* m_pDcWindow = nullptr;

protected:
    // The CPaintDC constructor calls BeginPaint and its destructor EndPaint, which validates the
    // client area; otherwise WM_PAINT would keep arriving. The red corner is filled last, or the
    // blue would cover it.
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        ++m_nPaints;
        m_pDcWindow = dc.GetWindow();
        CRect client;
        GetClientRect(client);
        dc.FillSolidRect(client, RGB(0, 128, 255));
        dc.FillSolidRect(0, 0, 5, 5, RGB(255, 0, 0));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintingWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(WindowDcTest, PaintClientAndWindowDCs)
{
    CPaintingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "Paint", WS_POPUP | WS_VISIBLE, 0, 0, 60,
                             40, nullptr, nullptr));
    // UpdateWindow sends WM_PAINT directly when an area is invalid, without waiting for the
    // message queue.
    wnd.UpdateWindow();
    platform::PumpMessages();
    EXPECT_GE(wnd.m_nPaints, 1);
    EXPECT_EQ(wnd.m_pDcWindow, &wnd);
    EXPECT_EQ(platform::GetBackBufferPixel(wnd.m_hWnd, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(platform::GetBackBufferPixel(wnd.m_hWnd, 30, 30), RGB(0, 128, 255));
    {
        // The inner scope releases the device context before the back buffer is read.
        CClientDC dc(&wnd);
        ASSERT_NE(dc.GetSafeHdc(), nullptr);
        dc.SetPixel(30, 30, RGB(1, 2, 3));
        EXPECT_EQ(dc.GetPixel(30, 30), RGB(1, 2, 3));
    }
    EXPECT_EQ(platform::GetBackBufferPixel(wnd.m_hWnd, 30, 30), RGB(1, 2, 3));
    {
        CWindowDC dc(&wnd);
        EXPECT_NE(dc.GetSafeHdc(), nullptr);
    }
    CClientDC none(nullptr);
    EXPECT_NE(none.GetSafeHdc(), nullptr) << "the screen, as GetDC(NULL) gives it";
    // The window is destroyed while wnd is still alive, so the messages that follow can be pumped
    // before the maps are emptied.
    wnd.DestroyWindow();
    platform::PumpMessages();
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
}

TEST_F(CdcTest, TheHalftoneBrushInvertsEveryOtherPixelAndASecondDrawUndoesIt)
{
    CBrush* pBrush = CDC::GetHalftoneBrush();
    ASSERT_NE(pBrush, nullptr);
    ASSERT_NE(pBrush->GetSafeHandle(), nullptr);
    EXPECT_EQ(CDC::GetHalftoneBrush(), pBrush);
    CBrush* pOld = m_dc.SelectObject(pBrush);
    // PATINVERT XORs the brush with the bitmap: white brush pixels turn white to black and black
    // ones change nothing. Repeating it with the same brush alignment restores white.
    m_dc.PatBlt(0, 0, 8, 8, PATINVERT);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // In a checkerboard, horizontal neighbours differ and diagonal ones match. Reads reach
            // (4, 4) at most, inside the 8 by 8 patch.
            EXPECT_NE(At(x, y), At(x + 1, y));
            EXPECT_EQ(At(x, y), At(x + 1, y + 1));
            EXPECT_TRUE(At(x, y) == RGB(0, 0, 0) || At(x, y) == RGB(255, 255, 255));
        }
    m_dc.PatBlt(0, 0, 8, 8, PATINVERT);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(At(x, y), RGB(255, 255, 255));
    m_dc.SelectObject(pOld);
}

} // namespace
