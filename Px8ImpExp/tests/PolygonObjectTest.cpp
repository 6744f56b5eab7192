// The polygon object: made by its type name on a page, its script properties and their limits,
// arrow heads, partial drawing, both stored forms at every record version, hit tests, and
// pictures of it drawn.

#include "PresentationFixture.h"
#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/PolygonObject.h>
#include <Vault/BinStorageManager.h>
#include <Vault/Storage.h>

#include <oleauto.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test a new document with one loaded page, and makes polygons on that page through the
// same creation by type name that a document uses. The page is held from the constructor to the
// destructor, and the polygons belong to its object list, so tests keep plain pointers and delete
// nothing.
class PolygonObjectTest : public px8test::PresentationTest
{
protected:
    PolygonObjectTest()
        : m_manager(std::make_unique<CDisplayManager>())
        , m_view(nullptr)
    {
        // Registration comes first, because the page later finds the class through the factory
        // when Make asks for a "Polygon".
        m_factory.RegisterComFactoryClass<CPolygonObject>(CPolygonObject::kKindId);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("polygons.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    ~PolygonObjectTest() override
    {
        // The page is given back here, while the base class still holds the document; the base
        // destructor runs after this one.
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
    }
    /// A polygon of the page through its points, as a drawing tool leaves it.
    /// Its position holds the points with the margin a line of the width keeps, so that
    /// fitting leaves them where they are.
    CPolygonObject* Make(const char* pszName, std::initializer_list<POINT> points,
                         bool bClosed = false, LONG width = 1)
    {
        // A new object is placed after the one named here. Passing the current tail keeps the list
        // in creation order, and an empty list passes null.
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        auto* p =
            dynamic_cast<CPolygonObject*>(m_pPage->CreateObject("Polygon", pszName, pszAfter));
        // The ASSERT macros return without a value and cannot be used in a function with a result,
        // so the failure is recorded and null is returned for the caller to check.
        EXPECT_NE(p, nullptr) << pszName;
        if (!p)
            return nullptr;
        p->put_Width(width);
        CPolygonData& data = p->GetPolygonData();
        for (POINT point : points)
            data.InsertPoint(data.GetNodeListEnd(), point);
        data.SetClosed(bClosed);
        // Without points the bounds are inverted, with extreme values that must not be inflated.
        // Polygons made empty, to be filled by a load, keep the position they were created with.
        if (points.size() > 0) {
            RECT bounds = data.GetBounds();
            // The margin is half the width, rounded down, plus 1. A line from (0, 0) to (200, 0)
            // of width 1 has the bounds 0, 0, 201, 1 and gets the position -1, -1, 202, 2.
            InflateRect(&bounds, width / 2 + 1, width / 2 + 1);
            p->SetRect(bounds);
        }
        // The nodes went straight into the polygon data, so the barbs are worked out once they are
        // all in place.
        p->UpdateArrows();
        return p;
    }
    /// How many pixels of the area differ from the background.
    static int Painted(CAdvSurface* p, int x0, int x1, int y0, int y1, DWORD background)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += (SurfaceFixture::Pixel(p, x, y) & 0xFFFFFF) != background;
        return n;
    }
    // Sets a property the way a script does: the name is turned into an id, then the value is
    // passed to Invoke. A name that is not known returns the error of the lookup.
    static HRESULT PutByName(IDispatch* pDispatch, const char16_t* pszName, VARIANT value)
    {
        DISPID id = 0;
        LPOLESTR names[] = {const_cast<LPOLESTR>(pszName)};
        HRESULT hr = pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        if (FAILED(hr))
            return hr;
        // Automation requires the new value of a property put to be a named argument with this
        // special id.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params = {&value, &named, 1, 1};
        return pDispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                                 nullptr);
    }
    // A VT_I4 value owns no memory, so callers need no VariantClear.
    static VARIANT Long(LONG v)
    {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_I4;
        value.lVal = v;
        return value;
    }

    // Members are destroyed in reverse order, so the display manager outlives the view declared
    // after it.
    std::unique_ptr<CDisplayManager> m_manager;
    px8test::CPageTreeTestView m_view;
    CPage* m_pPage = nullptr;
};

