// Pictures: both stored forms at every record version, hot spots in the record, script
// limits, scroll-bar set-up, and what a picture draws (tiled, keyed, turned, scrolled).

#include "PresentationFixture.h"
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

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

/// "width height" as 16-bit values, a bit count, then the rows top-down.
class CPictureTestLoader : public CImageLoader
{
public:
    BOOL Open(CPictorStream* pStream) override
    {
        BYTE header[5] = {};
        if (!pStream || pStream->Read(header, 5) != 5)
            return FALSE;
        m_nWidth = header[0] | (header[1] << 8);
        m_nHeight = header[2] | (header[3] << 8);
        m_nBitsPrPixel = header[4];
        m_rows.resize(static_cast<size_t>(m_nWidth * m_nHeight * m_nBitsPrPixel / 8));
        return pStream->Read(m_rows.data(), static_cast<long>(m_rows.size()))
               == static_cast<long>(m_rows.size());
    }
    BOOL ReadImage(CDib* pDib, void*) override
    {
        if (!pDib->Create(m_nWidth, m_nHeight, m_nBitsPrPixel, true))
            return FALSE;
        const int rowBytes = m_nWidth * m_nBitsPrPixel / 8;
        for (int y = 0; y < m_nHeight; ++y)
            std::memcpy(pDib->GetBits() + y * pDib->GetBytesPerRow(), &m_rows[y * rowBytes],
                        rowBytes);
        return TRUE;
    }

private:
    std::vector<BYTE> m_rows;
};

class CPictureTestModule : public CImageLoaderModule
{
public:
    CImageLoader* CreateLoader(const char* pszExt) override
    {
        return pszExt && std::strcmp(pszExt, ".raw") == 0 ? new CPictureTestLoader : nullptr;
    }
    BOOL GetFormat(char* pszExt, char* pszText, int index) override
    {
        if (index != 0)
            return FALSE;
        std::strcpy(pszExt, ".raw");
        std::strcpy(pszText, "Raw pictures");
        return TRUE;
    }
};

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
        CPictor::GetPictor()->AddModule(new CPictureTestModule);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("pictures.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    ~PictureObjectTest() override
    {
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
        Close();
        CPictor::Shutdown();
    }
    CPictureObject* Picture(const char* pszName, const RECT& rect = {0, 0, 100, 50})
    {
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
        std::vector<BYTE> file = {static_cast<BYTE>(width), static_cast<BYTE>(width >> 8),
                                  static_cast<BYTE>(height), static_cast<BYTE>(height >> 8), 24};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF c = colour(x, y);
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
        auto at = std::search(record.begin(), record.end(), idBytes, idBytes + 16);
        EXPECT_NE(at, record.end());
        const size_t kindAt = static_cast<size_t>(at - record.begin()) - 4;
        DWORD oldLength = 0;
        std::memcpy(&oldLength, &record[kindAt], 4);
        std::vector<BYTE> kind(4 + 16 + 2);
        const auto newLength = static_cast<DWORD>(data.size());
        std::memcpy(&kind[0], &newLength, 4);
        std::memcpy(&kind[4], idBytes, 16);
        std::memcpy(&kind[20], &version, 2);
        kind.insert(kind.end(), data.begin(), data.end());
        record.erase(record.begin() + static_cast<long>(kindAt),
                     record.begin() + static_cast<long>(kindAt + 22 + oldLength));
        record.insert(record.begin() + static_cast<long>(kindAt), kind.begin(), kind.end());
        DWORD outer = 0;
        std::memcpy(&outer, &record[0], 4);
        outer = outer - oldLength + newLength;
        std::memcpy(&record[0], &outer, 4);
        return record;
    }
    /// Kind data of a record version without hot spots or scroll bars.
    static std::vector<BYTE> KindData(WORD version)
    {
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

    std::unique_ptr<CDisplayManager> m_manager;
    px8test::CPageTreeTestView m_view;
    CPage* m_pPage = nullptr;
};

} // namespace

TEST_F(PictureObjectTest, ANewPictureRecordIsExact)
{
    CPictureObject* pPicture = Picture("Picture");
    ASSERT_NE(pPicture, nullptr);
    const std::vector<BYTE> record = px8test::RecordOf(pPicture);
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
    ASSERT_GE(at - record.begin(), 4);
    ASSERT_GE(record.end() - at, static_cast<long>(sizeof(kind) - 4));
    EXPECT_TRUE(std::equal(std::begin(kind), std::end(kind), at - 4));
}

TEST_F(PictureObjectTest, RecordCarriesHotSpotsAndScrollBars)
{
    CPictureObject* pPicture = Picture("Picture", {0, 0, 200, 100});
    HotSpot(pPicture, {20, 10, 60, 30});
    HotSpot(pPicture, {100, 50, 150, 90});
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
    EXPECT_EQ(px8test::RecordOf(pCopy), px8test::RecordOf(pPicture)) << "written back the same";
}

