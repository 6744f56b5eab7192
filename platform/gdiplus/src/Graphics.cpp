/*
 * Implements the flat GDI+ drawing calls with Qt: making graphics objects, their settings,
 * transforms and clips, and stroking or filling shapes. Shape calls build a QPainterPath in world
 * coordinates and pass it through DrawPathWith or FillPathWith to GpGraphics::Paint, which picks
 * the bitmap, recording metafile or device context and applies the settings in m_s. On a bitmap
 * the painter stays open between calls, beside a second one on a premultiplied view of the same
 * pixels; m_opaqueArea records where those pixels are known to be opaque. Clips are held in device
 * coordinates, and no clip means an unlimited one. One graphics at a time may hold a bitmap's open
 * painter, so EndPainting has to run before another graphics or a DC uses the pixels.
 */
#include "Objects.h"

#include <winuser_window.h>

#include <QPainter>

#include <winapi/internal/Gdi.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

Q_LOGGING_CATEGORY(lcGdiplus, "nodara.platform.gdiplus")

namespace Gdiplus {

namespace {

bool g_started = false;

// Joins the points in order; an empty list gives an empty path. The fill mode matters to fills
// only, so the callers that stroke pass FillModeAlternate merely to have a value.
QPainterPath PolygonPath(const std::vector<QPointF>& points, bool close, FillMode fill)
{
    QPainterPath path;
    path.setFillRule(fill == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    if (points.empty())
        return path;
    path.moveTo(points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    if (close)
        path.closeSubpath();
    return path;
}

// Expects a start point followed by groups of three: two control points and an end. Seven points
// make two curves, from indices 1 and 4; points that do not complete a group are left out.
QPainterPath BezierPath(const std::vector<QPointF>& points, bool close = false)
{
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(points[0]);
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    // Closed curves from CurveToBeziers already end on their first point, so closing joins the two
    // ends and adds no visible side.
    if (close)
        path.closeSubpath();
    return path;
}

bool Opaque(ARGB color)
{
    return (color >> 24) == 0xFF;
}

/// True when the brush paints every pixel it covers in an opaque colour of its own.
bool OpaqueBrush(const GpBrush& brush)
{
    if (const auto* solid = dynamic_cast<const GpSolidFill*>(&brush))
        return Opaque(solid->m_color);
    // The preset colours count only when there are at least two and each has its position;
    // otherwise the two end colours decide.
    if (const auto* linear = dynamic_cast<const GpLineGradient*>(&brush)) {
        if (linear->m_presetColors.size() >= 2
            && linear->m_presetColors.size() == linear->m_presetPositions.size())
            return std::all_of(linear->m_presetColors.begin(), linear->m_presetColors.end(),
                               Opaque);
        return Opaque(linear->m_colors[0]) && Opaque(linear->m_colors[1]);
    }
    // Any other kind of brush counts as not opaque. That answer is the cautious one: it leaves the
    // drawing on the ordinary painter.
    return false;
}

/// True when drawing on the graphics in the pen or brush sets pixels to opaque colours that do
/// not depend on the pixels drawn over: no anti-aliasing, and an opaque plain colour or gradient.
bool DrawsOpaque(const GpGraphics& graphics, const GpPen* pen, const GpBrush* brush)
{
    // Anti-aliased edges mix with the pixels below, so even an opaque colour would give a result
    // that depends on them.
    if (graphics.Antialiased())
        return false;
    // A pen with a brush is judged by that brush, and its plain colour is not looked at.
    if (pen)
        return pen->m_brush ? OpaqueBrush(*pen->m_brush) : Opaque(pen->m_color);
    return brush && OpaqueBrush(*brush);
}

// The common end of the outline calls, which leave the null checks of graphics and pen to it. The
// third argument of Paint promises that the stroke leaves the painter's state as it was, so the
// settings can stay applied for the next call. The last one lets a plain-colour pen, even
// translucent or anti-aliased, use the premultiplied view where the pixels below are known to be
// opaque.
GpStatus DrawPathWith(GpGraphics* graphics, GpPen* pen, const QPainterPath& path)
{
    if (!graphics || !pen)
        return InvalidParameter;
    return graphics->Paint([&](QPainter& p) { StrokePath(p, *graphics, *pen, path); },
                           DrawsOpaque(*graphics, pen, nullptr), true, nullptr, !pen->m_brush);
}

// The counterpart of DrawPathWith for fills, with the same promise to Paint. Only a solid brush
// may blend on the premultiplied view; a gradient goes there only when DrawsOpaque accepts it.
GpStatus FillPathWith(GpGraphics* graphics, GpBrush* brush, const QPainterPath& path)
{
    if (!graphics || !brush)
        return InvalidParameter;
    return graphics->Paint([&](QPainter& p) { FillWithBrush(p, *brush, path); },
                           DrawsOpaque(*graphics, nullptr, brush), true, nullptr,
                           brush->m_type == BrushTypeSolidColor);
}

QPainterPath EllipsePath(qreal x, qreal y, qreal w, qreal h)
{
    QPainterPath path;
    path.addEllipse(QRectF(x, y, w, h));
    return path;
}

// Keeps the path's default odd-even rule, under which overlapping rectangles would cut holes in
// each other. That is harmless for outlines, its only use; GdipFillRectangles builds its own path
// with the winding rule.
QPainterPath RectPath(const RectF* rects, INT count)
{
    QPainterPath path;
    for (INT i = 0; i < count; ++i)
        path.addRect(QRectF(rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height));
    return path;
}

std::vector<RectF> ToRectF(const Rect* rects, INT count)
{
    std::vector<RectF> result;
    for (INT i = 0; i < count; ++i)
        result.emplace_back(rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height);
    return result;
}

/// True when the path is one axis-aligned rectangle, which is then in `rect`.
bool IsAxisRectangle(const QPainterPath& path, QRectF& rect)
{
    // A rectangle is a move and three lines, with a fifth element when the path returns to its
    // start: (0,0) (10,0) (10,5) (0,5) (0,0).
    const int n = path.elementCount();
    if (n != 4 && n != 5)
        return false;
    // The bounds come first, because the second loop needs them to test that each point lies on a
    // corner. A rectangle without width or height is accepted here, unlike in IsRectangleOutline.
    qreal left = path.elementAt(0).x;
    qreal right = left;
    qreal top = path.elementAt(0).y;
    qreal bottom = top;
    for (int i = 1; i < n; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        left = std::min(left, e.x);
        right = std::max(right, e.x);
        top = std::min(top, e.y);
        bottom = std::max(bottom, e.y);
    }
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (i == 0 ? !e.isMoveTo() : !e.isLineTo())
            return false;
        if ((e.x != left && e.x != right) || (e.y != top && e.y != bottom))
            return false;
        // The step from the last point wraps to the first, so the closing side is tested even when
        // the path has only four elements.
        const QPainterPath::Element& next = path.elementAt((i + 1) % n);
        if (e.x != next.x && e.y != next.y)
            return false; // a diagonal
    }
    rect = QRectF(QPointF(left, top), QPointF(right, bottom));
    return true;
}

/// True when the path goes once round the four corners of a rectangle of some area, which is
/// then in `rect`.
bool IsRectangleOutline(const QPainterPath& path, QRectF& rect)
{
    const int n = path.elementCount();
    if (n != 4 && n != 5)
        return false;
    QPointF corners[4];
    for (int i = 0; i < 4; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (i == 0 ? !e.isMoveTo() : !e.isLineTo())
            return false;
        corners[i] = e;
    }
    // A fifth element is accepted only as the line that returns exactly to the first corner.
    if (n == 5 && (!path.elementAt(4).isLineTo() || QPointF(path.elementAt(4)) != corners[0]))
        return false;
    for (int i = 0; i < 4; ++i) {
        const QPointF a = corners[i], b = corners[(i + 1) % 4];
        // Each side along one axis, and opposite corners apart on both.
        if ((a.x() == b.x()) == (a.y() == b.y()))
            return false;
    }
    // Equal second and fourth corners mean a path that goes out and comes back the same way, as
    // (0,0) (10,0) (10,5) (10,0) does: each of its sides is straight, yet it encloses nothing.
    // Infinite or undefined coordinates are refused as well, since the comparisons in
    // ClipIntersects would mean nothing with them.
    const QPointF a = corners[0], c = corners[2];
    if (a.x() == c.x() || a.y() == c.y() || corners[1] == corners[3] || !std::isfinite(a.x())
        || !std::isfinite(a.y()) || !std::isfinite(c.x()) || !std::isfinite(c.y()))
        return false;
    rect = QRectF(QPointF(std::min(a.x(), c.x()), std::min(a.y(), c.y())),
                  QPointF(std::max(a.x(), c.x()), std::max(a.y(), c.y())));
    return true;
}

/// QPainterPath::intersects, answered without walking the outline when the clip is a
/// rectangle: a map asks it for every view it draws. For a rectangle the painter path's answer
/// is whether the two closed rectangles share a point.
bool ClipIntersects(const QPainterPath& clip, const QRectF& r)
{
    // Boxes far from the clip are told apart by its bounds, which the path keeps, as
    // intersects itself begins.
    const QRectF bounds = clip.controlPointRect();
    // A box with negative width or height is turned round first, so that left is not beyond right
    // in the comparisons.
    const QRectF n = r.normalized();
    // Boxes that merely touch are not told apart here: a clip from 0 to 10 and a box from 10 to 20
    // give 10 > 10, which is false, and go on to the test below, where 10 <= 10 counts as shared.
    if (std::max(n.left(), bounds.left()) > std::min(n.right(), bounds.right())
        || std::max(n.top(), bounds.top()) > std::min(n.bottom(), bounds.bottom()))
        return false;
    // A clip of another shape, or a box with infinite or undefined edges, is left to the painter
    // path itself.
    QRectF c;
    if (!IsRectangleOutline(clip, c) || !std::isfinite(r.left()) || !std::isfinite(r.top())
        || !std::isfinite(r.right()) || !std::isfinite(r.bottom()))
        return clip.intersects(r);
    return std::max(n.left(), c.left()) <= std::min(n.right(), c.right())
           && std::max(n.top(), c.top()) <= std::min(n.bottom(), c.bottom());
}

// Brings a painter to the settings of a graphics. The clip is in device coordinates and so has to
// be set before the world transform; after it, Qt would transform the clip as well. Paint calls
// this on a saved painter or on one made for a single call, since nothing here is undone.
void SetupPainter(QPainter& p, const GpGraphics& g)
{
    const SmoothingMode s = g.m_s.m_smoothing;
    // These have to stay the same modes as in GpGraphics::Antialiased, by which DrawsOpaque,
    // StrokeKept and the measuring of clips judge whether edges blend.
    const bool aa = s == SmoothingModeAntiAlias || s == SmoothingModeAntiAlias8x8
                    || s == SmoothingModeHighQuality;
    p.setRenderHint(QPainter::Antialiasing, aa);
    const TextRenderingHint t = g.m_s.m_textHint;
    p.setRenderHint(QPainter::TextAntialiasing,
                    t != TextRenderingHintSingleBitPerPixel
                        && t != TextRenderingHintSingleBitPerPixelGridFit);
    p.setRenderHint(QPainter::SmoothPixmapTransform,
                    g.m_s.m_interpolation != InterpolationModeNearestNeighbor);
    p.setCompositionMode(g.m_s.m_compositing == CompositingModeSourceCopy
                             ? QPainter::CompositionMode_Source
                             : QPainter::CompositionMode_SourceOver);
    // A clip already on the painter, such as the metafile frame that Paint sets, is narrowed and
    // not replaced.
    if (g.m_s.m_clip) {
        // A rectangle clips without rasterising a mask for every drawing call.
        const Qt::ClipOperation operation = p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip;
        QRectF rect;
        if (IsAxisRectangle(*g.m_s.m_clip, rect))
            p.setClipRect(rect, operation);
        else
            p.setClipPath(*g.m_s.m_clip, operation);
    }
    // Combined with the transform already there, not put in its place: Paint has moved the painter
    // by the DC's origins before this call.
    p.setTransform(g.DeviceTransform(), true);
}

// The clip taken back through the device transform, for the calls that report it in world
// coordinates. No clip becomes a very large square centred on the origin, and a transform that
// cannot be inverted, such as a scale of zero, gives an empty path.
QPainterPath ClipInWorld(const GpGraphics& g)
{
    QPainterPath device;
    if (g.m_s.m_clip)
        device = *g.m_s.m_clip;
    else
        device.addRect(QRectF(-4194304, -4194304, 8388608, 8388608));
    bool invertible = false;
    const QTransform inverse = g.DeviceTransform().inverted(&invertible);
    return invertible ? inverse.map(device) : QPainterPath();
}

} // namespace

GpStatus CheckStartup()
{
    return Ok;
}

// Pixels per unit at the given resolution. At 96 dpi a point is 96 / 72 = 1.33 pixels, a document
// unit 0.32 and a millimetre about 3.78. The remaining units, world and pixel among them, count as
// one pixel.
qreal UnitToPixels(Unit unit, qreal dpi)
{
    switch (unit) {
    case UnitPoint:
        return dpi / 72.0;
    case UnitInch:
        return dpi;
    case UnitDocument:
        return dpi / 300.0;
    case UnitMillimeter:
        return dpi / 25.4;
    default:
        return 1.0;
    }
}

// A negative length means that the text ends at its zero character. A null pointer gives an empty
// string whatever the length.
QString FromWide(const WCHAR* text, INT length)
{
    if (!text)
        return {};
    if (length < 0) {
        length = 0;
        while (text[length])
            ++length;
    }
    return QString::fromUtf16(text, length);
}

std::vector<QPointF> ToQPoints(const PointF* points, INT count)
{
    std::vector<QPointF> result;
    for (INT i = 0; i < count; ++i)
        result.emplace_back(points[i].X, points[i].Y);
    return result;
}

std::vector<QPointF> ToQPoints(const Point* points, INT count)
{
    std::vector<QPointF> result;
    for (INT i = 0; i < count; ++i)
        result.emplace_back(points[i].X, points[i].Y);
    return result;
}

// Returns the start point and three points for each segment, the layout BezierPath reads; fewer
// than two points give an empty list. An open curve of n points has n - 1 segments, a closed one
// n, the last of which leads back to the start.
std::vector<QPointF> CurveToBeziers(const std::vector<QPointF>& pts, REAL tension, bool closed)
{
    // Cardinal spline: the tangent at a point is tension/3 of the chord between its neighbours.
    std::vector<QPointF> result;
    const size_t n = pts.size();
    if (n < 2)
        return result;
    const qreal t = tension / 3.0;
    // Neighbours past the ends: a closed curve wraps round, an open one repeats its end point. The
    // n is added because the remainder of a negative number is negative in C++: with 4 points, -1
    // gives -1, then 3.
    auto at = [&](long i) -> QPointF {
        if (closed)
            return pts[static_cast<size_t>((i % static_cast<long>(n) + n) % n)];
        return pts[static_cast<size_t>(std::clamp<long>(i, 0, static_cast<long>(n) - 1))];
    };
    result.push_back(pts[0]);
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const QPointF p0 = at(static_cast<long>(i) - 1), p1 = at(static_cast<long>(i));
        const QPointF p2 = at(static_cast<long>(i) + 1), p3 = at(static_cast<long>(i) + 2);
        // With points (0,0), (30,0), (30,30) and tension 0.5, t is 1/6. The first segment has p0 =
        // p1 = (0,0), so its control points are (5,0) and (30,0) - (5,5) = (25,-5).
        result.push_back(p1 + (p2 - p0) * t);
        result.push_back(p2 - (p3 - p1) * t);
        result.push_back(p2);
    }
    return result;
}

QPainterPath ArcPath(qreal x, qreal y, qreal w, qreal h, qreal start, qreal sweep, bool pie)
{
    // GDI+ angles run clockwise on screen (y down); Qt's run counter-clockwise.
    QPainterPath path;
    // Both angles are negated for this reason: a start of 0 and a sweep of 90 run from the right
    // edge to the bottom on screen, which Qt calls 0 and -90.
    const QRectF rect(x, y, w, h);
    if (pie) {
        // From the centre, arcTo first draws a line to the start of the arc, which is one radius;
        // closing the path draws the other.
        path.moveTo(rect.center());
        path.arcTo(rect, -start, -sweep);
        path.closeSubpath();
    } else {
        // Moves to the start of the arc first; without this arcTo would join it to the origin by a
        // line.
        path.arcMoveTo(rect, -start);
        path.arcTo(rect, -start, -sweep);
    }
    return path;
}

// Ends the painters while the bitmap may still be reached, then clears the bitmap's pointer to
// this graphics if a DC is still out, so that the bitmap does not keep the address of a deleted
// object.
GpGraphics::~GpGraphics()
{
    EndPainting();
    if (m_dcOut && m_bitmap && m_bitmap->m_dcGraphics == this)
        m_bitmap->m_dcGraphics = nullptr;
}

// Decides more than the edges: opaque drawing, the half-pixel shift and kept strokes depend on the
// same three modes.
bool GpGraphics::Antialiased() const
{
    const SmoothingMode s = m_s.m_smoothing;
    return s == SmoothingModeAntiAlias || s == SmoothingModeAntiAlias8x8
           || s == SmoothingModeHighQuality;
}

void GpGraphics::EndPainting()
{
    if (!m_painter)
        return; // the bitmap may be gone: it ends the painter before it goes
    // The second painter ends before the view it draws on is dropped. The restore matches the save
    // that Paint leaves open when a drawing keeps the painter's state.
    if (m_opaquePainter) {
        if (m_opaqueApplied.m_active)
            m_opaquePainter->restore();
        m_opaquePainter->end();
        m_opaquePainter.reset();
    }
    m_opaqueView = QImage();
    // Once the painter is closed others may write to the pixels, so nothing is assumed about their
    // alpha any more.
    m_opaqueArea = QRect();
    if (m_applied.m_active && m_painter->isActive())
        m_painter->restore();
    m_applied = Applied();
    m_opaqueApplied = Applied();
    if (m_painter->isActive())
        m_painter->end();
    // Another graphics may hold the bitmap by now, so the mark is cleared only if it is still this
    // one's.
    m_painter.reset();
    if (m_bitmap && m_bitmap->m_painting == this)
        m_bitmap->m_painting = nullptr;
}

// The painter has to end first, while the pixels it draws on still exist. A graphics left without
// its image answers GenericError from Paint, unless it has another target.
GpBitmap::~GpBitmap()
{
    EndPainting();
    if (m_dcGraphics) {
        // The graphics outlives its pixels: it has nothing left to draw on.
        m_dcGraphics->m_bitmap = nullptr;
        m_dcGraphics->m_image = nullptr;
    }
}

// Forgets which pixels are known to be opaque but leaves the painters open. BlendsOverOpaque
// relies on that area matching the real alpha, so a write that goes round the painter must be
// followed by this.
void GpBitmap::PixelsChanged()
{
    if (m_painting)
        m_painting->m_opaqueArea = QRect();
}

void GpBitmap::EndPainting()
{
    if (m_painting)
        m_painting->EndPainting();
    // Usually cleared by the graphics already; it returns early when it has no painter, and then
    // the mark is still set here.
    m_painting = nullptr;
}

// Page units to device pixels. At 96 dpi, inches with a page scale of 0.5 make one unit 48 pixels.
QTransform GpGraphics::PageTransform() const
{
    const qreal scale = UnitToPixels(m_s.m_pageUnit) * m_s.m_pageScale;
    return QTransform::fromScale(scale, scale);
}

// World first, then page, as Qt multiplies row vectors from the left. The shift comes last, so it
// is half a device pixel whatever the scale.
QTransform GpGraphics::DeviceTransform() const
{
    QTransform t = m_s.m_world * PageTransform();
    if (HalfPixelShift())
        t *= QTransform::fromTranslate(0.5, 0.5);
    return t;
}

bool GpGraphics::HalfPixelShift() const
{
    // GDI+ centres pixels on integer coordinates unless told to offset them by half a pixel;
    // Qt's pixels span integer to integer. Without anti-aliasing both fill the same pixels.
    const SmoothingMode s = m_s.m_smoothing;
    const bool antialias = s == SmoothingModeAntiAlias || s == SmoothingModeAntiAlias8x8
                           || s == SmoothingModeHighQuality;
    return antialias && m_s.m_pixelOffset != PixelOffsetModeHalf
           && m_s.m_pixelOffset != PixelOffsetModeHighQuality;
}

namespace {

/// One axis of a clip rectangle placed in a small probe: where its edges go in the probe, and
/// back. An edge keeps its fraction of a pixel, so Qt rounds it there as it rounds it in place.
struct ProbeAxis
{
    // Expects from not to be greater than to. A span under 8 pixels is placed whole; of a longer
    // one only the two ends matter, so its middle is shortened to fit the probe.
    ProbeAxis(qreal from, qreal to)
        : m_from(std::floor(from))
        , m_to(std::floor(to))
        , m_small(to - from < 8)
    {
        // The first pixel goes to position 2, which leaves room before it to see rounding
        // outwards. 100.3 to 104.6 becomes 2.3 to 6.6; 100.3 to 250.7 becomes 2.3 to 10.7, its
        // last pixel placed at 10. The fractions are unchanged in both.
        m_probeFrom = from - m_from + 2;
        m_probeTo = m_small ? to - m_from + 2 : to - m_to + 10;
    }
    int Back(int probe, bool end) const
    {
        // The constructor's shift undone. In a long span the end is counted from its own edge: for
        // 100.3 to 250.7, probe pixel 2 goes back to 100 and probe pixel 10 to 250.
        return static_cast<int>(end && !m_small ? probe - 10 + m_to : probe - 2 + m_from);
    }
    qreal m_from, m_to;
    bool m_small;
    qreal m_probeFrom = 0, m_probeTo = 0;
};

} // namespace

// Finds the pixels a rectangular clip lets drawing reach: m_touched bounds those covered at all,
// m_full those covered completely. Results are kept by exact rectangle and anti-aliasing. An empty
// m_touched may also mean that the clip could not be measured, so callers that need certainty must
// take it as unknown.
GpGraphics::ClipPixels GpGraphics::RectClipPixels(const QRectF& rect, bool antialiased) const
{
    for (const ClipPixels& known : m_clipPixels) {
        if (known.m_rect == rect && known.m_antialiased == antialiased)
            return known;
    }
    ClipPixels result{rect, antialiased, QRect(), QRect()};
    // Keeps the pixel numbers well inside the range of int. Undefined coordinates fail these
    // comparisons too, and their result stays empty.
    const qreal limit = 1 << 30;
    if (rect.left() > -limit && rect.right() < limit && rect.top() > -limit && rect.bottom() < limit
        && rect.width() >= 0 && rect.height() >= 0) {
        // Qt's rounding of a clip's edges is its own: it is asked, on a probe of 16 by 16.
        const ProbeAxis x(rect.left(), rect.right());
        const ProbeAxis y(rect.top(), rect.bottom());
        QImage probe(16, 16, QImage::Format_ARGB32_Premultiplied);
        probe.fill(0);
        {
            QPainter p(&probe);
            p.setRenderHint(QPainter::Antialiasing, antialiased);
            p.setClipRect(
                QRectF(QPointF(x.m_probeFrom, y.m_probeFrom), QPointF(x.m_probeTo, y.m_probeTo)),
                Qt::ReplaceClip);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            // The fill reaches far past the probe, so only the clip shapes what is painted. In
            // source mode on cleared pixels the alpha left behind is the clip's coverage: 0
            // outside, 255 where a pixel is wholly inside.
            p.fillRect(QRectF(-16, -16, 48, 48), Qt::black);
        }
        QRect touched, full;
        for (int py = 0; py < 16; ++py) {
            const auto* line = reinterpret_cast<const QRgb*>(probe.constScanLine(py));
            for (int px = 0; px < 16; ++px) {
                if (qAlpha(line[px]) != 0)
                    touched |= QRect(px, py, 1, 1);
                if (qAlpha(line[px]) == 0xFF)
                    full |= QRect(px, py, 1, 1);
            }
        }
        const auto back = [&](const QRect& r) {
            // The edges were placed well inside the probe, so a mark on its border means that the
            // measurement went wrong, and it is not used.
            if (r.isEmpty() || r.left() == 0 || r.top() == 0 || r.right() == 15 || r.bottom() == 15)
                return QRect(); // not a rectangle's pixels
            return QRect(QPoint(x.Back(r.left(), false), y.Back(r.top(), false)),
                         QPoint(x.Back(r.right(), true), y.Back(r.bottom(), true)));
        };
        // The bounds of the full pixels are of use only if each pixel within them is full: Cleared
        // takes that rectangle as opaque, and a single hole would make this untrue.
        bool fullIsRect = !full.isEmpty();
        for (int py = full.top(); fullIsRect && py <= full.bottom(); ++py)
            for (int px = full.left(); px <= full.right(); ++px)
                fullIsRect = fullIsRect && qAlpha(probe.pixel(px, py)) == 0xFF;
        result.m_touched = back(touched);
        result.m_full = fullIsRect ? back(full) : QRect();
        // If the touched pixels could not be placed, the full ones are not relied on either.
        if (result.m_touched.isEmpty() && !touched.isEmpty())
            result.m_full = QRect();
    }
    // Views alternate between the map's clip and a few of their own.
    m_clipPixels[m_nextClipPixels] = result;
    // The entries are used in turn, so a new result replaces the one stored longest ago.
    m_nextClipPixels = (m_nextClipPixels + 1) % m_clipPixels.size();
    return result;
}

// Tells whether a source-over drawing can reach only pixels known to be opaque. Blending over
// alpha 255 leaves alpha 255, and with that alpha the straight and the premultiplied format hold
// the same bytes, so the drawing may go to the premultiplied view. When in doubt the answer is
// false.
bool GpGraphics::BlendsOverOpaque() const
{
    if (m_opaqueArea.isEmpty() || m_s.m_compositing != CompositingModeSourceOver || !m_bitmap
        || m_bitmap->m_callersPixels || m_bitmap->m_painting != this)
        return false;
    QRect touched = m_image->rect();
    if (m_s.m_clip) {
        QRectF rect;
        if (!IsAxisRectangle(*m_s.m_clip, rect))
            return false;
        const ClipPixels pixels = RectClipPixels(rect, Antialiased());
        // Nothing touched may mean a clip that was not measured, so it is not taken as permission.
        if (pixels.m_touched.isEmpty())
            return false;
        touched = pixels.m_touched.intersected(touched);
    }
    // An empty area at this point means that the clip was measured but lies off the bitmap;
    // nothing can be drawn there.
    return touched.isEmpty() || m_opaqueArea.contains(touched);
}

// Called after a clear has been painted, to note which pixels it made opaque. A translucent
// colour, another pixel format or a painter held by someone else drops what was known.
void GpGraphics::Cleared(ARGB color)
{
    if (!m_image || m_image->format() != QImage::Format_ARGB32 || !m_bitmap
        || m_bitmap->m_painting != this || (color >> 24) != 0xFF) {
        m_opaqueArea = QRect();
        return;
    }
    QRect filled = m_image->rect();
    if (m_s.m_clip) {
        QRectF rect;
        if (!IsAxisRectangle(*m_s.m_clip, rect))
            return; // a clip of another shape leaves holes in its bounds
        // Only pixels wholly inside the clip are sure to have taken the clear colour, so the full
        // pixels count here and not the touched ones.
        filled = RectClipPixels(rect, Antialiased()).m_full.intersected(filled);
    }
    if (filled.isEmpty() || m_opaqueArea.contains(filled))
        return;
    // One rectangle is kept: both where they make one, else the larger.
    const QRect both = m_opaqueArea.united(filled);
    const auto area = [](const QRect& r) { return static_cast<long long>(r.width()) * r.height(); };
    // The two make one rectangle when their bounds hold no more than they do themselves. Squares
    // of 10 side by side: 200 = 100 + 100 - 0, so both are kept as 20 by 10. Corner to corner the
    // bounds hold 400, and the older one stays because the new one is no larger.
    if (m_opaqueArea.isEmpty()
        || area(both) == area(filled) + area(m_opaqueArea) - area(filled & m_opaqueArea))
        m_opaqueArea = both;
    else if (area(filled) > area(m_opaqueArea))
        m_opaqueArea = filled;
}

// Replays a stroke drawn before by writing its pixels directly. The first call with a given pen
// and transform only notes them and returns false; the second learns the runs of pixels on a
// scratch bitmap and writes them; later ones just write. False means that nothing was drawn and
// the caller has to stroke as usual.
bool GpGraphics::StrokeKept(const GpPen& pen, const GpPath& path, const QPainterPath& outline)
{
    // A plain opaque pen without anti-aliasing sets a fixed set of pixels to its colour.
    if (!m_image || m_image->format() != QImage::Format_ARGB32 || !m_bitmap || m_bitmap->m_locked
        || m_dcOut || m_bitmap->m_dcGraphics || Antialiased() || pen.m_brush
        || (pen.m_color >> 24) != 0xFF || pen.m_unit != UnitWorld || pen.m_dash != DashStyleSolid
        || pen.m_startCap != LineCapFlat || pen.m_endCap != LineCapFlat || pen.m_customStart
        || pen.m_customEnd || pen.m_alignment != PenAlignmentCenter || !pen.m_transform.isIdentity()
        || outline.isEmpty())
        return false;
    const QTransform device = DeviceTransform();
    KeptStroke* kept = path.m_keptStroke.get();
    // The transform is compared exactly, so a move by even a fraction of a pixel starts again. The
    // path's own points are not compared: the kept stroke holds only as long as they stay the
    // same.
    const bool same = kept && kept->m_device == device && kept->m_color == pen.m_color
                      && kept->m_width == pen.m_width && kept->m_join == pen.m_join
                      && kept->m_miter == pen.m_miter && kept->m_pageScale == m_s.m_pageScale
                      && kept->m_pageUnit == m_s.m_pageUnit;
    // A refusal stands until the pen or the transform differs.
    if (same && kept->m_refused)
        return false;
    if (!same) {
        // Drawn as usual the first time: most outlines of a map are drawn once only.
        path.m_keptStroke = std::make_shared<KeptStroke>();
        kept = path.m_keptStroke.get();
        kept->m_device = device;
        kept->m_color = pen.m_color;
        kept->m_width = pen.m_width;
        kept->m_join = pen.m_join;
        kept->m_miter = pen.m_miter;
        kept->m_pageScale = m_s.m_pageScale;
        kept->m_pageUnit = m_s.m_pageUnit;
        return false;
    }
    // The stroke with room around it must lie inside the clip and the bitmap, so that neither
    // cut it where it was drawn (a cut line may step through other pixels).
    const qreal width = pen.m_width * std::sqrt(std::abs(device.determinant()));
    if (!std::isfinite(width) || width > 64)
        return false;
    const qreal margin = 4 + 2 * width;
    const QRectF reach =
        device.mapRect(outline.controlPointRect()).adjusted(-margin, -margin, margin, margin);
    // Large outlines are few and would keep a large bitmap to learn them on.
    if (!std::isfinite(reach.left()) || !std::isfinite(reach.top()) || !std::isfinite(reach.right())
        || !std::isfinite(reach.bottom()) || reach.width() > 1024 || reach.height() > 1024)
        return false;
    const QRect area = reach.toAlignedRect();
    // The pixels that may be written: the bitmap, narrowed to those the clip touches.
    // Anti-aliasing was ruled out at the top, hence the false.
    QRect allowed = m_image->rect();
    if (m_s.m_clip) {
        QRectF rect;
        if (!IsAxisRectangle(*m_s.m_clip, rect))
            return false;
        allowed = allowed.intersected(RectClipPixels(rect, false).m_touched);
    }
    if (!allowed.contains(area))
        return false;
    // Every pixel is written where the opaque drawing goes: the premultiplied view, open while
    // the painter is.
    if (Paint([](QPainter&) {}, true, true) != Ok || !m_opaquePainter
        || !m_opaquePainter->isActive() || m_bitmap->m_painting != this)
        return false;
    // The runs are learned once for each kept entry. Until this succeeds the entry stays unbuilt,
    // so a scratch bitmap that cannot be made only means another try next time.
    if (!kept->m_built) {
        // The second time: drawn on a bitmap of its own, moved by whole pixels, to learn which.
        // One such bitmap serves every outline: a painter costs more to begin than a stroke.
        if (!m_scratch || m_scratch->width() < area.width()
            || m_scratch->height() < area.height()) {
            // The painter has to go before the image it draws on is replaced.
            m_scratchPainter.reset();
            m_scratch =
                std::make_unique<QImage>(std::max(area.width(), 256), std::max(area.height(), 64),
                                         QImage::Format_ARGB32_Premultiplied);
            if (m_scratch->isNull()) {
                m_scratch.reset();
                return false;
            }
            m_scratchPainter = std::make_unique<QPainter>(m_scratch.get());
            if (!m_scratchPainter->isActive()) {
                m_scratchPainter.reset();
                m_scratch.reset();
                return false;
            }
        }
        QImage& own = *m_scratch;
        uchar* const bits = own.bits();
        const qsizetype stride = own.bytesPerLine();
        const int w = area.width();
        // The scratch bitmap still holds the last outline and may be larger than needed, so just
        // the part about to be read is cleared.
        for (int y = 0; y < area.height(); ++y)
            std::memset(bits + y * stride, 0, static_cast<size_t>(w) * sizeof(QRgb));
        // Puts the corner of the area at (0,0). The area has whole-pixel coordinates, so
        // fractions, and with them Qt's rounding, stay as they are in place.
        m_scratchPainter->setTransform(device
                                       * QTransform::fromTranslate(-area.left(), -area.top()));
        StrokePath(*m_scratchPainter, *this, pen, outline);
        kept->m_runs.clear();
        for (int y = 0; y < area.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(bits + y * stride);
            int x = 0;
            while (x < w) {
                while (x < w && line[x] == 0)
                    ++x;
                if (x == w)
                    break;
                // A run is a stretch of equal pixels with its end excluded, stored in the bitmap's
                // coordinates. With an area starting at 100, scratch pixels 3, 4 and 5 become the
                // run from 103 to 106.
                const int from = x;
                const QRgb value = line[from];
                while (x < w && line[x] == value)
                    ++x;
                if (qAlpha(value) != 0xFF) {
                    kept->m_refused = true; // not what an opaque pen sets: drawn as usual
                    kept->m_runs.clear();
                    return false;
                }
                kept->m_runs.push_back(
                    {y + area.top(), from + area.left(), x + area.left(), value});
            }
        }
        kept->m_bounds = area;
        kept->m_built = true;
    }
    // The runs are written below without any clipping, so their whole area has to lie inside the
    // bitmap and the present clip at each replay.
    if (!allowed.contains(kept->m_bounds))
        return false;
    // The view was opened over the bitmap's own memory by the empty Paint call above, so this
    // writes straight to the bitmap. Only opaque pixels are written, which leaves the record of
    // opaque pixels true.
    uchar* const pixels = m_opaqueView.bits();
    const qsizetype bytesPerLine = m_opaqueView.bytesPerLine();
    for (const KeptStroke::Run& run : kept->m_runs) {
        auto* row = reinterpret_cast<QRgb*>(pixels + run.m_y * bytesPerLine);
        std::fill(row + run.m_from, row + run.m_to, run.m_value);
    }
    return true;
}

// The area that can be drawn on, in the coordinates Paint gives its drawing. A graphics without a
// target, or with a DC handle that is no longer valid, has an empty one.
QRectF GpGraphics::DeviceBounds() const
{
    if (m_image)
        return QRectF(0, 0, m_image->width(), m_image->height());
    if (m_metafile)
        return m_metafile->m_frame;
    if (m_hdc) {
        auto* dc = platform::internal::Handle<platform::internal::DC>(m_hdc);
        if (dc) {
            const QRegion clip = platform::internal::EffectiveClip(*dc);
            // Paint moves drawing by this offset, so the DC's clip is moved the other way: with a
            // viewport origin of (20,10), device pixel (20,10) is (0,0) here.
            const QPoint org(dc->m_s.m_viewportOrg.x - dc->m_s.m_windowOrg.x,
                             dc->m_s.m_viewportOrg.y - dc->m_s.m_windowOrg.y);
            return QRectF(clip.boundingRect().translated(-org));
        }
    }
    return {};
}

// Runs a drawing function on whatever the graphics draws on, with the settings applied. opaque
// says that the drawing sets only opaque pixels, whatever lies below; keepsState that it leaves
// the painter's state unchanged; solidBlend that it may blend on the premultiplied view over
// opaque pixels. A wrong promise shows up in later drawings, since the painters stay open. Without
// a target the answer is GenericError.
GpStatus GpGraphics::Paint(const std::function<void(QPainter&)>& draw, bool opaque, bool keepsState,
                           const QFont* font, bool solidBlend)
{
    // For painters set up for a single call. The route that keeps its state sets the font together
    // with the settings instead, and then calls draw directly.
    const std::function<void(QPainter&)> drawInFont = [&](QPainter& p) {
        if (font)
            p.setFont(*font);
        draw(p);
    };
    if (m_image) {
        if (m_bitmap && m_bitmap->m_locked)
            return ObjectBusy;
        if (m_dcOut || (m_bitmap && m_bitmap->m_dcGraphics)) {
            // A DC handed out paints these pixels too: no painter may stay open meanwhile.
            QPainter p(m_image);
            SetupPainter(p, *this);
            drawInFont(p);
            return Ok;
        }
        if (!m_painter || !m_painter->isActive()) {
            // Clears away a painter that is no longer active, along with the view and the kept
            // state that belonged to it.
            EndPainting();
            if (m_bitmap)
                m_bitmap->EndPainting(); // another graphics of the same bitmap
            m_painter = std::make_unique<QPainter>(m_image);
            if (!m_painter->isActive()) {
                m_painter.reset();
                return Ok; // nothing to draw on, as a painter that fails to begin draws nothing
            }
            if (m_bitmap)
                m_bitmap->m_painting = this;
        }
        QPainter* painter = m_painter.get();
        Applied* applied = &m_applied;
        // Asked only now because BlendsOverOpaque requires this graphics to be the one painting on
        // the bitmap, which has just been arranged.
        const bool overOpaque = !opaque && solidBlend && BlendsOverOpaque();
        if (!opaque && m_s.m_compositing == CompositingModeSourceCopy)
            m_opaqueArea = QRect(); // may write translucent pixels
        // The view reads the same bytes as premultiplied colours, the format Qt's raster painter
        // blends in directly. This holds only while the pixels written are opaque, where both
        // formats agree.
        if ((opaque || overOpaque) && m_image->format() == QImage::Format_ARGB32) {
            if (!m_opaquePainter) {
                m_opaqueView = QImage(m_image->bits(), m_image->width(), m_image->height(),
                                      m_image->bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
                m_opaquePainter = std::make_unique<QPainter>(&m_opaqueView);
            }
            // If the second painter could not begin, the ordinary one stays chosen.
            if (m_opaquePainter->isActive()) {
                painter = m_opaquePainter.get();
                applied = &m_opaqueApplied;
            }
        }
        QPainter& p = *painter;
        if (keepsState) {
            // A call without a font does not mind one left by an earlier call; only a different
            // font asks for a new setup.
            const bool otherFont = font && !(applied->m_font && *applied->m_font == *font);
            if (!applied->m_active || !(applied->m_settings == m_s) || otherFont) {
                // Restoring before saving again leaves one saved level at most, however often the
                // settings change.
                if (applied->m_active)
                    p.restore();
                p.save();
                SetupPainter(p, *this);
                applied->m_active = true;
                applied->m_settings = m_s;
                applied->m_font.reset();
                if (font) {
                    p.setFont(*font);
                    applied->m_font = *font;
                }
            }
            draw(p);
            return Ok;
        }
        // The painter goes back to its plain state first, so this drawing does not add its clip
        // and transform to those kept. The next call that keeps its state will set them up again.
        if (applied->m_active) {
            p.restore();
            applied->m_active = false;
            applied->m_font.reset();
        }
        p.save();
        SetupPainter(p, *this);
        drawInFont(p);
        p.restore();
        return Ok;
    }
    if (m_metafile) {
        if (!m_metafile->m_recording)
            return WrongState;
        QPainter& p = *m_metafile->Recorder();
        p.save();
        // The frame is set as the clip first, so that the clip of the graphics narrows it in
        // SetupPainter.
        if (!m_metafile->m_frame.isEmpty())
            p.setClipRect(m_metafile->m_frame);
        SetupPainter(p, *this);
        drawInFont(p);
        p.restore();
        return Ok;
    }
    if (m_hdc) {
        auto* dc = platform::internal::Handle<platform::internal::DC>(m_hdc);
        if (!dc)
            return InvalidParameter;
        const POINT vp = dc->m_s.m_viewportOrg, wo = dc->m_s.m_windowOrg;
        platform::internal::PaintOn(
            *dc,
            [&](QPainter& p) {
                // The DC's origins move GDI+ drawing as they move GDI's; its scaling does not.
                p.translate(vp.x - wo.x, vp.y - wo.y);
                SetupPainter(p, *this);
                // A string drawn as text needs its font here as much as on a bitmap.
                drawInFont(p);
            },
            false);
        return Ok;
    }
    return GenericError;
}

namespace DllExports {

// Refuses null arguments and versions other than 1 and 2 before anything is set up. The token is
// the same for each caller, so it does not tell them apart.
Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                             GdiplusStartupOutput* output)
{
    if (!token || !input)
        return InvalidParameter;
    if (input->GdiplusVersion < 1 || input->GdiplusVersion > 2)
        return UnsupportedGdiplusVersion;
    platform::internal::EnsureGuiApplication(); // fonts and painting need Qt's GUI side
    g_started = true;
    *token = 1;
    if (output) {
        // No hook functions are offered, and the caller's structure is not left with undefined
        // pointers.
        output->NotificationHook = nullptr;
        output->NotificationUnhook = nullptr;
    }
    return Ok;
}

void WINAPI GdiplusShutdown(ULONG_PTR)
{
    g_started = false;
}

// Returns null when memory runs out instead of throwing through a C interface. The memory is to be
// given back with GdipFree, which uses the matching delete.
void* WINAPI GdipAlloc(size_t size)
{
    return ::operator new(size, std::nothrow);
}

void WINAPI GdipFree(void* ptr)
{
    ::operator delete(ptr);
}

// The DC stays the caller's: the graphics only remembers the handle, and deleting the graphics
// does not release it. The result is set to null before the check, so a failed call does not leave
// an old pointer behind.
GpStatus WINAPI GdipCreateFromHDC(HDC hdc, GpGraphics** graphics)
{
    if (!graphics)
        return InvalidParameter;
    *graphics = nullptr;
    if (!platform::internal::Handle<platform::internal::DC>(hdc))
        return OutOfMemory; // what GDI+ answers for a handle that is not a DC
    auto* g = new GpGraphics;
    g->m_hdc = hdc;
    *graphics = g;
    return Ok;
}

GpStatus WINAPI GdipCreateFromHDC2(HDC hdc, HANDLE, GpGraphics** graphics)
{
    return GdipCreateFromHDC(hdc, graphics);
}

// The DC is fetched here, and storing the window lets GdipDeleteGraphics release it, unlike a DC
// passed in by the caller.
GpStatus WINAPI GdipCreateFromHWND(HWND hwnd, GpGraphics** graphics)
{
    if (!graphics)
        return InvalidParameter;
    *graphics = nullptr;
    HDC hdc = GetDC(hwnd);
    if (!hdc)
        return OutOfMemory;
    auto* g = new GpGraphics;
    g->m_hdc = hdc;
    g->m_hwnd = hwnd;
    *graphics = g;
    return Ok;
}

// No painter is begun here; Paint does that at the first drawing. The graphics points into the
// bitmap without owning it, and the bitmap's destructor ends a painter still open on its pixels.
GpStatus WINAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics)
{
    if (!image || !graphics)
        return InvalidParameter;
    *graphics = nullptr;
    auto* g = new GpGraphics;
    if (auto* bitmap = dynamic_cast<GpBitmap*>(image)) {
        if (IsIndexedPixelFormat(bitmap->m_format) || bitmap->m_image.isNull()
            || bitmap->m_image.format() == QImage::Format_Indexed8
            || bitmap->m_image.format() == QImage::Format_Mono) {
            delete g;
            return OutOfMemory; // GDI+ cannot draw on indexed pixels either
        }
        g->m_image = &bitmap->m_image;
        g->m_bitmap = bitmap;
    } else if (auto* metafile = dynamic_cast<GpMetafile*>(image)) {
        // A metafile can be drawn on only while it is being recorded.
        if (!metafile->m_recording) {
            delete g;
            return OutOfMemory;
        }
        g->m_metafile = metafile;
    }
    *graphics = g;
    return Ok;
}

// The window's DC is released and the recording finished while the graphics still exists; its
// destructor then ends the painters it holds.
GpStatus WINAPI GdipDeleteGraphics(GpGraphics* graphics)
{
    if (!graphics)
        return InvalidParameter;
    if (graphics->m_hwnd)
        ReleaseDC(graphics->m_hwnd, graphics->m_hdc);
    if (graphics->m_metafile)
        graphics->m_metafile->FinishRecording();
    delete graphics;
    return Ok;
}

// Hands out one DC at a time. A graphics made on a DC returns that same handle; for an image a new
// DC over its pixels is made, which GdipReleaseDC deletes.
GpStatus WINAPI GdipGetDC(GpGraphics* graphics, HDC* hdc)
{
    if (!graphics || !hdc)
        return InvalidParameter;
    if (graphics->m_dcOut)
        return ObjectBusy;
    if (graphics->m_hdc) {
        *hdc = graphics->m_hdc;
    } else if (graphics->m_image) {
        // The DC paints the same pixels with a painter of its own.
        if (graphics->m_bitmap) {
            // Whichever graphics holds the bitmap's painter has to let go before the DC draws. The
            // mark in m_dcGraphics then makes Paint use a painter for one call only, in each
            // graphics of this bitmap.
            graphics->m_bitmap->EndPainting();
            graphics->m_bitmap->m_dcGraphics = graphics;
        }
        graphics->EndPainting();
        *hdc = platform::internal::CreateImageDC(graphics->m_image, QPoint(0, 0), nullptr, nullptr);
    } else {
        return NotImplemented;
    }
    graphics->m_dcOut = true;
    return Ok;
}

GpStatus WINAPI GdipReleaseDC(GpGraphics* graphics, HDC hdc)
{
    if (!graphics || !graphics->m_dcOut)
        return InvalidParameter;
    // A DC made for an image is deleted here. A graphics with a DC of its own accepts only that
    // same handle back, and on a mismatch the DC still counts as handed out.
    if (!graphics->m_hdc)
        DeleteDC(hdc);
    else if (hdc != graphics->m_hdc)
        return InvalidParameter;
    // From here on Paint may keep a painter open again. GdipGetDC had dropped the record of opaque
    // pixels, so whatever the DC drew is not mistaken for opaque.
    graphics->m_dcOut = false;
    if (graphics->m_bitmap && graphics->m_bitmap->m_dcGraphics == graphics)
        graphics->m_bitmap->m_dcGraphics = nullptr;
    return Ok;
}

GpStatus WINAPI GdipFlush(GpGraphics* graphics, INT)
{
    // Drawing reaches the pixels at once; the painter kept open holds nothing back.
    return graphics ? Ok : InvalidParameter;
}

// Makes a setter and getter that store a value as it is, without a range check; settings that need
// one are written out below. Setters touch only m_s: Paint compares it with the settings last
// applied and sets the painter up again when they differ.
#define GDIP_SETTING(Name, Type, member)                                                           \
    GpStatus WINAPI GdipSet##Name(GpGraphics* graphics, Type value)                                \
    {                                                                                              \
        if (!graphics)                                                                             \
            return InvalidParameter;                                                               \
        graphics->m_s.member = value;                                                              \
        return Ok;                                                                                 \
    }                                                                                              \
    GpStatus WINAPI GdipGet##Name(GpGraphics* graphics, Type* value)                               \
    {                                                                                              \
        if (!graphics || !value)                                                                   \
            return InvalidParameter;                                                               \
        *value = graphics->m_s.member;                                                             \
        return Ok;                                                                                 \
    }

GDIP_SETTING(TextRenderingHint, TextRenderingHint, m_textHint)
GDIP_SETTING(CompositingMode, CompositingMode, m_compositing)
GDIP_SETTING(CompositingQuality, CompositingQuality, m_compositingQuality)
GDIP_SETTING(PixelOffsetMode, PixelOffsetMode, m_pixelOffset)

GpStatus WINAPI GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode)
{
    if (!graphics || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8)
        return InvalidParameter;
    // Default and high speed draw without anti-aliasing; high quality with.
    graphics->m_s.m_smoothing = mode;
    return Ok;
}

