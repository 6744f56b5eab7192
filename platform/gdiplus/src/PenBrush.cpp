/*
 * Turns GDI+ pens and brushes into Qt ones and paints with them. The exported functions check
 * their arguments and create, clone, change or read GpPen and GpBrush objects; apart from a
 * texture's tile, which is rendered ahead, drawing work waits until something is painted. Then
 * FillWithBrush or StrokePath takes the painter's transform and the covered device area, gets a
 * QBrush or QPen through ToQBrush or ToQPen, and hands it to the QPainter. Pens and textures own
 * clones of the brushes, caps and images given to them, so callers keep and free their own.
 * Setters that touch derived or competing state, such as a texture's tile or a gradient's preset
 * colours, must bring that state up to date themselves.
 */
#include "Objects.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>

namespace Gdiplus {

namespace {

// 8 by 8 patterns, one byte a row, the leftmost pixel in the high bit.
const BYTE kHatches[HatchStyleTotal][8] = {
    {0xFF, 0, 0, 0, 0, 0, 0, 0},                      // Horizontal
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, // Vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // ForwardDiagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // BackwardDiagonal
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, // Cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // DiagonalCross
    {0x80, 0, 0, 0, 0x08, 0, 0, 0},                   // 05Percent
    {0x80, 0, 0x08, 0, 0x80, 0, 0x08, 0},             // 10Percent
    {0x88, 0, 0x22, 0, 0x88, 0, 0x22, 0},             // 20Percent
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}, // 25Percent
    {0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11}, // 30Percent
    {0xAA, 0x55, 0xAA, 0x51, 0xAA, 0x55, 0xAA, 0x15}, // 40Percent
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, // 50Percent
    {0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55}, // 60Percent
    {0xEE, 0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD}, // 70Percent
    {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}, // 75Percent
    {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF}, // 80Percent
    {0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF}, // 90Percent
    {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11}, // LightDownwardDiagonal
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}, // LightUpwardDiagonal
    {0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99}, // DarkDownwardDiagonal
    {0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99}, // DarkUpwardDiagonal
    {0xC1, 0xE0, 0x70, 0x38, 0x1C, 0x0E, 0x07, 0x83}, // WideDownwardDiagonal
    {0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1}, // WideUpwardDiagonal
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88}, // LightVertical
    {0xFF, 0, 0, 0, 0xFF, 0, 0, 0},                   // LightHorizontal
    {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}, // NarrowVertical
    {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0},             // NarrowHorizontal
    {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}, // DarkVertical
    {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0},             // DarkHorizontal
    {0, 0, 0x88, 0x44, 0x22, 0x11, 0, 0},             // DashedDownwardDiagonal
    {0, 0, 0x11, 0x22, 0x44, 0x88, 0, 0},             // DashedUpwardDiagonal
    {0xF0, 0, 0, 0, 0x0F, 0, 0, 0},                   // DashedHorizontal
    {0x80, 0x80, 0x80, 0x80, 0x08, 0x08, 0x08, 0x08}, // DashedVertical
    {0x80, 0x08, 0x40, 0x02, 0x10, 0x01, 0x20, 0x04}, // SmallConfetti
    {0xB1, 0x30, 0x03, 0x1B, 0xD8, 0xC0, 0x0C, 0x8D}, // LargeConfetti
    {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18}, // ZigZag
    {0, 0x18, 0xA4, 0x03, 0, 0x18, 0xA4, 0x03},       // Wave
    {0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81}, // DiagonalBrick
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08}, // HorizontalBrick
    {0x88, 0x54, 0x22, 0x45, 0x88, 0x14, 0x22, 0x51}, // Weave
    {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0xF0, 0xF0, 0xF0}, // Plaid
    {0, 0x10, 0x08, 0x10, 0, 0x01, 0x80, 0x01},       // Divot
    {0xAA, 0, 0x80, 0, 0x80, 0, 0x80, 0},             // DottedGrid
    {0x80, 0, 0x22, 0, 0x08, 0, 0x22, 0},             // DottedDiamond
    {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01}, // Shingle
    {0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99}, // Trellis
    {0x77, 0x89, 0x8F, 0x8F, 0x77, 0x98, 0xF8, 0xF8}, // Sphere
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}, // SmallGrid
    {0x99, 0x66, 0x66, 0x99, 0x99, 0x66, 0x66, 0x99}, // SmallCheckerBoard
    {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F}, // LargeCheckerBoard
    {0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82, 0x01}, // OutlinedDiamond
    {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00}, // SolidDiamond
};

// Mixes each channel on its own, alpha included, on colours that are not premultiplied. t is not
// clamped here, so callers must keep it within 0 to 1; outside that a channel could leave 0 to 255
// and wrap in qRgba.
QRgb Lerp(QRgb a, QRgb b, qreal t)
{
    // Rounds to nearest instead of truncating: 0 to 255 at t = 0.5 gives 127.5 and so 128.
    auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)),
                 mix(qAlpha(a), qAlpha(b)));
}

// Reads a piecewise linear curve at x. Values 0, 1, 0 at positions 0, 0.5, 1 give 0.5 for x =
// 0.25. Positions must ascend, because the search stops at the first one not below x; beyond
// either end the end value holds.
qreal Interpolate(const std::vector<REAL>& values, const std::vector<REAL>& positions, qreal x)
{
    // Without a usable curve x passes through unchanged, which amounts to a straight ramp.
    if (values.empty() || values.size() != positions.size())
        return x;
    if (x <= positions.front())
        return values.front();
    for (size_t i = 1; i < positions.size(); ++i) {
        if (x <= positions[i]) {
            const qreal span = positions[i] - positions[i - 1];
            // The loop did not stop at the previous position, so x lies above it and t falls in
            // (0, 1]. Where two positions are equal, x at that spot takes the earlier value and
            // anything above it starts from the later one, which makes a hard step.
            const qreal t = span > 0 ? (x - positions[i - 1]) / span : 1;
            return values[i - 1] + (values[i] - values[i - 1]) * t;
        }
    }
    return values.back();
}

// The same search as Interpolate, but mixing colours. It reads front() without a check, so both
// vectors must be filled and equally long; ColorAt makes sure of that before calling.
QRgb PresetAt(const std::vector<ARGB>& colors, const std::vector<REAL>& positions, qreal x)
{
    if (x <= positions.front())
        return colors.front();
    for (size_t i = 1; i < positions.size(); ++i) {
        if (x <= positions[i]) {
            const qreal span = positions[i] - positions[i - 1];
            return Lerp(colors[i - 1], colors[i], span > 0 ? (x - positions[i - 1]) / span : 1);
        }
    }
    return colors.back();
}

// Qt repeats a linear gradient only along its own line, so the GDI+ wrap modes come down to three
// spreads.
QGradient::Spread SpreadOf(WrapMode wrap)
{
    switch (wrap) {
    case WrapModeTile:
        return QGradient::RepeatSpread;
    case WrapModeClamp:
        return QGradient::PadSpread;
    // The modes that flip in x, in y or in both all become a reflection, as there is only one axis
    // to mirror along.
    default:
        return QGradient::ReflectSpread;
    }
}

// The mean scale of a transform, taken as the square root of its area factor: scaling by 2 and 8
// gives 4, a rotation gives 1. A singular transform gives 0, so callers that divide by the result
// put a floor under it.
qreal TransformScale(const QTransform& t)
{
    return std::sqrt(std::abs(t.determinant()));
}

/// Whether the linear part stretches one direction more than another (not a rotation and
/// uniform scaling).
bool IsStretched(const QTransform& t)
{
    const qreal a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
    // The tolerance grows with the matrix entries, so that rounding errors in a large rotation are
    // not mistaken for a stretch.
    const qreal tolerance =
        1e-6 * std::max<qreal>(1.0, std::abs(a) + std::abs(b) + std::abs(c) + std::abs(d));
    // The rows (a, b) and (c, d) are the images of the unit x and y vectors. They must be equally
    // long and at right angles: scaling by 2 and 1 gives 4 - 1 = 3 and counts as stretched, while
    // a rotation or a mirror image gives 0 in both tests.
    return std::abs(a * a + b * b - (c * c + d * d)) > tolerance
           || std::abs(a * c + b * d) > tolerance;
}

// Where an open figure ends and the direction it arrives in.
struct LineEnd
{
    // In the coordinates of the path, not in device pixels.
    QPointF m_point;
    QPointF m_direction; // unit vector pointing out of the line
    int m_element = -1;  // the path element at the end
};

// Finds the start of the first figure or the end of the last one, with the outward direction
// there. Elements are walked rather than segments, so on a curve the neighbour is a control point
// and the direction follows the tangent. There is no result for a closed figure, a single point,
// or points that all coincide.
std::optional<LineEnd> EndOf(const QPainterPath& path, bool start)
{
    const int count = path.elementCount();
    if (count < 2)
        return std::nullopt;
    int first = 0;
    int last = count - 1;
    if (start) {
        // The end of the first figure that the start belongs to.
        last = first;
        while (last + 1 < count && !path.elementAt(last + 1).isMoveTo())
            ++last;
    } else {
        // Walks back to the moveTo that opens the last figure.
        first = last;
        while (first > 0 && !path.elementAt(first).isMoveTo())
            --first;
    }
    // The figure has just one element, so there is no direction to take.
    if (last <= first)
        return std::nullopt;
    const QPointF a = path.elementAt(first), b = path.elementAt(last);
    // Four elements or more are asked for, so that a line drawn there and back (A, B, A) keeps its
    // ends although they coincide, while a closed triangle (A, B, C, A) has none.
    if (a == b && last - first > 2)
        return std::nullopt; // a closed figure has no ends
    const int end = start ? first : last;
    const int step = start ? 1 : -1;
    // Goes inwards from the end past points lying on top of it, since a zero length would leave
    // the unit vector undefined.
    for (int i = end + step; i >= first && i <= last; i += step) {
        const QPointF p = path.elementAt(i);
        const QPointF d = QPointF(path.elementAt(end)) - p;
        const qreal len = std::hypot(d.x(), d.y());
        if (len > 1e-9)
            return LineEnd{path.elementAt(end), d / len, end};
    }
    return std::nullopt;
}