TEST_F(PolygonObjectTest, DefaultsAndTheLimitsOfItsSettings)
{
    CPolygonObject* p = Make("Line", {{0, 0}, {200, 0}});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetColor(), 0u);
    EXPECT_EQ(p->GetWidth(), 1);
    EXPECT_EQ(p->GetBkColor(), 0x0000C0C0u);
    EXPECT_EQ(p->GetArrowSize(), 10);
    EXPECT_EQ(p->GetArrowTypeBits(), 0);
    EXPECT_EQ(p->GetRotation(), 0);
    EXPECT_EQ(p->GetStart(), 0);
    EXPECT_EQ(p->GetEnd(), 100);
    EXPECT_EQ(p->CanRotate(), FALSE);

    // Widths outside 1 to 50 are brought to the nearer limit and not refused: -3 gives 1 and 80
    // gives 50. Arrow sizes are held within 2 to 200 in the same way.
    const std::pair<LONG, int> widths[] = {{0, 1}, {-3, 1}, {80, 50}, {7, 7}};
    for (auto [in, out] : widths) {
        p->put_Width(in);
        EXPECT_EQ(p->GetWidth(), out) << in;
    }
    const std::pair<SHORT, int> sizes[] = {{1, 2}, {500, 200}, {12, 12}};
    for (auto [in, out] : sizes) {
        p->put_ArrowSize(in);
        EXPECT_EQ(p->GetArrowSize(), out) << in;
    }
    // The kind is replaced, the end bits stay; the getter answers the kind's bit 0.
    p->put_StartArrow(1);
    p->put_EndArrow(1);
    p->put_ArrowType(5);
    EXPECT_EQ(p->GetArrowTypeBits(), 5 | CPolygonObject::kStartArrow | CPolygonObject::kEndArrow);
    SHORT value = 0;
    // The getter is not the inverse of the setter: kind 5 is stored whole but reads back as 5 & 1
    // = 1. Code that needs the full kind has to use GetArrowTypeBits.
    p->get_ArrowType(&value);
    EXPECT_EQ(value, 1);
    p->put_StartArrow(0);
    p->get_StartArrow(&value);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(p->GetArrowTypeBits(), 5 | CPolygonObject::kEndArrow);

    // Scripts change the colours in use; what is stored stays.
    p->put_BkColor(0x00123456);
    p->put_VisibleFill(0);
    // Hiding sets the top bit of the colour in use and leaves the other bits alone, so 0x00123456
    // becomes 0x80123456. The getter strips that bit, which is how the colour comes back
    // unchanged.
    EXPECT_EQ(p->GetCurrentBkColor(), 0x80123456u);
    ULONG color = 0;
    p->get_BkColor(&color);
    EXPECT_EQ(color, 0x00123456u) << "the colour is kept while hidden";
    p->get_VisibleFill(&value);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(p->GetBkColor(), 0x0000C0C0u);

    // By name through the polygon's own interface and the common one.
    IDispatch* pDispatch = static_cast<IScriptLayoutObject*>(p);
    // A put by name obeys the same limits as the direct setter, and 80 still succeeds with S_OK
    // although 50 is kept.
    EXPECT_EQ(PutByName(pDispatch, u"Width", Long(80)), S_OK);
    EXPECT_EQ(p->GetWidth(), 50);
    EXPECT_EQ(PutByName(pDispatch, u"Color", Long(0x0000FF)), S_OK);
    EXPECT_EQ(p->GetCurrentColor(), 0x0000FFu);
    // These names are only looked up, not set. It is enough that the one dispatch interface
    // resolves all of them.
    for (const char16_t* name : {u"VisibleLine", u"Start", u"End", u"RotateCenterY", u"Opacity"}) {
        DISPID id = 0;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        EXPECT_EQ(pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    }
}

