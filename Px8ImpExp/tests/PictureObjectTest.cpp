// Pictures: both stored forms at every record version, hot spots in the record, script
// limits, scroll-bar set-up, and what a picture draws (tiled, keyed, turned, scrolled).

#include "PresentationFixture.h"
#include "RawPictureLoader.h"
#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Pictor/Dib.h>
#include <Pictor/ImageLoader.h>
#include <Pictor/ImageLoaderModule.h>
#include <Pictor/Pictor.h>
#include <Pictor/PictorStream.h>
#include <Px8ImpExp/BoxObject.h>
#include <Px8ImpExp/PictureObject.h>
#include <Px8ImpExp/Px8ScrollBar.h>

#include <oleauto.h>
#include <wingdi_emrgradient.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test a one-page document and a module that reads a plain raw picture format, with
// helpers that write such files, build pictures and hot spots, and assemble kind records of older
// versions byte by byte.
class PictureObjectTest : public px8test::PresentationTest
{
protected:
    PictureObjectTest()
        : m_manager(std::make_unique<CDisplayManager>())
        , m_view(nullptr)
    {
        m_factory.RegisterComFactoryClass<CPictureObject>(CPictureObject::kKindId);
        m_factory.RegisterComFactoryClass<CBoxObject>(CBoxObject::kKindId);
        CPictor::Initialize();
        // Added after Initialize and before a test loads a picture, so the .raw files the tests
        // write have a reader.
        CPictor::GetPictor()->AddModule(new px8test::CRawPictureModule);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("pictures.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    ~PictureObjectTest() override
    {
        // The page is released while its document is still open, and the picture library is shut
        // down after both.
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
        Close();
        CPictor::Shutdown();
    }
    CPictureObject* Picture(const char* pszName, const RECT& rect = {0, 0, 100, 50})
    {
        // Appends after the current tail, or passes null as the preceding name on an empty page.
        // The default rectangle of 100 x 50 is the one the exact-record test expects in its bytes.
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        auto* pPicture =
            dynamic_cast<CPictureObject*>(m_pPage->CreateObject("Picture", pszName, pszAfter));
        if (pPicture)
            pPicture->SetRect(rect);
        return pPicture;
    }
    /// A hot spot: a box in the picture's hot-spot list.
    CBoxObject* HotSpot(CPictureObject* pPicture, const RECT& rect)
    {
        // The box is made in the document's own table and then linked into the picture's list. No
        // wrapper is made for it here; a test that needs one calls BuildHotSpotWrappers
        // afterwards.
        auto* pBox = dynamic_cast<CBoxObject*>(
            m_pDocument->GetPOM()->CreateObject("Rectangle", ID_NULL_OBJECT));
        pBox->SetRect(rect);
        pPicture->HotSpotList()->AddLast(pBox);
        return pBox;
    }
    /// A 24-bit picture file whose pixels come from their positions.
    std::string WritePicture(const char* pszName, int width, int height,
                             const std::function<COLORREF(int, int)>& colour)
    {
        // The header is width and height as two bytes each, low byte first, then the bit depth. A
        // width of 400 is 0x0190 and is stored as 0x90, 0x01.
        std::vector<BYTE> file = {static_cast<BYTE>(width), static_cast<BYTE>(width >> 8),
                                  static_cast<BYTE>(height), static_cast<BYTE>(height >> 8), 24};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF c = colour(x, y);
                // Pixels follow as blue, green, red, row by row from the top, with no padding at
                // the end of a row.
                file.insert(file.end(), {GetBValue(c), GetGValue(c), GetRValue(c)});
            }
        const std::string path = m_folder.Path(pszName);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
        return path;
    }
    static void PutPath(CPictureObject* pPicture, const std::string& path)
    {
        CString text(path.c_str());
        BSTR value = text.AllocSysString();
        pPicture->put_Path(value);
        SysFreeString(value);
    }
    /// The record with its kind record replaced by one of this version and data.
    static std::vector<BYTE> WithKindRecord(std::vector<BYTE> record, WORD version,
                                            const std::vector<BYTE>& data)
    {
        const GUID id = CPictureObject::kKindId;
        const auto* idBytes = reinterpret_cast<const BYTE*>(&id);
        // The kind record is found by its 16 id bytes, which come after a 4-byte length, so the
        // record starts 4 bytes before the match.
        auto at = std::search(record.begin(), record.end(), idBytes, idBytes + 16);
        EXPECT_NE(at, record.end());
        const size_t kindAt = static_cast<size_t>(at - record.begin()) - 4;
        DWORD oldLength = 0;
        std::memcpy(&oldLength, &record[kindAt], 4);
        // The new header is 22 bytes: length, id and version. The length counts the data alone,
        // not these 22 bytes.
        std::vector<BYTE> kind(4 + 16 + 2);
        const auto newLength = static_cast<DWORD>(data.size());
        std::memcpy(&kind[0], &newLength, 4);
        std::memcpy(&kind[4], idBytes, 16);
        std::memcpy(&kind[20], &version, 2);
        kind.insert(kind.end(), data.begin(), data.end());
        // Removes the old header together with its data, then puts the new record in the same
        // place so that what surrounds it stays as it was.
        record.erase(record.begin() + static_cast<long>(kindAt),
                     record.begin() + static_cast<long>(kindAt + 22 + oldLength));
        record.insert(record.begin() + static_cast<long>(kindAt), kind.begin(), kind.end());
        DWORD outer = 0;
        std::memcpy(&outer, &record[0], 4);
        // The record's first 4 bytes hold an outer length that includes the kind data, so it has
        // to change by the same amount. Replacing 52 bytes with the 32 of version 1 lowers it by
        // 20; the unsigned arithmetic wraps and still gives the right result.
        outer = outer - oldLength + newLength;
        std::memcpy(&record[0], &outer, 4);
        return record;
    }
    /// Kind data of a record version without hot spots or scroll bars.
    static std::vector<BYTE> KindData(WORD version)
    {
        // The sizes that come out for versions 1 to 6 are 32, 37, 45, 49, 61 and 62 bytes. The
        // order of the pieces is the format, so a field must not be moved.
        std::vector<BYTE> data;
        const auto put = [&data](const void* p, size_t n) {
            const auto* b = static_cast<const BYTE*>(p);
            data.insert(data.end(), b, b + n);
        };
        const short rect[4] = {10, 20, 110, 70};
        put(rect, 8);
        const short pathLength = 5;
        put(&pathLength, 2);
        put("a.raw", 5);
        const WORD word = 0x1234;
        put(&word, 2);
        // Version 1 has one more word at this place. The fields after it are read correctly only
        // if the reader steps over it.
        if (version < 2) {
            const WORD discarded = 0xAAAA;
            put(&discarded, 2);
        }
        const DWORD flags = 0x40;
        const DWORD transparent = 0x00123456;
        const short size[2] = {30, 40};
        put(&flags, 4);
        put(&transparent, 4);
        put(size, 4);
        data.push_back(0); // no hot spots
        // From here each version adds its fields at the end, so the checks are cumulative: version
        // 4 passes this one and the next two, but not those for 5 and 6.
        if (version > 1) {
            const short alphaLength = 5;
            put(&alphaLength, 2);
            put("m.raw", 5);
        }
        if (version > 2) {
            data.push_back(0); // Scroll
            data.push_back(0); // DragScroll
            const short scrollValues[3] = {22, 7, 9};
            put(scrollValues, 6);
        }
        if (version > 3) {
            data.push_back(1); // XWrapAround
            data.push_back(0); // AutoScroll
            const short border = 33;
            put(&border, 2);
        }
        if (version > 4) {
            const double turn = 12.5;
            const short centre[2] = {-3, 4};
            put(&turn, 8);
            put(centre, 4);
        }
        if (version > 5)
            data.push_back(1);
        return data;
    }

    // Makes the surfaces the drawing tests use as a page.
    std::unique_ptr<CDisplayManager> m_manager;
    px8test::CPageTreeTestView m_view;
    CPage* m_pPage = nullptr;
};

} // namespace

