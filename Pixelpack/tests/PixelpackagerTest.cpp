#include "data/PixelpackTestIds.h"

#include <Pixelpack/Pixelpackager.h>
#include <Tools/BitmapEx.h>

#include <gtest/gtest.h>

namespace {

class PixelpackagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&m_token, &input, nullptr));
        m_cache = CPixelpackager::GetInstance();
    }
    void TearDown() override
    {
        delete m_cache;
        Gdiplus::GdiplusShutdown(m_token);
    }

    CPixelpackager* m_cache = nullptr;

private:
    ULONG_PTR m_token = 0;
};

TEST_F(PixelpackagerTest, APictureIsLoadedOnceAsArgb)
{
    EXPECT_EQ(CPixelpackager::GetInstance(), m_cache);
    BitmapEx* first = m_cache->GetBitmap(static_cast<UINT>(IDB_THREE_BY_TWO));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPixelFormat(), Gdiplus::PixelFormat32bppARGB);
    EXPECT_EQ(m_cache->GetBitmap(static_cast<UINT>(IDB_THREE_BY_TWO)), first);
    EXPECT_EQ(m_cache->GetBitmap(CString("101")), first);
    Gdiplus::Color pixel;
    first->GetPixel(0, 0, &pixel);
    EXPECT_EQ(pixel.GetValue(), 0xFFFF0000u);
}

TEST_F(PixelpackagerTest, IdsAndNamesWithoutAPictureGiveNull)
{
    EXPECT_EQ(m_cache->GetBitmap(CString("never stored")), nullptr);
    // No bitmap 102, but an icon of that id: the key stays free for it.
    EXPECT_EQ(m_cache->GetBitmap(static_cast<UINT>(IDI_TWO)), nullptr);
    EXPECT_EQ(m_cache->GetBitmap(CString("102")), nullptr);
    BitmapEx* icon = m_cache->GetIconAsBitmap(static_cast<UINT>(IDI_TWO));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(m_cache->GetBitmap(static_cast<UINT>(IDI_TWO)), icon);
    EXPECT_EQ(m_cache->GetIconAsBitmap(999), nullptr);
    EXPECT_EQ(m_cache->GetCBitmap(CString("999")), nullptr);
}

TEST_F(PixelpackagerTest, GdiBitmapsShowWhiteWhereThePictureIsTransparent)
{
    auto* picture = new BitmapEx(2, 1);
    picture->SetPixel(0, 0, Gdiplus::Color(0xFF0000FF));
    picture->SetPixel(1, 0, Gdiplus::Color(0x00000000));
    m_cache->m_bitmaps["menu.ico"] = picture;

    CBitmap* bitmap = m_cache->GetCBitmap("menu.ico");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(m_cache->GetCBitmap("menu.ico"), bitmap);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap->GetSafeHandle());
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
}

TEST_F(PixelpackagerTest, ADeletedCacheIsNotHandedOutAgain)
{
    delete m_cache;
    m_cache = CPixelpackager::GetInstance();
    ASSERT_NE(m_cache, nullptr);
    EXPECT_EQ(m_cache->GetBitmap(CString("101")), nullptr);
}

} // namespace
