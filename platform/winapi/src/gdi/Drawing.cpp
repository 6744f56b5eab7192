/*
 * Implements GDI's line, shape, pixel, region and path calls with Qt. A typical drawing call
 * resolves the HDC, gives the recorder, if there is one, a Sync followed by its record, builds a
 * QPainterPath in device coordinates and ends in StrokeAndFill, which paints through PaintOn.
 * While a path is being collected (m_pathOpen), StrokeAndFill appends the shape to m_path and
 * paints nothing. Polylines and rectangles with a solid one-pixel pen leave that route for
 * DrawThinLines, which picks the pixels itself. BeginPath, EndPath and then a call that uses the
 * finished path must come in that order, as two flags in the DC state enforce.
 */
#include "EmfRecorder.h"
#include "Gdi.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <numbers>

namespace platform::internal {

namespace {

// Windows' 8x8 hatch patterns: a set bit draws the hatch colour.
const BYTE kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}, // HS_HORIZONTAL
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}, // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // HS_BDIAGONAL
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xFF}, // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // HS_DIAGCROSS
};

} // namespace

// Builds the Qt brush afresh from the DC state at the time of drawing, because hatches, monochrome
// patterns and the DC brush take colours from the DC that may change between two calls. A null
// pointer counts as BS_NULL, so callers can pass the selected brush unchecked.
QBrush MakeQBrush(DC& dc, Brush* brush)
{
    if (!brush || brush->m_style == BS_NULL)
        return Qt::NoBrush;
    const DcState& s = dc.m_s;
    switch (brush->m_style) {
    case BS_HATCHED: {
        QImage pattern(8, 8, QImage::Format_ARGB32_Premultiplied);
        const QRgb fore = ToQColor(brush->m_color).rgb();
        // In a non-opaque background mode the gaps of the hatch get the value 0, which is a fully
        // transparent pixel in this premultiplied format, so what lies beneath shows through.
        const QRgb back = s.m_bkMode == OPAQUE ? ToQColor(s.m_bkColor).rgb() : 0u;
        // The clamp keeps the index inside the six rows of kHatches whatever style number the
        // brush carries.
        const int hatch = std::clamp(brush->m_hatch, 0, 5);
        for (int y = 0; y < 8; ++y) {
            // The highest bit is the leftmost pixel: a row byte of 0x80 sets x = 0, and 0x01 sets
            // x = 7.
            for (int x = 0; x < 8; ++x)
                pattern.setPixel(x, y, (kHatches[hatch][y] & (0x80 >> x)) ? fore : back);
        }
        return QBrush(pattern);
    }
    case BS_PATTERN:
    case BS_DIBPATTERNPT: {
        // Colour patterns are used as they stand; the recolouring below is for monochrome ones. It
        // works on a copy, so the brush keeps its black and white original and can be coloured
        // differently the next time.
        if (!brush->m_monoPattern)
            return QBrush(brush->m_pattern);
        // Black bits of a monochrome pattern take the text colour, white ones the background.
        QImage pattern = brush->m_pattern.copy();
        const QRgb fore = ToQColor(s.m_textColor).rgb();
        const QRgb back = ToQColor(s.m_bkColor).rgb();
        for (int y = 0; y < pattern.height(); ++y) {
            // Writing whole QRgb values relies on the pattern being stored with 32 bits per pixel.
            auto* line = reinterpret_cast<QRgb*>(pattern.scanLine(y));
            // The mask drops the alpha byte, so white is recognised by its colour alone. Whatever
            // is not pure white counts as black.
            for (int x = 0; x < pattern.width(); ++x)
                line[x] = (line[x] & 0xFFFFFF) == 0xFFFFFF ? back : fore;
        }
        return QBrush(pattern);
    }
    default:
        // The DC brush has no colour of its own here: it follows m_dcBrushColor, while other solid
        // brushes use the colour stored in them.
        return QBrush(ToQColor(brush->m_dcBrush ? s.m_dcBrushColor : brush->m_color));
    }
}

// The pen's width in device pixels: geometric pens scale with the mapping, cosmetic ones don't.
double PenWidth(DC& dc, Pen* pen)
{
    // Widths of 0 and 1 give one device pixel under any mapping, so the transform is not even
    // computed for them.
    if (!pen || pen->m_width <= 1)
        return 1.0;
    const QTransform t = LogicalToDevice(dc.m_s);
    // The square root of the determinant is the mean scale of both axes. A mapping that scales x
    // by 2 and y by 8 has determinant 16 and scale 4, so a pen of width 3 becomes 12 pixels wide.
    // The absolute value lets mirrored mappings work too.
    const double scale = std::sqrt(std::abs(t.determinant()));
    return std::max(1.0, pen->m_width * scale);
}

// A missing pen counts as PS_NULL, so once this returns false the pointer can be dereferenced.
// MakeQPen, IsThinSolid and Rectangle rely on that.
bool IsNullPen(Pen* pen)
{
    return !pen || (pen->m_style & PS_STYLE_MASK) == PS_NULL;
}

// Translates width, caps, joins and dashes. StrokeAndFill later reads the style of the result to
// see whether there is anything to stroke and whether the line has gaps, so a null pen must come
// back as Qt::NoPen and a solid one without a dash pattern.
QPen MakeQPen(DC& dc, Pen* pen)
{
    if (IsNullPen(pen))
        return Qt::NoPen;
    const QColor color = ToQColor(pen->m_dcPen ? dc.m_s.m_dcPenColor : pen->m_color);
    const double width = PenWidth(dc, pen);
    QPen qpen(color, width);
    // PenWidth has already applied the mapping, so the width is in device pixels. One-pixel pens
    // are marked cosmetic to keep that width under any painter transform.
    qpen.setCosmetic(width <= 1.0);
    // Pens without m_ext count as geometric whatever their type bits say, so a wide one gets its
    // caps and joins from the switches below, where the defaults are round.
    const bool geometric = (pen->m_style & PS_TYPE_MASK) == PS_GEOMETRIC || !pen->m_ext;
    if (geometric && width > 1.0) {
        switch (pen->m_style & PS_ENDCAP_MASK) {
        case PS_ENDCAP_SQUARE:
            qpen.setCapStyle(Qt::SquareCap);
            break;
        case PS_ENDCAP_FLAT:
            qpen.setCapStyle(Qt::FlatCap);
            break;
        default:
            qpen.setCapStyle(Qt::RoundCap);
            break;
        }
        switch (pen->m_style & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL:
            qpen.setJoinStyle(Qt::BevelJoin);
            break;
        case PS_JOIN_MITER:
            qpen.setJoinStyle(Qt::MiterJoin);
            break;
        default:
            qpen.setJoinStyle(Qt::RoundJoin);
            break;
        }
    } else {
        // One-pixel and cosmetic lines end flat, so a cap does not lengthen them or their dashes.
        qpen.setCapStyle(Qt::FlatCap);
    }
    QList<qreal> dashes;
    switch (pen->m_style & PS_STYLE_MASK) {
    case PS_DASH:
        dashes = {18, 6};
        break;
    case PS_DOT:
        dashes = {3, 3};
        break;
    case PS_DASHDOT:
        dashes = {9, 6, 3, 6};
        break;
    case PS_DASHDOTDOT:
        dashes = {9, 3, 3, 3, 3, 3};
        break;
    case PS_ALTERNATE:
        dashes = {1, 1};
        break;
    // Qt expects an even number of dash and gap lengths, so an odd list repeats its last entry: 5,
    // 2, 3 becomes 5, 2, 3, 3. Zero lengths are raised to 0.01 so that no entry is empty.
    case PS_USERSTYLE:
        for (DWORD d : pen->m_userStyle)
            dashes << std::max<qreal>(d, 0.01);
        if (dashes.size() % 2)
            dashes << dashes.last();
        break;
    default:
        break;
    }
    if (!dashes.isEmpty()) {
        // Qt measures dashes in pen widths, GDI in pixels (geometric pens: in widths too).
        if (width > 1.0 && (pen->m_style & PS_STYLE_MASK) != PS_USERSTYLE) {
            for (qreal& d : dashes)
                d /= 3.0;
        }
        // User lengths are divided by the width, which cancels Qt's multiplication: an entry of 12
        // at width 4 is stored as 3 and comes out 12 pixels long.
        if (width > 1.0 && (pen->m_style & PS_STYLE_MASK) == PS_USERSTYLE) {
            for (qreal& d : dashes)
                d /= width;
        }
        // Setting a pattern also changes the pen's style from Qt::SolidLine to a custom dash,
        // which is what StrokeAndFill tests to decide on filling the gaps.
        qpen.setDashPattern(dashes);
    }
    return qpen;
}

} // namespace platform::internal