// Pins down the bytes of a newly made picture, so a changed default or a moved field shows at
// once.
TEST_F(PictureObjectTest, ANewPictureRecordIsExact)
{
    CPictureObject* pPicture = Picture("Picture");
    ASSERT_NE(pPicture, nullptr);
    const std::vector<BYTE> record = px8test::RecordOf(pPicture);
    // 22 header bytes and 52 of data. The whole record is not compared, since the kind record is
    // one part of it.
    const BYTE kind[] = {52,   0,    0,    0, // data length
                         0xC0, 0x48, 0x45, 0xC8, 0xB0, 0x25, 0xD0, 0x11, 0x89,
                         0xC3, 0x44, 0x45, 0x53, 0x54, 0,    0,    6,    0, // version
                         0,    0,    0,    0,    100,  0,    50,   0,       // rectangle
                         0,    0,                                           // empty path
                         0,    0,                                           // record word
                         0x1B, 0,    0,    0,                               // flags
                         0xFF, 0xFF, 0xFF, 0xFF,                            // no transparent colour
                         0,    0,    0,    0,                               // natural size
                         0,                                                 // no hot spots
                         0,    0,                                           // empty alpha path
                         0,    0,                                           // Scroll, DragScroll
                         15,   0,    0,    0,    0,    0, // bar size, start positions
                         0,    0,    20,   0,             // XWrapAround, AutoScroll, border
                         0,    0,    0,    0,    0,    0,    0,    0, // no turn
                         0,    0,    0,    0,                         // centre offset
                         0};                                          // Expanded
    const auto at = std::search(record.begin(), record.end(), kind + 4, kind + 20);
    ASSERT_NE(at, record.end());
    // Both bounds are checked before the comparison, which starts 4 bytes before the id and runs
    // for the size of the array.
    ASSERT_GE(at - record.begin(), 4);
    ASSERT_GE(record.end() - at, static_cast<long>(sizeof(kind) - 4));
    EXPECT_TRUE(std::equal(std::begin(kind), std::end(kind), at - 4));
}

TEST_F(PictureObjectTest, RecordCarriesHotSpotsAndScrollBars)
{
    CPictureObject* pPicture = Picture("Picture", {0, 0, 200, 100});
    HotSpot(pPicture, {20, 10, 60, 30});
    HotSpot(pPicture, {100, 50, 150, 90});
    // Wrappers hold each spot's edges as fractions of the picture's rectangle. In 200 x 100, a
    // left edge of 20 becomes 0.1 and a bottom edge of 90 becomes 0.9, the values the copy must
    // show after loading.
    pPicture->BuildHotSpotWrappers();
    ASSERT_EQ(pPicture->GetHotSpotWrappers().size(), 2u);
    pPicture->PutDragScroll(1);
    pPicture->put_ScrollBarColor(0x00ABCDEF);

    CPictureObject* pCopy = Picture("Copy");
    ASSERT_EQ(px8test::LoadRecord(pCopy, px8test::RecordOf(pPicture)), 1);
    ASSERT_NE(pCopy->GetSubObjectList(), nullptr);
    ASSERT_NE(pCopy->GetSubObjectList()->GetObjectAt(1), nullptr);
    EXPECT_EQ(pCopy->GetSubObjectList()->GetObjectAt(1)->GetRect().left, 100);
    ASSERT_EQ(pCopy->GetHotSpotWrappers().size(), 2u);
    EXPECT_FLOAT_EQ(pCopy->GetHotSpotWrappers()[0].left, 0.1f);
    EXPECT_FLOAT_EQ(pCopy->GetHotSpotWrappers()[1].bottom, 0.9f);
    EXPECT_EQ(pCopy->GetDragScroll(), 1);
    ASSERT_NE(pCopy->GetVerticalBar(), nullptr);
    EXPECT_EQ(pCopy->GetVerticalBar()->GetBarColor(), 0x00ABCDEFu);
    // Comparing the written bytes also catches fields that the checks above do not name.
    EXPECT_EQ(px8test::RecordOf(pCopy), px8test::RecordOf(pPicture)) << "written back the same";
}

