// Run from a folder without GDI+: every wrapper falls back or answers GenericError.
#include "InkwellTestSupport.h"

#include <Inkwell/BitmapEx.h>
#include <Inkwell/GdiPlusDll.h>
#include <Inkwell/GraphicsEx.h>
#include <Inkwell/MatrixEx.h>
#include <Inkwell/PenEx.h>
#include <Inkwell/SolidBrushEx.h>
#include <Pictor/Dib.h>

namespace {

using Gdiplus::PointF;

TEST(InkwellWithoutGdiplus, TheLibraryIsMissedOnceAndForAll)
{
    EXPECT_EQ(Inkwell::GetGdiPlusDll(), nullptr);
    EXPECT_EQ(Inkwell::GetGdiPlusDll(), nullptr);
}

TEST(InkwellWithoutGdiplus, MatrixOperationsAnswerGenericError)
{
    Inkwell::MatrixEx matrix;
    EXPECT_EQ(matrix.GetLastStatus(), Gdiplus::GenericError);
    EXPECT_EQ(matrix.GetLastStatus(), Gdiplus::Ok);
    Gdiplus::REAL elements[6] = {};
    PointF point(1, 2);
    const Gdiplus::Status statuses[] = {matrix.Translate(1, 2),
                                        matrix.Scale(2, 2),
                                        matrix.Rotate(30),
                                        matrix.RotateAt(30, point),
                                        matrix.Shear(1, 0),
                                        matrix.Invert(),
                                        matrix.GetElements(elements),
                                        matrix.Reset(),
                                        matrix.Multiply(&matrix),
                                        matrix.TransformPoints(&point),
                                        matrix.TransformVectors(&point)};
    for (const Gdiplus::Status status : statuses)
        EXPECT_EQ(status, Gdiplus::GenericError);
    EXPECT_FALSE(matrix.IsIdentity());
    EXPECT_FALSE(matrix.IsInvertible());
    EXPECT_EQ(matrix.OffsetX(), 0);
    EXPECT_EQ(matrix.Clone(), nullptr);
    EXPECT_EQ(matrix.GetLastStatus(), Gdiplus::GenericError);
    EXPECT_EQ(matrix.GetLastStatus(), Gdiplus::Ok);
}

TEST(InkwellWithoutGdiplus, PensAndBrushesBecomeGdiObjects)
{
    Inkwell::PenEx pen(0xFF102030, 2.7f);
    EXPECT_EQ(pen.GetNativePen(), nullptr);
    LOGPEN logPen{};
    ASSERT_EQ(GetObjectA(pen.GetHPen(), sizeof(logPen), &logPen), static_cast<int>(sizeof(logPen)));
    EXPECT_EQ(logPen.lopnWidth.x, 2);
    EXPECT_EQ(logPen.lopnColor, RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(logPen.lopnStyle, static_cast<UINT>(PS_SOLID));

    EXPECT_EQ(pen.SetDashStyle(Gdiplus::DashStyleDot), Gdiplus::Ok);
    GetObjectA(pen.GetHPen(), sizeof(logPen), &logPen);
    EXPECT_EQ(logPen.lopnStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(logPen.lopnWidth.x, 2);
    EXPECT_EQ(pen.SetDashStyle(Gdiplus::DashStyleCustom), Gdiplus::Ok); // keeps the dots
    GetObjectA(pen.GetHPen(), sizeof(logPen), &logPen);
    EXPECT_EQ(logPen.lopnStyle, static_cast<UINT>(PS_DOT));

    Inkwell::SolidBrushEx brush(0x80FF0000);
    EXPECT_EQ(brush.GetNativeBrush(), nullptr);
    LOGBRUSH logBrush{};
    GetObjectA(brush.GetHBrush(), sizeof(logBrush), &logBrush);
    EXPECT_EQ(logBrush.lbColor, RGB(255, 0, 0));
}

TEST(InkwellWithoutGdiplus, OutlinesAndFillsAppearThroughGdi)
{
    MemoryCanvas canvas(60, 40);
    Inkwell::GraphicsEx graphics(canvas.dc());
    Inkwell::PenEx red(0xFFFF0000, 1);
    Inkwell::SolidBrushEx blue(0xFF0000FF);
    const PointF triangle[] = {{5.4f, 5.4f}, {25.6f, 5.4f}, {5.4f, 25.6f}};
    const PointF square[] = {{35, 5}, {55, 5}, {55, 25}, {35, 25}};
    EXPECT_EQ(graphics.FillPolygon(&blue, square, 4), Gdiplus::Ok);
    EXPECT_EQ(graphics.DrawPolygon(&red, triangle, 3), Gdiplus::Ok);
    EXPECT_EQ(graphics.DrawLine(&red, 5.9f, 35.9f, 50.9f, 35.9f), Gdiplus::Ok);
    canvas.Save("inkwell-gdi-fallback");

    // The closing edge from (5, 26) back to (5, 5) is drawn; the points were rounded.
    EXPECT_EQ(canvas.Pixel(5, 15), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(15, 5), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(15, 16), RGB(255, 0, 0)); // the diagonal x + y = 31
    EXPECT_EQ(canvas.Pixel(10, 10), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Pixel(45, 15), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(20, 35), RGB(255, 0, 0)); // cut, not rounded, to row 35
    EXPECT_EQ(canvas.Pixel(20, 36), RGB(255, 255, 255));

    Inkwell::GraphicsEx onBitmap(static_cast<Inkwell::BitmapEx*>(nullptr));
    EXPECT_EQ(onBitmap.DrawPolygon(&red, triangle, 3), Gdiplus::GenericError);
    EXPECT_EQ(onBitmap.DrawLine(&red, 0, 0, 5, 5), Gdiplus::GenericError);
    EXPECT_EQ(graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias), Gdiplus::GenericError);
}

TEST(InkwellWithoutGdiplus, BitmapsStayEmpty)
{
    CDib dib;
    ASSERT_TRUE(dib.Create(2, 2, 24, false));
    Inkwell::BitmapEx bitmap(&dib);
    EXPECT_EQ(bitmap.GetNativeImage(), nullptr);
    Gdiplus::BitmapData data{};
    EXPECT_EQ(
        bitmap.LockBits(nullptr, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data),
        Gdiplus::GenericError);
    EXPECT_EQ(bitmap.GetLastStatus(), Gdiplus::GenericError);
}

} // namespace