using namespace platform::internal;

namespace {

// The points of a one-pixel line from a to b, without b, as GDI's line drawing chooses them.
std::vector<QPoint> LinePixels(QPoint a, QPoint b)
{
    // Bresenham's algorithm with dy held negative, so one error term serves all directions. From
    // (0,0) to (3,1) the error starts at 3 - 1 = 2 and the points are (0,0), (1,0) and (2,1).
    // Equal ends give an empty list.
    std::vector<QPoint> points;
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int error = dx + dy;
    while (x != b.x() || y != b.y()) {
        points.emplace_back(x, y);
        // Both tests use the same e2, taken before either step, so x and y can advance in one
        // round and give a diagonal move.
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y += sy;
        }
    }
    return points;
}

// Tells whether a pen goes to DrawThinLines. Dashed and wide pens must go through QPainter's
// stroker instead, and a null pen draws nothing.
bool IsThinSolid(DC& dc, Pen* pen)
{
    return !IsNullPen(pen) && PenWidth(dc, pen) <= 1.0
           && ((pen->m_style & PS_STYLE_MASK) == PS_SOLID
               || (pen->m_style & PS_STYLE_MASK) == PS_INSIDEFRAME);
}

// The pixels of a segment that can show inside bounds. A segment much longer than the bounds
// are wide (a zoomed-in line, or damaged coordinates in a metafile) is first cut to them, so it
// costs what it shows rather than its length; shorter ones keep GDI's exact pixels.
std::vector<QPoint> VisibleLinePixels(QPoint a, QPoint b, const QRect& bounds)
{
    // The subtraction is done in 64 bits because two int coordinates can lie further apart than an
    // int can hold. The longer axis is also the number of pixels LinePixels would return.
    const qint64 length =
        std::max(std::abs(qint64(b.x()) - a.x()), std::abs(qint64(b.y()) - a.y()));
    const qint64 span = qint64(bounds.width()) + bounds.height();
    // For bounds of 800 by 600 the span is 1400, so segments of up to 5664 pixels are walked in
    // full and longer ones are cut first.
    if (length <= 4 * span + 64)
        return LinePixels(a, b);
    // Liang-Barsky against the bounds with a pixel to spare.
    const QRectF box = QRectF(bounds).adjusted(-2, -2, 2, 2);
    const double dx = double(b.x()) - a.x(), dy = double(b.y()) - a.y();
    double t0 = 0.0, t1 = 1.0;
    // Each pair p, q stands for one side of the box: left, right, top, bottom. The line crosses
    // that side at t = q / p, where t runs from 0 at a to 1 at b.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(),
                         box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // The line runs parallel to this side, so there is no crossing to compute, and dividing
        // would be by zero. A negative q means that it lies wholly outside.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return {};
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the line enters through this side and raises t0; a positive one means
        // it leaves and lowers t1. Once t0 passes t1 no part is left inside.
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return {};
    }
    // For bounds of 100 by 100 at the origin, a line from (-10000,50) to (10000,50) gets t0 =
    // 0.4999 and t1 = 0.5051. That leaves (-2,50) to (102,50), or 104 pixels instead of 20000.
    const QPoint from(qRound(a.x() + t0 * dx), qRound(a.y() + t0 * dy));
    const QPoint to(qRound(a.x() + t1 * dx), qRound(a.y() + t1 * dy));
    return LinePixels(from,
                      to); // a cut end lies outside the bounds, so leaving it out shows nothing
}

// Draws connected one-pixel segments through device points; the last point stays empty unless
// closed.
void DrawThinLines(DC& dc, const std::vector<QPoint>& points, bool closed)
{
    // The bounds limit how many pixels are gathered. The painting itself still goes through
    // PaintOn.
    const QRect bounds = EffectiveClip(dc).boundingRect();
    std::vector<QPoint> pixels;
    // Each segment leaves out its end, which the next one supplies as its start. The closing
    // segment does the same for the last point of a closed figure.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        auto line = VisibleLinePixels(points[i], points[i + 1], bounds);
        pixels.insert(pixels.end(), line.begin(), line.end());
    }
    if (closed && points.size() > 1) {
        auto line = VisibleLinePixels(points.back(), points.front(), bounds);
        pixels.insert(pixels.end(), line.begin(), line.end());
    }
    if (pixels.empty())
        return;
    // The pen is dereferenced without a check: callers must have passed IsThinSolid first, which
    // rules out a null pen.
    const QColor color =
        ToQColor(dc.m_s.m_pen->m_dcPen ? dc.m_s.m_dcPenColor : dc.m_s.m_pen->m_color);
    // Each pixel once, so that XOR does not cancel where segments meet.
    std::sort(pixels.begin(), pixels.end(),
              [](QPoint l, QPoint r) { return l.y() != r.y() ? l.y() < r.y() : l.x() < r.x(); });
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
    PaintOn(dc, [&](QPainter& p) {
        p.setPen(QPen(color, 1));
        p.drawPoints(pixels.data(), static_cast<int>(pixels.size()));
    });
}