TEST_F(PictureObjectTest, OlderRecordsReadWhatTheyHave)
{
    // One real record supplies the surrounding bytes, and each version's kind data is put into it
    // in turn.
    const std::vector<BYTE> base = px8test::RecordOf(Picture("Base"));
    for (WORD version = 1; version <= 6; ++version) {
        SCOPED_TRACE(version);
        CPictureObject* pPicture = Picture(("Old" + std::to_string(version)).c_str());
        ASSERT_EQ(px8test::LoadRecord(pPicture, WithKindRecord(base, version, KindData(version))),
                  1);
        EXPECT_EQ(pPicture->GetRect().right, 110);
        EXPECT_STREQ(pPicture->GetPath().c_str(), "a.raw");
        EXPECT_EQ(pPicture->GetRecordWord(), 0x1234);
        EXPECT_EQ(pPicture->GetFlags(), 0x40u);
        EXPECT_EQ(pPicture->GetTransparentColorValue(), 0x00123456u);
        EXPECT_EQ(pPicture->GetPicHeight(), 40);
        EXPECT_STREQ(pPicture->GetPictureAlphaPath().c_str(), version > 1 ? "m.raw" : "");
        // A field the version lacks must hold its default: bar size 15, start position 0, border
        // 20 and no turn, the same values a new picture's record carries.
        EXPECT_EQ(pPicture->GetScrollbarSize(), version > 2 ? 22 : 15);
        EXPECT_EQ(pPicture->GetScrollYStart(), version > 2 ? 9 : 0);
        EXPECT_EQ(pPicture->GetXWrapAround(), version > 3 ? 1 : 0);
        EXPECT_EQ(pPicture->GetAutoScrollBorder(), version > 3 ? 33 : 20);
        EXPECT_EQ(pPicture->GetRotation(), version > 4 ? 12.5 : 0.0);
        EXPECT_EQ(pPicture->GetExpanded(), version > 5 ? 1 : 0);
        // The data sets neither Scroll nor DragScroll, so no bar is made even for the versions
        // that carry scroll settings.
        EXPECT_EQ(pPicture->GetHorizontalBar(), nullptr);
    }
    // A record that ends inside the kind's data fails.
    std::vector<BYTE> cut = WithKindRecord(base, 6, KindData(6));
    const GUID id = CPictureObject::kKindId;
    const auto* idBytes = reinterpret_cast<const BYTE*>(&id);
    const auto at = std::search(cut.begin(), cut.end(), idBytes, idBytes + 16);
    ASSERT_NE(at, cut.end());
    // Keeps 30 of the 62 data bytes, while the kind record's own length still says 62.
    cut.erase(at + 16 + 2 + 30, cut.end());
    // The outer length is corrected for the shorter record, leaving out its own 22-byte header.
    // The record then ends where it says it does, and the one thing wrong is the kind data running
    // past that end.
    const auto length = static_cast<DWORD>(cut.size() - 22);
    std::memcpy(cut.data(), &length, 4);
    EXPECT_NE(px8test::LoadRecord(Picture("Short"), cut), 1);
}

TEST_F(PictureObjectTest, StoredFormKeepsSettingsAndMissingBarColours)
{
    CPictureObject* pPicture = Picture("Picture");
    PutPath(pPicture, "pictures/a.raw");
    pPicture->put_TransparentColor(0x00FF0000);
    pPicture->put_RotateCenterX(5);
    pPicture->PutScroll(1);
    pPicture->put_ScrollButtonColor(0x00112233);
    pPicture->PutScrollbarSize(30);

    CBinStorageManager manager(m_pDocument->GetPOM());
    // The storage is used directly by the copy's Load, without going through a stream.
    CStorage* pStorage = manager.CreateStorage(pPicture);
    ASSERT_TRUE(pPicture->Save(pStorage, false));
    CPictureObject* pCopy = Picture("Copy");
    ASSERT_TRUE(pCopy->Load(pStorage));
    EXPECT_STREQ(pCopy->GetPath().c_str(), "pictures/a.raw");
    EXPECT_EQ(pCopy->GetTransparentColorValue(), 0x00FF0000u);
    EXPECT_EQ(pCopy->GetRotationCenterOffset().x, 5);
    EXPECT_EQ(pCopy->GetScroll(), 1);
    EXPECT_EQ(pCopy->GetScrollbarSize(), 30);
    ASSERT_NE(pCopy->GetVerticalBar(), nullptr);
    EXPECT_EQ(pCopy->GetVerticalBar()->GetButtonColor(), 0x00112233u);

    // A storage without the bar colours leaves the bars' own colours.
    CStorage* pBare = manager.CreateStorage(pCopy);
    pBare->Save("Scroll", static_cast<LONG>(1));
    CPictureObject* pThird = Picture("Third");
    // Set before loading, so the check below shows that missing colour keys do not overwrite a
    // colour already there.
    pThird->put_ScrollBarColor(0x00445566);
    ASSERT_TRUE(pThird->Load(pBare));
    EXPECT_EQ(pThird->GetHorizontalBar()->GetBarColor(), 0x00445566u);
}