TEST_F(PolygonObjectTest, ArrowBarbsPointBackAtFortyFiveDegrees)
{
    CPolygonObject* p = Make("Line", {{0, 0}, {100, 0}});
    ASSERT_NE(p, nullptr);
    const double pi = 3.141592653589793;
    struct Case
    {
        POINT tip, neighbour;
        double direction; // of the neighbour seen from the tip, before the turn by 45 degrees
    } const cases[] = {
        {{100, 0}, {0, 0}, pi},     {{0, 0}, {100, 0}, 0},     {{0, 0}, {0, 50}, pi / 2},
        {{0, 50}, {0, 0}, -pi / 2}, {{5, 5}, {5, 5}, -pi / 2}, // coinciding points
    };
    // The first barb lies 45 degrees before the direction to the neighbour. The second is the
    // first turned by 90 degrees, hence (-sin, cos), and so lies 45 degrees after it. Each offset
    // is cut to a whole number before it is added to the tip; cutting the sum instead could differ
    // by a pixel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        int x1, y1, x2, y2;
        p->CalcArrow(c.tip.x, c.tip.y, c.neighbour.x, c.neighbour.y, x1, y1, x2, y2);
        // For the tip (100, 0) and the neighbour (0, 0) the direction is pi, so b is 135 degrees.
        // 10 * cos b is -7.07, cut to -7, which gives x1 = 93 and y1 = 7. Coinciding points have
        // no direction and are treated as if the neighbour were straight above.
        const double b = c.direction - pi / 4;
        EXPECT_EQ(x1, c.tip.x + static_cast<int>(10 * std::cos(b)));
        EXPECT_EQ(y1, c.tip.y + static_cast<int>(10 * std::sin(b)));
        EXPECT_EQ(x2, c.tip.x - static_cast<int>(10 * std::sin(b)));
        EXPECT_EQ(y2, c.tip.y + static_cast<int>(10 * std::cos(b)));
    }
    // The end arrow of a line to the right opens to the left, 7 pixels either side.
    EXPECT_EQ(p->GetEndBarbs()[0].x, 93);
    EXPECT_EQ(p->GetEndBarbs()[0].y, 7);
    EXPECT_EQ(p->GetEndBarbs()[1].x, 93);
    EXPECT_EQ(p->GetEndBarbs()[1].y, -7);
    // Only enabled arrows widen the surface.
    const RECT plain = p->GetObjectSurfaceRectPlug();
    // The top of -2 is the position's -1 less the width of 1. With the arrow on, the barb at -7
    // decides and gives -7 - 1 = -8, and the bottom becomes 7 + 1 = 8. The right side stays,
    // because the barbs lie behind the tip.
    p->put_EndArrow(1);
    const RECT headed = p->GetObjectSurfaceRectPlug();
    EXPECT_EQ(plain.top, -2);
    EXPECT_EQ(headed.top, -8);
    EXPECT_EQ(headed.bottom, 8);
    EXPECT_EQ(headed.right, plain.right);
}