QPainterPath Transformed(DC& dc, const QPainterPath& logical)
{
    return LogicalToDevice(dc.m_s).map(logical);
}

// True when the mapping scales, mirrors or shifts but neither rotates nor shears. Only then does a
// logical box stay an upright rectangle that BoxOf can describe by two corners.
bool Axial(DC& dc)
{
    const QTransform t = LogicalToDevice(dc.m_s);
    return t.m12() == 0 && t.m21() == 0;
}

// The device rectangle GDI fills for a logical box with exclusive right and bottom edges.
QRectF BoxOf(DC& dc, int left, int top, int right, int bottom)
{
    QPoint a = ToDevice(dc, left, top);
    QPoint b = ToDevice(dc, right, bottom);
    // The corners are sorted after mapping because a mirrored axis swaps them.
    const int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
    const int t = std::min(a.y(), b.y()), bt = std::max(a.y(), b.y());
    // The extra 1 comes off because the outline runs through the last pixel inside the box. With
    // an identity mapping, 10 to 20 gives a left edge at 10 and a width of 9, so the right edge
    // lies on pixel 19. Empty boxes are held at size 0.
    return QRectF(l, t, std::max(0, r - l - 1), std::max(0, bt - t - 1));
}

// The common end of the shape calls. The path must already be in device coordinates, because it is
// painted, or added to m_path, without further mapping.
void StrokeAndFill(DC& dc, const QPainterPath& device, bool fill, bool stroke)
{
    DcState& s = dc.m_s;
    // While a path is being collected the fill and stroke flags do not matter: the call that later
    // uses the path decides on them.
    if (s.m_pathOpen) {
        s.m_path.addPath(device);
        return;
    }
    const QBrush brush = fill ? MakeQBrush(dc, s.m_brush) : QBrush(Qt::NoBrush);
    QPen pen = stroke ? MakeQPen(dc, s.m_pen) : QPen(Qt::NoPen);
    // In opaque mode the gaps of a dashed line show the background colour. This is done by first
    // drawing a solid line of the same width and then the dashes over it.
    const bool opaqueGaps =
        stroke && s.m_bkMode == OPAQUE && pen.style() != Qt::NoPen && pen.style() != Qt::SolidLine;
    PaintOn(dc, [&](QPainter& p) {
        // Pattern and hatch brushes are tiled from the DC's brush origin, not from the shape's
        // corner.
        p.setBrushOrigin(QPointF(s.m_brushOrg.x, s.m_brushOrg.y));
        // Fill and outline are painted separately, the fill first, so that the outline stays on
        // top.
        if (brush.style() != Qt::NoBrush) {
            p.setPen(Qt::NoPen);
            p.setBrush(brush);
            p.drawPath(device);
        }
        if (pen.style() != Qt::NoPen) {
            if (opaqueGaps) {
                QPen gaps(ToQColor(s.m_bkColor), pen.widthF());
                gaps.setCosmetic(pen.isCosmetic());
                p.setPen(gaps);
                p.setBrush(Qt::NoBrush);
                p.drawPath(device);
            }
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawPath(device);
        }
    });
}

// Builds the path and paints nothing, unlike the overload that takes an HDC. The points are mapped
// here, and a count of 0 gives an empty path.
QPainterPath Polyline(DC& dc, const POINT* points, int count)
{
    QPainterPath path;
    for (int i = 0; i < count; ++i) {
        const QPoint p = ToDevice(dc, points[i].x, points[i].y);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    return path;
}

// An elliptic arc of the box from the radial through start to the one through end.
QPainterPath ArcPath(DC& dc, int left, int top, int right, int bottom, int xs, int ys, int xe,
                     int ye, int closeKind)
{
    // In double: a damaged metafile's box may span more than the range of int.
    const double l = left, t = top, r = right, b = bottom;
    const double cx = (l + r) / 2, cy = (t + b) / 2;
    const double rx = std::abs(r - l) / 2, ry = std::abs(b - t) / 2;
    auto angleOf = [&](int x, int y) {
        // The y offset is scaled by rx / ry to turn the ellipse into a circle, since Qt's arc
        // angles are measured that way. It is negated because y grows downwards while angles grow
        // counterclockwise. For a box of 200 by 100 at the origin, the point (200,0) has offsets
        // 100 and -50, which become 100 and 100, or 45 degrees.
        return std::atan2(-(y - cy) * (rx ? 1 / ry * rx : 1), x - cx) * 180 / std::numbers::pi;
    };
    const double start = angleOf(xs, ys);
    double sweep = angleOf(xe, ye) - start;
    // The sweep is brought to the sign of the DC's arc direction. From 90 to 0 degrees the raw
    // value is -90: clockwise keeps it, counterclockwise makes it 270. When both radials have the
    // same angle, the zero sweep becomes a full turn.
    if (dc.m_s.m_arcDirection == AD_COUNTERCLOCKWISE) {
        while (sweep <= 0)
            sweep += 360;
    } else {
        while (sweep >= 0)
            sweep -= 360;
    }
    const QRectF box(std::min(l, r), std::min(t, b), std::abs(r - l) - 1, std::abs(b - t) - 1);
    QPainterPath path;
    // closeKind is 0 for an open arc, 1 for a chord and 2 for a pie. A pie starts at the centre,
    // so arcTo adds the first radius and closing the subpath adds the second; a chord starts on
    // the arc, so closing it adds the straight edge.
    if (closeKind == 2)
        path.moveTo(box.center());
    else
        path.arcMoveTo(box, start);
    path.arcTo(box, start, sweep);
    if (closeKind)
        path.closeSubpath();
    return Transformed(dc, path);
}

} // namespace

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    DC* dc = Dc(hdc);
    if (!dc)
        return FALSE;
    // The old position is handed out before it is overwritten.
    if (lppt)
        *lppt = dc->m_s.m_pos;
    dc->m_s.m_pos = {x, y};
    // Moving while a path is collected starts a new figure in it; otherwise just the stored
    // position changes.
    if (dc->m_s.m_pathOpen)
        dc->m_s.m_path.moveTo(ToDevice(*dc, x, y));
    return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt)
{
    DC* dc = Dc(hdc);
    if (!dc || !lppt)
        return FALSE;
    *lppt = dc->m_s.m_pos;
    return TRUE;
}

