#include "EngineFixture.h"
#include "MapCoreFixture.h"

#include <NdBase/DrawObjectHolder.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine_test::COffscreenBuffers;
using engine_test::EngineFixture;

// An engine with a document size and buffers, that draws nothing of a map.
class CSizedEngine : public CDrawingEngine
{
public:
    HWND GetMainWindowHandle() override { return nullptr; }
    Gdiplus::Size GetDocSize() override { return m_docSize; }
    Gdiplus::Size m_docSize{1000, 800};
};

// ---- coordinates

TEST(DrawingEngineGeometry, ConversionsFollowZoomScrollAndCentring)
{
    struct Case
    {
        const char* what;
        int zoom;
        Gdiplus::Size doc;
        Gdiplus::Size client;
        Gdiplus::Point scroll;
        Gdiplus::Point vdoc;
        Gdiplus::Point paper;
    };
    const Case cases[] = {
        {"narrow document is centred", 100, {1000, 800}, {1400, 1000}, {0, 0}, {0, 0}, {200, 100}},
        {"centred at zoom 50", 50, {1000, 800}, {1400, 1000}, {0, 0}, {100, 100}, {500, 350}},
        {"wide document scrolled at zoom 50",
         50,
         {4000, 4000},
         {1000, 800},
         {300, 40},
         {600, 80},
         {0, 0}},
        {"wide document at zoom 200",
         200,
         {2000, 2000},
         {1000, 800},
         {100, 100},
         {100, 100},
         {100, 100}},
        {"exactly as wide as the client is not centred",
         100,
         {1000, 1000},
         {1000, 1000},
         {20, 0},
         {20, 0},
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSizedEngine engine;
        engine.SetZoomFactor(c.zoom);
        engine.m_docSize = c.doc;
        engine.SetClientRect(Gdiplus::Rect(0, 0, c.client.Width, c.client.Height));
        engine.SetScrollPosition(c.scroll);
        const Gdiplus::Point paper = engine.VDocToPaper(c.vdoc);
        EXPECT_EQ(paper.X, c.paper.X);
        EXPECT_EQ(paper.Y, c.paper.Y);
        const Gdiplus::Point back = engine.PaperToVDoc(c.paper);
        EXPECT_EQ(back.X, c.vdoc.X);
        EXPECT_EQ(back.Y, c.vdoc.Y);
    }
}

TEST(DrawingEngineGeometry, TheShownPartAndTheDocumentOnScreen)
{
    CSizedEngine engine;
    engine.SetClientRect(Gdiplus::Rect(0, 0, 1400, 600));
    engine.m_docSize = Gdiplus::Size(1000, 2000);
    engine.SetScrollPosition(Gdiplus::Point(0, 300));
    EXPECT_TRUE(engine.TotalDocWidthShown());
    EXPECT_FALSE(engine.TotalDocHeightShown());
    const CRect onScreen = engine.GetDocOnScreenRect();
    EXPECT_EQ(onScreen.left, 200);
    EXPECT_EQ(onScreen.right, 1200);
    EXPECT_EQ(onScreen.top, 0);
    EXPECT_EQ(onScreen.bottom, 600);
    const Gdiplus::RectF shown = engine.GetShownVDocRect();
    EXPECT_EQ(shown.X, 0);
    EXPECT_EQ(shown.Width, 1000);
    EXPECT_EQ(shown.Y, 300);
    EXPECT_EQ(shown.Height, 600);
    // Screen coordinates carry the centring offset once more.
    EXPECT_EQ(engine.PaperToScreen(Gdiplus::Point(0, 0)).X, 200);
    EXPECT_EQ(engine.ScreenToPaper(Gdiplus::Point(200, 7)).X, 0);
    EXPECT_EQ(engine.ScreenToPaper(Gdiplus::Point(200, 7)).Y, 7);
}

TEST(DrawingEngineGeometry, ScrollCentreSnapsToTheDocumentsMiddle)
{
    struct Case
    {
        int scrollX;
        int expected;
    };
    // Client 1000 wide at zoom 100 on a 2000 wide document: the centre is scroll + 500.
    const Case cases[] = {{505, 1000}, {510, 1010}, {491, 1000}, {490, 990}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scrollX);
        CSizedEngine engine;
        engine.m_docSize = Gdiplus::Size(2000, 2000);
        engine.SetClientRect(Gdiplus::Rect(0, 0, 1000, 1000));
        engine.SetScrollPosition(Gdiplus::Point(c.scrollX, 0));
        EXPECT_EQ(engine.GetScrollCenter().X, c.expected);
    }
}

