/*
 * Implements the path, region and matrix calls of the GDI+ flat API on Qt's QPainterPath, QRegion
 * and QTransform. A GpPath keeps points and a parallel array of type bytes; m_newFigure decides
 * whether the next added point starts a figure, and ToQPath turns both arrays into a cached
 * outline for hit tests, bounds, widening and regions. A GpRegion holds one outline or a list of
 * united parts, merged into an outline when an operation needs it, plus an infinite flag. Exported
 * functions report bad arguments by status; objects they create are the caller's to delete.
 */
#include "Objects.h"

#include <winapi/internal/Gdi.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace Gdiplus {

namespace {

// The finite rectangle that stands in for the infinite area: it runs from -4194304 to -4194304 +
// 8388608 = 4194304 on both axes. Boolean operations need a real outline, so they work on this
// one, while m_infinite records that the area has no limit.
const QRectF kInfinite(-4194304, -4194304, 8388608, 8388608);

QPainterPath InfinitePath()
{
    QPainterPath path;
    path.addRect(kInfinite);
    return path;
}

// Judges by the bounding box, so an outline that has elements but encloses nothing also counts as
// empty: a single horizontal line has a height of 0.
bool EmptyArea(const QPainterPath& path)
{
    const QRectF b = path.boundingRect();
    return path.isEmpty() || b.width() <= 0 || b.height() <= 0;
}

// Snaps rounding noise around zero to an exact 0 and leaves other values alone. The cosine of 90
// degrees comes out near 6e-17 and becomes 0.
qreal Fuzzy(qreal v)
{
    return std::abs(v) < 1e-6 ? 0 : v;
}

// Compares the six affine elements one by one with an absolute tolerance, so matrices that differ
// only by accumulated rounding count as equal.
bool Near(const QTransform& a, const QTransform& b)
{
    const qreal e = 1e-5;
    return std::abs(a.m11() - b.m11()) < e && std::abs(a.m12() - b.m12()) < e
           && std::abs(a.m21() - b.m21()) < e && std::abs(a.m22() - b.m22()) < e
           && std::abs(a.dx() - b.dx()) < e && std::abs(a.dy() - b.dy()) < e;
}

// Qt multiplies row vectors, so in a product the left matrix acts first. With target scaling by 2
// and m moving by 10, append sends x = 1 to 1 * 2 + 10 = 12, and any other order sends it to (1 +
// 10) * 2 = 22.
void Apply(QTransform& target, const QTransform& m, MatrixOrder order)
{
    target = order == MatrixOrderAppend ? target * m : m * target;
}

// Closed figures (rectangles, ellipses, polygons, pies) stand alone and end closed.
void AddClosedFigure(GpPath* path, const QPainterPath& figure)
{
    // Set before the call so the figure cannot be joined to one still open, and again after it so
    // that the next point added starts afresh whatever state AddQPath left.
    path->m_newFigure = true;
    path->AddQPath(figure);
    path->m_newFigure = true;
}

// Lists the coordinates of the path's elements in order. A cubic curve takes three elements, so an
// arc comes out as a start point followed by groups of three, which is the layout AddBeziers
// expects.
std::vector<QPointF> Pts(const QPainterPath& path)
{
    std::vector<QPointF> result;
    result.reserve(static_cast<size_t>(path.elementCount()));
    for (int i = 0; i < path.elementCount(); ++i)
        result.emplace_back(path.elementAt(i));
    return result;
}

} // namespace

// Only ever sets the flag. With connect true the state stays as it is, so a figure that was
// already ended is not reopened.
void GpPath::BeginFigure(bool connect)
{
    if (!connect)
        m_newFigure = true;
}

void GpPath::Reserve(int more)
{
    // Figures are built a few points at a time: room for a whole small figure at once, then
    // doubling, keeps the copies few.
    const size_t wanted = m_points.size() + static_cast<size_t>(std::max(more, 0));
    if (wanted > m_points.capacity()) {
        // With nothing stored and 5 points wanted this gives 32; with 32 full and one more wanted,
        // max(33, 64, 32) gives 64. Both arrays grow together because they hold one entry per
        // point.
        const size_t capacity = std::max({wanted, m_points.capacity() * 2, size_t{32}});
        m_points.reserve(capacity);
        m_types.reserve(capacity);
    }
}

// Appends one point and its type, keeping m_points and m_types the same length. The caller need
// not know whether a figure is starting: when m_newFigure is set, the given type is replaced by
// the start type and the flag is cleared.
void GpPath::AddPoint(QPointF point, BYTE type)
{
    if (m_newFigure) {
        type = PathPointTypeStart;
        m_newFigure = false;
    }
    m_points.emplace_back(point.x(), point.y());
    m_types.push_back(type);
}

// Appends a run of line points to the open figure, or starts a new one. If the open figure ends at
// (10, 0), adding (10, 0) and (10, 10) stores only the second point. The comparison is exact, so a
// point that is merely close is kept and gives a short connecting line.
void GpPath::AddLines(const QPointF* points, int count)
{
    Reserve(count);
    for (int i = 0; i < count; ++i) {
        // A figure left open continues; its last point is not repeated.
        if (i == 0 && !m_newFigure && !m_points.empty() && m_points.back().X == points[0].x()
            && m_points.back().Y == points[0].y())
            continue;
        AddPoint(points[i], PathPointTypeLine);
    }
}

// Expects a start point followed by groups of three: two control points and an end point. The
// start is stored only if the open figure does not already end there; then it becomes a connecting
// line, or the start of a new figure through AddPoint.
void GpPath::AddBeziers(const QPointF* points, int count)
{
    if (count <= 0)
        return;
    Reserve(count);
    if (m_newFigure || m_points.empty() || m_points.back().X != points[0].x()
        || m_points.back().Y != points[0].y())
        AddPoint(points[0], PathPointTypeLine);
    // The control points must follow without a gap, since ToQPath reads a curve as three Bezier
    // entries in a row.
    for (int i = 1; i < count; ++i)
        AddPoint(points[i], PathPointTypeBezier);
}

// Translates Qt elements into GDI+ points and types. With connect set, the first subpath continues
// the figure that is open, if there is one; the later subpaths start figures of their own.
// figureStart is the index in m_points where the current figure began, or -1 while none has been
// recorded.
void GpPath::AddQPath(const QPainterPath& path, bool connect)
{
    const int count = path.elementCount();
    int figureStart = -1;
    bool first = true;
    auto closeIfReturned = [&](int lastIndex) {
        if (figureStart < 0 || lastIndex - figureStart < 2 || m_types.empty())
            return;
        const PointF& a = m_points[static_cast<size_t>(figureStart)];
        const PointF& b = m_points.back();
        // A rectangle added to an empty path arrives as five points, the fifth equal to the first.
        // The fifth is dropped and the fourth gets the close flag, which implies the missing edge.
        // If the last segment is a curve, its end point must stay, because the curve needs all
        // three of its points, and the flag goes on that point.
        if (a.X == b.X && a.Y == b.Y) {
            // Qt closes a figure with a line back to its start; GDI+ marks the last point.
            if ((m_types.back() & PathPointTypePathTypeMask) == PathPointTypeLine
                && static_cast<int>(m_points.size()) - 1 > figureStart + 1) {
                m_points.pop_back();
                m_types.pop_back();
            }
            m_types.back() |= PathPointTypeCloseSubpath;
            m_newFigure = true;
        }
    };
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            closeIfReturned(i);
            // Just the first moveTo of a connecting call may leave the flag clear, and only while
            // a figure is open.
            if (!(first && connect && !m_newFigure))
                m_newFigure = true;
            first = false;
            // Reached with the flag clear only when joining. If the open figure already ends at
            // this position, storing the point again would add a line of zero length.
            if (!m_newFigure && !m_points.empty() && m_points.back().X == e.x
                && m_points.back().Y == e.y) {
                figureStart = static_cast<int>(m_points.size()) - 1;
                continue;
            }
            // Read before AddPoint, which clears the flag. When the point merely joins the open
            // figure it is stored as a connecting line, and figureStart is not moved to it.
            const bool starting = m_newFigure;
            AddPoint(e, PathPointTypeLine);
            if (starting)
                figureStart = static_cast<int>(m_points.size()) - 1;
        } else if (e.isLineTo()) {
            AddPoint(e, PathPointTypeLine);
        } else if (e.isCurveTo()) {
            // Qt stores a cubic as one curveTo element and two data elements, so the next two
            // belong to this curve. The index skips them here and the loop steps past the first.
            AddPoint(e, PathPointTypeBezier);
            AddPoint(path.elementAt(i + 1), PathPointTypeBezier);
            AddPoint(path.elementAt(i + 2), PathPointTypeBezier);
            i += 2;
        }
    }
    closeIfReturned(count);
}