GpStatus WINAPI GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode)
{
    if (!graphics || !mode)
        return InvalidParameter;
    *mode = graphics->m_s.m_smoothing;
    return Ok;
}

GpStatus WINAPI GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode)
{
    if (!graphics || mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic)
        return InvalidParameter;
    // The general modes are stored as the concrete ones they stand for, so the getter may return
    // another mode than the one set: bilinear after Default, for example.
    if (mode == InterpolationModeDefault || mode == InterpolationModeLowQuality)
        mode = InterpolationModeBilinear;
    else if (mode == InterpolationModeHighQuality)
        mode = InterpolationModeHighQualityBicubic;
    graphics->m_s.m_interpolation = mode;
    return Ok;
}

GpStatus WINAPI GdipGetInterpolationMode(GpGraphics* graphics, InterpolationMode* mode)
{
    if (!graphics || !mode)
        return InvalidParameter;
    *mode = graphics->m_s.m_interpolation;
    return Ok;
}

GpStatus WINAPI GdipSetPageUnit(GpGraphics* graphics, GpUnit unit)
{
    // The world unit is refused along with those out of range: the page unit has to say how world
    // units become pixels.
    if (!graphics || unit <= UnitWorld || unit > UnitMillimeter)
        return InvalidParameter;
    graphics->m_s.m_pageUnit = unit;
    return Ok;
}

