// Relief overlays: the relief table, tiling, rebuilding on a new depth or size, both stored
// forms, and what an overlay draws over a page.

#include "PresentationFixture.h"
#include "RawPictureLoader.h"
#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Pictor/Dib.h>
#include <Pictor/ImageLoader.h>
#include <Pictor/ImageLoaderModule.h>
#include <Pictor/Pictor.h>
#include <Pictor/PictorStream.h>
#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/BumpmapObject.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Vault/BinStorageManager.h>

#include <oleauto.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

/// 0x00RRGGBB: red grows to the right, blue fades downwards.
DWORD BumpmapPagePixel(int x, int y)
{
    // Red is 40 + x and blue is 200 - y, so the value at (12, 12) is 52, 90, 188, or 0x345ABC. The
    // sums must stay within a byte: x may go up to 215 and y up to 200. The 200 x 100 page drawn
    // below reaches at most 239 in red and falls to 101 in blue.
    return static_cast<DWORD>(((40 + x) << 16) | (90 << 8) | (200 - y));
}

// Keeps one page loaded and shown for the whole test, since drawing, animation and hiding all take
// m_view. Tests add objects through Relief(), give them a grey picture with WritePicture() and
// PutPath(), and then either load and build by hand or let DrawPlug do both.
class BumpmapObjectTest : public px8test::PresentationTest
{
protected:
    BumpmapObjectTest()
        : m_manager(std::make_unique<CDisplayManager>())
        , m_view(nullptr)
    {
        // The kind is registered before the document exists, so that Relief() can later create
        // objects by the name "Bumpmap". The picture module likewise has to follow
        // CPictor::Initialize(), because it is added to the object that GetPictor() returns.
        m_factory.RegisterComFactoryClass<CBumpmapObject>(CBumpmapObject::kKindId);
        CPictor::Initialize();
        CPictor::GetPictor()->AddModule(new px8test::CRawPictureModule);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("reliefs.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
        // Shown, so that scripts can set the opacity.
        m_pPage->PreparePage(&m_view);
    }
    // Undoes the constructor in reverse: the page leaves the view it was shown in, is released,
    // then the document closes, and the picture library shuts down last. A page that did not load
    // is skipped.
    ~BumpmapObjectTest() override
    {
        if (m_pPage) {
            m_pPage->UnPreparePage(&m_view);
            Pages().ReleasePage(m_pPage);
        }
        Close();
        CPictor::Shutdown();
    }
    // Appends at the end of the page: the new object is placed after the current tail, named by
    // its name, or after nothing when the list is empty. Returns null if the page does not create
    // an object of this kind, and then sets no rectangle.
    CBumpmapObject* Relief(const char* pszName, const RECT& rect)
    {
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        auto* pRelief =
            dynamic_cast<CBumpmapObject*>(m_pPage->CreateObject("Bumpmap", pszName, pszAfter));
        if (pRelief)
            pRelief->SetRect(rect);
        return pRelief;
    }
    /// A picture file of the given depth whose grey levels come from their positions.
    std::string WritePicture(const char* pszName, int width, int height, int bits,
                             const std::function<BYTE(int, int)>& grey)
    {
        // Five header bytes: width and height with the low byte first, then the bits per pixel. A
        // width of 300 would be stored as 44, 1.
        std::vector<BYTE> file = {static_cast<BYTE>(width), static_cast<BYTE>(width >> 8),
                                  static_cast<BYTE>(height), static_cast<BYTE>(height >> 8),
                                  static_cast<BYTE>(bits)};
        // Rows run top-down without padding. The grey value is written once for an 8-bit picture
        // and three times for a 24-bit one, so a 4 x 4 colour picture holds 48 bytes after its
        // header.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int b = 0; b < bits / 8; ++b)
                    file.push_back(grey(x, y));
        const std::string path = m_folder.Path(pszName);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is handed out.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
        return path;
    }
    // The string allocated here stays the caller's under COM rules for input arguments, so it is
    // freed once put_Path has returned.
    static void PutPath(CBumpmapObject* pRelief, const std::string& path)
    {
        CString text(path.c_str());
        BSTR value = text.AllocSysString();
        pRelief->put_Path(value);
        SysFreeString(value);
    }
    // Goes through the script interface rather than a setter of the object, so the tests take the
    // same way as a script. For a relief the opacity is also its depth.
    static void PutOpacity(CLayoutObject* pObject, LONG opacity)
    {
        EXPECT_EQ(static_cast<IScriptLayoutObject*>(pObject)->put_Opacity(opacity), S_OK);
    }
    // The coordinates count from the relief's own top-left corner, not the page's. The relief must
    // have been built already, as the pointer is used without a check.
    static BYTE AlphaAt(CBumpmapObject* pRelief, int x, int y)
    {
        return SurfaceFixture::Byte(pRelief->GetRelief()->GetAlphaChannel(), x, y);
    }

    std::unique_ptr<CDisplayManager> m_manager;
    CPage* m_pPage = nullptr;
    px8test::CPageTreeTestView m_view;
};

TEST_F(BumpmapObjectTest, GreyLevelsBecomeWhiteOrBlackAsOpaqueAsTheyAreFarFromTheMiddle)
{
    // The middle, both ends, and three pairs equally far from the middle: 160 and 96 are 32 away,
    // 192 and 64 are 64 away, 129 and 127 are 1 away. Members of a pair must get equal alpha but
    // opposite colours.
    const BYTE levels[] = {128, 255, 0, 160, 96, 192, 64, 129, 127};
    const std::string path =
        WritePicture("levels.raw", 9, 1, 8, [&](int x, int) { return levels[x]; });
    struct Case
    {
        LONG opacity;
        BYTE alpha[9];
    };
    // The values follow distance from 128 times depth / 25, capped at 255. At depth 50, grey 255
    // gives 127 * 2 = 254, while grey 0 gives 256 and is capped. At depth 100, a distance of 64
    // already reaches the cap.
    const Case cases[] = {
        {50, {0, 254, 255, 64, 64, 128, 128, 2, 2}},
        {25, {0, 127, 128, 32, 32, 64, 64, 1, 1}},
        {100, {0, 255, 255, 128, 128, 255, 255, 4, 4}},
    };
    for (const Case& c : cases) {
        CBumpmapObject* pRelief = Relief("Levels", {0, 0, 9, 1});
        PutOpacity(pRelief, c.opacity);
        PutPath(pRelief, path);
        // Loading and building are separate steps here, with no drawing involved. The picture has
        // to be there first, because the relief is computed from its grey levels.
        pRelief->LoadReliefPicture(&m_view);
        pRelief->BuildRelief(&m_view);
        ASSERT_NE(pRelief->GetRelief(), nullptr) << c.opacity;
        EXPECT_EQ(pRelief->GetDepth(), c.opacity);
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(AlphaAt(pRelief, x, 0), c.alpha[x]) << c.opacity << " grey " << +levels[x];
            // The built channel is compared with the static formula as well as the table, so the
            // two ways to the value cannot drift apart unnoticed.
            EXPECT_EQ(AlphaAt(pRelief, x, 0), CBumpmapObject::ReliefAlpha(levels[x], c.opacity));
            EXPECT_EQ(SurfaceFixture::Pixel(pRelief->GetRelief(), x, 0) & 0xFFFFFF,
                      levels[x] >= 128 ? 0xFFFFFFu : 0u)
                << +levels[x];
        }
        // Built outside an animation, the picture goes once the relief is made.
        EXPECT_FALSE(pRelief->HasPicture());
        // Removed so that the next case can create its object under the same name. The pointer is
        // dead from here on.
        m_pPage->GetObjectList()->DeleteElement(pRelief);
    }