// Builds the outline of a built-in cap at tip, in path coordinates. dir must be a unit vector
// pointing out of the line, and w is the pen width in the same units. These shapes are all meant
// to be filled, which filled reports to StrokePath.
QPainterPath AnchorShape(LineCap cap, QPointF tip, QPointF dir, qreal w, bool* filled)
{
    *filled = true;
    // dir turned by a quarter, to measure sideways from the line.
    const QPointF n(-dir.y(), dir.x());
    QPainterPath shape;
    // The floor of 2 keeps anchors visible on very thin pens. With w = 10, s is 20, and the arrow
    // reaches 20 back from the tip and is 20 wide at its base.
    const qreal s = std::max<qreal>(w * 2, 2); // anchors are about twice the pen's width
    switch (cap) {
    case LineCapSquareAnchor:
        shape.addPolygon(QPolygonF({tip + (dir + n) * s / 2, tip + (dir - n) * s / 2,
                                    tip + (-dir - n) * s / 2, tip + (-dir + n) * s / 2}));
        break;
    case LineCapRoundAnchor:
        shape.addEllipse(tip, s / 2, s / 2);
        break;
    case LineCapDiamondAnchor:
        shape.addPolygon(
            QPolygonF({tip + dir * s / 2, tip + n * s / 2, tip - dir * s / 2, tip - n * s / 2}));
        break;
    case LineCapArrowAnchor:
        shape.addPolygon(QPolygonF({tip, tip - dir * s + n * s / 2, tip - dir * s - n * s / 2}));
        break;
    // Measured by w rather than s, because this cap continues the line at its own width: with w =
    // 10 the base corners lie 5 to either side of the tip and the point 5 beyond it.
    case LineCapTriangle:
        shape.addPolygon(QPolygonF({tip + n * w / 2, tip + dir * w / 2, tip - n * w / 2}));
        break;
    // A cap code without a shape of its own leaves the path empty, and filling that paints
    // nothing.
    default:
        break;
    }
    // addPolygon does not join the last point to the first, so the outline is closed here.
    shape.closeSubpath();
    return shape;
}

} // namespace

// Both types hold alpha, red, green and blue from the high byte down, so the bits carry over
// unchanged.
QRgb ArgbToQRgb(ARGB argb)
{
    return static_cast<QRgb>(argb);
}

// Picks the stops by rank: preset colours first, then a blend, then the plain pair c1 to c2. A set
// with fewer than two entries, or with vectors of unequal length, is passed over for the next.
// Setters must therefore clear the presets if a new blend is to show.
QGradientStops MakeStops(ARGB c1, ARGB c2, const std::vector<REAL>& blend,
                         const std::vector<REAL>& positions, const std::vector<ARGB>& presetColors,
                         const std::vector<REAL>& presetPositions)
{
    QGradientStops stops;
    if (presetColors.size() >= 2 && presetColors.size() == presetPositions.size()) {
        // Positions are clamped because QGradient takes stops between 0 and 1 only.
        for (size_t i = 0; i < presetColors.size(); ++i)
            stops.append({std::clamp<qreal>(presetPositions[i], 0, 1), ToQColor(presetColors[i])});
        return stops;
    }
    // A blend factor says how far the colour has gone from c1 to c2: black to white with factor
    // 0.25 gives a channel value of 63.75, rounded to 64.
    if (blend.size() >= 2 && blend.size() == positions.size()) {
        // The factor runs linearly between positions, and so does the colour.
        for (size_t i = 0; i < blend.size(); ++i)
            stops.append({std::clamp<qreal>(positions[i], 0, 1),
                          QColor::fromRgba(Lerp(c1, c2, std::clamp<qreal>(blend[i], 0, 1)))});
        return stops;
    }
    // Neither presets nor a blend apply, so the colour runs evenly between the two ends.
    stops.append({0.0, ToQColor(c1)});
    stops.append({1.0, ToQColor(c2)});
    return stops;
}

// Draws one 8 by 8 tile in the two colours, which a texture brush then repeats. Both colours keep
// their alpha, so a transparent background lets what lies below show through.
QBrush HatchBrush(HatchStyle style, ARGB fore, ARGB back)
{
    QImage tile(8, 8, QImage::Format_ARGB32);
    // Keeps any style value inside the pattern table.
    const int index = std::clamp<int>(style, 0, HatchStyleTotal - 1);
    // 0x80 >> x selects the bit of column x: the high bit for x = 0, the low bit for x = 7.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y, (kHatches[index][y] & (0x80 >> x)) ? fore : back);
    return QBrush(tile);
}

// A flat colour looks the same everywhere, so the transform and the area are not needed.
QBrush GpSolidFill::ToQBrush(const QTransform&, const QRectF&) const
{
    return QBrush(ToQColor(m_color));
}

QBrush GpHatch::ToQBrush(const QTransform& device, const QRectF&) const
{
    // Hatches line up with device pixels whatever the transform.
    QBrush brush = HatchBrush(m_style, m_fore, m_back);
    // Qt runs a brush through the painter's transform as well, and the inverse cancels that. Under
    // a scale of 2 the tile is first halved and then doubled, so it still covers 8 device pixels.
    brush.setTransform(device.inverted());
    return brush;
}

// The texture owns its image, which is why the copy constructor clones it.
GpTexture::~GpTexture()
{
    delete m_image;
}

// The image needs a clone of its own because each texture deletes the one it holds. The tile is
// copied as it is, since it is already rendered for the same wrap mode and area.
GpTexture::GpTexture(const GpTexture& other)
    : GpBrush(other)
    , m_image(other.m_image ? other.m_image->Clone() : nullptr)
    , m_tile(other.m_tile)
    , m_wrap(other.m_wrap)
    , m_transform(other.m_transform)
    , m_area(other.m_area)
{}

// Renders the unit that the brush repeats. A Qt texture brush can only lay equal tiles side by
// side, so a flipping wrap mode is built into the tile as mirrored copies: a 10 by 6 image flipped
// both ways gives a tile of 20 by 12. It reads m_image and m_wrap, so both must be set before the
// call, and a change to either calls for another one.
void GpTexture::MakeTile(const QRectF& area)
{
    // Remembered so that GdipSetTextureWrapMode can render the same area again.
    m_area = area;
    QImage image = m_image ? BitmapForDrawing(*m_image) : QImage();
    // An empty area stands for the whole image. A fractional one grows to whole pixels: x = 0.5
    // with width 2 covers the columns 0 to 2.
    if (!area.isEmpty())
        image = image.copy(area.toAlignedRect());
    // With no image there is nothing to paint on, and a QPainter could not open a tile of zero
    // size.
    if (image.isNull()) {
        m_tile = QImage();
        return;
    }
    const bool flipX = m_wrap == WrapModeTileFlipX || m_wrap == WrapModeTileFlipXY;
    const bool flipY = m_wrap == WrapModeTileFlipY || m_wrap == WrapModeTileFlipXY;
    QImage tile(image.width() * (flipX ? 2 : 1), image.height() * (flipY ? 2 : 1),
                QImage::Format_ARGB32_Premultiplied);
    // The pixels of a new QImage are uninitialised, and transparent parts of the image would let
    // them show through.
    tile.fill(0);
    QPainter p(&tile);
    p.drawImage(0, 0, image);
    if (flipX)
        p.drawImage(image.width(), 0, image.mirrored(true, false));
    if (flipY)
        p.drawImage(0, image.height(), image.mirrored(false, true));
    // The fourth quarter is mirrored both ways, so that it matches its neighbours along both
    // seams.
    if (flipX && flipY)
        p.drawImage(image.width(), image.height(), image.mirrored(true, true));
    m_tile = tile;
}

// Sets only the texture's own transform. The painter's transform is left to act on the brush, so
// unlike a hatch the texture moves and scales with the drawing.
QBrush GpTexture::ToQBrush(const QTransform&, const QRectF&) const
{
    QBrush brush(m_tile);
    brush.setTransform(m_transform);
    return brush;
}

// The two end points are in the brush's own space, and m_transform takes them to world space.
// GdipCreateLineBrushFromRect relies on this when it defines a diagonal in a unit square.
QBrush GpLineGradient::ToQBrush(const QTransform&, const QRectF&) const
{
    QLinearGradient gradient(m_start, m_end);
    gradient.setStops(MakeStops(m_colors[0], m_colors[1], m_blend, m_blendPositions, m_presetColors,
                                m_presetPositions));
    gradient.setSpread(SpreadOf(m_wrap));
    QBrush brush(gradient);
    brush.setTransform(m_transform);
    return brush;
}