GpStatus WINAPI GdipGetPageUnit(GpGraphics* graphics, GpUnit* unit)
{
    if (!graphics || !unit)
        return InvalidParameter;
    *unit = graphics->m_s.m_pageUnit;
    return Ok;
}

GpStatus WINAPI GdipSetPageScale(GpGraphics* graphics, REAL scale)
{
    // Written as a negation so that an undefined number is refused too, not just zero and negative
    // scales. A scale of zero would leave a transform that cannot be inverted.
    if (!graphics || !(scale > 0) || scale > 1000000000)
        return InvalidParameter;
    graphics->m_s.m_pageScale = scale;
    return Ok;
}

GpStatus WINAPI GdipGetPageScale(GpGraphics* graphics, REAL* scale)
{
    if (!graphics || !scale)
        return InvalidParameter;
    *scale = graphics->m_s.m_pageScale;
    return Ok;
}

// Only a bitmap has a resolution of its own here; any other target reports 96.
GpStatus WINAPI GdipGetDpiX(GpGraphics* graphics, REAL* dpi)
{
    if (!graphics || !dpi)
        return InvalidParameter;
    *dpi = graphics->m_bitmap ? graphics->m_bitmap->m_dpiX : 96.0f;
    return Ok;
}

GpStatus WINAPI GdipGetDpiY(GpGraphics* graphics, REAL* dpi)
{
    if (!graphics || !dpi)
        return InvalidParameter;
    *dpi = graphics->m_bitmap ? graphics->m_bitmap->m_dpiY : 96.0f;
    return Ok;
}