    // A picture of any other depth gives no relief.
    const std::string colour = WritePicture("colour.raw", 4, 4, 24, [](int, int) { return 200; });
    CBumpmapObject* pColour = Relief("Colour", {0, 0, 4, 4});
    PutPath(pColour, colour);
    pColour->LoadReliefPicture(&m_view);
    // The 24-bit picture is already turned away while loading, so the build that follows has
    // nothing to work from and leaves the relief null.
    EXPECT_FALSE(pColour->HasPicture());
    pColour->BuildRelief(&m_view);
    EXPECT_EQ(pColour->GetRelief(), nullptr);
}

TEST_F(BumpmapObjectTest, ATiledReliefRepeatsAtThePicturesSizeAndStopsAtTheEdge)
{
    Held<CAdvSurface> page(m_manager->CreateAdvSurface(120, 60, false));
    page.p->Fill(nullptr, RGB(100, 100, 100), nullptr);
    // Black at the top-left pixel of each tile, middle grey elsewhere.
    const std::string path = WritePicture("tile.raw", 30, 20, 8, [](int x, int y) {
        // Grey 0 lies farthest from the middle and has to come out as pure black on the page. Grey
        // 128 has alpha 0 at every depth, so the rest of the tile leaves the page's 100, 100, 100
        // alone.
        return static_cast<BYTE>(x == 0 && y == 0 ? 0 : 128);
    });
    CBumpmapObject* pRelief = Relief("Tiled", {0, 0, 100, 50});
    // This sets the whole flag word, so the default value 6 is replaced by 1 and not added to.
    pRelief->SetFlags(CBumpmapObject::kFlagTile);
    PutPath(pRelief, path);
    // Nothing was loaded or built beforehand: DrawPlug reads the picture and makes the relief when
    // it finds none.
    pRelief->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    ASSERT_NE(pRelief->GetRelief(), nullptr);
    // A tiled relief is made once at the picture's size, 30 pixels wide, and repeated while
    // drawing. It is not made at the object's 100.
    EXPECT_EQ(pRelief->GetRelief()->GetWidth(), 30);
    int marks = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            if ((SurfaceFixture::Pixel(page.p, x, y) & 0xFFFFFF) == 0)
                ++marks;
    // Tiles start at x = 0, 30, 60, 90 and y = 0, 20, 40. The tile at (90, 40) has just 10 x 10
    // pixels left inside the object, yet its first pixel must still appear.
    EXPECT_EQ(marks, 4 * 3) << "four columns and three rows";
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 90, 40) & 0xFFFFFF, 0u) << "the last, cut tile";
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 30, 20) & 0xFFFFFF, 0u);
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 31, 21) & 0xFFFFFF, 0x646464u) << "middle grey: clear";
}