TEST_F(PolygonObjectTest, RecordsOfEveryVersionReadBack)
{
    CPolygonObject* p = Make("Shape", {{10, 10}, {60, 40}, {20, 50}}, true);
    ASSERT_NE(p, nullptr);
    // This replaces the position from Make. Its centre, (5 + 70) / 2 = 37 in whole numbers, is the
    // base for the rotation centre, which is stored as an offset: -4 gives 33.
    p->SetRect(RECT{5, 5, 70, 60});
    p->put_ArrowType(1);
    p->put_Antialiasing(1);
    p->put_Rotate(30);
    p->put_RotateCenterX(-4);
    CJOutStream out;
    ASSERT_EQ(p->SaveM7Plug(&out), 1);
    // The bytes are copied so that one full record can be offered at several lengths.
    std::vector<BYTE> record(out.GetBuffer(), out.GetBuffer() + out.GetSize());
    for (WORD version = 2; version <= 6; ++version) {
        SCOPED_TRACE(version);
        // Older records end before the fields they did not have.
        size_t length = record.size();
        // Newer fields stand at the end, so an older record is a shorter one. Versions 4 to 6 read
        // all of it, version 3 lacks the 12 bytes of rotation data, and version 2 lacks the
        // antialiasing byte as well.
        if (version < 4)
            length -= 8 + 4;
        if (version < 3)
            length -= 1;
        CPolygonObject* pCopy = Make(("Copy" + std::to_string(version)).c_str(), {});
        CJInStream in(record.data(), static_cast<DWORD>(length), false);
        ASSERT_EQ(pCopy->LoadM7Plug(&in, version), 1);
        // Nothing may be left over: a reader that took too few bytes for its version would leave
        // the next object in the stream misplaced.
        EXPECT_EQ(in.GetRemaining(), 0u);
        EXPECT_EQ(pCopy->GetPolygonData().GetNodeCount(), 3);
        EXPECT_TRUE(pCopy->GetPolygonData().IsClosed());
        EXPECT_EQ(pCopy->GetRect().right, 70);
        EXPECT_EQ(pCopy->IsAntialiased(), version >= 3);
        // Fields missing from an old record keep their defaults, no rotation and no offset of the
        // centre.
        EXPECT_EQ(pCopy->GetRotation(), version >= 4 ? 30 : 0);
        EXPECT_EQ(pCopy->GetRotationCenter().x, version >= 4 ? 37 - 4 : 37);
        EXPECT_EQ(pCopy->GetCurrentBkColor(), 0x0000C0C0u);
    }
    // The first version is a straight line, placed round its width and arrows.
    std::vector<BYTE> first = {0}; // the stream's form byte: stored
    auto put16 = [&first](int v) {
        // Numbers are stored with the low byte first.
        first.push_back(static_cast<BYTE>(v));
        first.push_back(static_cast<BYTE>(v >> 8));
    };
    first.insert(first.end(), {0xFF, 0, 0, 0}); // red
    put16(0);                                   // unused
    put16(3);                                   // width
    put16(10);                                  // arrow size
    put16(CPolygonObject::kEndArrow);           // open arrow at the end
    put16(0);                                   // unused
    // These are the two end points, (20, 30) and (120, 30), from which the loader builds an open
    // path of two nodes.
    put16(20), put16(30), put16(120), put16(30);
    CPolygonObject* pLine = Make("First", {});
    CJInStream in(first.data(), static_cast<DWORD>(first.size()), false);
    ASSERT_EQ(pLine->LoadM7Plug(&in, 1), 1);
    ASSERT_EQ(pLine->GetPolygonData().GetNodeCount(), 2);
    EXPECT_EQ(pLine->GetColor(), 0xFFu);
    EXPECT_EQ(pLine->GetCurrentColor(), 0xFFu);
    // This version carries no fill colour, so the default stays.
    EXPECT_EQ(pLine->GetBkColor(), 0x0000C0C0u);
    // The loader has to make room itself: at least the width of 3 to the left and right, and 7
    // above and below for a barb of size 10 at 45 degrees. The checks are limits, not exact
    // values.
    const RECT& r = pLine->GetRect();
    EXPECT_LE(r.left, 20 - 3);
    EXPECT_GE(r.right, 120 + 3);
    EXPECT_LE(r.top, 30 - 7);
    EXPECT_GE(r.bottom, 30 + 7);
    // Cut records fail with the stream's error.
    for (DWORD length : {DWORD{0}, DWORD{12}, static_cast<DWORD>(record.size() - 1)}) {
        // The lengths cover a stream without even its form byte, one that ends early, and one
        // short by a single byte in its last field. The polygon reports E_FAIL as a result,
        // whereas the polygon data on its own throws.
        CJInStream cut(record.data(), length, false);
        EXPECT_EQ(Make(("Cut" + std::to_string(length)).c_str(), {})->LoadM7Plug(&cut, 6), E_FAIL)
            << length;
    }
}

