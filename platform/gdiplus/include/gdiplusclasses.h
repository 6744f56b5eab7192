/*
 * Wraps the GDI+ flat functions in classes that own native handles: constructors create them,
 * destructors delete them and methods pass them on. The wrappers share GdiplusBase, where
 * SetStatus keeps a failure until GetLastStatus collects it, even across later successes. Null
 * wrapper pointers become null handles, so the flat call decides what a missing argument means.
 * Region differs: it holds simple shapes inline and creates its native object when an operation
 * needs one. GDI+ has to be started before the first native object is made and shut down after the
 * last is gone.
 */
#pragma once

#include <gdiplus_export.h>

// The GDI+ classes: thin owners of the flat API's objects. Each keeps the status of its last
// failing call for GetLastStatus, which answers it once and then Ok.

#include <gdiplusflat.h>
#include <gdiplustypes.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Gdiplus {

// Named ahead because parameter lists and friend declarations below mention these classes before
// they are defined. A body that reaches into their members has to wait until the class is
// complete, which is why some inline definitions stand at the end.
class Graphics;
class Image;
class Bitmap;
class GraphicsPath;
class FontCollection;

// Common base for status keeping and for the ban on copying. It has no virtual destructor, so an
// object must not be deleted through a GdiplusBase pointer.
class GDIPLUS_EXPORT GdiplusBase
{
public:
    GdiplusBase() = default;
    // A copied wrapper would hold the same native handle, and both destructors would delete it.
    // Declaring these also suppresses the implicit moves, so second objects come from Clone and
    // factories return pointers from new.
    GdiplusBase(const GdiplusBase&) = delete;
    GdiplusBase& operator=(const GdiplusBase&) = delete;

    // Reading clears the stored value. If call A fails with InvalidParameter and call B then
    // succeeds, the first GetLastStatus gives InvalidParameter and the next gives Ok. Ask once and
    // keep the answer.
    Status GetLastStatus() const
    {
        const Status s = m_lastResult;
        m_lastResult = Ok;
        return s;
    }

protected:
    // Passes the status through so that a method can return it in the same expression. Ok is not
    // stored, because that would wipe out an earlier failure nobody has read yet; of two failures,
    // the later one stays.
    Status SetStatus(Status status) const
    {
        if (status != Ok)
            m_lastResult = status;
        return status;
    }
    // Mutable so that const getters can record a failure. Constructors assign it directly, since
    // at that point there is no earlier failure to preserve.
    mutable Status m_lastResult = Ok;
};

// Gives the flat startup its usual name in this namespace. Run it before creating wrappers, and
// keep the token, which GdiplusShutdown needs.
inline Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                             GdiplusStartupOutput* output)
{
    return DllExports::GdiplusStartup(token, input, output);
}

// Wrappers still alive at this point would call delete functions of a library that has been shut
// down, so destroy them first.
inline void GdiplusShutdown(ULONG_PTR token)
{
    DllExports::GdiplusShutdown(token);
}

// An affine transform made of m11, m12, m21, m22, dx, dy. GDI+ treats points as rows: x' = x*m11 +
// y*m21 + dx and y' = x*m12 + y*m22 + dy. With (2, 0, 0, 3, 10, 20) the point (1, 1) goes to (12,
// 23).
class GDIPLUS_EXPORT Matrix : public GdiplusBase
{
public:
    Matrix() { m_lastResult = DllExports::GdipCreateMatrix(&m_matrix); }
    Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy)
    {
        m_lastResult = DllExports::GdipCreateMatrix2(m11, m12, m21, m22, dx, dy, &m_matrix);
    }
    // Builds the transform that carries rect onto a parallelogram. dstplg is read as three points,
    // the images of the upper left, upper right and lower left corners; the fourth follows from
    // them.
    Matrix(const RectF& rect, const PointF* dstplg)
    {
        m_lastResult = DllExports::GdipCreateMatrix3(&rect, dstplg, &m_matrix);
    }
    Matrix(const Rect& rect, const Point* dstplg)
    {
        m_lastResult = DllExports::GdipCreateMatrix3I(&rect, dstplg, &m_matrix);
    }
    // Passes on whatever handle is held, including null after a failed creation. The returned
    // status is dropped because the object that could keep it is going away.
    ~Matrix() { DllExports::GdipDeleteMatrix(m_matrix); }

    // The caller owns the returned object and deletes it. On failure the result is null and the
    // reason is kept in this object, as there is no clone to ask.
    Matrix* Clone() const
    {
        GpMatrix* clone = nullptr;
        if (SetStatus(DllExports::GdipCloneMatrix(m_matrix, &clone)) != Ok)
            return nullptr;
        return new Matrix(clone);
    }
    // m needs room for six values, in the order m11, m12, m21, m22, dx, dy.
    Status GetElements(REAL* m) const
    {
        return SetStatus(DllExports::GdipGetMatrixElements(m_matrix, m));
    }
    Status SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy)
    {
        return SetStatus(DllExports::GdipSetMatrixElements(m_matrix, m11, m12, m21, m22, dx, dy));
    }
    // Fetches the six elements and picks index 4, the dx slot. A failed read also gives 0, which
    // looks like a real zero offset; GetLastStatus tells the two apart.
    REAL OffsetX() const
    {
        REAL m[6];
        return GetElements(m) == Ok ? m[4] : 0.0f;
    }
    // Index 5 is the dy slot; failure gives 0 here too.
    REAL OffsetY() const
    {
        REAL m[6];
        return GetElements(m) == Ok ? m[5] : 0.0f;
    }
    // Writes the identity into the existing native matrix, so handles already given out by
    // nativeMatrix stay valid.
    Status Reset() { return SetElements(1, 0, 0, 1, 0, 0); }
    // The order decides which transform a point meets first. Starting from a scale by 2,
    // prepending a translation of 10 takes x = 0 to 10 and then 20; appending it takes x = 0 to 0
    // and then 10.
    Status Multiply(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend)
    {
        return SetStatus(
            DllExports::GdipMultiplyMatrix(m_matrix, matrix ? matrix->m_matrix : nullptr, order));
    }
    Status Translate(REAL x, REAL y, MatrixOrder order = MatrixOrderPrepend)
    {
        return SetStatus(DllExports::GdipTranslateMatrix(m_matrix, x, y, order));
    }
    Status Scale(REAL x, REAL y, MatrixOrder order = MatrixOrderPrepend)
    {
        return SetStatus(DllExports::GdipScaleMatrix(m_matrix, x, y, order));
    }
    Status Rotate(REAL angle, MatrixOrder order = MatrixOrderPrepend)
    {
        return SetStatus(DllExports::GdipRotateMatrix(m_matrix, angle, order));
    }
    // Turns about a point other than the origin by moving the centre to the origin, rotating and
    // moving back. Each step records its own failure through SetStatus, while the returned status
    // is that of the last step.
    Status RotateAt(REAL angle, const PointF& center, MatrixOrder order = MatrixOrderPrepend)
    {
        // When prepending, the step added last acts on points first, so the calls run in reverse:
        // move back, rotate, move to the origin. With centre (10, 0) on an identity matrix, the
        // point (10, 0) goes to (0, 0), stays there under the rotation and returns to (10, 0).
        if (order == MatrixOrderPrepend) {
            SetStatus(DllExports::GdipTranslateMatrix(m_matrix, center.X, center.Y, order));
            SetStatus(DllExports::GdipRotateMatrix(m_matrix, angle, order));
            return SetStatus(
                DllExports::GdipTranslateMatrix(m_matrix, -center.X, -center.Y, order));
        }
        // When appending, the calls are in the order in which points meet them, so the signs of
        // the two translations are swapped compared with the branch above.
        SetStatus(DllExports::GdipTranslateMatrix(m_matrix, -center.X, -center.Y, order));
        SetStatus(DllExports::GdipRotateMatrix(m_matrix, angle, order));
        return SetStatus(DllExports::GdipTranslateMatrix(m_matrix, center.X, center.Y, order));
    }
    Status Shear(REAL x, REAL y, MatrixOrder order = MatrixOrderPrepend)
    {
        return SetStatus(DllExports::GdipShearMatrix(m_matrix, x, y, order));
    }
    // Replaces the matrix by its inverse. A matrix that squashes the plane, such as one with a
    // scale of 0, has none; IsInvertible asks beforehand.
    Status Invert() { return SetStatus(DllExports::GdipInvertMatrix(m_matrix)); }
    // Overwrites the given points with the results. count is the number of points, not of
    // coordinates; the default of 1 lets a single point be passed by address.
    Status TransformPoints(PointF* pts, INT count = 1) const
    {
        return SetStatus(DllExports::GdipTransformMatrixPoints(m_matrix, pts, count));
    }
    Status TransformPoints(Point* pts, INT count = 1) const
    {
        return SetStatus(DllExports::GdipTransformMatrixPointsI(m_matrix, pts, count));
    }
    // Vectors are directions, so dx and dy do not apply. With (2, 0, 0, 3, 10, 20) the vector (1,
    // 1) becomes (2, 3), whereas TransformPoints gives (12, 23).
    Status TransformVectors(PointF* pts, INT count = 1) const
    {
        return SetStatus(DllExports::GdipVectorTransformMatrixPoints(m_matrix, pts, count));
    }
    Status TransformVectors(Point* pts, INT count = 1) const
    {
        return SetStatus(DllExports::GdipVectorTransformMatrixPointsI(m_matrix, pts, count));
    }
    // The result starts as FALSE, so a failing query reads as "no". The other yes-or-no queries of
    // these wrappers follow the same pattern.
    BOOL IsInvertible() const
    {
        BOOL result = FALSE;
        SetStatus(DllExports::GdipIsMatrixInvertible(m_matrix, &result));
        return result;
    }
    BOOL IsIdentity() const
    {
        BOOL result = FALSE;
        SetStatus(DllExports::GdipIsMatrixIdentity(m_matrix, &result));
        return result;
    }
    // Compares the native matrices. A null argument is passed on as a null handle, and unless the
    // call sets the result the answer stays FALSE.
    BOOL Equals(const Matrix* matrix) const
    {
        BOOL result = FALSE;
        SetStatus(
            DllExports::GdipIsMatrixEqual(m_matrix, matrix ? matrix->m_matrix : nullptr, &result));
        return result;
    }
    // Lends the handle for direct flat calls. The wrapper still owns it, so the caller must not
    // delete it or use it after the wrapper is gone.
    GpMatrix* nativeMatrix() const { return m_matrix; }

protected:
    // Takes over a handle that was already created, as Clone does. From here on the destructor
    // deletes it, so the caller must not.
    explicit Matrix(GpMatrix* matrix)
        : m_matrix(matrix)
    {}
    // Stays null unless a create or clone call fills it in.
    GpMatrix* m_matrix = nullptr;

    // These classes pass m_matrix straight to their own flat calls.
    friend class Graphics;
    friend class GraphicsPath;
    friend class Region;
    friend class Pen;
    friend class TextureBrush;
    friend class LinearGradientBrush;
};

// Owns a path: a list of points with a type byte for each, grouped into figures. Adding methods
// append to the current figure or start new ones. Point and RectF style overloads unpack their
// coordinates, and the INT versions use the flat functions whose names end in I.
class GDIPLUS_EXPORT GraphicsPath : public GdiplusBase
{
public:
    // The fill mode decides what counts as inside where outlines overlap. Alternate counts
    // crossings, so the overlap of two nested outlines becomes a hole.
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate)
    {
        m_lastResult = DllExports::GdipCreatePath(fillMode, &m_path);
    }
    // points and types run in parallel: both need count entries, and types[i] says what kind of
    // point points[i] is.
    GraphicsPath(const PointF* points, const BYTE* types, INT count,
                 FillMode fillMode = FillModeAlternate)
    {
        m_lastResult = DllExports::GdipCreatePath2(points, types, count, fillMode, &m_path);
    }
    GraphicsPath(const Point* points, const BYTE* types, INT count,
                 FillMode fillMode = FillModeAlternate)
    {
        m_lastResult = DllExports::GdipCreatePath2I(points, types, count, fillMode, &m_path);
    }
    ~GraphicsPath() { DllExports::GdipDeletePath(m_path); }

    // Makes an independent native path for the caller to delete. A failure yields null, with the
    // cause in this object.
    GraphicsPath* Clone() const
    {
        GpPath* clone = nullptr;
        if (SetStatus(DllExports::GdipClonePath(m_path, &clone)) != Ok)
            return nullptr;
        return new GraphicsPath(clone);
    }
    Status Reset() { return SetStatus(DllExports::GdipResetPath(m_path)); }
    FillMode GetFillMode() const
    {
        FillMode mode = FillModeAlternate;
        SetStatus(DllExports::GdipGetPathFillMode(m_path, &mode));
        return mode;
    }
    Status SetFillMode(FillMode mode)
    {
        return SetStatus(DllExports::GdipSetPathFillMode(m_path, mode));
    }
    // Ends the current figure without closing it, so the next segment is not joined to the last
    // point. CloseFigure draws the joining line back to the figure's start instead.
    Status StartFigure() { return SetStatus(DllExports::GdipStartPathFigure(m_path)); }
    Status CloseFigure() { return SetStatus(DllExports::GdipClosePathFigure(m_path)); }
    // Closes the open figures of the whole path, not just the current one as CloseFigure does.
    Status CloseAllFigures() { return SetStatus(DllExports::GdipClosePathFigures(m_path)); }
    Status SetMarker() { return SetStatus(DllExports::GdipSetPathMarker(m_path)); }
    Status ClearMarkers() { return SetStatus(DllExports::GdipClearPathMarkers(m_path)); }
    Status Reverse() { return SetStatus(DllExports::GdipReversePath(m_path)); }
    Status GetLastPoint(PointF* point) const
    {
        return SetStatus(DllExports::GdipGetPathLastPoint(m_path, point));
    }

    Status AddLine(const PointF& a, const PointF& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2)
    {
        return SetStatus(DllExports::GdipAddPathLine(m_path, x1, y1, x2, y2));
    }
    // Overload resolution does the routing: a Point has INT members, so this reaches
    // GdipAddPathLineI, while the PointF version above reaches the REAL function.
    Status AddLine(const Point& a, const Point& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
    Status AddLine(INT x1, INT y1, INT x2, INT y2)
    {
        return SetStatus(DllExports::GdipAddPathLineI(m_path, x1, y1, x2, y2));
    }
    // Consecutive points are joined, so count points give count - 1 segments: 4 points make 3
    // lines.
    Status AddLines(const PointF* points, INT count)
    {
        return SetStatus(DllExports::GdipAddPathLine2(m_path, points, count));
    }
    Status AddLines(const Point* points, INT count)
    {
        return SetStatus(DllExports::GdipAddPathLine2I(m_path, points, count));
    }
    Status AddArc(const RectF& r, REAL start, REAL sweep)
    {
        return AddArc(r.X, r.Y, r.Width, r.Height, start, sweep);
    }
    // The arc is a piece of the ellipse inscribed in the box, with angles in degrees, clockwise
    // from the x axis. In the box (0, 0, 100, 50), start 0 and sweep 90 run from (100, 25) to (50,
    // 50).
    Status AddArc(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep)
    {
        return SetStatus(DllExports::GdipAddPathArc(m_path, x, y, w, h, start, sweep));
    }
    Status AddArc(const Rect& r, REAL start, REAL sweep)
    {
        return AddArc(r.X, r.Y, r.Width, r.Height, start, sweep);
    }
    Status AddArc(INT x, INT y, INT w, INT h, REAL start, REAL sweep)
    {
        return SetStatus(DllExports::GdipAddPathArcI(m_path, x, y, w, h, start, sweep));
    }
    Status AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4)
    {
        return AddBezier(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
    }
    // The first and fourth points are the ends and the middle two are control points, which the
    // curve leans towards without generally passing through them.
    Status AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4)
    {
        return SetStatus(DllExports::GdipAddPathBezier(m_path, x1, y1, x2, y2, x3, y3, x4, y4));
    }
    Status AddBezier(const Point& p1, const Point& p2, const Point& p3, const Point& p4)
    {
        return AddBezier(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
    }
    Status AddBezier(INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4, INT y4)
    {
        return SetStatus(DllExports::GdipAddPathBezierI(m_path, x1, y1, x2, y2, x3, y3, x4, y4));
    }
    // Neighbouring curves share an end point, so the count has to be one more than a multiple of
    // three. 7 points make two curves: points 0 to 3 and points 3 to 6.
    Status AddBeziers(const PointF* points, INT count)
    {
        return SetStatus(DllExports::GdipAddPathBeziers(m_path, points, count));
    }
    Status AddBeziers(const Point* points, INT count)
    {
        return SetStatus(DllExports::GdipAddPathBeziersI(m_path, points, count));
    }
    // A cardinal spline runs through the given points, unlike a Bezier. This version leaves the
    // tension to the library.
    Status AddCurve(const PointF* points, INT count)
    {
        return SetStatus(DllExports::GdipAddPathCurve(m_path, points, count));
    }
    // Tension sets how tightly the spline bends at its points; 0 gives straight segments.
    Status AddCurve(const PointF* points, INT count, REAL tension)
    {
        return SetStatus(DllExports::GdipAddPathCurve2(m_path, points, count, tension));
    }
    Status AddCurve(const Point* points, INT count)
    {
        return SetStatus(DllExports::GdipAddPathCurveI(m_path, points, count));
    }
    Status AddCurve(const Point* points, INT count, REAL tension)
    {
        return SetStatus(DllExports::GdipAddPathCurve2I(m_path, points, count, tension));
    }
    // Also joins the last point to the first with a curve, so the caller does not repeat the first
    // point.
    Status AddClosedCurve(const PointF* points, INT count)
    {
        return SetStatus(DllExports::GdipAddPathClosedCurve(m_path, points, count));
    }
    Status AddClosedCurve(const PointF* points, INT count, REAL tension)
    {
        return SetStatus(DllExports::GdipAddPathClosedCurve2(m_path, points, count, tension));
    }
    Status AddClosedCurve(const Point* points, INT count)
    {
        return SetStatus(DllExports::GdipAddPathClosedCurveI(m_path, points, count));
    }
    Status AddClosedCurve(const Point* points, INT count, REAL tension)
    {
        return SetStatus(DllExports::GdipAddPathClosedCurve2I(m_path, points, count, tension));
    }
    Status AddRectangle(const RectF& r)
    {
        return SetStatus(DllExports::GdipAddPathRectangle(m_path, r.X, r.Y, r.Width, r.Height));
    }
    Status AddRectangle(const Rect& r)
    {
        return SetStatus(DllExports::GdipAddPathRectangleI(m_path, r.X, r.Y, r.Width, r.Height));
    }
    // Appends a separate closed figure for each rectangle, so where they overlap the fill mode
    // decides what is inside.
    Status AddRectangles(const RectF* rects, INT count)
    {
        return SetStatus(DllExports::GdipAddPathRectangles(m_path, rects, count));
    }
    Status AddRectangles(const Rect* rects, INT count)
    {
        return SetStatus(DllExports::GdipAddPathRectanglesI(m_path, rects, count));
    }
    Status AddEllipse(const RectF& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }
    Status AddEllipse(REAL x, REAL y, REAL w, REAL h)
    {
        return SetStatus(DllExports::GdipAddPathEllipse(m_path, x, y, w, h));
    }
    Status AddEllipse(const Rect& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }
    Status AddEllipse(INT x, INT y, INT w, INT h)
    {
        return SetStatus(DllExports::GdipAddPathEllipseI(m_path, x, y, w, h));
    }
    Status AddPie(const RectF& r, REAL start, REAL sweep)
    {
        return AddPie(r.X, r.Y, r.Width, r.Height, start, sweep);
    }
    // Unlike AddArc, this adds the two radii to the centre of the box as well, which makes a
    // closed wedge.
    Status AddPie(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep)
    {
        return SetStatus(DllExports::GdipAddPathPie(m_path, x, y, w, h, start, sweep));
    }
    Status AddPie(const Rect& r, REAL start, REAL sweep)
    {
        return AddPie(r.X, r.Y, r.Width, r.Height, start, sweep);
    }
    Status AddPie(INT x, INT y, INT w, INT h, REAL start, REAL sweep)
    {
        return SetStatus(DllExports::GdipAddPathPieI(m_path, x, y, w, h, start, sweep));
    }
    // The figure is closed for the caller; the first point need not be repeated at the end.
    Status AddPolygon(const PointF* points, INT count)
    {
        return SetStatus(DllExports::GdipAddPathPolygon(m_path, points, count));
    }
    Status AddPolygon(const Point* points, INT count)
    {
        return SetStatus(DllExports::GdipAddPathPolygonI(m_path, points, count));
    }
    // connect asks for a line from the last open figure of this path to the first figure of the
    // added one. Without it the added figures stay separate.
    Status AddPath(const GraphicsPath* path, BOOL connect)
    {
        return SetStatus(
            DllExports::GdipAddPathPath(m_path, path ? path->m_path : nullptr, connect));
    }
    // The word class inside these parameter lists declares FontFamily and StringFormat in the
    // Gdiplus namespace on the spot, as both are defined further down. The bodies follow once they
    // are complete.
    Status AddString(const WCHAR* string, INT length, const class FontFamily* family, INT style,
                     REAL emSize, const PointF& origin, const class StringFormat* format);
    Status AddString(const WCHAR* string, INT length, const class FontFamily* family, INT style,
                     REAL emSize, const RectF& layoutRect, const class StringFormat* format);
    Status AddString(const WCHAR* string, INT length, const class FontFamily* family, INT style,
                     REAL emSize, const Rect& layoutRect, const class StringFormat* format);

    // Changes the stored points themselves. To keep the original shape, clone the path first.
    Status Transform(const Matrix* matrix)
    {
        return SetStatus(
            DllExports::GdipTransformPath(m_path, matrix ? matrix->m_matrix : nullptr));
    }
    // Replaces curves by short straight lines. flatness is the largest distance allowed between a
    // curve and its lines, so a smaller value gives more points. The optional matrix is applied as
    // part of the same step.
    Status Flatten(const Matrix* matrix = nullptr, REAL flatness = 0.25f)
    {
        return SetStatus(
            DllExports::GdipFlattenPath(m_path, matrix ? matrix->m_matrix : nullptr, flatness));
    }
    // Replaces the path by the outline of the area that stroking it with the pen would cover. Its
    // body needs Pen complete and so comes later.
    Status Widen(const class Pen* pen, const Matrix* matrix = nullptr, REAL flatness = 0.25f);
    // Reaches the flat function under its own name, GdipWindingModeOutline. The existing path is
    // replaced, not copied.
    Status Outline(const Matrix* matrix = nullptr, REAL flatness = 0.25f)
    {
        return SetStatus(DllExports::GdipWindingModeOutline(
            m_path, matrix ? matrix->m_matrix : nullptr, flatness));
    }
    Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr,
                     const class Pen* pen = nullptr) const;
    Status GetBounds(Rect* bounds, const Matrix* matrix = nullptr,
                     const class Pen* pen = nullptr) const;
    // Gives the size for the arrays passed to GetPathTypes and GetPathPoints. 0 stands for an
    // empty path and for a failed query alike.
    INT GetPointCount() const
    {
        INT count = 0;
        SetStatus(DllExports::GdipGetPointCount(m_path, &count));
        return count;
    }
    Status GetPathTypes(BYTE* types, INT count) const
    {
        return SetStatus(DllExports::GdipGetPathTypes(m_path, types, count));
    }
    // Entry i belongs with entry i of GetPathTypes, so read both with the same count and without
    // changing the path in between.
    Status GetPathPoints(PointF* points, INT count) const
    {
        return SetStatus(DllExports::GdipGetPathPoints(m_path, points, count));
    }
    Status GetPathPoints(Point* points, INT count) const
    {
        return SetStatus(DllExports::GdipGetPathPointsI(m_path, points, count));
    }
    BOOL IsVisible(const PointF& p, const Graphics* g = nullptr) const
    {
        return IsVisible(p.X, p.Y, g);
    }
    BOOL IsVisible(REAL x, REAL y, const Graphics* g = nullptr) const;
    BOOL IsVisible(const Point& p, const Graphics* g = nullptr) const
    {
        return IsVisible(p.X, p.Y, g);
    }
    // Converts to REAL and shares the floating-point test. A REAL holds whole numbers exactly up
    // to 16777216; beyond that, neighbouring integers may land on the same value.
    BOOL IsVisible(INT x, INT y, const Graphics* g = nullptr) const
    {
        return IsVisible(static_cast<REAL>(x), static_cast<REAL>(y), g);
    }
    BOOL IsOutlineVisible(const PointF& p, const class Pen* pen, const Graphics* g = nullptr) const
    {
        return IsOutlineVisible(p.X, p.Y, pen, g);
    }
    // Tests against the stroke that the pen would draw along the path, not against the filled
    // interior that IsVisible checks.
    BOOL IsOutlineVisible(REAL x, REAL y, const class Pen* pen, const Graphics* g = nullptr) const;
    BOOL IsOutlineVisible(const Point& p, const class Pen* pen, const Graphics* g = nullptr) const
    {
        return IsOutlineVisible(static_cast<REAL>(p.X), static_cast<REAL>(p.Y), pen, g);
    }
    BOOL IsOutlineVisible(INT x, INT y, const class Pen* pen, const Graphics* g = nullptr) const
    {
        return IsOutlineVisible(static_cast<REAL>(x), static_cast<REAL>(y), pen, g);
    }
    // A borrowed handle: this object still deletes it in its destructor.
    GpPath* nativePath() const { return m_path; }

