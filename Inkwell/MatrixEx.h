#pragma once

#include <gdiplusflat.h>
#include <inkwell_export.h>

namespace Inkwell {

/// A GDI+ matrix through the run-time library. Each operation answers the GDI+ status, or
/// GenericError without GDI+; a failure is remembered until GetLastStatus reads it.
class INKWELL_EXPORT MatrixEx
{
public:
    /// The identity.
    MatrixEx();
    MatrixEx(Gdiplus::REAL m11, Gdiplus::REAL m12, Gdiplus::REAL m21, Gdiplus::REAL m22,
             Gdiplus::REAL dx, Gdiplus::REAL dy);
    /// Maps the rectangle onto the parallelogram of three points.
    MatrixEx(const Gdiplus::RectF& rect, const Gdiplus::PointF* parallelogram);
    MatrixEx(const Gdiplus::Rect& rect, const Gdiplus::Point* parallelogram);
    MatrixEx(const MatrixEx&) = delete;
    MatrixEx& operator=(const MatrixEx&) = delete;
    ~MatrixEx();

    /// Six elements: m11, m12, m21, m22, dx, dy.
    Gdiplus::Status GetElements(Gdiplus::REAL* elements) const;
    Gdiplus::Status SetElements(Gdiplus::REAL m11, Gdiplus::REAL m12, Gdiplus::REAL m21,
                                Gdiplus::REAL m22, Gdiplus::REAL dx, Gdiplus::REAL dy);
    /// 0 when the elements can't be read.
    Gdiplus::REAL OffsetX() const;
    Gdiplus::REAL OffsetY() const;
    Gdiplus::Status Reset();
    Gdiplus::Status Multiply(const MatrixEx* matrix,
                             Gdiplus::MatrixOrder order = Gdiplus::MatrixOrderPrepend);
    Gdiplus::Status Translate(Gdiplus::REAL dx, Gdiplus::REAL dy,
                              Gdiplus::MatrixOrder order = Gdiplus::MatrixOrderPrepend);
    Gdiplus::Status Scale(Gdiplus::REAL sx, Gdiplus::REAL sy,
                          Gdiplus::MatrixOrder order = Gdiplus::MatrixOrderPrepend);
    Gdiplus::Status Rotate(Gdiplus::REAL angle,
                           Gdiplus::MatrixOrder order = Gdiplus::MatrixOrderPrepend);
    /// Rotation about the centre; the last step's status, every failing step remembered.
    Gdiplus::Status RotateAt(Gdiplus::REAL angle, const Gdiplus::PointF& centre,
                             Gdiplus::MatrixOrder order = Gdiplus::MatrixOrderPrepend);
    Gdiplus::Status Shear(Gdiplus::REAL sx, Gdiplus::REAL sy,
                          Gdiplus::MatrixOrder order = Gdiplus::MatrixOrderPrepend);
    Gdiplus::Status Invert();
    Gdiplus::Status TransformPoints(Gdiplus::PointF* points, INT count = 1) const;
    Gdiplus::Status TransformPoints(Gdiplus::Point* points, INT count = 1) const;
    Gdiplus::Status TransformVectors(Gdiplus::PointF* points, INT count = 1) const;
    Gdiplus::Status TransformVectors(Gdiplus::Point* points, INT count = 1) const;
    /// FALSE when GDI+ can't answer.
    BOOL IsInvertible() const;
    BOOL IsIdentity() const;
    BOOL Equals(const MatrixEx* matrix) const;
    /// A new matrix on a copy of this one (the caller deletes it); null on failure.
    MatrixEx* Clone() const;
    Gdiplus::Status GetLastStatus() const;

protected:
    explicit MatrixEx(Gdiplus::GpMatrix* matrix);
    Gdiplus::Status SetStatus(Gdiplus::Status status) const;
    void SetNativeMatrix(Gdiplus::GpMatrix* matrix);

private:
    friend class GraphicsEx;

    Gdiplus::GpMatrix* m_pMatrix = nullptr;
    mutable Gdiplus::Status m_lastStatus = Gdiplus::Ok;
};

} // namespace Inkwell
