// Objects drawn through their cached surfaces: opacity, alpha mask, shadow and glow combined
// as a shown page puts them on screen, probed pixel by pixel, and one composited page saved
// for a person to look at.

#include "PresentationFixture.h"
#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Pictor/Dib.h>
#include <Pictor/ImageLoader.h>
#include <Pictor/ImageLoaderModule.h>
#include <Pictor/Pictor.h>
#include <Pictor/PictorStream.h>
#include <Px8ImpExp/AlphaWrapper.h>
#include <Px8ImpExp/Shadow.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// Objects in these tests are not painted in this colour, so where it appears it is the dot and not
// content.
constexpr COLORREF kCompositeKey = RGB(255, 0, 255);

/// A kind that fills its rectangle with one colour; optionally a key-coloured dot at (1, 1),
/// or an alpha channel opaque on the left half only.
class CCompositeTestPaint : public CLayoutObject
{
public:
    // The name under which Paint() asks the page for this kind, so both must stay the same.
    static const char* _GetType() { return "TestPaint"; }
    BOOL OpacitySupport() override { return TRUE; }
    int ShadowSupport() override { return 1; }
    // Read from a plain field, so a test can turn the object without telling it. Whoever depends
    // on the angle has to ask for it again.
    double GetRotation() override { return m_rotation; }
    void DrawPlug(CAdvSurface* pTarget, const POINT* pOffset, const RECT* pClip, CPx8View*,
                  DRAWCONTEXT context) override
    {
        // The counter and the context let tests see whether the content was drawn and for what,
        // even when the pixels would look the same.
        ++m_nDraws;
        m_lastContext = context;
        // The object's rectangle is in page coordinates. The offset moves it to wherever the
        // target starts, and without one it is drawn at its place on the page.
        RECT rect = GetRect();
        OffsetRect(&rect, pOffset ? pOffset->x : 0, pOffset ? pOffset->y : 0);
        pTarget->Fill(&rect, m_color, pClip);
        if (m_bKeyDot) {
            const RECT dot = {rect.left + 1, rect.top + 1, rect.left + 2, rect.top + 2};
            pTarget->Fill(&dot, kCompositeKey, pClip);
            // The key is set on the object's own surface alone. On a shared target it would change
            // how that whole surface is treated, so there the dot is simply painted.
            if (context == DRAW_PLUGSURFACE)
                pTarget->SetColorKey(kCompositeKey);
        }
        // The channel belongs to the object's own surface, so its coordinates start at 0. The
        // whole is made opaque first and the right half then cleared; for a width of 8 that is
        // columns 4 to 7.
        if (m_bAlpha && context == DRAW_PLUGSURFACE && pTarget->GetAlphaChannel()) {
            const RECT right = {(rect.right - rect.left) / 2, 0, rect.right - rect.left,
                                rect.bottom - rect.top};
            pTarget->GetAlphaChannel()->Fill(nullptr, 255);
            pTarget->GetAlphaChannel()->Fill(&right, 0);
        }
    }

    COLORREF m_color = RGB(0, 0, 255);
    bool m_bKeyDot = false;
    bool m_bAlpha = false;
    double m_rotation = 0.0;
    int m_nDraws = 0;
    DRAWCONTEXT m_lastContext = DRAW_BACKBUFFER;

protected:
    // Asks for a content surface with an alpha channel. Set m_bAlpha before the surface is made,
    // or DrawPlug finds no channel to fill.
    BOOL NeedAlpha() override { return m_bAlpha; }
};