// Converts the stored points to a Qt outline and caches it in members that a const method may
// write. Calls that share one path object therefore also share this cache, even when they only
// read the path.
QPainterPath GpPath::ToQPath() const
{
    // The exported functions write to m_points, m_types and m_fill directly and mark nothing as
    // changed, so the cache is checked against its own copies of all three. Points are compared
    // bit for bit, so the smallest move causes a new conversion.
    if (m_hasConverted && m_convertedFill == m_fill && m_convertedTypes == m_types
        && m_convertedPoints.size() == m_points.size()
        && (m_points.empty()
            || std::memcmp(m_convertedPoints.data(), m_points.data(),
                           m_points.size() * sizeof(PointF))
                   == 0))
        return m_converted;
    // Dropped along with the outdated conversion, before the new one is built.
    m_keptStroke.reset();
    QPainterPath path;
    path.setFillRule(m_fill == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    const size_t n = m_points.size();
    for (size_t i = 0; i < n; ++i) {
        const QPointF p(m_points[i].X, m_points[i].Y);
        const BYTE type = m_types[i] & PathPointTypePathTypeMask;
        // The type is masked first because the same byte can also carry close and marker flags.
        if (type == PathPointTypeStart) {
            path.moveTo(p);
        } else if (type == PathPointTypeBezier && i + 2 < n) {
            // A curve takes this point and the next two. When fewer than three points are left,
            // the branch is not taken and the point is drawn as a line, which keeps the reads
            // inside the array.
            path.cubicTo(p, QPointF(m_points[i + 1].X, m_points[i + 1].Y),
                         QPointF(m_points[i + 2].X, m_points[i + 2].Y));
            i += 2;
        } else {
            path.lineTo(p);
        }
        // After a curve the index already stands on its end point, and that is where the close
        // flag sits. For the types start, Bezier, Bezier, Bezier with close, the loop handles
        // index 1, moves to 3 and closes there.
        if (m_types[i] & PathPointTypeCloseSubpath)
            path.closeSubpath();
    }
    m_converted = path;
    // These copies are the key for the check at the top and have to be stored together with the
    // outline; a partial update would let an outdated outline be returned.
    m_convertedPoints = m_points;
    m_convertedTypes = m_types;
    m_convertedFill = m_fill;
    m_hasConverted = true;
    return path;
}

namespace {

/// Unites two outlines: apart, the two areas are the same whether joined as outlines or
/// merged, and merging costs a boolean operation on every outline.
QPainterPath UniteOutlines(QPainterPath into, const QPainterPath& other)
{
    if (other.isEmpty())
        return into;
    if (into.isEmpty())
        return other;
    // The control point rectangle encloses every curve, so two that do not meet prove that the
    // outlines do not either. The fill rules must match too, because the joined path has just one
    // rule for both.
    if (into.fillRule() == other.fillRule()
        && !into.controlPointRect().intersects(other.controlPointRect())) {
        into.addPath(other);
        return into;
    }
    return into.united(other);
}

// Leaves out a rectangle without area, so that it cannot stretch the result. Uniting one at (0, 0)
// of size 0 by 5 with one at (100, 100) of size 10 by 10 gives just the second.
QRectF UniteBounds(const QRectF& a, const QRectF& b)
{
    if (a.width() <= 0 || a.height() <= 0)
        return b;
    if (b.width() <= 0 || b.height() <= 0)
        return a;
    return a.united(b);
}

} // namespace

// m_path receives the large finite rectangle as well, so that subtracting from an infinite region
// has an outline to work on. The flag is what the queries test first.
void GpRegion::SetInfinite()
{
    m_path = InfinitePath();
    m_parts.reset();
    m_infinite = true;
}

void GpRegion::SetEmpty()
{
    SetPath(QPainterPath());
}

// Replaces the whole area. The parts have to go too, because while m_parts is set it takes
// precedence over m_path.
void GpRegion::SetPath(const QPainterPath& path)
{
    m_path = path;
    m_parts.reset();
    m_infinite = false;
}

// Returns the area as one outline, merging the collected parts on first demand. Afterwards m_parts
// is null and m_path holds the area, so code that assigns m_path directly must call this first.
// The reference points at the member and changes with the region.
const QPainterPath& GpRegion::Path() const
{
    if (m_parts) {
        m_path = Merge(*m_parts);
        m_parts.reset();
    }
    return m_path;
}

QPainterPath GpRegion::RectPath(const QRectF& rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

// A part is one of three kinds, tested in this order: a nested list, a plain rectangle or an
// outline. Parts without area report an empty rectangle, which UniteBounds then ignores.
QRectF GpRegion::PartBounds(const Part& part)
{
    if (part.m_parts)
        return part.m_parts->m_bounds;
    if (part.m_isRect)
        return part.m_rect.width() <= 0 || part.m_rect.height() <= 0 ? QRectF() : part.m_rect;
    return EmptyArea(part.m_path) ? QRectF() : part.m_path.boundingRect();
}

// Folds the parts into one outline from first to last, descending into nested lists. The stored
// parts are not changed, since other regions may hold the same list.
QPainterPath GpRegion::Merge(const Parts& parts)
{
    QPainterPath merged;
    for (const Part& part : parts.m_parts)
        merged = UniteOutlines(std::move(merged), part.m_parts    ? Merge(*part.m_parts)
                                                  : part.m_isRect ? RectPath(part.m_rect)
                                                                  : part.m_path);
    return merged;
}

// The parts form a union, so the first one that contains the point settles the answer and no merge
// is needed. The bounds reject distant points without visiting the parts.
bool GpRegion::Contains(const Parts& parts, QPointF point)
{
    if (!parts.m_bounds.contains(point))
        return false;
    for (const Part& part : parts.m_parts) {
        if (part.m_parts) {
            if (Contains(*part.m_parts, point))
                return true;
        } else if (part.m_isRect) {
            // The outline answers for points on and near the edges, as a merged one would.
            if (part.m_rect.adjusted(-1, -1, 1, 1).contains(point)
                && RectPath(part.m_rect).contains(point))
                return true;
        } else if (part.m_path.contains(point)) {
            return true;
        }
    }
    return false;
}

// Works like the point test: bounds first, then parts until one meets the rectangle.
bool GpRegion::Intersects(const Parts& parts, const QRectF& rect)
{
    // Widened: a rectangle that only touches the bounds may still meet an outline.
    if (!parts.m_bounds.adjusted(-1, -1, 1, 1).intersects(rect.adjusted(-1, -1, 1, 1)))
        return false;
    for (const Part& part : parts.m_parts) {
        if (part.m_parts) {
            if (Intersects(*part.m_parts, rect))
                return true;
        } else if (part.m_isRect) {
            // QRectF reports no intersection for rectangles that only share an edge. One ending at
            // x = 10 and one starting there overlap once both are widened by 1, so the outline
            // gets to decide.
            if (part.m_rect.adjusted(-1, -1, 1, 1).intersects(rect.adjusted(-1, -1, 1, 1))
                && RectPath(part.m_rect).intersects(rect))
                return true;
        } else if (part.m_path.intersects(rect)) {
            return true;
        }
    }
    return false;
}

// Answers from the bounds kept up to date by Unite, so asking for them does not force the parts to
// be merged.
QRectF GpRegion::AreaBounds() const
{
    if (m_infinite)
        return kInfinite;
    if (m_parts)
        return m_parts->m_bounds;
    return EmptyArea(m_path) ? QRectF() : m_path.boundingRect();
}

// UniteBounds skips parts without area, so the bounds of a list have a size as soon as one of its
// parts does.
bool GpRegion::IsEmptyArea() const
{
    if (m_infinite)
        return false;
    if (m_parts)
        return m_parts->m_bounds.width() <= 0 || m_parts->m_bounds.height() <= 0;
    return EmptyArea(m_path);
}

// For an infinite region every point is inside, even one beyond the large rectangle stored in
// m_path.
bool GpRegion::Contains(QPointF point) const
{
    if (m_infinite)
        return true;
    return m_parts ? Contains(*m_parts, point) : m_path.contains(point);
}

bool GpRegion::Intersects(const QRectF& rect) const
{
    if (m_infinite)
        return true;
    return m_parts ? Intersects(*m_parts, rect) : m_path.intersects(rect);
}

// Adds one part to the area without a boolean operation; the merge waits until Path is called. The
// region must not be infinite, which the callers check. Afterwards the area is held either in
// m_path or in m_parts, not in both.
void GpRegion::Unite(Part part)
{
    if (!m_parts) {
        // An empty region simply takes the part over. A nested list is adopted by pointer, so it
        // may still be shared with the region it came from; the use count check below then
        // protects it on the next union.
        if (m_path.isEmpty()) {
            if (part.m_parts)
                m_parts = std::move(part.m_parts);
            else if (part.m_isRect)
                m_path = RectPath(part.m_rect);
            else
                m_path = std::move(part.m_path);
            return;
        }
        // The second part arrives: the outline held so far becomes the first entry of a new list,
        // with its bounds, and m_path is emptied because the list now holds the area.
        auto parts = std::make_shared<Parts>();
        parts->m_parts.push_back(Part{m_path, nullptr});
        parts->m_bounds = PartBounds(parts->m_parts.front());
        m_parts = std::move(parts);
        m_path = QPainterPath();
    } else if (m_parts.use_count() > 1) {
        // Shared parts never change: another region holds them as one of its parts.
        auto parts = std::make_shared<Parts>();
        // The bounds must be read before the pointer is moved into the new part. The old list
        // becomes the only child of a new one, which is then free to grow. This also covers a
        // region united with itself: the part holds a second reference, so the list is wrapped and
        // never made a member of itself.
        parts->m_bounds = m_parts->m_bounds;
        parts->m_parts.push_back(Part{QPainterPath(), std::move(m_parts)});
        m_parts = std::move(parts);
    }
    // Has to come before the part is moved into the list. The bounds must cover each part, because
    // the queries reject by bounds alone.
    m_parts->m_bounds = UniteBounds(m_parts->m_bounds, PartBounds(part));
    m_parts->m_parts.push_back(std::move(part));
}

void GpRegion::Combine(const GpRegion& other, CombineMode mode)
{
    // A union with a region made of parts shares its list by pointer, so neither side is merged.
    // The other modes, and other regions that hold a single outline, go through the outline
    // version.
    if (mode == CombineModeUnion && !m_infinite && !other.m_infinite && other.m_parts) {
        Unite(Part{QPainterPath(), other.m_parts});
        return;
    }
    // A copy rather than a reference, because the combination below assigns m_path, which may be
    // the very outline being read.
    const QPainterPath otherPath = other.Path(); // other may be this region
    Combine(otherPath, other.m_infinite, mode);
}

// A fast way in for unions, which keeps the rectangle as four numbers instead of an outline. Modes
// other than union, and infinite regions, take the general route.
void GpRegion::CombineRect(const QRectF& rect, CombineMode mode)
{
    if (mode != CombineModeUnion || m_infinite) {
        Combine(RectPath(rect), false, mode);
        return;
    }
    // An outline would refuse a rectangle that is not finite, and so unite nothing.
    if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width())
        || !std::isfinite(rect.height()))
        return;
    // A rectangle united again changes nothing: a node's area takes its marker once per update.
    if (m_parts && !m_parts->m_parts.empty() && m_parts->m_parts.back().m_isRect) {
        const QRectF& last = m_parts->m_parts.back().m_rect; // exactly: QRectF's == is fuzzy
        if (last.x() == rect.x() && last.y() == rect.y() && last.width() == rect.width()
            && last.height() == rect.height())
            return;
    }
    Part part;
    part.m_rect = rect;
    part.m_isRect = true;
    Unite(std::move(part));
}