TEST(DrawingEngineGeometry, RectanglesOnScreenAndTheCentreThatShowsThem)
{
    CSizedEngine engine;
    engine.m_docSize = Gdiplus::Size(4000, 4000);
    engine.SetClientRect(Gdiplus::Rect(0, 0, 1000, 800));
    engine.SetScrollPosition(Gdiplus::Point(1000, 1000));
    Gdiplus::Point centre(-1, -1);
    EXPECT_TRUE(engine.IsRectOnScreen(Gdiplus::Rect(1000, 1000, 1000, 800), centre));
    EXPECT_EQ(centre.X, -1); // untouched when shown
    EXPECT_FALSE(engine.IsRectOnScreen(Gdiplus::Rect(1900, 1100, 200, 100), centre));
    EXPECT_EQ(centre.X, 1900 + 200 - 500 + 5);
    EXPECT_EQ(centre.Y, 1400);
    EXPECT_FALSE(engine.IsRectOnScreen(Gdiplus::Rect(900, 1000, 2000, 10), centre));
    EXPECT_EQ(centre.X, 900 + 500 - 5); // too wide on both sides: the left edge wins
    EXPECT_TRUE(engine.CanRectFitOnScreen(Gdiplus::Rect(0, 0, 1000, 800)));
    EXPECT_FALSE(engine.CanRectFitOnScreen(Gdiplus::Rect(0, 0, 1001, 10)));
}

// ---- the clipping region

class ClippingTest : public ::testing::Test
{
protected:
    Gdiplus::Rect Bounds()
    {
        Gdiplus::Rect bounds;
        m_engine.GetClippingRegion()->GetBounds(&bounds, CDrawingEngine::m_pStdGraphics);
        return bounds;
    }

    COffscreenBuffers m_buffers{64, 64};
    CSizedEngine m_engine;
};

TEST_F(ClippingTest, AFullRepaintIgnoresUnionsUntilAReplace)
{
    EXPECT_TRUE(m_engine.IsFullRepaint());
    Gdiplus::Rect rect(10, 10, 5, 5);
    m_engine.SetClippingRegion(&rect, Gdiplus::CombineModeUnion);
    EXPECT_TRUE(m_engine.IsFullRepaint());

    m_engine.SetBitmapOffset(Gdiplus::PointF(-3.7f, 2.2f));
    Gdiplus::Rect replaced(10, 10, 5, 5);
    m_engine.SetClippingRegion(&replaced, Gdiplus::CombineModeReplace);
    EXPECT_FALSE(m_engine.IsFullRepaint());
    const Gdiplus::Rect bounds = Bounds();
    EXPECT_EQ(bounds.X, 7); // moved by the offset, truncated
    EXPECT_EQ(bounds.Y, 12);
    EXPECT_EQ(bounds.Width, 5);
    EXPECT_EQ(replaced.X, 7); // in place, as callers see it

    Gdiplus::Rect other(40, 40, 2, 2);
    m_engine.SetClippingRegion(&other, Gdiplus::CombineModeIntersect); // not a mode it takes
    EXPECT_EQ(Bounds().Width, 5);
    Gdiplus::Rect more(40, 40, 2, 2);
    m_engine.SetClippingRegion(&more, Gdiplus::CombineModeUnion);
    EXPECT_EQ(Bounds().Width, 39 - 7); // 7..39 after the offset of -3
}

TEST_F(ClippingTest, RegionsAreCopiedAndMovedByTheOffset)
{
    m_engine.SetBitmapOffset(Gdiplus::PointF(5, 5));
    Gdiplus::Region region(Gdiplus::Rect(0, 0, 10, 10));
    m_engine.SetClippingRegion(&region, Gdiplus::CombineModeReplace);
    Gdiplus::Rect original;
    region.GetBounds(&original, CDrawingEngine::m_pStdGraphics);
    EXPECT_EQ(original.X, 0); // the caller's region is left alone
    EXPECT_EQ(Bounds().X, 5);
}

TEST(DrawingEngineBuffers, WithoutBuffersNothingIsCollectedOrDrawn)
{
    CSizedEngine engine;
    Gdiplus::Rect rect(1, 1, 1, 1);
    engine.SetClippingRegion(&rect, Gdiplus::CombineModeReplace);
    EXPECT_TRUE(engine.IsFullRepaint());
    engine.CreateMap(nullptr); // no crash, nothing to draw into
}

// ---- drawing the map

// A filled square that counts its draws.
class CSquare : public mapcore_test::CTestShape
{
public:
    void Draw(const DrawInfo& info) override
    {
        ++m_nDraws;
        if (info.nLayer != 0 && info.nLayer != GetDrawingLayer())
            return;
        Gdiplus::SolidBrush brush{Gdiplus::Color(m_argb)};
        info.pGraphics->FillRectangle(&brush, m_boundingRect.GetRect());
    }
    DWORD m_argb = 0xFFFF0000;
    int m_nDraws = 0;
};