/// Reads "width height bits" and the rows top-down: a grey or colour picture for masks.
class CCompositeMaskLoader : public CImageLoader
{
public:
    // The third header byte chooses between grey and colour, so the pixel data for a 4 x 2 mask is
    // 8 bytes at 8 bits and 24 bytes at 24 bits. A file that ends early is refused.
    BOOL Open(CPictorStream* pStream) override
    {
        BYTE header[3] = {};
        if (!pStream || pStream->Read(header, 3) != 3)
            return FALSE;
        m_nWidth = header[0];
        m_nHeight = header[1];
        m_nBitsPrPixel = header[2];
        m_rows.resize(static_cast<size_t>(m_nWidth * m_nHeight * m_nBitsPrPixel / 8));
        return pStream->Read(m_rows.data(), static_cast<long>(m_rows.size()))
               == static_cast<long>(m_rows.size());
    }
    BOOL ReadImage(CDib* pDib, void*) override
    {
        if (!pDib->Create(m_nWidth, m_nHeight, m_nBitsPrPixel, true))
            return FALSE;
        // The file's rows are packed while the DIB's may be padded, so source and target advance
        // by different amounts.
        const int rowBytes = m_nWidth * m_nBitsPrPixel / 8;
        for (int y = 0; y < m_nHeight; ++y)
            std::memcpy(pDib->GetBits() + y * pDib->GetBytesPerRow(), &m_rows[y * rowBytes],
                        rowBytes);
        return TRUE;
    }

private:
    std::vector<BYTE> m_rows;
};

class CCompositeMaskModule : public CImageLoaderModule
{
public:
    CImageLoader* CreateLoader(const char* pszExt) override
    {
        return pszExt && std::strcmp(pszExt, ".mask") == 0 ? new CCompositeMaskLoader : nullptr;
    }
    BOOL GetFormat(char* pszExt, char* pszText, int index) override
    {
        if (index != 0)
            return FALSE;
        std::strcpy(pszExt, ".mask");
        std::strcpy(pszText, "Masks");
        return TRUE;
    }
};

// Objects are placed with Paint() on a loaded page, and Show() then prepares that page for the
// view, which object surfaces need. The tests switch the effects on after that and read the
// results back from the surfaces pixel by pixel.
class CompositingTest : public px8test::PresentationTest
{
protected:
    CompositingTest()
    {
        m_factory.RegisterComFactoryClass<CCompositeTestPaint>(GUID{});
        CPictor::Initialize();
        CPictor::GetPictor()->AddModule(new CCompositeMaskModule);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("compositing.px8").c_str(), "Page");
        // The view is built from the document, so it can only be made once that exists. It is
        // passed again to UnPreparePage at the end.
        m_pView = std::make_unique<px8test::CPageTreeTestView>(m_pDocument);
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    ~CompositingTest() override
    {
        if (m_pPage) {
            // A test may already have taken the page off the view, as the one with hidden objects
            // does, so this call can be a second one.
            m_pPage->UnPreparePage(m_pView.get());
            Pages().ReleasePage(m_pPage);
        }
        Close();
        CPictor::Shutdown();
    }
    // Adds the object behind the current last one, so later objects lie later in the page's list.
    // The effects are left at their defaults for the test to set.
    CCompositeTestPaint* Paint(const char* pszName, const RECT& rect)
    {
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        auto* pPaint = dynamic_cast<CCompositeTestPaint*>(
            m_pPage->CreateObject("TestPaint", pszName, pszAfter));
        pPaint->SetRect(rect);
        return pPaint;
    }
    // Can be called again after adding objects, which the opacity test does for its second object.
    void Show() { m_pPage->PreparePage(m_pView.get()); }
    /// A mask picture: the value of each pixel from its position.
    std::string WriteMask(const char* pszName, int width, int height, int bits,
                          BYTE (*value)(int x, int y))
    {
        // One byte each for width, height and bits, in the order the mask loader reads them.
        std::vector<BYTE> file = {static_cast<BYTE>(width), static_cast<BYTE>(height),
                                  static_cast<BYTE>(bits)};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int b = 0; b < bits / 8; ++b)
                    file.push_back(value(x, y));
        const std::string path = m_folder.Path(pszName);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
        return path;
    }
    // Meant for masks 4 pixels wide: columns 0 and 1 are opaque. Stretched to an object 8 wide,
    // the opaque half is columns 0 to 3.
    static BYTE LeftOpaque(int x, int) { return x < 2 ? 255 : 0; }
    static BYTE Opaque(int, int) { return 255; }

    CDisplayManager m_manager;
    std::unique_ptr<px8test::CPageTreeTestView> m_pView;
    CPage* m_pPage = nullptr;
};

using Probe = SurfaceFixture;

