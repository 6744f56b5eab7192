// Boxes: settings and their script limits, both stored forms at every record version, the
// gradient strip, turning, and what a box draws.

#include "PresentationFixture.h"
#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Px8ImpExp/BoxObject.h>
#include <Px8ImpExp/Dib.h>
#include <Px8ImpExp/Geometry.h>
#include <Px8ImpExp/Shadow.h>
#include <Px8ImpExp/SharedRandom.h>

#include <oleauto.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives a test a new document with one loaded page on which boxes can be created, a display
// manager for surfaces, and a view to prepare and draw against.
class BoxObjectTest : public px8test::PresentationTest
{
protected:
    BoxObjectTest()
        : m_manager(std::make_unique<CDisplayManager>())
        , m_view(nullptr)
    {
        m_factory.RegisterComFactoryClass<CBoxObject>(CBoxObject::kKindId);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("boxes.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    // Runs before the base fixture is destroyed, so the page goes back while the base's members
    // still exist. The page is null if loading it failed.
    ~BoxObjectTest() override
    {
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
    }
    // Creates a box behind the last object of the page, whose name CreateObject takes as the
    // position; on an empty page that name is null. The result is null if no box was created, and
    // the tests do not free it.
    CBoxObject* Box(const char* pszName)
    {
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        return dynamic_cast<CBoxObject*>(m_pPage->CreateObject("Rectangle", pszName, pszAfter));
    }
    /// The record with its kind record replaced by one of this version and data.
    static std::vector<BYTE> WithKindRecord(std::vector<BYTE> record, WORD version,
                                            const std::vector<BYTE>& data)
    {
        const GUID id = CBoxObject::kKindId;
        const auto* idBytes = reinterpret_cast<const BYTE*>(&id);
        auto at = std::search(record.begin(), record.end(), idBytes, idBytes + 16);
        EXPECT_NE(at, record.end());
        // The kind record starts with its four-byte data length, directly in front of the id that
        // was found.
        const size_t kindAt = static_cast<size_t>(at - record.begin()) - 4;
        DWORD oldLength = 0;
        std::memcpy(&oldLength, &record[kindAt], 4);
        // The header is 22 bytes: length, id and version. The length counts only the data behind
        // it.
        std::vector<BYTE> kind(4 + 16 + 2);
        const auto newLength = static_cast<DWORD>(data.size());
        std::memcpy(&kind[0], &newLength, 4);
        std::memcpy(&kind[4], idBytes, 16);
        std::memcpy(&kind[20], &version, 2);
        kind.insert(kind.end(), data.begin(), data.end());
        // Erases the old header together with its data before the new record goes in at the same
        // offset, so whatever follows the kind record is kept.
        record.erase(record.begin() + static_cast<long>(kindAt),
                     record.begin() + static_cast<long>(kindAt + 22 + oldLength));
        record.insert(record.begin() + static_cast<long>(kindAt), kind.begin(), kind.end());
        DWORD outer = 0;
        std::memcpy(&outer, &record[0], 4);
        // The enclosing record's length must follow the change, or the loader would misjudge where
        // the record ends. Going from 39 data bytes to 24 lowers it by 15; unsigned wraparound
        // keeps the sum right in both directions.
        outer = outer - oldLength + newLength;
        std::memcpy(&record[0], &outer, 4);
        return record;
    }
    /// Kind data of a record version: rectangle, colours, shape code and frame width, then
    /// what the version adds.
    static std::vector<BYTE> KindData(WORD version, DWORD bk, DWORD bottom, DWORD frame)
    {
        std::vector<BYTE> data;
        const auto put = [&data](const void* p, size_t n) {
            const auto* b = static_cast<const BYTE*>(p);
            data.insert(data.end(), b, b + n);
        };
        const short rect[4] = {10, 20, 110, 70};
        put(rect, 8);
        put(&bk, 4);
        put(&bottom, 4);
        put(&frame, 4);
        const short shape = 6;
        const short width = 3;
        put(&shape, 2);
        put(&width, 2);
        // Only version 2 carries a shadow here, so this is a test for equality, while the later
        // fields stay once introduced.
        if (version == 2) {
            const short shadow[3] = {4, 5, 60};
            put(shadow, 6);
        }
        if (version > 3) {
            const short style = 1;
            put(&style, 2);
        }
        if (version > 4) {
            const double turn = 15.0;
            const short centre[2] = {-3, 4};
            put(&turn, 8);
            put(centre, 4);
        }
        if (version > 5)
            data.push_back(1);
        // The sizes are 24 bytes for versions 1 and 3, 30 for version 2, 26 for 4, 38 for 5 and 39
        // for 6. The last one equals the data length that a new box writes.
        return data;
    }
    static int Red(CSurfaceBase* surface, int x, int y)
    {
        // Pixels read back as 0xRRGGBB, with red in bits 16 to 23. The RGB macro used for setting
        // colours has red in the low byte instead, so RGB(255, 128, 0) is compared with 0xFF8000.
        return (SurfaceFixture::Pixel(surface, x, y) >> 16) & 0xFF;
    }

    std::unique_ptr<CDisplayManager> m_manager;
    px8test::CPageTreeTestView m_view;
    CPage* m_pPage = nullptr;
};

} // namespace

TEST_F(BoxObjectTest, ANewBoxRecordIsExact)
{
    CBoxObject* pBox = Box("Box");
    ASSERT_NE(pBox, nullptr);
    pBox->SetRect({0, 0, 100, 50});
    const std::vector<BYTE> record = px8test::RecordOf(pBox);
    const BYTE kind[] = {
        39,   0,    0,    0, // data length
        0xE0, 0x51, 0x3E, 0x5A, 0xD3, 0x54, 0xCF, 0x11, 0xBC,
        0x52, 0x44, 0x45, 0x53, 0x54, 0,    0,    6,    0, // version
        0,    0,    0,    0,    100,  0,    50,   0,       // rectangle
        0,    0,    0,    0,                               // background colour
        0,    0,    0,    0,                               // bottom colour
        0xFF, 0xFF, 0xFF, 0,                               // frame colour, shown
        6,    0,    1,    0,    1,    0,             // shape code, frame width, solid background
        0,    0,    0,    0,    0,    0,    0,    0, // no turn
        0,    0,    0,    0,                         // centre offset
        0};                                          // no antialiasing
    // Searches for the id alone, then compares from the length field four bytes earlier. The two
    // assertions before the comparison keep it inside the record at both ends.
    const auto at = std::search(record.begin(), record.end(), kind + 4, kind + 20);
    ASSERT_NE(at, record.end());
    ASSERT_GE(at - record.begin(), 4);
    ASSERT_GE(record.end() - at, static_cast<long>(sizeof(kind) - 4));
    EXPECT_TRUE(std::equal(std::begin(kind), std::end(kind), at - 4));

    CBoxObject* pCopy = Box("Copy");
    pBox->put_Rotate(30.0);
    pBox->put_RotateCenterX(-7);
    pBox->put_Antialiasing(1);
    // The top bit marks the frame as hidden and the low 24 bits keep its colour; both must survive
    // the round trip.
    pBox->put_FrameColor(0x80123456);
    ASSERT_EQ(px8test::LoadRecord(pCopy, px8test::RecordOf(pBox)), 1);
    EXPECT_EQ(pCopy->GetRotation(), 30.0);
    EXPECT_EQ(pCopy->GetRotationCenterOffset().x, -7);
    EXPECT_EQ(pCopy->GetAntialiasing(), 1);
    EXPECT_EQ(pCopy->GetFrameColor(), 0x80123456u) << "a hidden frame stays hidden";
    // A strip built from the old settings would no longer match, so loading marks it for
    // rebuilding.
    EXPECT_TRUE(pCopy->IsStripInvalid());
}

TEST_F(BoxObjectTest, OlderRecordsDeriveWhatTheyLack)
{
    // Versions below 4 store no style, so it comes from the colours: background 0xFFFFFFFF gives
    // 0, two different colours give 2 and equal ones give 1. Their frame colour is converted too:
    // 0xFFFFFFFF becomes hidden black, 0x80000000, and otherwise the top byte is dropped, as
    // 0x7F00FF00 becomes 0x0000FF00. From version 4 on both are taken as stored.
    struct Case
    {
        WORD version;
        DWORD bk;
        DWORD bottom;
        DWORD frame;
        short style;
        DWORD frameAfter;
        double turn;
    } const cases[] = {
        {1, 0xFFFFFFFF, 0, 0x00FF00, 0, 0x00FF00, 0.0},
        {2, 0xFF0000, 0x0000FF, 0xFFFFFFFF, 2, 0x80000000, 0.0},
        {3, 0x123456, 0x123456, 0x7F00FF00, 1, 0x0000FF00, 0.0},
        {4, 0xFFFFFFFF, 0, 0xFFFFFFFF, 1, 0xFFFFFFFF, 0.0}, // stored style, colours as read
        {5, 0x10, 0x20, 0x80FFFFFF, 1, 0x80FFFFFF, 15.0},
        {6, 0x10, 0x20, 0x80FFFFFF, 1, 0x80FFFFFF, 15.0},
    };
    // One base record serves the whole table, so the cases differ only in the kind record put into
    // it.
    const std::vector<BYTE> base = px8test::RecordOf(Box("Base"));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CBoxObject* pBox = Box(("Old" + std::to_string(n++)).c_str());
        const auto record =
            WithKindRecord(base, c.version, KindData(c.version, c.bk, c.bottom, c.frame));
        ASSERT_EQ(px8test::LoadRecord(pBox, record), 1);
        EXPECT_EQ(pBox->GetRect().right, 110);
        EXPECT_EQ(pBox->GetFrameWidth(), 3);
        EXPECT_EQ(pBox->GetBkStyle(), c.style);
        EXPECT_EQ(pBox->GetFrameColor(), c.frameAfter);
        EXPECT_EQ(pBox->GetRotation(), c.turn);
        // The antialiasing byte exists from version 6 on; a box loaded from an older record has it
        // off.
        EXPECT_EQ(pBox->GetAntialiasing(), c.version > 5 ? 1 : 0);
        // Version 2's shadow reaches a box that had none, on a page not shown.
        if (c.version == 2) {
            ASSERT_NE(pBox->GetShadow(), nullptr);
            EXPECT_EQ(pBox->GetShadow()->GetXdisplacement(), 4);
            EXPECT_EQ(pBox->GetShadow()->GetYdisplacement(), 5);
            EXPECT_EQ(pBox->GetShadow()->GetOpacity(), 60);
        } else {
            EXPECT_EQ(pBox->GetShadow(), nullptr);
        }
    }
    // A record that ends inside the kind's data fails.
    std::vector<BYTE> cut = WithKindRecord(base, 6, KindData(6, 0, 0, 0));
    const GUID id = CBoxObject::kKindId;
    const auto* idBytes = reinterpret_cast<const BYTE*>(&id);
    const auto at = std::search(cut.begin(), cut.end(), idBytes, idBytes + 16);
    ASSERT_NE(at, cut.end());
    // Keeps the id, the version and 34 of the 39 data bytes, which ends the record after the turn
    // and just before the centre offset.
    cut.erase(at + 16 + 2 + 34, cut.end());
    // The outer length is made to match the shortened record, leaving out its own 22-byte header.
    // The kind record still announces 39 bytes, so the failure comes from there.
    const auto length = static_cast<DWORD>(cut.size() - 22);
    std::memcpy(cut.data(), &length, 4);
    EXPECT_NE(px8test::LoadRecord(Box("Short"), cut), 1);
}