// Unions of two finite areas are only collected; the other cases need real outlines and are worked
// out at once.
void GpRegion::Combine(const QPainterPath& other, bool otherInfinite, CombineMode mode)
{
    if (mode == CombineModeUnion && !m_infinite && !otherInfinite) {
        if (!other.isEmpty())
            Unite(Part{other, nullptr});
        return;
    }
    // Called for its effect: it merges any parts into m_path and clears them, so the cases below
    // can read and assign m_path directly.
    Path();
    const QPainterPath otherPath = otherInfinite ? InfinitePath() : other;
    switch (mode) {
    case CombineModeReplace:
        m_path = otherPath;
        m_infinite = otherInfinite;
        return;
    case CombineModeIntersect:
        // The infinite area is neutral here: intersecting with it yields the other operand,
        // including that operand's own infinite flag. If only the other one is infinite, nothing
        // changes.
        if (m_infinite) {
            m_path = otherPath;
            m_infinite = otherInfinite;
        } else if (!otherInfinite) {
            m_path = m_path.intersected(other);
        }
        return;
    case CombineModeUnion:
        SetInfinite(); // one of the two is
        return;
    case CombineModeXor:
        // What lies in exactly one of the two areas: each minus the other, then united. Both
        // differences are worked out from the old m_path before it is assigned. An infinite
        // operand takes part as its large rectangle, so the result is finite.
        m_path = m_path.subtracted(otherPath).united(otherPath.subtracted(m_path));
        m_infinite = false;
        return;
    case CombineModeExclude:
        // Nothing remains after removing an infinite area. Removing a finite one from an infinite
        // region cuts it out of the large rectangle, and the region stops being infinite.
        m_path = otherInfinite ? QPainterPath() : m_path.subtracted(other);
        m_infinite = false;
        return;
    case CombineModeComplement:
        // The reverse of exclude: what the other area has outside this one, which is nothing when
        // this one is infinite.
        m_path = m_infinite ? QPainterPath() : otherPath.subtracted(m_path);
        m_infinite = false;
        return;
    }
}