protected:
    // Adopts a handle made elsewhere, here by Clone, and deletes it at the end.
    explicit GraphicsPath(GpPath* path)
        : m_path(path)
    {}
    GpPath* m_path = nullptr;

    friend class Graphics;
    friend class Region;
    friend class PathGradientBrush;
    friend class GraphicsPathIterator;
};

// Steps through the figures of a path and keeps a position between calls. NextSubpath moves the
// position on and Rewind puts it back to the start.
class GDIPLUS_EXPORT GraphicsPathIterator : public GdiplusBase
{
public:
    // A null path is handed on as a null handle, and the outcome is kept in the status instead of
    // being thrown.
    explicit GraphicsPathIterator(const GraphicsPath* path)
    {
        m_lastResult = DllExports::GdipCreatePathIter(&m_iterator, path ? path->m_path : nullptr);
    }
    ~GraphicsPathIterator() { DllExports::GdipDeletePathIter(m_iterator); }
    // The three outputs describe the figure just reached: its first and last point index and
    // whether it is closed. The returned count starts at 0 and stays 0 unless the call sets it, so
    // it can end a loop.
    INT NextSubpath(INT* startIndex, INT* endIndex, BOOL* isClosed)
    {
        INT count = 0;
        SetStatus(DllExports::GdipPathIterNextSubpath(m_iterator, &count, startIndex, endIndex,
                                                      isClosed));
        return count;
    }
    // Counts figures, not points.
    INT GetSubpathCount() const
    {
        INT count = 0;
        SetStatus(DllExports::GdipPathIterGetSubpathCount(m_iterator, &count));
        return count;
    }
    void Rewind() { SetStatus(DllExports::GdipPathIterRewind(m_iterator)); }

private:
    GpPathIterator* m_iterator = nullptr;
};

// Holds a set of points in one of four states. m_kind says where the state lives: for Rect in
// m_rect, for Native in m_region, and Infinite and Empty need no further data. The move to Native
// happens on demand, and MakeInfinite or MakeEmpty leads back to an inline state.
class GDIPLUS_EXPORT Region : public GdiplusBase
{
public:
    // An infinite, empty or rectangular region is kept inline: most regions of a map stay that
    // way, and each native region is a heap object with its outline on the heap besides. The
    // native region is made the first time an operation needs it, in the state the inline one
    // stands for, so every answer is the native one.
    Region() = default;
    // Stores the rectangle as it is, without a flat call, so construction leaves the status at Ok.
    // A rectangle without an area is accepted too; Solid sorts it out where that matters.
    explicit Region(const RectF& rect)
        : m_rect(rect)
        , m_kind(Kind::Rect)
    {}
    explicit Region(const Rect& rect)
        : m_rect(static_cast<REAL>(rect.X), static_cast<REAL>(rect.Y),
                 static_cast<REAL>(rect.Width), static_cast<REAL>(rect.Height))
        , m_kind(Kind::Rect)
    {}
    // A path has no inline form, so the native region is created at once and may fail here.
    explicit Region(const GraphicsPath* path)
        : m_kind(Kind::Native)
    {
        m_lastResult = DllExports::GdipCreateRegionPath(path ? path->m_path : nullptr, &m_region);
    }
    // Builds a native region from a GDI region right away; the kind is Native even if that fails,
    // with a null m_region as the sign.
    explicit Region(HRGN hRgn)
        : m_kind(Kind::Native)
    {
        m_lastResult = DllExports::GdipCreateRegionHrgn(hRgn, &m_region);
    }
    ~Region()
    {
        // A region that stayed inline has no native object, so there is nothing to delete.
        if (m_region)
            DllExports::GdipDeleteRegion(m_region);
    }

    // Gives null on failure, so here the pointer itself tells whether it worked. The wrapper
    // factories of Image, Bitmap and Graphics return an object in either case.
    static Region* FromHRGN(HRGN hRgn)
    {
        GpRegion* region = nullptr;
        return DllExports::GdipCreateRegionHrgn(hRgn, &region) == Ok ? new Region(region) : nullptr;
    }
    Region* Clone() const
    {
        // An inline region is copied by its fields alone, without creating a native object for
        // either side.
        if (m_kind != Kind::Native) {
            // The default constructor gives an infinite region; the next two lines overwrite that
            // state.
            auto* copy = new Region;
            copy->m_rect = m_rect;
            copy->m_kind = m_kind;
            return copy;
        }
        // From here the state is native, and a failed clone gives null with the reason kept in
        // this region.
        GpRegion* clone = nullptr;
        if (SetStatus(DllExports::GdipCloneRegion(m_region, &clone)) != Ok)
            return nullptr;
        return new Region(clone);
    }
    // Both go through Reset, which drops a native region and returns to an inline state, so later
    // unions can use the shortcuts again.
    Status MakeInfinite() { return Reset(Kind::Infinite); }
    Status MakeEmpty() { return Reset(Kind::Empty); }

// Defines four overloads for one operation. RectF and Rect end in CombineRect and Region ends in
// CombineRegion, which may stay inline; a path goes straight to the native call. The macro exists
// so that the five operations cannot drift apart.
#define GDIPLUS_REGION_OP(Name, mode)                                                              \
    Status Name(const RectF& rect)                                                                 \
    {                                                                                              \
        return CombineRect(rect, mode);                                                            \
    }                                                                                              \
    Status Name(const Rect& rect)                                                                  \
    {                                                                                              \
        return CombineRect(RectF(static_cast<REAL>(rect.X), static_cast<REAL>(rect.Y),             \
                                 static_cast<REAL>(rect.Width), static_cast<REAL>(rect.Height)),   \
                           mode);                                                                  \
    }                                                                                              \
    Status Name(const GraphicsPath* path)                                                          \
    {                                                                                              \
        return SetStatus(                                                                          \
            DllExports::GdipCombineRegionPath(Native(), path ? path->m_path : nullptr, mode));     \
    }                                                                                              \
    Status Name(const Region* region)                                                              \
    {                                                                                              \
        return CombineRegion(region, mode);                                                        \
    }
    // Exclude and Complement mirror each other. With this region spanning x from 0 to 10 and the
    // argument from 5 to 15, Exclude leaves 0 to 5, Complement leaves 10 to 15, Xor leaves both of
    // those, Intersect 5 to 10 and Union 0 to 15.
    GDIPLUS_REGION_OP(Intersect, CombineModeIntersect)
    GDIPLUS_REGION_OP(Union, CombineModeUnion)
    GDIPLUS_REGION_OP(Xor, CombineModeXor)
    GDIPLUS_REGION_OP(Exclude, CombineModeExclude)
    GDIPLUS_REGION_OP(Complement, CombineModeComplement)
#undef GDIPLUS_REGION_OP

    Status Translate(REAL dx, REAL dy)
    {
        // Even an inline rectangle becomes native before it moves, and the region stays native
        // afterwards.
        return SetStatus(DllExports::GdipTranslateRegion(Native(), dx, dy));
    }
    Status Translate(INT dx, INT dy)
    {
        return SetStatus(DllExports::GdipTranslateRegionI(Native(), dx, dy));
    }
    Status Transform(const Matrix* matrix)
    {
        // Takes the native route for any state, since a rotated rectangle could no longer be kept
        // as a RectF.
        return SetStatus(
            DllExports::GdipTransformRegion(Native(), matrix ? matrix->m_matrix : nullptr));
    }
    Status GetBounds(RectF* rect, const Graphics* g) const;
    Status GetBounds(Rect* rect, const Graphics* g) const;
    // The returned HRGN is a new GDI object, so the caller frees it with DeleteObject.
    HRGN GetHRGN(const Graphics* g) const;
    BOOL IsEmpty(const Graphics* g) const;
    BOOL IsInfinite(const Graphics* g) const;
    BOOL Equals(const Region* region, const Graphics* g) const;
    BOOL IsVisible(const PointF& p, const Graphics* g = nullptr) const
    {
        return IsVisible(p.X, p.Y, g);
    }
    BOOL IsVisible(REAL x, REAL y, const Graphics* g = nullptr) const;
    BOOL IsVisible(const Point& p, const Graphics* g = nullptr) const
    {
        return IsVisible(p.X, p.Y, g);
    }
    BOOL IsVisible(INT x, INT y, const Graphics* g = nullptr) const
    {
        return IsVisible(static_cast<REAL>(x), static_cast<REAL>(y), g);
    }
    BOOL IsVisible(const RectF& r, const Graphics* g = nullptr) const;
    BOOL IsVisible(const Rect& r, const Graphics* g = nullptr) const
    {
        // The members become REAL, so integer and floating-point rectangles are tested by one
        // implementation.
        return IsVisible(RectF(r.X, r.Y, r.Width, r.Height), g);
    }
    // Asking for the handle turns an inline region into a native one. The handle stays owned by
    // this object, and MakeEmpty or MakeInfinite deletes it, so do not hold on to it across those
    // calls.
    GpRegion* nativeRegion() const
    {
        return Native();
    }

protected:
    // Wraps a finished native region and takes over its deletion; FromHRGN and Clone come through
    // here.
    explicit Region(GpRegion* region)
        : m_region(region)
        , m_kind(Kind::Native)
    {}

    // Native means that m_region is in charge, even if it is null after a failed creation. The
    // other three are the inline states and go with a null m_region.
    enum class Kind : unsigned char { Native, Infinite, Empty, Rect };

    /// The native region, made from the inline state on first need.
    GpRegion* Native() const
    {
        // A const call can write m_region and m_kind here. Two threads using one Region therefore
        // need a lock, even if both appear just to read it.
        switch (m_kind) {
        case Kind::Native:
            return m_region;
        case Kind::Infinite:
            // GdipCreateRegion makes an infinite region, which is already the state wanted.
            DllExports::GdipCreateRegion(&m_region);
            break;
        case Kind::Empty:
            // The new region starts out infinite and has to be emptied by a second call. Without
            // that step an empty region would turn into one that covers everything.
            if (DllExports::GdipCreateRegion(&m_region) == Ok)
                DllExports::GdipSetEmpty(m_region);
            break;
        case Kind::Rect:
            DllExports::GdipCreateRegionRect(&m_rect, &m_region);
            break;
        }
        // Set even when the creation failed. Native with a null handle is the mark of failure that
        // Reset and CombineRegion test for, and it keeps later calls from trying again.
        m_kind = Kind::Native;
        return m_region;
    }
    // Puts the region into an inline state. Its callers pass Infinite or Empty, which need no
    // rectangle, so m_rect is left alone.
    Status Reset(Kind kind)
    {
        if (m_kind == Kind::Native) {
            if (!m_region)
                return SetStatus(InvalidParameter); // construction failed
            // Deleting and clearing the handle keeps the rule that an inline state has a null
            // m_region. Native() would otherwise overwrite the old pointer and lose that object.
            DllExports::GdipDeleteRegion(m_region);
            m_region = nullptr;
        }
        m_kind = kind;
        return Ok;
    }
    /// A rectangle with an area, as the native region would keep it.
    static bool Solid(const RectF& rect)
    {
        // An infinite width would pass the test for being above 0, so finiteness is checked
        // separately; NaN fails there too. (0, 0, 10, 5) is solid, while (0, 0, 10, 0) and a
        // rectangle of negative width are not.
        return std::isfinite(rect.X) && std::isfinite(rect.Y) && std::isfinite(rect.Width)
               && std::isfinite(rect.Height) && rect.Width > 0 && rect.Height > 0;
    }
    // Shared edges count as covered, so equal rectangles cover each other. Callers check Solid for
    // both first, as the comparison of far edges relies on positive, finite sizes.
    static bool Covers(const RectF& outer, const RectF& inner)
    {
        return outer.X <= inner.X && outer.Y <= inner.Y
               && outer.X + outer.Width >= inner.X + inner.Width
               && outer.Y + outer.Height >= inner.Y + inner.Height;
    }
    /// The bounds the native region would give, where they are known without it.
    bool InlineBounds(RectF& bounds) const
    {
        // An empty region reports a zero rectangle at the origin.
        if (m_kind == Kind::Empty) {
            bounds = RectF();
            return true;
        }
        // A rectangle that is not solid falls through to false, as does an infinite region; the
        // caller then asks the native region.
        if (m_kind == Kind::Rect && Solid(m_rect)) {
            bounds = m_rect;
            return true;
        }
        return false;
    }
    // Tries to answer a union without a native region; other modes go directly to the flat call at
    // the end. The shortcuts leave the region inline, which is the point of keeping simple shapes
    // there.
    Status CombineRect(const RectF& rect, CombineMode mode)
    {
        if (mode == CombineModeUnion) {
            // The union of nothing and a rectangle is the region made from that rectangle.
            if (m_kind == Kind::Empty) {
                // Taken over without a Solid test, just as the constructor does, so both ways lead
                // to the same state.
                m_rect = rect;
                m_kind = Kind::Rect;
                return Ok;
            }
            // Nothing can be added to the whole plane.
            if (m_kind == Kind::Infinite)
                return Ok;
            // Of two nested rectangles the union is the outer one: a node's area often unites
            // with the same area again (a topic without sub topics).
            if (m_kind == Kind::Rect && Solid(m_rect) && Solid(rect)) {
                // For example, (0, 0, 10, 10) already covers (2, 2, 3, 3): 0 <= 2 on both axes and
                // 10 >= 5 at the far edges. The region stays unchanged.
                if (Covers(m_rect, rect))
                    return Ok;
                if (Covers(rect, m_rect)) {
                    // The opposite nesting: the new rectangle is the larger one and replaces the
                    // stored one.
                    m_rect = rect;
                    return Ok;
                }
            }
        }
        // Partial overlaps end up here. (0, 0, 10, 10) united with (5, 0, 10, 10) fits neither
        // nesting test, because 10 >= 15 and 5 <= 0 both fail, so the shape is built natively.
        return SetStatus(DllExports::GdipCombineRegionRect(Native(), &rect, mode));
    }
    Status CombineRegion(const Region* region, CombineMode mode)
    {
        // Combining with a rectangular region is combining with its rectangle: it stays inline.
        if (region && region != this && region->m_kind == Kind::Rect)
            return CombineRect(region->m_rect, mode);
        // Uniting with nothing changes nothing (unless this region failed to be made).
        if (region && region != this && region->m_kind == Kind::Empty && mode == CombineModeUnion
            && (m_kind != Kind::Native || m_region))
            return Ok;
        // Reached for the remaining cases, including a region combined with itself, where both
        // arguments are the same handle. The other region may be turned native here although it is
        // const.
        GpRegion* other = region ? region->Native() : nullptr;
        return SetStatus(DllExports::GdipCombineRegionRegion(Native(), other, mode));
    }

