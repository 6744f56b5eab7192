#include <atlimage.h>

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kData = NODARA_MFC_TEST_DATA;

// A white strip to draw on.
class Canvas
{
public:
    Canvas(int width, int height)
    {
        m_dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        RECT all{0, 0, width, height};
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

TEST(Image, AMissingOrBrokenFileLoadsNothing)
{
    CImage image;
    EXPECT_EQ(image.Load((kData + "/no-such.png").c_str()), E_FAIL);
    EXPECT_TRUE(image.IsNull());
    EXPECT_EQ(image.Load((kData + "/StringResources.rc").c_str()), E_FAIL);
    EXPECT_TRUE(image.IsNull());
    EXPECT_EQ(image.GetWidth(), 0);
    Canvas canvas(4, 4);
    EXPECT_FALSE(image.Draw(canvas.dc(), 0, 0));
}

TEST(Image, TransparentPartsLetTheBackgroundShowAndScalingStretches)
{
    CImage image;
    ASSERT_EQ(image.Load((kData + "/halfred.png").c_str()), S_OK);
    EXPECT_EQ(image.GetWidth(), 8);
    EXPECT_EQ(image.GetHeight(), 4);
    EXPECT_EQ(image.GetBPP(), 32);
    EXPECT_TRUE(image.HasAlpha());

    Canvas canvas(32, 16);
    ASSERT_TRUE(image.Draw(canvas.dc(), RECT{0, 0, 32, 16}));
    EXPECT_EQ(GetPixel(canvas.dc(), 4, 8), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc(), 12, 8), RGB(255, 0, 0)); // stretched four times
    EXPECT_EQ(GetPixel(canvas.dc(), 20, 8), RGB(255, 255, 255));

    HBITMAP taken = image.Detach();
    EXPECT_TRUE(image.IsNull());
    image.Attach(taken);
    EXPECT_EQ(image.GetWidth(), 8);
    EXPECT_EQ(image.GetHeight(), 4);
}

TEST(Image, ABitmapFileIsCopied)
{
    CImage image;
    ASSERT_EQ(image.Load((kData + "/Toolbar.bmp").c_str()), S_OK);
    EXPECT_FALSE(image.HasAlpha());
    Canvas canvas(image.GetWidth(), image.GetHeight());
    EXPECT_TRUE(image.Draw(canvas.dc(), 0, 0));
}

} // namespace