// The matrix is copied, so changing it later does not move the graphics. The clip stays where it
// is, since it is held in device coordinates.
GpStatus WINAPI GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix)
{
    if (!graphics || !matrix)
        return InvalidParameter;
    graphics->m_s.m_world = matrix->m_m;
    return Ok;
}

GpStatus WINAPI GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix)
{
    if (!graphics || !matrix)
        return InvalidParameter;
    matrix->m_m = graphics->m_s.m_world;
    return Ok;
}

GpStatus WINAPI GdipResetWorldTransform(GpGraphics* graphics)
{
    if (!graphics)
        return InvalidParameter;
    graphics->m_s.m_world.reset();
    return Ok;
}

// Qt multiplies row vectors: "prepend" (the new operation first) is new * old.
static void Combine(QTransform& target, const QTransform& m, MatrixOrder order)
{
    // With a world that doubles and a new move by 10, the point 1 goes to (1 + 10) * 2 = 22 when
    // prepended and to 1 * 2 + 10 = 12 when appended.
    target = order == MatrixOrderAppend ? target * m : m * target;
}

GpStatus WINAPI GdipMultiplyWorldTransform(GpGraphics* graphics, const GpMatrix* matrix,
                                           MatrixOrder order)
{
    if (!graphics || !matrix)
        return InvalidParameter;
    Combine(graphics->m_s.m_world, matrix->m_m, order);
    return Ok;
}