TEST_F(CompositingTest, AnOpaqueObjectWithoutEffectsIsItsOwnContentSurface)
{
    CCompositeTestPaint* pPaint = Paint("Plain", {10, 10, 20, 20});
    Show();
    Held<CAdvSurface> surface(pPaint->GetObjectSurface(m_pView.get()));
    ASSERT_NE(surface.p, nullptr);
    Held<CAdvSurface> plug(pPaint->GetObjectSurfacePlug(m_pView.get()));
    // With no effect to add, no second surface is made, and both calls return the same object.
    EXPECT_EQ(surface.p, plug.p);
    // Surface coordinates start at the object's corner, so (5, 5) here is (15, 15) on the page,
    // the point probed on the target further down.
    EXPECT_EQ(Probe::Pixel(surface.p, 5, 5), 0x0000FFu);
    // The surface goes back through the object it came from. The holder is then cleared so that it
    // no longer refers to it.
    pPaint->ReleaseObjectSurfacePlug(plug.p, TRUE);
    plug.p = nullptr;
    // Drawn straight onto the target: no surface is blitted, the content is drawn there.
    Held<CAdvSurface> target(m_manager.CreateAdvSurface(40, 40, false));
    target->Fill(nullptr, RGB(255, 255, 255), nullptr);
    const int before = pPaint->m_nDraws;
    pPaint->Draw(target.p, nullptr, nullptr, m_pView.get(), DRAW_BACKBUFFER);
    // Exactly one more drawing of the content: the cached surface exists, but the object is drawn
    // afresh onto the target.
    EXPECT_EQ(pPaint->m_nDraws, before + 1);
    EXPECT_EQ(Probe::Pixel(target.p, 15, 15), 0x0000FFu);
    EXPECT_EQ(Probe::Pixel(target.p, 25, 25), 0xFFFFFFu);
}

TEST_F(CompositingTest, OpacityAddsAnAlphaChannelOverTheContentsOwnPixels)
{
    CCompositeTestPaint* pPaint = Paint("Half", {0, 0, 6, 4});
    // The dot must be set before the content surface is first drawn, because that drawing also
    // sets the colour key.
    pPaint->m_bKeyDot = true;
    Show();
    ASSERT_EQ(pPaint->put_Opacity(50), S_OK);
    Held<CAdvSurface> surface(pPaint->GetObjectSurface(m_pView.get()));
    ASSERT_NE(surface.p, nullptr);
    Held<CAdvSurface> plug(pPaint->GetObjectSurfacePlug(m_pView.get()));
    // Two surface objects over one set of pixels: the composed one adds an alpha channel and
    // shares the content's underlying surface instead of copying it.
    EXPECT_NE(surface.p, plug.p);
    EXPECT_EQ(surface->GetSurface(), plug->GetSurface());
    pPaint->ReleaseObjectSurfacePlug(plug.p, TRUE);
    plug.p = nullptr;
    CAlphaChannel* pAlpha = surface->GetAlphaChannel();
    ASSERT_NE(pAlpha, nullptr);
    EXPECT_EQ(Probe::Byte(pAlpha, 0, 0), 127); // 50 * 255 / 100, truncated
    EXPECT_EQ(Probe::Byte(pAlpha, 5, 3), 127);
    EXPECT_EQ(Probe::Byte(pAlpha, 1, 1), 0); // the key shows nothing

    // Drawn over white: half blue, and white through the key.
    Held<CAdvSurface> target(m_manager.CreateAdvSurface(8, 8, false));
    target->Fill(nullptr, RGB(255, 255, 255), nullptr);
    pPaint->Draw(target.p, nullptr, nullptr, m_pView.get(), DRAW_BACKBUFFER);
    const DWORD blended = Probe::Pixel(target.p, 3, 2);
    // Blue is 255 in both the object and the page and so stays. Red is 0 in the object, leaving
    // 255 - 127 = 128 of the white; the tolerance covers the blend's rounding.
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), 255, 1);
    EXPECT_NEAR(static_cast<int>(blended >> 16), 128, 2);
    EXPECT_EQ(Probe::Pixel(target.p, 1, 1), 0xFFFFFFu);
}