namespace DllExports {

// Paths.

GpStatus WINAPI GdipCreatePath(GpFillMode brushMode, GpPath** path)
{
    if (!path)
        return InvalidParameter;
    // The new object belongs to the caller, who releases it with GdipDeletePath.
    auto* p = new GpPath;
    p->m_fill = brushMode;
    *path = p;
    return Ok;
}

GpStatus WINAPI GdipCreatePath2(const PointF* points, const BYTE* types, INT count,
                                GpFillMode fillMode, GpPath** path)
{
    if (!points || !types || !path || count < 0)
        return InvalidParameter;
    auto* p = new GpPath;
    p->m_fill = fillMode;
    p->m_points.assign(points, points + count);
    p->m_types.assign(types, types + count);
    // If the given data ends in an open figure, later lines and curves continue it. The test for
    // zero comes first because there is no last type to read in that case.
    p->m_newFigure = count == 0 || (types[count - 1] & PathPointTypeCloseSubpath);
    *path = p;
    return Ok;
}

GpStatus WINAPI GdipCreatePath2I(const Point* points, const BYTE* types, INT count,
                                 GpFillMode fillMode, GpPath** path)
{
    if (!points || count < 0)
        return InvalidParameter;
    // Only the points need converting; the type array and the output pointer are checked by the
    // floating-point version.
    std::vector<PointF> f;
    for (INT i = 0; i < count; ++i)
        f.emplace_back(points[i].X, points[i].Y);
    return GdipCreatePath2(f.data(), types, count, fillMode, path);
}

GpStatus WINAPI GdipClonePath(GpPath* path, GpPath** clonePath)
{
    if (!path || !clonePath)
        return InvalidParameter;
    *clonePath = new GpPath(*path);
    return Ok;
}

GpStatus WINAPI GdipDeletePath(GpPath* path)
{
    if (!path)
        return InvalidParameter;
    delete path;
    return Ok;
}

GpStatus WINAPI GdipResetPath(GpPath* path)
{
    if (!path)
        return InvalidParameter;
    // Back to the state of a new path: no points, alternate fill, and the next point starts a
    // figure.
    path->m_points.clear();
    path->m_types.clear();
    path->m_fill = FillModeAlternate;
    path->m_newFigure = true;
    return Ok;
}

GpStatus WINAPI GdipGetPointCount(GpPath* path, INT* count)
{
    if (!path || !count)
        return InvalidParameter;
    *count = static_cast<INT>(path->m_points.size());
    return Ok;
}

GpStatus WINAPI GdipGetPathTypes(GpPath* path, BYTE* types, INT count)
{
    // The count is the room in the caller's buffer. Too little is refused before anything is
    // written, and with more than enough only as many entries as the path has are filled.
    if (!path || !types || count < static_cast<INT>(path->m_types.size()))
        return InvalidParameter;
    std::copy(path->m_types.begin(), path->m_types.end(), types);
    return Ok;
}

GpStatus WINAPI GdipGetPathPoints(GpPath* path, PointF* points, INT count)
{
    if (!path || !points || count < static_cast<INT>(path->m_points.size()))
        return InvalidParameter;
    std::copy(path->m_points.begin(), path->m_points.end(), points);
    return Ok;
}

GpStatus WINAPI GdipGetPathPointsI(GpPath* path, Point* points, INT count)
{
    if (!path || !points || count < static_cast<INT>(path->m_points.size()))
        return InvalidParameter;
    // lround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    for (size_t i = 0; i < path->m_points.size(); ++i)
        points[i] = Point(static_cast<INT>(std::lround(path->m_points[i].X)),
                          static_cast<INT>(std::lround(path->m_points[i].Y)));
    return Ok;
}

GpStatus WINAPI GdipGetPathFillMode(GpPath* path, GpFillMode* fillmode)
{
    if (!path || !fillmode)
        return InvalidParameter;
    *fillmode = path->m_fill;
    return Ok;
}

GpStatus WINAPI GdipSetPathFillMode(GpPath* path, GpFillMode fillmode)
{
    if (!path)
        return InvalidParameter;
    path->m_fill = fillmode;
    return Ok;
}

GpStatus WINAPI GdipGetPathLastPoint(GpPath* path, PointF* lastPoint)
{
    if (!path || !lastPoint || path->m_points.empty())
        return InvalidParameter;
    *lastPoint = path->m_points.back();
    return Ok;
}

GpStatus WINAPI GdipStartPathFigure(GpPath* path)
{
    if (!path)
        return InvalidParameter;
    // Stores no point, so calling it repeatedly leaves no empty figures behind. The figure before
    // it stays open.
    path->m_newFigure = true;
    return Ok;
}

GpStatus WINAPI GdipClosePathFigure(GpPath* path)
{
    if (!path)
        return InvalidParameter;
    // Closing sets a flag on the last point instead of adding a line; ToQPath turns the flag into
    // the closing edge. On an empty path there is nothing to flag.
    if (!path->m_types.empty())
        path->m_types.back() |= PathPointTypeCloseSubpath;
    path->m_newFigure = true;
    return Ok;
}

GpStatus WINAPI GdipClosePathFigures(GpPath* path)
{
    if (!path)
        return InvalidParameter;
    for (size_t i = 0; i < path->m_types.size(); ++i) {
        // A figure ends where the next entry is a start or where the array ends. The mask is
        // needed because a start entry may carry a marker flag.
        const bool lastOfFigure =
            i + 1 == path->m_types.size()
            || (path->m_types[i + 1] & PathPointTypePathTypeMask) == PathPointTypeStart;
        if (lastOfFigure)
            path->m_types[i] |= PathPointTypeCloseSubpath;
    }
    path->m_newFigure = true;
    return Ok;
}

GpStatus WINAPI GdipSetPathMarker(GpPath* path)
{
    if (!path)
        return InvalidParameter;
    // The marker is a further bit in the type byte of the last point and leaves its segment type
    // and close flag as they are.
    if (!path->m_types.empty())
        path->m_types.back() |= PathPointTypePathMarker;
    return Ok;
}

GpStatus WINAPI GdipClearPathMarkers(GpPath* path)
{
    if (!path)
        return InvalidParameter;
    for (BYTE& t : path->m_types)
        t &= static_cast<BYTE>(~PathPointTypePathMarker);
    return Ok;
}

GpStatus WINAPI GdipReversePath(GpPath* path)
{
    if (!path)
        return InvalidParameter;
    // Each figure runs backwards; its start becomes its last point, closure stays with it.
    auto& pts = path->m_points;
    auto& types = path->m_types;
    // Reversing all points at once also reverses the order of the figures. The types cannot simply
    // follow, because each one describes the segment leading into its point, so they are rebuilt
    // figure by figure.
    std::vector<PointF> newPts(pts.rbegin(), pts.rend());
    std::vector<BYTE> newTypes(types.size());
    size_t end = types.size();
    while (end > 0) {
        size_t start = end - 1;
        while (start > 0 && (types[start] & PathPointTypePathTypeMask) != PathPointTypeStart)
            --start;
        // Figure [start, end) lands reversed at [n - end, n - start).
        const size_t n = types.size();
        // With five points in figures [0, 3) and [3, 5), the second is handled first and lands at
        // base 5 - 5 = 0, then the first at base 5 - 3 = 2.
        const size_t base = n - end;
        const bool closed = types[end - 1] & PathPointTypeCloseSubpath;
        for (size_t k = 0; k < end - start; ++k) {
            // The segment type of a point is that of the segment leading into it, reversed.
            const size_t original = end - 1 - k; // the point now at base + k
            BYTE type;
            // Types start, line, Bezier, Bezier, Bezier become start, Bezier, Bezier, Bezier,
            // line: the old last point starts the figure, and the line that led to the second
            // point now leads back to the first.
            if (k == 0)
                type = PathPointTypeStart;
            else
                type = types[original + 1] & PathPointTypePathTypeMask;
            newTypes[base + k] = type;
        }
        // The close flag must sit on the last point of a figure, which after the reversal is the
        // old start. Only the segment type was copied above, so the flag is set again here.
        if (closed)
            newTypes[base + (end - start) - 1] |= PathPointTypeCloseSubpath;
        end = start;
    }
    pts = std::move(newPts);
    types = std::move(newTypes);
    return Ok;
}

GpStatus WINAPI GdipAddPathLine2(GpPath* path, const PointF* points, INT count)
{
    if (!path || !points || count < 1)
        return InvalidParameter;
    // Continues the open figure if there is one; the points are widened to Qt's type and AddLines
    // decides whether the first of them is a repeat.
    const auto q = ToQPoints(points, count);
    path->AddLines(q.data(), count);
    return Ok;
}

GpStatus WINAPI GdipAddPathLine2I(GpPath* path, const Point* points, INT count)
{
    if (!path || !points || count < 1)
        return InvalidParameter;
    const auto q = ToQPoints(points, count);
    path->AddLines(q.data(), count);
    return Ok;
}

GpStatus WINAPI GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2)
{
    const PointF pts[2] = {PointF(x1, y1), PointF(x2, y2)};
    return GdipAddPathLine2(path, pts, 2);
}

GpStatus WINAPI GdipAddPathLineI(GpPath* path, INT x1, INT y1, INT x2, INT y2)
{
    return GdipAddPathLine(path, x1, y1, x2, y2);
}

GpStatus WINAPI GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height,
                               REAL startAngle, REAL sweepAngle)
{
    if (!path || width <= 0 || height <= 0)
        return InvalidParameter;
    // Limits the sweep to one full turn in either direction. The arc starts no figure of its own,
    // so AddBeziers connects it by a line to the end of an open one.
    const auto pts = Pts(
        ArcPath(x, y, width, height, startAngle, std::clamp<REAL>(sweepAngle, -360, 360), false));
    path->AddBeziers(pts.data(), static_cast<int>(pts.size()));
    return Ok;
}

GpStatus WINAPI GdipAddPathArcI(GpPath* path, INT x, INT y, INT width, INT height, REAL startAngle,
                                REAL sweepAngle)
{
    return GdipAddPathArc(path, x, y, width, height, startAngle, sweepAngle);
}

GpStatus WINAPI GdipAddPathBeziers(GpPath* path, const PointF* points, INT count)
{
    // One start point plus three for each curve: 4, 7 and 10 points are accepted, 5 and 6 are not.
    if (!path || !points || count < 4 || (count - 1) % 3)
        return InvalidParameter;
    const auto q = ToQPoints(points, count);
    path->AddBeziers(q.data(), count);
    return Ok;
}

GpStatus WINAPI GdipAddPathBeziersI(GpPath* path, const Point* points, INT count)
{
    if (!path || !points || count < 4 || (count - 1) % 3)
        return InvalidParameter;
    const auto q = ToQPoints(points, count);
    path->AddBeziers(q.data(), count);
    return Ok;
}