GpStatus WINAPI GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy,
                                            MatrixOrder order)
{
    if (!graphics)
        return InvalidParameter;
    Combine(graphics->m_s.m_world, QTransform::fromTranslate(dx, dy), order);
    return Ok;
}

GpStatus WINAPI GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, MatrixOrder order)
{
    if (!graphics)
        return InvalidParameter;
    Combine(graphics->m_s.m_world, QTransform::fromScale(sx, sy), order);
    return Ok;
}

GpStatus WINAPI GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, MatrixOrder order)
{
    if (!graphics)
        return InvalidParameter;
    // The angle is in degrees and, with y pointing down, turns clockwise in Qt as in GDI+, so it
    // is not negated as the angles in ArcPath are.
    QTransform r;
    r.rotate(angle);
    Combine(graphics->m_s.m_world, r, order);
    return Ok;
}

namespace {

// The way in which the calls that set or combine a clip do so. The shape comes in world
// coordinates and is mapped to device pixels with the transform of this moment, so later changes
// of the transform leave the clip alone.
GpStatus SetClip(GpGraphics* graphics, const QPainterPath& world, bool infinite, CombineMode mode)
{
    if (!graphics)
        return InvalidParameter;
    // A region can say that it has no bounds while m_clip says so by being absent, so the two
    // forms are translated here and back again below.
    GpRegion current;
    if (graphics->m_s.m_clip)
        current.SetPath(*graphics->m_s.m_clip);
    else
        current.SetInfinite();
    const QPainterPath device = graphics->DeviceTransform().map(world);
    current.Combine(device, infinite, mode);
    if (current.m_infinite)
        graphics->m_s.m_clip.reset();
    else
        graphics->m_s.m_clip = current.Path();
    return Ok;
}

} // namespace