TEST_F(CompositingTest, OpacityZeroWithAMaskIsFullyTransparent)
{
    const std::string mask = WriteMask("opaque.mask", 4, 4, 8, Opaque);
    // Run once with the mask alone and once with a shadow, which makes the surface larger than the
    // object.
    for (const bool bShadow : {false, true}) {
        CCompositeTestPaint* pPaint = Paint(bShadow ? "Shadowed" : "Bare", {0, 0, 8, 8});
        pPaint->SetAlphaPath(mask.c_str());
        Show();
        if (bShadow) {
            // Displaced beside the object, so the object's own pixels are not under it.
            pPaint->put_ShadowOpacity(100);
            // The object covers columns 0 to 7 and the shadow 10 to 17, so the three probes on the
            // object meet no shadow.
            pPaint->put_ShadowX(10);
        }
        // Zero opacity has to win over a mask that is 255 everywhere.
        pPaint->put_Opacity(0);
        Held<CAdvSurface> surface(pPaint->GetObjectSurface(m_pView.get()));
        ASSERT_NE(surface.p, nullptr) << bShadow;
        ASSERT_NE(surface->GetAlphaChannel(), nullptr);
        for (const POINT p : {POINT{0, 0}, POINT{4, 4}, POINT{7, 7}})
            EXPECT_EQ(Probe::Byte(surface->GetAlphaChannel(), p.x, p.y), 0)
                << bShadow << " at " << p.x << "," << p.y;
        if (bShadow) {
            // Column 15 lies within the shadow. It keeps full strength, so the object's opacity
            // does not weaken the shadow, which has its own.
            EXPECT_EQ(Probe::Byte(surface->GetAlphaChannel(), 15, 4), 255);
        }
    }
}

TEST_F(CompositingTest, TheMaskPictureLoadsAtTheObjectSizeOrNotAtAll)
{
    const std::string grey = WriteMask("left.mask", 4, 2, 8, LeftOpaque);
    const std::string colour = WriteMask("colour.mask", 4, 2, 24, LeftOpaque);
    struct Case
    {
        const char* pszPath;
        int code;
    };
    const std::string missing = m_folder.Path("missing.mask");
    // The expected codes are 0 for a loaded mask, -3 for a picture that is not 8-bit grey and -2
    // for a file that cannot be found.
    const Case cases[] = {{grey.c_str(), 0}, {colour.c_str(), -3}, {missing.c_str(), -2}, {"", 0}};
    const SIZE size = {8, 4};
    for (const Case& c : cases) {
        CAlphaPicture picture;
        picture.SetAlphaPath(c.pszPath);
        EXPECT_EQ(picture.Load(m_pView.get(), m_pDocument, &size), c.code) << c.pszPath;
        EXPECT_EQ(picture.GetAlphaSurface() != nullptr, c.code == 0 && *c.pszPath) << c.pszPath;
        // Without a view, loading is refused with -1 before the path makes a difference.
        EXPECT_EQ(picture.Load(nullptr, m_pDocument, &size), -1);
    }
    CAlphaPicture picture;
    picture.SetAlphaPath(grey.c_str());
    ASSERT_EQ(picture.Load(m_pView.get(), m_pDocument, &size), 0);
    CAlphaChannel* pAlpha = picture.GetAlphaSurface();
    ASSERT_NE(pAlpha, nullptr);
    // The 4 x 2 picture is enlarged to the requested 8 x 4, so the border between opaque and clear
    // moves from column 2 to column 4. The two probes sit on either side of it.
    EXPECT_EQ(pAlpha->GetWidth(), 8);
    EXPECT_EQ(Probe::Byte(pAlpha, 3, 3), 255);
    EXPECT_EQ(Probe::Byte(pAlpha, 4, 0), 0);

    // An object whose mask is a colour picture is composited unmasked.
    CCompositeTestPaint* pPaint = Paint("Unmasked", {0, 0, 8, 4});
    pPaint->SetAlphaPath(colour.c_str());
    Show();
    Held<CAdvSurface> surface(pPaint->GetObjectSurface(m_pView.get()));
    ASSERT_NE(surface.p, nullptr);
    // The mask counts as prepared although its picture was refused. Column 6 would be 0 if the
    // mask had been applied, so 255 shows that it was left out.
    EXPECT_TRUE(pPaint->GetAlphaMask()->IsPreparedForScreen());
    EXPECT_EQ(Probe::Byte(surface->GetAlphaChannel(), 6, 2), 255);
}