TEST_F(PolygonObjectTest, WholeRecordAndNamedStorageKeepTheStoredColours)
{
    CPolygonObject* p = Make("Line", {{0, 0}, {30, 30}, {60, 0}});
    ASSERT_NE(p, nullptr);
    p->GetPolygonData().SetBezierNext(p->GetPolygonData().GetFirstNode(), true);
    // This changes the colour in use and not the stored one, so both saved forms below are
    // expected to hold 0.
    p->put_Color(RGB(1, 2, 3));
    p->put_End(40);
    p->put_Width(4);
    p->put_StartArrow(1);

    const std::vector<BYTE> record = px8test::RecordOf(p);
    CPolygonObject* pRead = Make("Read", {});
    ASSERT_EQ(px8test::LoadRecord(pRead, record), 1);
    EXPECT_EQ(pRead->GetColor(), 0u) << "scripts change only the colour in use";
    EXPECT_EQ(pRead->GetWidth(), 4);
    EXPECT_EQ(pRead->GetArrowTypeBits(), CPolygonObject::kStartArrow);
    EXPECT_EQ(pRead->GetPolygonData().GetNodeCount(), 3);
    EXPECT_TRUE(pRead->GetPolygonData().IsBezierNext(pRead->GetPolygonData().GetFirstNode()));
    // Barbs are not compared with fixed numbers but with those of the source, which shows that
    // loading recalculates them from the nodes, the size and the width it has read.
    EXPECT_EQ(pRead->GetStartBarbs()[0].x, p->GetStartBarbs()[0].x) << "arrows follow a load";

    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(p);
    ASSERT_TRUE(p->Save(pStorage, false));
    CPolygonObject* pCopy = Make("Copy", {});
    // The copy reads from the storage made for the source, so all it knows comes from the saved
    // values.
    ASSERT_TRUE(pCopy->Load(pStorage));
    EXPECT_EQ(pCopy->GetColor(), 0u);
    // Loading also resets the colour in use to the stored one; the script's colour is lost with
    // the save.
    EXPECT_EQ(pCopy->GetCurrentColor(), 0u);
    EXPECT_EQ(pCopy->GetEnd(), 40);
    EXPECT_EQ(pCopy->GetWidth(), 4);
    EXPECT_EQ(pCopy->GetPolygonData().GetNodeCount(), 3);
}