GpStatus WINAPI GdipSetClipGraphics(GpGraphics* graphics, GpGraphics* src, CombineMode mode)
{
    if (!graphics || !src)
        return InvalidParameter;
    // A source without a clip counts as an infinite region, so the mode still has its effect.
    if (!src->m_s.m_clip)
        return SetClip(graphics, QPainterPath(), true, mode);
    bool ok = false;
    // The source's clip is already in device pixels. It is taken back through this graphics'
    // transform because SetClip will map it forward again; the two cancel out.
    const QTransform inv = graphics->DeviceTransform().inverted(&ok);
    return SetClip(graphics, inv.map(*src->m_s.m_clip), false, mode);
}

GpStatus WINAPI GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height,
                                CombineMode mode)
{
    QPainterPath path;
    // A negative width or height covers the other side of the point: x 10 with width -4 clips from
    // 6 to 10.
    path.addRect(QRectF(x, y, width, height).normalized());
    return SetClip(graphics, path, false, mode);
}

GpStatus WINAPI GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height,
                                 CombineMode mode)
{
    return GdipSetClipRect(graphics, x, y, width, height, mode);
}

GpStatus WINAPI GdipSetClipPath(GpGraphics* graphics, GpPath* path, CombineMode mode)
{
    if (!path)
        return InvalidParameter;
    return SetClip(graphics, path->ToQPath(), false, mode);
}

GpStatus WINAPI GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, CombineMode mode)
{
    if (!region)
        return InvalidParameter;
    return SetClip(graphics, region->Path(), region->m_infinite, mode);
}

GpStatus WINAPI GdipSetClipHrgn(GpGraphics* graphics, HRGN hRgn, CombineMode mode)
{
    QRegion* region = platform::internal::RegionOf(hRgn);
    if (!graphics || !region)
        return InvalidParameter;
    // A GDI region is in device pixels.
    QPainterPath device;
    device.addRegion(*region);
    bool ok = false;
    const QTransform inv = graphics->DeviceTransform().inverted(&ok);
    // SetClip adds the half-pixel shift along with the rest of the transform. Moving the region by
    // half a pixel first keeps that shift in the result: pixels 0 to 10 end as 0.5 to 10.5, just
    // as a clip rectangle of those numbers does without a world transform.
    QTransform unshifted = inv;
    if (graphics->HalfPixelShift())
        unshifted = QTransform::fromTranslate(0.5, 0.5) * inv;
    return SetClip(graphics, unshifted.map(device), false, mode);
}

GpStatus WINAPI GdipResetClip(GpGraphics* graphics)
{
    if (!graphics)
        return InvalidParameter;
    graphics->m_s.m_clip.reset();
    return Ok;
}

GpStatus WINAPI GdipTranslateClip(GpGraphics* graphics, REAL dx, REAL dy)
{
    if (!graphics)
        return InvalidParameter;
    if (graphics->m_s.m_clip) {
        const QTransform t = graphics->DeviceTransform();
        // The difference of two mapped points leaves out the transform's own offset. With a scale
        // of 2 and an offset of 100, a move by 5 gives 110 - 100 = 10 device pixels.
        const QPointF d = t.map(QPointF(dx, dy)) - t.map(QPointF(0, 0));
        graphics->m_s.m_clip->translate(d);
    }
    return Ok;
}

GpStatus WINAPI GdipTranslateClipI(GpGraphics* graphics, INT dx, INT dy)
{
    return GdipTranslateClip(graphics, dx, dy);
}

GpStatus WINAPI GdipGetClip(GpGraphics* graphics, GpRegion* region)
{
    if (!graphics || !region)
        return InvalidParameter;
    // An absent clip is reported as an infinite region and not as the large square that
    // ClipInWorld would give.
    if (!graphics->m_s.m_clip) {
        region->SetInfinite();
        return Ok;
    }
    region->SetPath(ClipInWorld(*graphics));
    return Ok;
}

GpStatus WINAPI GdipGetClipBounds(GpGraphics* graphics, RectF* rect)
{
    if (!graphics || !rect)
        return InvalidParameter;
    const QRectF r = ClipInWorld(*graphics).boundingRect();
    *rect = RectF(r.x(), r.y(), r.width(), r.height());
    return Ok;
}

GpStatus WINAPI GdipGetClipBoundsI(GpGraphics* graphics, Rect* rect)
{
    RectF r;
    const GpStatus status = GdipGetClipBounds(graphics, &r);
    if (status == Ok && rect)
        *rect = Rect(static_cast<INT>(std::floor(r.X)), static_cast<INT>(std::floor(r.Y)),
                     static_cast<INT>(std::ceil(r.Width)), static_cast<INT>(std::ceil(r.Height)));
    return status;
}

