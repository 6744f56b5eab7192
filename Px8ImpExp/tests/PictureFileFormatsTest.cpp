// Pictures, button faces and reliefs read from PNG and JPEG files through the registry's own
// modules (the ones beside the picture library, as the program finds them), then drawn.

#include "PresentationFixture.h"
#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Pictor/Pictor.h>
#include <Px8ImpExp/BumpmapObject.h>
#include <Px8ImpExp/ButtonObject.h>
#include <Px8ImpExp/PictureObject.h>

#include <gdiplus.h>
#include <oleauto.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Starts GDI+ and the picture library around a one-page document, and gives the tests helpers to
// write picture files, place objects on the page and read pixels back.
class PictureFileFormatsTest : public px8test::PresentationTest
{
protected:
    PictureFileFormatsTest()
        : m_manager(std::make_unique<CDisplayManager>())
        , m_view(nullptr)
    {
        // GDI+ is started first because the helpers encode files with it. The kinds are registered
        // before the document is made, so the page can create objects of them.
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
        m_factory.RegisterComFactoryClass<CPictureObject>(CPictureObject::kKindId);
        m_factory.RegisterComFactoryClass<CButtonObject>(CButtonObject::kKindId);
        m_factory.RegisterComFactoryClass<CBumpmapObject>(CBumpmapObject::kKindId);
        // No module added by hand: the registry loads those beside the library.
        CPictor::Initialize();
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("formats.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    ~PictureFileFormatsTest() override
    {
        // Taken down in the reverse of set-up: the page, the document, the picture library and
        // last GDI+, which must outlive the GDI+ objects made while it ran.
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
        Close();
        CPictor::Shutdown();
        Gdiplus::GdiplusShutdown(m_token);
    }
    template <class T> T* Make(const char* pszKind, const char* pszName, const RECT& rect)
    {
        // A new object goes after the current tail, named by its layout name, so objects stand on
        // the page in creation order. On an empty page the name passed is null. If the object made
        // is not a T, null is returned and no rectangle is set.
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        auto* pObject = dynamic_cast<T*>(m_pPage->CreateObject(pszKind, pszName, pszAfter));
        if (pObject)
            pObject->SetRect(rect);
        return pObject;
    }
    /// A picture file written by GDI+'s encoder for the type; its pixels come from positions.
    std::string WritePicture(const char* pszName, const char16_t* mime, int width, int height,
                             const std::function<Gdiplus::ARGB(int, int)>& colour)
    {
        // The callback gives each pixel as ARGB, alpha in the top byte, so a file can hold partly
        // transparent pixels.
        Gdiplus::Bitmap picture(width, height, Gdiplus::PixelFormat32bppARGB);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.SetPixel(x, y, Gdiplus::Color(colour(x, y)));
        UINT count = 0;
        UINT size = 0;
        // The first call gives the number of encoders and the bytes they need, the second fills
        // the buffer. The bytes exceed count times the structure size because the strings the
        // structures point to lie in the same buffer.
        Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &size);
        std::vector<BYTE> buffer(size);
        auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
        Gdiplus::DllExports::GdipGetImageEncoders(count, size, codecs);
        const std::string path = m_folder.Path(pszName);
        // Each byte becomes one UTF-16 unit, which keeps a path of ASCII characters as it is.
        const std::u16string widePath(path.begin(), path.end());
        for (UINT i = 0; i < count; ++i)
            if (std::u16string(codecs[i].MimeType) == mime)
                EXPECT_EQ(picture.Save(widePath.c_str(), &codecs[i].Clsid, nullptr), Gdiplus::Ok);
        return path;
    }
    // The caller owns the string and frees it with SysFreeString.
    static BSTR Text(const std::string& path) { return CString(path.c_str()).AllocSysString(); }
    static DWORD At(CSurfaceBase* pSurface, int x, int y)
    {
        // Drops the top byte, leaving 0xRRGGBB to compare.
        return SurfaceFixture::Pixel(pSurface, x, y) & 0xFFFFFF;
    }
    static bool Near(DWORD seen, COLORREF wanted, int tolerance)
    {
        // The pixel is 0xRRGGBB but a COLORREF is 0x00BBGGRR, so the channels are taken apart and
        // compared one by one instead of as whole numbers.
        return std::abs(static_cast<int>(seen >> 16 & 0xFF) - GetRValue(wanted)) <= tolerance
               && std::abs(static_cast<int>(seen >> 8 & 0xFF) - GetGValue(wanted)) <= tolerance
               && std::abs(static_cast<int>(seen & 0xFF) - GetBValue(wanted)) <= tolerance;
    }

    // Set by GdiplusStartup and handed back to GdiplusShutdown.
    ULONG_PTR m_token = 0;
    std::unique_ptr<CDisplayManager> m_manager;
    px8test::CPageTreeTestView m_view;
    CPage* m_pPage = nullptr;
};

// A PNG whose left half is half see-through red and right half opaque blue, a JPEG of two
// colours, and a button whose face is a PNG, each drawn over a grey page.
TEST_F(PictureFileFormatsTest, PicturesAndButtonFacesDrawFromPngAndJpeg)
{
    Held<CAdvSurface> page(m_manager->CreateAdvSurface(200, 60, false));
    // Each channel of 200 is 0xC8, so untouched page reads as 0xC8C8C8.
    page.p->Fill(nullptr, RGB(200, 200, 200), nullptr);

    const std::string png = WritePicture("sun.png", u"image/png", 32, 16, [](int x, int) {
        return x < 16 ? 0x80FF0000 : 0xFF0000FF;
    });
    // JPEG is lossy, so the colours read back from this file are allowed to differ by 12 a
    // channel.
    const std::string jpeg = WritePicture("photo.jpg", u"image/jpeg", 32, 16, [](int x, int) {
        return x < 16 ? 0xFF20A040 : 0xFFF0E010;
    });
    const std::string face =
        WritePicture("face.png", u"image/png", 16, 16, [](int, int) { return 0xFF8020C0; });

    // Drawn at twice the picture's size, plain and smooth.
    for (const short smooth : {0, 1}) {
        SCOPED_TRACE(smooth);
        // The plain row takes y 5 to 25 and the smooth row 30 to 50, so the two do not overlap.
        const int top = 5 + smooth * 25;
        auto* pAlpha =
            Make<CPictureObject>("Picture", smooth ? "SmoothPng" : "Png", {10, top, 74, top + 20});
        BSTR path = Text(png);
        pAlpha->put_Path(path);
        SysFreeString(path);
        pAlpha->PutSmoothScaling(smooth);
        pAlpha->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
        // The object starts at x 10 and doubles the picture, so x 20 shows source column 5, in the
        // red half. Alpha 0x80 is 128 of 255: red is 200 + 55 x 128 / 255, about 228, and green
        // and blue are 200 x 127 / 255, about 100.
        EXPECT_TRUE(Near(At(page.p, 20, top + 10), RGB(228, 100, 100), 3))
            << std::hex << At(page.p, 20, top + 10) << " red halfway over the grey";
        EXPECT_TRUE(Near(At(page.p, 60, top + 10), RGB(0, 0, 255), 2))
            << std::hex << At(page.p, 60, top + 10) << " opaque blue";
        EXPECT_EQ(At(page.p, 80, top + 10), 0xC8C8C8u) << "nothing drawn beside it";

        auto* pPhoto = Make<CPictureObject>("Picture", smooth ? "SmoothJpeg" : "Jpeg",
                                            {90, top, 154, top + 20});
        path = Text(jpeg);
        pPhoto->put_Path(path);
        SysFreeString(path);
        pPhoto->PutSmoothScaling(smooth);
        pPhoto->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
        // The samples at 96 and 148 show source columns 3 and 29, far from the change of colour at
        // column 16, where smoothing and compression would mix the two.
        EXPECT_TRUE(Near(At(page.p, 96, top + 10), RGB(0x20, 0xA0, 0x40), 12))
            << std::hex << At(page.p, 96, top + 10);
        EXPECT_TRUE(Near(At(page.p, 148, top + 10), RGB(0xF0, 0xE0, 0x10), 12))
            << std::hex << At(page.p, 148, top + 10);
    }

    auto* pButton = Make<CButtonObject>("Button", "Faced", {165, 10, 195, 40});
    pButton->PutType(1);
    BSTR path = Text(face);
    ASSERT_EQ(pButton->put_NormalPath(path), S_OK);
    SysFreeString(path);
    // Without a text, no caption can cover the pixel sampled at the middle of the face.
    pButton->put_Text(nullptr);
    pButton->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_EQ(At(page.p, 180, 25), 0x8020C0u) << "the face picture";
    // The gallery folder may not exist yet, and the image is saved into it next.
    std::filesystem::create_directories(PX8_GALLERY_DIR);
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/picture-file-formats.png", 3));
}

// A grey PNG comes as grey levels, which a relief needs; a colour one gives no relief.
TEST_F(PictureFileFormatsTest, AReliefReadsAGreyPng)
{
    // Paired with UnPreparePage at the end of the test; the reliefs are loaded and built in
    // between, against the same view.
    m_pPage->PreparePage(&m_view);
    const std::string grey = WritePicture("levels.png", u"image/png", 3, 1, [](int x, int) {
        // The same level in red, green and blue makes the pixel grey: 128 gives 0xFF808080.
        const Gdiplus::ARGB level = x == 0 ? 0 : x == 1 ? 128 : 255;
        return 0xFF000000 | level << 16 | level << 8 | level;
    });
    const std::string colour =
        WritePicture("colour.png", u"image/png", 3, 1, [](int, int) { return 0xFF30A0C0; });
    auto* pRelief = Make<CBumpmapObject>("Bumpmap", "Relief", {0, 0, 3, 1});
    BSTR path = Text(grey);
    pRelief->put_Path(path);
    SysFreeString(path);
    pRelief->LoadReliefPicture(&m_view);
    pRelief->BuildRelief(&m_view);
    // Stops the test here if there is no relief, since the loop below reads its alpha channel.
    ASSERT_NE(pRelief->GetRelief(), nullptr);
    for (int x = 0; x < 3; ++x) {
        const BYTE level = x == 0 ? 0 : x == 1 ? 128 : 255;
        // Each of the three grey levels must reach the relief's alpha channel in its own column,
        // converted by ReliefAlpha at the object's depth.
        EXPECT_EQ(SurfaceFixture::Byte(pRelief->GetRelief()->GetAlphaChannel(), x, 0),
                  CBumpmapObject::ReliefAlpha(level, pRelief->GetDepth()))
            << x;
    }

    auto* pColour = Make<CBumpmapObject>("Bumpmap", "Colour", {0, 0, 3, 1});
    path = Text(colour);
    pColour->put_Path(path);
    SysFreeString(path);
    pColour->LoadReliefPicture(&m_view);
    pColour->BuildRelief(&m_view);
    EXPECT_EQ(pColour->GetRelief(), nullptr);
    m_pPage->UnPreparePage(&m_view);
}

} // namespace