// Finds the colour at p, given in brush space. A ray from the centre through p is followed to the
// boundary; the share of the way that p lies along it sets the mix, and the edge it meets sets the
// outer colour. Points outside the boundary are transparent.
QRgb GpPathGradient::ColorAt(QPointF p) const
{
    const size_t n = m_boundary.size();
    // Fewer than three points enclose no area, so the answer is transparent everywhere.
    if (n < 3
        || !QPolygonF(QList<QPointF>(m_boundary.begin(), m_boundary.end()))
                .containsPoint(p, Qt::OddEvenFill))
        return 0;
    const QPointF c = m_centerPoint;
    const QPointF v = p - c;
    qreal t = 0; // 0 at the centre, 1 on the boundary
    // With one surround colour this is already the edge colour for the whole boundary; the loop
    // mixes only when there are more. With none the edge is opaque white.
    QRgb edge = m_surround.empty() ? 0xFFFFFFFF : m_surround.back();
    // At the centre itself the ray has no direction. t then stays 0, which leads to the centre
    // colour further down.
    if (std::abs(v.x()) > 1e-9 || std::abs(v.y()) > 1e-9) {
        qreal best = -1;
        for (size_t i = 0; i < n; ++i) {
            // The modulo joins the last point to the first, so the boundary must not repeat its
            // first point at the end.
            const QPointF a = m_boundary[i], b = m_boundary[(i + 1) % n];
            const QPointF e = b - a;
            // The cross product of ray and edge. Near zero they run parallel, and the divisions
            // below would blow up.
            const qreal den = v.x() * e.y() - v.y() * e.x();
            if (std::abs(den) < 1e-12)
                continue;
            // Solves c + s * v = a + u * e for s and u. s is measured in lengths of v, so p itself
            // sits at s = 1; a crossing at s = 2 means that p is halfway out.
            const QPointF ac = a - c;
            const qreal s = (ac.x() * e.y() - ac.y() * e.x()) / den; // along the ray
            const qreal u = (ac.x() * v.y() - ac.y() * v.x()) / den; // along the edge
            // Drops crossings behind the centre and beyond the ends of the edge. The small slack
            // in u keeps a ray through a corner from slipping between two edges.
            if (s <= 0 || u < -1e-9 || u > 1 + 1e-9)
                continue;
            // The crossing nearest the centre decides, which matters for a concave boundary that
            // the ray meets more than once.
            if (best < 0 || s < best) {
                best = s;
                if (m_surround.size() > 1) {
                    // Colours belong to boundary points by index. If there are fewer colours than
                    // points, the last colour serves for the rest.
                    const QRgb c1 = m_surround[std::min(i, m_surround.size() - 1)];
                    const QRgb c2 = m_surround[std::min((i + 1) % n, m_surround.size() - 1)];
                    edge = Lerp(c1, c2, std::clamp<qreal>(u, 0, 1));
                }
            }
        }
        // The share is cut at 1 because in a concave boundary p may lie past the nearest crossing.
        // If no edge was hit, best is still -1 and p counts as lying on the boundary.
        t = best > 0 ? std::min<qreal>(1.0, 1.0 / best) : 1.0;
    } else if (!m_surround.empty()) {
        edge = m_surround.front();
    }
    // Blend positions run from the boundary (0) to the centre (1); the focus keeps the centre
    // colour over its share of the way.
    const qreal focus = std::clamp<qreal>(std::max(m_focusX, m_focusY), 0, 0.999);
    // With a focus of 0.5, t = 0.75 gives 0.25 / 0.5 = 0.5, while t = 0.25 gives 1.5, cut to 1:
    // the full centre colour.
    const qreal q = std::clamp<qreal>((1 - t) / (1 - focus), 0, 1);
    if (m_presetColors.size() >= 2 && m_presetColors.size() == m_presetPositions.size())
        return PresetAt(m_presetColors, m_presetPositions, q);
    // A factor of 0 gives the edge colour and 1 the centre colour. Interpolate returns q itself if
    // the blend and its positions differ in length.
    const qreal factor = m_blend.size() >= 2 ? Interpolate(m_blend, m_blendPositions, q) : q;
    return Lerp(edge, m_center, std::clamp<qreal>(factor, 0, 1));
}

// Qt has no gradient that follows an arbitrary polygon, so ColorAt is asked for every pixel of
// area, which is in device coordinates. The work grows with the number of pixels times the number
// of boundary points.
QBrush GpPathGradient::ToQBrush(const QTransform& device, const QRectF& area) const
{
    // Rasterised in device pixels over the filled area, then laid back under the transform.
    const QRect box = area.toAlignedRect().intersected(QRect(-8192, -8192, 16384, 16384));
    // Nothing to paint, or the area lies wholly outside the limits above, which also cap the image
    // at 16384 pixels a side.
    if (box.isEmpty())
        return QBrush(Qt::transparent);
    QImage image(box.size(), QImage::Format_ARGB32);
    bool ok = false;
    // Qt applies the left factor first: brush space to world, then world to device. The inverse
    // leads from a device pixel back to brush space; if there is none, the image is left
    // transparent.
    const QTransform toBrush = (m_transform * device).inverted(&ok);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The added 0.5 samples the middle of each pixel instead of its corner.
        for (int x = 0; x < image.width(); ++x)
            line[x] = ok ? ColorAt(toBrush.map(QPointF(box.x() + x + 0.5, box.y() + y + 0.5))) : 0;
    }
    QBrush brush(image);
    // The translation puts the image at its place in device space, and the inverse cancels the
    // painter's transform, so each image pixel lands on the device pixel it was computed for.
    brush.setTransform(QTransform::fromTranslate(box.x(), box.y()) * device.inverted());
    return brush;
}

// The base cap has no outline. Reporting it as not filled also keeps StrokePath from shortening
// the line beneath it.
QPainterPath GpCustomLineCap::Shape(QPointF, QPointF, qreal, bool* filled) const
{
    *filled = false;
    return {};
}

// An arrow head whose height and width are multiples of the pen width w. It is either a closed
// triangle to be filled or an open angle to be stroked.
QPainterPath GpAdjustableArrowCap::Shape(QPointF tip, QPointF dir, qreal w, bool* filled) const
{
    *filled = m_filled != FALSE;
    const QPointF n(-dir.y(), dir.x());
    // With height 3, width 4 and w = 2 the arrow is 6 long and reaches 4 to either side of the
    // line.
    const qreal length = m_height * w, half = m_width * w / 2;
    QPainterPath shape;
    // Drawn from wing to tip to wing, so that the side left open when the cap is not filled is the
    // back of the arrow.
    shape.moveTo(tip - dir * length + n * half);
    shape.lineTo(tip);
    shape.lineTo(tip - dir * length - n * half);
    if (*filled)
        shape.closeSubpath();
    return shape;
}

// The brush and both custom caps are cloned because each pen deletes its own. The members are
// listed one by one, so a new member has to be added here or clones will lose it.
GpPen::GpPen(const GpPen& other)
    : m_color(other.m_color)
    , m_brush(other.m_brush ? other.m_brush->Clone() : nullptr)
    , m_width(other.m_width)
    , m_unit(other.m_unit)
    , m_dash(other.m_dash)
    , m_dashArray(other.m_dashArray)
    , m_dashOffset(other.m_dashOffset)
    , m_dashCap(other.m_dashCap)
    , m_startCap(other.m_startCap)
    , m_endCap(other.m_endCap)
    , m_customStart(other.m_customStart ? other.m_customStart->Clone() : nullptr)
    , m_customEnd(other.m_customEnd ? other.m_customEnd->Clone() : nullptr)
    , m_join(other.m_join)
    , m_miter(other.m_miter)
    , m_alignment(other.m_alignment)
    , m_transform(other.m_transform)
{}

GpPen::~GpPen()
{
    delete m_brush;
    delete m_customStart;
    delete m_customEnd;
}

// Makes a QPen with its width in world units. device is the painter's transform, area the device
// rectangle passed on to the brush, and unitScale the number of pixels that one world unit covers.
QPen GpPen::ToQPen(const QTransform& device, const QRectF& area, qreal unitScale) const
{
    // Width in world units; a pen never draws thinner than one device pixel.
    qreal width = m_width * TransformScale(m_transform);
    // A width in another unit is turned into pixels, then divided by the pixels per world unit,
    // since the painter will scale it up again: 3 pixels under a unitScale of 2 become 1.5. The
    // floor avoids dividing by zero.
    if (m_unit != UnitWorld)
        width = width * UnitToPixels(m_unit) / std::max<qreal>(unitScale, 1e-9);
    const qreal deviceWidth = width * TransformScale(device);
    QPen pen;
    // A cosmetic pen ignores the transform, so its width of 1 stays one device pixel at any scale.
    // A width of 0 ends up here too.
    if (deviceWidth < 1.0) {
        pen.setCosmetic(true);
        pen.setWidthF(1.0);
    } else {
        pen.setWidthF(width);
    }
    // The brush takes precedence over m_color, so GdipSetPenColor has to remove it for a new
    // colour to show.
    if (m_brush)
        pen.setBrush(m_brush->ToQBrush(device, area));
    else
        pen.setColor(ToQColor(m_color));
    switch (m_join) {
    case LineJoinBevel:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    case LineJoinRound:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    case LineJoinMiterClipped:
        pen.setJoinStyle(Qt::SvgMiterJoin);
        pen.setMiterLimit(m_miter);
        break;
    default:
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setMiterLimit(m_miter);
        break;
    }
    // Triangle, anchor and custom caps have no counterpart in Qt and become flat here; StrokePath
    // draws them as separate shapes.
    auto capOf = [](int cap) {
        return cap == LineCapSquare  ? Qt::SquareCap
               : cap == LineCapRound ? Qt::RoundCap
                                     : Qt::FlatCap;
    };
    // Dashes and gaps alternate and are counted in pen widths, as in Qt: {3, 1} on a pen of width
    // 2 means 6 drawn and 2 left out.
    QVector<qreal> pattern;
    switch (m_dash) {
    case DashStyleDash:
        pattern = {3, 1};
        break;
    case DashStyleDot:
        pattern = {1, 1};
        break;
    case DashStyleDashDot:
        pattern = {3, 1, 1, 1};
        break;
    case DashStyleDashDotDot:
        pattern = {3, 1, 1, 1, 1, 1};
        break;
    case DashStyleCustom:
        for (REAL d : m_dashArray)
            pattern.append(d);
        // Qt wants dashes and gaps in pairs, so an odd list repeats its last entry: {2, 1, 3}
        // becomes {2, 1, 3, 3}. An empty list has an even size, skips this, and leaves the pen
        // solid.
        if (pattern.size() % 2)
            pattern.append(pattern.back());
        break;
    default:
        break;
    }
    if (!pattern.isEmpty()) {
        pen.setDashPattern(pattern);
        pen.setDashOffset(m_dashOffset);
        // On a dashed pen the dash cap takes the place of the line cap, because a QPen has a
        // single cap style.
        pen.setCapStyle(m_dashCap == DashCapRound ? Qt::RoundCap : Qt::FlatCap);
    } else {
        pen.setCapStyle(capOf(m_startCap));
    }
    return pen;
}

