#pragma once

#include <gdiplusflat.h>
#include <inkwell_export.h>
#include <windows.h>

namespace Inkwell {

class BitmapEx;
class MatrixEx;
class MetafileEx;
class PenEx;
class SolidBrushEx;

/// Draws with GDI+ when it is there. On a device context without GDI+, lines, polygons and
/// curves fall back to plain GDI (no anti-aliasing, transparency or transforms); everything
/// else answers GenericError.
class INKWELL_EXPORT GraphicsEx
{
public:
    /// With GDI+, clipped to the context's clipping rectangle when that is a single one.
    explicit GraphicsEx(HDC dc);
    /// Draws into the bitmap; no GDI fallback.
    explicit GraphicsEx(BitmapEx* bitmap);
    GraphicsEx(const GraphicsEx&) = delete;
    GraphicsEx& operator=(const GraphicsEx&) = delete;
    virtual ~GraphicsEx();

    /// Hands the kept context back to GDI+ and forgets it.
    void ReleaseHdc(HDC dc);
    Gdiplus::Status SetSmoothingMode(Gdiplus::SmoothingMode mode);
    Gdiplus::Status MultiplyTransform(const MatrixEx* matrix,
                                      Gdiplus::MatrixOrder order = Gdiplus::MatrixOrderPrepend);

    Gdiplus::Status DrawImage(MetafileEx* metafile, const Gdiplus::PointF& point);
    Gdiplus::Status DrawImage(BitmapEx* bitmap, INT x, INT y, INT width, INT height);
    Gdiplus::Status DrawImage(MetafileEx* metafile, INT x, INT y, INT width, INT height);
    Gdiplus::Status DrawImage(MetafileEx* metafile, const Gdiplus::Rect& destination, INT srcX,
                              INT srcY, INT srcWidth, INT srcHeight, Gdiplus::Unit unit);
    Gdiplus::Status DrawImage(BitmapEx* bitmap, INT x, INT y);

    /// A closed outline.
    Gdiplus::Status DrawPolygon(PenEx* pen, const Gdiplus::PointF* points, INT count);
    Gdiplus::Status DrawLines(PenEx* pen, const Gdiplus::PointF* points, INT count);
    Gdiplus::Status DrawBeziers(PenEx* pen, const Gdiplus::PointF* points, INT count);
    /// The fill mode applies with GDI+; GDI uses the context's own.
    Gdiplus::Status FillPolygon(SolidBrushEx* brush, const Gdiplus::PointF* points, INT count,
                                Gdiplus::FillMode mode = Gdiplus::FillModeAlternate);
    Gdiplus::Status DrawLine(PenEx* pen, Gdiplus::REAL x1, Gdiplus::REAL y1, Gdiplus::REAL x2,
                             Gdiplus::REAL y2);

private:
    enum class Outline { Polygon, Lines, Beziers };
    Gdiplus::Status GdiOutline(PenEx* pen, const Gdiplus::PointF* points, INT count, Outline kind);

    Gdiplus::GpGraphics* m_pGraphics = nullptr;
    HDC m_hDC = nullptr;
};

} // namespace Inkwell