    // Null in the inline states. Mutable because Native() fills it in from const methods.
    mutable GpRegion* m_region = nullptr;
    // Has a meaning while m_kind is Rect. Native() does not clear it, so it must not be read in
    // other states.
    RectF m_rect;
    // The default makes a default-constructed Region infinite, as GDI+ expects, without a native
    // call.
    mutable Kind m_kind = Kind::Infinite;

    // Graphics calls Native() directly when it clips, fills or measures with a region.
    friend class Graphics;
};

// Base of the brushes. It stores one untyped brush handle and deletes it for the derived classes,
// which just create their own native kind and cast it to GpBrush.
class GDIPLUS_EXPORT Brush : public GdiplusBase
{
public:
    // Virtual, so that a derived brush can be deleted through a Brush pointer. The derived classes
    // need no cleanup of their own.
    virtual ~Brush() { DllExports::GdipDeleteBrush(m_brush); }
    // The clone is a plain Brush whatever the class of the original: its native object keeps its
    // kind, which GetType reports, but it must not be cast to SolidBrush or another derived class.
    virtual Brush* Clone() const
    {
        GpBrush* clone = nullptr;
        if (SetStatus(DllExports::GdipCloneBrush(m_brush, &clone)) != Ok)
            return nullptr;
        // The protected default constructor makes a wrapper without a handle, which then receives
        // the clone.
        auto* brush = new Brush;
        brush->m_brush = clone;
        return brush;
    }
    // Solid color is also the preset value, so a failed query looks like a solid brush unless the
    // status is checked.
    BrushType GetType() const
    {
        BrushType type = BrushTypeSolidColor;
        SetStatus(DllExports::GdipGetBrushType(m_brush, &type));
        return type;
    }
    GpBrush* nativeBrush() const { return m_brush; }

protected:
    // Protected, so outside code makes brushes through the derived classes or Clone.
    Brush() = default;
    GpBrush* m_brush = nullptr;

    friend class Graphics;
    friend class Pen;
};

class GDIPLUS_EXPORT SolidBrush : public Brush
{
public:
    explicit SolidBrush(const Color& color)
    {
        // The create function wants a pointer of its own type, hence a local handle that is cast
        // into m_brush afterwards. The other derived brushes do the same.
        GpSolidFill* brush = nullptr;
        m_lastResult = DllExports::GdipCreateSolidFill(color.GetValue(), &brush);
        m_brush = reinterpret_cast<GpBrush*>(brush);
    }
    Status GetColor(Color* color) const
    {
        ARGB argb = 0;
        const Status s = SetStatus(DllExports::GdipGetSolidFillColor(Native(), &argb));
        // The caller's color is written after a success alone, so on failure it keeps its old
        // value. A null color is allowed and skips the write.
        if (s == Ok && color)
            color->SetValue(argb);
        return s;
    }
    Status SetColor(const Color& color)
    {
        return SetStatus(DllExports::GdipSetSolidFillColor(Native(), color.GetValue()));
    }

private:
    // Casts the shared handle back to the type its flat functions take. This holds because the
    // constructor stored exactly such a handle. The Native() helpers of the other brushes rest on
    // the same rule.
    GpSolidFill* Native() const { return reinterpret_cast<GpSolidFill*>(m_brush); }
};

// Fills with a repeated two-colour pattern: fore draws the pattern's lines and back fills the
// space between them.
class GDIPLUS_EXPORT HatchBrush : public Brush
{
public:
    HatchBrush(HatchStyle style, const Color& fore, const Color& back = Color())
    {
        GpHatch* brush = nullptr;
        m_lastResult =
            DllExports::GdipCreateHatchBrush(style, fore.GetValue(), back.GetValue(), &brush);
        m_brush = reinterpret_cast<GpBrush*>(brush);
    }
    HatchStyle GetHatchStyle() const
    {
        // A valid style is the preset, so a failure has to be read from the status.
        HatchStyle style = HatchStyleHorizontal;
        SetStatus(DllExports::GdipGetHatchStyle(Native(), &style));
        return style;
    }
    Status GetForegroundColor(Color* color) const
    {
        ARGB argb = 0;
        const Status s = SetStatus(DllExports::GdipGetHatchForegroundColor(Native(), &argb));
        // The color is written whatever the status, unlike in SolidBrush. argb starts at 0, so a
        // call that fails without setting it gives fully transparent black.
        if (color)
            color->SetValue(argb);
        return s;
    }
    Status GetBackgroundColor(Color* color) const
    {
        ARGB argb = 0;
        const Status s = SetStatus(DllExports::GdipGetHatchBackgroundColor(Native(), &argb));
        if (color)
            color->SetValue(argb);
        return s;
    }

private:
    GpHatch* Native() const { return reinterpret_cast<GpHatch*>(m_brush); }
};

// Base of bitmaps and metafiles. It holds one GpImage handle, which the derived classes fill
// through SetNativeImage, and it offers what both kinds share: size, format, frames, properties
// and saving.
class GDIPLUS_EXPORT Image : public GdiplusBase
{
public:
    // Loads at once. A missing or unreadable file does not throw; it leaves the failure in the
    // status, so check GetLastStatus after construction.
    explicit Image(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE)
    {
        m_lastResult = useEmbeddedColorManagement
                           ? DllExports::GdipLoadImageFromFileICM(filename, &m_image)
                           : DllExports::GdipLoadImageFromFile(filename, &m_image);
    }
    explicit Image(IStream* stream, BOOL useEmbeddedColorManagement = FALSE)
    {
        // The flag selects the loader that applies the color management data embedded in the
        // picture.
        m_lastResult = useEmbeddedColorManagement
                           ? DllExports::GdipLoadImageFromStreamICM(stream, &m_image)
                           : DllExports::GdipLoadImageFromStream(stream, &m_image);
    }
    // Virtual, so deleting a Bitmap or Metafile through an Image pointer works. The one call
    // disposes either kind.
    virtual ~Image() { DllExports::GdipDisposeImage(m_image); }

    // Returns an object even if loading failed, so test its GetLastStatus and not the pointer. The
    // caller deletes it.
    static Image* FromFile(const WCHAR* filename, BOOL icm = FALSE)
    {
        return new Image(filename, icm);
    }
    static Image* FromStream(IStream* stream, BOOL icm = FALSE) { return new Image(stream, icm); }

    // A returned wrapper does not prove success, since one is made for a null handle as well;
    // Bitmap's override gives null instead. Metafile does not override this, so its clone is a
    // plain Image around the cloned handle.
    virtual Image* Clone() const
    {
        GpImage* clone = nullptr;
        SetStatus(DllExports::GdipCloneImage(m_image, &clone));
        return new Image(clone, m_lastResult);
    }
    // The encoder's class id chooses the file format; the extension of the filename does not.
    // params carries encoder settings such as quality and may be left out.
    Status Save(const WCHAR* filename, const CLSID* clsidEncoder,
                const EncoderParameters* params = nullptr)
    {
        return SetStatus(DllExports::GdipSaveImageToFile(m_image, filename, clsidEncoder, params));
    }
    Status Save(IStream* stream, const CLSID* clsidEncoder,
                const EncoderParameters* params = nullptr)
    {
        return SetStatus(DllExports::GdipSaveImageToStream(m_image, stream, clsidEncoder, params));
    }
    UINT GetWidth() const
    {
        // 0 is the answer for a failed query, and the same preset serves the other numeric getters
        // of this class.
        UINT v = 0;
        SetStatus(DllExports::GdipGetImageWidth(m_image, &v));
        return v;
    }
    UINT GetHeight() const
    {
        UINT v = 0;
        SetStatus(DllExports::GdipGetImageHeight(m_image, &v));
        return v;
    }
    // size must not be null, because its members are addressed before the flat call could check
    // anything.
    Status GetPhysicalDimension(SizeF* size) const
    {
        return SetStatus(DllExports::GdipGetImageDimension(m_image, &size->Width, &size->Height));
    }
    // unit says in what the rectangle is measured, so the numbers are not pixels by definition;
    // read both outputs together.
    Status GetBounds(RectF* rect, Unit* unit) const
    {
        return SetStatus(DllExports::GdipGetImageBounds(m_image, rect, unit));
    }
    REAL GetHorizontalResolution() const
    {
        REAL v = 0;
        SetStatus(DllExports::GdipGetImageHorizontalResolution(m_image, &v));
        return v;
    }
    REAL GetVerticalResolution() const
    {
        REAL v = 0;
        SetStatus(DllExports::GdipGetImageVerticalResolution(m_image, &v));
        return v;
    }
    UINT GetFlags() const
    {
        UINT v = 0;
        SetStatus(DllExports::GdipGetImageFlags(m_image, &v));
        return v;
    }
    Status GetRawFormat(GUID* format) const
    {
        return SetStatus(DllExports::GdipGetImageRawFormat(m_image, format));
    }
    // The undefined format is the preset and so marks a failed query clearly.
    PixelFormat GetPixelFormat() const
    {
        PixelFormat v = PixelFormatUndefined;
        SetStatus(DllExports::GdipGetImagePixelFormat(m_image, &v));
        return v;
    }
    ImageType GetType() const
    {
        ImageType v = ImageTypeUnknown;
        SetStatus(DllExports::GdipGetImageType(m_image, &v));
        return v;
    }
    // The size is in bytes for the whole ColorPalette, header and entries. Allocate that much and
    // pass the same number to GetPalette.
    INT GetPaletteSize() const
    {
        INT v = 0;
        SetStatus(DllExports::GdipGetImagePaletteSize(m_image, &v));
        return v;
    }
    Status GetPalette(ColorPalette* palette, INT size) const
    {
        return SetStatus(DllExports::GdipGetImagePalette(m_image, palette, size));
    }
    Status SetPalette(const ColorPalette* palette)
    {
        return SetStatus(DllExports::GdipSetImagePalette(m_image, palette));
    }
    // Makes a wrapper only when a native thumbnail came back, otherwise returns null with the
    // reason in this image. The caller deletes the result.
    Image* GetThumbnailImage(UINT width, UINT height, GetThumbnailImageAbort callback = nullptr,
                             VOID* data = nullptr)
    {
        GpImage* thumb = nullptr;
        SetStatus(
            DllExports::GdipGetImageThumbnail(m_image, width, height, &thumb, callback, data));
        return thumb ? new Image(thumb, Ok) : nullptr;
    }
    // Changes this image in place. After a quarter turn, width and height are swapped, so read
    // them again.
    Status RotateFlip(RotateFlipType type)
    {
        return SetStatus(DllExports::GdipImageRotateFlip(m_image, type));
    }
    // First of the steps for walking the frames: count the dimensions, fetch their GUIDs, ask
    // GetFrameCount for one of them, then select frames by index.
    UINT GetFrameDimensionsCount() const
    {
        UINT v = 0;
        SetStatus(DllExports::GdipImageGetFrameDimensionsCount(m_image, &v));
        return v;
    }
    Status GetFrameDimensionsList(GUID* ids, UINT count) const
    {
        return SetStatus(DllExports::GdipImageGetFrameDimensionsList(m_image, ids, count));
    }
    // Frames are counted per dimension, such as time for an animation or page for a multi-page
    // picture.
    UINT GetFrameCount(const GUID* dimension) const
    {
        UINT v = 0;
        SetStatus(DllExports::GdipImageGetFrameCount(m_image, dimension, &v));
        return v;
    }
    // index counts from 0 to GetFrameCount - 1. Later drawing and pixel access use the chosen
    // frame until another is selected.
    Status SelectActiveFrame(const GUID* dimension, UINT index)
    {
        return SetStatus(DllExports::GdipImageSelectActiveFrame(m_image, dimension, index));
    }
    UINT GetPropertyCount() const
    {
        UINT v = 0;
        SetStatus(DllExports::GdipGetPropertyCount(m_image, &v));
        return v;
    }
    // count must match what GetPropertyCount returns, and list needs room for that many ids.
    Status GetPropertyIdList(UINT count, PROPID* list) const
    {
        return SetStatus(DllExports::GdipGetPropertyIdList(m_image, count, list));
    }
    // The size in bytes covers the item together with the value data behind it, so it is usually
    // larger than sizeof(PropertyItem). Allocate it and pass it to GetPropertyItem.
    UINT GetPropertyItemSize(PROPID id) const
    {
        UINT v = 0;
        SetStatus(DllExports::GdipGetPropertyItemSize(m_image, id, &v));
        return v;
    }
    // The item's value pointer points into the same buffer, so the value lives no longer than the
    // buffer does.
    Status GetPropertyItem(PROPID id, UINT size, PropertyItem* buffer) const
    {
        return SetStatus(DllExports::GdipGetPropertyItem(m_image, id, size, buffer));
    }
    GpImage* nativeImage() const { return m_image; }

protected:
    // For the derived classes, which create their handle first and then store it through
    // SetNativeImage.
    Image() = default;
    // Adopts a ready handle together with the status of the call that made it, so the new object
    // can report that failure itself.
    Image(GpImage* image, Status status)
        : m_image(image)
    {
        m_lastResult = status;
    }
    // Stores the handle without disposing an earlier one, so it belongs in constructors, where
    // m_image is still null.
    void SetNativeImage(GpImage* image) { m_image = image; }
    GpImage* m_image = nullptr;

    friend class Graphics;
    friend class TextureBrush;
};

// An image made of pixels. The native type is GpBitmap, stored in the base's GpImage handle and
// cast back by Native(). Constructors report failure through the status, while the Clone methods
// return null.
class GDIPLUS_EXPORT Bitmap : public Image
{
public:
    explicit Bitmap(const WCHAR* filename, BOOL useIcm = FALSE)
    {
        // The flat function writes a GpBitmap pointer, so it gets a local of that type instead of
        // m_image itself.
        GpBitmap* bitmap = nullptr;
        m_lastResult = useIcm ? DllExports::GdipCreateBitmapFromFileICM(filename, &bitmap)
                              : DllExports::GdipCreateBitmapFromFile(filename, &bitmap);
        SetNativeImage(reinterpret_cast<GpImage*>(bitmap));
    }
    explicit Bitmap(IStream* stream, BOOL useIcm = FALSE)
    {
        GpBitmap* bitmap = nullptr;
        m_lastResult = useIcm ? DllExports::GdipCreateBitmapFromStreamICM(stream, &bitmap)
                              : DllExports::GdipCreateBitmapFromStream(stream, &bitmap);
        SetNativeImage(reinterpret_cast<GpImage*>(bitmap));
    }
    // stride is the distance in bytes from one row to the next. For 32 bits per pixel and a width
    // of 10 without padding it is 40.
    Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0)
    {
        GpBitmap* bitmap = nullptr;
        m_lastResult =
            DllExports::GdipCreateBitmapFromScan0(width, height, stride, format, scan0, &bitmap);
        SetNativeImage(reinterpret_cast<GpImage*>(bitmap));
    }
    // Delegates with stride 0 and no buffer, which tells GDI+ to allocate the pixels itself.
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB)
        : Bitmap(width, height, 0, format, nullptr)
    {}
    // Takes its resolution from the target, so that drawing there needs no scaling. The body
    // follows after Graphics, whose handle it reads.
    Bitmap(INT width, INT height, Graphics* target);
    // The palette matters for bitmaps with indexed colors; a null one is passed on as it is.
    Bitmap(HBITMAP hbm, HPALETTE hpal)
    {
        GpBitmap* bitmap = nullptr;
        m_lastResult = DllExports::GdipCreateBitmapFromHBITMAP(hbm, hpal, &bitmap);
        SetNativeImage(reinterpret_cast<GpImage*>(bitmap));
    }
    explicit Bitmap(HICON hicon)
    {
        GpBitmap* bitmap = nullptr;
        m_lastResult = DllExports::GdipCreateBitmapFromHICON(hicon, &bitmap);
        SetNativeImage(reinterpret_cast<GpImage*>(bitmap));
    }
    Bitmap(const BITMAPINFO* info, VOID* bits)
    {
        GpBitmap* bitmap = nullptr;
        m_lastResult = DllExports::GdipCreateBitmapFromGdiDib(info, bits, &bitmap);
        SetNativeImage(reinterpret_cast<GpImage*>(bitmap));
    }

    // Like the other factories below, hands back an object in any case; a failed load shows in its
    // status. The caller deletes it.
    static Bitmap* FromFile(const WCHAR* filename, BOOL icm = FALSE)
    {
        return new Bitmap(filename, icm);
    }
    static Bitmap* FromStream(IStream* stream, BOOL icm = FALSE) { return new Bitmap(stream, icm); }
    static Bitmap* FromHBITMAP(HBITMAP hbm, HPALETTE hpal) { return new Bitmap(hbm, hpal); }
    static Bitmap* FromHICON(HICON hicon) { return new Bitmap(hicon); }
    static Bitmap* FromBITMAPINFO(const BITMAPINFO* info, VOID* bits)
    {
        return new Bitmap(info, bits);
    }

    // Rect members are INT and RectF members are REAL, so the forwarding picks
    // GdipCloneBitmapAreaI here and GdipCloneBitmapArea for the RectF overload.
    Bitmap* Clone(const Rect& rect, PixelFormat format) const
    {
        return Clone(rect.X, rect.Y, rect.Width, rect.Height, format);
    }
    // Cuts out an area and converts it to the given format in one step. An area that the flat call
    // refuses gives null, with the status kept in this bitmap.
    Bitmap* Clone(INT x, INT y, INT width, INT height, PixelFormat format) const
    {
        GpBitmap* clone = nullptr;
        if (SetStatus(
                DllExports::GdipCloneBitmapAreaI(x, y, width, height, format, Native(), &clone))
            != Ok)
            return nullptr;
        return new Bitmap(clone);
    }
    Bitmap* Clone(const RectF& rect, PixelFormat format) const
    {
        return Clone(rect.X, rect.Y, rect.Width, rect.Height, format);
    }
    Bitmap* Clone(REAL x, REAL y, REAL width, REAL height, PixelFormat format) const
    {
        GpBitmap* clone = nullptr;
        if (SetStatus(
                DllExports::GdipCloneBitmapArea(x, y, width, height, format, Native(), &clone))
            != Ok)
            return nullptr;
        return new Bitmap(clone);
    }
    // Overriding this also keeps the parameterless Clone reachable, because the overloads above
    // would otherwise hide the one from Image. The return type is Image*, but the object is a
    // Bitmap.
    Image* Clone() const override
    {
        GpImage* clone = nullptr;
        if (SetStatus(DllExports::GdipCloneImage(m_image, &clone)) != Ok)
            return nullptr;
        return new Bitmap(reinterpret_cast<GpBitmap*>(clone));
    }
    // One flat call per pixel, so reading many pixels goes faster through LockBits. color keeps
    // its value on failure and may be null.
    Status GetPixel(INT x, INT y, Color* color) const
    {
        ARGB argb = 0;
        const Status s = SetStatus(DllExports::GdipBitmapGetPixel(Native(), x, y, &argb));
        if (s == Ok && color)
            color->SetValue(argb);
        return s;
    }
    Status SetPixel(INT x, INT y, const Color& color)
    {
        return SetStatus(DllExports::GdipBitmapSetPixel(Native(), x, y, color.GetValue()));
    }
    // Changes the dots per inch recorded with the bitmap, not its pixels; the physical size and
    // drawing without an explicit size follow from it.
    Status SetResolution(REAL xdpi, REAL ydpi)
    {
        return SetStatus(DllExports::GdipBitmapSetResolution(Native(), xdpi, ydpi));
    }
    // Gives direct access to pixel rows through data, converted to the requested format. A null
    // rect means the whole bitmap. Pair it with UnlockBits on the same BitmapData.
    Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data)
    {
        return SetStatus(DllExports::GdipBitmapLockBits(Native(), rect, flags, format, data));
    }
    // Needed even after pure reading: until then the bitmap stays locked. After a write lock, this
    // is also where a temporary copy goes back into the bitmap.
    Status UnlockBits(BitmapData* data)
    {
        return SetStatus(DllExports::GdipBitmapUnlockBits(Native(), data));
    }
    // A GDI bitmap is made for the caller, who frees it with DeleteObject. background shows where
    // the picture is transparent.
    Status GetHBITMAP(const Color& background, HBITMAP* hbm)
    {
        return SetStatus(
            DllExports::GdipCreateHBITMAPFromBitmap(Native(), hbm, background.GetValue()));
    }
    // The icon is the caller's as well and is freed with DestroyIcon.
    Status GetHICON(HICON* hicon)
    {
        return SetStatus(DllExports::GdipCreateHICONFromBitmap(Native(), hicon));
    }