// Strokes path, given in world coordinates, with everything a QPen cannot do alone: elliptical
// nibs, anchors and custom caps, and inset alignment. The caps are worked out first, as a filled
// arrow shortens the line, but they are painted last so that they lie on top of it.
void StrokePath(QPainter& painter, const GpGraphics& graphics, const GpPen& pen,
                const QPainterPath& path)
{
    const QTransform device = painter.transform();
    // The margin allows for the part of the stroke outside the path's bounds; a path gradient is
    // rasterised over this area alone.
    const QRectF area =
        device.mapRect(path.controlPointRect())
            .adjusted(-pen.m_width * 4, -pen.m_width * 4, pen.m_width * 4, pen.m_width * 4);
    // Pixels per world unit, made up of the page unit, the page scale and the world transform.
    // ToQPen needs it to undo that scaling for widths given in other units.
    const qreal unitScale = UnitToPixels(graphics.m_s.m_pageUnit) * graphics.m_s.m_pageScale
                            * TransformScale(graphics.m_s.m_world);
    const QPen qpen = pen.ToQPen(device, area, unitScale);
    // A cosmetic width is in device pixels, while the cap shapes are built in path units. At a
    // scale of 0.25 one pixel is 4 units.
    const qreal width =
        qpen.isCosmetic() ? 1.0 / std::max<qreal>(TransformScale(device), 1e-9) : qpen.widthF();
    if (IsStretched(pen.m_transform) && pen.m_dash == DashStyleSolid && !pen.m_customStart
        && !pen.m_customEnd) {
        // A pen transform that is no mere scaling makes an elliptical nib: the stroke of a round
        // nib along the path seen through the inverse transform, mapped back.
        const QTransform nib(pen.m_transform.m11(), pen.m_transform.m12(), pen.m_transform.m21(),
                             pen.m_transform.m22(), 0, 0);
        bool invertible = false;
        // A singular transform has no inverse, and the pen then falls through to the ordinary
        // stroke below.
        const QTransform back = nib.inverted(&invertible);
        if (invertible) {
            QPainterPathStroker stroker;
            // Takes the raw pen width, not that of qpen, because the nib transform already brings
            // the pen's scaling with it.
            stroker.setWidth(std::max<qreal>(pen.m_width, 1e-3));
            stroker.setCapStyle(qpen.capStyle());
            stroker.setJoinStyle(qpen.joinStyle());
            stroker.setMiterLimit(qpen.miterLimit());
            // With a pen transform scaling x by 4 and y by 1 and a width of 1, vertical lines come
            // out 4 thick and horizontal ones 1. The path goes through the inverse and back, so it
            // keeps its place while only the nib is deformed.
            const QPainterPath stroke = nib.map(stroker.createStroke(back.map(path)));
            // simplified() merges the overlapping pieces of the outline, so that they are filled
            // as one shape.
            painter.fillPath(stroke.simplified(), qpen.brush());
            return;
        }
    }
    // A copy, because its end points may be moved while path must stay whole for finding the other
    // end, for the closed test and for the inset clip.
    QPainterPath line = path;
    struct Cap
    {
        QPainterPath m_shape;
        bool m_filled;
    };
    std::vector<Cap> caps;
    for (bool start : {true, false}) {
        const GpCustomLineCap* custom = start ? pen.m_customStart : pen.m_customEnd;
        const LineCap cap = start ? pen.m_startCap : pen.m_endCap;
        // Flat, square and round caps are left to the QPen; only the others need a shape.
        if (!custom && (cap & LineCapAnchorMask) == 0 && cap != LineCapTriangle)
            continue;
        const auto end = EndOf(path, start);
        if (!end)
            continue;
        bool filled = true;
        QPainterPath shape = custom
                                 ? custom->Shape(end->m_point, end->m_direction, width, &filled)
                                 : AnchorShape(cap, end->m_point, end->m_direction, width, &filled);
        // The next element inwards. It exists because EndOf returns only ends of figures with at
        // least two elements.
        const int neighbour = end->m_element + (start ? 1 : -1);
        const QPointF along =
            QPointF(path.elementAt(end->m_element)) - QPointF(path.elementAt(neighbour));
        // Only a last segment longer than two pen widths is shortened, so that it cannot be used
        // up: with width 5 a segment of 12 shrinks to 7, but one of 8 stays as it is.
        if (filled && (custom || cap == LineCapArrowAnchor)
            && std::hypot(along.x(), along.y()) > 2 * width) {
            // A filled arrow covers the last pen width of the line, whose square end would
            // otherwise show beside the narrow tip.
            const QPointF moved = end->m_point - end->m_direction * width;
            line.setElementPositionAt(end->m_element, moved.x(), moved.y());
        }
        caps.push_back({shape, filled});
    }
    const int last = path.elementCount() - 1;
    if (pen.m_alignment == PenAlignmentInset && last > 1
        && QPointF(path.elementAt(0)) == QPointF(path.elementAt(last))) {
        // An inset pen keeps inside the closed figure: twice as wide, cut at the outline.
        QPen inner = qpen;
        // A cosmetic pen is left at one pixel instead of being doubled.
        if (!inner.isCosmetic())
            inner.setWidthF(inner.widthF() * 2);
        painter.save();
        // A pen of width 4 is drawn 8 wide and loses the outer 4 to the clip. Intersecting keeps a
        // clip already set on the painter in force, and save and restore take the extra one off
        // again.
        painter.setClipPath(path, Qt::IntersectClip);
        painter.strokePath(line, inner);
        painter.restore();
    } else {
        painter.strokePath(line, qpen);
    }
    for (const Cap& cap : caps) {
        if (cap.m_filled) {
            painter.fillPath(cap.m_shape, qpen.brush());
        } else {
            // The outline of an open cap is drawn solid even if the line is dashed, since gaps
            // would break up so small a shape.
            QPen outline = qpen;
            outline.setDashPattern(QVector<qreal>());
            outline.setStyle(Qt::SolidLine);
            painter.strokePath(cap.m_shape, outline);
        }
    }
}

// Passes the path's bounds in device pixels along with the transform, because a path gradient has
// to know which pixels to compute.
void FillWithBrush(QPainter& painter, const GpBrush& brush, const QPainterPath& path)
{
    const QTransform device = painter.transform();
    painter.fillPath(path, brush.ToQBrush(device, device.mapRect(path.boundingRect())));
}

// Returns the outline of the stroke in the path's own units, for use as a path. The QPen serves
// only to translate caps, joins and dashes; the width comes straight from the pen, so the minimum
// of one device pixel does not apply here.
QPainterPath WidenPath(const QPainterPath& path, const GpPen& pen)
{
    QPainterPathStroker stroker;
    const QPen q = pen.ToQPen(QTransform(), QRectF(), 1.0);
    stroker.setWidth(std::max<qreal>(pen.m_width, 1e-3));
    stroker.setCapStyle(q.capStyle());
    stroker.setJoinStyle(q.joinStyle());
    stroker.setMiterLimit(q.miterLimit());
    if (pen.m_dash != DashStyleSolid)
        stroker.setDashPattern(q.dashPattern());
    return stroker.createStroke(path);
}

namespace DllExports {

// A new pen belongs to the caller, who frees it with GdipDeletePen. The width is not checked; one
// of 0 draws as a line of one device pixel.
GpStatus WINAPI GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen)
{
    if (!pen || unit > UnitMillimeter || unit == UnitDisplay)
        return InvalidParameter;
    auto* p = new GpPen;
    p->m_color = color;
    p->m_width = width;
    p->m_unit = unit;
    *pen = p;
    return Ok;
}

// The pen gets its own clone of the brush, so the caller may delete or change the original
// afterwards.
GpStatus WINAPI GdipCreatePen2(GpBrush* brush, REAL width, GpUnit unit, GpPen** pen)
{
    if (!brush || !pen)
        return InvalidParameter;
    const GpStatus status = GdipCreatePen1(0xFF000000, width, unit, pen);
    if (status == Ok) {
        (*pen)->m_brush = brush->Clone();
        // For a solid brush the colour is kept in m_color too, because that is where
        // GdipGetPenColor reads it.
        if (auto* solid = dynamic_cast<GpSolidFill*>(brush))
            (*pen)->m_color = solid->m_color;
    }
    return status;
}

GpStatus WINAPI GdipClonePen(GpPen* pen, GpPen** clonepen)
{
    if (!pen || !clonepen)
        return InvalidParameter;
    *clonepen = new GpPen(*pen);
    return Ok;
}

GpStatus WINAPI GdipDeletePen(GpPen* pen)
{
    if (!pen)
        return InvalidParameter;
    delete pen;
    return Ok;
}