// No clip means no limit and so is not empty. A clip whose bounds lack width or height is.
GpStatus WINAPI GdipIsClipEmpty(GpGraphics* graphics, BOOL* result)
{
    if (!graphics || !result)
        return InvalidParameter;
    *result = graphics->m_s.m_clip && graphics->m_s.m_clip->boundingRect().isEmpty();
    return Ok;
}

// Cuts the drawable area by the clip in device pixels and takes the bounds of the result back to
// world coordinates.
GpStatus WINAPI GdipGetVisibleClipBounds(GpGraphics* graphics, RectF* rect)
{
    if (!graphics || !rect)
        return InvalidParameter;
    QPainterPath device;
    QRectF bounds = graphics->DeviceBounds();
    device.addRect(bounds);
    if (graphics->m_s.m_clip)
        device = device.intersected(*graphics->m_s.m_clip);
    bool ok = false;
    const QTransform inv = graphics->DeviceTransform().inverted(&ok);
    QTransform unshifted = inv;
    if (graphics->HalfPixelShift())
        unshifted = QTransform::fromTranslate(0.5, 0.5) * inv;
    // The stored clip already contains the half-pixel shift, so the plain inverse takes it out
    // again. The target's own bounds never had it, and the other transform adds it first: a bitmap
    // from 0 to 100 is reported as 0 to 100, not as -0.5 to 99.5.
    const QRectF r = (graphics->m_s.m_clip ? inv : unshifted).map(device).boundingRect();
    *rect = RectF(r.x(), r.y(), r.width(), r.height());
    return Ok;
}

GpStatus WINAPI GdipGetVisibleClipBoundsI(GpGraphics* graphics, Rect* rect)
{
    RectF r;
    const GpStatus status = GdipGetVisibleClipBounds(graphics, &r);
    // Rounds to the nearest whole number, so small errors from the inverse transform do not turn
    // 100 into 99 or 101.
    if (status == Ok && rect)
        *rect =
            Rect(static_cast<INT>(std::lround(r.X)), static_cast<INT>(std::lround(r.Y)),
                 static_cast<INT>(std::lround(r.Width)), static_cast<INT>(std::lround(r.Height)));
    return status;
}

GpStatus WINAPI GdipIsVisiblePoint(GpGraphics* graphics, REAL x, REAL y, BOOL* result)
{
    if (!graphics || !result)
        return InvalidParameter;
    // Tested in device pixels, where both the bounds and the clip are held.
    const QPointF p = graphics->DeviceTransform().map(QPointF(x, y));
    *result = graphics->DeviceBounds().contains(p)
              && (!graphics->m_s.m_clip || graphics->m_s.m_clip->contains(p));
    return Ok;
}

GpStatus WINAPI GdipIsVisibleRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height,
                                  BOOL* result)
{
    if (!graphics || !result)
        return InvalidParameter;
    // A rotated rectangle is tested by its bounding box, so the answer can be true for one that
    // only comes near the visible area.
    const QRectF r = graphics->DeviceTransform().mapRect(QRectF(x, y, width, height));
    *result = graphics->DeviceBounds().intersects(r)
              && (!graphics->m_s.m_clip || ClipIntersects(*graphics->m_s.m_clip, r));
    return Ok;
}

// Keeps a copy of all settings in m_s, clip and transform included, under a number that grows with
// each save, so states of one graphics are told apart.
GpStatus WINAPI GdipSaveGraphics(GpGraphics* graphics, GraphicsState* state)
{
    if (!graphics || !state)
        return InvalidParameter;
    *state = graphics->m_nextState++;
    graphics->m_saved.emplace_back(*state, graphics->m_s);
    return Ok;
}

GpStatus WINAPI GdipRestoreGraphics(GpGraphics* graphics, GraphicsState state)
{
    if (!graphics)
        return InvalidParameter;
    auto& saved = graphics->m_saved;
    // Searches from the newest state back. The state restored is removed together with those after
    // it: with 1, 2 and 3 saved, restoring 2 leaves only 1.
    for (size_t i = saved.size(); i-- > 0;) {
        if (saved[i].first == state) {
            graphics->m_s = saved[i].second;
            saved.resize(i); // states saved after it are gone too
            return Ok;
        }
    }
    return Ok; // an unknown state is ignored, as GDI+ does
}

GpStatus WINAPI GdipTransformPoints(GpGraphics* graphics, INT destSpace, INT srcSpace,
                                    PointF* points, INT count)
{
    // Spaces: 0 world, 1 page, 2 device.
    if (!graphics || !points || count <= 0 || destSpace < 0 || destSpace > 2 || srcSpace < 0
        || srcSpace > 2)
        return InvalidParameter;
    const QTransform world = graphics->m_s.m_world, page = graphics->PageTransform();
    // Leads from each space to device pixels. The half-pixel shift is left out, as it belongs to
    // drawing and not to the coordinates a caller sees.
    auto toDevice = [&](int space) {
        return space == 0 ? world * page : space == 1 ? page : QTransform();
    };
    bool ok = false;
    // Goes from the source to the device and from there back to the destination. From world to
    // page the page part cancels out: with a world scale of 2, the point 5 becomes 10. If the
    // destination cannot be inverted, the points are left untouched.
    const QTransform t = toDevice(srcSpace) * toDevice(destSpace).inverted(&ok);
    if (!ok)
        return InvalidParameter;
    for (INT i = 0; i < count; ++i) {
        const QPointF p = t.map(QPointF(points[i].X, points[i].Y));
        points[i] = PointF(p.x(), p.y());
    }
    return Ok;
}

GpStatus WINAPI GdipGraphicsClear(GpGraphics* graphics, ARGB color)
{
    if (!graphics)
        return InvalidParameter;
    if ((color >> 24) != 0xFF)
        graphics->m_opaqueArea = QRect(); // before: translucent pixels need the straight painter
    const GpStatus status = graphics->Paint([&](QPainter& p) {
        // The whole target gets the colour whatever the transform and compositing mode, so both
        // are overridden here. The clip set by Paint stays in force and limits the oversized
        // rectangle.
        p.resetTransform();
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRectF(-1e6, -1e6, 2e6, 2e6), ToQColor(color));
    });
    // After painting, because Cleared checks that this graphics holds the bitmap's painter, which
    // Paint arranges.
    if (status == Ok)
        graphics->Cleared(color);
    return status;
}

GpStatus WINAPI GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    QPainterPath path(QPointF(x1, y1));
    path.lineTo(x2, y2);
    return DrawPathWith(graphics, pen, path);
}

GpStatus WINAPI GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2)
{
    return GdipDrawLine(graphics, pen, x1, y1, x2, y2);
}

// Like the shape calls after it, checks only its own points here; a null graphics or pen is
// refused in DrawPathWith.
GpStatus WINAPI GdipDrawLines(GpGraphics* graphics, GpPen* pen, const PointF* points, INT count)
{
    if (!points || count < 2)
        return InvalidParameter;
    return DrawPathWith(graphics, pen,
                        PolygonPath(ToQPoints(points, count), false, FillModeAlternate));
}

GpStatus WINAPI GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const Point* points, INT count)
{
    if (!points || count < 2)
        return InvalidParameter;
    return DrawPathWith(graphics, pen,
                        PolygonPath(ToQPoints(points, count), false, FillModeAlternate));
}

GpStatus WINAPI GdipDrawArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                            REAL height, REAL startAngle, REAL sweepAngle)
{
    // An arc or pie without width or height is refused, while the ellipse calls pass such a size
    // on.
    if (width <= 0 || height <= 0)
        return InvalidParameter;
    return DrawPathWith(graphics, pen, ArcPath(x, y, width, height, startAngle, sweepAngle, false));
}

GpStatus WINAPI GdipDrawArcI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height,
                             REAL startAngle, REAL sweepAngle)
{
    return GdipDrawArc(graphics, pen, x, y, width, height, startAngle, sweepAngle);
}

GpStatus WINAPI GdipDrawBezier(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2,
                               REAL x3, REAL y3, REAL x4, REAL y4)
{
    return DrawPathWith(graphics, pen, BezierPath({{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}}));
}

GpStatus WINAPI GdipDrawBezierI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2,
                                INT x3, INT y3, INT x4, INT y4)
{
    return GdipDrawBezier(graphics, pen, x1, y1, x2, y2, x3, y3, x4, y4);
}

GpStatus WINAPI GdipDrawBeziers(GpGraphics* graphics, GpPen* pen, const PointF* points, INT count)
{
    // One start point and three points for each curve: 4, 7 and 10 are accepted, 5 and 6 are not.
    // This is also what keeps BezierPath from leaving points out.
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return InvalidParameter;
    return DrawPathWith(graphics, pen, BezierPath(ToQPoints(points, count)));
}

GpStatus WINAPI GdipDrawBeziersI(GpGraphics* graphics, GpPen* pen, const Point* points, INT count)
{
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return InvalidParameter;
    return DrawPathWith(graphics, pen, BezierPath(ToQPoints(points, count)));
}

GpStatus WINAPI GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                                  REAL height)
{
    RectF rect(x, y, width, height);
    return GdipDrawRectangles(graphics, pen, &rect, 1);
}

GpStatus WINAPI GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width,
                                   INT height)
{
    return GdipDrawRectangle(graphics, pen, x, y, width, height);
}

GpStatus WINAPI GdipDrawRectangles(GpGraphics* graphics, GpPen* pen, const RectF* rects, INT count)
{
    if (!rects || count <= 0)
        return InvalidParameter;
    return DrawPathWith(graphics, pen, RectPath(rects, count));
}

GpStatus WINAPI GdipDrawRectanglesI(GpGraphics* graphics, GpPen* pen, const Rect* rects, INT count)
{
    if (!rects || count <= 0)
        return InvalidParameter;
    // Held in a local because the pointer passed on must stay valid until the drawing is done.
    const auto r = ToRectF(rects, count);
    return GdipDrawRectangles(graphics, pen, r.data(), count);
}

GpStatus WINAPI GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                                REAL height)
{
    return DrawPathWith(graphics, pen, EllipsePath(x, y, width, height));
}

