// Run beside the program's GDI+ library, as the program itself runs.
#include "InkwellTestSupport.h"

#include <Inkwell/BitmapEx.h>
#include <Inkwell/GdiPlusDll.h>
#include <Inkwell/GraphicsEx.h>
#include <Inkwell/MatrixEx.h>
#include <Inkwell/PenEx.h>
#include <Inkwell/SolidBrushEx.h>
#include <Pictor/Dib.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Gdiplus::PointF;

class InkwellWithGdiplus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dll = Inkwell::GetGdiPlusDll();
        ASSERT_NE(m_dll, nullptr);
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(m_dll->GdiplusStartup(&input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { m_dll->GdiplusShutdown(); }

    // The bitmap's pixels as ARGB, row by row from the top.
    static std::vector<Gdiplus::ARGB> Pixels(Inkwell::BitmapEx& bitmap, int width, int height)
    {
        Gdiplus::Rect whole(0, 0, width, height);
        Gdiplus::BitmapData data{};
        std::vector<Gdiplus::ARGB> pixels;
        if (bitmap.LockBits(&whole, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB,
                            &data)
            != Gdiplus::Ok)
            return pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(reinterpret_cast<const Gdiplus::ARGB*>(
                    static_cast<const BYTE*>(data.Scan0) + y * data.Stride)[x]);
        bitmap.UnlockBits(&data);
        return pixels;
    }

    Inkwell::GdiPlusDll* m_dll = nullptr;
};

// A 2 x 2 DIB: red, green on the top row, blue, white below.
CDib TwoByTwo(bool topDown)
{
    CDib dib;
    dib.Create(2, 2, 24, topDown);
    const BYTE top[] = {0, 0, 255, 0, 255, 0};
    const BYTE bottom[] = {255, 0, 0, 255, 255, 255};
    std::memcpy(dib.GetBits() + (topDown ? 0 : dib.GetBytesPerRow()), top, 6);
    std::memcpy(dib.GetBits() + (topDown ? dib.GetBytesPerRow() : 0), bottom, 6);
    return dib;
}

TEST_F(InkwellWithGdiplus, DibsComeOutUpright)
{
    for (const bool topDown : {false, true}) {
        SCOPED_TRACE(topDown);
        CDib dib = TwoByTwo(topDown);
        Inkwell::BitmapEx bitmap(&dib);
        ASSERT_NE(bitmap.GetNativeImage(), nullptr);
        EXPECT_EQ(Pixels(bitmap, 2, 2),
                  (std::vector<Gdiplus::ARGB>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
    }
}

TEST_F(InkwellWithGdiplus, AnAlphaDibOfTheSameWidthGivesTheAlpha)
{
    CDib dib = TwoByTwo(false);
    CDib alpha;
    alpha.Create(2, 2, 8, true);
    alpha.GetBits()[0] = 0x40; // top left
    alpha.GetBits()[1] = 0xFF;
    alpha.GetBits()[alpha.GetBytesPerRow()] = 0x00;
    alpha.GetBits()[alpha.GetBytesPerRow() + 1] = 0x80;
    Inkwell::BitmapEx translucent(&dib, &alpha);
    const std::vector<Gdiplus::ARGB> pixels = Pixels(translucent, 2, 2);
    ASSERT_EQ(pixels.size(), 4u);
    EXPECT_EQ(pixels[0] >> 24, 0x40u);
    EXPECT_EQ(pixels[1], 0xFF00FF00u);
    EXPECT_EQ(pixels[2] >> 24, 0u);
    EXPECT_EQ(pixels[3] >> 24, 0x80u);

    CDib narrow;
    narrow.Create(1, 2, 8, true);
    Inkwell::BitmapEx opaque(&dib, &narrow);
    EXPECT_EQ(Pixels(opaque, 2, 2)[0], 0xFFFF0000u);
}

TEST_F(InkwellWithGdiplus, OnlyTwentyFourBitDibsAreTaken)
{
    for (const int depth : {8, 32}) {
        CDib dib;
        ASSERT_TRUE(dib.Create(2, 2, depth, false));
        Inkwell::BitmapEx bitmap(&dib);
        EXPECT_EQ(bitmap.GetNativeImage(), nullptr) << depth;
    }
    CDib none;
    Inkwell::BitmapEx fromNothing(&none);
    EXPECT_EQ(fromNothing.GetNativeImage(), nullptr);
}

TEST_F(InkwellWithGdiplus, MatricesComposeAndRotateAboutAPoint)
{
    Inkwell::MatrixEx matrix;
    EXPECT_TRUE(matrix.IsIdentity());
    EXPECT_EQ(matrix.Translate(10, 20), Gdiplus::Ok);
    EXPECT_EQ(matrix.OffsetX(), 10);
    EXPECT_EQ(matrix.OffsetY(), 20);

    for (const auto order : {Gdiplus::MatrixOrderAppend, Gdiplus::MatrixOrderPrepend}) {
        Inkwell::MatrixEx rotation;
        EXPECT_EQ(rotation.RotateAt(90, PointF(5, 5), order), Gdiplus::Ok);
        PointF point(10, 5); // a quarter turn about (5, 5) takes it to (5, 10)
        rotation.TransformPoints(&point);
        EXPECT_NEAR(point.X, 5, 1e-4);
        EXPECT_NEAR(point.Y, 10, 1e-4);
        PointF vector(1, 0);
        rotation.TransformVectors(&vector);
        EXPECT_NEAR(vector.Y, 1, 1e-4);
    }

    std::unique_ptr<Inkwell::MatrixEx> copy(matrix.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->Equals(&matrix));
    EXPECT_EQ(copy->Invert(), Gdiplus::Ok);
    copy->Multiply(&matrix);
    EXPECT_TRUE(copy->IsIdentity());
    Inkwell::MatrixEx singular(0, 0, 0, 0, 1, 1);
    EXPECT_FALSE(singular.IsInvertible());
    EXPECT_NE(singular.Invert(), Gdiplus::Ok);
    EXPECT_NE(singular.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(singular.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(copy->Reset(), Gdiplus::Ok);
    EXPECT_TRUE(copy->IsIdentity());
}

TEST_F(InkwellWithGdiplus, ShapesAreDrawnWithGdiplus)
{
    MemoryCanvas canvas(60, 40);
    {
        Inkwell::GraphicsEx graphics(canvas.dc());
        Inkwell::PenEx red(0xFFFF0000, 3);
        Inkwell::SolidBrushEx blue(0x800000FF);
        ASSERT_NE(red.GetNativePen(), nullptr);
        EXPECT_EQ(red.GetHPen(), nullptr);
        const PointF square[] = {{35, 5}, {55, 5}, {55, 25}, {35, 25}};
        const PointF triangle[] = {{5, 5}, {25, 5}, {5, 25}};
        EXPECT_EQ(graphics.FillPolygon(&blue, square, 4), Gdiplus::Ok);
        EXPECT_EQ(graphics.DrawPolygon(&red, triangle, 3), Gdiplus::Ok);
        Inkwell::MatrixEx shift(1, 0, 0, 1, 0, 10);
        EXPECT_EQ(graphics.MultiplyTransform(&shift), Gdiplus::Ok);
        EXPECT_EQ(graphics.DrawLine(&red, 5, 25, 55, 25), Gdiplus::Ok); // lands on row 35
    }
    canvas.Save("inkwell-gdiplus");
    EXPECT_EQ(canvas.Pixel(5, 15), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(10, 10), RGB(255, 255, 255));
    const COLORREF half = canvas.Pixel(45, 15); // translucent blue over white
    EXPECT_EQ(GetBValue(half), 255);
    EXPECT_NEAR(GetRValue(half), 127, 2);
    EXPECT_EQ(canvas.Pixel(30, 35), RGB(255, 0, 0));
}

TEST_F(InkwellWithGdiplus, AGraphicsOnABitmapDrawsIntoIt)
{
    Inkwell::BitmapEx bitmap(4, 4, Gdiplus::PixelFormat32bppARGB);
    ASSERT_NE(bitmap.GetNativeImage(), nullptr);
    {
        Inkwell::GraphicsEx graphics(&bitmap);
        Inkwell::SolidBrushEx green(0xFF00FF00);
        const PointF all[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
        EXPECT_EQ(graphics.FillPolygon(&green, all, 4), Gdiplus::Ok);
    }
    EXPECT_EQ(Pixels(bitmap, 4, 4)[5], 0xFF00FF00u);
}

} // namespace
