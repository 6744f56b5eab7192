#include "MatrixEx.h"

#include "GdiPlusDll.h"

namespace Inkwell {

namespace {

// Runs the call against the library, or answers GenericError without it.
template <typename Call> Gdiplus::Status WithDll(Call call)
{
    GdiPlusDll* dll = GetGdiPlusDll();
    return dll ? call(*dll) : Gdiplus::GenericError;
}

} // namespace

MatrixEx::MatrixEx()
{
    SetStatus(WithDll([&](GdiPlusDll& dll) { return dll.GdipCreateMatrix(&m_pMatrix); }));
}

MatrixEx::MatrixEx(Gdiplus::REAL m11, Gdiplus::REAL m12, Gdiplus::REAL m21, Gdiplus::REAL m22,
                   Gdiplus::REAL dx, Gdiplus::REAL dy)
{
    SetStatus(WithDll([&](GdiPlusDll& dll) {
        return dll.GdipCreateMatrix2(m11, m12, m21, m22, dx, dy, &m_pMatrix);
    }));
}

MatrixEx::MatrixEx(const Gdiplus::RectF& rect, const Gdiplus::PointF* parallelogram)
{
    SetStatus(WithDll(
        [&](GdiPlusDll& dll) { return dll.GdipCreateMatrix3(&rect, parallelogram, &m_pMatrix); }));
}

MatrixEx::MatrixEx(const Gdiplus::Rect& rect, const Gdiplus::Point* parallelogram)
{
    SetStatus(WithDll(
        [&](GdiPlusDll& dll) { return dll.GdipCreateMatrix3I(&rect, parallelogram, &m_pMatrix); }));
}

MatrixEx::MatrixEx(Gdiplus::GpMatrix* matrix)
    : m_pMatrix(matrix)
{}

MatrixEx::~MatrixEx()
{
    if (m_pMatrix)
        WithDll([&](GdiPlusDll& dll) { return dll.GdipDeleteMatrix(m_pMatrix); });
}

Gdiplus::Status MatrixEx::GetElements(Gdiplus::REAL* elements) const
{
    return SetStatus(
        WithDll([&](GdiPlusDll& dll) { return dll.GdipGetMatrixElements(m_pMatrix, elements); }));
}

Gdiplus::Status MatrixEx::SetElements(Gdiplus::REAL m11, Gdiplus::REAL m12, Gdiplus::REAL m21,
                                      Gdiplus::REAL m22, Gdiplus::REAL dx, Gdiplus::REAL dy)
{
    return SetStatus(WithDll([&](GdiPlusDll& dll) {
        return dll.GdipSetMatrixElements(m_pMatrix, m11, m12, m21, m22, dx, dy);
    }));
}

Gdiplus::REAL MatrixEx::OffsetX() const
{
    Gdiplus::REAL elements[6] = {};
    return GetElements(elements) == Gdiplus::Ok ? elements[4] : 0;
}

Gdiplus::REAL MatrixEx::OffsetY() const
{
    Gdiplus::REAL elements[6] = {};
    return GetElements(elements) == Gdiplus::Ok ? elements[5] : 0;
}

Gdiplus::Status MatrixEx::Reset()
{
    return SetElements(1, 0, 0, 1, 0, 0);
}

Gdiplus::Status MatrixEx::Multiply(const MatrixEx* matrix, Gdiplus::MatrixOrder order)
{
    return SetStatus(WithDll([&](GdiPlusDll& dll) {
        return dll.GdipMultiplyMatrix(m_pMatrix, matrix ? matrix->m_pMatrix : nullptr, order);
    }));
}

Gdiplus::Status MatrixEx::Translate(Gdiplus::REAL dx, Gdiplus::REAL dy, Gdiplus::MatrixOrder order)
{
    return SetStatus(WithDll(
        [&](GdiPlusDll& dll) { return dll.GdipTranslateMatrix(m_pMatrix, dx, dy, order); }));
}

Gdiplus::Status MatrixEx::Scale(Gdiplus::REAL sx, Gdiplus::REAL sy, Gdiplus::MatrixOrder order)
{
    return SetStatus(
        WithDll([&](GdiPlusDll& dll) { return dll.GdipScaleMatrix(m_pMatrix, sx, sy, order); }));
}

Gdiplus::Status MatrixEx::Rotate(Gdiplus::REAL angle, Gdiplus::MatrixOrder order)
{
    return SetStatus(
        WithDll([&](GdiPlusDll& dll) { return dll.GdipRotateMatrix(m_pMatrix, angle, order); }));
}

Gdiplus::Status MatrixEx::RotateAt(Gdiplus::REAL angle, const Gdiplus::PointF& centre,
                                   Gdiplus::MatrixOrder order)
{
    if (order == Gdiplus::MatrixOrderAppend) {
        Translate(-centre.X, -centre.Y, order);
        Rotate(angle, order);
        return Translate(centre.X, centre.Y, order);
    }
    Translate(centre.X, centre.Y, order);
    Rotate(angle, order);
    return Translate(-centre.X, -centre.Y, order);
}

Gdiplus::Status MatrixEx::Shear(Gdiplus::REAL sx, Gdiplus::REAL sy, Gdiplus::MatrixOrder order)
{
    return SetStatus(
        WithDll([&](GdiPlusDll& dll) { return dll.GdipShearMatrix(m_pMatrix, sx, sy, order); }));
}

Gdiplus::Status MatrixEx::Invert()
{
    return SetStatus(WithDll([&](GdiPlusDll& dll) { return dll.GdipInvertMatrix(m_pMatrix); }));
}

Gdiplus::Status MatrixEx::TransformPoints(Gdiplus::PointF* points, INT count) const
{
    return SetStatus(WithDll(
        [&](GdiPlusDll& dll) { return dll.GdipTransformMatrixPoints(m_pMatrix, points, count); }));
}

Gdiplus::Status MatrixEx::TransformPoints(Gdiplus::Point* points, INT count) const
{
    return SetStatus(WithDll(
        [&](GdiPlusDll& dll) { return dll.GdipTransformMatrixPointsI(m_pMatrix, points, count); }));
}

Gdiplus::Status MatrixEx::TransformVectors(Gdiplus::PointF* points, INT count) const
{
    return SetStatus(WithDll([&](GdiPlusDll& dll) {
        return dll.GdipVectorTransformMatrixPoints(m_pMatrix, points, count);
    }));
}

Gdiplus::Status MatrixEx::TransformVectors(Gdiplus::Point* points, INT count) const
{
    return SetStatus(WithDll([&](GdiPlusDll& dll) {
        return dll.GdipVectorTransformMatrixPointsI(m_pMatrix, points, count);
    }));
}

BOOL MatrixEx::IsInvertible() const
{
    BOOL result = FALSE;
    SetStatus(
        WithDll([&](GdiPlusDll& dll) { return dll.GdipIsMatrixInvertible(m_pMatrix, &result); }));
    return result;
}

BOOL MatrixEx::IsIdentity() const
{
    BOOL result = FALSE;
    SetStatus(
        WithDll([&](GdiPlusDll& dll) { return dll.GdipIsMatrixIdentity(m_pMatrix, &result); }));
    return result;
}

BOOL MatrixEx::Equals(const MatrixEx* matrix) const
{
    BOOL result = FALSE;
    SetStatus(WithDll([&](GdiPlusDll& dll) {
        return dll.GdipIsMatrixEqual(m_pMatrix, matrix ? matrix->m_pMatrix : nullptr, &result);
    }));
    return result;
}

MatrixEx* MatrixEx::Clone() const
{
    Gdiplus::GpMatrix* clone = nullptr;
    if (SetStatus(WithDll([&](GdiPlusDll& dll) { return dll.GdipCloneMatrix(m_pMatrix, &clone); }))
        != Gdiplus::Ok)
        return nullptr;
    return new MatrixEx(clone);
}

Gdiplus::Status MatrixEx::GetLastStatus() const
{
    const Gdiplus::Status status = m_lastStatus;
    m_lastStatus = Gdiplus::Ok;
    return status;
}

Gdiplus::Status MatrixEx::SetStatus(Gdiplus::Status status) const
{
    if (status != Gdiplus::Ok)
        m_lastStatus = status;
    return status;
}

void MatrixEx::SetNativeMatrix(Gdiplus::GpMatrix* matrix)
{
    m_pMatrix = matrix;
}

} // namespace Inkwell