// Draws the open line through the points and leaves the current position alone, which LineTo
// depends on, since it has already set the new position itself.
BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt)
{
    DC* dc = Dc(hdc);
    if (!dc || !apt || cpt < 2)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->AddPoints(EMR_POLYLINE, apt, static_cast<DWORD>(cpt));
    }
    // This must come before the thin pen test, because DrawThinLines paints directly and knows
    // nothing of an open path.
    if (dc->m_s.m_pathOpen) {
        QPainterPath path = Polyline(*dc, apt, cpt);
        dc->m_s.m_path.addPath(path);
        return TRUE;
    }
    if (IsThinSolid(*dc, dc->m_s.m_pen)) {
        std::vector<QPoint> points;
        for (int i = 0; i < cpt; ++i)
            points.push_back(ToDevice(*dc, apt[i].x, apt[i].y));
        DrawThinLines(*dc, points, false);
        return TRUE;
    }
    StrokeAndFill(*dc, Polyline(*dc, apt, cpt), false, true);
    return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y)
{
    DC* dc = Dc(hdc);
    if (!dc)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->Add(EMR_LINETO, {static_cast<uint32_t>(x), static_cast<uint32_t>(y)});
    }
    // The start point is saved before m_pos moves on, and the recorder has been synced by then
    // with the old position still in the DC.
    const POINT points[2] = {dc->m_s.m_pos, {x, y}};
    dc->m_s.m_pos = {x, y};
    if (dc->m_s.m_pathOpen) {
        // An empty path has no current point of its own, so the figure is started at the DC's
        // position. Without this, Qt would begin the line at (0,0).
        if (dc->m_s.m_path.elementCount() == 0)
            dc->m_s.m_path.moveTo(ToDevice(*dc, points[0].x, points[0].y));
        dc->m_s.m_path.lineTo(ToDevice(*dc, x, y));
        return TRUE;
    }
    return Polyline(hdc, points, 2);
}

BOOL WINAPI PolylineTo(HDC hdc, const POINT* apt, DWORD cpt)
{
    DC* dc = Dc(hdc);
    if (!dc || !apt)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->AddPoints(EMR_POLYLINETO, apt, cpt);
    }
    // Going through LineTo moves the current position along, so it ends on the last point. A count
    // of 0 draws nothing and still succeeds.
    for (DWORD i = 0; i < cpt; ++i)
        LineTo(hdc, apt[i].x, apt[i].y);
    return TRUE;
}

BOOL WINAPI PolyPolyline(HDC hdc, const POINT* apt, const DWORD* asz, DWORD csz)
{
    DC* dc = Dc(hdc);
    if (!dc || !apt || !asz)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->AddPolyPoints(EMR_POLYPOLYLINE, apt, asz, csz);
    }
    for (DWORD i = 0; i < csz; ++i) {
        // Entries with fewer than two points draw nothing, but their points are still skipped
        // below so that the next line starts at the right place.
        if (asz[i] >= 2)
            Polyline(hdc, apt, static_cast<int>(asz[i]));
        apt += asz[i];
    }
    return TRUE;
}

BOOL WINAPI PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz)
{
    DC* dc = Dc(hdc);
    if (!dc || !apt || !asz || csz <= 0)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        // The recorder takes unsigned counts, as PolyPolyline passes them, so the signed ones are
        // converted.
        const std::vector<DWORD> counts(asz, asz + csz);
        r->AddPolyPoints(EMR_POLYPOLYGON, apt, counts.data(), static_cast<DWORD>(csz));
    }
    QPainterPath path;
    // All polygons share one path, so the fill mode also decides where they overlap: a square
    // inside another is a hole in alternate mode.
    path.setFillRule(dc->m_s.m_fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    const POINT* p = apt;
    for (int i = 0; i < csz; ++i) {
        // A short polygon ends the call before any of the figures is painted, since painting comes
        // after the loop.
        if (asz[i] < 2)
            return FALSE;
        path.addPath(Polyline(*dc, p, asz[i]));
        path.closeSubpath();
        p += asz[i];
    }
    StrokeAndFill(*dc, path, true, true);
    return TRUE;
}

BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt)
{
    DC* dc = Dc(hdc);
    RecordScope scope(dc);
    // The arguments are tested here for the record alone. PolyPolygon checks the DC and the points
    // again and does the drawing with a single count.
    if (EmfRecorder* r = scope.Outer(); r && apt && cpt > 0) {
        r->Sync(*dc);
        r->AddPoints(EMR_POLYGON, apt, static_cast<DWORD>(cpt));
    }
    return PolyPolygon(hdc, apt, &cpt, 1);
}

BOOL WINAPI PolyBezier(HDC hdc, const POINT* apt, DWORD cpt)
{
    DC* dc = Dc(hdc);
    // A chain of n curves needs one start point and three more for each curve, so 4, 7 and 10
    // points are accepted and 5 or 6 are not.
    if (!dc || !apt || cpt < 4 || (cpt - 1) % 3)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->AddPoints(EMR_POLYBEZIER, apt, cpt);
    }
    QPainterPath path(ToDevice(*dc, apt[0].x, apt[0].y));
    for (DWORD i = 1; i + 2 < cpt; i += 3)
        path.cubicTo(ToDevice(*dc, apt[i].x, apt[i].y), ToDevice(*dc, apt[i + 1].x, apt[i + 1].y),
                     ToDevice(*dc, apt[i + 2].x, apt[i + 2].y));
    StrokeAndFill(*dc, path, false, true);
    return TRUE;
}

BOOL WINAPI PolyBezierTo(HDC hdc, const POINT* apt, DWORD cpt)
{
    DC* dc = Dc(hdc);
    // The start point comes from the DC, so the count must be a multiple of three. Putting m_pos
    // in front below turns 3n points into the 3n + 1 that PolyBezier requires.
    if (!dc || !apt || cpt < 3 || cpt % 3)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->AddPoints(EMR_POLYBEZIERTO, apt, cpt);
    }
    if (dc->m_s.m_pathOpen) {
        // The curves continue the open figure, as LineTo's lines do.
        QPainterPath& path = dc->m_s.m_path;
        if (path.elementCount() == 0)
            path.moveTo(ToDevice(*dc, dc->m_s.m_pos.x, dc->m_s.m_pos.y));
        for (DWORD i = 0; i + 2 < cpt; i += 3)
            path.cubicTo(ToDevice(*dc, apt[i].x, apt[i].y),
                         ToDevice(*dc, apt[i + 1].x, apt[i + 1].y),
                         ToDevice(*dc, apt[i + 2].x, apt[i + 2].y));
        dc->m_s.m_pos = apt[cpt - 1];
        return TRUE;
    }
    std::vector<POINT> points{dc->m_s.m_pos};
    points.insert(points.end(), apt, apt + cpt);
    // The position can move before the drawing because its old value is already the first entry of
    // points.
    dc->m_s.m_pos = apt[cpt - 1];
    return PolyBezier(hdc, points.data(), static_cast<DWORD>(points.size()));
}

