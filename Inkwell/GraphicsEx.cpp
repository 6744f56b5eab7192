#include "GraphicsEx.h"

#include "BitmapEx.h"
#include "GdiPlusDll.h"
#include "MatrixEx.h"
#include "MetafileEx.h"
#include "PenEx.h"
#include "SolidBrushEx.h"

#include <vector>

namespace Inkwell {

namespace {

std::vector<POINT> Rounded(const Gdiplus::PointF* points, INT count)
{
    std::vector<POINT> result;
    for (INT i = 0; points && i < count; ++i)
        result.push_back(
            {static_cast<LONG>(points[i].X + 0.5f), static_cast<LONG>(points[i].Y + 0.5f)});
    return result;
}

Gdiplus::GpImage* Image(BitmapEx* bitmap)
{
    return bitmap ? reinterpret_cast<Gdiplus::GpImage*>(bitmap->GetNativeImage()) : nullptr;
}

Gdiplus::GpImage* Image(MetafileEx* metafile)
{
    return metafile ? reinterpret_cast<Gdiplus::GpImage*>(metafile->GetNativeImage()) : nullptr;
}

} // namespace

GraphicsEx::GraphicsEx(HDC dc)
    : m_hDC(dc)
{
    GdiPlusDll* dll = GetGdiPlusDll();
    if (!dll || dll->GdipCreateFromHDC(dc, &m_pGraphics) != Gdiplus::Ok)
        return;
    RECT clip{};
    if (GetClipBox(dc, &clip) == SIMPLEREGION)
        dll->GdipSetClipRectI(m_pGraphics, clip.left, clip.top, clip.right - clip.left,
                              clip.bottom - clip.top, Gdiplus::CombineModeReplace);
}

GraphicsEx::GraphicsEx(BitmapEx* bitmap)
{
    if (GdiPlusDll* dll = GetGdiPlusDll())
        dll->GdipGetImageGraphicsContext(Image(bitmap), &m_pGraphics);
}

GraphicsEx::~GraphicsEx()
{
    if (m_pGraphics)
        if (GdiPlusDll* dll = GetGdiPlusDll())
            dll->GdipDeleteGraphics(m_pGraphics);
    m_hDC = nullptr;
}

void GraphicsEx::ReleaseHdc(HDC dc)
{
    if (!m_hDC)
        return;
    if (GdiPlusDll* dll = GetGdiPlusDll())
        dll->GdipReleaseDC(m_pGraphics, dc);
    m_hDC = nullptr;
}

Gdiplus::Status GraphicsEx::SetSmoothingMode(Gdiplus::SmoothingMode mode)
{
    GdiPlusDll* dll = GetGdiPlusDll();
    return dll ? dll->GdipSetSmoothingMode(m_pGraphics, mode) : Gdiplus::GenericError;
}

Gdiplus::Status GraphicsEx::MultiplyTransform(const MatrixEx* matrix, Gdiplus::MatrixOrder order)
{
    GdiPlusDll* dll = GetGdiPlusDll();
    return dll ? dll->GdipMultiplyWorldTransform(m_pGraphics, matrix ? matrix->m_pMatrix : nullptr,
                                                 order)
               : Gdiplus::GenericError;
}

Gdiplus::Status GraphicsEx::DrawImage(MetafileEx* metafile, const Gdiplus::PointF& point)
{
    GdiPlusDll* dll = GetGdiPlusDll();
    return dll ? dll->GdipDrawImage(m_pGraphics, Image(metafile), point.X, point.Y)
               : Gdiplus::GenericError;
}

Gdiplus::Status GraphicsEx::DrawImage(BitmapEx* bitmap, INT x, INT y, INT width, INT height)
{
    GdiPlusDll* dll = GetGdiPlusDll();
    return dll ? dll->GdipDrawImageRectI(m_pGraphics, Image(bitmap), x, y, width, height)
               : Gdiplus::GenericError;
}

Gdiplus::Status GraphicsEx::DrawImage(MetafileEx* metafile, INT x, INT y, INT width, INT height)
{
    GdiPlusDll* dll = GetGdiPlusDll();
    return dll ? dll->GdipDrawImageRectI(m_pGraphics, Image(metafile), x, y, width, height)
               : Gdiplus::GenericError;
}

Gdiplus::Status GraphicsEx::DrawImage(MetafileEx* metafile, const Gdiplus::Rect& destination,
                                      INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                                      Gdiplus::Unit unit)
{
    GdiPlusDll* dll = GetGdiPlusDll();
    return dll ? dll->GdipDrawImageRectRectI(m_pGraphics, Image(metafile), destination.X,
                                             destination.Y, destination.Width, destination.Height,
                                             srcX, srcY, srcWidth, srcHeight, unit)
               : Gdiplus::GenericError;
}

Gdiplus::Status GraphicsEx::DrawImage(BitmapEx* bitmap, INT x, INT y)
{
    GdiPlusDll* dll = GetGdiPlusDll();
    return dll ? dll->GdipDrawImage(m_pGraphics, Image(bitmap), static_cast<Gdiplus::REAL>(x),
                                    static_cast<Gdiplus::REAL>(y))
               : Gdiplus::GenericError;
}

Gdiplus::Status GraphicsEx::GdiOutline(PenEx* pen, const Gdiplus::PointF* points, INT count,
                                       Outline kind)
{
    if (!m_hDC || !pen || !pen->GetHPen())
        return Gdiplus::GenericError;
    std::vector<POINT> gdiPoints = Rounded(points, count);
    if (kind == Outline::Polygon && !gdiPoints.empty())
        gdiPoints.push_back(gdiPoints.front());
    HGDIOBJ previous = SelectObject(m_hDC, pen->GetHPen());
    if (kind == Outline::Beziers)
        PolyBezier(m_hDC, gdiPoints.data(), static_cast<DWORD>(gdiPoints.size()));
    else
        Polyline(m_hDC, gdiPoints.data(), static_cast<int>(gdiPoints.size()));
    SelectObject(m_hDC, previous);
    return Gdiplus::Ok;
}

Gdiplus::Status GraphicsEx::DrawPolygon(PenEx* pen, const Gdiplus::PointF* points, INT count)
{
    if (GdiPlusDll* dll = GetGdiPlusDll())
        return dll->GdipDrawPolygon(m_pGraphics, pen ? pen->GetNativePen() : nullptr, points,
                                    count);
    return GdiOutline(pen, points, count, Outline::Polygon);
}

Gdiplus::Status GraphicsEx::DrawLines(PenEx* pen, const Gdiplus::PointF* points, INT count)
{
    if (GdiPlusDll* dll = GetGdiPlusDll())
        return dll->GdipDrawLines(m_pGraphics, pen ? pen->GetNativePen() : nullptr, points, count);
    return GdiOutline(pen, points, count, Outline::Lines);
}

Gdiplus::Status GraphicsEx::DrawBeziers(PenEx* pen, const Gdiplus::PointF* points, INT count)
{
    if (GdiPlusDll* dll = GetGdiPlusDll())
        return dll->GdipDrawBeziers(m_pGraphics, pen ? pen->GetNativePen() : nullptr, points,
                                    count);
    return GdiOutline(pen, points, count, Outline::Beziers);
}

Gdiplus::Status GraphicsEx::FillPolygon(SolidBrushEx* brush, const Gdiplus::PointF* points,
                                        INT count, Gdiplus::FillMode mode)
{
    if (GdiPlusDll* dll = GetGdiPlusDll())
        return dll->GdipFillPolygon(m_pGraphics, brush ? brush->GetNativeBrush() : nullptr, points,
                                    count, mode);
    if (!m_hDC || !brush || !brush->GetHBrush())
        return Gdiplus::GenericError;
    const std::vector<POINT> gdiPoints = Rounded(points, count);
    HGDIOBJ previousPen = SelectObject(m_hDC, GetStockObject(NULL_PEN));
    HGDIOBJ previousBrush = SelectObject(m_hDC, brush->GetHBrush());
    Polygon(m_hDC, gdiPoints.data(), static_cast<int>(gdiPoints.size()));
    SelectObject(m_hDC, previousBrush);
    SelectObject(m_hDC, previousPen);
    return Gdiplus::Ok;
}

Gdiplus::Status GraphicsEx::DrawLine(PenEx* pen, Gdiplus::REAL x1, Gdiplus::REAL y1,
                                     Gdiplus::REAL x2, Gdiplus::REAL y2)
{
    if (GdiPlusDll* dll = GetGdiPlusDll())
        return dll->GdipDrawLine(m_pGraphics, pen ? pen->GetNativePen() : nullptr, x1, y1, x2, y2);
    if (!m_hDC || !pen || !pen->GetHPen())
        return Gdiplus::GenericError;
    HGDIOBJ previous = SelectObject(m_hDC, pen->GetHPen());
    MoveToEx(m_hDC, static_cast<int>(x1), static_cast<int>(y1), nullptr);
    LineTo(m_hDC, static_cast<int>(x2), static_cast<int>(y2));
    SelectObject(m_hDC, previous);
    return Gdiplus::Ok;
}

} // namespace Inkwell