GpStatus WINAPI GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width,
                                 INT height)
{
    return GdipDrawEllipse(graphics, pen, x, y, width, height);
}

GpStatus WINAPI GdipDrawPie(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                            REAL height, REAL startAngle, REAL sweepAngle)
{
    if (width <= 0 || height <= 0)
        return InvalidParameter;
    return DrawPathWith(graphics, pen, ArcPath(x, y, width, height, startAngle, sweepAngle, true));
}

GpStatus WINAPI GdipDrawPieI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height,
                             REAL startAngle, REAL sweepAngle)
{
    return GdipDrawPie(graphics, pen, x, y, width, height, startAngle, sweepAngle);
}

GpStatus WINAPI GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const PointF* points, INT count)
{
    // Two points are enough for an outline: the line is drawn there and back. Filling treats fewer
    // than three differently.
    if (!points || count < 2)
        return InvalidParameter;
    return DrawPathWith(graphics, pen,
                        PolygonPath(ToQPoints(points, count), true, FillModeAlternate));
}

GpStatus WINAPI GdipDrawPolygonI(GpGraphics* graphics, GpPen* pen, const Point* points, INT count)
{
    if (!points || count < 2)
        return InvalidParameter;
    return DrawPathWith(graphics, pen,
                        PolygonPath(ToQPoints(points, count), true, FillModeAlternate));
}

GpStatus WINAPI GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path)
{
    if (!path)
        return InvalidParameter;
    // The outline is built once, for the attempt to replay a kept stroke and for the ordinary
    // drawing that follows when StrokeKept returns false. That function does not check its
    // arguments for null, hence the tests before it.
    const QPainterPath outline = path->ToQPath();
    if (graphics && pen && graphics->StrokeKept(*pen, *path, outline))
        return Ok;
    return DrawPathWith(graphics, pen, outline);
}

GpStatus WINAPI GdipDrawCurve2(GpGraphics* graphics, GpPen* pen, const PointF* points, INT count,
                               REAL tension)
{
    if (!points || count < 2)
        return InvalidParameter;
    return DrawPathWith(graphics, pen,
                        BezierPath(CurveToBeziers(ToQPoints(points, count), tension, false)));
}

GpStatus WINAPI GdipDrawCurve2I(GpGraphics* graphics, GpPen* pen, const Point* points, INT count,
                                REAL tension)
{
    if (!points || count < 2)
        return InvalidParameter;
    return DrawPathWith(graphics, pen,
                        BezierPath(CurveToBeziers(ToQPoints(points, count), tension, false)));
}

GpStatus WINAPI GdipDrawCurve(GpGraphics* graphics, GpPen* pen, const PointF* points, INT count)
{
    // 0.5 is the tension used whenever the caller names none, for open and closed curves alike.
    return GdipDrawCurve2(graphics, pen, points, count, 0.5f);
}

GpStatus WINAPI GdipDrawCurveI(GpGraphics* graphics, GpPen* pen, const Point* points, INT count)
{
    return GdipDrawCurve2I(graphics, pen, points, count, 0.5f);
}

GpStatus WINAPI GdipDrawClosedCurve2(GpGraphics* graphics, GpPen* pen, const PointF* points,
                                     INT count, REAL tension)
{
    // A closed curve needs three points, where an open one makes do with two.
    if (!points || count < 3)
        return InvalidParameter;
    return DrawPathWith(graphics, pen,
                        BezierPath(CurveToBeziers(ToQPoints(points, count), tension, true), true));
}

GpStatus WINAPI GdipDrawClosedCurve2I(GpGraphics* graphics, GpPen* pen, const Point* points,
                                      INT count, REAL tension)
{
    if (!points || count < 3)
        return InvalidParameter;
    return DrawPathWith(graphics, pen,
                        BezierPath(CurveToBeziers(ToQPoints(points, count), tension, true), true));
}

GpStatus WINAPI GdipDrawClosedCurve(GpGraphics* graphics, GpPen* pen, const PointF* points,
                                    INT count)
{
    return GdipDrawClosedCurve2(graphics, pen, points, count, 0.5f);
}

GpStatus WINAPI GdipDrawClosedCurveI(GpGraphics* graphics, GpPen* pen, const Point* points,
                                     INT count)
{
    return GdipDrawClosedCurve2I(graphics, pen, points, count, 0.5f);
}

GpStatus WINAPI GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                  REAL height)
{
    RectF rect(x, y, width, height);
    return GdipFillRectangles(graphics, brush, &rect, 1);
}

GpStatus WINAPI GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                                   INT height)
{
    return GdipFillRectangle(graphics, brush, x, y, width, height);
}

GpStatus WINAPI GdipFillRectangles(GpGraphics* graphics, GpBrush* brush, const RectF* rects,
                                   INT count)
{
    if (!rects || count <= 0)
        return InvalidParameter;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill); // overlapping rectangles fill once
    for (INT i = 0; i < count; ++i)
        path.addRect(QRectF(rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height));
    return FillPathWith(graphics, brush, path);
}

GpStatus WINAPI GdipFillRectanglesI(GpGraphics* graphics, GpBrush* brush, const Rect* rects,
                                    INT count)
{
    if (!rects || count <= 0)
        return InvalidParameter;
    const auto r = ToRectF(rects, count);
    return GdipFillRectangles(graphics, brush, r.data(), count);
}

GpStatus WINAPI GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                REAL height)
{
    return FillPathWith(graphics, brush, EllipsePath(x, y, width, height));
}

GpStatus WINAPI GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                                 INT height)
{
    return GdipFillEllipse(graphics, brush, x, y, width, height);
}

GpStatus WINAPI GdipFillPie(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                            REAL height, REAL startAngle, REAL sweepAngle)
{
    if (width <= 0 || height <= 0)
        return InvalidParameter;
    return FillPathWith(graphics, brush,
                        ArcPath(x, y, width, height, startAngle, sweepAngle, true));
}

GpStatus WINAPI GdipFillPieI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                             INT height, REAL startAngle, REAL sweepAngle)
{
    return GdipFillPie(graphics, brush, x, y, width, height, startAngle, sweepAngle);
}

GpStatus WINAPI GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const PointF* points,
                                INT count, GpFillMode fillMode)
{
    // Fewer than three points enclose no area, so there is nothing to fill and the call succeeds
    // without looking at the graphics or brush. Null points or a negative count are still an
    // error.
    if (!points || count < 3)
        return count >= 0 && points ? Ok : InvalidParameter;
    return FillPathWith(graphics, brush, PolygonPath(ToQPoints(points, count), true, fillMode));
}

GpStatus WINAPI GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const Point* points,
                                 INT count, GpFillMode fillMode)
{
    if (!points || count < 3)
        return count >= 0 && points ? Ok : InvalidParameter;
    return FillPathWith(graphics, brush, PolygonPath(ToQPoints(points, count), true, fillMode));
}

GpStatus WINAPI GdipFillPolygon2(GpGraphics* graphics, GpBrush* brush, const PointF* points,
                                 INT count)
{
    return GdipFillPolygon(graphics, brush, points, count, FillModeAlternate);
}

GpStatus WINAPI GdipFillPolygon2I(GpGraphics* graphics, GpBrush* brush, const Point* points,
                                  INT count)
{
    return GdipFillPolygonI(graphics, brush, points, count, FillModeAlternate);
}

GpStatus WINAPI GdipFillClosedCurve2(GpGraphics* graphics, GpBrush* brush, const PointF* points,
                                     INT count, REAL tension, GpFillMode fillMode)
{
    if (!points || count < 3)
        return InvalidParameter;
    QPainterPath path = BezierPath(CurveToBeziers(ToQPoints(points, count), tension, true), true);
    // Set afterwards, since BezierPath leaves the default rule. It decides whether the parts where
    // the curve crosses itself are filled.
    path.setFillRule(fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    return FillPathWith(graphics, brush, path);
}

GpStatus WINAPI GdipFillClosedCurve2I(GpGraphics* graphics, GpBrush* brush, const Point* points,
                                      INT count, REAL tension, GpFillMode fillMode)
{
    if (!points || count < 3)
        return InvalidParameter;
    // Converted to floating-point points so that the fill has one implementation; the vector lives
    // until that call returns.
    const auto pts = ToQPoints(points, count);
    std::vector<PointF> f;
    for (const QPointF& p : pts)
        f.emplace_back(p.x(), p.y());
    return GdipFillClosedCurve2(graphics, brush, f.data(), count, tension, fillMode);
}

GpStatus WINAPI GdipFillClosedCurve(GpGraphics* graphics, GpBrush* brush, const PointF* points,
                                    INT count)
{
    return GdipFillClosedCurve2(graphics, brush, points, count, 0.5f, FillModeAlternate);
}

GpStatus WINAPI GdipFillClosedCurveI(GpGraphics* graphics, GpBrush* brush, const Point* points,
                                     INT count)
{
    return GdipFillClosedCurve2I(graphics, brush, points, count, 0.5f, FillModeAlternate);
}

GpStatus WINAPI GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path)
{
    if (!path)
        return InvalidParameter;
    return FillPathWith(graphics, brush, path->ToQPath());
}

GpStatus WINAPI GdipFillRegion(GpGraphics* graphics, GpBrush* brush, GpRegion* region)
{
    if (!region)
        return InvalidParameter;
    // With a null graphics the call falls through to FillPathWith, which refuses it.
    if (region->m_infinite && graphics) {
        // An infinite region fills what is visible; a huge path would lose precision.
        RectF bounds;
        GdipGetVisibleClipBounds(graphics, &bounds);
        // One unit more on each side, so that rounding leaves no unfilled edge: 0 to 100 becomes
        // -1 to 101, which is why the size grows by 2. The clip and the target cut off the rest.
        return GdipFillRectangle(graphics, brush, bounds.X - 1, bounds.Y - 1, bounds.Width + 2,
                                 bounds.Height + 2);
    }
    return FillPathWith(graphics, brush, region->Path());
}

} // namespace DllExports
} // namespace Gdiplus