GpStatus WINAPI GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3,
                                  REAL y3, REAL x4, REAL y4)
{
    const PointF pts[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    return GdipAddPathBeziers(path, pts, 4);
}

GpStatus WINAPI GdipAddPathBezierI(GpPath* path, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3,
                                   INT x4, INT y4)
{
    return GdipAddPathBezier(path, x1, y1, x2, y2, x3, y3, x4, y4);
}

GpStatus WINAPI GdipAddPathCurve2(GpPath* path, const PointF* points, INT count, REAL tension)
{
    if (!path || !points || count < 2)
        return InvalidParameter;
    // The curve is first rewritten as Bezier segments, since a path stores only lines and Beziers.
    // It continues an open figure, unlike the closed curve calls.
    const auto b = CurveToBeziers(ToQPoints(points, count), tension, false);
    path->AddBeziers(b.data(), static_cast<int>(b.size()));
    return Ok;
}

GpStatus WINAPI GdipAddPathCurve2I(GpPath* path, const Point* points, INT count, REAL tension)
{
    if (!path || !points || count < 2)
        return InvalidParameter;
    const auto b = CurveToBeziers(ToQPoints(points, count), tension, false);
    path->AddBeziers(b.data(), static_cast<int>(b.size()));
    return Ok;
}

GpStatus WINAPI GdipAddPathCurve(GpPath* path, const PointF* points, INT count)
{
    // The version without a tension argument uses 0.5.
    return GdipAddPathCurve2(path, points, count, 0.5f);
}

GpStatus WINAPI GdipAddPathCurveI(GpPath* path, const Point* points, INT count)
{
    return GdipAddPathCurve2I(path, points, count, 0.5f);
}

GpStatus WINAPI GdipAddPathClosedCurve2(GpPath* path, const PointF* points, INT count, REAL tension)
{
    if (!path || !points || count < 3)
        return InvalidParameter;
    const auto b = CurveToBeziers(ToQPoints(points, count), tension, true);
    // Set first so the curve stands alone; the closing call at the end then flags its last point
    // and ends the figure.
    path->m_newFigure = true;
    path->AddBeziers(b.data(), static_cast<int>(b.size()));
    return GdipClosePathFigure(path);
}

GpStatus WINAPI GdipAddPathClosedCurve2I(GpPath* path, const Point* points, INT count, REAL tension)
{
    if (!points || count < 0)
        return InvalidParameter;
    // Converts to floating point and leaves the check of the path and the minimum of three points
    // to the version it calls.
    std::vector<PointF> f;
    for (INT i = 0; i < count; ++i)
        f.emplace_back(points[i].X, points[i].Y);
    return GdipAddPathClosedCurve2(path, f.data(), count, tension);
}

GpStatus WINAPI GdipAddPathClosedCurve(GpPath* path, const PointF* points, INT count)
{
    return GdipAddPathClosedCurve2(path, points, count, 0.5f);
}

GpStatus WINAPI GdipAddPathClosedCurveI(GpPath* path, const Point* points, INT count)
{
    return GdipAddPathClosedCurve2I(path, points, count, 0.5f);
}

GpStatus WINAPI GdipAddPathRectangles(GpPath* path, const RectF* rects, INT count)
{
    if (!path || !rects || count < 0)
        return InvalidParameter;
    for (INT i = 0; i < count; ++i) {
        const RectF& r = rects[i];
        if (r.Width <= 0 || r.Height <= 0)
            continue; // GDI+ leaves out empty rectangles
        path->m_newFigure = true;
        // Four corners from the top left, going right first, with no repeat of the first. The
        // close flag supplies the fourth edge.
        const QPointF pts[4] = {{r.X, r.Y},
                                {r.X + r.Width, r.Y},
                                {r.X + r.Width, r.Y + r.Height},
                                {r.X, r.Y + r.Height}};
        path->AddLines(pts, 4);
        GdipClosePathFigure(path);
    }
    return Ok;
}

GpStatus WINAPI GdipAddPathRectanglesI(GpPath* path, const Rect* rects, INT count)
{
    if (!rects || count < 0)
        return InvalidParameter;
    std::vector<RectF> f;
    for (INT i = 0; i < count; ++i)
        f.emplace_back(rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height);
    return GdipAddPathRectangles(path, f.data(), count);
}

GpStatus WINAPI GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height)
{
    const RectF r(x, y, width, height);
    // A rectangle without area therefore still returns Ok and just adds nothing.
    return GdipAddPathRectangles(path, &r, 1);
}

GpStatus WINAPI GdipAddPathRectangleI(GpPath* path, INT x, INT y, INT width, INT height)
{
    return GdipAddPathRectangle(path, x, y, width, height);
}

GpStatus WINAPI GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height)
{
    if (!path)
        return InvalidParameter;
    QPainterPath e;
    // Qt builds the ellipse from a start point and four cubic curves, 1 + 4 * 3 = 13 elements.
    e.addEllipse(QRectF(x, y, width, height));
    AddClosedFigure(path, e);
    return Ok;
}

GpStatus WINAPI GdipAddPathEllipseI(GpPath* path, INT x, INT y, INT width, INT height)
{
    return GdipAddPathEllipse(path, x, y, width, height);
}

GpStatus WINAPI GdipAddPathPie(GpPath* path, REAL x, REAL y, REAL width, REAL height,
                               REAL startAngle, REAL sweepAngle)
{
    if (!path || width <= 0 || height <= 0)
        return InvalidParameter;
    AddClosedFigure(path, ArcPath(x, y, width, height, startAngle, sweepAngle, true));
    return Ok;
}

GpStatus WINAPI GdipAddPathPieI(GpPath* path, INT x, INT y, INT width, INT height, REAL startAngle,
                                REAL sweepAngle)
{
    return GdipAddPathPie(path, x, y, width, height, startAngle, sweepAngle);
}

GpStatus WINAPI GdipAddPathPolygon(GpPath* path, const PointF* points, INT count)
{
    if (!path || !points || count < 3)
        return InvalidParameter;
    // The polygon is closed by the flag, so the caller need not repeat the first point at the end.
    path->m_newFigure = true;
    const auto q = ToQPoints(points, count);
    path->AddLines(q.data(), count);
    return GdipClosePathFigure(path);
}

GpStatus WINAPI GdipAddPathPolygonI(GpPath* path, const Point* points, INT count)
{
    if (!points || count < 0)
        return InvalidParameter;
    std::vector<PointF> f;
    for (INT i = 0; i < count; ++i)
        f.emplace_back(points[i].X, points[i].Y);
    return GdipAddPathPolygon(path, f.data(), count);
}

GpStatus WINAPI GdipAddPathPath(GpPath* path, const GpPath* addingPath, BOOL connect)
{
    if (!path || !addingPath)
        return InvalidParameter;
    // Joining needs an open figure to continue and at least one point to continue it with;
    // otherwise the added path keeps its own start.
    const bool join = connect && !path->m_newFigure && !addingPath->m_points.empty();
    for (size_t i = 0; i < addingPath->m_points.size(); ++i) {
        BYTE type = addingPath->m_types[i];
        // Turns the first start entry into a line from the open figure's end and keeps any flags
        // on it: start, line, line is stored as line, line, line.
        if (i == 0 && join)
            type = static_cast<BYTE>((type & ~PathPointTypePathTypeMask) | PathPointTypeLine);
        path->m_points.push_back(addingPath->m_points[i]);
        path->m_types.push_back(type);
    }
    // The added path's last figure is now the last one here, so whether it is still open decides
    // where the next point goes.
    path->m_newFigure = addingPath->m_newFigure;
    return Ok;
}

GpStatus WINAPI GdipFlattenPath(GpPath* path, GpMatrix* matrix, REAL)
{
    if (!path)
        return InvalidParameter;
    // Figure by figure, so each keeps whether it was closed.
    GpPath result;
    result.m_fill = path->m_fill;
    // Without a matrix the identity is used, so the loop below needs no second case.
    const QTransform t = matrix ? matrix->m_m : QTransform();
    size_t i = 0;
    const size_t n = path->m_points.size();
    while (i < n) {
        size_t end = i + 1;
        while (end < n && (path->m_types[end] & PathPointTypePathTypeMask) != PathPointTypeStart)
            ++end;
        GpPath figure;
        figure.m_points.assign(path->m_points.begin() + static_cast<long>(i),
                               path->m_points.begin() + static_cast<long>(end));
        figure.m_types.assign(path->m_types.begin() + static_cast<long>(i),
                              path->m_types.begin() + static_cast<long>(end));
        // Remembered and taken off, so that ToQPath does not draw a closing edge that would come
        // back as an extra point. The flag is put back on the flattened figure.
        const bool closed = figure.m_types.back() & PathPointTypeCloseSubpath;
        figure.m_types.back() &= static_cast<BYTE>(~PathPointTypeCloseSubpath);
        // Mapped before it is flattened, so that Qt chooses the line segments for the curve's
        // final size.
        for (const QPolygonF& polygon : t.map(figure.ToQPath()).toSubpathPolygons()) {
            result.m_newFigure = true;
            std::vector<QPointF> pts(polygon.begin(), polygon.end());
            // A closed curve ends where it began; the repeated point goes, because the close flag
            // already stands for the return.
            if (closed && pts.size() > 2 && pts.front() == pts.back())
                pts.pop_back();
            result.AddLines(pts.data(), static_cast<int>(pts.size()));
            if (closed)
                result.m_types.back() |= PathPointTypeCloseSubpath;
        }
        i = end;
    }
    // The result is built apart and moved in at the end, as the loop still reads the old points.
    // The fill mode is left as it was.
    path->m_points = std::move(result.m_points);
    path->m_types = std::move(result.m_types);
    path->m_newFigure = true;
    return Ok;
}