TEST_F(PictureObjectTest, ScriptLimits)
{
    CPictureObject* pPicture = Picture("Picture", {0, 0, 300, 300});
    // Pairs of the size asked for and the size kept: 5 is raised to the lower limit of 8, 60 is
    // cut to the upper limit of 50, and 20 passes unchanged.
    const std::pair<short, short> sizes[] = {{5, 8}, {60, 50}, {20, 20}};
    for (auto [size, expected] : sizes) {
        pPicture->PutScrollbarSize(size);
        EXPECT_EQ(pPicture->GetScrollbarSize(), expected) << size;
    }
    // Starts at 7 so the test can tell a written 0 from a value left alone. Without a bar, setting
    // a position fails but reading one succeeds with 0.
    LONG position = 7;
    EXPECT_EQ(pPicture->put_ScrollX(3), E_FAIL) << "no bar";
    EXPECT_EQ(pPicture->get_ScrollX(&position), S_OK);
    EXPECT_EQ(position, 0);

    SHORT transparent = 1;
    pPicture->get_Transparent(&transparent);
    EXPECT_EQ(transparent, 0);
    // The top byte marks the colour as not in use. Turning transparency on clears that byte and
    // keeps the colour, so 0x80FF00FF becomes 0x00FF00FF.
    pPicture->put_TransparentColor(0x80FF00FF);
    pPicture->put_Transparent(1);
    EXPECT_EQ(pPicture->GetTransparentColorValue(), 0x00FF00FFu);
    ULONG colour = 0;
    pPicture->get_ScrollBarColor(&colour);
    EXPECT_EQ(colour, 0xF08080u) << "the default without bars";

    pPicture->put_Rotate(30.0);
    EXPECT_EQ(pPicture->GetRotation(), 30.0);
    HotSpot(pPicture, {10, 10, 20, 20});
    // Asks for the angle the picture already has. With a hot spot in the list the result is 0, so
    // the earlier turn is dropped as well.
    pPicture->put_Rotate(30.0);
    EXPECT_EQ(pPicture->GetRotation(), 0.0) << "a picture with hot spots does not turn";

    // By name through the picture's own interface and the common one.
    IDispatch* pDispatch = static_cast<IScriptLayoutObject*>(pPicture);
    for (const char16_t* name : {u"Path", u"TransparentColor", u"ScrollY", u"Opacity"}) {
        DISPID id = 0;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        EXPECT_EQ(pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    }
}

TEST_F(PictureObjectTest, ScrollBarsFollowThePictureSize)
{
    // 400 x 300 in a 300 x 300 object overflows in width alone. The horizontal range is the hidden
    // part, 400 - 300 = 100.
    const std::string path =
        WritePicture("wide.raw", 400, 300, [](int x, int) { return RGB(x % 256, 0, 0); });
    CPictureObject* pPicture = Picture("Picture", {0, 0, 300, 300});
    pPicture->PutScroll(1);
    PutPath(pPicture, path);
    pPicture->LoadPicture();
    EXPECT_EQ(pPicture->GetPicWidth(), 400);
    EXPECT_TRUE(pPicture->HorizontalOverflow());
    // The height equals the object's, which does not count as overflow, even though the horizontal
    // bar then covers the lowest 15 rows.
    EXPECT_FALSE(pPicture->VerticalOverflow());
    EXPECT_EQ(pPicture->GetHorizontalBar()->GetRange(), 100);
    RECT view = {};
    pPicture->ViewRect(&view);
    EXPECT_EQ(view.right, 300);
    EXPECT_EQ(view.bottom, 300 - 15);

    CPictureObject* pBoth = Picture("Both", {0, 0, 200, 200});
    pBoth->PutScroll(1);
    PutPath(pBoth, path);
    pBoth->LoadPicture();
    // Both directions overflow 200 x 200, so each bar takes its 15 pixels and the view is 185 x
    // 185.
    pBoth->ViewRect(&view);
    EXPECT_EQ(view.right, 185);
    EXPECT_EQ(view.bottom, 185);

    // The range is worked out when the picture is loaded, so it is loaded again after the setting
    // changes. Wrapped, the range is the full width of 400 instead of the hidden part.
    pBoth->PutXWrapAround(1);
    pBoth->LoadPicture();
    EXPECT_EQ(pBoth->GetHorizontalBar()->GetRange(), 400) << "a wrapped picture scrolls round";
}

TEST_F(PictureObjectTest, HotSpotsFollowThePicture)
{
    CPictureObject* pPicture = Picture("Picture", {0, 0, 200, 100});
    CBoxObject* pFirst = HotSpot(pPicture, {20, 10, 60, 30});
    CBoxObject* pSecond = HotSpot(pPicture, {100, 50, 150, 90});
    pPicture->BuildHotSpotWrappers();
    // Added after the wrappers were built, so it has none and must keep its rectangle when the
    // picture grows.
    CBoxObject* pThird = HotSpot(pPicture, {0, 0, 10, 10});
    pPicture->Animate({0, 0, 400, 200}, &m_view);
    // Animate gives the picture its new rectangle, and after this call the spots stand at their
    // fractions of it: left 20 / 200 x 400 = 40, bottom 30 / 100 x 200 = 60, right 150 / 200 x 400
    // = 300.
    pPicture->EnsurePicture(&m_view);
    EXPECT_EQ(pFirst->GetRect().left, 40);
    EXPECT_EQ(pFirst->GetRect().bottom, 60);
    EXPECT_EQ(pSecond->GetRect().right, 300);
    EXPECT_EQ(pThird->GetRect().right, 10) << "an object without a wrapper stays";

    // A narrow picture scrolled: the spots are limited to its width.
    CPictureObject* pNarrow = Picture("Narrow", {0, 0, 100, 100});
    pNarrow->PutDragScroll(1);
    const std::string path = WritePicture("narrow.raw", 50, 200, [](int, int) { return 0; });
    PutPath(pNarrow, path);
    pNarrow->LoadPicture();
    // The picture is 50 wide in an object of 100, so a spot may reach no further than 0.5. This
    // one runs from 0.8 to 1.0; its right edge is brought to 0.5 and its left to 0.3, keeping the
    // width of 0.2.
    HotSpot(pNarrow, {80, 0, 100, 10});
    pNarrow->BuildHotSpotWrappers();
    ASSERT_EQ(pNarrow->GetHotSpotWrappers().size(), 1u);
    EXPECT_FLOAT_EQ(pNarrow->GetHotSpotWrappers()[0].right, 0.5f);
    EXPECT_FLOAT_EQ(pNarrow->GetHotSpotWrappers()[0].left, 0.3f) << "moved back keeping size";
}

TEST_F(PictureObjectTest, PicturesDrawTiledKeyedTurnedAndScrolled)
{
    Held<CAdvSurface> page(m_manager->CreateAdvSurface(260, 120, false));
    page.p->Fill(nullptr, RGB(200, 200, 200), nullptr);

    // A 10 x 10 picture with a dark corner pixel tiled on 25 x 25: nine copies.
    const std::string tile = WritePicture("tile.raw", 10, 10, [](int x, int y) {
        return x == 0 && y == 0 ? RGB(0, 0, 128) : RGB(255, 220, 0);
    });
    CPictureObject* pTiled = Picture("Tiled", {10, 10, 35, 35});
    pTiled->PutTile(1);
    PutPath(pTiled, tile);
    pTiled->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    int corners = 0;
    for (int y = 10; y < 35; ++y)
        for (int x = 10; x < 35; ++x)
            corners += (SurfaceFixture::Pixel(page.p, x, y) & 0xFFFFFF) == 0x000080 ? 1 : 0;
    EXPECT_EQ(corners, 9);
    // The third copy would reach x 40 if it were not cut at the object's right edge of 35.
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 35, 20) & 0xFFFFFF, 0xC8C8C8u) << "clipped";

    // The key colour inside a picture is shown as its neighbour; a transparent colour is not.
    const std::string keyed = WritePicture(
        "keyed.raw", 20, 20, [](int x, int) { return x < 10 ? RGB(255, 0, 255) : RGB(0, 160, 0); });
    CPictureObject* pKeyed = Picture("Keyed", {50, 10, 70, 30});
    PutPath(pKeyed, keyed);
    pKeyed->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    // Column 52 falls in the magenta half of the file. 0xFF00FF is the drawing key, so it comes
    // out as 0xFE00FE and stays visible.
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 52, 20) & 0xFFFFFF, 0xFE00FEu);
    CPictureObject* pClear = Picture("Clear", {80, 10, 100, 30});
    PutPath(pClear, keyed);
    pClear->put_TransparentColor(RGB(0, 160, 0));
    pClear->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    // Column 95 is source column 15, in the green half that was made transparent, so the grey page
    // shows through.
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 95, 20) & 0xFFFFFF, 0xC8C8C8u) << "see-through";

    // Stretched and turned.
    const std::string arrow = WritePicture("arrow.raw", 40, 20, [](int x, int y) {
        return y > 7 && y < 13 ? RGB(200, 0, 0) : (x > 30 ? RGB(0, 0, 200) : RGB(255, 255, 255));
    });
    // The 40 x 20 picture is stretched to 80 x 40 and turned about its centre at 160, 50. It then
    // covers x 140 to 180 and y 10 to 90, so the point 125, 35, inside the unturned rectangle,
    // must still be page.
    CPictureObject* pTurned = Picture("Turned", {120, 30, 200, 70});
    PutPath(pTurned, arrow);
    pTurned->put_Rotate(90.0);
    pTurned->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 160, 50) & 0xFFFFFF, 0xC80000u) << "the centre";
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 125, 35) & 0xFFFFFF, 0xC8C8C8u)
        << "the unturned corner is left";

    // Scrolled by 100 with both bars.
    const std::string big =
        WritePicture("big.raw", 200, 200, [](int x, int y) { return RGB(x, y, 128); });
    CPictureObject* pScrolled = Picture("Scrolled", {210, 10, 250, 110});
    pScrolled->PutScroll(1);
    PutPath(pScrolled, big);
    // Loaded before the scroll position is set, because loading gives the bar its range from the
    // picture's size.
    pScrolled->LoadPicture();
    pScrolled->put_ScrollX(100);
    pScrolled->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    // The first pixel shows source column 100, row 0, which the file defines as RGB(100, 0, 128),
    // or 0x640080.
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 210, 10) & 0xFFFFFF, 0x640080u)
        << "the picture from x 100";
    // The vertical bar takes the object's last 15 columns, x 235 to 250.
    EXPECT_NE(SurfaceFixture::Pixel(page.p, 248, 50) & 0xFFFFFF, 0xC8C8C8u) << "a bar";
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/pictures.png", 3));
}