TEST_F(CompositingTest, AMaskAndTheContentsAlphaMultiply)
{
    const std::string mask = WriteMask("left.mask", 4, 2, 8, LeftOpaque);
    // Content opaque on the left half; the mask opaque on the left half; a glow forces the
    // object its own pixels.
    CCompositeTestPaint* pPaint = Paint("Both", {0, 0, 8, 4});
    // Set before Show(), so that the content surface is made with its alpha channel.
    pPaint->m_bAlpha = true;
    pPaint->SetAlphaPath(mask.c_str());
    Show();
    pPaint->put_GlowOpacity(100);
    // Moves the glow to columns 20 to 27, well clear of the object, so that it adds nothing to the
    // pixels probed.
    pPaint->put_GlowX(20);
    Held<CAdvSurface> surface(pPaint->GetObjectSurface(m_pView.get()));
    ASSERT_NE(surface.p, nullptr);
    CAlphaChannel* pAlpha = surface->GetAlphaChannel();
    // The product is shifted by 8 bits and not divided by 255, so two opaque values give 65025 >>
    // 8 = 254. The blue of the content goes through the same step and becomes 0xFE.
    EXPECT_EQ(Probe::Byte(pAlpha, 0, 0), 254); // 255 * 255 >> 8
    EXPECT_EQ(Probe::Byte(pAlpha, 6, 0), 0);
    EXPECT_EQ(Probe::Pixel(surface.p, 0, 0) & 0xFF, 0xFEu);
}

TEST_F(CompositingTest, TheShadowShapeSpreadsBlursAndLeavesTheObjectOut)
{
    struct Case
    {
        int width, blur;
        BOOL bExclude;
        // The side of the shape: the object's 4 pixels plus spread and blur on both sides. Spread
        // 2 gives 8 and blur 1 gives 6.
        int size;                 // of the shape
        std::vector<POINT> where; // probes
        // One expected value for each point in the list before it, at the same index.
        std::vector<int> values;
    };
    // Blur takes the mean of nine pixels: 255 * 1 / 9 = 28 at the corner, 255 * 4 / 9 = 113 one
    // step in, and 255 where all nine are set. In the excluded case with spread 2 the object
    // occupies 2 to 5, so (2, 2) and (5, 5) are cut out while (1, 6) stays in the rim.
    const Case cases[] = {
        {0, 0, FALSE, 4, {{0, 0}, {3, 3}}, {255, 255}},
        {2, 0, FALSE, 8, {{0, 0}, {4, 4}, {7, 7}}, {255, 255, 255}},
        // The box mean over 3 x 3: one, four and nine set neighbours.
        {0, 1, FALSE, 6, {{0, 0}, {1, 1}, {2, 2}}, {28, 113, 255}},
        {2, 0, TRUE, 8, {{0, 0}, {1, 6}, {2, 2}, {5, 5}}, {255, 255, 0, 0}},
        // Without spread the object is still cut out.
        {0, 0, TRUE, 4, {{0, 0}, {3, 3}}, {0, 0}},
    };
    CCompositeTestPaint* pPaint = Paint("Shape", {0, 0, 4, 4});
    Show();
    for (const Case& c : cases) {
        CShadow shadow;
        shadow.SetOpacity(100);
        shadow.SetWidth(c.width);
        shadow.SetBlur(c.blur);
        shadow.SetExclObj(c.bExclude);
        // The target has an alpha channel that is cleared first, so what is in it afterwards comes
        // from the shadow.
        Held<CAdvSurface> target(m_manager.CreateAdvSurface(20, 20, true));
        target->GetAlphaChannel()->Fill(nullptr, 0);
        ASSERT_EQ(shadow.Draw(target.p, 5, 5, m_pView.get(), pPaint, nullptr), S_OK);
        // The shape is made by Draw, so it has to be fetched after that call.
        CAlphaChannel* pShape = shadow.GetShape();
        ASSERT_NE(pShape, nullptr);
        EXPECT_EQ(pShape->GetWidth(), c.size) << c.width << " " << c.blur;
        for (size_t i = 0; i < c.where.size(); ++i)
            EXPECT_EQ(Probe::Byte(pShape, c.where[i].x, c.where[i].y), c.values[i])
                << c.width << " " << c.blur << " " << c.bExclude << " at " << c.where[i].x << ","
                << c.where[i].y;
        // Placed at the point less blur and spread.
        const int grow = c.width + c.blur;
        EXPECT_EQ(Probe::Byte(target->GetAlphaChannel(), 5 - grow, 5 - grow),
                  Probe::Byte(pShape, 0, 0));
        EXPECT_EQ(Probe::Byte(target->GetAlphaChannel(), 4 - grow, 5), 0);
    }
    // The opacity sets the shape's value; a new opacity drops the shape, a displacement not.
    CShadow shadow;
    shadow.SetOpacity(50);
    // Moves the shadow from column 0 to column 3. The shape stays the same and is merely placed
    // elsewhere, which is why column 3 is filled and column 2 is empty.
    shadow.SetXdisplacement(3);
    Held<CAdvSurface> target(m_manager.CreateAdvSurface(20, 20, true));
    target->GetAlphaChannel()->Fill(nullptr, 0);
    shadow.Draw(target.p, 0, 0, m_pView.get(), pPaint, nullptr);
    EXPECT_EQ(Probe::Byte(shadow.GetShape(), 1, 1), 127);
    EXPECT_EQ(Probe::Byte(target->GetAlphaChannel(), 3, 0), 127);
    EXPECT_EQ(Probe::Byte(target->GetAlphaChannel(), 2, 0), 0);
    shadow.SetXdisplacement(4);
    EXPECT_NE(shadow.GetShape(), nullptr);
    // Setting the value it already has must not cost a rebuild; 60 is a real change and discards
    // the shape.
    shadow.SetOpacity(50);
    EXPECT_NE(shadow.GetShape(), nullptr);
    shadow.SetOpacity(60);
    EXPECT_EQ(shadow.GetShape(), nullptr);
    // Outside the clip nothing is built.
    const RECT far = {100, 100, 120, 120};
    // The clip lies wholly outside the 20 x 20 target. The shape was dropped just before, so a
    // null shape afterwards proves that this call built none. It still reports success.
    EXPECT_EQ(shadow.Draw(target.p, 0, 0, m_pView.get(), pPaint, &far), S_OK);
    EXPECT_EQ(shadow.GetShape(), nullptr);
}