protected:
    Bitmap() = default;
    // Takes over a finished native bitmap; the area and whole clones use it.
    explicit Bitmap(GpBitmap* bitmap) { SetNativeImage(reinterpret_cast<GpImage*>(bitmap)); }
    GpBitmap* Native() const { return reinterpret_cast<GpBitmap*>(m_image); }

    // CachedBitmap needs the protected Native() to read the source.
    friend class CachedBitmap;
};

// A bitmap prepared for one kind of output device so that it can be drawn quickly. It is made for
// a given Graphics and drawn by Graphics::DrawCachedBitmap; if the display format changes, it has
// to be made anew.
class GDIPLUS_EXPORT CachedBitmap : public GdiplusBase
{
public:
    CachedBitmap(Bitmap* bitmap, Graphics* graphics);
    ~CachedBitmap() { DllExports::GdipDeleteCachedBitmap(m_cached); }

private:
    GpCachedBitmap* m_cached = nullptr;
    friend class Graphics;
};

// An image made of recorded drawing commands. One group of constructors opens an existing metafile
// for playback; the others, which take a reference HDC, start a recording that a Graphics made on
// this object fills.
class GDIPLUS_EXPORT Metafile : public Image
{
public:
    explicit Metafile(const WCHAR* filename)
    {
        GpMetafile* metafile = nullptr;
        m_lastResult = DllExports::GdipCreateMetafileFromFile(filename, &metafile);
        SetNativeImage(reinterpret_cast<GpImage*>(metafile));
    }
    explicit Metafile(IStream* stream)
    {
        GpMetafile* metafile = nullptr;
        m_lastResult = DllExports::GdipCreateMetafileFromStream(stream, &metafile);
        SetNativeImage(reinterpret_cast<GpImage*>(metafile));
    }
    // Goes from the loaded metafile to its header, so the native handle must exist already.
    Status GetMetafileHeader(MetafileHeader* header) const
    {
        return SetStatus(DllExports::GdipGetMetafileHeaderFromMetafile(
            reinterpret_cast<GpMetafile*>(m_image), header));
    }
    /// From inside an enumeration's callback: draws the record given to it.
    Status PlayRecord(EmfPlusRecordType recordType, UINT flags, UINT dataSize,
                      const BYTE* data) const
    {
        return SetStatus(DllExports::GdipPlayMetafileRecord(
            reinterpret_cast<const GpMetafile*>(m_image), recordType, flags, dataSize, data));
    }
    // deleteEmf says whether GDI+ takes over the HENHMETAFILE. With FALSE the caller still owns it
    // and deletes it once the metafile is gone.
    Metafile(HENHMETAFILE hEmf, BOOL deleteEmf = FALSE)
    {
        GpMetafile* metafile = nullptr;
        m_lastResult = DllExports::GdipCreateMetafileFromEmf(hEmf, deleteEmf, &metafile);
        SetNativeImage(reinterpret_cast<GpImage*>(metafile));
    }
    /// Records the drawing of a Graphics made on it, until that Graphics is deleted.
    Metafile(HDC referenceHdc, const RectF& frameRect,
             MetafileFrameUnit frameUnit = MetafileFrameUnitGdi, EmfType type = EmfTypeEmfPlusDual,
             const WCHAR* description = nullptr)
    {
        GpMetafile* metafile = nullptr;
        m_lastResult = DllExports::GdipRecordMetafile(referenceHdc, type, &frameRect, frameUnit,
                                                      description, &metafile);
        SetNativeImage(reinterpret_cast<GpImage*>(metafile));
    }
    // The integer twin of the constructor above, with the frame rectangle passed to
    // GdipRecordMetafileI.
    Metafile(HDC referenceHdc, const Rect& frameRect,
             MetafileFrameUnit frameUnit = MetafileFrameUnitGdi, EmfType type = EmfTypeEmfPlusDual,
             const WCHAR* description = nullptr)
    {
        GpMetafile* metafile = nullptr;
        m_lastResult = DllExports::GdipRecordMetafileI(referenceHdc, type, &frameRect, frameUnit,
                                                       description, &metafile);
        SetNativeImage(reinterpret_cast<GpImage*>(metafile));
    }
    // Passes no frame rectangle, so the picture's frame follows from what is drawn. The frame unit
    // is then just a filler argument.
    Metafile(HDC referenceHdc, EmfType type = EmfTypeEmfPlusDual,
             const WCHAR* description = nullptr)
    {
        GpMetafile* metafile = nullptr;
        m_lastResult = DllExports::GdipRecordMetafile(referenceHdc, type, nullptr,
                                                      MetafileFrameUnitGdi, description, &metafile);
        SetNativeImage(reinterpret_cast<GpImage*>(metafile));
    }
    // Records into a file instead of memory. It is complete after the recording Graphics has been
    // deleted.
    Metafile(const WCHAR* fileName, HDC referenceHdc, const RectF& frameRect,
             MetafileFrameUnit frameUnit = MetafileFrameUnitGdi, EmfType type = EmfTypeEmfPlusDual,
             const WCHAR* description = nullptr)
    {
        GpMetafile* metafile = nullptr;
        m_lastResult = DllExports::GdipRecordMetafileFileName(
            fileName, referenceHdc, type, &frameRect, frameUnit, description, &metafile);
        SetNativeImage(reinterpret_cast<GpImage*>(metafile));
    }
    // Sends the recording to a stream, with the same rule that the Graphics has to go before the
    // data is complete.
    Metafile(IStream* stream, HDC referenceHdc, const RectF& frameRect,
             MetafileFrameUnit frameUnit = MetafileFrameUnitGdi, EmfType type = EmfTypeEmfPlusDual,
             const WCHAR* description = nullptr)
    {
        GpMetafile* metafile = nullptr;
        m_lastResult = DllExports::GdipRecordMetafileStream(stream, referenceHdc, type, &frameRect,
                                                            frameUnit, description, &metafile);
        SetNativeImage(reinterpret_cast<GpImage*>(metafile));
    }
};

// Fills by repeating an image. Its transform moves, scales or turns the pattern independently of
// the shape being filled.
class GDIPLUS_EXPORT TextureBrush : public Brush
{
public:
    // wrap says how the copies continue beyond the image: plain, mirrored or not at all with
    // WrapModeClamp.
    TextureBrush(Image* image, WrapMode wrap = WrapModeTile)
    {
        GpTexture* brush = nullptr;
        m_lastResult =
            DllExports::GdipCreateTexture(image ? image->m_image : nullptr, wrap, &brush);
        m_brush = reinterpret_cast<GpBrush*>(brush);
    }
    // rect selects the part of the image that serves as the tile.
    TextureBrush(Image* image, WrapMode wrap, const RectF& rect)
    {
        GpTexture* brush = nullptr;
        m_lastResult =
            DllExports::GdipCreateTexture2(image ? image->m_image : nullptr, wrap, rect.X, rect.Y,
                                           rect.Width, rect.Height, &brush);
        m_brush = reinterpret_cast<GpBrush*>(brush);
    }
    TextureBrush(Image* image, WrapMode wrap, const Rect& rect)
    {
        GpTexture* brush = nullptr;
        m_lastResult =
            DllExports::GdipCreateTexture2I(image ? image->m_image : nullptr, wrap, rect.X, rect.Y,
                                            rect.Width, rect.Height, &brush);
        m_brush = reinterpret_cast<GpBrush*>(brush);
    }
    Status SetTransform(const Matrix* matrix)
    {
        return SetStatus(
            DllExports::GdipSetTextureTransform(Native(), matrix ? matrix->m_matrix : nullptr));
    }
    // Copies the brush's transform into a Matrix the caller supplies; nothing is allocated.
    Status GetTransform(Matrix* matrix) const
    {
        return SetStatus(
            DllExports::GdipGetTextureTransform(Native(), matrix ? matrix->m_matrix : nullptr));
    }
    Status ResetTransform() { return SetStatus(DllExports::GdipResetTextureTransform(Native())); }
    // With the default order, a movement is applied before the transform already set, so an
    // earlier scale by 2 turns a shift of 10 into 20. Append shifts by 10 after the scale.
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend)
    {
        return SetStatus(DllExports::GdipTranslateTextureTransform(Native(), dx, dy, order));
    }
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend)
    {
        return SetStatus(DllExports::GdipScaleTextureTransform(Native(), sx, sy, order));
    }
    Status SetWrapMode(WrapMode wrap)
    {
        return SetStatus(DllExports::GdipSetTextureWrapMode(Native(), wrap));
    }
    WrapMode GetWrapMode() const
    {
        WrapMode wrap = WrapModeTile;
        SetStatus(DllExports::GdipGetTextureWrapMode(Native(), &wrap));
        return wrap;
    }

private:
    GpTexture* Native() const { return reinterpret_cast<GpTexture*>(m_brush); }
};

// Blends colors along a straight direction. The constructors fix the line or rectangle and two end
// colors; a blend or a list of interpolation colors can then reshape the run. All of them start
// with WrapModeTile.
class GDIPLUS_EXPORT LinearGradientBrush : public Brush
{
public:
    // The gradient runs from p1 to p2 and repeats beyond them, as the brush is created with
    // tiling.
    LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2)
    {
        GpLineGradient* brush = nullptr;
        m_lastResult = DllExports::GdipCreateLineBrush(&p1, &p2, c1.GetValue(), c2.GetValue(),
                                                       WrapModeTile, &brush);
        m_brush = reinterpret_cast<GpBrush*>(brush);
    }
    LinearGradientBrush(const Point& p1, const Point& p2, const Color& c1, const Color& c2)
    {
        GpLineGradient* brush = nullptr;
        m_lastResult = DllExports::GdipCreateLineBrushI(&p1, &p2, c1.GetValue(), c2.GetValue(),
                                                        WrapModeTile, &brush);
        m_brush = reinterpret_cast<GpBrush*>(brush);
    }
    // The mode names one of four fixed directions. An enum argument selects this overload, while a
    // plain number selects the one with an angle.
    LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2,
                        LinearGradientMode mode)
    {
        GpLineGradient* brush = nullptr;
        m_lastResult = DllExports::GdipCreateLineBrushFromRect(&rect, c1.GetValue(), c2.GetValue(),
                                                               mode, WrapModeTile, &brush);
        m_brush = reinterpret_cast<GpBrush*>(brush);
    }
    LinearGradientBrush(const Rect& rect, const Color& c1, const Color& c2, LinearGradientMode mode)
    {
        GpLineGradient* brush = nullptr;
        m_lastResult = DllExports::GdipCreateLineBrushFromRectI(&rect, c1.GetValue(), c2.GetValue(),
                                                                mode, WrapModeTile, &brush);
        m_brush = reinterpret_cast<GpBrush*>(brush);
    }
    // The angle is in degrees, clockwise from the x axis. isAngleScalable lets it adapt to the
    // proportions of the rectangle.
    LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, REAL angle,
                        BOOL isAngleScalable = FALSE)
    {
        GpLineGradient* brush = nullptr;
        m_lastResult = DllExports::GdipCreateLineBrushFromRectWithAngle(
            &rect, c1.GetValue(), c2.GetValue(), angle, isAngleScalable, WrapModeTile, &brush);
        m_brush = reinterpret_cast<GpBrush*>(brush);
    }
    LinearGradientBrush(const Rect& rect, const Color& c1, const Color& c2, REAL angle,
                        BOOL isAngleScalable = FALSE)
    {
        GpLineGradient* brush = nullptr;
        m_lastResult = DllExports::GdipCreateLineBrushFromRectWithAngleI(
            &rect, c1.GetValue(), c2.GetValue(), angle, isAngleScalable, WrapModeTile, &brush);
        m_brush = reinterpret_cast<GpBrush*>(brush);
    }
    Status SetLinearColors(const Color& c1, const Color& c2)
    {
        return SetStatus(DllExports::GdipSetLineColors(Native(), c1.GetValue(), c2.GetValue()));
    }
    // colors needs room for two entries, start and end. They are filled after a success and
    // otherwise left as they were.
    Status GetLinearColors(Color* colors) const
    {
        ARGB argb[2] = {0, 0};
        const Status s = SetStatus(DllExports::GdipGetLineColors(Native(), argb));
        if (s == Ok && colors) {
            colors[0].SetValue(argb[0]);
            colors[1].SetValue(argb[1]);
        }
        return s;
    }
    Status GetRectangle(RectF* rect) const
    {
        return SetStatus(DllExports::GdipGetLineRect(Native(), rect));
    }
    Status GetRectangle(Rect* rect) const
    {
        return SetStatus(DllExports::GdipGetLineRectI(Native(), rect));
    }
    Status SetGammaCorrection(BOOL use)
    {
        return SetStatus(DllExports::GdipSetLineGammaCorrection(Native(), use));
    }
    BOOL GetGammaCorrection() const
    {
        BOOL use = FALSE;
        SetStatus(DllExports::GdipGetLineGammaCorrection(Native(), &use));
        return use;
    }
    // Gives the array size for GetBlend. This is the factor blend between the two end colors,
    // separate from the color list counted by GetInterpolationColorCount.
    INT GetBlendCount() const
    {
        INT n = 0;
        SetStatus(DllExports::GdipGetLineBlendCount(Native(), &n));
        return n;
    }
    // factors[i] is the share of the end color at positions[i], both from 0 to 1, with the first
    // position 0 and the last 1. Factors 0, 1, 0 at positions 0, 0.5, 1 run to the second color
    // and back.
    Status SetBlend(const REAL* factors, const REAL* positions, INT count)
    {
        return SetStatus(DllExports::GdipSetLineBlend(Native(), factors, positions, count));
    }
    Status GetBlend(REAL* factors, REAL* positions, INT count) const
    {
        return SetStatus(DllExports::GdipGetLineBlend(Native(), factors, positions, count));
    }
    INT GetInterpolationColorCount() const
    {
        INT n = 0;
        SetStatus(DllExports::GdipGetLinePresetBlendCount(Native(), &n));
        return n;
    }
    // Gives the gradient more than two colors: colors[i] stands at positions[i]. Both arrays need
    // count entries, with positions rising from 0 to 1.
    Status SetInterpolationColors(const Color* colors, const REAL* positions, INT count)
    {
        // Checked before allocating, because a negative count would turn into an enormous size_t.
        if (!colors || count <= 0)
            return SetStatus(InvalidParameter);
        // The flat call wants bare ARGB values, so the Color objects are unpacked into a temporary
        // array that is freed as soon as the call returns.
        ARGB* argb = new ARGB[static_cast<size_t>(count)];
        for (INT i = 0; i < count; ++i)
            argb[i] = colors[i].GetValue();
        const Status s =
            SetStatus(DllExports::GdipSetLinePresetBlend(Native(), argb, positions, count));
        delete[] argb;
        return s;
    }
    // A bell-shaped run whose peak lies at focus, a fraction from 0 to 1 of the way. scale limits
    // how much of the end color is reached there.
    Status SetBlendBellShape(REAL focus, REAL scale = 1.0f)
    {
        return SetStatus(DllExports::GdipSetLineSigmaBlend(Native(), focus, scale));
    }
    // The same idea with straight slopes: at focus 0.5 the color rises to the middle and falls
    // again.
    Status SetBlendTriangularShape(REAL focus, REAL scale = 1.0f)
    {
        return SetStatus(DllExports::GdipSetLineLinearBlend(Native(), focus, scale));
    }
    Status SetWrapMode(WrapMode wrap)
    {
        return SetStatus(DllExports::GdipSetLineWrapMode(Native(), wrap));
    }
    WrapMode GetWrapMode() const
    {
        WrapMode wrap = WrapModeTile;
        SetStatus(DllExports::GdipGetLineWrapMode(Native(), &wrap));
        return wrap;
    }
    Status SetTransform(const Matrix* matrix)
    {
        return SetStatus(
            DllExports::GdipSetLineTransform(Native(), matrix ? matrix->m_matrix : nullptr));
    }
    Status GetTransform(Matrix* matrix) const
    {
        return SetStatus(
            DllExports::GdipGetLineTransform(Native(), matrix ? matrix->m_matrix : nullptr));
    }
    Status ResetTransform() { return SetStatus(DllExports::GdipResetLineTransform(Native())); }

private:
    GpLineGradient* Native() const { return reinterpret_cast<GpLineGradient*>(m_brush); }
};