// Writes a setter and a getter for one pen member, checking only for null pointers.
// PEN_PROPERTY(Width, REAL, m_width) gives GdipSetPenWidth and GdipGetPenWidth. Properties that
// need a range check or touch more than one member are written out below instead.
#define PEN_PROPERTY(Name, Type, member)                                                           \
    GpStatus WINAPI GdipSetPen##Name(GpPen* pen, Type value)                                       \
    {                                                                                              \
        if (!pen)                                                                                  \
            return InvalidParameter;                                                               \
        pen->member = value;                                                                       \
        return Ok;                                                                                 \
    }                                                                                              \
    GpStatus WINAPI GdipGetPen##Name(GpPen* pen, Type* value)                                      \
    {                                                                                              \
        if (!pen || !value)                                                                        \
            return InvalidParameter;                                                               \
        *value = pen->member;                                                                      \
        return Ok;                                                                                 \
    }

PEN_PROPERTY(Width, REAL, m_width)
PEN_PROPERTY(Unit, GpUnit, m_unit)
PEN_PROPERTY(DashOffset, REAL, m_dashOffset)
PEN_PROPERTY(StartCap, GpLineCap, m_startCap)
PEN_PROPERTY(EndCap, GpLineCap, m_endCap)
PEN_PROPERTY(LineJoin, GpLineJoin, m_join)
PEN_PROPERTY(MiterLimit, REAL, m_miter)
PEN_PROPERTY(Mode, PenAlignment, m_alignment)

GpStatus WINAPI GdipSetPenColor(GpPen* pen, ARGB argb)
{
    if (!pen)
        return InvalidParameter;
    pen->m_color = argb;
    // ToQPen prefers a brush to the colour, so the old one has to go. The pointer is cleared
    // because the pen's destructor and later setters delete it again.
    delete pen->m_brush;
    pen->m_brush = nullptr;
    return Ok;
}

// Answers only for pens with one colour; a hatch, texture or gradient brush makes the call fail.
GpStatus WINAPI GdipGetPenColor(GpPen* pen, ARGB* argb)
{
    if (!pen || !argb)
        return InvalidParameter;
    if (pen->m_brush && pen->m_brush->m_type != BrushTypeSolidColor)
        return InvalidParameter;
    *argb = pen->m_color;
    return Ok;
}

GpStatus WINAPI GdipSetPenBrushFill(GpPen* pen, GpBrush* brush)
{
    if (!pen || !brush)
        return InvalidParameter;
    // The clone is taken after the old brush is gone, so brush must not be the pen's own.
    // GdipGetPenBrushFill hands out clones, which keeps the two apart.
    delete pen->m_brush;
    pen->m_brush = brush->Clone();
    if (auto* solid = dynamic_cast<GpSolidFill*>(brush))
        pen->m_color = solid->m_color;
    return Ok;
}

// The caller receives a new brush and must delete it. A pen without a brush gets a solid one made
// from its colour, so the call works for either kind.
GpStatus WINAPI GdipGetPenBrushFill(GpPen* pen, GpBrush** brush)
{
    if (!pen || !brush)
        return InvalidParameter;
    if (pen->m_brush) {
        *brush = pen->m_brush->Clone();
    } else {
        auto* solid = new GpSolidFill;
        solid->m_color = pen->m_color;
        *brush = solid;
    }
    return Ok;
}

// DashStyleCustom is accepted even before an array is set; ToQPen then finds no pattern and draws
// a solid line.
GpStatus WINAPI GdipSetPenDashStyle(GpPen* pen, GpDashStyle dashstyle)
{
    if (!pen || dashstyle < DashStyleSolid || dashstyle > DashStyleCustom)
        return InvalidParameter;
    pen->m_dash = dashstyle;
    return Ok;
}

GpStatus WINAPI GdipGetPenDashStyle(GpPen* pen, GpDashStyle* dashstyle)
{
    if (!pen || !dashstyle)
        return InvalidParameter;
    *dashstyle = pen->m_dash;
    return Ok;
}

GpStatus WINAPI GdipSetPenDashCap197819(GpPen* pen, DashCap dashCap)
{
    if (!pen)
        return InvalidParameter;
    pen->m_dashCap = dashCap;
    return Ok;
}

GpStatus WINAPI GdipSetPenDashArray(GpPen* pen, const REAL* dash, INT count)
{
    if (!pen || !dash || count <= 0)
        return InvalidParameter;
    // Every entry is checked before anything is stored, so a refused array leaves the pen as it
    // was. Written as !(x > 0), the test turns away NaN as well as zero and negative lengths.
    for (INT i = 0; i < count; ++i)
        if (!(dash[i] > 0))
            return InvalidParameter;
    pen->m_dashArray.assign(dash, dash + count);
    // Without this style ToQPen would not look at the array.
    pen->m_dash = DashStyleCustom;
    return Ok;
}

// Reports the stored array, not the pattern of the current style: a pen set to DashStyleDash that
// was never given an array reports 0.
GpStatus WINAPI GdipGetPenDashCount(GpPen* pen, INT* count)
{
    if (!pen || !count)
        return InvalidParameter;
    *count = static_cast<INT>(pen->m_dashArray.size());
    return Ok;
}

// count must equal the result of GdipGetPenDashCount exactly; a larger buffer is refused too.
GpStatus WINAPI GdipGetPenDashArray(GpPen* pen, REAL* dash, INT count)
{
    if (!pen || !dash || count != static_cast<INT>(pen->m_dashArray.size()))
        return InvalidParameter;
    std::copy(pen->m_dashArray.begin(), pen->m_dashArray.end(), dash);
    return Ok;
}

GpStatus WINAPI GdipSetPenLineCap197819(GpPen* pen, GpLineCap startCap, GpLineCap endCap,
                                        DashCap dashCap)
{
    if (!pen)
        return InvalidParameter;
    pen->m_startCap = startCap;
    pen->m_endCap = endCap;
    pen->m_dashCap = dashCap;
    return Ok;
}

// The pen keeps a clone, so the caller still owns customCap and has to delete it.
GpStatus WINAPI GdipSetPenCustomStartCap(GpPen* pen, GpCustomLineCap* customCap)
{
    if (!pen || !customCap)
        return InvalidParameter;
    delete pen->m_customStart;
    pen->m_customStart = customCap->Clone();
    pen->m_startCap = LineCapCustom;
    return Ok;
}

GpStatus WINAPI GdipSetPenCustomEndCap(GpPen* pen, GpCustomLineCap* customCap)
{
    if (!pen || !customCap)
        return InvalidParameter;
    delete pen->m_customEnd;
    pen->m_customEnd = customCap->Clone();
    pen->m_endCap = LineCapCustom;
    return Ok;
}

// Only the linear part affects drawing: as a plain factor on the width, or as an elliptical nib if
// it stretches one direction more than the other.
GpStatus WINAPI GdipSetPenTransform(GpPen* pen, GpMatrix* matrix)
{
    if (!pen || !matrix)
        return InvalidParameter;
    pen->m_transform = matrix->m_m;
    return Ok;
}

GpStatus WINAPI GdipGetPenTransform(GpPen* pen, GpMatrix* matrix)
{
    if (!pen || !matrix)
        return InvalidParameter;
    matrix->m_m = pen->m_transform;
    return Ok;
}

GpStatus WINAPI GdipResetPenTransform(GpPen* pen)
{
    if (!pen)
        return InvalidParameter;
    pen->m_transform.reset();
    return Ok;
}

GpStatus WINAPI GdipScalePenTransform(GpPen* pen, REAL sx, REAL sy, MatrixOrder order)
{
    if (!pen)
        return InvalidParameter;
    const QTransform t = QTransform::fromScale(sx, sy);
    // Qt applies the left factor first, so appending puts the new scale after the existing
    // transform and prepending puts it before.
    pen->m_transform = order == MatrixOrderAppend ? pen->m_transform * t : t * pen->m_transform;
    return Ok;
}

// Height and width are stored as multiples of the pen width, and turn into lengths only when Shape
// is called for a given pen.
GpStatus WINAPI GdipCreateAdjustableArrowCap(REAL height, REAL width, BOOL isFilled,
                                             GpAdjustableArrowCap** cap)
{
    if (!cap)
        return InvalidParameter;
    auto* c = new GpAdjustableArrowCap;
    c->m_height = height;
    c->m_width = width;
    c->m_filled = isFilled;
    *cap = c;
    return Ok;
}

GpStatus WINAPI GdipDeleteCustomLineCap(GpCustomLineCap* customCap)
{
    if (!customCap)
        return InvalidParameter;
    delete customCap;
    return Ok;
}

GpStatus WINAPI GdipCloneCustomLineCap(GpCustomLineCap* customCap, GpCustomLineCap** clonedCap)
{
    if (!customCap || !clonedCap)
        return InvalidParameter;
    *clonedCap = customCap->Clone();
    return Ok;
}

GpStatus WINAPI GdipCloneBrush(GpBrush* brush, GpBrush** cloneBrush)
{
    if (!brush || !cloneBrush)
        return InvalidParameter;
    *cloneBrush = brush->Clone();
    return Ok;
}

GpStatus WINAPI GdipDeleteBrush(GpBrush* brush)
{
    if (!brush)
        return InvalidParameter;
    delete brush;
    return Ok;
}

GpStatus WINAPI GdipGetBrushType(GpBrush* brush, GpBrushType* type)
{
    if (!brush || !type)
        return InvalidParameter;
    *type = brush->m_type;
    return Ok;
}

GpStatus WINAPI GdipCreateSolidFill(ARGB color, GpSolidFill** brush)
{
    if (!brush)
        return InvalidParameter;
    auto* b = new GpSolidFill;
    b->m_color = color;
    *brush = b;
    return Ok;
}