TEST_F(PictureObjectTest, OlderRecordsReadWhatTheyHave)
{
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
        EXPECT_EQ(pPicture->GetScrollbarSize(), version > 2 ? 22 : 15);
        EXPECT_EQ(pPicture->GetScrollYStart(), version > 2 ? 9 : 0);
        EXPECT_EQ(pPicture->GetXWrapAround(), version > 3 ? 1 : 0);
        EXPECT_EQ(pPicture->GetAutoScrollBorder(), version > 3 ? 33 : 20);
        EXPECT_EQ(pPicture->GetRotation(), version > 4 ? 12.5 : 0.0);
        EXPECT_EQ(pPicture->GetExpanded(), version > 5 ? 1 : 0);
        EXPECT_EQ(pPicture->GetHorizontalBar(), nullptr);
    }
    // A record that ends inside the kind's data fails.
    std::vector<BYTE> cut = WithKindRecord(base, 6, KindData(6));
    const GUID id = CPictureObject::kKindId;
    const auto* idBytes = reinterpret_cast<const BYTE*>(&id);
    const auto at = std::search(cut.begin(), cut.end(), idBytes, idBytes + 16);
    ASSERT_NE(at, cut.end());
    cut.erase(at + 16 + 2 + 30, cut.end());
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
    pThird->put_ScrollBarColor(0x00445566);
    ASSERT_TRUE(pThird->Load(pBare));
    EXPECT_EQ(pThird->GetHorizontalBar()->GetBarColor(), 0x00445566u);
}

TEST_F(PictureObjectTest, ScriptLimits)
{
    CPictureObject* pPicture = Picture("Picture", {0, 0, 300, 300});
    const std::pair<short, short> sizes[] = {{5, 8}, {60, 50}, {20, 20}};
    for (auto [size, expected] : sizes) {
        pPicture->PutScrollbarSize(size);
        EXPECT_EQ(pPicture->GetScrollbarSize(), expected) << size;
    }
    LONG position = 7;
    EXPECT_EQ(pPicture->put_ScrollX(3), E_FAIL) << "no bar";
    EXPECT_EQ(pPicture->get_ScrollX(&position), S_OK);
    EXPECT_EQ(position, 0);

    SHORT transparent = 1;
    pPicture->get_Transparent(&transparent);
    EXPECT_EQ(transparent, 0);
    pPicture->put_TransparentColor(0x80FF00FF);
    pPicture->put_Transparent(1);
    EXPECT_EQ(pPicture->GetTransparentColorValue(), 0x00FF00FFu);
    ULONG colour = 0;
    pPicture->get_ScrollBarColor(&colour);
    EXPECT_EQ(colour, 0xF08080u) << "the default without bars";

    pPicture->put_Rotate(30.0);
    EXPECT_EQ(pPicture->GetRotation(), 30.0);
    HotSpot(pPicture, {10, 10, 20, 20});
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
    const std::string path =
        WritePicture("wide.raw", 400, 300, [](int x, int) { return RGB(x % 256, 0, 0); });
    CPictureObject* pPicture = Picture("Picture", {0, 0, 300, 300});
    pPicture->PutScroll(1);
    PutPath(pPicture, path);
    pPicture->LoadPicture();
    EXPECT_EQ(pPicture->GetPicWidth(), 400);
    EXPECT_TRUE(pPicture->HorizontalOverflow());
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
    pBoth->ViewRect(&view);
    EXPECT_EQ(view.right, 185);
    EXPECT_EQ(view.bottom, 185);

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
    CBoxObject* pThird = HotSpot(pPicture, {0, 0, 10, 10});
    pPicture->Animate({0, 0, 400, 200}, &m_view);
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
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 35, 20) & 0xFFFFFF, 0xC8C8C8u) << "clipped";

    // The key colour inside a picture is shown as its neighbour; a transparent colour is not.
    const std::string keyed = WritePicture(
        "keyed.raw", 20, 20, [](int x, int) { return x < 10 ? RGB(255, 0, 255) : RGB(0, 160, 0); });
    CPictureObject* pKeyed = Picture("Keyed", {50, 10, 70, 30});
    PutPath(pKeyed, keyed);
    pKeyed->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 52, 20) & 0xFFFFFF, 0xFE00FEu);
    CPictureObject* pClear = Picture("Clear", {80, 10, 100, 30});
    PutPath(pClear, keyed);
    pClear->put_TransparentColor(RGB(0, 160, 0));
    pClear->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 95, 20) & 0xFFFFFF, 0xC8C8C8u) << "see-through";

    // Stretched and turned.
    const std::string arrow = WritePicture("arrow.raw", 40, 20, [](int x, int y) {
        return y > 7 && y < 13 ? RGB(200, 0, 0) : (x > 30 ? RGB(0, 0, 200) : RGB(255, 255, 255));
    });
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
    pScrolled->LoadPicture();
    pScrolled->put_ScrollX(100);
    pScrolled->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 210, 10) & 0xFFFFFF, 0x640080u)
        << "the picture from x 100";
    EXPECT_NE(SurfaceFixture::Pixel(page.p, 248, 50) & 0xFFFFFF, 0xC8C8C8u) << "a bar";
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/pictures.png", 3));
}

TEST_F(PictureObjectTest, AnUnreadablePictureDrawsNothing)
{
    Held<CAdvSurface> page(m_manager->CreateAdvSurface(40, 40, false));
    page.p->Fill(nullptr, RGB(1, 2, 3), nullptr);
    const std::string path = m_folder.Path("broken.raw");
    std::ofstream(path, std::ios::binary).write("\x10\x00", 2);
    CPictureObject* pPicture = Picture("Broken", {0, 0, 40, 40});
    PutPath(pPicture, path);
    pPicture->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_TRUE(pPicture->IsLoaded());
    EXPECT_EQ(pPicture->GetPictureSurface(), nullptr);
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 20, 20) & 0xFFFFFF, 0x010203u);
    EXPECT_TRUE(pPicture->InsideObj({20, 20}));
}
