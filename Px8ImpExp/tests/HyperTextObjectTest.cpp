// The link areas of rich texts: settings, both stored forms, scripting and how they mark
// themselves when drawn.

#include "PresentationFixture.h"
#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Px8ImpExp/HyperTextObject.h>

#include <oleauto.h>

#include <algorithm>
#include <memory>

namespace {

// Checks one kind of page object, an area that can stay unmarked, invert what lies under it or
// fill itself with a colour. The constructor builds a document with one loaded page, and Link()
// adds areas to that page, which the destructor releases. The tests then send settings through the
// binary record and the keyed storage and back, change them through the scripting interface while
// watching the page's dirty flag, and draw the area onto small surfaces whose pixels are read
// back.
class HyperTextObjectTest : public px8test::PresentationTest
{
protected:
    HyperTextObjectTest()
    {
        // Link() asks the page for an object by the name of its kind, so the class is registered
        // with the factory before there is a page.
        m_factory.RegisterComFactoryClass<CHyperTextObject>(CHyperTextObject::kKindId);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("links.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    ~HyperTextObjectTest() override
    {
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
    }
    CHyperTextObject* Link(const char* pszName)
    {
        // New objects go behind the last one in the page's list, found by name; on an empty page
        // the name is null. The result is null if creation fails or yields another class.
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        return dynamic_cast<CHyperTextObject*>(
            m_pPage->CreateObject("HyperText", pszName, pszAfter));
    }

    CPage* m_pPage = nullptr;
};

} // namespace

TEST_F(HyperTextObjectTest, RecordAndStoredPropertiesRoundTrip)
{
    CHyperTextObject* pLink = Link("Link");
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(pLink->GetHyperTextType(), HyperTextUnmarked);
    EXPECT_EQ(pLink->GetColor(), 0x0000C0u);
    pLink->SetRect({-3, 4, 120, 40});
    pLink->put_Type(HyperTextFilled);
    pLink->put_Color(0x00123456);

    const std::vector<BYTE> record = px8test::RecordOf(pLink);
    CHyperTextObject* pCopy = Link("Copy");
    ASSERT_EQ(px8test::LoadRecord(pCopy, record), 1);
    EXPECT_EQ(pCopy->GetRect().left, -3);
    EXPECT_EQ(pCopy->GetRect().bottom, 40);
    EXPECT_EQ(pCopy->GetHyperTextType(), HyperTextFilled);
    EXPECT_EQ(pCopy->GetColor(), 0x00123456u);
    // The kind's record: its length, id and version, then rectangle, type and colour.
    const GUID id = CHyperTextObject::kKindId;
    const auto* idBytes = reinterpret_cast<const BYTE*>(&id);
    const auto at = std::search(record.begin(), record.end(), idBytes, idBytes + 16);
    ASSERT_NE(at, record.end());
    // The length counts only the data after the version: four 16-bit coordinates, a 16-bit type
    // and a 32-bit colour, 8 + 2 + 4 = 14.
    const BYTE data[] = {14, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(data), std::end(data), at - 4));
    // Version 1, then -3 as FD FF, 4, 120 and 40, type 2, and the colour 0x00123456 with its
    // lowest byte first.
    const BYTE kind[] = {1, 0, 0xFD, 0xFF, 4, 0, 120, 0, 40, 0, 2, 0, 0x56, 0x34, 0x12, 0};
    ASSERT_GE(record.end() - at, static_cast<long>(16 + sizeof(kind)));
    EXPECT_TRUE(std::equal(std::begin(kind), std::end(kind), at + 16));

    // Cut inside the kind's data: the colour is short.
    std::vector<BYTE> cut(record.begin(), at + 16 + 2 + 12);
    // The cut keeps 12 of the 14 data bytes, so two bytes of the colour are gone. The outer length
    // is mended to fit the shorter buffer, less its own 22-byte header (length 4, id 16, version
    // 2), while the inner length still says 14.
    const auto length = static_cast<DWORD>(cut.size() - 22);
    std::memcpy(cut.data(), &length, 4);
    EXPECT_NE(px8test::LoadRecord(Link("Short"), cut), 1);

    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(pLink);
    ASSERT_TRUE(pLink->Save(pStorage, false));
    CHyperTextObject* pStored = Link("Stored");
    ASSERT_TRUE(pStored->Load(pStorage));
    EXPECT_EQ(pStored->GetHyperTextType(), HyperTextFilled);
    EXPECT_EQ(pStored->GetColor(), 0x00123456u);
}

TEST_F(HyperTextObjectTest, ScriptPutsOfTheCurrentValueChangeNothing)
{
    CHyperTextObject* pLink = Link("Link");
    IDispatch* pDispatch = static_cast<IScriptLayoutObject*>(pLink);
    DISPID typeId = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"Type")};
    ASSERT_EQ(pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &typeId), S_OK);
    BSTR type = nullptr;
    pLink->get_ObjectType(&type);
    EXPECT_EQ(std::string(CString(type).GetString()), "HyperText");
    SysFreeString(type);

    struct Case
    {
        LONG type;
        ULONG color;
        bool changes;
        WORD stored;
    } const cases[] = {
        {0, 0x0000C0, false, 0},      {1, 0x0000C0, true, 1},
        {0x10007, 0x0000C0, true, 7}, // the low 16 bits
        {7, 0x0000C0, false, 7},      {7, 0x00FF00, true, 7},
    };
    // The rows build on each other, as one object keeps its values from row to row. The first
    // repeats the defaults; the fourth puts 7 again after 0x10007 was stored as 7, so the page
    // stays clean; the last changes only the colour.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        m_pPage->ClearDirty();
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_I4;
        value.lVal = c.type;
        // A property put through Invoke needs its value passed as the argument named
        // DISPID_PROPERTYPUT.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params = {&value, &named, 1, 1};
        ASSERT_EQ(pDispatch->Invoke(typeId, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr,
                                    nullptr, nullptr),
                  S_OK);
        pLink->put_Color(c.color);
        EXPECT_EQ(m_pPage->IsDirty(), c.changes);
        EXPECT_EQ(pLink->GetHyperTextType(), c.stored);
    }
}