class CreateMapTest : public EngineFixture
{
protected:
    CSquare* AddSquare(Gdiplus::Rect rect, DWORD argb, int nLayer = 3)
    {
        auto* pSquare = new CSquare;
        pSquare->Initialize(m_pDocument.get(), "CSquare", ID_NULL_OBJECT);
        pSquare->SetGraphicEngine(m_pDocument.get());
        pSquare->Create(rect);
        pSquare->m_argb = argb;
        pSquare->SetDrawingLayer(nLayer);
        m_pRoot->AddExternalObject(pSquare);
        return pSquare;
    }

    /// A 10-unit blue square in the overlay's corner.
    void DrawOnOverlay()
    {
        Gdiplus::Graphics* pTop = m_pDocument->GetTopGraphics(eGraphicBitmap);
        ASSERT_NE(pTop, nullptr);
        Gdiplus::SolidBrush blue{Gdiplus::Color(0xFF0000FF)};
        pTop->FillRectangle(&blue, 0, 0, 10, 10);
    }

    /// The document's paint of `rect` onto `target`, as a window's device context gets it.
    void PaintOnto(Gdiplus::Bitmap& target, CRect rect)
    {
        Gdiplus::Graphics graphics(&target);
        HDC hdc = graphics.GetHDC();
        CDC dc;
        dc.Attach(hdc);
        m_pDocument->DrawDoc(&dc, &rect);
        dc.Detach();
        graphics.ReleaseHDC(hdc);
    }
};

TEST_F(CreateMapTest, LayersDrawInAscendingOrder)
{
    AddSquare(Gdiplus::Rect(10, 10, 40, 40), 0xFF0000FF, 4);
    AddSquare(Gdiplus::Rect(10, 10, 40, 40), 0xFFFF0000, 1);
    AddSquare(Gdiplus::Rect(30, 30, 40, 40), 0xFF00FF00, 3);
    RenderAll();
    EXPECT_EQ(Pixel(20, 20), 0xFF0000FFu); // layer 4 over layer 1
    EXPECT_EQ(Pixel(60, 60), 0xFF00FF00u);
    EXPECT_EQ(Pixel(45, 45), 0xFF0000FFu); // layer 4 over layer 3
    EXPECT_EQ(Pixel(100, 100), 0xFFFFFFFFu);
}

TEST_F(CreateMapTest, ZoomAndOffsetPlaceTheMapInTheBitmap)
{
    AddSquare(Gdiplus::Rect(100, 100, 40, 40), 0xFFFF0000);
    RenderAll(50);
    EXPECT_EQ(Pixel(55, 55), 0xFFFF0000u);
    EXPECT_EQ(Pixel(75, 55), 0xFFFFFFFFu);

    m_pDocument->SetZoomFactor(100);
    m_pDocument->ResetClippingRegion();
    m_pDocument->SetBitmapOffset(Gdiplus::PointF(-80, -90));
    m_pDocument->CreateMap(nullptr);
    EXPECT_EQ(Pixel(21, 11), 0xFFFF0000u);
    EXPECT_EQ(Pixel(59, 49), 0xFFFF0000u);
    EXPECT_EQ(Pixel(61, 51), 0xFFFFFFFFu);
}

TEST_F(CreateMapTest, APartialRepaintTouchesOnlyTheClippingRegion)
{
    CSquare* pA = AddSquare(Gdiplus::Rect(10, 10, 40, 40), 0xFFFF0000);
    CSquare* pB = AddSquare(Gdiplus::Rect(200, 10, 40, 40), 0xFF00FF00);
    m_pDocument->SetBitmapOffset(Gdiplus::PointF(-5, 0));
    RenderAll();
    EXPECT_EQ(Pixel(205, 20), 0xFF00FF00u);
    // Both change colour, but only A reports it.
    pA->m_argb = 0xFF0000FF;
    pB->m_argb = 0xFF000000;
    m_pDocument->SetBitmapOffset(Gdiplus::PointF(-5, 0));
    m_pDocument->MakeDirty(pA, 2);
    m_pDocument->UpdateDirtyObjects();
    EXPECT_FALSE(m_pDocument->IsFullRepaint());
    m_pDocument->CreateMap(nullptr);
    EXPECT_EQ(Pixel(20, 20), 0xFF0000FFu);
    EXPECT_EQ(Pixel(205, 20), 0xFF00FF00u); // outside the region: the old pixels stay
    // The region is used up; the next paint starts a new one.
    Gdiplus::Rect bounds;
    m_pDocument->GetClippingRegion()->GetBounds(&bounds, CDrawingEngine::m_pStdGraphics);
    EXPECT_EQ(bounds.Width, 0);
}