namespace {

// Replaces the path's figures with the outline's polygons, each of them closed. The fill mode is
// left to the caller.
void ReplaceWithOutline(GpPath* path, const QPainterPath& outline)
{
    GpPath result;
    for (const QPolygonF& polygon : outline.toSubpathPolygons()) {
        result.m_newFigure = true;
        std::vector<QPointF> pts(polygon.begin(), polygon.end());
        // Drops the point that repeats the start, then skips what is too short to form even a
        // line, so that back() below always has an entry.
        if (pts.size() > 2 && pts.front() == pts.back())
            pts.pop_back();
        if (pts.size() < 2)
            continue;
        result.AddLines(pts.data(), static_cast<int>(pts.size()));
        result.m_types.back() |= PathPointTypeCloseSubpath;
    }
    path->m_points = std::move(result.m_points);
    path->m_types = std::move(result.m_types);
    path->m_newFigure = true;
}

} // namespace

GpStatus WINAPI GdipWidenPath(GpPath* nativePath, GpPen* pen, GpMatrix* matrix, REAL)
{
    if (!nativePath || !pen)
        return InvalidParameter;
    if (nativePath->m_points.empty())
        return OutOfMemory; // nothing to widen, as GDI+ reports it
    // Simplifying removes the overlaps a stroke makes with itself. The matrix is applied after
    // widening, so it scales the pen's thickness too: a width of 2 under a scale of 3 ends up 6
    // wide.
    QPainterPath widened = WidenPath(nativePath->ToQPath(), *pen).simplified();
    if (matrix)
        widened = matrix->m_m.map(widened);
    ReplaceWithOutline(nativePath, widened);
    return Ok;
}

GpStatus WINAPI GdipWindingModeOutline(GpPath* path, GpMatrix* matrix, REAL)
{
    if (!path)
        return InvalidParameter;
    QPainterPath outline = path->ToQPath();
    // Set before simplifying, because the fill rule decides which areas count as inside.
    outline.setFillRule(Qt::WindingFill);
    outline = outline.simplified();
    if (matrix)
        outline = matrix->m_m.map(outline);
    ReplaceWithOutline(path, outline);
    path->m_fill = FillModeWinding;
    return Ok;
}

GpStatus WINAPI GdipTransformPath(GpPath* path, GpMatrix* matrix)
{
    if (!path)
        return InvalidParameter;
    if (!matrix)
        return Ok;
    // Only coordinates change; the types stay valid because an affine map keeps lines as lines and
    // Beziers as Beziers. ToQPath notices the new points by comparison.
    for (PointF& p : path->m_points) {
        const QPointF q = matrix->m_m.map(QPointF(p.X, p.Y));
        p = PointF(q.x(), q.y());
    }
    return Ok;
}

GpStatus WINAPI GdipGetPathWorldBounds(GpPath* path, RectF* bounds, const GpMatrix* matrix,
                                       const GpPen* pen)
{
    if (!path || !bounds)
        return InvalidParameter;
    QPainterPath q = path->ToQPath();
    if (matrix)
        q = matrix->m_m.map(q);
    QRectF r = q.boundingRect();
    if (pen && !path->m_points.empty()) {
        // The pen adds half its width on each side, with a minimum width of 1: a width of 4 adds 2
        // per side, a width of 0 adds 0.5. It is added after the matrix, so it is not scaled.
        const qreal half = std::max<qreal>(pen->m_width, 1) / 2;
        r.adjust(-half, -half, half, half);
    }
    *bounds = RectF(r.x(), r.y(), r.width(), r.height());
    return Ok;
}

GpStatus WINAPI GdipGetPathWorldBoundsI(GpPath* path, Rect* bounds, const GpMatrix* matrix,
                                        const GpPen* pen)
{
    RectF r;
    const GpStatus status = GdipGetPathWorldBounds(path, &r, matrix, pen);
    if (status == Ok && bounds) {
        // Rounds outwards so the whole area stays covered. With X = 1.2 and Width = 2.5 the left
        // edge becomes 1 and the right edge, 3.7, becomes 4, giving a width of 3.
        const INT x = static_cast<INT>(std::floor(r.X)), y = static_cast<INT>(std::floor(r.Y));
        *bounds = Rect(x, y, static_cast<INT>(std::ceil(r.X + r.Width)) - x,
                       static_cast<INT>(std::ceil(r.Y + r.Height)) - y);
    }
    return status;
}

GpStatus WINAPI GdipIsVisiblePathPoint(GpPath* path, REAL x, REAL y, GpGraphics*, BOOL* result)
{
    if (!path || !result)
        return InvalidParameter;
    *result = path->ToQPath().contains(QPointF(x, y));
    return Ok;
}

GpStatus WINAPI GdipIsVisiblePathPointI(GpPath* path, INT x, INT y, GpGraphics* graphics,
                                        BOOL* result)
{
    return GdipIsVisiblePathPoint(path, x, y, graphics, result);
}

GpStatus WINAPI GdipIsOutlineVisiblePathPoint(GpPath* path, REAL x, REAL y, GpPen* pen, GpGraphics*,
                                              BOOL* result)
{
    if (!path || !pen || !result)
        return InvalidParameter;
    QPainterPath stroke = WidenPath(path->ToQPath(), *pen);
    // A stroke may overlap itself, and under the odd-even rule the doubled areas would count as
    // outside.
    stroke.setFillRule(Qt::WindingFill);
    *result = stroke.contains(QPointF(x, y));
    return Ok;
}

GpStatus WINAPI GdipIsOutlineVisiblePathPointI(GpPath* path, INT x, INT y, GpPen* pen,
                                               GpGraphics* graphics, BOOL* result)
{
    return GdipIsOutlineVisiblePathPoint(path, x, y, pen, graphics, result);
}

GpStatus WINAPI GdipCreatePathIter(GpPathIterator** iterator, GpPath* path)
{
    if (!iterator)
        return InvalidParameter;
    auto* it = new GpPathIterator;
    it->m_path = path;
    // A null path is accepted and gives an iterator with no subpaths.
    if (path) {
        const auto& types = path->m_types;
        for (size_t i = 0; i < types.size();) {
            size_t end = i + 1;
            while (end < types.size()
                   && (types[end] & PathPointTypePathTypeMask) != PathPointTypeStart)
                ++end;
            // Stores inclusive index pairs: start, line, line, start, line gives (0, 2) and (3,
            // 4). They are taken once, so points added to the path later are not covered.
            it->m_subpaths.emplace_back(static_cast<int>(i), static_cast<int>(end - 1));
            i = end;
        }
    }
    *iterator = it;
    return Ok;
}

GpStatus WINAPI GdipDeletePathIter(GpPathIterator* iterator)
{
    if (!iterator)
        return InvalidParameter;
    delete iterator;
    return Ok;
}

GpStatus WINAPI GdipPathIterNextSubpath(GpPathIterator* iterator, INT* resultCount, INT* startIndex,
                                        INT* endIndex, BOOL* isClosed)
{
    if (!iterator || !resultCount || !startIndex || !endIndex || !isClosed)
        return InvalidParameter;
    // The end is reported by a count of 0 together with Ok, not by an error status, so callers
    // must look at the count.
    if (iterator->m_next >= iterator->m_subpaths.size()) {
        *resultCount = 0;
        *startIndex = *endIndex = 0;
        *isClosed = FALSE;
        return Ok;
    }
    // Hands out the next pair and moves on; the pair (3, 4) gives a count of 4 - 3 + 1 = 2. The
    // close flag is read from the path itself at this moment, so the path must still exist with
    // its points.
    const auto [first, last] = iterator->m_subpaths[iterator->m_next++];
    *startIndex = first;
    *endIndex = last;
    *resultCount = last - first + 1;
    *isClosed =
        (iterator->m_path->m_types[static_cast<size_t>(last)] & PathPointTypeCloseSubpath) != 0;
    return Ok;
}

GpStatus WINAPI GdipPathIterGetSubpathCount(GpPathIterator* iterator, INT* count)
{
    if (!iterator || !count)
        return InvalidParameter;
    *count = static_cast<INT>(iterator->m_subpaths.size());
    return Ok;
}

GpStatus WINAPI GdipPathIterRewind(GpPathIterator* iterator)
{
    if (!iterator)
        return InvalidParameter;
    iterator->m_next = 0;
    return Ok;
}

// Regions.

GpStatus WINAPI GdipCreateRegion(GpRegion** region)
{
    if (!region)
        return InvalidParameter;
    auto* r = new GpRegion;
    // A new region covers everything until it is narrowed, so the first intersection yields simply
    // the other area.
    r->SetInfinite();
    *region = r;
    return Ok;
}

GpStatus WINAPI GdipCreateRegionRect(const RectF* rect, GpRegion** region)
{
    if (!rect || !region)
        return InvalidParameter;
    auto* r = new GpRegion;
    QPainterPath path;
    // A negative size is turned into the same area with a positive one: x = 10 with width -4
    // becomes x = 6 with width 4.
    path.addRect(QRectF(rect->X, rect->Y, rect->Width, rect->Height).normalized());
    r->SetPath(path);
    *region = r;
    return Ok;
}