TEST_F(PictureObjectTest, AnUnreadablePictureDrawsNothing)
{
    Held<CAdvSurface> page(m_manager->CreateAdvSurface(40, 40, false));
    page.p->Fill(nullptr, RGB(1, 2, 3), nullptr);
    const std::string path = m_folder.Path("broken.raw");
    // Two bytes of a five-byte header. The length is given explicitly because the second byte is
    // zero and would end a C string.
    std::ofstream(path, std::ios::binary).write("\x10\x00", 2);
    CPictureObject* pPicture = Picture("Broken", {0, 0, 40, 40});
    PutPath(pPicture, path);
    pPicture->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    // The failed attempt still counts as loaded, with no surface. The page keeps its fill, and the
    // object still answers for points within its rectangle.
    EXPECT_TRUE(pPicture->IsLoaded());
    EXPECT_EQ(pPicture->GetPictureSurface(), nullptr);
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 20, 20) & 0xFFFFFF, 0x010203u);
    EXPECT_TRUE(pPicture->InsideObj({20, 20}));
}

namespace {

/// A metafile of a 96 x 96 pixel frame holding one gradient-fill record (with the vertex count
/// it claims) before its end.
std::vector<BYTE> PictureGradientEmf(ULONG mode, const std::vector<TRIVERTEX>& vertices,
                                     const std::vector<ULONG>& mesh, DWORD claimedVertices)
{
    // Metafile frames are in hundredths of a millimetre, so 2540 is one inch, or 96 pixels at 96
    // dots an inch.
    const RECT frame = {0, 0, 2540, 2540};
    HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    HENHMETAFILE empty = CloseEnhMetaFile(recorder);
    // Asked once for the size and once for the bytes. The empty metafile supplies a valid header
    // and end record to build around.
    std::vector<BYTE> bits(GetEnhMetaFileBits(empty, 0, nullptr));
    GetEnhMetaFileBits(empty, static_cast<UINT>(bits.size()), bits.data());
    DeleteEnhMetaFile(empty);

    // A triangle takes three vertex indices and a rectangle two, so a mesh of six indices holds
    // two triangles and a mesh of two holds one rectangle.
    const ULONG entries =
        static_cast<ULONG>(mesh.size() / (mode == GRADIENT_FILL_TRIANGLE ? 3 : 2));
    // The fixed part of the record up to the vertices, zeroed. The vertices and then the mesh are
    // appended in the order the record format has them.
    std::vector<BYTE> record(offsetof(EMRGRADIENTFILL, Ver));
    const auto put = [&record](size_t at, DWORD value) { std::memcpy(&record[at], &value, 4); };
    record.insert(record.end(), reinterpret_cast<const BYTE*>(vertices.data()),
                  reinterpret_cast<const BYTE*>(vertices.data() + vertices.size()));
    record.insert(record.end(), reinterpret_cast<const BYTE*>(mesh.data()),
                  reinterpret_cast<const BYTE*>(mesh.data() + mesh.size()));
    put(0, EMR_GRADIENTFILL);
    // Taken after both parts were appended, so the size covers them. It stays true even when the
    // vertex count is not.
    put(4, static_cast<DWORD>(record.size()));
    // The count claimed by the caller, which may differ from the number of vertices in the record;
    // this is how the test makes one that claims too much.
    put(offsetof(EMRGRADIENTFILL, nVer), claimedVertices);
    put(offsetof(EMRGRADIENTFILL, nTri), entries);
    put(offsetof(EMRGRADIENTFILL, ulMode), mode);

    // In before the closing record; the header counts the bytes and records.
    size_t at = 0;
    // Each record starts with its type and its size in bytes, so adding the size leads to the
    // next. A size of 0 would keep the walk in place for good, so it ends there too.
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
    DWORD total = 0;
    DWORD records = 0;
    // The header holds the file's size in bytes at offset 48 and its number of records at offset
    // 52. Both must include the added record for the file to be consistent.
    std::memcpy(&records, &bits[52], 4);
    total = static_cast<DWORD>(bits.size());
    ++records;
    std::memcpy(&bits[48], &total, 4);
    std::memcpy(&bits[52], &records, 4);
    return bits;
}

TRIVERTEX PictureVertex(LONG x, LONG y, COLORREF colour)
{
    // Vertex colours have 16 bits a channel, so the 8-bit value goes in the high byte: 255 becomes
    // 0xFF00.
    return {x,
            y,
            static_cast<COLOR16>(GetRValue(colour) << 8),
            static_cast<COLOR16>(GetGValue(colour) << 8),
            static_cast<COLOR16>(GetBValue(colour) << 8),
            0};
}

/// A view over a window of its own, counting the timers asked for and mapping colours by a
/// rule of the test.
class CPictureTimerView : public px8test::CPageTreeTestView
{
public:
    explicit CPictureTimerView(CPx8Document* pDocument)
        : CPageTreeTestView(pDocument)
    {
        // A real window is needed because the scrolling code compares the pointer's position with
        // it. It is created without WS_VISIBLE and destroyed with the view.
        m_hWnd = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr,
                                 nullptr, nullptr);
    }
    ~CPictureTimerView() override
    {
        if (m_hWnd)
            DestroyWindow(m_hWnd);
    }
    HWND GetWindowHandle() override { return m_hWnd; }
    long CreateTimer(CPx8TimerCallback*, DWORD period, int) override
    {
        // Notes the period and starts nothing, so a test has to call the picture's timer event
        // itself and decides when it happens.
        m_timers.push_back(period);
        return 1;
    }
    long MapColor(DWORD* pDest, const DWORD* pSource, int count, int) override
    {
        // Moves the key colour 0xFF00FF to its neighbour 0xFE00FE and copies other colours
        // unchanged.
        for (int i = 0; i < count; ++i)
            pDest[i] = pSource[i] == 0xFF00FF ? 0xFE00FE : pSource[i];
        return 0;
    }