BOOL WINAPI PolyDraw(HDC hdc, const POINT* apt, const BYTE* aj, int cpt)
{
    DC* dc = Dc(hdc);
    if (!dc || !apt || !aj || cpt < 0)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->AddPoints(EMR_POLYDRAW, apt, static_cast<DWORD>(cpt), std::vector<BYTE>(aj, aj + cpt));
    }
    QPainterPath path(ToDevice(*dc, dc->m_s.m_pos.x, dc->m_s.m_pos.y));
    // A figure closed before the first PT_MOVETO goes back to the position the call began with.
    QPointF figureStart = path.currentPosition();
    for (int i = 0; i < cpt; ++i) {
        const QPoint p = ToDevice(*dc, apt[i].x, apt[i].y);
        // The close flag can be combined with a line or curve type, so it is masked off for the
        // switch and tested separately afterwards.
        switch (aj[i] & ~PT_CLOSEFIGURE) {
        case PT_MOVETO:
            path.moveTo(p);
            figureStart = p;
            break;
        case PT_LINETO:
            path.lineTo(p);
            break;
        case PT_BEZIERTO:
            if (i + 2 >= cpt)
                return FALSE;
            path.cubicTo(p, ToDevice(*dc, apt[i + 1].x, apt[i + 1].y),
                         ToDevice(*dc, apt[i + 2].x, apt[i + 2].y));
            // A curve uses three points. Stepping to the last of them here makes the close test
            // and the position update below read that point, while the loop adds the usual one.
            i += 2;
            break;
        default:
            return FALSE;
        }
        if (aj[i] & PT_CLOSEFIGURE)
            path.lineTo(figureStart);
        dc->m_s.m_pos = apt[i];
    }
    if (dc->m_s.m_pathOpen && dc->m_s.m_path.elementCount() > 0) {
        // The points continue the open figure from the current position.
        QPainterPath& open = dc->m_s.m_path;
        for (int i = 1; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isMoveTo()) {
                open.moveTo(e.x, e.y);
            } else if (e.isLineTo()) {
                // Curves are stored by Qt as three elements, of which the first is marked as the
                // curve and the other two carry the remaining points, hence the step by two extra
                // below.
                open.lineTo(e.x, e.y);
            } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
                open.cubicTo(e.x, e.y, path.elementAt(i + 1).x, path.elementAt(i + 1).y,
                             path.elementAt(i + 2).x, path.elementAt(i + 2).y);
                i += 2;
            }
        }
        return TRUE;
    }
    StrokeAndFill(*dc, path, false, true);
    return TRUE;
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    DC* dc = Dc(hdc);
    if (!dc)
        return FALSE;
    // Records keep boxes inclusive of their right and bottom edges.
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->Add(EMR_RECTANGLE,
               {static_cast<uint32_t>(left), static_cast<uint32_t>(top),
                static_cast<uint32_t>(right) - 1, static_cast<uint32_t>(bottom) - 1});
    }
    QPainterPath path;
    // A box that stays upright is trimmed to exact pixels by BoxOf. A rotated or sheared one is
    // mapped as a path instead.
    if (Axial(*dc)) {
        QRectF box = BoxOf(*dc, left, top, right, bottom);
        Pen* pen = dc->m_s.m_pen;
        if (!IsNullPen(pen) && (pen->m_style & PS_STYLE_MASK) == PS_INSIDEFRAME) {
            // Moves the middle of the stroke inwards so that the frame stays within the box. A pen
            // 5 pixels wide gives an inset of 2, so its outer edge falls on the box's outermost
            // pixels.
            const double inset = (PenWidth(*dc, pen) - 1) / 2;
            box.adjust(inset, inset, -inset, -inset);
        }
        path.addRect(box);
        // Thin outlines are set pixel by pixel after the fill. With an open path this is skipped,
        // so that StrokeAndFill can collect the rectangle instead.
        if (IsThinSolid(*dc, pen) && !dc->m_s.m_pathOpen) {
            StrokeAndFill(*dc, path, true, false);
            const int l = Round(box.left()), t = Round(box.top());
            const int r = Round(box.right()), b = Round(box.bottom());
            DrawThinLines(*dc, {{l, t}, {r, t}, {r, b}, {l, b}}, true);
            return TRUE;
        }
    } else {
        QPainterPath logical;
        logical.addRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
        path = Transformed(*dc, logical);
    }
    StrokeAndFill(*dc, path, true, true);
    return TRUE;
}

BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height)
{
    DC* dc = Dc(hdc);
    if (!dc)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->Add(EMR_ROUNDRECT, {static_cast<uint32_t>(left), static_cast<uint32_t>(top),
                               static_cast<uint32_t>(right) - 1, static_cast<uint32_t>(bottom) - 1,
                               static_cast<uint32_t>(width), static_cast<uint32_t>(height)});
    }
    QPainterPath path;
    if (Axial(*dc)) {
        const QRectF box = BoxOf(*dc, left, top, right, bottom);
        const QTransform t = LogicalToDevice(dc->m_s);
        // GDI gives the full width and height of the corner ellipse and Qt wants radii, hence the
        // halves. A width of 20 under a horizontal scale of 2 gives a radius of 20 pixels. The
        // absolute values cover mirrored axes.
        path.addRoundedRect(box, std::abs(width * t.m11()) / 2, std::abs(height * t.m22()) / 2);
    } else {
        QPainterPath logical;
        logical.addRoundedRect(QRectF(QPointF(left, top), QPointF(right, bottom)), width / 2.0,
                               height / 2.0);
        path = Transformed(*dc, logical);
    }
    StrokeAndFill(*dc, path, true, true);
    return TRUE;
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    DC* dc = Dc(hdc);
    if (!dc)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->Add(EMR_ELLIPSE, {static_cast<uint32_t>(left), static_cast<uint32_t>(top),
                             static_cast<uint32_t>(right) - 1, static_cast<uint32_t>(bottom) - 1});
    }
    QPainterPath path;
    if (Axial(*dc)) {
        path.addEllipse(BoxOf(*dc, left, top, right, bottom));
    } else {
        QPainterPath logical;
        logical.addEllipse(QRectF(QPointF(left, top), QPointF(right, bottom)));
        path = Transformed(*dc, logical);
    }
    StrokeAndFill(*dc, path, true, true);
    return TRUE;
}

BOOL WINAPI Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    DC* dc = Dc(hdc);
    if (!dc)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->Add(EMR_ARC,
               {static_cast<uint32_t>(x1), static_cast<uint32_t>(y1), static_cast<uint32_t>(x2 - 1),
                static_cast<uint32_t>(y2 - 1), static_cast<uint32_t>(x3), static_cast<uint32_t>(y3),
                static_cast<uint32_t>(x4), static_cast<uint32_t>(y4)});
    }
    StrokeAndFill(*dc, ArcPath(*dc, x1, y1, x2, y2, x3, y3, x4, y4, 0), false, true);
    return TRUE;
}