GpStatus WINAPI GdipCreateRegionRectI(const Rect* rect, GpRegion** region)
{
    if (!rect)
        return InvalidParameter;
    const RectF r(rect->X, rect->Y, rect->Width, rect->Height);
    return GdipCreateRegionRect(&r, region);
}

GpStatus WINAPI GdipCreateRegionPath(GpPath* path, GpRegion** region)
{
    if (!path || !region)
        return InvalidParameter;
    auto* r = new GpRegion;
    r->SetPath(path->ToQPath());
    *region = r;
    return Ok;
}

GpStatus WINAPI GdipCreateRegionHrgn(HRGN hRgn, GpRegion** region)
{
    QRegion* source = platform::internal::RegionOf(hRgn);
    if (!source || !region)
        return InvalidParameter;
    auto* r = new GpRegion;
    QPainterPath path;
    // The area is copied out as rectangles; the handle itself is not deleted here.
    path.addRegion(*source);
    r->SetPath(path);
    *region = r;
    return Ok;
}

GpStatus WINAPI GdipCloneRegion(GpRegion* region, GpRegion** cloneRegion)
{
    if (!region || !cloneRegion)
        return InvalidParameter;
    *cloneRegion = new GpRegion(*region);
    return Ok;
}

GpStatus WINAPI GdipDeleteRegion(GpRegion* region)
{
    if (!region)
        return InvalidParameter;
    delete region;
    return Ok;
}

GpStatus WINAPI GdipSetInfinite(GpRegion* region)
{
    if (!region)
        return InvalidParameter;
    region->SetInfinite();
    return Ok;
}

GpStatus WINAPI GdipSetEmpty(GpRegion* region)
{
    if (!region)
        return InvalidParameter;
    region->SetEmpty();
    return Ok;
}

GpStatus WINAPI GdipCombineRegionRect(GpRegion* region, const RectF* rect, CombineMode combineMode)
{
    if (!region || !rect)
        return InvalidParameter;
    region->CombineRect(QRectF(rect->X, rect->Y, rect->Width, rect->Height).normalized(),
                        combineMode);
    return Ok;
}

GpStatus WINAPI GdipCombineRegionRectI(GpRegion* region, const Rect* rect, CombineMode combineMode)
{
    if (!rect)
        return InvalidParameter;
    const RectF r(rect->X, rect->Y, rect->Width, rect->Height);
    return GdipCombineRegionRect(region, &r, combineMode);
}

GpStatus WINAPI GdipCombineRegionPath(GpRegion* region, GpPath* path, CombineMode combineMode)
{
    if (!region || !path)
        return InvalidParameter;
    region->Combine(path->ToQPath(), false, combineMode);
    return Ok;
}

GpStatus WINAPI GdipCombineRegionRegion(GpRegion* region, GpRegion* region2,
                                        CombineMode combineMode)
{
    if (!region || !region2)
        return InvalidParameter;
    const GpRegion other = *region2; // region2 may be region itself
    region->Combine(other, combineMode);
    return Ok;
}

GpStatus WINAPI GdipTranslateRegion(GpRegion* region, REAL dx, REAL dy)
{
    if (!region)
        return InvalidParameter;
    // Moving an infinite region leaves it infinite; going through SetPath would clear the flag and
    // leave a shifted finite rectangle. A region made of parts is merged first.
    if (!region->m_infinite)
        region->SetPath(region->Path().translated(dx, dy));
    return Ok;
}

GpStatus WINAPI GdipTranslateRegionI(GpRegion* region, INT dx, INT dy)
{
    return GdipTranslateRegion(region, dx, dy);
}

GpStatus WINAPI GdipTransformRegion(GpRegion* region, GpMatrix* matrix)
{
    if (!region || !matrix)
        return InvalidParameter;
    if (!region->m_infinite)
        region->SetPath(matrix->m_m.map(region->Path()));
    return Ok;
}

GpStatus WINAPI GdipGetRegionBounds(GpRegion* region, GpGraphics*, RectF* rect)
{
    if (!region || !rect)
        return InvalidParameter;
    // An infinite region answers with its large finite rectangle, so callers who need to tell the
    // difference must ask GdipIsInfiniteRegion.
    const QRectF r = region->AreaBounds();
    *rect = RectF(r.x(), r.y(), r.width(), r.height());
    return Ok;
}

GpStatus WINAPI GdipGetRegionBoundsI(GpRegion* region, GpGraphics* graphics, Rect* rect)
{
    RectF r;
    const GpStatus status = GdipGetRegionBounds(region, graphics, &r);
    if (status == Ok && rect)
        *rect = Gdiplus::detail::WholePixelBounds(r);
    return status;
}

GpStatus WINAPI GdipGetRegionHRgn(GpRegion* region, GpGraphics*, HRGN* hRgn)
{
    if (!region || !hRgn)
        return InvalidParameter;
    if (region->m_infinite) {
        *hRgn = nullptr; // GDI+ answers an infinite region with no handle
        return Ok;
    }
    QRegion pixels;
    const QPainterPath& path = region->Path();
    // toFillPolygons keeps overlapping subpaths, such as a hole and its surround, in one polygon,
    // so the fill rule still applies to them. Each polygon is rounded to whole coordinates before
    // it becomes pixels.
    for (const QPolygonF& polygon : path.toFillPolygons())
        pixels = pixels.united(QRegion(polygon.toPolygon(), path.fillRule()));
    *hRgn = platform::internal::CreateRegionFrom(pixels);
    return *hRgn ? Ok : OutOfMemory;
}

GpStatus WINAPI GdipIsEmptyRegion(GpRegion* region, GpGraphics*, BOOL* result)
{
    if (!region || !result)
        return InvalidParameter;
    *result = region->IsEmptyArea();
    return Ok;
}

GpStatus WINAPI GdipIsInfiniteRegion(GpRegion* region, GpGraphics*, BOOL* result)
{
    if (!region || !result)
        return InvalidParameter;
    *result = region->m_infinite;
    return Ok;
}

GpStatus WINAPI GdipIsEqualRegion(GpRegion* region, GpRegion* region2, GpGraphics*, BOOL* result)
{
    if (!region || !region2 || !result)
        return InvalidParameter;
    // An infinite region equals only another infinite one, whatever outline the other has.
    if (region->m_infinite || region2->m_infinite) {
        *result = region->m_infinite == region2->m_infinite;
        return Ok;
    }
    // Two finite regions are equal when neither has area outside the other, so the same shape
    // built from different outlines still matches.
    const QPainterPath& a = region->Path();
    const QPainterPath& b = region2->Path();
    *result = EmptyArea(a.subtracted(b)) && EmptyArea(b.subtracted(a));
    return Ok;
}

GpStatus WINAPI GdipIsVisibleRegionPoint(GpRegion* region, REAL x, REAL y, GpGraphics*,
                                         BOOL* result)
{
    if (!region || !result)
        return InvalidParameter;
    *result = region->Contains(QPointF(x, y));
    return Ok;
}

GpStatus WINAPI GdipIsVisibleRegionPointI(GpRegion* region, INT x, INT y, GpGraphics* graphics,
                                          BOOL* result)
{
    return GdipIsVisibleRegionPoint(region, x, y, graphics, result);
}

GpStatus WINAPI GdipIsVisibleRegionRect(GpRegion* region, REAL x, REAL y, REAL width, REAL height,
                                        GpGraphics*, BOOL* result)
{
    if (!region || !result)
        return InvalidParameter;
    *result = region->Intersects(QRectF(x, y, width, height).normalized());
    return Ok;
}

GpStatus WINAPI GdipIsVisibleRegionRectI(GpRegion* region, INT x, INT y, INT width, INT height,
                                         GpGraphics* graphics, BOOL* result)
{
    return GdipIsVisibleRegionRect(region, x, y, width, height, graphics, result);
}

// Matrices.

GpStatus WINAPI GdipCreateMatrix(GpMatrix** matrix)
{
    if (!matrix)
        return InvalidParameter;
    *matrix = new GpMatrix;
    return Ok;
}

GpStatus WINAPI GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy,
                                  GpMatrix** matrix)
{
    if (!matrix)
        return InvalidParameter;
    auto* m = new GpMatrix;
    m->m_m = QTransform(m11, m12, m21, m22, dx, dy);
    *matrix = m;
    return Ok;
}