    HWND m_hWnd = nullptr;
    // One entry for each timer asked for, in order, holding its period.
    std::vector<DWORD> m_timers;
};

} // namespace

TEST_F(PictureObjectTest, EnhancedMetafileGradientsAreFilledAndOverclaimedOnesSkipped)
{
    Held<CAdvSurface> page(m_manager->CreateAdvSurface(220, 100, false));
    page.p->Fill(nullptr, RGB(200, 200, 200), nullptr);
    struct Case
    {
        const char* name;
        ULONG mode;
        std::vector<TRIVERTEX> vertices;
        std::vector<ULONG> mesh;
        // The vertex count written in the record. The value 1000 also tells the loop below to use
        // a narrower object and a nearer right-hand sample.
        DWORD claimed;
        int left;
        COLORREF atLeft; // 8 px in from the left edge, mid-height
        COLORREF atRight;
    };
    // The first gradient runs from red to blue over 96 pixels: 8 in, blue is 255 x 8 / 96 = 21,
    // and 87 in it is 231. The second covers the square with two triangles of one green, so both
    // samples read the same.
    const std::vector<Case> cases = {
        {"across.emf",
         GRADIENT_FILL_RECT_H,
         {PictureVertex(0, 0, RGB(255, 0, 0)), PictureVertex(96, 96, RGB(0, 0, 255))},
         {0, 1},
         2,
         0,
         RGB(233, 0, 21),
         RGB(24, 0, 231)},
        {"triangles.emf",
         GRADIENT_FILL_TRIANGLE,
         {PictureVertex(0, 0, RGB(0, 200, 0)), PictureVertex(96, 0, RGB(0, 200, 0)),
          PictureVertex(0, 96, RGB(0, 200, 0)), PictureVertex(96, 96, RGB(0, 200, 0))},
         {0, 1, 2, 1, 3, 2},
         4,
         100,
         RGB(0, 200, 0),
         RGB(0, 200, 0)},
        // The record says it holds a thousand vertices: it is not read, nothing is drawn.
        {"overclaimed.emf",
         GRADIENT_FILL_RECT_H,
         {PictureVertex(0, 0, RGB(255, 0, 0)), PictureVertex(96, 96, RGB(0, 0, 255))},
         {0, 1},
         1000,
         200,
         RGB(200, 200, 200),
         RGB(200, 200, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> bits = PictureGradientEmf(c.mode, c.vertices, c.mesh, c.claimed);
        const std::string path = m_folder.Path(c.name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bits.data()), static_cast<long>(bits.size()));
        CPictureObject* pPicture =
            Picture(c.name, {c.left, 0, c.left + (c.claimed == 1000 ? 20 : 96), 96});
        PutPath(pPicture, path);
        pPicture->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
        // Holds for the record that claims too much as well: the file is still taken as a
        // metafile, and just the drawing is missing.
        EXPECT_TRUE(pPicture->IsMetafile());
        const COLORREF left = SurfaceFixture::Pixel(page.p, c.left + 8, 48) & 0xFFFFFF;
        const int right = c.claimed == 1000 ? c.left + 12 : c.left + 87;
        const COLORREF seenRight = SurfaceFixture::Pixel(page.p, right, 48) & 0xFFFFFF;
        // The surface's pixels are 0xRRGGBB.
        const auto near = [](DWORD pixel, COLORREF want) {
            return std::abs(static_cast<int>((pixel >> 16) & 0xFF) - GetRValue(want)) <= 3
                   && std::abs(static_cast<int>((pixel >> 8) & 0xFF) - GetGValue(want)) <= 3
                   && std::abs(static_cast<int>(pixel & 0xFF) - GetBValue(want)) <= 3;
        };
        EXPECT_TRUE(near(left, c.atLeft)) << std::hex << left;
        EXPECT_TRUE(near(seenRight, c.atRight)) << std::hex << seenRight;
    }
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/picture-emf-gradients.png", 3));
}

TEST_F(PictureObjectTest, SmoothScalingFiltersWherePlainScalingRepeatsPixels)
{
    // Smooth scaling draws through GDI+, found beside the program as the program finds it.
    HMODULE hGdiplus = LoadLibraryA("gdiplus.dll");
    ASSERT_NE(hGdiplus, nullptr) << "the test program runs beside the GDI+ library";
    // Loaded merely to show that it can be found, so it is released at once.
    FreeLibrary(hGdiplus);
    // Two by two black and white squares, scaled to 40 x 40.
    const std::string path = WritePicture("checker.raw", 2, 2, [](int x, int y) {
        return (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0);
    });
    struct Case
    {
        const char* name;
        short smooth;
        short tile;
        bool transparent;
        bool filtered;
    };
    // Of the four, just the first is blended. Tiling or a transparent colour leaves the pixels
    // unblended even though smooth scaling is asked for.
    const Case cases[] = {
        {"Smooth", 1, 0, false, true},
        {"Plain", 0, 0, false, false},
        {"SmoothTiled", 1, 1, false, false},
        {"SmoothKeyed", 1, 0, true, false},
    };
    Held<CAdvSurface> page(m_manager->CreateAdvSurface(200, 50, false));
    page.p->Fill(nullptr, RGB(200, 200, 200), nullptr);
    int left = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPictureObject* pPicture = Picture(c.name, {left, 5, left + 40, 45});
        PutPath(pPicture, path);
        pPicture->PutSmoothScaling(c.smooth);
        pPicture->PutTile(c.tile);
        // A colour the black and white picture does not contain, so no pixel disappears and the
        // case differs only in having a transparent colour set.
        if (c.transparent)
            pPicture->put_TransparentColor(RGB(1, 2, 3));
        pPicture->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
        ASSERT_NE(pPicture->GetPictureSurface(), nullptr);
        EXPECT_TRUE(pPicture->IsSurfaceAtObjectSize());
        int between = 0;
        // Reads one row across the object and counts greys that are neither nearly black nor
        // nearly white. Repeated pixels give none; a blended edge gives several.
        for (int x = left; x < left + 40; ++x) {
            const DWORD grey = SurfaceFixture::Pixel(page.p, x, 25) & 0xFF;
            between += grey > 20 && grey < 235 ? 1 : 0;
        }
        if (c.filtered)
            EXPECT_GT(between, 4) << "the edge between the squares is blended";
        else
            EXPECT_EQ(between, 0) << "the squares' pixels are only repeated";
        // Each object is 40 wide with a gap of 8. The fourth starts at 149 and ends at 189, within
        // the page's 200.
        left += 48;
    }
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/picture-smooth-scaling.png", 4));
}