TEST_F(PolygonObjectTest, PartsOfALineAndTheirArrows)
{
    const DWORD white = 0xFFFFFF;
    // The shaft runs from x 20 to 220, so each percent is 2 pixels and half ends at x 120. A head
    // is drawn only where the visible part reaches that end of the path.
    struct Case
    {
        double start, end;
        int firstHalf, secondHalf; // painted pixels expected: 0 none, 1 some
        bool startHead, endHead;
    } const cases[] = {
        {0, 100, 1, 1, true, true},
        {0, 50, 1, 0, true, false}, // the end arrow waits for the whole line
        {50, 100, 0, 1, false, true},
        {60, 40, 0, 0, false, false}, // start past end: from the end to the end
        {0, 0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
        Held<CAdvSurface> page(m_manager->CreateAdvSurface(240, 40, false));
        page.p->Fill(nullptr, white, nullptr);
        // The limits are part of the name so that each polygon on the page gets its own.
        CPolygonObject* p = Make(("Part" + std::to_string(c.start) + std::to_string(c.end)).c_str(),
                                 {{20, 20}, {220, 20}});
        p->put_StartArrow(1);
        p->put_EndArrow(1);
        p->put_Start(c.start);
        p->put_End(c.end);
        p->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
        // The two areas stay clear of the middle at 120 and of the heads, whose barbs reach 7
        // pixels from the tips, to x 27 and 213. Paint found here can only come from the shaft.
        EXPECT_EQ(Painted(page.p, 35, 115, 19, 22, white) > 0, c.firstHalf == 1);
        EXPECT_EQ(Painted(page.p, 125, 205, 19, 22, white) > 0, c.secondHalf == 1);
        // Barbs rise from y 20 to y 13, so the rows 10 to 14 catch their ends but never the shaft.
        EXPECT_EQ(Painted(page.p, 20, 30, 10, 15, white) > 0, c.startHead);
        EXPECT_EQ(Painted(page.p, 210, 220, 10, 15, white) > 0, c.endHead);
    }
    // The first 100 pixels of a 200-pixel line drawn to its half.
    Held<CAdvSurface> page(m_manager->CreateAdvSurface(240, 40, false));
    page.p->Fill(nullptr, white, nullptr);
    CPolygonObject* pHalf = Make("Half", {{20, 20}, {220, 20}});
    pHalf->put_End(50);
    pHalf->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    // The line should end at 20 + 100 = 120. Looking at 118 and from 122 on leaves 2 pixels of
    // play for the shape of the line's end.
    EXPECT_NE(SurfaceFixture::Pixel(page.p, 118, 20) & 0xFFFFFF, white);
    EXPECT_EQ(Painted(page.p, 122, 240, 0, 40, white), 0);
}

TEST_F(PolygonObjectTest, DrawnShapesWithArrowsFillsAndAHalfDrawnLine)
{
    const DWORD white = 0xFFFFFF;
    std::filesystem::create_directories(PX8_GALLERY_DIR);
    Held<CAdvSurface> page(m_manager->CreateAdvSurface(300, 160, false));
    page.p->Fill(nullptr, white, nullptr);

    // A thick red line with an open arrow at the end, antialiased.
    CPolygonObject* pArrow = Make("Arrow", {{15, 25}, {125, 25}}, false, 3);
    // A size of 14 gives barbs of 14 * 0.707 = 9.9, cut to 9. From the tip at (125, 25) the upper
    // one ends at (116, 16), inside the area checked below.
    pArrow->put_ArrowSize(14);
    pArrow->put_EndArrow(1);
    pArrow->put_Antialiasing(1);
    pArrow->put_Color(RGB(200, 0, 0));
    pArrow->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_GT(Painted(page.p, 112, 126, 12, 20, white), 0) << "the head's upper barb";
    // Script colours keep red in the low byte and surface pixels keep it in the third, so RGB(200,
    // 0, 0) is read back as 0xC80000.
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 60, 25) & 0xFFFFFF, 0xC80000u) << "the shaft";

    // The same line drawn to its half, as a drawing animation leaves it: no head yet.
    CPolygonObject* pHalf = Make("Half", {{15, 60}, {125, 60}}, false, 3);
    pHalf->put_EndArrow(1);
    pHalf->put_Color(RGB(200, 0, 0));
    // Half of the 110 pixels from x 15 ends at x 70. The checks stop at 67 and start again at 74
    // to allow for the width of 3.
    pHalf->put_End(50);
    pHalf->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_GT(Painted(page.p, 15, 68, 57, 64, white), 0);
    EXPECT_EQ(Painted(page.p, 74, 130, 45, 75, white), 0);

    // A filled triangle, one edge a Bezier curve, turned by 15 degrees.
    CPolygonObject* pShape = Make("Shape", {{160, 20}, {280, 45}, {185, 140}}, true, 2);
    CPolygonData& shape = pShape->GetPolygonData();
    // The switch must come before the handles are set, since it would put them back at the thirds.
    // Both handles shape the same segment: the next one of its start and the previous one of its
    // end.
    shape.SetBezierNext(shape.GetFirstNode(), true);
    shape.SetCPNext(shape.GetFirstNode(), {240, -10});
    shape.SetCPPrev(shape.GetNextNode(shape.GetFirstNode()), {300, 20});
    pShape->put_Antialiasing(1);
    pShape->put_Color(RGB(0, 0, 160));
    pShape->put_Rotate(15);
    pShape->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    // The point was chosen to lie inside the triangle after the turn as well. The default fill
    // 0x0000C0C0 has equal red and green, which appear as 0xC0C000 in the surface.
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 215, 70) & 0xFFFFFF, 0xC0C000u) << "the fill";

    // An open Bezier with filled heads at both ends.
    CPolygonObject* pCurve = Make("Curve", {{20, 145}, {130, 95}}, false, 2);
    CPolygonData& curve = pCurve->GetPolygonData();
    curve.SetBezierNext(curve.GetFirstNode(), true);
    curve.SetCPNext(curve.GetFirstNode(), {50, 80});
    curve.SetCPPrev(curve.GetNextNode(curve.GetFirstNode()), {90, 150});
    pCurve->put_ArrowType(1);
    pCurve->put_StartArrow(1);
    pCurve->put_EndArrow(1);
    pCurve->put_Antialiasing(1);
    pCurve->put_Color(RGB(0, 120, 0));
    pCurve->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_GT(Painted(page.p, 18, 34, 130, 150, white), 0) << "the start head";

    // An arrow kind of 5 draws no heads, though both ends ask for one.
    CPolygonObject* pNoHead = Make("NoHead", {{160, 150}, {280, 150}});
    // The getter would report this kind as 1, the kind with filled heads, but drawing goes by the
    // full number. Barbs of the default size would reach up to y 143, so the empty rows 140 to 147
    // prove there are none.
    pNoHead->put_ArrowType(5);
    pNoHead->put_StartArrow(1);
    pNoHead->put_EndArrow(1);
    pNoHead->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_GT(Painted(page.p, 200, 240, 149, 152, white), 0);
    EXPECT_EQ(Painted(page.p, 160, 300, 140, 148, white), 0);

    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/polygon-objects.png", 3));
}