GpStatus WINAPI GdipCreateMatrix3(const RectF* rect, const PointF* dstplg, GpMatrix** matrix)
{
    if (!rect || !dstplg || !matrix || rect->Width == 0 || rect->Height == 0)
        return InvalidParameter;
    // Finds the affine map that takes the rectangle's top left, top right and bottom left corners
    // to the three given points. For the rectangle (10, 20, 100, 50) and the points (0, 0), (200,
    // 0), (0, 100), m11 = 200 / 100 = 2, m22 = 100 / 50 = 2, dx = 0 - 2 * 10 = -20 and dy = 0 - 2
    // * 20 = -40. The divisions are why a zero width or height is refused above.
    const qreal m11 = (dstplg[1].X - dstplg[0].X) / rect->Width;
    const qreal m12 = (dstplg[1].Y - dstplg[0].Y) / rect->Width;
    const qreal m21 = (dstplg[2].X - dstplg[0].X) / rect->Height;
    const qreal m22 = (dstplg[2].Y - dstplg[0].Y) / rect->Height;
    const qreal dx = dstplg[0].X - m11 * rect->X - m21 * rect->Y;
    const qreal dy = dstplg[0].Y - m12 * rect->X - m22 * rect->Y;
    return GdipCreateMatrix2(m11, m12, m21, m22, dx, dy, matrix);
}

GpStatus WINAPI GdipCreateMatrix3I(const Rect* rect, const Point* dstplg, GpMatrix** matrix)
{
    if (!rect || !dstplg)
        return InvalidParameter;
    const RectF r(rect->X, rect->Y, rect->Width, rect->Height);
    const PointF p[3] = {PointF(dstplg[0].X, dstplg[0].Y), PointF(dstplg[1].X, dstplg[1].Y),
                         PointF(dstplg[2].X, dstplg[2].Y)};
    return GdipCreateMatrix3(&r, p, matrix);
}

GpStatus WINAPI GdipCloneMatrix(GpMatrix* matrix, GpMatrix** cloneMatrix)
{
    if (!matrix || !cloneMatrix)
        return InvalidParameter;
    *cloneMatrix = new GpMatrix(*matrix);
    return Ok;
}

GpStatus WINAPI GdipDeleteMatrix(GpMatrix* matrix)
{
    if (!matrix)
        return InvalidParameter;
    delete matrix;
    return Ok;
}

GpStatus WINAPI GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21, REAL m22,
                                      REAL dx, REAL dy)
{
    if (!matrix)
        return InvalidParameter;
    matrix->m_m = QTransform(m11, m12, m21, m22, dx, dy);
    return Ok;
}

GpStatus WINAPI GdipGetMatrixElements(const GpMatrix* matrix, REAL* matrixOut)
{
    if (!matrix || !matrixOut)
        return InvalidParameter;
    const QTransform& m = matrix->m_m;
    const qreal values[6] = {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()};
    for (int i = 0; i < 6; ++i)
        matrixOut[i] = static_cast<REAL>(values[i]);
    return Ok;
}

GpStatus WINAPI GdipMultiplyMatrix(GpMatrix* matrix, GpMatrix* matrix2, MatrixOrder order)
{
    if (!matrix || !matrix2)
        return InvalidParameter;
    // The product is complete before it is stored, so matrix2 may be the same object as matrix.
    Apply(matrix->m_m, matrix2->m_m, order);
    return Ok;
}

GpStatus WINAPI GdipTranslateMatrix(GpMatrix* matrix, REAL offsetX, REAL offsetY, MatrixOrder order)
{
    if (!matrix)
        return InvalidParameter;
    Apply(matrix->m_m, QTransform::fromTranslate(offsetX, offsetY), order);
    return Ok;
}

GpStatus WINAPI GdipScaleMatrix(GpMatrix* matrix, REAL scaleX, REAL scaleY, MatrixOrder order)
{
    if (!matrix)
        return InvalidParameter;
    Apply(matrix->m_m, QTransform::fromScale(scaleX, scaleY), order);
    return Ok;
}

GpStatus WINAPI GdipRotateMatrix(GpMatrix* matrix, REAL angle, MatrixOrder order)
{
    if (!matrix)
        return InvalidParameter;
    // Exact values for right angles, so rotated rectangles stay on whole pixels.
    const qreal rad = angle * M_PI / 180.0;
    const qreal c = Fuzzy(std::cos(rad)), s = Fuzzy(std::sin(rad));
    // At 90 degrees c = 0 and s = 1, so (1, 0) goes to (0, 1), which is clockwise where y points
    // down.
    Apply(matrix->m_m, QTransform(c, s, -s, c, 0, 0), order);
    return Ok;
}

GpStatus WINAPI GdipShearMatrix(GpMatrix* matrix, REAL shearX, REAL shearY, MatrixOrder order)
{
    if (!matrix)
        return InvalidParameter;
    // Gives x + shearX * y and y + shearY * x: with shearX = 2 and shearY = 0, the point (1, 3)
    // goes to (7, 3).
    Apply(matrix->m_m, QTransform(1, shearY, shearX, 1, 0, 0), order);
    return Ok;
}

GpStatus WINAPI GdipInvertMatrix(GpMatrix* matrix)
{
    if (!matrix)
        return InvalidParameter;
    bool invertible = false;
    const QTransform inverse = matrix->m_m.inverted(&invertible);
    // The determinant limit is the one GdipIsMatrixInvertible uses. Scaling both axes by 1e-7
    // gives 1e-14 and is refused, and the matrix then keeps its old value.
    if (!invertible || std::abs(matrix->m_m.determinant()) < 1e-12)
        return InvalidParameter;
    matrix->m_m = inverse;
    return Ok;
}

GpStatus WINAPI GdipTransformMatrixPoints(GpMatrix* matrix, PointF* pts, INT count)
{
    if (!matrix || !pts || count <= 0)
        return InvalidParameter;
    for (INT i = 0; i < count; ++i) {
        const QPointF p = matrix->m_m.map(QPointF(pts[i].X, pts[i].Y));
        pts[i] = PointF(p.x(), p.y());
    }
    return Ok;
}

GpStatus WINAPI GdipTransformMatrixPointsI(GpMatrix* matrix, Point* pts, INT count)
{
    if (!matrix || !pts || count <= 0)
        return InvalidParameter;
    for (INT i = 0; i < count; ++i) {
        const QPointF p = matrix->m_m.map(QPointF(pts[i].X, pts[i].Y));
        // Rounds halves upwards, unlike lround: 2.5 becomes 3, and -2.5 becomes floor(-2.0) = -2.
        pts[i] = Point(static_cast<INT>(std::floor(p.x() + 0.5)),
                       static_cast<INT>(std::floor(p.y() + 0.5)));
    }
    return Ok;
}

GpStatus WINAPI GdipVectorTransformMatrixPoints(GpMatrix* matrix, PointF* pts, INT count)
{
    if (!matrix || !pts || count <= 0)
        return InvalidParameter;
    const QTransform& m = matrix->m_m;
    for (INT i = 0; i < count; ++i) {
        // Vectors have direction and length but no position, so dx and dy are left out: a pure
        // translation returns (3, 4) unchanged. Both values are read first because the result
        // overwrites them.
        const qreal x = pts[i].X, y = pts[i].Y;
        pts[i] = PointF(x * m.m11() + y * m.m21(), x * m.m12() + y * m.m22());
    }
    return Ok;
}

GpStatus WINAPI GdipVectorTransformMatrixPointsI(GpMatrix* matrix, Point* pts, INT count)
{
    if (!matrix || !pts || count <= 0)
        return InvalidParameter;
    const QTransform& m = matrix->m_m;
    for (INT i = 0; i < count; ++i) {
        const qreal x = pts[i].X, y = pts[i].Y;
        pts[i] = Point(static_cast<INT>(std::floor(x * m.m11() + y * m.m21() + 0.5)),
                       static_cast<INT>(std::floor(x * m.m12() + y * m.m22() + 0.5)));
    }
    return Ok;
}

GpStatus WINAPI GdipIsMatrixInvertible(const GpMatrix* matrix, BOOL* result)
{
    if (!matrix || !result)
        return InvalidParameter;
    *result = std::abs(matrix->m_m.determinant()) >= 1e-12;
    return Ok;
}

GpStatus WINAPI GdipIsMatrixIdentity(const GpMatrix* matrix, BOOL* result)
{
    if (!matrix || !result)
        return InvalidParameter;
    *result = Near(matrix->m_m, QTransform());
    return Ok;
}

GpStatus WINAPI GdipIsMatrixEqual(const GpMatrix* matrix, const GpMatrix* matrix2, BOOL* result)
{
    if (!matrix || !matrix2 || !result)
        return InvalidParameter;
    *result = Near(matrix->m_m, matrix2->m_m);
    return Ok;
}

} // namespace DllExports
} // namespace Gdiplus