TEST_F(BumpmapObjectTest, ADepthOrSizeChangeBuildsTheReliefAgain)
{
    const std::string path =
        WritePicture("ramp.raw", 16, 8, 8, [](int x, int) { return static_cast<BYTE>(x * 16); });
    Held<CAdvSurface> page(m_manager->CreateAdvSurface(40, 20, false));
    CBumpmapObject* pRelief = Relief("Ramp", {0, 0, 16, 8});
    PutPath(pRelief, path);
    PutOpacity(pRelief, 50);
    pRelief->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    ASSERT_NE(pRelief->GetRelief(), nullptr);
    // Column 15 has grey 15 * 16 = 240, which is 112 above the middle. Depth 50 doubles that to
    // 224, and depth 25 below leaves it at 112.
    EXPECT_EQ(AlphaAt(pRelief, 15, 0), 224);
    // A script's new depth: the picture is read again at the next drawing.
    PutOpacity(pRelief, 25);
    pRelief->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_EQ(pRelief->GetDepth(), 25);
    EXPECT_EQ(AlphaAt(pRelief, 15, 0), 112);

    // A resize outside an animation drops picture and relief; during one only the relief.
    pRelief->Animate({0, 0, 32, 8}, &m_view);
    // Animate merely drops the relief. The new one, 32 pixels wide because an untiled relief is
    // stretched to the object, is made by the next DrawPlug.
    EXPECT_EQ(pRelief->GetRelief(), nullptr);
    pRelief->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    ASSERT_NE(pRelief->GetRelief(), nullptr);
    EXPECT_EQ(pRelief->GetRelief()->GetWidth(), 32);
    // From here until StopAnimation the picture stays loaded after a build, so successive sizes
    // can be made from it without reading the file again.
    pRelief->StartAnimation(nullptr, &m_view);
    pRelief->Animate({0, 0, 16, 16}, &m_view);
    EXPECT_EQ(pRelief->GetRelief(), nullptr);
    pRelief->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_TRUE(pRelief->HasPicture()) << "kept while animating";
    pRelief->Animate({0, 0, 8, 8}, &m_view);
    pRelief->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    ASSERT_NE(pRelief->GetRelief(), nullptr);
    EXPECT_EQ(pRelief->GetRelief()->GetWidth(), 8);
    pRelief->StopAnimation(nullptr, &m_view);

    // The default flags release the relief when the object is hidden.
    EXPECT_EQ(pRelief->GetFlags(), 6);
    pRelief->PostHide(&m_view);
    EXPECT_EQ(pRelief->GetRelief(), nullptr);
}