TEST_F(PictureObjectTest, AutomaticScrollingSpeedsGrowTowardTheBorder)
{
    const std::string path = WritePicture("wide.raw", 400, 400, [](int, int) { return 0; });
    CPictureObject* pPicture = Picture("Auto", {100, 100, 300, 300});
    pPicture->PutAutoScroll(1);
    PutPath(pPicture, path);
    pPicture->LoadPicture();
    struct Case
    {
        POINT point;
        int x;
        int y;
    };
    // Border 20: 5 pixels in from the right edge gives (15 x 10) / 20 + 1 = 8.
    const Case cases[] = {
        {{295, 200}, 8, 0},   {{105, 200}, -8, 0},    {{200, 299}, 0, 10},
        {{200, 100}, 0, -11}, {{100, 100}, -11, -11}, {{200, 200}, 0, 0},
    };
    for (const Case& c : cases) {
        pPicture->CheckAutoScroll(c.point, &m_view);
        EXPECT_EQ(pPicture->GetAutoScrollSpeedX(), c.x) << c.point.x << "," << c.point.y;
        EXPECT_EQ(pPicture->GetAutoScrollSpeedY(), c.y) << c.point.x << "," << c.point.y;
    }

    // A picture no larger than its object does not scroll; a zone of no width holds no point.
    CPictureObject* pSmall = Picture("Small", {0, 0, 500, 500});
    pSmall->PutAutoScroll(1);
    PutPath(pSmall, path);
    pSmall->LoadPicture();
    // 5 pixels from the right edge, a place that would give speed 8 if the 400-pixel picture did
    // not already fit in 500.
    pSmall->CheckAutoScroll({495, 250}, &m_view);
    EXPECT_EQ(pSmall->GetAutoScrollSpeedX(), 0);
    EXPECT_FALSE(pSmall->IsAutoScrolling());
}

TEST_F(PictureObjectTest, AutomaticScrollingStepsWhileThePointerIsOverTheViewAndStopsAtRest)
{
    CPictureTimerView view(m_pDocument);
    ASSERT_NE(view.m_hWnd, nullptr);
    const std::string path = WritePicture("round.raw", 400, 300, [](int, int) { return 0; });
    CPictureObject* pPicture = Picture("Round", {100, 100, 300, 300});
    pPicture->PutAutoScroll(1);
    pPicture->PutXWrapAround(1);
    PutPath(pPicture, path);
    pPicture->LoadPicture();
    ASSERT_NE(pPicture->GetHorizontalBar(), nullptr);
    EXPECT_EQ(pPicture->GetHorizontalBar()->GetRange(), 400) << "wrapped: the whole width";

    // The timer's thread starts with a speed and ends itself once the speeds are back to 0.
    pPicture->CheckAutoScroll({295, 200}, &view);
    // The point in the border zone gives speed 8 and starts the timer thread; the point in the
    // middle puts the speeds back to 0.
    EXPECT_TRUE(pPicture->IsAutoScrolling());
    pPicture->CheckAutoScroll({200, 200}, &view);
    // The thread ends in its own time, so the test looks again after short sleeps. The number of
    // tries is limited, so a thread that does not end fails the check below rather than hanging
    // the test.
    for (int i = 0; i < 100000 && pPicture->IsAutoScrolling(); ++i)
        Sleep(1);
    EXPECT_FALSE(pPicture->IsAutoScrolling());

    // The steps themselves, driven here rather than by the thread: releasing the picture
    // stops the thread and keeps the speeds.
    pPicture->CheckAutoScroll({295, 200}, &view);
    pPicture->ReleasePicture();
    EXPECT_FALSE(pPicture->IsAutoScrolling());
    // Four short of the range of 400, so a step of 8 has to pass the end: 396 + 8 - 400 = 4.
    pPicture->GetHorizontalBar()->SetPosition(396);
    SetCursorPos(-50, -50);
    pPicture->AutoScrollTick();
    EXPECT_EQ(pPicture->GetHorizontalBar()->GetPosition(), 396) << "the pointer is outside";
    RECT window = {};
    GetWindowRect(view.m_hWnd, &window);
    // The same point as given to CheckAutoScroll, moved by the window's place on the screen, since
    // SetCursorPos takes screen coordinates.
    SetCursorPos(window.left + 295, window.top + 200);
    // Read just before the tick, so the check counts the single redraw that this one step asks
    // for.
    const int redraws = view.m_nObjectRedraws;
    pPicture->AutoScrollTick();
    EXPECT_EQ(pPicture->GetHorizontalBar()->GetPosition(), 4) << "on from the start";
    EXPECT_EQ(view.m_nObjectRedraws, redraws + 1);
    pPicture->AutoScrollTick();
    EXPECT_EQ(pPicture->GetHorizontalBar()->GetPosition(), 12);
}