BOOL WINAPI ArcTo(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2,
                  int yr2)
{
    DC* dc = Dc(hdc);
    if (!dc)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->Add(EMR_ARCTO, {static_cast<uint32_t>(left), static_cast<uint32_t>(top),
                           static_cast<uint32_t>(right) - 1, static_cast<uint32_t>(bottom) - 1,
                           static_cast<uint32_t>(xr1), static_cast<uint32_t>(yr1),
                           static_cast<uint32_t>(xr2), static_cast<uint32_t>(yr2)});
    }
    // ArcPath returns device coordinates, so the line from the current position to the arc's start
    // is built in them too.
    QPainterPath arc = ArcPath(*dc, left, top, right, bottom, xr1, yr1, xr2, yr2, 0);
    QPainterPath path(ToDevice(*dc, dc->m_s.m_pos.x, dc->m_s.m_pos.y));
    path.lineTo(arc.pointAtPercent(0));
    // connectPath continues the figure, where addPath would begin a separate one and lose the join
    // between line and arc.
    path.connectPath(arc);
    StrokeAndFill(*dc, path, false, true);
    bool invertible = false;
    // The arc's end is mapped back because m_pos holds logical coordinates.
    const QPointF end = LogicalToDevice(dc->m_s).inverted(&invertible).map(arc.pointAtPercent(1));
    dc->m_s.m_pos = {Round(end.x()), Round(end.y())};
    return TRUE;
}

BOOL WINAPI AngleArc(HDC hdc, int x, int y, DWORD r, FLOAT StartAngle, FLOAT SweepAngle)
{
    DC* dc = Dc(hdc);
    // Radii above the largest signed 32-bit value are refused. The box is then worked out in
    // double, so doubling the radius cannot overflow.
    if (!dc || r > 0x7FFFFFFF)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* rec = scope.Outer()) {
        rec->Sync(*dc);
        uint32_t start = 0, sweep = 0;
        // The record is made of 32-bit words, so the bit patterns of the floats are copied, not
        // their rounded values: 90.0 is stored as 0x42B40000.
        std::memcpy(&start, &StartAngle, 4);
        std::memcpy(&sweep, &SweepAngle, 4);
        rec->Add(EMR_ANGLEARC, {static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                static_cast<uint32_t>(r), start, sweep});
    }
    const double radius = r;
    QPainterPath logical(QPointF(dc->m_s.m_pos.x, dc->m_s.m_pos.y));
    const QRectF box(x - radius, y - radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    // The separate path serves to find the point where the arc begins, so that a line can lead
    // there from the current position.
    arc.arcMoveTo(box, StartAngle);
    logical.lineTo(arc.currentPosition());
    logical.arcTo(box, StartAngle, SweepAngle);
    StrokeAndFill(*dc, Transformed(*dc, logical), false, true);
    // This path is still in logical coordinates, so unlike in ArcTo its end can become the new
    // position without an inverse mapping.
    const QPointF end = logical.currentPosition();
    dc->m_s.m_pos = {Round(end.x()), Round(end.y())};
    return TRUE;
}

BOOL WINAPI Chord(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    DC* dc = Dc(hdc);
    if (!dc)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->Add(EMR_CHORD,
               {static_cast<uint32_t>(x1), static_cast<uint32_t>(y1), static_cast<uint32_t>(x2 - 1),
                static_cast<uint32_t>(y2 - 1), static_cast<uint32_t>(x3), static_cast<uint32_t>(y3),
                static_cast<uint32_t>(x4), static_cast<uint32_t>(y4)});
    }
    StrokeAndFill(*dc, ArcPath(*dc, x1, y1, x2, y2, x3, y3, x4, y4, 1), true, true);
    return TRUE;
}

BOOL WINAPI Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2,
                int yr2)
{
    DC* dc = Dc(hdc);
    if (!dc)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->Add(EMR_PIE, {static_cast<uint32_t>(left), static_cast<uint32_t>(top),
                         static_cast<uint32_t>(right) - 1, static_cast<uint32_t>(bottom) - 1,
                         static_cast<uint32_t>(xr1), static_cast<uint32_t>(yr1),
                         static_cast<uint32_t>(xr2), static_cast<uint32_t>(yr2)});
    }
    StrokeAndFill(*dc, ArcPath(*dc, left, top, right, bottom, xr1, yr1, xr2, yr2, 2), true, true);
    return TRUE;
}

// Pixels.
COLORREF WINAPI GetPixel(HDC hdc, int x, int y)
{
    DC* dc = Dc(hdc);
    if (!dc)
        return CLR_INVALID;
    QImage* surface = dc->Surface();
    const QPoint p = ToDevice(*dc, x, y);
    // Points outside the clip give CLR_INVALID, and the test comes before any access to the
    // pixels.
    if (!surface || !EffectiveClip(*dc).contains(p))
        return CLR_INVALID;
    // The bitmap of a memory DC is pulled before its pixels are read; SetPixel also pushes it
    // after writing.
    if (dc->m_memory && dc->m_s.m_bitmap)
        dc->m_s.m_bitmap->Pull();
    // m_origin shifts the DC's device coordinates to their place on the surface.
    return FromQRgb(surface->pixel(p + dc->m_origin));
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    DC* dc = Dc(hdc);
    if (!dc)
        return CLR_INVALID;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->Add(EMR_SETPIXELV,
               {static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(color)});
    }
    QImage* surface = dc->Surface();
    const QPoint p = ToDevice(*dc, x, y);
    if (!surface || !EffectiveClip(*dc).contains(p))
        return CLR_INVALID;
    Bitmap* bitmap = dc->m_memory ? dc->m_s.m_bitmap : nullptr;
    if (bitmap)
        bitmap->Pull();
    const QPoint at = p + dc->m_origin;
    auto* line = reinterpret_cast<QRgb*>(surface->scanLine(at.y()));
    // The top byte of the pixel is kept and just the colour bits are replaced. The cast relies on
    // a surface with 32 bits per pixel.
    line[at.x()] = (line[at.x()] & 0xFF000000u) | (ToQColor(color).rgb() & 0xFFFFFF);
    if (bitmap)
        bitmap->Push();
    return GetNearestColor(hdc, color);
}

BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color)
{
    return SetPixel(hdc, x, y, color) != CLR_INVALID;
}