TEST_F(HyperTextObjectTest, DrawingMarksTheAreaAsItsTypeSays)
{
    // Declared before the surfaces it creates, so it is destroyed after them.
    auto manager = std::make_unique<CDisplayManager>();
    CHyperTextObject* pLink = Link("Link");
    pLink->SetRect({10, 10, 30, 20});
    const DWORD grey = 0x404040;
    const auto freshSurface = [&](bool alpha) {
        CAdvSurface* surface = manager->CreateAdvSurface(40, 30, alpha);
        surface->Fill(nullptr, grey, nullptr);
        if (alpha)
            surface->GetAlphaChannel()->Fill(nullptr, 0);
        return surface;
    };

    Held<CAdvSurface> plain(freshSurface(true));
    pLink->DrawPlug(plain.p, nullptr, nullptr, nullptr, DRAW_PLUGSURFACE);
    EXPECT_EQ(SurfaceFixture::Pixel(plain.p, 15, 15) & 0xFFFFFF, grey) << "type 0 is invisible";

    pLink->put_Type(HyperTextInverted);
    Held<CAdvSurface> inverted(freshSurface(false));
    // The offset moves the area from columns 10-29 to 15-34, so column 16 is inside and column 12
    // no longer is.
    const POINT offset = {5, 0};
    pLink->DrawPlug(inverted.p, &offset, nullptr, nullptr, DRAW_PLUGSURFACE);
    // Inverting flips each colour bit: 0x404040 becomes 0xBFBFBF, and a second pass brings the
    // grey back.
    EXPECT_EQ(SurfaceFixture::Pixel(inverted.p, 16, 15) & 0xFFFFFF, 0xBFBFBFu);
    EXPECT_EQ(SurfaceFixture::Pixel(inverted.p, 12, 15) & 0xFFFFFF, grey) << "moved by the offset";
    pLink->DrawPlug(inverted.p, &offset, nullptr, nullptr, DRAW_PLUGSURFACE);
    EXPECT_EQ(SurfaceFixture::Pixel(inverted.p, 16, 15) & 0xFFFFFF, grey) << "twice restores";

    pLink->put_Type(HyperTextFilled);
    // RGB() keeps blue in its high byte, giving 0xFF0000, while the surface's pixels have blue
    // lowest and read 0x0000FF.
    pLink->put_Color(RGB(0, 0, 255));
    Held<CAdvSurface> filled(freshSurface(true));
    // The clip ends at column 20, so the fill covers columns 10-19 only. Alpha starts at 0 and
    // must become 255 just where the colour was written.
    const RECT clip = {0, 0, 20, 30};
    pLink->DrawPlug(filled.p, nullptr, &clip, nullptr, DRAW_PLUGSURFACE);
    EXPECT_EQ(SurfaceFixture::Pixel(filled.p, 15, 15) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(SurfaceFixture::Byte(filled.p->GetAlphaChannel(), 15, 15), 255);
    EXPECT_EQ(SurfaceFixture::Pixel(filled.p, 25, 15) & 0xFFFFFF, grey) << "clipped";
    EXPECT_EQ(SurfaceFixture::Byte(filled.p->GetAlphaChannel(), 25, 15), 0);
    EXPECT_TRUE(surfacepng::Save(filled.p, PX8_GALLERY_DIR "/hypertext-filled.png", 6));

    // A type without a drawing of its own is stored but leaves the surface as it was.
    pLink->put_Type(7);
    Held<CAdvSurface> unknown(freshSurface(false));
    pLink->DrawPlug(unknown.p, nullptr, nullptr, nullptr, DRAW_PLUGSURFACE);
    EXPECT_EQ(SurfaceFixture::Pixel(unknown.p, 15, 15) & 0xFFFFFF, grey);
}