GpStatus WINAPI GdipSetSolidFillColor(GpSolidFill* brush, ARGB color)
{
    if (!brush)
        return InvalidParameter;
    brush->m_color = color;
    return Ok;
}

GpStatus WINAPI GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color)
{
    if (!brush || !color)
        return InvalidParameter;
    *color = brush->m_color;
    return Ok;
}

GpStatus WINAPI GdipCreateHatchBrush(HatchStyle hatchstyle, ARGB forecol, ARGB backcol,
                                     GpHatch** brush)
{
    if (!brush || hatchstyle < HatchStyleMin || hatchstyle > HatchStyleMax)
        return InvalidParameter;
    auto* b = new GpHatch;
    b->m_style = hatchstyle;
    b->m_fore = forecol;
    b->m_back = backcol;
    *brush = b;
    return Ok;
}

GpStatus WINAPI GdipGetHatchStyle(GpHatch* brush, HatchStyle* hatchstyle)
{
    if (!brush || !hatchstyle)
        return InvalidParameter;
    *hatchstyle = brush->m_style;
    return Ok;
}

GpStatus WINAPI GdipGetHatchForegroundColor(GpHatch* brush, ARGB* forecol)
{
    if (!brush || !forecol)
        return InvalidParameter;
    *forecol = brush->m_fore;
    return Ok;
}

GpStatus WINAPI GdipGetHatchBackgroundColor(GpHatch* brush, ARGB* backcol)
{
    if (!brush || !backcol)
        return InvalidParameter;
    *backcol = brush->m_back;
    return Ok;
}

// Takes the part of the image given by x, y, width and height, in the units of the image's size. A
// width or height of 0 passes the check and makes MakeTile use the whole image.
GpStatus WINAPI GdipCreateTexture2(GpImage* image, GpWrapMode wrapmode, REAL x, REAL y, REAL width,
                                   REAL height, GpTexture** texture)
{
    if (!image || !texture)
        return InvalidParameter;
    const QSizeF size = image->Size();
    if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > size.width()
        || y + height > size.height())
        return OutOfMemory; // GDI+'s answer for an area outside the image
    auto* t = new GpTexture;
    // The image and the wrap mode must be in place before MakeTile, which reads both.
    t->m_image = image->Clone();
    t->m_wrap = wrapmode;
    t->MakeTile(QRectF(x, y, width, height));
    *texture = t;
    return Ok;
}

GpStatus WINAPI GdipCreateTexture(GpImage* image, GpWrapMode wrapmode, GpTexture** texture)
{
    if (!image)
        return InvalidParameter;
    const QSizeF size = image->Size();
    return GdipCreateTexture2(image, wrapmode, 0, 0, size.width(), size.height(), texture);
}

GpStatus WINAPI GdipCreateTexture2I(GpImage* image, GpWrapMode wrapmode, INT x, INT y, INT width,
                                    INT height, GpTexture** texture)
{
    return GdipCreateTexture2(image, wrapmode, x, y, width, height, texture);
}

// The tile needs no new rendering, as the transform is applied only when ToQBrush makes the brush.
GpStatus WINAPI GdipSetTextureTransform(GpTexture* brush, const GpMatrix* matrix)
{
    if (!brush || !matrix)
        return InvalidParameter;
    brush->m_transform = matrix->m_m;
    return Ok;
}

GpStatus WINAPI GdipGetTextureTransform(GpTexture* brush, GpMatrix* matrix)
{
    if (!brush || !matrix)
        return InvalidParameter;
    matrix->m_m = brush->m_transform;
    return Ok;
}

GpStatus WINAPI GdipResetTextureTransform(GpTexture* brush)
{
    if (!brush)
        return InvalidParameter;
    brush->m_transform.reset();
    return Ok;
}

GpStatus WINAPI GdipTranslateTextureTransform(GpTexture* brush, REAL dx, REAL dy, MatrixOrder order)
{
    if (!brush)
        return InvalidParameter;
    const QTransform t = QTransform::fromTranslate(dx, dy);
    // The order matters. With a scale of 2 already set and a shift of 10, x = 1 goes to 12 when
    // the shift is appended and to 22 when it is prepended.
    brush->m_transform =
        order == MatrixOrderAppend ? brush->m_transform * t : t * brush->m_transform;
    return Ok;
}

GpStatus WINAPI GdipScaleTextureTransform(GpTexture* brush, REAL sx, REAL sy, MatrixOrder order)
{
    if (!brush)
        return InvalidParameter;
    const QTransform t = QTransform::fromScale(sx, sy);
    brush->m_transform =
        order == MatrixOrderAppend ? brush->m_transform * t : t * brush->m_transform;
    return Ok;
}

GpStatus WINAPI GdipSetTextureWrapMode(GpTexture* brush, GpWrapMode wrapmode)
{
    if (!brush)
        return InvalidParameter;
    brush->m_wrap = wrapmode;
    // The mirrored copies are part of the tile, so a new wrap mode shows only after the tile is
    // rendered again.
    brush->MakeTile(brush->m_area);
    return Ok;
}

GpStatus WINAPI GdipGetTextureWrapMode(GpTexture* brush, GpWrapMode* wrapmode)
{
    if (!brush || !wrapmode)
        return InvalidParameter;
    *wrapmode = brush->m_wrap;
    return Ok;
}

// Gives a clone of the whole source image, not the cut-out area or the mirrored tile. The caller
// owns it.
GpStatus WINAPI GdipGetTextureImage(GpTexture* brush, GpImage** image)
{
    if (!brush || !image || !brush->m_image)
        return InvalidParameter;
    *image = brush->m_image->Clone();
    return Ok;
}

// The base of the other line gradient constructors. It refuses WrapModeClamp, so those that accept
// it from their callers replace it with WrapModeTile first.
GpStatus WINAPI GdipCreateLineBrush(const PointF* point1, const PointF* point2, ARGB color1,
                                    ARGB color2, GpWrapMode wrapMode, GpLineGradient** lineGradient)
{
    if (!point1 || !point2 || !lineGradient || wrapMode == WrapModeClamp)
        return InvalidParameter;
    if (point1->X == point2->X && point1->Y == point2->Y)
        return OutOfMemory; // a gradient without length
    auto* b = new GpLineGradient;
    b->m_start = QPointF(point1->X, point1->Y);
    b->m_end = QPointF(point2->X, point2->Y);
    b->m_colors[0] = color1;
    b->m_colors[1] = color2;
    b->m_wrap = wrapMode;
    // Normalised because the points may run right to left or upwards. A line from (10, 5) to (0,
    // 5) gives the rectangle at (0, 5), 10 wide and 0 high.
    const QRectF r = QRectF(b->m_start, b->m_end).normalized();
    b->m_rect = RectF(r.x(), r.y(), r.width(), r.height());
    *lineGradient = b;
    return Ok;
}

GpStatus WINAPI GdipCreateLineBrushI(const Point* point1, const Point* point2, ARGB color1,
                                     ARGB color2, GpWrapMode wrapMode,
                                     GpLineGradient** lineGradient)
{
    if (!point1 || !point2)
        return InvalidParameter;
    const PointF a(point1->X, point1->Y), b(point2->X, point2->Y);
    return GdipCreateLineBrush(&a, &b, color1, color2, wrapMode, lineGradient);
}

GpStatus WINAPI GdipCreateLineBrushFromRectWithAngle(const RectF* rect, ARGB color1, ARGB color2,
                                                     REAL angle, BOOL, GpWrapMode wrapMode,
                                                     GpLineGradient** lineGradient)
{
    // Null pointers give InvalidParameter, and a rectangle without width or height gives
    // OutOfMemory.
    if (!rect || !lineGradient || rect->Width == 0 || rect->Height == 0)
        return rect && lineGradient ? OutOfMemory : InvalidParameter;
    // The gradient spans the rectangle's extent along the angle, centred on the rectangle.
    const qreal rad = angle * M_PI / 180.0;
    const QPointF dir(std::cos(rad), std::sin(rad));
    // The length of the rectangle's shadow on the gradient direction. A rectangle of 100 by 50
    // gives 100 at 0 degrees, 50 at 90, and about 106 at 45, so the end colours just reach the
    // outermost corners.
    const qreal extent = std::abs(rect->Width * dir.x()) + std::abs(rect->Height * dir.y());
    const QPointF centre(rect->X + rect->Width / 2, rect->Y + rect->Height / 2);
    const QPointF a = centre - dir * extent / 2, b = centre + dir * extent / 2;
    const PointF pa(a.x(), a.y()), pb(b.x(), b.y());
    const GpStatus status =
        GdipCreateLineBrush(&pa, &pb, color1, color2,
                            wrapMode == WrapModeClamp ? WrapModeTile : wrapMode, lineGradient);
    // GdipCreateLineBrush stored the bounds of the gradient line, which have no height at 0
    // degrees. GdipGetLineRect is to return the caller's rectangle.
    if (status == Ok)
        (*lineGradient)->m_rect = *rect;
    return status;
}

GpStatus WINAPI GdipCreateLineBrushFromRectWithAngleI(const Rect* rect, ARGB color1, ARGB color2,
                                                      REAL angle, BOOL isAngleScalable,
                                                      GpWrapMode wrapMode,
                                                      GpLineGradient** lineGradient)
{
    if (!rect)
        return InvalidParameter;
    const RectF r(rect->X, rect->Y, rect->Width, rect->Height);
    return GdipCreateLineBrushFromRectWithAngle(&r, color1, color2, angle, isAngleScalable,
                                                wrapMode, lineGradient);
}