// Blends from a centre point out to the edge of a polygon or path. The edge may have one color or
// several; without further settings the centre of the figure is the centre of the gradient.
class GDIPLUS_EXPORT PathGradientBrush : public Brush
{
public:
    // The default wrap mode is clamp, unlike the tiling of the linear brush, so nothing is painted
    // outside the figure.
    PathGradientBrush(const PointF* points, INT count, WrapMode wrap = WrapModeClamp)
    {
        GpPathGradient* brush = nullptr;
        m_lastResult = DllExports::GdipCreatePathGradient(points, count, wrap, &brush);
        m_brush = reinterpret_cast<GpBrush*>(brush);
    }
    PathGradientBrush(const Point* points, INT count, WrapMode wrap = WrapModeClamp)
    {
        GpPathGradient* brush = nullptr;
        m_lastResult = DllExports::GdipCreatePathGradientI(points, count, wrap, &brush);
        m_brush = reinterpret_cast<GpBrush*>(brush);
    }
    // No wrap mode can be given here; SetWrapMode changes it afterwards.
    explicit PathGradientBrush(const GraphicsPath* path)
    {
        GpPathGradient* brush = nullptr;
        m_lastResult =
            DllExports::GdipCreatePathGradientFromPath(path ? path->m_path : nullptr, &brush);
        m_brush = reinterpret_cast<GpBrush*>(brush);
    }
    Status SetCenterColor(const Color& color)
    {
        return SetStatus(DllExports::GdipSetPathGradientCenterColor(Native(), color.GetValue()));
    }
    Status GetCenterColor(Color* color) const
    {
        ARGB argb = 0;
        const Status s = SetStatus(DllExports::GdipGetPathGradientCenterColor(Native(), &argb));
        if (s == Ok && color)
            color->SetValue(argb);
        return s;
    }
    Status SetCenterPoint(const PointF& point)
    {
        return SetStatus(DllExports::GdipSetPathGradientCenterPoint(Native(), &point));
    }
    // Converts and calls the PointF overload, so there is one route for setting the centre.
    Status SetCenterPoint(const Point& point)
    {
        const PointF p(static_cast<REAL>(point.X), static_cast<REAL>(point.Y));
        return SetCenterPoint(p);
    }
    Status GetCenterPoint(PointF* point) const
    {
        return SetStatus(DllExports::GdipGetPathGradientCenterPoint(Native(), point));
    }
    INT GetPointCount() const
    {
        INT n = 0;
        SetStatus(DllExports::GdipGetPathGradientPointCount(Native(), &n));
        return n;
    }
    INT GetSurroundColorCount() const
    {
        INT n = 0;
        SetStatus(DllExports::GdipGetPathGradientSurroundColorCount(Native(), &n));
        return n;
    }
    // count is both input and output: on entry the number of colors given, on return the number
    // the brush took over. Entry i colors point i of the edge, and passing one color gives an even
    // edge.
    Status SetSurroundColors(const Color* colors, INT* count)
    {
        if (!colors || !count || *count <= 0)
            return SetStatus(InvalidParameter);
        // Sized and filled from *count before the flat call, which receives the pointer and may
        // change the value.
        ARGB* argb = new ARGB[static_cast<size_t>(*count)];
        for (INT i = 0; i < *count; ++i)
            argb[i] = colors[i].GetValue();
        const Status s = SetStatus(
            DllExports::GdipSetPathGradientSurroundColorsWithCount(Native(), argb, count));
        delete[] argb;
        return s;
    }
    // Here position 0 is the edge and position 1 the centre, so the factors run inward.
    Status SetBlend(const REAL* factors, const REAL* positions, INT count)
    {
        return SetStatus(DllExports::GdipSetPathGradientBlend(Native(), factors, positions, count));
    }
    Status SetInterpolationColors(const Color* colors, const REAL* positions, INT count)
    {
        // Refuses the same inputs as the linear brush and for the same reason: the count becomes
        // an allocation size below.
        if (!colors || count <= 0)
            return SetStatus(InvalidParameter);
        ARGB* argb = new ARGB[static_cast<size_t>(count)];
        for (INT i = 0; i < count; ++i)
            argb[i] = colors[i].GetValue();
        const Status s =
            SetStatus(DllExports::GdipSetPathGradientPresetBlend(Native(), argb, positions, count));
        delete[] argb;
        return s;
    }
    // Enlarges the centre point to an area of full centre color, as a scaled-down copy of the
    // edge. With 0.5 and 0.5 it is half as wide and half as high as the figure.
    Status SetFocusScales(REAL x, REAL y)
    {
        return SetStatus(DllExports::GdipSetPathGradientFocusScales(Native(), x, y));
    }
    Status GetFocusScales(REAL* x, REAL* y) const
    {
        return SetStatus(DllExports::GdipGetPathGradientFocusScales(Native(), x, y));
    }
    Status SetWrapMode(WrapMode wrap)
    {
        return SetStatus(DllExports::GdipSetPathGradientWrapMode(Native(), wrap));
    }
    Status GetRectangle(RectF* rect) const
    {
        return SetStatus(DllExports::GdipGetPathGradientRect(Native(), rect));
    }

private:
    GpPathGradient* Native() const { return reinterpret_cast<GpPathGradient*>(m_brush); }
};

// Base for line ends of one's own. The constructor is protected, so an object comes from a derived
// class; Pen reads m_cap when the cap is assigned.
class GDIPLUS_EXPORT CustomLineCap : public GdiplusBase
{
public:
    virtual ~CustomLineCap() { DllExports::GdipDeleteCustomLineCap(m_cap); }

protected:
    CustomLineCap() = default;
    GpCustomLineCap* m_cap = nullptr;
    friend class Pen;
};

class GDIPLUS_EXPORT AdjustableArrowCap : public CustomLineCap
{
public:
    // Height comes before width in the argument list; they measure the arrow along the line and
    // across it.
    AdjustableArrowCap(REAL height, REAL width, BOOL isFilled = TRUE)
    {
        GpAdjustableArrowCap* cap = nullptr;
        m_lastResult = DllExports::GdipCreateAdjustableArrowCap(height, width, isFilled, &cap);
        m_cap = reinterpret_cast<GpCustomLineCap*>(cap);
    }
};

// Holds how lines are drawn: width, color or brush, dashes, ends and joins. The width is in world
// units, so the transform of the Graphics scales the line with the drawing.
class GDIPLUS_EXPORT Pen : public GdiplusBase
{
public:
    Pen(const Color& color, REAL width = 1.0f)
    {
        m_lastResult = DllExports::GdipCreatePen1(color.GetValue(), width, UnitWorld, &m_pen);
    }
    // Strokes with the fill of a brush, for instance a gradient. A null brush is passed on and
    // leaves a failure for GetLastStatus.
    Pen(const Brush* brush, REAL width = 1.0f)
    {
        m_lastResult =
            DllExports::GdipCreatePen2(brush ? brush->m_brush : nullptr, width, UnitWorld, &m_pen);
    }
    ~Pen() { DllExports::GdipDeletePen(m_pen); }

    // Duplicates the native pen with its settings; the caller deletes the result, which is null on
    // failure.
    Pen* Clone() const
    {
        GpPen* clone = nullptr;
        if (SetStatus(DllExports::GdipClonePen(m_pen, &clone)) != Ok)
            return nullptr;
        return new Pen(clone);
    }
    Status SetWidth(REAL width) { return SetStatus(DllExports::GdipSetPenWidth(m_pen, width)); }
    REAL GetWidth() const
    {
        REAL width = 0;
        SetStatus(DllExports::GdipGetPenWidth(m_pen, &width));
        return width;
    }
    Status SetColor(const Color& color)
    {
        return SetStatus(DllExports::GdipSetPenColor(m_pen, color.GetValue()));
    }
    Status GetColor(Color* color) const
    {
        ARGB argb = 0;
        const Status s = SetStatus(DllExports::GdipGetPenColor(m_pen, &argb));
        if (s == Ok && color)
            color->SetValue(argb);
        return s;
    }
    // Replaces the source of the pen's paint; SetColor later turns it back into a plain color.
    Status SetBrush(const Brush* brush)
    {
        return SetStatus(DllExports::GdipSetPenBrushFill(m_pen, brush ? brush->m_brush : nullptr));
    }
    Status SetDashStyle(DashStyle style)
    {
        return SetStatus(DllExports::GdipSetPenDashStyle(m_pen, style));
    }
    DashStyle GetDashStyle() const
    {
        DashStyle style = DashStyleSolid;
        SetStatus(DllExports::GdipGetPenDashStyle(m_pen, &style));
        return style;
    }
    // The lengths alternate between dash and gap and count in pen widths. With {3, 1} and a width
    // of 2, dashes are 6 long and gaps 2.
    Status SetDashPattern(const REAL* dashes, INT count)
    {
        return SetStatus(DllExports::GdipSetPenDashArray(m_pen, dashes, count));
    }
    // Gives the array size for GetDashPattern, whose count must match it.
    INT GetDashPatternCount() const
    {
        INT n = 0;
        SetStatus(DllExports::GdipGetPenDashCount(m_pen, &n));
        return n;
    }
    Status GetDashPattern(REAL* dashes, INT count) const
    {
        return SetStatus(DllExports::GdipGetPenDashArray(m_pen, dashes, count));
    }
    // Shifts the start of the pattern, again in pen widths.
    Status SetDashOffset(REAL offset)
    {
        return SetStatus(DllExports::GdipSetPenDashOffset(m_pen, offset));
    }
    Status SetDashCap(DashCap cap)
    {
        return SetStatus(DllExports::GdipSetPenDashCap197819(m_pen, cap));
    }
    Status SetStartCap(LineCap cap)
    {
        return SetStatus(DllExports::GdipSetPenStartCap(m_pen, cap));
    }
    Status SetEndCap(LineCap cap) { return SetStatus(DllExports::GdipSetPenEndCap(m_pen, cap)); }
    LineCap GetStartCap() const
    {
        LineCap cap = LineCapFlat;
        SetStatus(DllExports::GdipGetPenStartCap(m_pen, &cap));
        return cap;
    }
    LineCap GetEndCap() const
    {
        LineCap cap = LineCapFlat;
        SetStatus(DllExports::GdipGetPenEndCap(m_pen, &cap));
        return cap;
    }
    // Sets both line ends and the dash ends in one call. The dash cap has a type of its own, since
    // dashes allow fewer shapes than line ends.
    Status SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap)
    {
        return SetStatus(DllExports::GdipSetPenLineCap197819(m_pen, startCap, endCap, dashCap));
    }
    // The cap's native handle is read during this call; a null cap is handed on as a null handle.
    Status SetCustomStartCap(const CustomLineCap* cap)
    {
        return SetStatus(DllExports::GdipSetPenCustomStartCap(m_pen, cap ? cap->m_cap : nullptr));
    }
    Status SetCustomEndCap(const CustomLineCap* cap)
    {
        return SetStatus(DllExports::GdipSetPenCustomEndCap(m_pen, cap ? cap->m_cap : nullptr));
    }
    Status SetLineJoin(LineJoin join)
    {
        return SetStatus(DllExports::GdipSetPenLineJoin(m_pen, join));
    }
    LineJoin GetLineJoin() const
    {
        LineJoin join = LineJoinMiter;
        SetStatus(DllExports::GdipGetPenLineJoin(m_pen, &join));
        return join;
    }
    // Limits how far a sharp corner may stick out, as a ratio to the line width. It takes effect
    // with miter joins.
    Status SetMiterLimit(REAL limit)
    {
        return SetStatus(DllExports::GdipSetPenMiterLimit(m_pen, limit));
    }
    // Decides whether the line lies centred on the outline or inside it. The flat API calls this
    // the pen mode.
    Status SetAlignment(PenAlignment alignment)
    {
        return SetStatus(DllExports::GdipSetPenMode(m_pen, alignment));
    }
    PenAlignment GetAlignment() const
    {
        PenAlignment a = PenAlignmentCenter;
        SetStatus(DllExports::GdipGetPenMode(m_pen, &a));
        return a;
    }
    // Acts on the shape of the pen tip, not on the points of the line, so unequal scales make
    // strokes thicker in one direction.
    Status SetTransform(const Matrix* matrix)
    {
        return SetStatus(
            DllExports::GdipSetPenTransform(m_pen, matrix ? matrix->m_matrix : nullptr));
    }
    Status GetTransform(Matrix* matrix) const
    {
        return SetStatus(
            DllExports::GdipGetPenTransform(m_pen, matrix ? matrix->m_matrix : nullptr));
    }
    Status ResetTransform() { return SetStatus(DllExports::GdipResetPenTransform(m_pen)); }
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend)
    {
        return SetStatus(DllExports::GdipScalePenTransform(m_pen, sx, sy, order));
    }
    GpPen* nativePen() const { return m_pen; }

private:
    // Private and used by Clone: adopts a native pen that the destructor then deletes.
    explicit Pen(GpPen* pen)
        : m_pen(pen)
    {}
    GpPen* m_pen = nullptr;

    friend class Graphics;
    friend class GraphicsPath;
};

// Names a typeface and answers for its design measures. A default-constructed family has no
// handle; it is a container that GetFamilies or Font::GetFamily fills.
class GDIPLUS_EXPORT FontFamily : public GdiplusBase
{
public:
    FontFamily() = default;
    FontFamily(const WCHAR* name, const FontCollection* collection = nullptr)
    {
        (void)collection;
        m_lastResult = DllExports::GdipCreateFontFamilyFromName(name, nullptr, &m_family);
    }
    ~FontFamily() { DllExports::GdipDeleteFontFamily(m_family); }

    // The family is created on the first call and shared afterwards, so callers must not delete
    // it. If that first creation fails, for example because GDI+ has not been started, the failed
    // object is what later calls get too.
    static const FontFamily* GenericSansSerif()
    {
        static FontFamily family(&DllExports::GdipGetGenericFontFamilySansSerif);
        return &family;
    }
    static const FontFamily* GenericSerif()
    {
        static FontFamily family(&DllExports::GdipGetGenericFontFamilySerif);
        return &family;
    }
    static const FontFamily* GenericMonospace()
    {
        static FontFamily family(&DllExports::GdipGetGenericFontFamilyMonospace);
        return &family;
    }
    FontFamily* Clone() const
    {
        GpFontFamily* clone = nullptr;
        if (SetStatus(DllExports::GdipCloneFontFamily(m_family, &clone)) != Ok)
            return nullptr;
        // Starts from an empty family and puts the cloned handle in, so no lookup by name is
        // repeated.
        auto* family = new FontFamily;
        family->m_family = clone;
        return family;
    }
    // name needs room for 32 characters. The 32 in the parameter is not enforced by the compiler,
    // since an array parameter is just a pointer.
    Status GetFamilyName(WCHAR name[32], LANGID language = 0) const
    {
        return SetStatus(DllExports::GdipGetFamilyName(m_family, name, language));
    }
    // Tells whether there is a native family at all. Font's constructor uses it to decide on a
    // replacement.
    BOOL IsAvailable() const { return m_family != nullptr; }
    BOOL IsStyleAvailable(INT style) const
    {
        BOOL result = FALSE;
        SetStatus(DllExports::GdipIsStyleAvailable(m_family, style, &result));
        return result;
    }
    // The measures here are in design units and become lengths by dividing by this em height. With
    // an em height of 2048, a line spacing of 2355 and a size of 20, lines are about 23 apart.
    UINT16 GetEmHeight(INT style) const
    {
        UINT16 v = 0;
        SetStatus(DllExports::GdipGetEmHeight(m_family, style, &v));
        return v;
    }
    UINT16 GetCellAscent(INT style) const
    {
        UINT16 v = 0;
        SetStatus(DllExports::GdipGetCellAscent(m_family, style, &v));
        return v;
    }
    UINT16 GetCellDescent(INT style) const
    {
        UINT16 v = 0;
        SetStatus(DllExports::GdipGetCellDescent(m_family, style, &v));
        return v;
    }
    UINT16 GetLineSpacing(INT style) const
    {
        UINT16 v = 0;
        SetStatus(DllExports::GdipGetLineSpacing(m_family, style, &v));
        return v;
    }
    GpFontFamily* nativeFamily() const { return m_family; }

protected:
    // Takes the address of a flat getter and calls it, so the three generic families can share one
    // constructor.
    explicit FontFamily(GpStatus(WINAPI* generic)(GpFontFamily**))
    {
        m_lastResult = generic(&m_family);
    }
    GpFontFamily* m_family = nullptr;

    friend class Font;
    friend class GraphicsPath;
    friend class FontCollection;
};

// Lists font families. The base has the queries, and a derived class supplies m_collection in its
// constructor.
class GDIPLUS_EXPORT FontCollection : public GdiplusBase
{
public:
    virtual ~FontCollection() = default;
    INT GetFamilyCount() const
    {
        INT n = 0;
        SetStatus(DllExports::GdipGetFontCollectionFamilyCount(m_collection, &n));
        return n;
    }
    /// Fills families (FontFamily objects the caller made) with the collection's families.
    Status GetFamilies(INT numSought, FontFamily* families, INT* numFound) const
    {
        // numFound is read in the loop below and so may not be null; a count of zero or less would
        // not make a usable array.
        if (numSought <= 0 || !families || !numFound)
            return SetStatus(InvalidParameter);
        GpFontFamily** natives = new GpFontFamily*[static_cast<size_t>(numSought)];
        const Status s = SetStatus(DllExports::GdipGetFontCollectionFamilyList(
            m_collection, numSought, natives, numFound));
        // Swaps the handles into the caller's objects: the old handle is deleted and the new one
        // is owned by that FontFamily from then on. After a failure the loop does not run and
        // families stay as they were.
        for (INT i = 0; s == Ok && i < *numFound; ++i) {
            DllExports::GdipDeleteFontFamily(families[i].m_family);
            families[i].m_family = natives[i];
        }
        // Frees the list alone; the handles in it now belong to the families.
        delete[] natives;
        return s;
    }

protected:
    FontCollection() = default;
    GpFontCollection* m_collection = nullptr;
};

// Stands for the fonts installed on the system. The collection handle is not deleted here.
class GDIPLUS_EXPORT InstalledFontCollection : public FontCollection
{
public:
    InstalledFontCollection()
    {
        m_lastResult = DllExports::GdipNewInstalledFontCollection(&m_collection);
    }
};

