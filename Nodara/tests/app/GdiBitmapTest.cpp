// GDI drawing handed to GDI+ pictures, as the Gantt picture export and print preview do it.

#include "app/GdiBitmap.h"

#include <gtest/gtest.h>

namespace {

TEST(GdiBitmap, KeepsTheFillAndTheDrawingOpaque)
{
    {
        const auto pPicture = RenderGdiToBitmap(
            20, 10, RGB(0, 0, 255), [](CDC& dc) { dc.FillSolidRect(5, 2, 4, 3, RGB(255, 0, 0)); });
        ASSERT_TRUE(pPicture);
        EXPECT_EQ(pPicture->GetWidth(), 20u);
        EXPECT_EQ(pPicture->GetHeight(), 10u);
        EXPECT_EQ(pPicture->GetPixelFormat(), Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Color pixel;
        pPicture->GetPixel(0, 0, &pixel);
        EXPECT_EQ(pixel.GetValue(), 0xFF0000FFu); // the fill, rows top-down
        pPicture->GetPixel(6, 3, &pixel);
        EXPECT_EQ(pixel.GetValue(), 0xFFFF0000u);
        pPicture->GetPixel(19, 9, &pixel);
        EXPECT_EQ(pixel.GetValue(), 0xFF0000FFu);
    }
    for (const auto& [nWidth, nHeight] : {std::pair{0, 10}, {10, 0}, {-3, 5}}) {
        bool bDrawn = false;
        EXPECT_FALSE(RenderGdiToBitmap(nWidth, nHeight, 0, [&bDrawn](CDC&) { bDrawn = true; }));
        EXPECT_FALSE(bDrawn);
    }
}

} // namespace