TEST_F(PolygonObjectTest, OwnSurfaceHoldsTheShapeInItsAlphaChannel)
{
    CPolygonObject* p = Make("Star",
                             {{40, 0},
                              {52, 28},
                              {80, 30},
                              {58, 48},
                              {66, 78},
                              {40, 60},
                              {14, 78},
                              {22, 48},
                              {0, 30},
                              {28, 28}},
                             true, 3);
    p->put_Antialiasing(1);
    p->put_Color(RGB(255, 128, 0));
    p->put_BkColor(RGB(255, 230, 0));
    std::filesystem::create_directories(PX8_GALLERY_DIR);
    // A width of 3 gives a margin of 3 / 2 + 1 = 2 round the points, and the surface adds the full
    // width once more. The left side is 0 - 2 - 3 = -5; the lowest point at 78 has the exclusive
    // bound 79, which becomes 84.
    const RECT bounds = p->GetObjectSurfaceRectPlug();
    EXPECT_EQ(bounds.left, -2 - 3) << "the position's margin and the width";
    EXPECT_EQ(bounds.bottom, 79 + 2 + 3);
    Held<CAdvSurface> own(
        m_manager->CreateAdvSurface(bounds.right - bounds.left, bounds.bottom - bounds.top, true));
    // On its own surface the shape is drawn relative to the rectangle's corner at (-5, -5), unlike
    // the page drawings in page coordinates. The pixel (43, 43) is therefore the point (38, 38) of
    // the star, and (1, 1) is (-4, -4), outside it.
    p->DrawPlug(own.p, nullptr, nullptr, &m_view, DRAW_PLUGSURFACE);
    EXPECT_EQ(SurfaceFixture::Byte(own.p->GetAlphaChannel(), 1, 1), 0) << "a corner outside";
    EXPECT_EQ(SurfaceFixture::Byte(own.p->GetAlphaChannel(), 43, 43), 255) << "the centre";
    EXPECT_EQ(SurfaceFixture::Pixel(own.p, 43, 43) & 0xFFFFFF, 0xFFE600u);
    EXPECT_TRUE(
        surfacepng::Save(own.p->GetAlphaChannel(), PX8_GALLERY_DIR "/polygon-own-alpha.png", 4));
}

TEST_F(PolygonObjectTest, ThinShapesAreHitByTheirGeometry)
{
    CPolygonObject* pLine = Make("Line", {{0, 0}, {100, 0}});
    // A line of width 1 has no inside, so the distance to the segment decides, with a little
    // tolerance: 1 pixel away still hits and 4 pixels away does not.
    EXPECT_TRUE(pLine->InsideObj(POINT{50, 0}));
    EXPECT_TRUE(pLine->InsideObj(POINT{50, 1}));
    EXPECT_FALSE(pLine->InsideObj(POINT{50, 4}));
    CPolygonObject* pSquare = Make("Square", {{0, 0}, {20, 0}, {20, 20}, {0, 20}}, true);
    // A closed path is hit anywhere in its interior, not just near its edges.
    EXPECT_TRUE(pSquare->InsideObj(POINT{10, 10}));
    EXPECT_FALSE(pSquare->InsideObj(POINT{30, 10}));
    // Turned by 45 degrees about its centre, the square's corner region is left.
    pSquare->put_Rotate(45);
    // The centre is about (10, 10) and the turned square reaches 14 pixels from it along the axes.
    // A point is inside while its x and y distances add up to no more than that: (1, 1) has 9 + 9
    // = 18, (10, 1) has 0 + 9.
    EXPECT_FALSE(pSquare->InsideObj(POINT{1, 1}));
    EXPECT_TRUE(pSquare->InsideObj(POINT{10, 1}));
    // Wide lines ask the drawn surface, which exists only on a shown page.
    pLine->put_Width(5);
    EXPECT_FALSE(pLine->InsideObj(POINT{50, 0}));
}

} // namespace