TEST_F(BoxObjectTest, ScriptPropertiesAreClampedStoredOnesAreNot)
{
    CBoxObject* pBox = Box("Box");
    // Script calls limit the frame width to 1 through 20 and the background style to 0 through 2,
    // taking the nearest limit for values outside.
    struct Case
    {
        LONG width;
        short expected;
    } const widths[] = {{0, 1}, {25, 20}, {7, 7}, {-3, 1}};
    for (const Case& c : widths) {
        pBox->put_FrameWidth(c.width);
        EXPECT_EQ(pBox->GetFrameWidth(), c.expected) << c.width;
    }
    const std::pair<LONG, short> styles[] = {{5, 2}, {-1, 0}, {1, 1}};
    for (auto [style, expected] : styles) {
        pBox->put_BackgroundStyle(style);
        EXPECT_EQ(pBox->GetBkStyle(), expected) << style;
    }
    pBox->put_FrameColor(0x00112233);
    SHORT visible = 0;
    pBox->get_VisibleFrame(&visible);
    EXPECT_EQ(visible, 1);
    // Hiding sets the top bit of the stored colour. The script property leaves that bit out, while
    // GetFrameColor returns it.
    pBox->put_VisibleFrame(0);
    ULONG color = 0;
    pBox->get_FrameColor(&color);
    EXPECT_EQ(color, 0x00112233u) << "the colour is kept while hidden";
    EXPECT_EQ(pBox->GetFrameColor(), 0x80112233u);

    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(pBox);
    ASSERT_TRUE(pBox->Save(pStorage, false));
    // Puts values into the storage that no script call could set. Loading takes them unchanged, so
    // code that uses a loaded box can't rely on the script limits.
    pStorage->Save("FrameWidth", static_cast<short>(25));
    pStorage->Save("BkStyle", static_cast<short>(5));
    CBoxObject* pCopy = Box("Copy");
    ASSERT_TRUE(pCopy->Load(pStorage));
    EXPECT_EQ(pCopy->GetFrameWidth(), 25);
    EXPECT_EQ(pCopy->GetBkStyle(), 5);
    EXPECT_EQ(pCopy->GetFrameColor(), 0x80112233u);

    // By name through the box's own interface and the common one.
    IDispatch* pDispatch = static_cast<IScriptLayoutObject*>(pBox);
    for (const char16_t* name : {u"BackgroundStyle", u"Color2", u"Opacity"}) {
        DISPID id = 0;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        EXPECT_EQ(pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    }
}

TEST_F(BoxObjectTest, GradientRowsAndDithering)
{
    CBoxObject* pBox = Box("Box");
    pBox->put_Color(RGB(255, 0, 0));
    pBox->put_Color2(RGB(0, 0, 0));
    pravex::CDib dib;
    pBox->MakeTonedDib(dib, 8, 100, false);
    ASSERT_NE(dib.GetBits(), nullptr);
    const auto redAt = [&](int row, int x) {
        // Rows are stored from the bottom up with three bytes per pixel in the order blue, green,
        // red, hence the offset 2.
        return dib.GetBits()[dib.GetStride() * row + 3 * x + 2];
    };
    EXPECT_EQ(redAt(0, 0), 0) << "the bottom row";
    // The step is a 16.16 fixed-point number, 255 * 65536 / 100 = 167116, added once per row. Row
    // 99 gives 99 * 167116 >> 16 = 252, so the top row stops one step short of the full 255.
    EXPECT_EQ(redAt(99, 7), 252) << "the top row";
    EXPECT_EQ(redAt(50, 3), (50 * ((255 * 65536) / 100)) >> 16);

    // Dithered rows keep five bits per channel and stay within one step of the row colour.
    pBox->put_Color(RGB(200, 77, 13));
    pBox->put_Color2(RGB(3, 150, 99));
    // Dithering draws on the shared random sequence, so it is restarted before both dithered
    // images; otherwise the second would differ from the first.
    pravex::ResetSharedRandom();
    pravex::CDib first;
    pBox->MakeTonedDib(first, 16, 30, true);
    pravex::CDib plain;
    pBox->MakeTonedDib(plain, 16, 30, false);
    pravex::ResetSharedRandom();
    pravex::CDib again;
    pBox->MakeTonedDib(again, 16, 30, true);
    for (int row = 0; row < 30; ++row)
        for (int i = 0; i < 16 * 3; ++i) {
            const int d = first.GetBits()[first.GetStride() * row + i];
            const int p = plain.GetBits()[plain.GetStride() * row + i];
            ASSERT_EQ(d & 7, 0);
            // A plain value of 77 allows 72 or 80, the multiples of 8 on either side of it. The
            // cap at 255 covers the brightest rows, where p + 8 would leave the byte range.
            ASSERT_GE(d, (p & 0xF8));
            ASSERT_LE(d, std::min(p + 8, 255));
            ASSERT_EQ(d, again.GetBits()[again.GetStride() * row + i]) << "the sequence repeats";
        }
}

TEST_F(BoxObjectTest, StripFollowsTurnAndHeight)
{
    CBoxObject* pBox = Box("Box");
    pBox->SetRect({0, 0, 60, 40});
    pBox->put_BackgroundStyle(BoxBackgroundGradient);
    pBox->PrepareForScreen(&m_view, nullptr);
    ASSERT_NE(pBox->GetStrip(), nullptr);
    // Without a turn the colour changes only from row to row, so a strip of fixed width is enough
    // for a box of 60 pixels.
    EXPECT_EQ(pBox->GetStrip()->GetWidth(), CBoxObject::kStripWidth);
    EXPECT_EQ(pBox->GetStrip()->GetHeight(), 40);

    CAdvSurface* pStrip = pBox->GetStrip();
    // The height stays 45 - 5 = 40, so the same surface must still be there. The next call makes
    // it 70 and needs a new strip.
    pBox->Animate({5, 5, 100, 45}, &m_view);
    EXPECT_EQ(pBox->GetStrip(), pStrip) << "a new width alone keeps the strip";
    pBox->Animate({5, 5, 100, 75}, &m_view);
    ASSERT_NE(pBox->GetStrip(), nullptr);
    EXPECT_EQ(pBox->GetStrip()->GetHeight(), 70);

    // Even a full circle counts as a turn, because the angle is not zero. The old strip is dropped
    // at once, and the next one is as wide as the box, 100 - 5 = 95.
    pBox->put_Rotate(360.0);
    EXPECT_EQ(pBox->GetStrip(), nullptr);
    pBox->PrepareForScreen(&m_view, nullptr);
    ASSERT_NE(pBox->GetStrip(), nullptr);
    EXPECT_EQ(pBox->GetStrip()->GetWidth(), 95) << "a turned box's strip spans it";

    CBoxObject* pFlat = Box("Flat");
    pFlat->SetRect({0, 0, 60, 0});
    pFlat->put_BackgroundStyle(BoxBackgroundGradient);
    pFlat->PrepareForScreen(&m_view, nullptr);
    EXPECT_EQ(pFlat->GetStrip(), nullptr) << "no strip without height";
}

TEST_F(BoxObjectTest, TurningMovesTheSurfaceAndTheHitTest)
{
    CBoxObject* pBox = Box("Box");
    pBox->SetRect({0, 0, 100, 20});
    const RECT flat = pBox->GetObjectSurfaceRectPlug();
    EXPECT_EQ(flat.right, 100);
    EXPECT_TRUE(pBox->InsideObj({95, 2}));
    pBox->put_Rotate(45.0);
    const RECT turned = pBox->GetObjectSurfaceRectPlug();
    // The corners and the centre are given as inclusive pixels, so a box of 100 by 20 ends at (99,
    // 19) and turns about (49, 9). The factor converts degrees to radians.
    const RECT bounds = GetRotatedRectBounds({0, 0}, {99, 19}, 45.0 * 0.01745329252, {49, 9});
    EXPECT_EQ(turned.left, bounds.left - 1);
    EXPECT_EQ(turned.top, bounds.top - 1);
    // The surface has a margin of one pixel on each side. Right and bottom add 2, one for the
    // margin and one because a RECT excludes its last edge.
    EXPECT_EQ(turned.right, bounds.right + 2);
    EXPECT_EQ(turned.bottom, bounds.bottom + 2);
    EXPECT_FALSE(pBox->InsideObj({95, 2})) << "the corner turned away";
    // The point lies 11 right of and 6 below the centre. Turned back by 45 degrees that is about
    // 12 along the box and 3.5 across it, within the half height of 10; a turn the other way would
    // put it about 12 across, outside.
    EXPECT_TRUE(pBox->InsideObj({60, 15})) << "on the turned long axis";
    EXPECT_EQ(pBox->ShadowSupport(), 512);
}

TEST_F(BoxObjectTest, BoxesDrawFillsFramesAndGradients)
{
    Held<CAdvSurface> page(m_manager->CreateAdvSurface(240, 120, false));
    // The grey 200 is 0xC8 in each channel, so 0xC8C8C8 in the checks below means that the page
    // was left untouched.
    page.p->Fill(nullptr, RGB(200, 200, 200), nullptr);

    CBoxObject* pPlain = Box("Plain");
    pPlain->SetRect({10, 10, 50, 40});
    // Drawn with the settings of a new box: solid black with a white frame one pixel wide, in
    // columns 10 and 49.
    pPlain->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 30, 25) & 0xFFFFFF, 0u) << "black inside";
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 10, 25) & 0xFFFFFF, 0xFFFFFFu) << "white frame";
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 49, 25) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 50, 25) & 0xFFFFFF, 0xC8C8C8u) << "right exclusive";

    CBoxObject* pGradient = Box("Gradient");
    pGradient->SetRect({60, 10, 110, 110});
    pGradient->put_BackgroundStyle(BoxBackgroundGradient);
    pGradient->put_Color(RGB(0, 0, 255));
    pGradient->put_Color2(RGB(255, 255, 0));
    pGradient->put_FrameWidth(3);
    pGradient->put_FrameColor(RGB(0, 128, 0));
    pGradient->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    // Row 14 is 4 of 100 rows down, so red is near 255 * 4 / 100 = 10; row 105 is 95 down, near
    // 242. Both lie clear of the three-pixel frame.
    EXPECT_LT(Red(page.p, 85, 14), 20) << "blue at the top";
    EXPECT_GT(Red(page.p, 85, 105), 235) << "yellow at the bottom";
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 61, 50) & 0xFFFFFF, 0x008000u) << "thick frame";

    CBoxObject* pTurned = Box("Turned");
    pTurned->SetRect({130, 30, 200, 80});
    pTurned->put_Color(RGB(255, 128, 0));
    pTurned->put_Rotate(30.0);
    pTurned->put_FrameWidth(2);
    pTurned->put_Antialiasing(1);
    pTurned->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    // The point (165, 55) is the middle of the rectangle, which stays in place at any angle. The
    // point (131, 31) would be covered if the turn were ignored.
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 165, 55) & 0xFFFFFF, 0xFF8000u) << "the centre";
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 131, 31) & 0xFFFFFF, 0xC8C8C8u)
        << "the unturned corner is left";

    CBoxObject* pHollow = Box("Hollow");
    pHollow->SetRect({210, 10, 235, 110});
    pHollow->put_BackgroundStyle(BoxBackgroundNone);
    pHollow->put_FrameColor(RGB(255, 0, 0));
    pHollow->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 222, 60) & 0xFFFFFF, 0xC8C8C8u) << "no fill";
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 210, 60) & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/boxes.png", 3));
}