// A family at a size and style. emSize is measured in unit, points by default, and style is a set
// of bits, so bold and italic can be combined.
class GDIPLUS_EXPORT Font : public GdiplusBase
{
public:
    // A null family becomes a null handle and leads to a failed font, not to a replacement as in
    // the overload that takes a name.
    Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint)
    {
        m_lastResult = DllExports::GdipCreateFont(family ? family->m_family : nullptr, emSize,
                                                  style, unit, &m_font);
    }
    Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
         const FontCollection* collection = nullptr)
    {
        FontFamily family(familyName, collection);
        // An unknown name gives the generic sans serif. The failed lookup stays in the local
        // family, so the font's status tells about creating the font and not that the name was
        // replaced.
        const FontFamily* use = family.IsAvailable() ? &family : FontFamily::GenericSansSerif();
        m_lastResult = DllExports::GdipCreateFont(use->m_family, emSize, style, unit, &m_font);
    }
    Font(HDC hdc, const LOGFONTA* logfont)
    {
        m_lastResult = DllExports::GdipCreateFontFromLogfontA(hdc, logfont, &m_font);
    }
    Font(HDC hdc, const LOGFONTW* logfont)
    {
        m_lastResult = DllExports::GdipCreateFontFromLogfontW(hdc, logfont, &m_font);
    }
    // Takes the font currently selected into the device context.
    explicit Font(HDC hdc) { m_lastResult = DllExports::GdipCreateFontFromDC(hdc, &m_font); }
    ~Font() { DllExports::GdipDeleteFont(m_font); }

    // The clone is the caller's to delete; null means failure.
    Font* Clone() const
    {
        GpFont* clone = nullptr;
        if (SetStatus(DllExports::GdipCloneFont(m_font, &clone)) != Ok)
            return nullptr;
        return new Font(clone);
    }
    BOOL IsAvailable() const { return m_font != nullptr; }
    // Fills an existing FontFamily: its old handle is deleted and replaced after a success, while
    // a failure leaves it untouched.
    Status GetFamily(FontFamily* family) const
    {
        if (!family)
            return SetStatus(InvalidParameter);
        GpFontFamily* native = nullptr;
        const Status s = SetStatus(DllExports::GdipGetFamily(m_font, &native));
        if (s == Ok) {
            DllExports::GdipDeleteFontFamily(family->m_family);
            family->m_family = native;
        }
        return s;
    }
    INT GetStyle() const
    {
        INT style = 0;
        SetStatus(DllExports::GdipGetFontStyle(m_font, &style));
        return style;
    }
    REAL GetSize() const
    {
        REAL size = 0;
        SetStatus(DllExports::GdipGetFontSize(m_font, &size));
        return size;
    }
    Unit GetUnit() const
    {
        Unit unit = UnitPoint;
        SetStatus(DllExports::GdipGetFontUnit(m_font, &unit));
        return unit;
    }
    // Line height as it comes out on the given Graphics, whose unit and resolution matter. The
    // overload below needs just a resolution.
    REAL GetHeight(const Graphics* graphics) const;
    REAL GetHeight(REAL dpi) const
    {
        REAL height = 0;
        SetStatus(DllExports::GdipGetFontHeightGivenDPI(m_font, dpi, &height));
        return height;
    }
    Status GetLogFontA(const Graphics* graphics, LOGFONTA* logfont) const;
    Status GetLogFontW(const Graphics* graphics, LOGFONTW* logfont) const;
    GpFont* nativeFont() const { return m_font; }

private:
    // Used by Clone to take over the new handle.
    explicit Font(GpFont* font)
        : m_font(font)
    {}
    GpFont* m_font = nullptr;

    friend class Graphics;
};

// Holds how text is laid out: alignment, wrapping flags, trimming, tab stops and the ranges to be
// measured. Drawing and measuring should get the same format, or the measured size will not fit
// the drawn text.
class GDIPLUS_EXPORT StringFormat : public GdiplusBase
{
public:
    explicit StringFormat(INT flags = 0, LANGID language = 0)
    {
        m_lastResult = DllExports::GdipCreateStringFormat(flags, language, &m_format);
    }
    // Copies the settings of another format. It takes a pointer because copying by reference is
    // switched off in the base class.
    explicit StringFormat(const StringFormat* format)
    {
        m_lastResult =
            DllExports::GdipCloneStringFormat(format ? format->m_format : nullptr, &m_format);
    }
    ~StringFormat() { DllExports::GdipDeleteStringFormat(m_format); }

    // A shared object made on first use, so do not delete it. It is const and cannot be altered;
    // Clone it to get a format that can.
    static const StringFormat* GenericDefault()
    {
        static StringFormat format(&DllExports::GdipStringFormatGetGenericDefault);
        return &format;
    }
    // Differs from the default format in adding no extra space around the text, which suits
    // measuring pieces that are to be joined.
    static const StringFormat* GenericTypographic()
    {
        static StringFormat format(&DllExports::GdipStringFormatGetGenericTypographic);
        return &format;
    }
    // Goes through the copying constructor, so it returns an object even if the native clone
    // failed; ask the new object for its status.
    StringFormat* Clone() const { return new StringFormat(this); }
    Status SetFormatFlags(INT flags)
    {
        return SetStatus(DllExports::GdipSetStringFormatFlags(m_format, flags));
    }
    INT GetFormatFlags() const
    {
        INT flags = 0;
        SetStatus(DllExports::GdipGetStringFormatFlags(m_format, &flags));
        return flags;
    }
    Status SetAlignment(StringAlignment a)
    {
        return SetStatus(DllExports::GdipSetStringFormatAlign(m_format, a));
    }
    StringAlignment GetAlignment() const
    {
        StringAlignment a = StringAlignmentNear;
        SetStatus(DllExports::GdipGetStringFormatAlign(m_format, &a));
        return a;
    }
    // Alignment works along the line of text and line alignment across it, so for ordinary
    // horizontal text this is the vertical position.
    Status SetLineAlignment(StringAlignment a)
    {
        return SetStatus(DllExports::GdipSetStringFormatLineAlign(m_format, a));
    }
    StringAlignment GetLineAlignment() const
    {
        StringAlignment a = StringAlignmentNear;
        SetStatus(DllExports::GdipGetStringFormatLineAlign(m_format, &a));
        return a;
    }
    Status SetTrimming(StringTrimming t)
    {
        return SetStatus(DllExports::GdipSetStringFormatTrimming(m_format, t));
    }
    StringTrimming GetTrimming() const
    {
        StringTrimming t = StringTrimmingNone;
        SetStatus(DllExports::GdipGetStringFormatTrimming(m_format, &t));
        return t;
    }
    // Decides how an ampersand in the text is treated: drawn as it is, turned into an underline,
    // or hidden.
    Status SetHotkeyPrefix(HotkeyPrefix p)
    {
        return SetStatus(DllExports::GdipSetStringFormatHotkeyPrefix(m_format, p));
    }
    HotkeyPrefix GetHotkeyPrefix() const
    {
        // The flat call writes a plain INT, so it gets one, and the value is cast to the enum
        // afterwards.
        INT p = 0;
        SetStatus(DllExports::GdipGetStringFormatHotkeyPrefix(m_format, &p));
        return static_cast<HotkeyPrefix>(p);
    }
    // Each stop is measured from the one before it, with firstTabOffset as the starting distance.
    // Note that the offset comes before the count here and after it in GetTabStops.
    Status SetTabStops(REAL firstTabOffset, INT count, const REAL* tabStops)
    {
        return SetStatus(
            DllExports::GdipSetStringFormatTabStops(m_format, firstTabOffset, count, tabStops));
    }
    INT GetTabStopCount() const
    {
        INT n = 0;
        SetStatus(DllExports::GdipGetStringFormatTabStopCount(m_format, &n));
        return n;
    }
    Status GetTabStops(INT count, REAL* firstTabOffset, REAL* tabStops) const
    {
        return SetStatus(
            DllExports::GdipGetStringFormatTabStops(m_format, count, firstTabOffset, tabStops));
    }
    // First half of measuring parts of a text: set the ranges here, then pass this format to
    // Graphics::MeasureCharacterRanges, which fills one region per range.
    Status SetMeasurableCharacterRanges(INT count, const CharacterRange* ranges)
    {
        return SetStatus(
            DllExports::GdipSetStringFormatMeasurableCharacterRanges(m_format, count, ranges));
    }
    // Tells how many regions MeasureCharacterRanges needs.
    INT GetMeasurableCharacterRangeCount() const
    {
        INT n = 0;
        SetStatus(DllExports::GdipGetStringFormatMeasurableCharacterRangeCount(m_format, &n));
        return n;
    }
    GpStringFormat* nativeFormat() const { return m_format; }

private:
    // Calls the given flat getter for one of the two generic formats.
    explicit StringFormat(GpStatus(WINAPI* generic)(GpStringFormat**))
    {
        m_lastResult = generic(&m_format);
    }
    GpStringFormat* m_format = nullptr;

    friend class Graphics;
    friend class GraphicsPath;
};

// Color changes applied while an image is drawn, leaving the image itself alone. Settings are kept
// per ColorAdjustType, so one set for bitmaps does not affect pens, and the default type covers
// those without their own.
class GDIPLUS_EXPORT ImageAttributes : public GdiplusBase
{
public:
    ImageAttributes() { m_lastResult = DllExports::GdipCreateImageAttributes(&m_attributes); }
    ~ImageAttributes() { DllExports::GdipDisposeImageAttributes(m_attributes); }

    ImageAttributes* Clone() const
    {
        GpImageAttributes* clone = nullptr;
        if (SetStatus(DllExports::GdipCloneImageAttributes(m_attributes, &clone)) != Ok)
            return nullptr;
        // The private constructor adopts the cloned handle; the caller deletes the object.
        auto* copy = new ImageAttributes(clone);
        return copy;
    }
    Status Reset(ColorAdjustType type = ColorAdjustTypeDefault)
    {
        return SetStatus(DllExports::GdipResetImageAttributes(m_attributes, type));
    }
    // The matrix is 5 by 5 and works on red, green, blue, alpha and a constant 1. TRUE switches
    // the adjustment on; no separate matrix for greys is given.
    Status SetColorMatrix(const ColorMatrix* matrix,
                          ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                          ColorAdjustType type = ColorAdjustTypeDefault)
    {
        return SetStatus(DllExports::GdipSetImageAttributesColorMatrix(m_attributes, type, TRUE,
                                                                       matrix, nullptr, flags));
    }
    // As SetColorMatrix, but greys can follow a matrix of their own, depending on flags.
    Status SetColorMatrices(const ColorMatrix* matrix, const ColorMatrix* grayMatrix,
                            ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                            ColorAdjustType type = ColorAdjustTypeDefault)
    {
        return SetStatus(DllExports::GdipSetImageAttributesColorMatrix(m_attributes, type, TRUE,
                                                                       matrix, grayMatrix, flags));
    }
    // Uses the same flat function with the enable argument FALSE, so the null matrices are not
    // needed. The other Clear methods switch off in the same way.
    Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault)
    {
        return SetStatus(DllExports::GdipSetImageAttributesColorMatrix(
            m_attributes, type, FALSE, nullptr, nullptr, ColorMatrixFlagsDefault));
    }
    // Colors whose red, green and blue all lie between low and high become transparent. With the
    // same color for both, exactly that color drops out.
    Status SetColorKey(const Color& low, const Color& high,
                       ColorAdjustType type = ColorAdjustTypeDefault)
    {
        return SetStatus(DllExports::GdipSetImageAttributesColorKeys(
            m_attributes, type, TRUE, low.GetValue(), high.GetValue()));
    }
    Status ClearColorKey(ColorAdjustType type = ColorAdjustTypeDefault)
    {
        return SetStatus(
            DllExports::GdipSetImageAttributesColorKeys(m_attributes, type, FALSE, 0, 0));
    }
    // The exponent for the brightness curve: 1 changes nothing, larger values darken the middle
    // tones.
    Status SetGamma(REAL gamma, ColorAdjustType type = ColorAdjustTypeDefault)
    {
        return SetStatus(DllExports::GdipSetImageAttributesGamma(m_attributes, type, TRUE, gamma));
    }
    Status ClearGamma(ColorAdjustType type = ColorAdjustTypeDefault)
    {
        return SetStatus(DllExports::GdipSetImageAttributesGamma(m_attributes, type, FALSE, 0));
    }
    // Says what is used beyond the image's edge. Mirroring with a WrapModeTileFlip value avoids
    // pale borders when an image is enlarged; color applies to clamping.
    Status SetWrapMode(WrapMode wrap, const Color& color = Color(), BOOL clamp = FALSE)
    {
        return SetStatus(DllExports::GdipSetImageAttributesWrapMode(m_attributes, wrap,
                                                                    color.GetValue(), clamp));
    }
    // Replaces exact colors, old by new, from map. mapSize counts entries, not bytes.
    Status SetRemapTable(UINT mapSize, const ColorMap* map,
                         ColorAdjustType type = ColorAdjustTypeDefault)
    {
        return SetStatus(
            DllExports::GdipSetImageAttributesRemapTable(m_attributes, type, TRUE, mapSize, map));
    }
    Status ClearRemapTable(ColorAdjustType type = ColorAdjustTypeDefault)
    {
        return SetStatus(
            DllExports::GdipSetImageAttributesRemapTable(m_attributes, type, FALSE, 0, nullptr));
    }
    GpImageAttributes* nativeImageAttr() const { return m_attributes; }

private:
    explicit ImageAttributes(GpImageAttributes* attributes)
        : m_attributes(attributes)
    {}
    GpImageAttributes* m_attributes = nullptr;

    friend class Graphics;
};

// The drawing surface: it holds the target, transform, clip and quality settings, and draws
// shapes, images and text. Calls taking wrappers unwrap them with the Native helpers at the end of
// the class, so null reaches the flat function as null. Settings stay in force until changed or
// restored.
class GDIPLUS_EXPORT Graphics : public GdiplusBase
{
public:
    // The device context still belongs to the caller and has to stay valid as long as this object
    // uses it.
    explicit Graphics(HDC hdc) { m_lastResult = DllExports::GdipCreateFromHDC(hdc, &m_graphics); }
    Graphics(HDC hdc, HANDLE device)
    {
        m_lastResult = DllExports::GdipCreateFromHDC2(hdc, device, &m_graphics);
    }
    explicit Graphics(HWND hwnd, BOOL icm = FALSE)
    {
        (void)icm;
        m_lastResult = DllExports::GdipCreateFromHWND(hwnd, &m_graphics);
    }
    // Draws into the image. On a Metafile opened for recording, the drawing becomes records, and
    // deleting this object finishes them.
    explicit Graphics(Image* image)
    {
        m_lastResult =
            DllExports::GdipGetImageGraphicsContext(image ? image->m_image : nullptr, &m_graphics);
    }
    ~Graphics() { DllExports::GdipDeleteGraphics(m_graphics); }

    // The factories return an object in every case; GetLastStatus on it tells whether there is a
    // native surface. The caller deletes it.
    static Graphics* FromHDC(HDC hdc) { return new Graphics(hdc); }
    static Graphics* FromHDC(HDC hdc, HANDLE device) { return new Graphics(hdc, device); }
    static Graphics* FromHWND(HWND hwnd, BOOL icm = FALSE) { return new Graphics(hwnd, icm); }
    static Graphics* FromImage(Image* image) { return new Graphics(image); }

    // Asks for pending drawing to be carried out, for example before GDI draws on the same target.
    // Unlike its neighbours it does not record the status.
    void Flush(INT intention = 0) { DllExports::GdipFlush(m_graphics, intention); }
    // Pair with ReleaseHDC. In between, the Graphics is busy and its own drawing calls fail, so
    // finish the GDI work first.
    HDC GetHDC()
    {
        HDC hdc = nullptr;
        SetStatus(DllExports::GdipGetDC(m_graphics, &hdc));
        return hdc;
    }
    void ReleaseHDC(HDC hdc) { SetStatus(DllExports::GdipReleaseDC(m_graphics, hdc)); }

    Status SetSmoothingMode(SmoothingMode mode)
    {
        return SetStatus(DllExports::GdipSetSmoothingMode(m_graphics, mode));
    }
    SmoothingMode GetSmoothingMode() const
    {
        // Invalid is the preset, so a failed query can be recognised. The interpolation,
        // compositing quality and pixel offset getters do the same, while the compositing mode and
        // text hint getters fall back to an ordinary value.
        SmoothingMode mode = SmoothingModeInvalid;
        SetStatus(DllExports::GdipGetSmoothingMode(m_graphics, &mode));
        return mode;
    }
    Status SetTextRenderingHint(TextRenderingHint hint)
    {
        return SetStatus(DllExports::GdipSetTextRenderingHint(m_graphics, hint));
    }
    TextRenderingHint GetTextRenderingHint() const
    {
        TextRenderingHint hint = TextRenderingHintSystemDefault;
        SetStatus(DllExports::GdipGetTextRenderingHint(m_graphics, &hint));
        return hint;
    }
    Status SetInterpolationMode(InterpolationMode mode)
    {
        return SetStatus(DllExports::GdipSetInterpolationMode(m_graphics, mode));
    }
    InterpolationMode GetInterpolationMode() const
    {
        InterpolationMode mode = InterpolationModeInvalid;
        SetStatus(DllExports::GdipGetInterpolationMode(m_graphics, &mode));
        return mode;
    }
    // SourceOver blends with what is there; SourceCopy overwrites it, alpha included.
    Status SetCompositingMode(CompositingMode mode)
    {
        return SetStatus(DllExports::GdipSetCompositingMode(m_graphics, mode));
    }
    CompositingMode GetCompositingMode() const
    {
        CompositingMode mode = CompositingModeSourceOver;
        SetStatus(DllExports::GdipGetCompositingMode(m_graphics, &mode));
        return mode;
    }
    Status SetCompositingQuality(CompositingQuality quality)
    {
        return SetStatus(DllExports::GdipSetCompositingQuality(m_graphics, quality));
    }
    CompositingQuality GetCompositingQuality() const
    {
        CompositingQuality q = CompositingQualityInvalid;
        SetStatus(DllExports::GdipGetCompositingQuality(m_graphics, &q));
        return q;
    }
    // Decides whether pixel coordinates refer to the centre or the corner of a pixel, which shifts
    // edges by half a pixel.
    Status SetPixelOffsetMode(PixelOffsetMode mode)
    {
        return SetStatus(DllExports::GdipSetPixelOffsetMode(m_graphics, mode));
    }
    PixelOffsetMode GetPixelOffsetMode() const
    {
        PixelOffsetMode mode = PixelOffsetModeInvalid;
        SetStatus(DllExports::GdipGetPixelOffsetMode(m_graphics, &mode));
        return mode;
    }
    // Sets the unit for coordinates after the world transform. With UnitInch on a surface of 96
    // dots per inch, a length of 2 covers 192 pixels at page scale 1.
    Status SetPageUnit(Unit unit)
    {
        return SetStatus(DllExports::GdipSetPageUnit(m_graphics, unit));
    }
    Unit GetPageUnit() const
    {
        Unit unit = UnitWorld;
        SetStatus(DllExports::GdipGetPageUnit(m_graphics, &unit));
        return unit;
    }
    Status SetPageScale(REAL scale)
    {
        return SetStatus(DllExports::GdipSetPageScale(m_graphics, scale));
    }
    REAL GetPageScale() const
    {
        REAL scale = 0;
        SetStatus(DllExports::GdipGetPageScale(m_graphics, &scale));
        return scale;
    }
    // Dots per inch of the target, useful for converting between units; 0 means that the query
    // failed.
    REAL GetDpiX() const
    {
        REAL dpi = 0;
        SetStatus(DllExports::GdipGetDpiX(m_graphics, &dpi));
        return dpi;
    }
    REAL GetDpiY() const
    {
        REAL dpi = 0;
        SetStatus(DllExports::GdipGetDpiY(m_graphics, &dpi));
        return dpi;
    }