BOOL WINAPI ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type)
{
    DC* dc = Dc(hdc);
    if (!dc || (type != FLOODFILLBORDER && type != FLOODFILLSURFACE))
        return FALSE;
    // Flood fills add no record of their own, unlike the shape calls.
    NoteDrawing(*dc);
    QImage* surface = dc->Surface();
    const QRegion clip = EffectiveClip(*dc);
    const QPoint start = ToDevice(*dc, x, y);
    if (!surface || !clip.contains(start))
        return FALSE;
    if (dc->m_memory && dc->m_s.m_bitmap)
        dc->m_s.m_bitmap->Pull();
    // The alpha byte is masked off here and in the test below, so that colours are compared by
    // red, green and blue alone.
    const QRgb key = ToQColor(color).rgb() & 0xFFFFFF;
    auto inside = [&](QPoint p) {
        if (!clip.contains(p))
            return false;
        const QRgb pixel = surface->pixel(p + dc->m_origin) & 0xFFFFFF;
        // FLOODFILLSURFACE spreads over pixels of the given colour, FLOODFILLBORDER over anything
        // up to that colour. The start pixel must pass the same test or the call fails.
        return type == FLOODFILLSURFACE ? pixel == key : pixel != key;
    };
    if (!inside(start))
        return FALSE;
    const QRect box = clip.boundingRect();
    // One flag for each pixel of the clip's bounding box, stored row by row. With the box at
    // (10,20) and 100 wide, the point (15,22) has index 2 * 100 + 5 = 205. The index is valid just
    // inside the box, so box.contains is tested first.
    std::vector<bool> seen(static_cast<size_t>(box.width()) * box.height(), false);
    auto index = [&](QPoint p) {
        return static_cast<size_t>(p.y() - box.top()) * box.width() + (p.x() - box.left());
    };
    QRegion filled;
    std::deque<QPoint> queue{start};
    seen[index(start)] = true;
    while (!queue.empty()) {
        const QPoint p = queue.front();
        queue.pop_front();
        // Scan the whole run of the row at once.
        int left = p.x(), right = p.x();
        while (box.contains(QPoint(left - 1, p.y())) && inside(QPoint(left - 1, p.y())))
            seen[index(QPoint(--left, p.y()))] = true;
        while (box.contains(QPoint(right + 1, p.y())) && inside(QPoint(right + 1, p.y())))
            seen[index(QPoint(++right, p.y()))] = true;
        filled += QRect(left, p.y(), right - left + 1, 1);
        // The neighbours straight above and below the run are queued, so the fill does not leak
        // through diagonal gaps. Marking them when queued keeps a pixel from being queued twice.
        for (int dy : {-1, 1}) {
            for (int px = left; px <= right; ++px) {
                const QPoint q(px, p.y() + dy);
                if (box.contains(q) && !seen[index(q)] && inside(q)) {
                    seen[index(q)] = true;
                    queue.push_back(q);
                }
            }
        }
    }
    // Painting waits until the search is over, so that the colour tests see the picture as it was
    // before the fill.
    const QBrush brush = MakeQBrush(*dc, dc->m_s.m_brush);
    PaintOn(
        *dc,
        [&](QPainter& p) {
            p.setBrushOrigin(QPointF(dc->m_s.m_brushOrg.x, dc->m_s.m_brushOrg.y));
            for (const QRect& r : filled)
                p.fillRect(r, brush);
        },
        false);
    return TRUE;
}

BOOL WINAPI FloodFill(HDC hdc, int x, int y, COLORREF color)
{
    return ExtFloodFill(hdc, x, y, color, FLOODFILLBORDER);
}

// Regions painted with brushes.
namespace {

// Maps a region rectangle by rectangle. With an identity mapping it is returned unchanged, which
// spares the rebuild.
QRegion DeviceRegion(DC& dc, const QRegion& logical)
{
    const QTransform t = LogicalToDevice(dc.m_s);
    if (t.isIdentity())
        return logical;
    QRegion result;
    for (const QRect& r : logical) {
        const QPoint a = ToDevice(dc, r.left(), r.top());
        // QRect's right and bottom are the last pixels inside, so the exclusive corner is mapped
        // and the 1 taken off afterwards. At scale 2, columns 0 to 9 map to 0 and 20 and become 0
        // to 19; mapping 9 itself would leave a gap before the next rectangle.
        const QPoint b = ToDevice(dc, r.right() + 1, r.bottom() + 1);
        result += QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                        QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
    }
    return result;
}

BOOL FillDeviceRegion(DC& dc, const QRegion& region, Brush* brush)
{
    const QBrush qbrush = MakeQBrush(dc, brush);
    // A null brush paints nothing but still counts as success.
    if (qbrush.style() == Qt::NoBrush)
        return TRUE;
    PaintOn(
        dc,
        [&](QPainter& p) {
            p.setBrushOrigin(QPointF(dc.m_s.m_brushOrg.x, dc.m_s.m_brushOrg.y));
            for (const QRect& r : region)
                p.fillRect(r, qbrush);
        },
        false);
    return TRUE;
}

} // namespace

BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr)
{
    DC* dc = Dc(hdc);
    QRegion* region = RegionOf(hrgn);
    auto* brush = Handle<Brush>(hbr);
    if (!dc || !region || !brush)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->AddRegion(EMR_FILLRGN, *region, brush);
    }
    return FillDeviceRegion(*dc, DeviceRegion(*dc, *region), brush);
}

BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn)
{
    DC* dc = Dc(hdc);
    QRegion* region = RegionOf(hrgn);
    if (!dc || !region)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        // No brush goes into the record because the call uses the one selected in the DC.
        r->AddRegion(EMR_PAINTRGN, *region, nullptr);
    }
    return FillDeviceRegion(*dc, DeviceRegion(*dc, *region), dc->m_s.m_brush);
}

BOOL WINAPI FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h)
{
    DC* dc = Dc(hdc);
    QRegion* region = RegionOf(hrgn);
    auto* brush = Handle<Brush>(hbr);
    if (!dc || !region || !brush || w < 0 || h < 0)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->AddRegion(EMR_FRAMERGN, *region, brush, w, h);
    }
    const QRegion device = DeviceRegion(*dc, *region);
    // A pixel is inner if the pixels w to its left and right and h above and below it also belong
    // to the region. For device columns 0 to 9 and w = 2 the inner part is 2 to 7, so the frame is
    // two pixels wide on each side.
    const QRegion inner = device & device.translated(w, 0) & device.translated(-w, 0)
                          & device.translated(0, h) & device.translated(0, -h);
    return FillDeviceRegion(*dc, device - inner, brush);
}

BOOL WINAPI InvertRgn(HDC hdc, HRGN hrgn)
{
    DC* dc = Dc(hdc);
    QRegion* region = RegionOf(hrgn);
    if (!dc || !region)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->AddRegion(EMR_INVERTRGN, *region, nullptr);
    }
    const QRegion device = DeviceRegion(*dc, *region);
    const int rop2 = dc->m_s.m_rop2;
    // R2_NOT inverts what is already there and ignores the source, so the black below is just a
    // placeholder. The DC's own mode is put back right after painting.
    dc->m_s.m_rop2 = R2_NOT;
    PaintOn(*dc, [&](QPainter& p) {
        for (const QRect& r : device)
            p.fillRect(r, Qt::black);
    });
    dc->m_s.m_rop2 = rop2;
    return TRUE;
}

// Paths.
BOOL WINAPI BeginPath(HDC hdc)
{
    DC* dc = Dc(hdc);
    if (!dc)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->Add(EMR_BEGINPATH, {});
    }
    // Any earlier path is dropped, whether open or finished. Until EndPath, shapes are added to
    // the new one in device coordinates, so later changes to the mapping do not move them.
    dc->m_s.m_path = QPainterPath();
    dc->m_s.m_path.setFillRule(dc->m_s.m_fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    dc->m_s.m_pathOpen = true;
    dc->m_s.m_pathClosed = false;
    return TRUE;
}

