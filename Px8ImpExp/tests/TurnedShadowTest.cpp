// Turned boxes, pictures and vector drawings with a shadow and a glow, drawn as a shown page
// draws them: the shadow lies beside the turned shape, the glow round it, and nothing is left
// where the unturned object would have been.

#include "PresentationFixture.h"
#include "RawPictureLoader.h"
#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Pictor/Pictor.h>
#include <Px8ImpExp/BoxObject.h>
#include <Px8ImpExp/PictureObject.h>
#include <Px8ImpExp/VectorDrawObject.h>

#include <oleauto.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The three colours and the shadow's black differ from one another by far more than the two steps
// TurnedIs allows, so a probe cannot take one for another.
constexpr COLORREF kTurnedPage = RGB(200, 200, 200);
constexpr COLORREF kTurnedContent = RGB(30, 90, 220);
constexpr COLORREF kTurnedGlow = RGB(255, 230, 0);

/// Whether a surface pixel (0x00RRGGBB) is the colour, to the blends' rounding.
bool TurnedIs(DWORD pixel, COLORREF colour)
{
    // A surface pixel keeps red in bits 16 to 23, a COLORREF in its lowest byte, so the channels
    // are paired one by one instead of comparing whole words.
    const int channels[3][2] = {{static_cast<int>(pixel >> 16 & 0xFF), GetRValue(colour)},
                                {static_cast<int>(pixel >> 8 & 0xFF), GetGValue(colour)},
                                {static_cast<int>(pixel & 0xFF), GetBValue(colour)}};
    for (const auto& c : channels)
        if (c[0] < c[1] - 2 || c[0] > c[1] + 2)
            return false;
    return true;
}