TEST_F(CompositingTest, ABlurChangeRebuildsTheSurfaceAtItsNewSize)
{
    CCompositeTestPaint* pPaint = Paint("Blurred", {0, 0, 10, 10});
    Show();
    pPaint->put_ShadowOpacity(60);
    pPaint->put_ShadowBlur(2);
    // Held as a plain pointer because it must be given back before the blur changes, not at the
    // end of the test.
    CAdvSurface* pFirst = pPaint->GetObjectSurface(m_pView.get());
    ASSERT_NE(pFirst, nullptr);
    // Blur reaches out on both sides: 10 + 2 * 2 = 14, and after the change 10 + 2 * 5 = 20.
    EXPECT_EQ(pFirst->GetWidth(), 14);
    pPaint->ReleaseObjectSurface(pFirst, 0);
    pPaint->put_ShadowBlur(5);
    // Asking again after the setter is enough to get the larger surface. The object now starts at
    // (5, 5) in it, so the probe at (10, 10) is in the object's middle.
    Held<CAdvSurface> second(pPaint->GetObjectSurface(m_pView.get()));
    ASSERT_NE(second.p, nullptr);
    EXPECT_EQ(second->GetWidth(), 20);
    // The object's own pixels sit inside the shadow's reach: blue, opaque.
    EXPECT_EQ(Probe::Pixel(second.p, 10, 10), 0x0000FFu);
    EXPECT_EQ(Probe::Byte(second->GetAlphaChannel(), 10, 10), 255);
}