    // Replaces the world transform; the methods below change the one already there.
    Status SetTransform(const Matrix* matrix)
    {
        return SetStatus(
            DllExports::GdipSetWorldTransform(m_graphics, matrix ? matrix->m_matrix : nullptr));
    }
    Status GetTransform(Matrix* matrix) const
    {
        return SetStatus(
            DllExports::GdipGetWorldTransform(m_graphics, matrix ? matrix->m_matrix : nullptr));
    }
    Status ResetTransform() { return SetStatus(DllExports::GdipResetWorldTransform(m_graphics)); }
    // order works as in Matrix: by default the new transform acts on coordinates before the
    // existing one. Translate by 10 and then scale by 2, and x = 3 is drawn at 16.
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend)
    {
        return SetStatus(DllExports::GdipMultiplyWorldTransform(
            m_graphics, matrix ? matrix->m_matrix : nullptr, order));
    }
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend)
    {
        return SetStatus(DllExports::GdipTranslateWorldTransform(m_graphics, dx, dy, order));
    }
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend)
    {
        return SetStatus(DllExports::GdipScaleWorldTransform(m_graphics, sx, sy, order));
    }
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend)
    {
        return SetStatus(DllExports::GdipRotateWorldTransform(m_graphics, angle, order));
    }
    // The destination space comes first and the source second. The points are overwritten with the
    // results.
    Status TransformPoints(INT destSpace, INT srcSpace, PointF* points, INT count) const
    {
        return SetStatus(
            DllExports::GdipTransformPoints(m_graphics, destSpace, srcSpace, points, count));
    }

    // Takes over the clip of another Graphics. In the SetClip family mode defaults to Replace;
    // other modes combine with the clip already set.
    Status SetClip(const Graphics* g, CombineMode mode = CombineModeReplace)
    {
        return SetStatus(
            DllExports::GdipSetClipGraphics(m_graphics, g ? g->m_graphics : nullptr, mode));
    }
    Status SetClip(const RectF& r, CombineMode mode = CombineModeReplace)
    {
        return SetStatus(
            DllExports::GdipSetClipRect(m_graphics, r.X, r.Y, r.Width, r.Height, mode));
    }
    Status SetClip(const Rect& r, CombineMode mode = CombineModeReplace)
    {
        return SetStatus(
            DllExports::GdipSetClipRectI(m_graphics, r.X, r.Y, r.Width, r.Height, mode));
    }
    Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace)
    {
        return SetStatus(
            DllExports::GdipSetClipPath(m_graphics, path ? path->m_path : nullptr, mode));
    }
    // Turns an inline region into a native one, as the flat call knows just handles.
    Status SetClip(const Region* region, CombineMode mode = CombineModeReplace)
    {
        return SetStatus(
            DllExports::GdipSetClipRegion(m_graphics, region ? region->Native() : nullptr, mode));
    }
    Status SetClip(HRGN hRgn, CombineMode mode = CombineModeReplace)
    {
        return SetStatus(DllExports::GdipSetClipHrgn(m_graphics, hRgn, mode));
    }
    // These six are SetClip with a fixed mode. Intersecting can shrink the visible area but not
    // enlarge it, so nested drawing code should use it and put the old clip back afterwards.
    Status IntersectClip(const RectF& r) { return SetClip(r, CombineModeIntersect); }
    Status IntersectClip(const Rect& r) { return SetClip(r, CombineModeIntersect); }
    Status IntersectClip(const Region* region) { return SetClip(region, CombineModeIntersect); }
    Status ExcludeClip(const RectF& r) { return SetClip(r, CombineModeExclude); }
    Status ExcludeClip(const Rect& r) { return SetClip(r, CombineModeExclude); }
    Status ExcludeClip(const Region* region) { return SetClip(region, CombineModeExclude); }
    Status ResetClip() { return SetStatus(DllExports::GdipResetClip(m_graphics)); }
    Status TranslateClip(REAL dx, REAL dy)
    {
        return SetStatus(DllExports::GdipTranslateClip(m_graphics, dx, dy));
    }
    Status TranslateClip(INT dx, INT dy)
    {
        return SetStatus(DllExports::GdipTranslateClipI(m_graphics, dx, dy));
    }
    // The caller provides the region and the clip is written into its native object. Native() is
    // needed even for a region about to be overwritten, as the result would otherwise have nowhere
    // to go.
    Status GetClip(Region* region) const
    {
        return SetStatus(DllExports::GdipGetClip(m_graphics, region ? region->Native() : nullptr));
    }
    Status GetClipBounds(RectF* rect) const
    {
        return SetStatus(DllExports::GdipGetClipBounds(m_graphics, rect));
    }
    Status GetClipBounds(Rect* rect) const
    {
        return SetStatus(DllExports::GdipGetClipBoundsI(m_graphics, rect));
    }
    BOOL IsClipEmpty() const
    {
        BOOL result = FALSE;
        SetStatus(DllExports::GdipIsClipEmpty(m_graphics, &result));
        return result;
    }
    // Unlike GetClipBounds, this takes the limits of the surface into account as well, which makes
    // it the area worth drawing.
    Status GetVisibleClipBounds(RectF* rect) const
    {
        return SetStatus(DllExports::GdipGetVisibleClipBounds(m_graphics, rect));
    }
    Status GetVisibleClipBounds(Rect* rect) const
    {
        return SetStatus(DllExports::GdipGetVisibleClipBoundsI(m_graphics, rect));
    }
    // Asks whether the point lies inside the visible clip area, which lets callers skip work that
    // would not show.
    BOOL IsVisible(const PointF& p) const
    {
        BOOL result = FALSE;
        SetStatus(DllExports::GdipIsVisiblePoint(m_graphics, p.X, p.Y, &result));
        return result;
    }
    BOOL IsVisible(const RectF& r) const
    {
        BOOL result = FALSE;
        SetStatus(DllExports::GdipIsVisibleRect(m_graphics, r.X, r.Y, r.Width, r.Height, &result));
        return result;
    }
    // Stores transform, clip and quality settings and returns a token for Restore. Const because
    // the wrapper itself does not change.
    GraphicsState Save() const
    {
        GraphicsState state = 0;
        SetStatus(DllExports::GdipSaveGraphics(m_graphics, &state));
        return state;
    }
    // Takes the token from Save. Restoring an outer state drops those saved after it, so nested
    // pairs have to be undone from the inside out.
    Status Restore(GraphicsState state)
    {
        return SetStatus(DllExports::GdipRestoreGraphics(m_graphics, state));
    }
    // Fills the clip area with the color and does not blend, so a transparent color makes the
    // pixels transparent.
    Status Clear(const Color& color)
    {
        return SetStatus(DllExports::GdipGraphicsClear(m_graphics, color.GetValue()));
    }

    // Lines and outlines.
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
    {
        return SetStatus(DllExports::GdipDrawLine(m_graphics, NativePen(pen), x1, y1, x2, y2));
    }
    // Forwards by member type: PointF goes to the REAL version and Point to the INT one. The
    // rectangle and point overloads in the drawing group follow the same pattern.
    Status DrawLine(const Pen* pen, const PointF& a, const PointF& b)
    {
        return DrawLine(pen, a.X, a.Y, b.X, b.Y);
    }
    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2)
    {
        return SetStatus(DllExports::GdipDrawLineI(m_graphics, NativePen(pen), x1, y1, x2, y2));
    }
    Status DrawLine(const Pen* pen, const Point& a, const Point& b)
    {
        return DrawLine(pen, a.X, a.Y, b.X, b.Y);
    }
    // Draws one connected line, so the corners are joined as the pen's line join says; separate
    // DrawLine calls would have loose ends.
    Status DrawLines(const Pen* pen, const PointF* points, INT count)
    {
        return SetStatus(DllExports::GdipDrawLines(m_graphics, NativePen(pen), points, count));
    }
    Status DrawLines(const Pen* pen, const Point* points, INT count)
    {
        return SetStatus(DllExports::GdipDrawLinesI(m_graphics, NativePen(pen), points, count));
    }
    // x, y, w and h describe the whole ellipse, not the visible piece; the angles are in degrees,
    // clockwise from the x axis.
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep)
    {
        return SetStatus(
            DllExports::GdipDrawArc(m_graphics, NativePen(pen), x, y, w, h, start, sweep));
    }
    Status DrawArc(const Pen* pen, const RectF& r, REAL start, REAL sweep)
    {
        return DrawArc(pen, r.X, r.Y, r.Width, r.Height, start, sweep);
    }
    Status DrawArc(const Pen* pen, INT x, INT y, INT w, INT h, REAL start, REAL sweep)
    {
        return SetStatus(
            DllExports::GdipDrawArcI(m_graphics, NativePen(pen), x, y, w, h, start, sweep));
    }
    Status DrawArc(const Pen* pen, const Rect& r, REAL start, REAL sweep)
    {
        return DrawArc(pen, r.X, r.Y, r.Width, r.Height, start, sweep);
    }
    Status DrawBezier(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4,
                      REAL y4)
    {
        return SetStatus(
            DllExports::GdipDrawBezier(m_graphics, NativePen(pen), x1, y1, x2, y2, x3, y3, x4, y4));
    }
    Status DrawBezier(const Pen* pen, const PointF& p1, const PointF& p2, const PointF& p3,
                      const PointF& p4)
    {
        return DrawBezier(pen, p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
    }
    Status DrawBezier(const Pen* pen, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4,
                      INT y4)
    {
        return SetStatus(DllExports::GdipDrawBezierI(m_graphics, NativePen(pen), x1, y1, x2, y2, x3,
                                                     y3, x4, y4));
    }
    Status DrawBezier(const Pen* pen, const Point& p1, const Point& p2, const Point& p3,
                      const Point& p4)
    {
        return DrawBezier(pen, p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
    }
    // As in GraphicsPath::AddBeziers, the count is one more than a multiple of three because
    // neighbours share a point.
    Status DrawBeziers(const Pen* pen, const PointF* points, INT count)
    {
        return SetStatus(DllExports::GdipDrawBeziers(m_graphics, NativePen(pen), points, count));
    }
    Status DrawBeziers(const Pen* pen, const Point* points, INT count)
    {
        return SetStatus(DllExports::GdipDrawBeziersI(m_graphics, NativePen(pen), points, count));
    }
    // With a centred pen the stroke lies half outside the box: a pen of width 2 on a box 10 wide
    // covers about 12.
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h)
    {
        return SetStatus(DllExports::GdipDrawRectangle(m_graphics, NativePen(pen), x, y, w, h));
    }
    Status DrawRectangle(const Pen* pen, const RectF& r)
    {
        return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h)
    {
        return SetStatus(DllExports::GdipDrawRectangleI(m_graphics, NativePen(pen), x, y, w, h));
    }
    Status DrawRectangle(const Pen* pen, const Rect& r)
    {
        return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawRectangles(const Pen* pen, const RectF* rects, INT count)
    {
        return SetStatus(DllExports::GdipDrawRectangles(m_graphics, NativePen(pen), rects, count));
    }
    Status DrawRectangles(const Pen* pen, const Rect* rects, INT count)
    {
        return SetStatus(DllExports::GdipDrawRectanglesI(m_graphics, NativePen(pen), rects, count));
    }
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h)
    {
        return SetStatus(DllExports::GdipDrawEllipse(m_graphics, NativePen(pen), x, y, w, h));
    }
    Status DrawEllipse(const Pen* pen, const RectF& r)
    {
        return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawEllipse(const Pen* pen, INT x, INT y, INT w, INT h)
    {
        return SetStatus(DllExports::GdipDrawEllipseI(m_graphics, NativePen(pen), x, y, w, h));
    }
    Status DrawEllipse(const Pen* pen, const Rect& r)
    {
        return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height);
    }
    // The outline of a wedge, including the two radii that DrawArc leaves out.
    Status DrawPie(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep)
    {
        return SetStatus(
            DllExports::GdipDrawPie(m_graphics, NativePen(pen), x, y, w, h, start, sweep));
    }
    Status DrawPie(const Pen* pen, const RectF& r, REAL start, REAL sweep)
    {
        return DrawPie(pen, r.X, r.Y, r.Width, r.Height, start, sweep);
    }
    Status DrawPie(const Pen* pen, INT x, INT y, INT w, INT h, REAL start, REAL sweep)
    {
        return SetStatus(
            DllExports::GdipDrawPieI(m_graphics, NativePen(pen), x, y, w, h, start, sweep));
    }
    Status DrawPie(const Pen* pen, const Rect& r, REAL start, REAL sweep)
    {
        return DrawPie(pen, r.X, r.Y, r.Width, r.Height, start, sweep);
    }
    // Adds the closing line from the last point to the first, which DrawLines does not.
    Status DrawPolygon(const Pen* pen, const PointF* points, INT count)
    {
        return SetStatus(DllExports::GdipDrawPolygon(m_graphics, NativePen(pen), points, count));
    }
    Status DrawPolygon(const Pen* pen, const Point* points, INT count)
    {
        return SetStatus(DllExports::GdipDrawPolygonI(m_graphics, NativePen(pen), points, count));
    }
    Status DrawCurve(const Pen* pen, const PointF* points, INT count)
    {
        return SetStatus(DllExports::GdipDrawCurve(m_graphics, NativePen(pen), points, count));
    }
    // The tension overload goes to a separate flat function, GdipDrawCurve2; a tension of 0 yields
    // straight lines.
    Status DrawCurve(const Pen* pen, const PointF* points, INT count, REAL tension)
    {
        return SetStatus(
            DllExports::GdipDrawCurve2(m_graphics, NativePen(pen), points, count, tension));
    }
    Status DrawCurve(const Pen* pen, const Point* points, INT count)
    {
        return SetStatus(DllExports::GdipDrawCurveI(m_graphics, NativePen(pen), points, count));
    }
    Status DrawCurve(const Pen* pen, const Point* points, INT count, REAL tension)
    {
        return SetStatus(
            DllExports::GdipDrawCurve2I(m_graphics, NativePen(pen), points, count, tension));
    }
    Status DrawClosedCurve(const Pen* pen, const PointF* points, INT count)
    {
        return SetStatus(
            DllExports::GdipDrawClosedCurve(m_graphics, NativePen(pen), points, count));
    }
    Status DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension)
    {
        return SetStatus(
            DllExports::GdipDrawClosedCurve2(m_graphics, NativePen(pen), points, count, tension));
    }
    Status DrawClosedCurve(const Pen* pen, const Point* points, INT count)
    {
        return SetStatus(
            DllExports::GdipDrawClosedCurveI(m_graphics, NativePen(pen), points, count));
    }
    Status DrawClosedCurve(const Pen* pen, const Point* points, INT count, REAL tension)
    {
        return SetStatus(
            DllExports::GdipDrawClosedCurve2I(m_graphics, NativePen(pen), points, count, tension));
    }
    // Strokes the figures of the path with one pen. Open figures stay open here, while FillPath
    // treats them as closed.
    Status DrawPath(const Pen* pen, const GraphicsPath* path)
    {
        return SetStatus(
            DllExports::GdipDrawPath(m_graphics, NativePen(pen), path ? path->m_path : nullptr));
    }

    // Fills.
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h)
    {
        return SetStatus(DllExports::GdipFillRectangle(m_graphics, NativeBrush(brush), x, y, w, h));
    }
    Status FillRectangle(const Brush* brush, const RectF& r)
    {
        return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h)
    {
        return SetStatus(
            DllExports::GdipFillRectangleI(m_graphics, NativeBrush(brush), x, y, w, h));
    }
    Status FillRectangle(const Brush* brush, const Rect& r)
    {
        return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status FillRectangles(const Brush* brush, const RectF* rects, INT count)
    {
        return SetStatus(
            DllExports::GdipFillRectangles(m_graphics, NativeBrush(brush), rects, count));
    }
    Status FillRectangles(const Brush* brush, const Rect* rects, INT count)
    {
        return SetStatus(
            DllExports::GdipFillRectanglesI(m_graphics, NativeBrush(brush), rects, count));
    }
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h)
    {
        return SetStatus(DllExports::GdipFillEllipse(m_graphics, NativeBrush(brush), x, y, w, h));
    }
    Status FillEllipse(const Brush* brush, const RectF& r)
    {
        return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status FillEllipse(const Brush* brush, INT x, INT y, INT w, INT h)
    {
        return SetStatus(DllExports::GdipFillEllipseI(m_graphics, NativeBrush(brush), x, y, w, h));
    }
    Status FillEllipse(const Brush* brush, const Rect& r)
    {
        return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status FillPie(const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep)
    {
        return SetStatus(
            DllExports::GdipFillPie(m_graphics, NativeBrush(brush), x, y, w, h, start, sweep));
    }
    Status FillPie(const Brush* brush, const RectF& r, REAL start, REAL sweep)
    {
        return FillPie(brush, r.X, r.Y, r.Width, r.Height, start, sweep);
    }
    Status FillPie(const Brush* brush, INT x, INT y, INT w, INT h, REAL start, REAL sweep)
    {
        return SetStatus(
            DllExports::GdipFillPieI(m_graphics, NativeBrush(brush), x, y, w, h, start, sweep));
    }
    Status FillPie(const Brush* brush, const Rect& r, REAL start, REAL sweep)
    {
        return FillPie(brush, r.X, r.Y, r.Width, r.Height, start, sweep);
    }
    // mode matters when the outline crosses itself: for a five-pointed star drawn in one stroke,
    // Alternate leaves the middle empty and Winding fills it.
    Status FillPolygon(const Brush* brush, const PointF* points, INT count,
                       FillMode mode = FillModeAlternate)
    {
        return SetStatus(
            DllExports::GdipFillPolygon(m_graphics, NativeBrush(brush), points, count, mode));
    }
    Status FillPolygon(const Brush* brush, const Point* points, INT count,
                       FillMode mode = FillModeAlternate)
    {
        return SetStatus(
            DllExports::GdipFillPolygonI(m_graphics, NativeBrush(brush), points, count, mode));
    }
    Status FillClosedCurve(const Brush* brush, const PointF* points, INT count)
    {
        return SetStatus(
            DllExports::GdipFillClosedCurve(m_graphics, NativeBrush(brush), points, count));
    }
    // The wrapper takes mode before tension, and the flat function takes them the other way round.
    Status FillClosedCurve(const Brush* brush, const PointF* points, INT count, FillMode mode,
                           REAL tension = 0.5f)
    {
        return SetStatus(DllExports::GdipFillClosedCurve2(m_graphics, NativeBrush(brush), points,
                                                          count, tension, mode));
    }
    Status FillClosedCurve(const Brush* brush, const Point* points, INT count)
    {
        return SetStatus(
            DllExports::GdipFillClosedCurveI(m_graphics, NativeBrush(brush), points, count));
    }
    Status FillClosedCurve(const Brush* brush, const Point* points, INT count, FillMode mode,
                           REAL tension = 0.5f)
    {
        return SetStatus(DllExports::GdipFillClosedCurve2I(m_graphics, NativeBrush(brush), points,
                                                           count, tension, mode));
    }
    Status FillPath(const Brush* brush, const GraphicsPath* path)
    {
        return SetStatus(DllExports::GdipFillPath(m_graphics, NativeBrush(brush),
                                                  path ? path->m_path : nullptr));
    }
    // Creates the native region if the given one is still inline.
    Status FillRegion(const Brush* brush, const Region* region)
    {
        return SetStatus(DllExports::GdipFillRegion(m_graphics, NativeBrush(brush),
                                                    region ? region->Native() : nullptr));
    }

    // Pictures.
    Status EnumerateMetafile(const Metafile* metafile, const RectF& destRect,
                             EnumerateMetafileProc callback, void* callbackData = nullptr,
                             const ImageAttributes* imageAttributes = nullptr);
    Status EnumerateMetafile(const Metafile* metafile, const Rect& destRect,
                             EnumerateMetafileProc callback, void* callbackData = nullptr,
                             const ImageAttributes* imageAttributes = nullptr);
    // Without a size, GDI+ uses the physical size of the image, so its resolution and that of the
    // surface decide the pixels covered. Give width and height to fix the size.
    Status DrawImage(Image* image, REAL x, REAL y)
    {
        return SetStatus(DllExports::GdipDrawImage(m_graphics, NativeImage(image), x, y));
    }
    Status DrawImage(Image* image, const PointF& p) { return DrawImage(image, p.X, p.Y); }
    Status DrawImage(Image* image, INT x, INT y)
    {
        return SetStatus(DllExports::GdipDrawImageI(m_graphics, NativeImage(image), x, y));
    }
    Status DrawImage(Image* image, const Point& p) { return DrawImage(image, p.X, p.Y); }
    // Scales the whole image into the box; the interpolation mode decides how.
    Status DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h)
    {
        return SetStatus(DllExports::GdipDrawImageRect(m_graphics, NativeImage(image), x, y, w, h));
    }
    Status DrawImage(Image* image, const RectF& r)
    {
        return DrawImage(image, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawImage(Image* image, INT x, INT y, INT w, INT h)
    {
        return SetStatus(
            DllExports::GdipDrawImageRectI(m_graphics, NativeImage(image), x, y, w, h));
    }
    Status DrawImage(Image* image, const Rect& r)
    {
        return DrawImage(image, r.X, r.Y, r.Width, r.Height);
    }
    // Three points place the upper left, upper right and lower left corners, so the image can be
    // turned or sheared.
    Status DrawImage(Image* image, const PointF* points, INT count)
    {
        return SetStatus(
            DllExports::GdipDrawImagePoints(m_graphics, NativeImage(image), points, count));
    }
    Status DrawImage(Image* image, const Point* points, INT count)
    {
        return SetStatus(
            DllExports::GdipDrawImagePointsI(m_graphics, NativeImage(image), points, count));
    }
    // Draws a part of the image at a point. The source rectangle is measured in srcUnit, which is
    // UnitPixel when it is given in image pixels.
    Status DrawImage(Image* image, REAL x, REAL y, REAL srcx, REAL srcy, REAL srcw, REAL srch,
                     Unit srcUnit)
    {
        return SetStatus(DllExports::GdipDrawImagePointRect(m_graphics, NativeImage(image), x, y,
                                                            srcx, srcy, srcw, srch, srcUnit));
    }
    Status DrawImage(Image* image, INT x, INT y, INT srcx, INT srcy, INT srcw, INT srch,
                     Unit srcUnit)
    {
        return SetStatus(DllExports::GdipDrawImagePointRectI(m_graphics, NativeImage(image), x, y,
                                                             srcx, srcy, srcw, srch, srcUnit));
    }
    // The full form: a source part is scaled into dest, with color adjustments from attributes.
    // callback may cancel a long drawing, and data is handed to it.
    Status DrawImage(Image* image, const RectF& dest, REAL srcx, REAL srcy, REAL srcw, REAL srch,
                     Unit srcUnit, const ImageAttributes* attributes = nullptr,
                     DrawImageAbort callback = nullptr, VOID* data = nullptr)
    {
        return SetStatus(DllExports::GdipDrawImageRectRect(
            m_graphics, NativeImage(image), dest.X, dest.Y, dest.Width, dest.Height, srcx, srcy,
            srcw, srch, srcUnit, NativeAttributes(attributes), callback, data));
    }
    Status DrawImage(Image* image, const Rect& dest, INT srcx, INT srcy, INT srcw, INT srch,
                     Unit srcUnit, const ImageAttributes* attributes = nullptr,
                     DrawImageAbort callback = nullptr, VOID* data = nullptr)
    {
        return SetStatus(DllExports::GdipDrawImageRectRectI(
            m_graphics, NativeImage(image), dest.X, dest.Y, dest.Width, dest.Height, srcx, srcy,
            srcw, srch, srcUnit, NativeAttributes(attributes), callback, data));
    }
    Status DrawImage(Image* image, const RectF& dest, const RectF& source, Unit srcUnit,
                     const ImageAttributes* attributes = nullptr)
    {
        return DrawImage(image, dest, source.X, source.Y, source.Width, source.Height, srcUnit,
                         attributes);
    }
    Status DrawImage(Image* image, const PointF* points, INT count, REAL srcx, REAL srcy, REAL srcw,
                     REAL srch, Unit srcUnit, const ImageAttributes* attributes = nullptr,
                     DrawImageAbort callback = nullptr, VOID* data = nullptr)
    {
        return SetStatus(DllExports::GdipDrawImagePointsRect(
            m_graphics, NativeImage(image), points, count, srcx, srcy, srcw, srch, srcUnit,
            NativeAttributes(attributes), callback, data));
    }
    Status DrawImage(Image* image, const Point* points, INT count, INT srcx, INT srcy, INT srcw,
                     INT srch, Unit srcUnit, const ImageAttributes* attributes = nullptr,
                     DrawImageAbort callback = nullptr, VOID* data = nullptr)
    {
        return SetStatus(DllExports::GdipDrawImagePointsRectI(
            m_graphics, NativeImage(image), points, count, srcx, srcy, srcw, srch, srcUnit,
            NativeAttributes(attributes), callback, data));
    }
    // Takes a position alone, as a cached bitmap is drawn without scaling.
    Status DrawCachedBitmap(CachedBitmap* cached, INT x, INT y)
    {
        return SetStatus(DllExports::GdipDrawCachedBitmap(
            m_graphics, cached ? cached->m_cached : nullptr, x, y));
    }

    // Text.
    Status DrawString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                      const StringFormat* format, const Brush* brush)
    {
        return SetStatus(DllExports::GdipDrawString(m_graphics, string, length, NativeFont(font),
                                                    &layoutRect, NativeFormat(format),
                                                    NativeBrush(brush)));
    }
    // A point becomes a rectangle of size 0 by 0, which GDI+ reads as no limit: the text is
    // neither wrapped nor cut off.
    Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                      const Brush* brush)
    {
        const RectF rect(origin.X, origin.Y, 0, 0);
        return DrawString(string, length, font, rect, nullptr, brush);
    }
    Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                      const StringFormat* format, const Brush* brush)
    {
        const RectF rect(origin.X, origin.Y, 0, 0);
        return DrawString(string, length, font, rect, format, brush);
    }
    // Gives the box that DrawString would need with the same arguments. codepointsFitted and
    // linesFilled tell how much of the text found room in layoutRect; both may be left out.
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                         const StringFormat* format, RectF* boundingBox,
                         INT* codepointsFitted = nullptr, INT* linesFilled = nullptr) const
    {
        return SetStatus(DllExports::GdipMeasureString(m_graphics, string, length, NativeFont(font),
                                                       &layoutRect, NativeFormat(format),
                                                       boundingBox, codepointsFitted, linesFilled));
    }
    // Lays the text out from (0, 0) and returns just the width and height. size is written on
    // failure too, with zeros if the box was not filled in.
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const SizeF& layoutArea,
                         const StringFormat* format, SizeF* size, INT* codepointsFitted = nullptr,
                         INT* linesFilled = nullptr) const
    {
        const RectF layout(0, 0, layoutArea.Width, layoutArea.Height);
        RectF box;
        const Status s = MeasureString(string, length, font, layout, format, &box, codepointsFitted,
                                       linesFilled);
        if (size)
            *size = SizeF(box.Width, box.Height);
        return s;
    }
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                         const StringFormat* format, RectF* boundingBox) const
    {
        return MeasureString(string, length, font, RectF(origin.X, origin.Y, 0, 0), format,
                             boundingBox);
    }
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                         RectF* boundingBox) const
    {
        return MeasureString(string, length, font, layoutRect, nullptr, boundingBox);
    }
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                         RectF* boundingBox) const
    {
        return MeasureString(string, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr,
                             boundingBox);
    }
    // Finds where the ranges set on the format lie in the laid-out text and writes one region for
    // each. regionCount should equal the format's range count.
    Status MeasureCharacterRanges(const WCHAR* string, INT length, const Font* font,
                                  const RectF& layoutRect, const StringFormat* format,
                                  INT regionCount, Region* regions) const
    {
        if (!regions || regionCount <= 0)
            return SetStatus(InvalidParameter);
        // The flat call fills existing native regions, so Native() makes one for each entry first.
        // The array merely borrows the handles: the results appear in the caller's regions, and
        // just the array is freed.
        GpRegion** natives = new GpRegion*[static_cast<size_t>(regionCount)];
        for (INT i = 0; i < regionCount; ++i)
            natives[i] = regions[i].Native();
        const Status s = SetStatus(DllExports::GdipMeasureCharacterRanges(
            m_graphics, string, length, NativeFont(font), &layoutRect, NativeFormat(format),
            regionCount, natives));
        delete[] natives;
        return s;
    }
    GpGraphics* nativeGraphics() const { return m_graphics; }