GpStatus WINAPI GdipCreateLineBrushFromRect(const RectF* rect, ARGB color1, ARGB color2,
                                            LinearGradientMode mode, GpWrapMode wrapMode,
                                            GpLineGradient** lineGradient)
{
    if (!rect || !lineGradient)
        return InvalidParameter;
    if (rect->Width == 0 || rect->Height == 0)
        return OutOfMemory;
    // Along an axis the gradient can be laid in world space directly, from one side of the
    // rectangle to the opposite one.
    if (mode == LinearGradientModeHorizontal || mode == LinearGradientModeVertical) {
        const PointF a(rect->X, rect->Y);
        const PointF b = mode == LinearGradientModeHorizontal ? PointF(rect->GetRight(), rect->Y)
                                                              : PointF(rect->X, rect->GetBottom());
        const GpStatus status =
            GdipCreateLineBrush(&a, &b, color1, color2,
                                wrapMode == WrapModeClamp ? WrapModeTile : wrapMode, lineGradient);
        if (status == Ok)
            (*lineGradient)->m_rect = *rect;
        return status;
    }
    // Diagonals run corner to corner; the lines of equal colour follow the other diagonal, so
    // the gradient is made in a unit square stretched over the rectangle.
    const PointF a(0, mode == LinearGradientModeForwardDiagonal ? 0 : 1);
    const PointF b(1, mode == LinearGradientModeForwardDiagonal ? 1 : 0);
    const GpStatus status = GdipCreateLineBrush(
        &a, &b, color1, color2, wrapMode == WrapModeClamp ? WrapModeTile : wrapMode, lineGradient);
    // The transform stretches the unit square over the rectangle: for one of 100 by 50 at (10,
    // 20), the corner (1, 1) lands on (110, 70).
    if (status == Ok) {
        (*lineGradient)->m_rect = *rect;
        (*lineGradient)->m_start = QPointF(0, a.Y);
        (*lineGradient)->m_transform =
            QTransform(rect->Width, 0, 0, rect->Height, rect->X, rect->Y);
    }
    return status;
}

GpStatus WINAPI GdipCreateLineBrushFromRectI(const Rect* rect, ARGB color1, ARGB color2,
                                             LinearGradientMode mode, GpWrapMode wrapMode,
                                             GpLineGradient** lineGradient)
{
    if (!rect)
        return InvalidParameter;
    const RectF r(rect->X, rect->Y, rect->Width, rect->Height);
    return GdipCreateLineBrushFromRect(&r, color1, color2, mode, wrapMode, lineGradient);
}

GpStatus WINAPI GdipSetLineColors(GpLineGradient* brush, ARGB color1, ARGB color2)
{
    if (!brush)
        return InvalidParameter;
    brush->m_colors[0] = color1;
    brush->m_colors[1] = color2;
    return Ok;
}

GpStatus WINAPI GdipGetLineColors(GpLineGradient* brush, ARGB* colors)
{
    if (!brush || !colors)
        return InvalidParameter;
    colors[0] = brush->m_colors[0];
    colors[1] = brush->m_colors[1];
    return Ok;
}

GpStatus WINAPI GdipGetLineRect(GpLineGradient* brush, RectF* rect)
{
    if (!brush || !rect)
        return InvalidParameter;
    *rect = brush->m_rect;
    return Ok;
}

// Rounds to the nearest integer, with halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
GpStatus WINAPI GdipGetLineRectI(GpLineGradient* brush, Rect* rect)
{
    if (!brush || !rect)
        return InvalidParameter;
    *rect = Rect(static_cast<INT>(std::lround(brush->m_rect.X)),
                 static_cast<INT>(std::lround(brush->m_rect.Y)),
                 static_cast<INT>(std::lround(brush->m_rect.Width)),
                 static_cast<INT>(std::lround(brush->m_rect.Height)));
    return Ok;
}

GpStatus WINAPI GdipSetLineGammaCorrection(GpLineGradient* brush, BOOL useGammaCorrection)
{
    if (!brush)
        return InvalidParameter;
    brush->m_gamma = useGammaCorrection;
    return Ok;
}

GpStatus WINAPI GdipGetLineGammaCorrection(GpLineGradient* brush, BOOL* useGammaCorrection)
{
    if (!brush || !useGammaCorrection)
        return InvalidParameter;
    *useGammaCorrection = brush->m_gamma;
    return Ok;
}

namespace {

// Checks first and stores after, so a refused blend leaves the old vectors alone. The first
// position must be exactly 0 and the last exactly 1; those between are not checked for order. A
// single entry is accepted, but drawing needs two and goes on as if there were none.
GpStatus SetBlend(std::vector<REAL>& factors, std::vector<REAL>& positions, const REAL* blend,
                  const REAL* pos, INT count)
{
    if (!blend || !pos || count <= 0)
        return InvalidParameter;
    if (count >= 2 && (pos[0] != 0.0f || pos[count - 1] != 1.0f))
        return InvalidParameter;
    factors.assign(blend, blend + count);
    positions.assign(pos, pos + count);
    return Ok;
}

// Works as SetBlend does, but with colours in place of factors and at least two entries.
GpStatus SetPreset(std::vector<ARGB>& colors, std::vector<REAL>& positions, const ARGB* blend,
                   const REAL* pos, INT count)
{
    if (!blend || !pos || count < 2 || pos[0] != 0.0f || pos[count - 1] != 1.0f)
        return InvalidParameter;
    colors.assign(blend, blend + count);
    positions.assign(pos, pos + count);
    return Ok;
}

// Factors of a bell (sigma) or triangle shape peaking at focus, sampled for the stops.
void ShapeBlend(std::vector<REAL>& factors, std::vector<REAL>& positions, REAL focus, REAL scale,
                bool bell)
{
    factors.clear();
    positions.clear();
    // 33 samples divide the range into 32 equal steps, fine enough for straight pieces between the
    // stops to pass for a curve.
    const int samples = bell ? 33 : 0;
    // A triangle needs only its corners: focus 0.5 and scale 1 give the factors 0, 1, 0 at 0, 0.5,
    // 1. With the focus at an end one side falls away, so focus 0 gives just scale and 0 at 0 and
    // 1.
    if (!bell) {
        if (focus > 0) {
            positions.push_back(0);
            factors.push_back(0);
        }
        positions.push_back(focus);
        factors.push_back(scale);
        if (focus < 1) {
            positions.push_back(1);
            factors.push_back(0);
        }
        if (positions.size() == 1) {
            positions.insert(positions.begin(), 0);
            factors.insert(factors.begin(), focus == 0 ? scale : 0);
        }
        return;
    }
    for (int i = 0; i < samples; ++i) {
        const qreal x = static_cast<qreal>(i) / (samples - 1);
        // Each side is an error-function step between 0 and the peak.
        qreal f;
        // Each side runs erf from -2 to 2, giving 0.5 halfway and about 0.002 and 0.998 at its
        // ends, so the curve comes close to 0 and the peak without quite meeting them. A side of
        // no width is set to 1 to avoid dividing by zero.
        if (x <= focus)
            f = focus > 0 ? 0.5 * (1 + std::erf((x / focus - 0.5) * 4)) : 1;
        else
            f = focus < 1 ? 0.5 * (1 + std::erf(((1 - x) / (1 - focus) - 0.5) * 4)) : 1;
        positions.push_back(static_cast<REAL>(x));
        factors.push_back(static_cast<REAL>(f * scale));
    }
}

} // namespace

GpStatus WINAPI GdipSetLineBlend(GpLineGradient* brush, const REAL* blend, const REAL* positions,
                                 INT count)
{
    if (!brush)
        return InvalidParameter;
    // MakeStops prefers preset colours, so they have to be removed for the blend to take effect.
    brush->m_presetColors.clear();
    brush->m_presetPositions.clear();
    return SetBlend(brush->m_blend, brush->m_blendPositions, blend, positions, count);
}

GpStatus WINAPI GdipGetLineBlendCount(GpLineGradient* brush, INT* count)
{
    if (!brush || !count)
        return InvalidParameter;
    *count = static_cast<INT>(brush->m_blend.size());
    return Ok;
}

// The buffers may be larger than needed; entries beyond the stored count are left untouched.
GpStatus WINAPI GdipGetLineBlend(GpLineGradient* brush, REAL* blend, REAL* positions, INT count)
{
    if (!brush || !blend || !positions || count < static_cast<INT>(brush->m_blend.size()))
        return InvalidParameter;
    std::copy(brush->m_blend.begin(), brush->m_blend.end(), blend);
    std::copy(brush->m_blendPositions.begin(), brush->m_blendPositions.end(), positions);
    return Ok;
}

// A blend set earlier stays stored, but MakeStops passes over it as long as the presets are there.
GpStatus WINAPI GdipSetLinePresetBlend(GpLineGradient* brush, const ARGB* blend,
                                       const REAL* positions, INT count)
{
    if (!brush)
        return InvalidParameter;
    return SetPreset(brush->m_presetColors, brush->m_presetPositions, blend, positions, count);
}

GpStatus WINAPI GdipGetLinePresetBlendCount(GpLineGradient* brush, INT* count)
{
    if (!brush || !count)
        return InvalidParameter;
    *count = static_cast<INT>(brush->m_presetColors.size());
    return Ok;
}

// Unlike the reader for blend factors, this one fails when nothing has been set.
GpStatus WINAPI GdipGetLinePresetBlend(GpLineGradient* brush, ARGB* blend, REAL* positions,
                                       INT count)
{
    if (!brush || !blend || !positions || brush->m_presetColors.empty()
        || count < static_cast<INT>(brush->m_presetColors.size()))
        return InvalidParameter;
    std::copy(brush->m_presetColors.begin(), brush->m_presetColors.end(), blend);
    std::copy(brush->m_presetPositions.begin(), brush->m_presetPositions.end(), positions);
    return Ok;
}