TEST_F(CompositingTest, HiddenAndUnshownObjectsDrawAsThePassesAsk)
{
    CCompositeTestPaint* pHidden = Paint("Hidden", {0, 0, 4, 4});
    Show();
    pHidden->put_Opacity(50);
    pHidden->put_Visible(VARIANT_FALSE);
    Held<CAdvSurface> target(m_manager.CreateAdvSurface(8, 8, false));
    target->Fill(nullptr, RGB(255, 255, 255), nullptr);
    // An invisible object leaves the target untouched even though the call is made directly on it.
    pHidden->Draw(target.p, nullptr, nullptr, m_pView.get(), DRAW_BACKBUFFER);
    EXPECT_EQ(Probe::Pixel(target.p, 1, 1), 0xFFFFFFu);
    // Its content surface is still drawn.
    Held<CAdvSurface> plug(pHidden->GetObjectSurfacePlug(m_pView.get()));
    ASSERT_NE(plug.p, nullptr);
    // The context tells that the content was drawn for the object's own surface, which visibility
    // does not prevent.
    EXPECT_EQ(pHidden->m_lastContext, DRAW_PLUGSURFACE);
    EXPECT_EQ(Probe::Pixel(plug.p, 1, 1), 0x0000FFu);
    pHidden->ReleaseObjectSurfacePlug(plug.p, FALSE);
    plug.p = nullptr;

    // Off the shown page there is no surface; the content is drawn straight on the target.
    m_pPage->UnPreparePage(m_pView.get());
    CCompositeTestPaint* pOff = Paint("Off", {2, 2, 6, 6});
    pOff->put_Opacity(50);
    pOff->SetAlphaPath("none.mask");
    // A null result is the regular answer for a page that is not shown, so callers have to check
    // for it.
    EXPECT_EQ(pOff->GetObjectSurface(m_pView.get()), nullptr);
    pOff->Draw(target.p, nullptr, nullptr, m_pView.get(), DRAW_BACKBUFFER);
    // Full blue and not a mix with the white: neither the opacity nor the mask takes part when the
    // content is drawn directly.
    EXPECT_EQ(Probe::Pixel(target.p, 3, 3), 0x0000FFu);
    // A clip that misses the object draws nothing.
    const RECT away = {7, 7, 8, 8};
    // The object covers 2 to 5 in both directions and the clip is the single pixel (7, 7). The
    // draw count must not move, since the clip is tested before the content is drawn.
    const int before = pOff->m_nDraws;
    pOff->Draw(target.p, nullptr, &away, m_pView.get(), DRAW_BACKBUFFER);
    EXPECT_EQ(pOff->m_nDraws, before);
}

TEST_F(CompositingTest, ATurnedObjectTurnsItsMask)
{
    const std::string mask = WriteMask("left.mask", 4, 2, 8, LeftOpaque);
    CCompositeTestPaint* pPaint = Paint("Turned", {0, 0, 8, 4});
    pPaint->SetAlphaPath(mask.c_str());
    Show();
    CAlphaWrapper* pMask = pPaint->GetAlphaMask();
    // Unturned: the loaded channel itself, loaded on first need.
    CAlphaChannel* pFlat = pMask->GetAlphaChannel();
    // Before PrepareForScreen there is no channel to return. The same request after it succeeds.
    EXPECT_EQ(pFlat, nullptr);
    pPaint->PrepareForScreen(m_pView.get(), nullptr);
    pFlat = pMask->GetAlphaChannel();
    ASSERT_NE(pFlat, nullptr);
    // Without rotation no copy is made, and the wrapper returns the loaded channel.
    EXPECT_EQ(pFlat, pMask->GetAlphaSurface());
    // A half turn about the centre swaps the halves.
    pPaint->m_rotation = 180.0;
    // The angle was changed behind the wrapper's back, so it has to compare the current rotation
    // on each request and not rely on being told.
    CAlphaChannel* pTurned = pMask->GetAlphaChannel();
    ASSERT_NE(pTurned, nullptr);
    EXPECT_NE(pTurned, pFlat);
    EXPECT_EQ(pMask->GetAlphaChannel(), pTurned); // kept
    // In 8 x 4 a half turn takes (1, 1) to (6, 2), so the two probes mirror each other. Both are
    // away from the middle, where rounding could mix the halves.
    EXPECT_EQ(Probe::Byte(pTurned, 1, 1), 0);
    EXPECT_EQ(Probe::Byte(pTurned, 6, 2), 255);
    // A content change drops it.
    pPaint->InvalidateObjectSurface(12);
    pPaint->m_rotation = 0.0;
    // Going back to no rotation yields the first channel again, so the loaded mask has outlived
    // the turned copy.
    EXPECT_EQ(pMask->GetAlphaChannel(), pFlat);
}