private:
    // These helpers turn an optional wrapper into its handle, so that a null argument is judged by
    // the flat call and reported as a status.
    static GpPen* NativePen(const Pen* pen) { return pen ? pen->m_pen : nullptr; }
    static GpBrush* NativeBrush(const Brush* brush) { return brush ? brush->m_brush : nullptr; }
    static GpImage* NativeImage(const Image* image) { return image ? image->m_image : nullptr; }
    static GpFont* NativeFont(const Font* font) { return font ? font->m_font : nullptr; }
    static GpStringFormat* NativeFormat(const StringFormat* format)
    {
        return format ? format->m_format : nullptr;
    }
    static GpImageAttributes* NativeAttributes(const ImageAttributes* a)
    {
        return a ? a->m_attributes : nullptr;
    }

    GpGraphics* m_graphics = nullptr;

    // These classes read m_graphics in members defined after this class.
    friend class GraphicsPath;
    friend class Region;
    friend class Font;
    friend class Bitmap;
    friend class CachedBitmap;
};

// Members that need classes declared after their own.

inline Status GraphicsPath::AddString(const WCHAR* string, INT length, const FontFamily* family,
                                      INT style, REAL emSize, const RectF& layoutRect,
                                      const StringFormat* format)
{
    return SetStatus(DllExports::GdipAddPathString(
        m_path, string, length, family ? family->m_family : nullptr, style, emSize, &layoutRect,
        format ? format->m_format : nullptr));
}

// A zero-sized rectangle at the origin lets the text run without wrapping.
inline Status GraphicsPath::AddString(const WCHAR* string, INT length, const FontFamily* family,
                                      INT style, REAL emSize, const PointF& origin,
                                      const StringFormat* format)
{
    // Calls the RectF overload, which records the status, so nothing needs recording here.
    return AddString(string, length, family, style, emSize, RectF(origin.X, origin.Y, 0, 0),
                     format);
}

inline Status GraphicsPath::AddString(const WCHAR* string, INT length, const FontFamily* family,
                                      INT style, REAL emSize, const Rect& layoutRect,
                                      const StringFormat* format)
{
    return SetStatus(DllExports::GdipAddPathStringI(
        m_path, string, length, family ? family->m_family : nullptr, style, emSize, &layoutRect,
        format ? format->m_format : nullptr));
}

inline Status GraphicsPath::Widen(const Pen* pen, const Matrix* matrix, REAL flatness)
{
    return SetStatus(DllExports::GdipWidenPath(m_path, pen ? pen->m_pen : nullptr,
                                               matrix ? matrix->m_matrix : nullptr, flatness));
}

// Without a pen these are the bounds of the path's points; with one, room for the stroke is added.
// matrix is applied for the measurement and leaves the path unchanged.
inline Status GraphicsPath::GetBounds(RectF* bounds, const Matrix* matrix, const Pen* pen) const
{
    return SetStatus(DllExports::GdipGetPathWorldBounds(
        m_path, bounds, matrix ? matrix->m_matrix : nullptr, pen ? pen->m_pen : nullptr));
}

inline Status GraphicsPath::GetBounds(Rect* bounds, const Matrix* matrix, const Pen* pen) const
{
    return SetStatus(DllExports::GdipGetPathWorldBoundsI(
        m_path, bounds, matrix ? matrix->m_matrix : nullptr, pen ? pen->m_pen : nullptr));
}

// g supplies the transform and resolution for the test; null tests in the path's own coordinates.
inline BOOL GraphicsPath::IsVisible(REAL x, REAL y, const Graphics* g) const
{
    BOOL result = FALSE;
    SetStatus(
        DllExports::GdipIsVisiblePathPoint(m_path, x, y, g ? g->m_graphics : nullptr, &result));
    return result;
}

// The integer and point overloads end here, so this is the one place that calls the flat test.
inline BOOL GraphicsPath::IsOutlineVisible(REAL x, REAL y, const Pen* pen, const Graphics* g) const
{
    BOOL result = FALSE;
    SetStatus(DllExports::GdipIsOutlineVisiblePathPoint(m_path, x, y, pen ? pen->m_pen : nullptr,
                                                        g ? g->m_graphics : nullptr, &result));
    return result;
}

inline Status Region::GetBounds(RectF* rect, const Graphics* g) const
{
    // An empty or solid rectangular region is answered from its fields without creating a native
    // one. With a null rect the shortcut is skipped, and the flat call reports the problem.
    if (rect && InlineBounds(*rect))
        return Ok;
    return SetStatus(DllExports::GdipGetRegionBounds(Native(), g ? g->m_graphics : nullptr, rect));
}

inline Status Region::GetBounds(Rect* rect, const Graphics* g) const
{
    RectF bounds;
    // The inline bounds are REAL, so they go into a local first and are then turned into whole
    // pixels for the caller's Rect.
    if (rect && InlineBounds(bounds)) {
        *rect = detail::WholePixelBounds(bounds);
        return Ok;
    }
    return SetStatus(DllExports::GdipGetRegionBoundsI(Native(), g ? g->m_graphics : nullptr, rect));
}

inline HRGN Region::GetHRGN(const Graphics* g) const
{
    HRGN hrgn = nullptr;
    // Forces the native form, as a GDI region can be built from that alone.
    SetStatus(DllExports::GdipGetRegionHRgn(Native(), g ? g->m_graphics : nullptr, &hrgn));
    return hrgn;
}

inline BOOL Region::IsEmpty(const Graphics* g) const
{
    // Empty and infinite regions have a known answer. A rectangle goes on to the native test,
    // because it may have no area, like (0, 0, 10, 0).
    if (m_kind == Kind::Empty || m_kind == Kind::Infinite)
        return m_kind == Kind::Empty;
    BOOL result = FALSE;
    SetStatus(DllExports::GdipIsEmptyRegion(Native(), g ? g->m_graphics : nullptr, &result));
    return result;
}

inline BOOL Region::IsInfinite(const Graphics* g) const
{
    // None of the inline states except Infinite is infinite, and that includes a rectangle however
    // large.
    if (m_kind != Kind::Native)
        return m_kind == Kind::Infinite;
    BOOL result = FALSE;
    SetStatus(DllExports::GdipIsInfiniteRegion(Native(), g ? g->m_graphics : nullptr, &result));
    return result;
}

inline BOOL Region::Equals(const Region* region, const Graphics* g) const
{
    BOOL result = FALSE;
    // Both sides become native for the comparison, so two regions can be equal although one was
    // made from a rectangle and the other from a path.
    SetStatus(DllExports::GdipIsEqualRegion(Native(), region ? region->Native() : nullptr,
                                            g ? g->m_graphics : nullptr, &result));
    return result;
}

inline BOOL Region::IsVisible(REAL x, REAL y, const Graphics* g) const
{
    BOOL result = FALSE;
    SetStatus(
        DllExports::GdipIsVisibleRegionPoint(Native(), x, y, g ? g->m_graphics : nullptr, &result));
    return result;
}

// Tests whether the rectangle and the region have some part in common; it need not lie wholly
// inside.
inline BOOL Region::IsVisible(const RectF& r, const Graphics* g) const
{
    BOOL result = FALSE;
    SetStatus(DllExports::GdipIsVisibleRegionRect(Native(), r.X, r.Y, r.Width, r.Height,
                                                  g ? g->m_graphics : nullptr, &result));
    return result;
}

inline Bitmap::Bitmap(INT width, INT height, Graphics* target)
{
    GpBitmap* bitmap = nullptr;
    // Reads the resolution of target; the new bitmap starts without a copy of its contents.
    m_lastResult = DllExports::GdipCreateBitmapFromGraphics(
        width, height, target ? target->m_graphics : nullptr, &bitmap);
    SetNativeImage(reinterpret_cast<GpImage*>(bitmap));
}

inline CachedBitmap::CachedBitmap(Bitmap* bitmap, Graphics* graphics)
{
    // Both arguments may be null and then reach the flat call as null handles; the failure is kept
    // in the new object's status.
    m_lastResult = DllExports::GdipCreateCachedBitmap(
        bitmap ? bitmap->Native() : nullptr, graphics ? graphics->m_graphics : nullptr, &m_cached);
}

// Uses the unit and resolution of graphics, so the same font can give different heights on a
// screen and on a printer.
inline REAL Font::GetHeight(const Graphics* graphics) const
{
    REAL height = 0;
    SetStatus(
        DllExports::GdipGetFontHeight(m_font, graphics ? graphics->m_graphics : nullptr, &height));
    return height;
}

// Describes the font as a GDI LOGFONT with a narrow face name; the version below fills the wide
// one. Its height is in pixels of graphics.
inline Status Font::GetLogFontA(const Graphics* graphics, LOGFONTA* logfont) const
{
    return SetStatus(
        DllExports::GdipGetLogFontA(m_font, graphics ? graphics->m_graphics : nullptr, logfont));
}

inline Status Font::GetLogFontW(const Graphics* graphics, LOGFONTW* logfont) const
{
    return SetStatus(
        DllExports::GdipGetLogFontW(m_font, graphics ? graphics->m_graphics : nullptr, logfont));
}

// Plays the metafile into destRect by calling callback for each record. The callback decides
// whether to draw it, through Metafile::PlayRecord, and may stop the enumeration.
inline Status Graphics::EnumerateMetafile(const Metafile* metafile, const RectF& destRect,
                                          EnumerateMetafileProc callback, void* callbackData,
                                          const ImageAttributes* imageAttributes)
{
    // The wrapper's handle is a GpImage, so it is cast back to the metafile type the flat call
    // expects.
    return SetStatus(DllExports::GdipEnumerateMetafileDestRect(
        m_graphics,
        metafile ? reinterpret_cast<const GpMetafile*>(metafile->nativeImage()) : nullptr,
        &destRect, callback, callbackData, NativeAttributes(imageAttributes)));
}

// The integer rectangle has a flat function of its own; the callback works as in the overload
// above.
inline Status Graphics::EnumerateMetafile(const Metafile* metafile, const Rect& destRect,
                                          EnumerateMetafileProc callback, void* callbackData,
                                          const ImageAttributes* imageAttributes)
{
    return SetStatus(DllExports::GdipEnumerateMetafileDestRectI(
        m_graphics,
        metafile ? reinterpret_cast<const GpMetafile*>(metafile->nativeImage()) : nullptr,
        &destRect, callback, callbackData, NativeAttributes(imageAttributes)));
}

} // namespace Gdiplus