TEST_F(BumpmapObjectTest, BothStoredFormsKeepPathAndFlags)
{
    CBumpmapObject* pRelief = Relief("Relief", {1, 2, 3, 4});
    PutPath(pRelief, "pictures/relief.raw");
    pRelief->SetFlags(CBumpmapObject::kFlagTile);
    const std::vector<BYTE> record = px8test::RecordOf(pRelief);
    const GUID id = CBumpmapObject::kKindId;
    const auto* idBytes = reinterpret_cast<const BYTE*>(&id);
    // The kind's own part is found by its 16-byte id, so the test does not depend on how many
    // bytes the common fields before it take. The version follows at offset 16 and the data at
    // offset 18.
    const auto at = std::search(record.begin(), record.end(), idBytes, idBytes + 16);
    ASSERT_NE(at, record.end());
    // The flags as a 16-bit 1, the path length as a 16-bit 19, then the 19 characters with no
    // terminating zero.
    const std::vector<BYTE> expected = {1,   0,   19,  0,   'p', 'i', 'c', 't', 'u', 'r', 'e', 's',
                                        '/', 'r', 'e', 'l', 'i', 'e', 'f', '.', 'r', 'a', 'w'};
    EXPECT_EQ(std::vector<BYTE>(at + 18, at + 18 + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(at[16], 1) << "version 1";
    CBumpmapObject* pCopy = Relief("Copy", {0, 0, 1, 1});
    ASSERT_EQ(px8test::LoadRecord(pCopy, record), 1);
    EXPECT_EQ(pCopy->GetFlags(), 1);
    EXPECT_STREQ(pCopy->GetPath().c_str(), "pictures/relief.raw");

    PutOpacity(pRelief, 70);
    // The second form goes through a storage instead of a byte record. The opacity of 70 was set
    // before saving, so the loaded object can show that its depth comes from there.
    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(pRelief);
    ASSERT_TRUE(pRelief->Save(pStorage, false));
    CBumpmapObject* pLoaded = Relief("Loaded", {0, 0, 1, 1});
    ASSERT_TRUE(pLoaded->Load(pStorage));
    EXPECT_EQ(pLoaded->GetFlags(), 1);
    EXPECT_STREQ(pLoaded->GetPath().c_str(), "pictures/relief.raw");
    EXPECT_EQ(pLoaded->GetDepth(), 70) << "the depth follows the loaded opacity";
}

TEST_F(BumpmapObjectTest, AReliefOverAPageShowsItsLightAndShade)
{
    Held<CAdvSurface> page(m_manager->CreateAdvSurface(200, 100, false));
    // A blue-to-orange page under a relief of rings.
    CAdvSurface* p = page.p;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            SurfaceFixture::SetPixel(p, x, y, BumpmapPagePixel(x, y));
    const std::string path = WritePicture("rings.raw", 64, 64, 8, [](int x, int y) {
        const int dx = x - 32;
        const int dy = y - 32;
        const int d = dx * dx + dy * dy;
        // Squared distances avoid a root: the limits 200, 500 and 900 are radii of about 14, 22
        // and 30 pixels. This gives a light disc, a dark ring and a light ring, with middle grey
        // in the corners.
        return static_cast<BYTE>(d < 200 ? 220 : d < 500 ? 40 : d < 900 ? 200 : 128);
    });
    // The 64 x 64 picture is stretched to 100 x 80, which puts the light disc's centre at page
    // position (60, 50), the point probed below.
    CBumpmapObject* pStretched = Relief("Stretched", {10, 10, 110, 90});
    PutPath(pStretched, path);
    pStretched->DrawPlug(p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    CBumpmapObject* pTiled = Relief("Tiled", {120, 10, 190, 90});
    pTiled->SetFlags(CBumpmapObject::kFlagTile);
    // A quarter depth on a 70 x 80 object: the second column of tiles is cut to 6 pixels and the
    // second row to 16.
    PutOpacity(pTiled, 25);
    PutPath(pTiled, path);
    pTiled->DrawPlug(p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    // The page had red 40 + 60 = 100 here, so a higher value can only come from the white of the
    // relief.
    const DWORD centre = SurfaceFixture::Pixel(p, 60, 50) & 0xFFFFFF;
    EXPECT_GT((centre >> 16) & 0xFF, 40u + 60) << "the light middle lightens";
    EXPECT_EQ(SurfaceFixture::Pixel(p, 12, 12) & 0xFFFFFF, BumpmapPagePixel(12, 12))
        << "middle grey: clear";
    EXPECT_TRUE(surfacepng::Save(p, PX8_GALLERY_DIR "/reliefs.png", 3));
}

} // namespace