TEST_F(BoxObjectTest, OwnSurfaceOfAnAntialiasedBoxIsTransparentAroundIt)
{
    CBoxObject* pBox = Box("Box");
    pBox->SetRect({0, 0, 40, 30});
    pBox->put_Color(RGB(0, 0, 255));
    pBox->put_Rotate(20.0);
    pBox->put_Antialiasing(1);
    const RECT bounds = pBox->GetObjectSurfaceRectPlug();
    // The surface is just as large as the turned bounds and has an alpha channel. The box must
    // therefore be drawn relative to those bounds, whose left and top are negative here, and not
    // at its page position.
    Held<CAdvSurface> own(
        m_manager->CreateAdvSurface(bounds.right - bounds.left, bounds.bottom - bounds.top, true));
    pBox->DrawPlug(own.p, nullptr, nullptr, &m_view, DRAW_PLUGSURFACE);
    // The turned box does not reach the corner of its bounds, so nothing may be written to the
    // alpha there, while the middle must be fully opaque.
    EXPECT_EQ(SurfaceFixture::Byte(own.p->GetAlphaChannel(), 0, 0), 0) << "a corner outside";
    const int cx = (bounds.right - bounds.left) / 2;
    const int cy = (bounds.bottom - bounds.top) / 2;
    EXPECT_EQ(SurfaceFixture::Byte(own.p->GetAlphaChannel(), cx, cy), 255);
    EXPECT_EQ(SurfaceFixture::Pixel(own.p, cx, cy) & 0xFFFFFF, 0x0000FFu);
    EXPECT_TRUE(
        surfacepng::Save(own.p->GetAlphaChannel(), PX8_GALLERY_DIR "/box-own-alpha.png", 4));
}
