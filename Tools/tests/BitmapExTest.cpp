#include "GdiplusSession.h"
#include "data/ToolsTestIds.h"

#include <Tools/BitmapEx.h>

#include <afxwin.h>

#include <memory>

namespace {

using Gdiplus::ARGB;
using Gdiplus::Color;

class BitmapExTest : public GdiplusSession
{
protected:
    static std::vector<ARGB> Pixels(Gdiplus::Bitmap& bitmap)
    {
        std::vector<ARGB> pixels;
        for (UINT y = 0; y < bitmap.GetHeight(); ++y)
            for (UINT x = 0; x < bitmap.GetWidth(); ++x) {
                Color c;
                bitmap.GetPixel(static_cast<INT>(x), static_cast<INT>(y), &c);
                pixels.push_back(c.GetValue());
            }
        return pixels;
    }
};

// The resource: red, white, blue over white, green, white.
constexpr ARGB kRed = 0xFFFF0000, kWhite = 0xFFFFFFFF, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

TEST_F(BitmapExTest, LoadsABitmapResourceUpright)
{
    BitmapEx bitmap(static_cast<UINT>(IDB_THREE_BY_TWO));
    ASSERT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(Pixels(bitmap), (std::vector<ARGB>{kRed, kWhite, kBlue, kWhite, kGreen, kWhite}));

    BitmapEx missing(static_cast<UINT>(999));
    EXPECT_NE(missing.GetLastStatus(), Gdiplus::Ok);
}

TEST_F(BitmapExTest, SetAlphaOfOneColourOrOfAll)
{
    BitmapEx bitmap(static_cast<UINT>(IDB_THREE_BY_TWO));
    std::unique_ptr<BitmapEx> argb(bitmap.Clone(0, 0, 3, 2, Gdiplus::PixelFormat32bppARGB));
    ASSERT_NE(argb, nullptr);
    Color white(kWhite);
    argb->SetAlpha(0, &white);
    EXPECT_EQ(Pixels(*argb),
              (std::vector<ARGB>{kRed, 0x00FFFFFF, kBlue, 0x00FFFFFF, kGreen, 0x00FFFFFF}));
    argb->SetAlpha(128, nullptr);
    for (ARGB pixel : Pixels(*argb))
        EXPECT_EQ(pixel >> 24, 128u);
}

TEST_F(BitmapExTest, ChangeColorMatchesAlphaToo)
{
    BitmapEx bitmap(2, 1);
    bitmap.SetPixel(0, 0, Color(kRed));
    bitmap.SetPixel(1, 0, Color(0x80FF0000));
    Color from(kRed), to(kBlue);
    bitmap.ChangeColor(&from, &to);
    EXPECT_EQ(Pixels(bitmap), (std::vector<ARGB>{kBlue, 0x80FF0000}));
}

TEST_F(BitmapExTest, StretchAndCloneMakeNewPictures)
{
    BitmapEx bitmap(static_cast<UINT>(IDB_THREE_BY_TWO));
    std::unique_ptr<BitmapEx> big(bitmap.Stretch(Gdiplus::Size(30, 20)));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->GetWidth(), 30u);
    EXPECT_EQ(big->GetPixelFormat(), Gdiplus::PixelFormat32bppARGB);
    Color centre;
    big->GetPixel(15, 15, &centre); // the green pixel's middle, blended at most a little
    EXPECT_GT(centre.GetG(), 200);
    EXPECT_LT(centre.GetR(), 60);
    EXPECT_LT(centre.GetB(), 60);

    std::unique_ptr<BitmapEx> part(bitmap.Clone(1, 1, 2, 1, Gdiplus::PixelFormat32bppARGB));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(Pixels(*part), (std::vector<ARGB>{kGreen, kWhite}));
    EXPECT_EQ(bitmap.Clone(2, 1, 5, 5, Gdiplus::PixelFormat32bppARGB), nullptr);
}

TEST_F(BitmapExTest, GetCBitmapKeepsTheInitialContentWhereTransparent)
{
    BitmapEx bitmap(2, 1);
    bitmap.SetPixel(0, 0, Color(kRed));
    bitmap.SetPixel(1, 0, Color(0x00FFFFFF));
    CDC screen;
    screen.Attach(GetDC(nullptr));
    std::unique_ptr<CBitmap> gdi(bitmap.GetCBitmap(&screen, Color(kWhite), nullptr));
    ASSERT_NE(gdi, nullptr);
    BITMAP info{};
    gdi->GetBitmap(&info);
    EXPECT_EQ(info.bmWidth, 2);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap* old = memory.SelectObject(gdi.get());
    EXPECT_EQ(memory.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(memory.GetPixel(1, 0), RGB(0, 0, 0));
    memory.SelectObject(old);

    Gdiplus::Size size(4, 2);
    std::unique_ptr<CBitmap> stretched(bitmap.GetCBitmap(&screen, Color(kWhite), &size));
    ASSERT_NE(stretched, nullptr);
    stretched->GetBitmap(&info);
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 2);
    ReleaseDC(nullptr, screen.Detach());
}

class CodecProbe : public BitmapEx
{
public:
    CodecProbe()
        : BitmapEx(1, 1)
    {}
    using BitmapEx::GetCodecClsid;
};

TEST_F(BitmapExTest, FindsEncodersByMimeType)
{
    CodecProbe probe;
    CLSID clsid{};
    EXPECT_GE(probe.GetCodecClsid(u"image/png", &clsid), 0);
    EXPECT_EQ(probe.GetCodecClsid(u"image/PNG", &clsid), -1);
    EXPECT_EQ(probe.GetCodecClsid(u"image/x-unknown", &clsid), -1);
}

TEST_F(BitmapExTest, IconsBecomeBitmaps)
{
    HICON icon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_TWO));
    ASSERT_NE(icon, nullptr);
    BitmapEx bitmap(icon);
    EXPECT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok);
    EXPECT_GT(bitmap.GetWidth(), 0u);
    DestroyIcon(icon);
}

TEST(SetTransparent, WithoutLayeredWindowsNothingHappens)
{
    EXPECT_EQ(SetTransparent(nullptr, RGB(255, 255, 255), 128, 2), 0);
}

} // namespace