GpStatus WINAPI GdipSetLineSigmaBlend(GpLineGradient* brush, REAL focus, REAL scale)
{
    if (!brush || focus < 0 || focus > 1 || scale < 0 || scale > 1)
        return InvalidParameter;
    // Emptying the colours is enough to switch the presets off, because MakeStops tests their
    // number before it reads any positions.
    brush->m_presetColors.clear();
    ShapeBlend(brush->m_blend, brush->m_blendPositions, focus, scale, true);
    return Ok;
}

GpStatus WINAPI GdipSetLineLinearBlend(GpLineGradient* brush, REAL focus, REAL scale)
{
    if (!brush || focus < 0 || focus > 1 || scale < 0 || scale > 1)
        return InvalidParameter;
    brush->m_presetColors.clear();
    ShapeBlend(brush->m_blend, brush->m_blendPositions, focus, scale, false);
    return Ok;
}

// Refuses WrapModeClamp, just as GdipCreateLineBrush does, so it cannot be set afterwards either.
GpStatus WINAPI GdipSetLineWrapMode(GpLineGradient* brush, GpWrapMode wrapmode)
{
    if (!brush || wrapmode == WrapModeClamp)
        return InvalidParameter;
    brush->m_wrap = wrapmode;
    return Ok;
}

GpStatus WINAPI GdipGetLineWrapMode(GpLineGradient* brush, GpWrapMode* wrapmode)
{
    if (!brush || !wrapmode)
        return InvalidParameter;
    *wrapmode = brush->m_wrap;
    return Ok;
}

GpStatus WINAPI GdipSetLineTransform(GpLineGradient* brush, const GpMatrix* matrix)
{
    if (!brush || !matrix)
        return InvalidParameter;
    brush->m_transform = matrix->m_m;
    return Ok;
}

GpStatus WINAPI GdipGetLineTransform(GpLineGradient* brush, GpMatrix* matrix)
{
    if (!brush || !matrix)
        return InvalidParameter;
    matrix->m_m = brush->m_transform;
    return Ok;
}

GpStatus WINAPI GdipResetLineTransform(GpLineGradient* brush)
{
    if (!brush)
        return InvalidParameter;
    brush->m_transform.reset();
    return Ok;
}

namespace {

// The common end of the three path gradient constructors. Two points are enough to create a brush,
// but ColorAt needs three, so such a brush paints nothing.
GpStatus MakePathGradient(std::vector<QPointF> boundary, INT pointCount, GpWrapMode wrap,
                          GpPathGradient** result)
{
    if (!result)
        return InvalidParameter;
    if (boundary.size() < 2)
        return OutOfMemory;
    auto* b = new GpPathGradient;
    QPointF sum;
    for (const QPointF& p : boundary)
        sum += p;
    // The centre starts as the mean of the points: the corners (0, 0), (10, 0), (10, 10) and (0,
    // 10) give (5, 5). It has to be worked out before the vector is moved away in the next step.
    b->m_centerPoint = sum / static_cast<qreal>(boundary.size());
    b->m_boundary = std::move(boundary);
    b->m_wrap = wrap;
    // Kept apart from the size of the boundary, because flattening a path's curves can produce
    // more points than the caller supplied. Surround colours are limited by this count.
    b->m_pointCount = pointCount;
    *result = b;
    return Ok;
}

} // namespace

GpStatus WINAPI GdipCreatePathGradient(const PointF* points, INT count, GpWrapMode wrapMode,
                                       GpPathGradient** polyGradient)
{
    if (!points || count < 0)
        return InvalidParameter;
    return MakePathGradient(ToQPoints(points, count), count, wrapMode, polyGradient);
}

GpStatus WINAPI GdipCreatePathGradientI(const Point* points, INT count, GpWrapMode wrapMode,
                                        GpPathGradient** polyGradient)
{
    if (!points || count < 0)
        return InvalidParameter;
    return MakePathGradient(ToQPoints(points, count), count, wrapMode, polyGradient);
}

GpStatus WINAPI GdipCreatePathGradientFromPath(const GpPath* path, GpPathGradient** polyGradient)
{
    if (!path)
        return InvalidParameter;
    std::vector<QPointF> boundary;
    // Curves are flattened to short lines, and the points of all subpaths are strung together into
    // one boundary.
    for (const QPolygonF& polygon : path->ToQPath().toSubpathPolygons())
        for (const QPointF& p : polygon)
            boundary.push_back(p);
    // ColorAt joins the last point to the first by itself, so the repeated closing point is
    // dropped.
    if (boundary.size() > 1 && boundary.front() == boundary.back())
        boundary.pop_back();
    const GpStatus status = MakePathGradient(
        std::move(boundary), static_cast<INT>(path->m_points.size()), WrapModeClamp, polyGradient);
    if (status == Ok && !path->m_points.empty()) {
        // The centre of a path's gradient is the centre of its points' bounds.
        const QRectF bounds = path->ToQPath().boundingRect();
        (*polyGradient)->m_centerPoint = bounds.center();
    }
    return status;
}

GpStatus WINAPI GdipSetPathGradientCenterColor(GpPathGradient* brush, ARGB colors)
{
    if (!brush)
        return InvalidParameter;
    brush->m_center = colors;
    return Ok;
}

GpStatus WINAPI GdipGetPathGradientCenterColor(GpPathGradient* brush, ARGB* colors)
{
    if (!brush || !colors)
        return InvalidParameter;
    *colors = brush->m_center;
    return Ok;
}

GpStatus WINAPI GdipSetPathGradientCenterPoint(GpPathGradient* brush, const PointF* points)
{
    if (!brush || !points)
        return InvalidParameter;
    brush->m_centerPoint = QPointF(points->X, points->Y);
    return Ok;
}

GpStatus WINAPI GdipGetPathGradientCenterPoint(GpPathGradient* brush, PointF* points)
{
    if (!brush || !points)
        return InvalidParameter;
    *points = PointF(brush->m_centerPoint.x(), brush->m_centerPoint.y());
    return Ok;
}

// count is only read here. It may be lower than the number of points, in which case ColorAt uses
// the last colour for the remaining ones.
GpStatus WINAPI GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* brush, const ARGB* color,
                                                           INT* count)
{
    if (!brush || !color || !count || *count <= 0 || *count > brush->m_pointCount)
        return InvalidParameter;
    brush->m_surround.assign(color, color + *count);
    return Ok;
}

// On entry count is the room in color, on return the number of colours written.
GpStatus WINAPI GdipGetPathGradientSurroundColorsWithCount(GpPathGradient* brush, ARGB* color,
                                                           INT* count)
{
    if (!brush || !color || !count || *count < static_cast<INT>(brush->m_surround.size()))
        return InvalidParameter;
    std::copy(brush->m_surround.begin(), brush->m_surround.end(), color);
    *count = static_cast<INT>(brush->m_surround.size());
    return Ok;
}

// Reports how many surround colours the brush accepts, which is its point count, not how many have
// been set.
GpStatus WINAPI GdipGetPathGradientSurroundColorCount(GpPathGradient* brush, INT* count)
{
    if (!brush || !count)
        return InvalidParameter;
    *count = brush->m_pointCount;
    return Ok;
}

GpStatus WINAPI GdipGetPathGradientPointCount(GpPathGradient* brush, INT* count)
{
    if (!brush || !count)
        return InvalidParameter;
    *count = brush->m_pointCount;
    return Ok;
}

GpStatus WINAPI GdipSetPathGradientBlend(GpPathGradient* brush, const REAL* blend,
                                         const REAL* positions, INT count)
{
    if (!brush)
        return InvalidParameter;
    // ColorAt looks at the preset colours first, so they must go for the blend to be used.
    brush->m_presetColors.clear();
    return SetBlend(brush->m_blend, brush->m_blendPositions, blend, positions, count);
}

// The positions run from the boundary at 0 to the centre at 1, so the first colour is the
// outermost.
GpStatus WINAPI GdipSetPathGradientPresetBlend(GpPathGradient* brush, const ARGB* blend,
                                               const REAL* positions, INT count)
{
    if (!brush)
        return InvalidParameter;
    return SetPreset(brush->m_presetColors, brush->m_presetPositions, blend, positions, count);
}

// The scales are stored unchecked and read back unchanged; ColorAt limits them when it draws.
GpStatus WINAPI GdipSetPathGradientFocusScales(GpPathGradient* brush, REAL xScale, REAL yScale)
{
    if (!brush)
        return InvalidParameter;
    brush->m_focusX = xScale;
    brush->m_focusY = yScale;
    return Ok;
}

GpStatus WINAPI GdipGetPathGradientFocusScales(GpPathGradient* brush, REAL* xScale, REAL* yScale)
{
    if (!brush || !xScale || !yScale)
        return InvalidParameter;
    *xScale = brush->m_focusX;
    *yScale = brush->m_focusY;
    return Ok;
}

GpStatus WINAPI GdipSetPathGradientWrapMode(GpPathGradient* brush, GpWrapMode wrapmode)
{
    if (!brush)
        return InvalidParameter;
    brush->m_wrap = wrapmode;
    return Ok;
}

GpStatus WINAPI GdipGetPathGradientRect(GpPathGradient* brush, RectF* rect)
{
    if (!brush || !rect)
        return InvalidParameter;
    // Worked out from the flattened boundary on each call, so it bounds the curve itself and not
    // its control points.
    const QRectF r = QPolygonF(QList<QPointF>(brush->m_boundary.begin(), brush->m_boundary.end()))
                         .boundingRect();
    *rect = RectF(r.x(), r.y(), r.width(), r.height());
    return Ok;
}

} // namespace DllExports
} // namespace Gdiplus