void TurnedPut(std::vector<BYTE>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

uint32_t TurnedFloat(float v)
{
    // The bits are copied, not converted: -1000 has to stand in the file as 0xC47A0000.
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return bits;
}

/// An EMF+ file over -1000..1000 whose whole square is one opaque colour.
std::vector<BYTE> TurnedEmfPlusFile(COLORREF colour)
{
    // COLORREF and ARGB hold red and blue at opposite ends: RGB(30, 90, 220) becomes 0xFF1E5ADC,
    // fully opaque.
    const uint32_t argb =
        0xFF000000u | GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
    // Each inner vector is one record in 32-bit words: type in the low half and flags in the high
    // half of the first, two sizes left at zero for the loop below, then the data. The square is
    // given by corner and extent, so -1000 with 2000 reaches to 1000.
    std::vector<std::vector<uint32_t>> records = {
        {0x4001 | 1u << 16, 0, 0, 0xDBC01002, 1, 96, 96},
        {0x400A | 0x8000u << 16, 0, 0, argb, 1, TurnedFloat(-1000), TurnedFloat(-1000),
         TurnedFloat(2000), TurnedFloat(2000)},
        {0x4002, 0, 0},
    };
    std::vector<BYTE> body;
    for (std::vector<uint32_t>& r : records) {
        // The first size counts the whole record, the second leaves out its twelve-byte head: the
        // fill record's nine words give 36 and 24.
        r[1] = static_cast<uint32_t>(4 * r.size());
        r[2] = r[1] - 12;
        // The record travels inside a GDI comment: type, total size, data size and the EMF+ mark
        // take 16 bytes ahead of it, and the data size counts the mark and the record. For the
        // 36-byte fill record that is 52 and 40.
        TurnedPut(body, EMR_GDICOMMENT);
        TurnedPut(body, static_cast<uint32_t>(16 + 4 * r.size()));
        TurnedPut(body, static_cast<uint32_t>(4 + 4 * r.size()));
        TurnedPut(body, 0x2B464D45);
        for (uint32_t v : r)
            TurnedPut(body, v);
    }
    for (uint32_t v : {uint32_t(EMR_EOF), 20u, 0u, 16u, 20u})
        TurnedPut(body, v);
    std::vector<BYTE> out;
    const auto minus = static_cast<uint32_t>(-1000);
    // The frame is in hundredths of a millimetre: 1000 pixels on the device described below, 508
    // mm over 1920 pixels, are 264.58 mm.
    const auto frameMinus = static_cast<uint32_t>(-26458);
    // The header is put together after the body since it holds the size of the whole file and the
    // record count: 88 + 144 = 232 bytes, and three records with the header and the end record
    // make 5.
    for (uint32_t v :
         {uint32_t(EMR_HEADER), 88u, minus, minus, 999u, 999u, frameMinus, frameMinus, 26458u,
          26458u, uint32_t(ENHMETA_SIGNATURE), 0x10000u, static_cast<uint32_t>(88 + body.size()),
          static_cast<uint32_t>(2 + records.size())})
        TurnedPut(out, v);
    TurnedPut(out, 1);
    for (uint32_t v : {0u, 0u, 0u, 1920u, 1080u, 508u, 286u})
        TurnedPut(out, v);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Holds one page of a new document and a view to draw it through. A test makes its objects first,
// calls Show to prepare the page, then puts effects or opacities on the objects, and reads pixels
// from the surface DrawPage returns. The destructor relies on m_bShown to undo just what Show did.
class TurnedShadowTest : public px8test::PresentationTest
{
protected:
    TurnedShadowTest()
        : m_manager(std::make_unique<CDisplayManager>())
        , m_view(nullptr)
    {
        m_factory.RegisterComFactoryClass<CBoxObject>(CBoxObject::kKindId);
        m_factory.RegisterComFactoryClass<CPictureObject>(CPictureObject::kKindId);
        m_factory.RegisterComFactoryClass<CVectorDrawObject>(GUID_NULL);
        CPictor::Initialize();
        CPictor::GetPictor()->AddModule(new px8test::CRawPictureModule);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("turned.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    ~TurnedShadowTest() override
    {
        if (m_pPage) {
            // UnPreparePage pairs with the PreparePage in Show, so a test that stopped before Show
            // skips it. The page is released before the document closes, and CPictor shuts down
            // after both.
            if (m_bShown)
                m_pPage->UnPreparePage(&m_view);
            Pages().ReleasePage(m_pPage);
        }
        Close();
        CPictor::Shutdown();
    }
    CLayoutObject* Make(const char* pszType, const char* pszName, const RECT& rect)
    {
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        CLayoutObject* pObject = m_pPage->CreateObject(pszType, pszName, pszAfter);
        EXPECT_NE(pObject, nullptr) << pszType;
        if (pObject)
            pObject->SetRect(rect);
        return pObject;
    }
    CBoxObject* Box(const char* pszName, const RECT& rect, double turn)
    {
        auto* pBox = dynamic_cast<CBoxObject*>(Make("Rectangle", pszName, rect));
        pBox->put_Color(kTurnedContent);
        // Without its frame the box is one colour up to its edges, which the comparison with the
        // other kinds needs.
        pBox->put_VisibleFrame(0);
        pBox->put_Rotate(turn);
        return pBox;
    }
    CPictureObject* Picture(const char* pszName, const RECT& rect, double turn)
    {
        auto* pPicture = dynamic_cast<CPictureObject*>(Make("Picture", pszName, rect));
        const std::string path = WritePicture("bar.raw", 40, 10);
        CString text(path.c_str());
        BSTR value = text.AllocSysString();
        pPicture->put_Path(value);
        SysFreeString(value);
        pPicture->put_Rotate(turn);
        return pPicture;
    }
    CVectorDrawObject* Drawing(const char* pszName, const RECT& rect, double turn)
    {
        auto* pDrawing = dynamic_cast<CVectorDrawObject*>(Make("VectorDraw", pszName, rect));
        const std::string path = m_folder.Path("square.emf+");
        const std::vector<BYTE> bytes = TurnedEmfPlusFile(kTurnedContent);
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the drawing is given its path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        pDrawing->SetPaths(nullptr, nullptr, path.c_str(), nullptr);
        // These bounds are those of the file's square, so the colour fills the whole rectangle: 80
        // x 20 pixels take 0.04 pixels a unit across and 0.01 down.
        pDrawing->SetBounds({-1000, -1000, 1000, 1000});
        pDrawing->put_Rotate(turn);
        return pDrawing;
    }
    /// A picture of one colour.
    std::string WritePicture(const char* pszName, int width, int height)
    {
        // Five header bytes: width and height, low byte first, then 24 for three bytes a pixel. A
        // 40 x 10 picture gives 40, 0, 10, 0, 24 and then 1200 bytes in the order blue, green,
        // red.
        std::vector<BYTE> file = {static_cast<BYTE>(width), static_cast<BYTE>(width >> 8),
                                  static_cast<BYTE>(height), static_cast<BYTE>(height >> 8), 24};
        for (int i = 0; i < width * height; ++i)
            file.insert(file.end(), {GetBValue(kTurnedContent), GetGValue(kTurnedContent),
                                     GetRValue(kTurnedContent)});
        const std::string path = m_folder.Path(pszName);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
        return path;
    }
    /// The page prepared in the view and for the screen, as a view shows it.
    void Show()
    {
        m_pPage->PreparePage(&m_view);
        m_pPage->PrepareForScreen(&m_view, nullptr);
        m_bShown = true;
    }
    static void Effects(CLayoutObject* pObject)
    {
        pObject->put_ShadowColor(RGB(0, 0, 0));
        pObject->put_ShadowOpacity(100);
        pObject->put_ShadowX(12);
        pObject->put_ShadowY(12);
        pObject->put_GlowColor(kTurnedGlow);
        pObject->put_GlowOpacity(100);
        pObject->put_GlowWidth(3);
    }
    CAdvSurface* DrawPage(int width, int height)
    {
        CAdvSurface* pPage = m_manager->CreateAdvSurface(width, height, false);
        pPage->Fill(nullptr, kTurnedPage, nullptr);
        m_pPage->GetObjectList()->Draw(pPage, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
        return pPage;
    }
    static DWORD At(CAdvSurface* pSurface, int x, int y)
    {
        return SurfaceFixture::Pixel(pSurface, x, y) & 0xFFFFFF;
    }

    std::unique_ptr<CDisplayManager> m_manager;
    px8test::CPageTreeTestView m_view;
    CPage* m_pPage = nullptr;
    bool m_bShown = false;
};

TEST_F(TurnedShadowTest, ShadowAndGlowFollowTheTurnedShape)
{
    // Each kind a 80 x 20 bar turned upright about (ox + 80, 70): the bar covers x 70..90 and
    // y 30..110, its shadow x 82..102 and y 42..122; unturned it would lie at y 60..80 and
    // its shadow at x 52..132, y 72..92.
    struct Kind
    {
        const char* name;
        std::function<CLayoutObject*(const RECT&)> make;
    };
    // The box stays first: the pixel comparison at the end takes column 0 as its model.
    const Kind kinds[] = {
        {"box", [this](const RECT& r) { return Box("Box", r, 90.0); }},
        {"picture", [this](const RECT& r) { return Picture("Picture", r, 90.0); }},
        {"vector drawing", [this](const RECT& r) { return Drawing("Drawing", r, 90.0); }},
    };
    std::vector<CLayoutObject*> objects;
    for (size_t i = 0; i < std::size(kinds); ++i) {
        const int ox = static_cast<int>(i) * 160;
        objects.push_back(kinds[i].make({ox + 40, 60, ox + 120, 80}));
    }
    Show();
    // The effects come after Show, so they have to take hold on objects already prepared.
    for (CLayoutObject* pObject : objects)
        Effects(pObject);
    Held<CAdvSurface> page(DrawPage(480, 140));
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/turned-shadows.png", 2));

    for (size_t i = 0; i < std::size(kinds); ++i) {
        SCOPED_TRACE(kinds[i].name);
        const int ox = static_cast<int>(i) * 160;
        struct Probe
        {
            int x, y;
            COLORREF colour;
            const char* what;
        };
        // The shadow probes avoid the glow, which reaches three pixels out from the bar: x 98 lies
        // beyond 93 and inside the shadow's 82..102, y 118 beyond 113 and inside 42..122. The glow
        // probes lie two pixels outside the bar, at y 28 above its top of 30 and x 68 left of its
        // edge at 70.
        const Probe probes[] = {
            {80, 40, kTurnedContent, "the turned bar above its unturned rectangle"},
            {80, 100, kTurnedContent, "the turned bar below its unturned rectangle"},
            {98, 100, RGB(0, 0, 0), "the shadow beside the turned bar"},
            {88, 118, RGB(0, 0, 0), "the shadow below the turned bar"},
            {125, 88, kTurnedPage, "where the unturned bar's shadow would lie"},
            {55, 88, kTurnedPage, "where the unturned bar's shadow would lie"},
            {80, 28, kTurnedGlow, "the glow above the turned bar"},
            {68, 50, kTurnedGlow, "the glow left of the turned bar"},
            {55, 70, kTurnedPage, "the unturned place"},
            {110, 58, kTurnedPage, "where the unturned bar's glow would lie"},
        };
        for (const Probe& p : probes) {
            const DWORD pixel = At(page.p, ox + p.x, p.y);
            EXPECT_TRUE(TurnedIs(pixel, p.colour))
                << p.what << " at " << ox + p.x << "," << p.y << ": " << std::hex << pixel;
        }
    }
    // The turned picture and drawing cover the box's pixels, shadow and glow: straight edges,
    // with no step or seam where a quad's two halves once met.
    for (size_t i = 1; i < std::size(kinds); ++i) {
        SCOPED_TRACE(kinds[i].name);
        const int ox = static_cast<int>(i) * 160;
        int differing = 0;
        std::string first;
        for (int y = 0; y < 140; ++y)
            for (int x = 0; x < 160; ++x) {
                const DWORD box = At(page.p, x, y);
                const DWORD other = At(page.p, ox + x, y);
                if (TurnedIs(other, RGB(box >> 16 & 0xFF, box >> 8 & 0xFF, box & 0xFF)))
                    continue;
                if (differing++ == 0)
                    first = std::to_string(ox + x) + "," + std::to_string(y);
            }
        EXPECT_EQ(differing, 0) << "pixels unlike the box's, the first at " << first;
    }
}

TEST_F(TurnedShadowTest, TurnedObjectsAtHalfOpacityComposeAtTheirTurnedPlace)
{
    // Half opacity alone shares the content's pixels; with a shadow the object surface has
    // its own. Both were once made at the unturned size, which never matched the content.
    CBoxObject* pHalf = Box("Half", {40, 60, 120, 80}, 90.0);
    CBoxObject* pShadowed = Box("Shadowed", {200, 60, 280, 80}, 90.0);
    Show();
    pHalf->put_Opacity(50);
    pShadowed->put_Opacity(50);
    // The shadow has an opacity of its own: at (258, 100), right of the bar's edge at 250, it is
    // expected pure black although the box is at 50. No shadow colour is put, so black is the
    // default.
    pShadowed->put_ShadowOpacity(100);
    pShadowed->put_ShadowX(12);
    pShadowed->put_ShadowY(12);
    Held<CAdvSurface> page(DrawPage(320, 140));
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/turned-half-opacity.png", 2));
    for (const int ox : {0, 160}) {
        SCOPED_TRACE(ox);
        // Half the content over the grey page: (30 + 200) / 2 = 115 for red, then 145 and 210.
        const COLORREF half =
            RGB((GetRValue(kTurnedContent) + 200) / 2, (GetGValue(kTurnedContent) + 200) / 2,
                (GetBValue(kTurnedContent) + 200) / 2);
        // Both points lie outside the unturned rows 60..80. In the second column x 240 also lies
        // left of the shadow, which starts at 242, so the box blends with the page there and not
        // with black.
        for (const POINT p : {POINT{ox + 80, 40}, POINT{ox + 80, 100}})
            EXPECT_TRUE(TurnedIs(At(page.p, p.x, p.y), half))
                << p.x << "," << p.y << ": " << std::hex << At(page.p, p.x, p.y);
        EXPECT_TRUE(TurnedIs(At(page.p, ox + 55, 70), kTurnedPage)) << "the unturned place";
    }
    // The shadow of the half-opaque box lies beside its turned place.
    EXPECT_TRUE(TurnedIs(At(page.p, 258, 100), RGB(0, 0, 0))) << std::hex << At(page.p, 258, 100);
}

} // namespace