BOOL WINAPI EndPath(HDC hdc)
{
    DC* dc = Dc(hdc);
    if (!dc || !dc->m_s.m_pathOpen)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->Add(EMR_ENDPATH, {});
    }
    // From here on shapes are painted again, while the finished path waits for a call that
    // requires m_pathClosed.
    dc->m_s.m_pathOpen = false;
    dc->m_s.m_pathClosed = true;
    return TRUE;
}

BOOL WINAPI AbortPath(HDC hdc)
{
    DC* dc = Dc(hdc);
    if (!dc)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->Add(EMR_ABORTPATH, {});
    }
    // Discards an open path as well as a finished one, and succeeds even when there is neither.
    dc->m_s.m_path = QPainterPath();
    dc->m_s.m_pathOpen = dc->m_s.m_pathClosed = false;
    return TRUE;
}

BOOL WINAPI CloseFigure(HDC hdc)
{
    DC* dc = Dc(hdc);
    if (!dc || !dc->m_s.m_pathOpen)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->Add(EMR_CLOSEFIGURE, {});
    }
    dc->m_s.m_path.closeSubpath();
    return TRUE;
}

namespace {

// Takes the finished path away from the DC, as GDI discards it once used.
std::optional<QPainterPath> TakePath(DC& dc)
{
    if (!dc.m_s.m_pathClosed)
        return std::nullopt;
    QPainterPath path = dc.m_s.m_path;
    // The fill mode is read again here because it may have changed since BeginPath.
    path.setFillRule(dc.m_s.m_fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    dc.m_s.m_path = QPainterPath();
    // With the flag cleared, a second attempt to use the same path fails until another one has
    // been finished.
    dc.m_s.m_pathClosed = false;
    return path;
}

BOOL UsePath(HDC hdc, bool fill, bool stroke)
{
    DC* dc = Dc(hdc);
    if (!dc)
        return FALSE;
    auto path = TakePath(*dc);
    if (!path)
        return FALSE;
    if (fill) {
        // Filling closes every figure.
        QPainterPath closed;
        closed.setFillRule(path->fillRule());
        for (const QPolygonF& polygon : path->toSubpathPolygons())
            closed.addPolygon(polygon);
        // The closed copy serves the fill alone. The outline below uses the original path, so
        // figures left open get no closing line. Filling comes first so that the outline stays on
        // top.
        StrokeAndFill(*dc, closed, true, false);
    }
    if (stroke)
        StrokeAndFill(*dc, *path, false, true);
    return TRUE;
}

} // namespace

BOOL WINAPI StrokePath(HDC hdc)
{
    DC* dc = Dc(hdc);
    RecordScope scope(dc);
    // The record is written before UsePath, which takes the path away from the DC.
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->Add(EMR_STROKEPATH, {});
    }
    return UsePath(hdc, false, true);
}

BOOL WINAPI FillPath(HDC hdc)
{
    DC* dc = Dc(hdc);
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->Add(EMR_FILLPATH, {});
    }
    return UsePath(hdc, true, false);
}

BOOL WINAPI StrokeAndFillPath(HDC hdc)
{
    DC* dc = Dc(hdc);
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->Add(EMR_STROKEANDFILLPATH, {});
    }
    return UsePath(hdc, true, true);
}

HRGN WINAPI PathToRegion(HDC hdc)
{
    DC* dc = Dc(hdc);
    if (!dc)
        return nullptr;
    auto path = TakePath(*dc);
    if (!path)
        return nullptr;
    QRegion region;
    // toFillPolygons joins overlapping figures into one polygon, so holes are settled by the fill
    // rule within a single QRegion, and the xor puts the separate pieces together.
    for (const QPolygonF& polygon : path->toFillPolygons())
        region = region.xored(QRegion(polygon.toPolygon(), path->fillRule()));
    // The region of a path is in device coordinates.
    return CreateRegionFrom(region);
}

BOOL WINAPI SelectClipPath(HDC hdc, int mode)
{
    // The path is used up by this call even if the clip selection below fails. The region is
    // temporary and is deleted in either case.
    HRGN region = PathToRegion(hdc);
    if (!region)
        return FALSE;
    const int result = ExtSelectClipRgn(hdc, region, mode);
    DeleteObject(region);
    return result != ERROR;
}

BOOL WINAPI FlattenPath(HDC hdc)
{
    DC* dc = Dc(hdc);
    if (!dc || !dc->m_s.m_pathClosed)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->Add(EMR_FLATTENPATH, {});
    }
    QPainterPath flat;
    // Curves become chains of short lines. As the path is in device coordinates, their fineness
    // suits the device. The new path's default fill rule does not matter, because TakePath sets it
    // when the path is used.
    for (const QPolygonF& polygon : dc->m_s.m_path.toSubpathPolygons())
        flat.addPolygon(polygon);
    dc->m_s.m_path = flat;
    return TRUE;
}

BOOL WINAPI WidenPath(HDC hdc)
{
    DC* dc = Dc(hdc);
    if (!dc || !dc->m_s.m_pathClosed)
        return FALSE;
    RecordScope scope(dc);
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        r->Add(EMR_WIDENPATH, {});
    }
    QPainterPathStroker stroker(MakeQPen(*dc, dc->m_s.m_pen));
    // The path is replaced by the outline of its stroke, with the selected pen's width, caps,
    // joins and dashes. Filling the result then gives the shape of the drawn line.
    dc->m_s.m_path = stroker.createStroke(dc->m_s.m_path);
    return TRUE;
}

int WINAPI GetPath(HDC hdc, LPPOINT apt, LPBYTE aj, int cpt)
{
    DC* dc = Dc(hdc);
    if (!dc || !dc->m_s.m_pathClosed)
        return -1;
    const QPainterPath& path = dc->m_s.m_path;
    const int count = path.elementCount();
    // A size of 0 asks for the number of points, so a caller can allocate both arrays and call
    // again. The path stays in the DC, unlike with the calls that go through TakePath.
    if (cpt == 0)
        return count;
    if (!apt || !aj || cpt < count)
        return -1;
    bool invertible = false;
    // The path is kept in device coordinates but callers expect logical ones, so each point is
    // mapped back.
    const QTransform inverse = LogicalToDevice(dc->m_s).inverted(&invertible);
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p = inverse.map(QPointF(e.x, e.y));
        apt[i] = {Round(p.x()), Round(p.y())};
        switch (e.type) {
        case QPainterPath::MoveToElement:
            aj[i] = PT_MOVETO;
            break;
        case QPainterPath::LineToElement:
            aj[i] = PT_LINETO;
            break;
        // The start of a curve and its two following elements all land here, which gives three
        // PT_BEZIERTO points for each curve, as PolyDraw expects them.
        default:
            aj[i] = PT_BEZIERTO;
            break;
        }
    }
    return count;
}