TEST_F(PictureObjectTest, AHeldBarArrowRepeatsOnTheTimerUntilLetGo)
{
    CPictureTimerView view(m_pDocument);
    const std::string path = WritePicture("tall.raw", 100, 400, [](int, int) { return 0; });
    CPictureObject* pPicture = Picture("Held", {0, 0, 100, 100});
    pPicture->PutScroll(1);
    PutPath(pPicture, path);
    pPicture->LoadPicture();
    CPx8ScrollBar* pBar = pPicture->GetVerticalBar();
    ASSERT_NE(pBar, nullptr);
    // Set by hand because nothing is drawn here. The bar takes the object's last 15 columns, which
    // puts 92, 95 on the arrow at its lower end.
    pBar->SetBarRect({85, 0, 100, 100});
    ScrollBarResult press;
    pBar->OnLButtonDown(press, nullptr, {92, 95}); // the lower arrow
    // Read after the press, so the check below measures the timer's step of 1 alone, whatever the
    // press itself moved.
    const int afterPress = pBar->GetPosition();
    pPicture->TimerEvent(&view);
    EXPECT_EQ(pBar->GetPosition(), afterPress + 1);
    // While the arrow is held, a timer event asks for the next timer, with a period of 100; that
    // request keeps the repeat going.
    EXPECT_EQ(view.m_timers, std::vector<DWORD>{100});
    EXPECT_GT(view.m_nObjectRedraws, 0);
    ScrollBarResult release;
    pBar->OnLButtonUp(release, nullptr, {92, 95});
    // With the button up, this event must not ask again, so the number of timers stays at 1 and
    // the repeat ends.
    pPicture->TimerEvent(&view);
    EXPECT_EQ(view.m_timers.size(), 1u) << "let go: no new timer";
}

TEST_F(PictureObjectTest, RemappingAWindowsMetafileMapsItsColoursAndKeepsTheRest)
{
    // Background and text colours, a brush and a pen in the view's key colour, and a rectangle.
    const auto record = [](WORD function, const std::vector<WORD>& parameters) {
        // A record is counted in 16-bit words: two for its size, low word first, one for the
        // function and then the parameters. The size includes those first three words.
        std::vector<WORD> words = {static_cast<WORD>(3 + parameters.size()), 0, function};
        words.insert(words.end(), parameters.begin(), parameters.end());
        return words;
    };
    // A colour takes two words, low first, so the key 0x00FF00FF is 0x00FF twice. The text colour
    // is not the key and has to stay. The rectangle has 0x00FF as a coordinate, which must stay
    // too, as it is not a colour.
    const std::vector<std::vector<WORD>> records = {
        record(META_SETBKCOLOR, {0x00FF, 0x00FF}),
        record(META_SETTEXTCOLOR, {0x1234, 0x0056}),
        record(META_CREATEBRUSHINDIRECT, {BS_SOLID, 0x00FF, 0x00FF, 0}),
        record(META_CREATEPENINDIRECT, {PS_SOLID, 1, 0, 0x00FF, 0x00FF}),
        record(META_RECTANGLE, {40, 30, 10, 0x00FF}),
    };
    HDC recorder = CreateMetaFileA(nullptr);
    for (const std::vector<WORD>& words : records) {
        // Copied because PlayMetaFileRecord takes a pointer to a record that is not const.
        std::vector<WORD> copy = words;
        PlayMetaFileRecord(recorder, nullptr, reinterpret_cast<METARECORD*>(copy.data()), 1);
    }
    HMETAFILE source = CloseMetaFile(recorder);
    std::vector<BYTE> bits(GetMetaFileBitsEx(source, 0, nullptr));
    GetMetaFileBitsEx(source, static_cast<UINT>(bits.size()), bits.data());
    DeleteMetaFile(source);
    const std::string path = m_folder.Path("keyed.wmf");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bits.data()), static_cast<long>(bits.size()));

    CPictureTimerView view(m_pDocument);
    CPictureObject* pPicture = Picture("Metafile", {0, 0, 50, 50});
    PutPath(pPicture, path);
    pPicture->LoadPicture();
    ASSERT_NE(pPicture->GetWindowsMetafile(), nullptr);
    ASSERT_TRUE(pPicture->RemapMetafileColors(&view));
    // Asked for after the remapping, so the bytes read below are those of the metafile the picture
    // now holds.
    HMETAFILE remapped = pPicture->GetWindowsMetafile();
    std::vector<BYTE> after(GetMetaFileBitsEx(remapped, 0, nullptr));
    GetMetaFileBitsEx(remapped, static_cast<UINT>(after.size()), after.data());
    // Colours are replaced in place, so the size must not change, and the record positions stay
    // the same.
    ASSERT_EQ(after.size(), bits.size());
    // The records as they should come out: the key colour became its neighbour.
    std::vector<std::vector<WORD>> expected = records;
    // Words 0 to 2 are the size and function. A background colour therefore starts at word 3, a
    // brush colour at 4 after the style, and a pen colour at 6 after the style and the two width
    // words.
    expected[0][3] = 0x00FE;
    expected[0][4] = 0x00FE;
    expected[2][4] = 0x00FE;
    expected[2][5] = 0x00FE;
    expected[3][6] = 0x00FE;
    expected[3][7] = 0x00FE;
    // The header of a Windows metafile is nine words, 18 bytes, and the first record follows it
    // directly.
    size_t at = 18; // past the header
    for (const std::vector<WORD>& words : expected) {
        std::vector<WORD> seen(words.size());
        std::memcpy(seen.data(), &after[at], words.size() * 2);
        EXPECT_EQ(seen, words);
        at += words.size() * 2;
    }
    // Without a view there is nothing to map the colours with, and the call returns false.
    EXPECT_FALSE(pPicture->RemapMetafileColors(nullptr));
}