TEST_F(CompositingTest, ACompositedPageForAPersonToLookAt)
{
    const std::string ramp = WriteMask("ramp.mask", 16, 16, 8, [](int x, int y) {
        // Fades from 255 at the top-left, losing 8 for each step right or down. Where x * y
        // reaches 49 the mask is cut to 0, so (7, 7) is clear while (15, 3), with a product of 45,
        // still has 255 - 144 = 111.
        return static_cast<BYTE>(x * y >= 49 ? 0 : 255 - (x + y) * 8);
    });
    // The four objects stand well apart, so that shadows and glow have room and do not run into a
    // neighbour.
    CCompositeTestPaint* pShadowed = Paint("Shadowed", {20, 20, 80, 60});
    pShadowed->m_color = RGB(40, 90, 200);
    CCompositeTestPaint* pGlowing = Paint("Glowing", {120, 20, 180, 60});
    pGlowing->m_color = RGB(250, 250, 250);
    CCompositeTestPaint* pMasked = Paint("Masked", {20, 90, 80, 140});
    pMasked->m_color = RGB(200, 40, 40);
    pMasked->SetAlphaPath(ramp.c_str());
    CCompositeTestPaint* pTurned = Paint("Turned", {120, 90, 180, 140});
    pTurned->m_color = RGB(40, 160, 60);
    // DrawPlug of this kind fills an upright rectangle whatever the angle, so the rotation shows
    // through the mask and what is derived from it.
    pTurned->m_rotation = 30.0;
    pTurned->SetAlphaPath(ramp.c_str());
    Show();
    // The shadow is moved by 6 and blurred by 4, so it reaches from 22 to 89 across and from 22 to
    // 69 down. The point (84, 64) probed at the end is in it but outside the object.
    pShadowed->put_ShadowOpacity(60);
    pShadowed->put_ShadowX(6);
    pShadowed->put_ShadowY(6);
    pShadowed->put_ShadowBlur(4);
    pGlowing->put_GlowColor(RGB(255, 200, 0));
    pGlowing->put_GlowOpacity(90);
    pGlowing->put_GlowWidth(3);
    pGlowing->put_GlowBlur(5);
    pGlowing->GetGlow()->SetExclObj(TRUE);
    // The exclusion was set on the glow itself, bypassing the object's own setters, so the object
    // must be told that its composed surface is out of date.
    pGlowing->InvalidateObjectSurface(6);
    pMasked->put_Opacity(70);
    pTurned->put_ShadowOpacity(50);
    pTurned->put_ShadowX(-4);
    pTurned->put_ShadowY(4);
    pTurned->put_ShadowBlur(2);

    Held<CAdvSurface> page(m_manager.CreateAdvSurface(200, 160, false));
    page->Fill(nullptr, RGB(120, 120, 120), nullptr);
    // Drawn in the page's order onto one surface, each with its cached effects.
    for (CCompositeTestPaint* p : {pShadowed, pGlowing, pMasked, pTurned})
        p->Draw(page.p, nullptr, nullptr, m_pView.get(), DRAW_BACKBUFFER);
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/composited-page.png", 3));

    // The shadow darkens the grey beside the object; the glow lightens round the white one.
    EXPECT_LT(Probe::Pixel(page.p, 84, 64) & 0xFF, 120u);
    // The blit through full alpha keeps the colour to the blend's rounding.
    EXPECT_NEAR(static_cast<int>(Probe::Pixel(page.p, 50, 40) & 0xFF), 200, 1);
    // Column 118 is two pixels left of the white object, inside the glow's spread of 3. The glow's
    // red is 255, so it must raise the page's 120.
    EXPECT_GT((Probe::Pixel(page.p, 118, 40) >> 16) & 0xFF, 120u);
    // The mask's cut corner leaves the page grey.
    EXPECT_EQ(Probe::Pixel(page.p, 78, 138), 0x787878u);
}

} // namespace
