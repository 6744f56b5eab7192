// Vector drawings: made by name and scripted, stored, the EMF+ transform, and what the EMF+
// and EMF forms draw, plain and turned, on the page and on the object's own surface.

#include "PresentationFixture.h"
#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Px8ImpExp/VectorDrawObject.h>
#include <Vault/BinStorageManager.h>

#include <oleauto.h>
#include <wingdi_emrgradient.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// Metafile words are stored low byte first: 20 becomes 14 00 00 00 in hexadecimal.
void VectorPut(std::vector<BYTE>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

uint32_t VectorFloat(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return bits;
}

/// An EMF+ file over -1000..1000 in both directions: a blue ellipse, a half-transparent orange
/// bar across its middle and a black diagonal, antialiased. Each record is its type and flags,
/// two size words filled in here, and its data.
std::vector<BYTE> VectorEmfPlusFile()
{
    // The order of the records is the order of painting: the bar lies over the ellipse and the
    // diagonal over both. The record for pen 1 has to come before the diagonal, whose flags name
    // that pen. Ellipse and bar are given by corner and extent: -900 with 1800 reaches to 900, and
    // -200 with 400 to 200.
    std::vector<std::vector<uint32_t>> records = {
        {0x4001 | 1u << 16, 28, 16, 0xDBC01002, 1, 96, 96},
        {0x401E | 5u << 16, 12, 0},
        {0x400E | 0x8000u << 16, 36, 24, 0xFF2060C0, VectorFloat(-900), VectorFloat(-900),
         VectorFloat(1800), VectorFloat(1800)},
        {0x400A | 0x8000u << 16, 40, 28, 0x80FF8000, 1, VectorFloat(-1000), VectorFloat(-200),
         VectorFloat(2000), VectorFloat(400)},
        // Pen 1: 40 wide, solid black.
        {0x4008 | 0x0201u << 16, 44, 32, 0xDBC01002, 0, 0, 2, VectorFloat(40), 0xDBC01002, 0,
         0xFF000000},
        {0x400D | 1u << 16, 32, 20, 2, VectorFloat(-800), VectorFloat(800), VectorFloat(800),
         VectorFloat(-800)},
        {0x4002, 12, 0},
    };
    std::vector<BYTE> body;
    for (std::vector<uint32_t>& r : records) {
        // The record's size and data size follow from its words.
        r[1] = static_cast<uint32_t>(4 * r.size());
        // Twelve bytes, the first three words, are not data: the ellipse's eight words make 32
        // bytes, 20 of them data.
        r[2] = r[1] - 12;
        // Each record gets a GDI comment of its own, so that the file is a regular EMF from
        // outside. Four words come ahead of the record: comment type, total size, data size and
        // the EMF+ mark. The data size counts the mark too, so the ellipse's 32 bytes give 48 and
        // 36.
        VectorPut(body, EMR_GDICOMMENT);
        VectorPut(body, static_cast<uint32_t>(16 + 4 * r.size()));
        VectorPut(body, static_cast<uint32_t>(4 + 4 * r.size()));
        VectorPut(body, 0x2B464D45);
        for (uint32_t v : r)
            VectorPut(body, v);
    }
    for (uint32_t v : {uint32_t(EMR_EOF), 20u, 0u, 16u, 20u})
        VectorPut(body, v);
    std::vector<BYTE> out;
    const uint32_t minus = static_cast<uint32_t>(-1000);
    const uint32_t frameMinus = static_cast<uint32_t>(-26458);
    // The header needs the finished body for its file size, and counts itself and the end record
    // beside the seven EMF+ records: 9 in all. The negative bounds keep their 32 bits when cast to
    // unsigned, so -1000 is written as 0xFFFFFC18.
    for (uint32_t v :
         {uint32_t(EMR_HEADER), 88u, minus, minus, 999u, 999u, frameMinus, frameMinus, 26458u,
          26458u, uint32_t(ENHMETA_SIGNATURE), 0x10000u, static_cast<uint32_t>(88 + body.size()),
          static_cast<uint32_t>(2 + records.size())})
        VectorPut(out, v);
    VectorPut(out, 1);
    for (uint32_t v : {0u, 0u, 0u, 1920u, 1080u, 508u, 286u})
        VectorPut(out, v);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

/// A plain EMF of a 100 x 50 pixel frame: green, a red left quarter, and a white-to-blue
/// gradient in its right quarter, which only the gradient-aware player draws.
std::vector<BYTE> VectorEmfFile()
{
    // The frame is in hundredths of a millimetre: at 96 pixels an inch, 100 pixels are 26.46 mm
    // and 50 pixels 13.23 mm.
    const RECT frame = {0, 0, 2646, 1323};
    HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
    HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
    const RECT all = {0, 0, 100, 50};
    const RECT quarter = {0, 0, 25, 50};
    FillRect(recorder, &all, green);
    FillRect(recorder, &quarter, red);
    DeleteObject(green);
    DeleteObject(red);
    HENHMETAFILE emf = CloseEnhMetaFile(recorder);
    // The first call, without a buffer, gives the size and the second fills it. The bytes are a
    // copy, so the metafile handle can be deleted before they are changed.
    std::vector<BYTE> bits(GetEnhMetaFileBits(emf, 0, nullptr));
    GetEnhMetaFileBits(emf, static_cast<UINT>(bits.size()), bits.data());
    DeleteEnhMetaFile(emf);

    // Vertex colours have 16 bits a channel with the visible value in the high byte, so 0xFF00 is
    // full. The two corners span x 75..100, from white to blue.
    const TRIVERTEX vertices[2] = {{75, 0, 0xFF00, 0xFF00, 0xFF00, 0}, {100, 50, 0, 0, 0xFF00, 0}};
    const ULONG mesh[2] = {0, 1};
    // The record is the fixed part up to Ver, zeroed, then the two vertices and the mesh of one
    // rectangle. Its size is written when all are in: 36 + 32 + 8 = 76 bytes.
    std::vector<BYTE> record(offsetof(EMRGRADIENTFILL, Ver));
    const auto put = [&record](size_t at, DWORD value) { std::memcpy(&record[at], &value, 4); };
    record.insert(record.end(), reinterpret_cast<const BYTE*>(vertices),
                  reinterpret_cast<const BYTE*>(vertices + 2));
    record.insert(record.end(), reinterpret_cast<const BYTE*>(mesh),
                  reinterpret_cast<const BYTE*>(mesh + 2));
    put(0, EMR_GRADIENTFILL);
    put(4, static_cast<DWORD>(record.size()));
    put(offsetof(EMRGRADIENTFILL, nVer), 2);
    put(offsetof(EMRGRADIENTFILL, nTri), 1);
    put(offsetof(EMRGRADIENTFILL, ulMode), GRADIENT_FILL_RECT_H);
    size_t at = 0;
    // Each record begins with its type and its size, so the sizes lead from one to the next. The
    // walk stops at the end record, ahead of which the new one has to go, because playing ends
    // there. A size of 0 would never advance, so it ends the walk too.
    while (at + 8 <= bits.size()) {
        DWORD type = 0;
        DWORD size = 0;
        std::memcpy(&type, &bits[at], 4);
        std::memcpy(&size, &bits[at + 4], 4);
        if (type == EMR_EOF || size == 0)
            break;
        at += size;
    }
    bits.insert(bits.begin() + static_cast<long>(at), record.begin(), record.end());
    DWORD records = 0;
    // Bytes 48 and 52 of the header hold the file size and the record count. Both must take in the
    // added record, so the size is taken after the insertion and the count goes up by one.
    std::memcpy(&records, &bits[52], 4);
    ++records;
    const auto total = static_cast<DWORD>(bits.size());
    std::memcpy(&bits[48], &total, 4);
    std::memcpy(&bits[52], &records, 4);
    return bits;
}

int VectorChannel(DWORD pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xFF);
}

/// 0x00RRGGBB within tolerance per channel.
bool VectorNear(DWORD pixel, DWORD expected, int tolerance)
{
    for (int shift : {16, 8, 0})
        if (std::abs(VectorChannel(pixel, shift) - VectorChannel(expected, shift)) > tolerance)
            return false;
    return true;
}

// Each test works on one page, prepared in the constructor before an object is on it, and finds
// both sample files written to m_folder. The tests that compare drawn pages call DrawPlug on one
// object at a time with a white surface, so the page's own drawing plays no part.
class VectorDrawObjectTest : public px8test::PresentationTest
{
protected:
    VectorDrawObjectTest()
        : m_manager(std::make_unique<CDisplayManager>())
        , m_view(nullptr)
    {
        m_factory.RegisterComFactoryClass<CVectorDrawObject>(GUID_NULL);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("drawings.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
        m_pPage->PreparePage(&m_view);
        m_emfPlus = Write("drawing.emf+", VectorEmfPlusFile());
        m_emf = Write("drawing.emf", VectorEmfFile());
    }
    ~VectorDrawObjectTest() override
    {
        if (m_pPage) {
            // The page leaves the view before it is released, and it is released before the
            // document closes. m_view is a member, so it is still alive here.
            m_pPage->UnPreparePage(&m_view);
            Pages().ReleasePage(m_pPage);
        }
        Close();
    }
    std::string Write(const char* pszName, const std::vector<BYTE>& bytes)
    {
        const std::string path = m_folder.Path(pszName);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        return path;
    }
    CVectorDrawObject* Drawing(const char* pszName, const RECT& rect)
    {
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        auto* pDrawing = dynamic_cast<CVectorDrawObject*>(
            m_pPage->CreateObject("VectorDraw", pszName, pszAfter));
        if (pDrawing) {
            pDrawing->SetRect(rect);
            // These bounds match the sample EMF+ file; a test that wants others sets them
            // afterwards.
            pDrawing->SetBounds({-1000, -1000, 1000, 1000});
        }
        return pDrawing;
    }
    CAdvSurface* WhitePage(int width, int height)
    {
        CAdvSurface* pPage = m_manager->CreateAdvSurface(width, height, false);
        pPage->Fill(nullptr, RGB(255, 255, 255), nullptr);
        return pPage;
    }
    static DWORD At(CAdvSurface* pSurface, int x, int y)
    {
        return SurfaceFixture::Pixel(pSurface, x, y) & 0xFFFFFF;
    }

    std::unique_ptr<CDisplayManager> m_manager;
    CPage* m_pPage = nullptr;
    px8test::CPageTreeTestView m_view;
    std::string m_emfPlus;
    std::string m_emf;
};

TEST_F(VectorDrawObjectTest, MadeByNameScriptedAndStored)
{
    CVectorDrawObject* pDrawing = Drawing("Drawing", {0, 0, 100, 50});
    ASSERT_NE(pDrawing, nullptr);
    EXPECT_EQ(pDrawing->GetRotate(), 0.0);
    EXPECT_EQ(pDrawing->OpacitySupport(), 1);
    EXPECT_EQ(pDrawing->ShadowSupport(), 512);

    IDispatch* pDispatch = static_cast<IScriptLayoutObject*>(pDrawing);
    struct Case
    {
        const char16_t* member;
        VARTYPE type;
        double value;
    };
    const Case cases[] = {{u"Rotate", VT_R8, 22.5},
                          {u"RotateCenterX", VT_I4, -7},
                          {u"RotateCenterY", VT_I4, 12},
                          {u"Width", VT_I4, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::string(c.member, c.member + std::char_traits<char16_t>::length(c.member)));
        DISPID id = 0;
        LPOLESTR names[] = {const_cast<LPOLESTR>(c.member)};
        ASSERT_EQ(pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        VARIANT value;
        VariantInit(&value);
        value.vt = c.type;
        if (c.type == VT_R8)
            value.dblVal = c.value;
        else
            value.lVal = static_cast<LONG>(c.value);
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params = {&value, &named, 1, 1};
        EXPECT_EQ(pDispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr,
                                    nullptr, nullptr),
                  S_OK);
        VARIANT result;
        VariantInit(&result);
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        ASSERT_EQ(pDispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                                    nullptr),
                  S_OK);
        // The getter may answer in another type than was put; read as a double, one comparison
        // serves all four members. 22.5 and the whole numbers are exact in binary, so they can be
        // compared for equality.
        ASSERT_EQ(VariantChangeType(&result, &result, 0, VT_R8), S_OK);
        EXPECT_EQ(result.dblVal, c.value);
    }
    EXPECT_EQ(pDrawing->GetRotateCenter().x, -7);
    EXPECT_EQ(pDrawing->GetRotateCenter().y, 12);

    // A script's path is only stored; the drawn forms come from the exporter.
    BSTR path = SysAllocString(u"drawings/plan.svg");
    EXPECT_EQ(pDrawing->put_Path(path), S_OK);
    SysFreeString(path);
    EXPECT_STREQ(pDrawing->GetPath().c_str(), "drawings/plan.svg");

    pDrawing->SetPaths("drawings/plan.svg", "plan.emf", "plan.emf+", "plan.swf");
    pDrawing->SetBounds({-500, -250, 500, 250});
    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(pDrawing);
    ASSERT_TRUE(pDrawing->Save(pStorage, false));
    // The second drawing starts with other values, such as bounds of -1000..1000, so the values
    // found after Load must come from the storage.
    CVectorDrawObject* pLoaded = Drawing("Loaded", {0, 0, 1, 1});
    ASSERT_TRUE(pLoaded->Load(pStorage));
    EXPECT_STREQ(pLoaded->GetPath().c_str(), "drawings/plan.svg");
    EXPECT_STREQ(pLoaded->GetEmfPath().c_str(), "plan.emf");
    EXPECT_STREQ(pLoaded->GetEmfPlusPath().c_str(), "plan.emf+");
    EXPECT_STREQ(pLoaded->GetSwfPath().c_str(), "plan.swf");
    EXPECT_EQ(pLoaded->GetRotate(), 22.5);
    EXPECT_EQ(pLoaded->GetRotateCenter().x, -7);
    EXPECT_EQ(pLoaded->GetRotateCenter().y, 12);
    const RECT bounds = pLoaded->GetBounds();
    EXPECT_EQ(bounds.left, -500);
    EXPECT_EQ(bounds.bottom, 250);
}

TEST_F(VectorDrawObjectTest, TheEmfPlusBoundsStretchOntoTheRectangleAndTurnAboutItsCentre)
{
    struct Case
    {
        const char* name;
        double rotate;
        POINT centre;
        double x, y;         // a point of the drawing
        double pageX, pageY; // where it lands
    };
    // Bounds -1000..1000 onto (20, 10, 220, 110): 0.1 pixels per unit.
    const Case cases[] = {
        {"corner", 0, {0, 0}, -1000, -1000, 20, 10},
        {"opposite corner", 0, {0, 0}, 1000, 1000, 220, 110},
        {"middle", 0, {0, 0}, 0, 0, 120, 60},
        {"a quarter turn", 90, {0, 0}, 1000, 0, 120, 160},
        {"a half turn about a moved centre", 180, {10, 0}, 0, 0, 140, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Across, 200 pixels over 2000 units give 0.1 a unit; down, 100 over 2000 give 0.05. The
        // quarter turn takes (1000, 0) to (220, 60), 100 right of the centre (120, 60), and then
        // clockwise to 100 below it: (120, 160). The moved centre is an offset from the
        // rectangle's middle: a half turn about (130, 60) carries (120, 60) to (140, 60).
        CVectorDrawObject* pDrawing = Drawing("Matrix", {20, 10, 220, 110});
        pDrawing->put_Rotate(c.rotate);
        pDrawing->put_RotateCenterX(c.centre.x);
        pDrawing->put_RotateCenterY(c.centre.y);
        double x = c.x;
        double y = c.y;
        ASSERT_TRUE(pDrawing->MapEmfPlusPoint(pDrawing->GetRect(), x, y));
        EXPECT_NEAR(x, c.pageX, 0.01);
        EXPECT_NEAR(y, c.pageY, 0.01);
        // Removed so that the next case can use the same name.
        m_pPage->GetObjectList()->DeleteElement(pDrawing);
    }
    // Empty bounds would stretch by infinity: nothing is drawn.
    CVectorDrawObject* pEmpty = Drawing("Empty", {0, 0, 50, 50});
    // Left and right are both 5, so the width is 0 though the height is 35; one empty direction is
    // enough to refuse.
    pEmpty->SetBounds({5, 5, 5, 40});
    double x = 0;
    double y = 0;
    EXPECT_FALSE(pEmpty->MapEmfPlusPoint(pEmpty->GetRect(), x, y));
}

TEST_F(VectorDrawObjectTest, TheEmfPlusFormDrawsPlainAndTurned)
{
    Held<CAdvSurface> page(WhitePage(480, 140));
    CVectorDrawObject* pPlain = Drawing("Plain", {20, 20, 220, 120});
    pPlain->SetPaths(nullptr, m_emf.c_str(), m_emfPlus.c_str(), nullptr);
    pPlain->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    CVectorDrawObject* pTurned = Drawing("Turned", {260, 20, 460, 120});
    pTurned->SetPaths(nullptr, m_emf.c_str(), m_emfPlus.c_str(), nullptr);
    pTurned->put_Rotate(90);
    pTurned->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/vector-drawings.png", 2));

    // The EMF+ form wins over the EMF one: blue ellipse, not green.
    EXPECT_TRUE(VectorNear(At(page.p, 120, 35), 0x2060C0, 4)) << std::hex << At(page.p, 120, 35);
    EXPECT_EQ(At(page.p, 24, 24), 0xFFFFFFu) << "outside the ellipse";
    EXPECT_TRUE(VectorNear(At(page.p, 22, 70), 0xFFBF7F, 4))
        << "the half-transparent bar over the page: " << std::hex << At(page.p, 22, 70);
    // The diagonal passes (-360, 360) of the drawing: (84, 88) on the page.
    int darkest = 255;
    // Antialiasing spreads the line's edge, so the darkest of nine pixels counts. Green tells the
    // line from the ellipse under it: 0x60, or 96, in the blue and near 0 in the black.
    for (int y = 87; y <= 89; ++y)
        for (int x = 83; x <= 85; ++x)
            darkest = std::min(darkest, VectorChannel(At(page.p, x, y), 8));
    EXPECT_LT(darkest, 40) << "the diagonal, stretched";
    // Blue under half orange, away from the diagonal.
    const DWORD mixed = 0x907060;
    // Half orange over 0x2060C0: red (32 + 255) / 2 is about 0x90, green (96 + 128) / 2 is 0x70
    // and blue 192 / 2 is 0x60.
    EXPECT_TRUE(VectorNear(At(page.p, 100, 70), mixed, 4)) << std::hex << At(page.p, 100, 70);
    // A quarter turn: the bar stands upright, the ellipse is tall.
    EXPECT_EQ(At(page.p, 300, 70), 0xFFFFFFu) << "the bar's old place, now empty";
    // Turned about (360, 70), the drawing's left side goes up: this pixel, 40 above the centre,
    // was 40 left of it, at (-400, 0) within the bar.
    EXPECT_TRUE(VectorNear(At(page.p, 360, 30), mixed, 4))
        << "the upright bar over the ellipse: " << std::hex << At(page.p, 360, 30);
    // 60 below and 20 left of the centre is the drawing's point (600, 400), inside the ellipse and
    // clear of the bar.
    EXPECT_TRUE(VectorNear(At(page.p, 340, 130), 0x2060C0, 4))
        << "the turned ellipse reaches below the rectangle: " << std::hex << At(page.p, 340, 130);

    // A missing EMF+ file draws nothing, though an EMF form is named.
    Held<CAdvSurface> blank(WhitePage(120, 80));
    CVectorDrawObject* pMissing = Drawing("Missing", {0, 0, 120, 80});
    pMissing->SetPaths(nullptr, m_emf.c_str(), m_folder.Path("gone.emf+").c_str(), nullptr);
    pMissing->DrawPlug(blank.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_EQ(At(blank.p, 60, 40), 0xFFFFFFu);
}

TEST_F(VectorDrawObjectTest, TheEmfFormPlaysItsGradientsAndTurnsThroughAKeyedSurface)
{
    Held<CAdvSurface> page(WhitePage(460, 200));
    CVectorDrawObject* pPlain = Drawing("Plain", {20, 50, 220, 150});
    pPlain->SetPaths(nullptr, m_emf.c_str(), nullptr, nullptr);
    pPlain->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    CVectorDrawObject* pTurned = Drawing("Turned", {240, 50, 440, 150});
    pTurned->SetPaths(nullptr, m_emf.c_str(), nullptr, nullptr);
    pTurned->put_Rotate(90);
    pTurned->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/vector-drawings-emf.png", 2));

    // The 100 x 50 frame is stretched by two: red covers x 20..70 and the gradient 170..220.
    EXPECT_EQ(At(page.p, 40, 100), 0xDC0000u) << "the red quarter";
    EXPECT_EQ(At(page.p, 120, 100), 0x00A000u) << "green";
    // x 200 is 30 of the gradient's 50 pixels in, 0.6 of the way: red falls to about 102 while
    // blue stays full.
    const DWORD gradient = At(page.p, 200, 100);
    EXPECT_GT(VectorChannel(gradient, 0), 200) << std::hex << gradient;
    EXPECT_LT(VectorChannel(gradient, 16), 200)
        << "between white and blue: " << std::hex << gradient;
    // Turned a quarter about (340, 100): 100 wide and 200 tall, red at the top.
    EXPECT_EQ(At(page.p, 340, 100), 0x00A000u);
    EXPECT_EQ(At(page.p, 340, 10), 0xDC0000u) << "the red quarter turned to the top";
    EXPECT_EQ(At(page.p, 260, 100), 0xFFFFFFu) << "beside the turned drawing the page stays";
    // Pixels the turned drawing leaves free on the keyed surface must not reach the page, so the
    // whole width of the rectangle is scanned over all 200 rows, edges included.
    for (int y = 0; y < 200; ++y)
        for (int x = 240; x < 440; ++x)
            ASSERT_NE(At(page.p, x, y), 0xFF00FFu) << "the key never shows, at " << x << "," << y;
}

TEST_F(VectorDrawObjectTest, TheOwnSurfaceCarriesTheDrawingsTransparencyForHitTests)
{
    CVectorDrawObject* pDrawing = Drawing("Own", {20, 20, 220, 120});
    pDrawing->SetPaths(nullptr, nullptr, m_emfPlus.c_str(), nullptr);
    ASSERT_TRUE(pDrawing->NeedAlpha()) << "GDI+ is beside the tests";
    CAdvSurface* pOwn = pDrawing->GetObjectSurfacePlug(&m_view);
    ASSERT_NE(pOwn, nullptr);
    CAlphaChannel* pAlpha = pOwn->GetAlphaChannel();
    ASSERT_NE(pAlpha, nullptr);
    // The own surface starts at the rectangle's corner (20, 20), so its (100, 15) is the page's
    // (120, 35). The alpha follows the drawing there: 255 in the ellipse, 0 outside and 0x80 in
    // the bar.
    EXPECT_EQ(SurfaceFixture::Byte(pAlpha, 100, 15), 255) << "inside the ellipse";
    EXPECT_EQ(SurfaceFixture::Byte(pAlpha, 2, 2), 0) << "outside";
    EXPECT_EQ(SurfaceFixture::Byte(pAlpha, 2, 50), 0x80) << "the half-transparent bar";
    EXPECT_TRUE(VectorNear(SurfaceFixture::Pixel(pOwn, 100, 15) & 0xFFFFFF, 0x2060C0, 2));
    // The surface is given back before the object is turned below; pAlpha belongs to it and is not
    // used after this.
    pDrawing->ReleaseObjectSurfacePlug(pOwn, FALSE);

    struct Hit
    {
        POINT point;
        BOOL inside;
    };
    // The points are on the page. The half-transparent bar at (22, 70) counts as inside; (300, 70)
    // lies beyond the rectangle's right edge of 220.
    for (const Hit& hit :
         {Hit{{120, 35}, TRUE}, Hit{{24, 24}, FALSE}, Hit{{22, 70}, TRUE}, Hit{{300, 70}, FALSE}}) {
        EXPECT_EQ(pDrawing->InsideObj(hit.point), hit.inside) << hit.point.x << "," << hit.point.y;
    }
    // Turned a quarter, the surface covers the turned bounds and the hit test follows the
    // drawing below its rectangle.
    pDrawing->put_Rotate(90);
    // About the centre (120, 70) the 200 x 100 rectangle becomes 100 x 200: x 70..170 and y
    // -30..170.
    const RECT turned = pDrawing->GetObjectSurfaceRectPlug();
    EXPECT_EQ(turned.left, 70);
    EXPECT_EQ(turned.top, -29) << "-29.99 toward zero";
    EXPECT_EQ(turned.right, 170);
    EXPECT_EQ(turned.bottom, 170);
    const RECT composed = pDrawing->GetObjectSurfaceRect();
    EXPECT_TRUE(EqualRect(&composed, &turned)) << "the composed surface holds the own one";
    // (120, 150) is 80 below the centre, the drawing's (800, 0), inside the ellipse though under
    // the rectangle's bottom of 120.
    EXPECT_TRUE(pDrawing->InsideObj({120, 150}));
    EXPECT_FALSE(pDrawing->InsideObj({60, 70}));
    // Half opaque, the composed surface is one of its own: the same answers.
    ASSERT_EQ(static_cast<IScriptLayoutObject*>(pDrawing)->put_Opacity(50), S_OK);
    EXPECT_TRUE(pDrawing->InsideObj({120, 150}));
    // This point is inside the surface's rectangle, but it is the drawing's (-950, 960), well
    // beyond the ellipse.
    EXPECT_FALSE(pDrawing->InsideObj({72, -25})) << "a corner the turned ellipse leaves";
    ASSERT_EQ(static_cast<IScriptLayoutObject*>(pDrawing)->put_Opacity(100), S_OK);
    pOwn = pDrawing->GetObjectSurfacePlug(&m_view);
    ASSERT_NE(pOwn, nullptr);
    EXPECT_EQ(pOwn->GetWidth(), 100);
    // Laid through its alpha over a page, as the display composes it.
    Held<CAdvSurface> page(WhitePage(100, 200));
    page.p->BltMasked(0, 0, pOwn, pOwn->GetAlphaChannel(), nullptr, nullptr);
    EXPECT_EQ(At(page.p, 2, 2), 0xFFFFFFu);
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/vector-drawing-own-surface.png", 2));
    pDrawing->ReleaseObjectSurfacePlug(pOwn, FALSE);
}

} // namespace