TEST_F(CreateMapTest, TheUpdateRectangleOfThePaintIsRedrawnToo)
{
    CSquare* pA = AddSquare(Gdiplus::Rect(10, 10, 40, 40), 0xFFFF0000);
    RenderAll();
    pA->m_argb = 0xFF0000FF;
    Gdiplus::Rect nothing(0, 0, 0, 0);
    m_pDocument->SetClippingRegion(&nothing, Gdiplus::CombineModeReplace);
    m_pDocument->SetClip(Gdiplus::Rect(0, 0, 30, 30));
    m_pDocument->CreateMap(nullptr);
    EXPECT_EQ(Pixel(20, 20), 0xFF0000FFu);
    EXPECT_EQ(Pixel(40, 40), 0xFFFF0000u);
}

TEST_F(CreateMapTest, TheOverlayIsComposedOnceThenCleared)
{
    AddSquare(Gdiplus::Rect(0, 0, 100, 100), 0xFFFF0000);
    RenderAll();
    Gdiplus::Bitmap target(200, 200, Gdiplus::PixelFormat32bppARGB);
    ASSERT_NO_FATAL_FAILURE(DrawOnOverlay());
    EXPECT_TRUE(m_pDocument->HasTopGraphicsChanged());
    PaintOnto(target, CRect(20, 20, 120, 120));
    Gdiplus::Color color;
    target.GetPixel(25, 25, &color);
    EXPECT_EQ(color.GetValue(), 0xFF0000FFu);
    target.GetPixel(50, 50, &color);
    EXPECT_EQ(color.GetValue(), 0xFFFF0000u);
    target.GetPixel(10, 10, &color);
    EXPECT_NE(color.GetValue(), 0xFFFF0000u); // clipped to the rectangle
    EXPECT_FALSE(m_pDocument->HasTopGraphicsChanged());
    CDrawingEngine::m_pMemBitmapTop->GetPixel(5, 5, &color);
    EXPECT_EQ(color.GetAlpha(), 0);
}

TEST_F(CreateMapTest, AnOverlayDrawnAfterAPlainPaintIsShownOnceMore)
{
    // A paint with a blank overlay leaves it alone; what is drawn on it afterwards must still
    // be composed on the next paint, and only on that one.
    AddSquare(Gdiplus::Rect(0, 0, 100, 100), 0xFFFF0000);
    RenderAll();
    const auto paint = [this]() {
        Gdiplus::Bitmap target(200, 200, Gdiplus::PixelFormat32bppARGB);
        PaintOnto(target, CRect(0, 0, 100, 100));
        Gdiplus::Color color;
        target.GetPixel(5, 5, &color);
        return color.GetValue();
    };
    EXPECT_EQ(paint(), 0xFFFF0000u);
    EXPECT_EQ(paint(), 0xFFFF0000u);
    ASSERT_NO_FATAL_FAILURE(DrawOnOverlay());
    EXPECT_EQ(paint(), 0xFF0000FFu);
    EXPECT_EQ(paint(), 0xFFFF0000u);
}

TEST_F(CreateMapTest, ScrollingMovesTheBitmapContents)
{
    AddSquare(Gdiplus::Rect(100, 100, 10, 10), 0xFFFF0000);
    RenderAll();
    m_pDocument->OffsetBitmap(-50, 20);
    EXPECT_EQ(Pixel(55, 125), 0xFFFF0000u);
    EXPECT_EQ(Pixel(105, 105), 0xFFFFFFFFu);
}

TEST_F(CreateMapTest, TopGraphicsCoordinateSetUps)
{
    m_pDocument->SetZoomFactor(50);
    m_pDocument->SetBitmapOffset(Gdiplus::PointF(-10, -20));
    struct Case
    {
        int type;
        float scale;
        Gdiplus::PointF origin; // where the drawing origin lands in the overlay, in pixels
    };
    // The 1000 by 800 document at zoom 50 in a 1200 by 1000 client is centred at (350, 300).
    const CRect docOnScreen = m_pDocument->ScreenToVDoc(m_pDocument->GetDocOnScreenRect());
    const Case cases[] = {
        {eGraphicDocument, 0.5f, {-5, -10}},
        {eGraphicDocumentUnscaled,
         1.0f,
         {static_cast<float>(-docOnScreen.left), static_cast<float>(-docOnScreen.top)}},
        {eGraphicPaper, 1.0f, {-350, -300}},
        {eGraphicBitmap, 1.0f, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Gdiplus::Graphics* pTop = m_pDocument->GetTopGraphics(c.type);
        EXPECT_FLOAT_EQ(pTop->GetPageScale(), c.scale);
        Gdiplus::PointF origin(0, 0);
        pTop->TransformPoints(2, 0, // device from world
                              &origin, 1);
        EXPECT_FLOAT_EQ(origin.X, c.origin.X);
        EXPECT_FLOAT_EQ(origin.Y, c.origin.Y);
    }
}

} // namespace
