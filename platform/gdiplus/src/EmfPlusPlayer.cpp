/*
 * Plays the EMF+ records embedded in the comments of an EMF file onto a QPainter. Extract joins
 * the comment payloads into one stream of records, and Play walks that stream, giving each record
 * a PlusReader confined to its own data. PlusPlayback::Record then updates the playing state or
 * draws. Object records fill numbered slots that later drawing records refer to, so records must
 * be played in file order. A record that is too short or of an unsupported kind is passed over,
 * while a broken record size ends the walk.
 */
#include "EmfPlusPlayer.h"

#include "Objects.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <cstring>

namespace Gdiplus {

namespace {

constexpr uint32_t kEmfPlusCommentKey = 0x2B464D45; // "EMF+"
// Two bytes of type, two of flags, four of record size and four of data size.
constexpr size_t kEmfPlusRecordHeader = 12;
// Size of the object table; every id taken from a record is compared with it before indexing.
constexpr int kEmfPlusSlots = 64;

enum EmfPlusRecord : uint16_t {
    kPlusHeader = 0x4001,
    kPlusEndOfFile = 0x4002,
    kPlusObject = 0x4008,
    kPlusClear = 0x4009,
    kPlusFillRects = 0x400A,
    kPlusDrawRects = 0x400B,
    kPlusFillPolygon = 0x400C,
    kPlusDrawLines = 0x400D,
    kPlusFillEllipse = 0x400E,
    kPlusDrawEllipse = 0x400F,
    kPlusFillPath = 0x4014,
    kPlusDrawPath = 0x4015,
    kPlusDrawBeziers = 0x4019,
    kPlusSetAntiAliasMode = 0x401E,
    kPlusSave = 0x4025,
    kPlusRestore = 0x4026,
    kPlusSetWorldTransform = 0x402A,
    kPlusResetWorldTransform = 0x402B,
    kPlusMultiplyWorldTransform = 0x402C,
    kPlusTranslateWorldTransform = 0x402D,
    kPlusScaleWorldTransform = 0x402E,
    kPlusRotateWorldTransform = 0x402F,
    kPlusSetPageTransform = 0x4030,
    kPlusResetClip = 0x4031,
    kPlusSetClipRect = 0x4032,
};

// Record flags.
constexpr uint16_t kPlusColourBrush = 0x8000; // the brush field is a colour, not an object
constexpr uint16_t kPlusCompressed = 0x4000;  // 16-bit integer coordinates
// The same bit as kPlusClosed: its meaning depends on the record type, so test it only in the
// matching case.
constexpr uint16_t kPlusAppend = 0x2000;      // transform records: after the current one
constexpr uint16_t kPlusClosed = 0x2000;      // lines: back to the first point
constexpr uint16_t kPlusRelative = 0x0800;    // relative coordinates, not played

// Copies the bytes instead of casting the pointer, because p need not be aligned.
uint32_t PlusU32(const BYTE* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

/// Reads little-endian fields of one record's data; a read past its end fails every read
/// after it.
class PlusReader
{
public:
    PlusReader(const BYTE* p, size_t size)
        : m_p(p)
        , m_left(size)
    {}
    bool Ok() const { return m_ok; }
    size_t Left() const { return m_left; }
    // False for any n, even 0, once a read has failed, so a failed reader never moves again.
    bool Has(size_t n) const { return m_ok && m_left >= n; }
    bool Skip(size_t n)
    {
        if (!Has(n))
            return m_ok = false;
        m_p += n;
        m_left -= n;
        return true;
    }
    uint32_t U32()
    {
        if (!Has(4)) {
            m_ok = false;
            return 0;
        }
        const uint32_t v = PlusU32(m_p);
        Skip(4);
        return v;
    }
    BYTE U8()
    {
        if (!Has(1)) {
            m_ok = false;
            return 0;
        }
        const BYTE v = *m_p;
        Skip(1);
        return v;
    }
    int16_t I16()
    {
        if (!Has(2)) {
            m_ok = false;
            return 0;
        }
        const auto v = static_cast<int16_t>(m_p[0] | m_p[1] << 8);
        Skip(2);
        return v;
    }
    qreal F32()
    {
        // A non-finite value becomes 0 without failing the reader; only missing bytes clear Ok().
        const uint32_t bits = U32();
        float v;
        std::memcpy(&v, &bits, 4);
        // Infinite or undefined coordinates would poison the painter's state.
        return std::isfinite(v) ? v : 0.0;
    }
    QTransform Matrix()
    {
        // The declarators are evaluated left to right, which matches the order of the fields in
        // the data.
        const qreal m11 = F32(), m12 = F32(), m21 = F32(), m22 = F32(), dx = F32(), dy = F32();
        return QTransform(m11, m12, m21, m22, dx, dy);
    }
    QPointF Point(bool compressed)
    {
        if (compressed) {
            // x is read in its own statement because the order in which function arguments are
            // evaluated is not fixed; two reads in one call could swap x and y.
            const qreal x = I16();
            return QPointF(x, I16());
        }
        const qreal x = F32();
        return QPointF(x, F32());
    }
    QRectF Rect(bool compressed)
    {
        if (compressed) {
            const qreal x = I16(), y = I16(), w = I16();
            return QRectF(x, y, w, I16());
        }
        const qreal x = F32(), y = F32(), w = F32();
        return QRectF(x, y, w, F32());
    }
    /// count points, or none when the data is shorter than they need.
    std::vector<QPointF> Points(uint32_t count, bool compressed)
    {
        const size_t each = compressed ? 4 : 8;
        // Checked before the vector is allocated, so a huge count in a short record costs no
        // memory. Three uncompressed points need 24 bytes.
        if (!Has(static_cast<size_t>(count) * each)) {
            m_ok = false;
            return {};
        }
        std::vector<QPointF> points(count);
        for (QPointF& point : points)
            point = Point(compressed);
        return points;
    }

private:
    const BYTE* m_p;
    size_t m_left;
    bool m_ok = true;
};

QColor PlusColour(uint32_t argb)
{
    // fromRgba keeps the alpha byte, which constructing a QColor directly from the number would
    // drop.
    return QColor::fromRgba(argb);
}

/// An EMF+ brush object: solid, hatch (its fore colour) or a linear gradient.
std::optional<QBrush> ReadPlusBrush(PlusReader& in)
{
    in.U32(); // version
    const uint32_t type = in.U32();
    if (!in.Ok())
        return std::nullopt;
    switch (type) {
    case 0: { // solid
        const uint32_t colour = in.U32();
        return in.Ok() ? std::optional<QBrush>(QBrush(PlusColour(colour))) : std::nullopt;
    }
    case 1: { // hatch
        in.U32();
        const uint32_t fore = in.U32();
        return in.Ok() ? std::optional<QBrush>(QBrush(PlusColour(fore))) : std::nullopt;
    }
    case 4: { // linear gradient across its rectangle's width
        const uint32_t flags = in.U32();
        const uint32_t wrap = in.U32();
        const QRectF rect = in.Rect(false);
        const uint32_t start = in.U32();
        const uint32_t end = in.U32();
        // These bytes are not used but have to be passed, since the optional matrix comes after
        // them.
        in.Skip(8);
        QTransform transform;
        if (flags & 0x02)
            transform = in.Matrix();
        if (!in.Ok())
            return std::nullopt;
        // The gradient runs level from the left edge to the right one; any slant comes from the
        // brush transform set below.
        QLinearGradient gradient(rect.left(), rect.top(), rect.right(), rect.top());
        gradient.setColorAt(0, PlusColour(start));
        gradient.setColorAt(1, PlusColour(end));
        gradient.setSpread(wrap == 4   ? QGradient::PadSpread
                           : wrap == 0 ? QGradient::RepeatSpread
                                       : QGradient::ReflectSpread);
        QBrush brush(gradient);
        brush.setTransform(transform);
        return brush;
    }
    default:
        return std::nullopt;
    }
}

Qt::PenCapStyle PlusCap(uint32_t cap)
{
    switch (cap) {
    case 1:
        return Qt::SquareCap;
    case 2:
        return Qt::RoundCap;
    default:
        return Qt::FlatCap;
    }
}

// Reads a pen object: fixed fields, then optional fields in ascending order of their flag bits,
// then the brush. Each flagged field must be consumed even when its value is ignored, or
// everything after it, the brush included, would be read from the wrong place.
std::optional<QPen> ReadPlusPen(PlusReader& in, qreal dpi)
{
    in.U32(); // version
    const uint32_t type = in.U32();
    const uint32_t flags = in.U32();
    const uint32_t unit = in.U32();
    qreal width = in.F32();
    if (!in.Ok() || type != 0)
        return std::nullopt;
    // World and pixel widths are kept as they are, as is a width whose unit is out of range; the
    // others are converted with the dpi.
    if (unit != UnitWorld && unit != UnitPixel && unit <= UnitMillimeter)
        width *= UnitToPixels(static_cast<Unit>(unit), dpi);
    QPen pen;
    pen.setWidthF(std::max<qreal>(width, 0));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (flags & 0x0001)
        in.Skip(24); // the pen's own transform
    // The start cap is applied to both ends.
    if (flags & 0x0002)
        pen.setCapStyle(PlusCap(in.U32()));
    if (flags & 0x0004)
        in.U32(); // the end cap: one cap for both ends here
    if (flags & 0x0008) {
        const uint32_t join = in.U32();
        pen.setJoinStyle(join == 1 ? Qt::BevelJoin : join == 2 ? Qt::RoundJoin : Qt::MiterJoin);
    }
    if (flags & 0x0010)
        pen.setMiterLimit(in.F32());
    uint32_t style = 0;
    if (flags & 0x0020)
        style = in.U32();
    if (flags & 0x0040)
        in.U32();
    if (flags & 0x0080)
        pen.setDashOffset(in.F32());
    QList<qreal> dashes;
    if (flags & 0x0100) {
        const uint32_t count = in.U32();
        // Stops a large count before the loop; the reads would otherwise go on yielding zeros
        // count times.
        if (!in.Has(static_cast<size_t>(count) * 4))
            return std::nullopt;
        // Lengths of zero or less are raised to a tiny dash.
        for (uint32_t i = 0; i < count; ++i)
            dashes.append(std::max<qreal>(in.F32(), 0.01));
    }
    if (flags & 0x0200)
        in.U32();
    if (flags & 0x0400) {
        const uint32_t count = in.U32();
        in.Skip(static_cast<size_t>(count) * 4);
    }
    // Each of these two blocks begins with its own length in bytes, so it can be stepped over
    // without being understood.
    for (uint32_t cap : {0x0800u, 0x1000u})
        if (flags & cap)
            in.Skip(in.U32());
    if (!in.Ok())
        return std::nullopt;
    static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                           Qt::DashDotLine, Qt::DashDotDotLine};
    // A custom pattern must have dash and gap in pairs. The test below keeps the index within the
    // five entries of kStyles.
    if (style == 5 && dashes.size() >= 2 && dashes.size() % 2 == 0)
        pen.setDashPattern(dashes);
    else if (style < 5)
        pen.setStyle(kStyles[style]);
    // The brush is a complete brush object with its own version field; without one that can be
    // read there is no pen.
    const std::optional<QBrush> brush = ReadPlusBrush(in);
    if (!brush)
        return std::nullopt;
    pen.setBrush(*brush);
    return pen;
}

// Builds a path from count points followed by count type bytes. Each type byte says how its point
// is reached and whether the figure closes there.
std::optional<QPainterPath> ReadPlusPath(PlusReader& in)
{
    in.U32(); // version
    const uint32_t count = in.U32();
    const uint32_t flags = in.U32();
    // Relative and run-length coded points are not played.
    if (!in.Ok() || (flags & ~static_cast<uint32_t>(kPlusCompressed)) != 0)
        return std::nullopt;
    const bool compressed = flags & kPlusCompressed;
    const std::vector<QPointF> points = in.Points(count, compressed);
    // All the type bytes are checked for here, so the reads in the loop cannot fail.
    if (!in.Has(count))
        return std::nullopt;
    QPainterPath path;
    // True while a figure has a current point to continue from. After a close, the next point
    // starts a new figure whatever its type.
    bool open = false;
    for (uint32_t i = 0; i < count; ++i) {
        BYTE type = in.U8();
        switch (type & PathPointTypePathTypeMask) {
        case PathPointTypeBezier:
            // A curve takes three points at once. With four points, i = 1 passes as 3 < 4; with
            // three it fails, and the point is joined by a line instead.
            if (open && i + 2 < count) {
                in.U8();
                // Keeps the type of the curve's last point, since the close test below has to look
                // at that one.
                type = in.U8();
                path.cubicTo(points[i], points[i + 1], points[i + 2]);
                i += 2;
                break;
            }
            [[fallthrough]];
        case PathPointTypeLine:
            if (open) {
                path.lineTo(points[i]);
                break;
            }
            [[fallthrough]];
        default:
            path.moveTo(points[i]);
            open = true;
            break;
        }
        if (type & PathPointTypeCloseSubpath) {
            path.closeSubpath();
            open = false;
        }
    }
    return path;
}

// One entry of the object table. Object() empties it and sets at most one member, so a drawing
// record that names the wrong kind of object finds nothing.
struct PlusSlot
{
    std::optional<QBrush> brush;
    std::optional<QPen> pen;
    std::optional<QPainterPath> path;
};

/// One playing: the object table, the transforms and the saved states.
class PlusPlayback
{
public:
    explicit PlusPlayback(QPainter& painter)
        : m_painter(painter)
        , m_base(painter.transform())
        , m_hadClip(painter.hasClipping())
    {
        // clipPath() answers in logical coordinates, so it is mapped to device ones, which stay
        // valid while the file changes the transform.
        if (m_hadClip)
            m_baseClip = m_base.map(painter.clipPath());
        Apply();
    }

    /// False at the end of the file.
    bool Record(uint16_t type, uint16_t flags, PlusReader& in);

private:
    // State the painter's stack does not hold in this form. Entries in m_saved are pushed and
    // popped together with the painter's own save and restore.
    struct Saved
    {
        uint32_t id;
        QTransform world;
        qreal page;
        bool antialias;
    };

    void Apply()
    {
        // Qt applies the left factor first: world, then page scale, then the transform the painter
        // came with. The file's transforms therefore stay relative to where the caller placed the
        // picture.
        m_painter.setTransform(m_world * QTransform::fromScale(m_page, m_page) * m_base);
        m_painter.setRenderHint(QPainter::Antialiasing, m_antialias);
    }
    void Transform(const QTransform& matrix, uint16_t flags)
    {
        // With a world scale of 2 and a shift of 10, the default order takes 0 to 20 because the
        // shift is doubled; appending takes it to 10.
        m_world = (flags & kPlusAppend) ? m_world * matrix : matrix * m_world;
        Apply();
    }
    std::optional<QBrush> Brush(uint16_t flags, uint32_t field) const
    {
        // With this flag the field is itself an ARGB colour; otherwise it is a slot number.
        if (flags & kPlusColourBrush)
            return QBrush(PlusColour(field));
        return field < kEmfPlusSlots ? m_slots[field].brush : std::nullopt;
    }
    // Points into the slot table, so the result holds only until an object record replaces that
    // slot. Null when the id is out of range or the slot has no pen.
    const QPen* Pen(uint32_t id) const
    {
        return id < kEmfPlusSlots && m_slots[id].pen ? &*m_slots[id].pen : nullptr;
    }
    void Fill(const QPainterPath& path, const QBrush& brush) { m_painter.fillPath(path, brush); }
    void Stroke(const QPainterPath& path, const QPen& pen) { m_painter.strokePath(path, pen); }
    void ResetClip()
    {
        // m_baseClip is in device coordinates, so it has to be set under the identity transform;
        // Apply() then brings the playing transform back.
        m_painter.setTransform(QTransform());
        // Resetting goes back to the caller's clip, not to none, so the file cannot draw outside
        // the area it was given.
        if (m_hadClip)
            m_painter.setClipPath(m_baseClip, Qt::ReplaceClip);
        else
            m_painter.setClipping(false);
        Apply();
    }
    void Object(uint16_t flags, PlusReader& in);

    QPainter& m_painter;
    // The painter's transform when playing began; Apply() builds on it each time instead of on the
    // current one, so changes do not pile up.
    QTransform m_base;
    bool m_hadClip;
    QPainterPath m_baseClip; // in device coordinates
    QTransform m_world;
    qreal m_page = 1;
    // Used until a header record supplies a value; pen widths and page units are converted with
    // it.
    qreal m_dpi = 96;
    bool m_antialias = false;
    std::array<PlusSlot, kEmfPlusSlots> m_slots;
    std::vector<Saved> m_saved;
};

// Stores an object in the slot given by the low flag byte, its kind being in the seven bits above.
// Flags of 0x0203 put a pen in slot 3.
void PlusPlayback::Object(uint16_t flags, PlusReader& in)
{
    const uint16_t id = flags & 0xFF;
    if (id >= kEmfPlusSlots)
        return;
    PlusSlot& target = m_slots[id];
    // Emptied before reading, so an object that cannot be read leaves nothing behind, and later
    // records do not draw with the slot's former content.
    target = PlusSlot();
    if (flags & 0x8000) // an object continued over several records: not played
        return;
    switch ((flags >> 8) & 0x7F) {
    case 1:
        target.brush = ReadPlusBrush(in);
        break;
    case 2:
        target.pen = ReadPlusPen(in, m_dpi);
        break;
    case 3:
        target.path = ReadPlusPath(in);
        break;
    default:
        break;
    }
}

// Plays one record. Only the end-of-file record returns false; a short or unknown record still
// returns true, and the caller goes on to the next.
bool PlusPlayback::Record(uint16_t type, uint16_t flags, PlusReader& in)
{
    const bool compressed = flags & kPlusCompressed;
    switch (type) {
    case kPlusHeader: {
        in.Skip(8);
        const uint32_t dpi = in.U32();
        // An implausible value leaves the current dpi in place.
        if (in.Ok() && dpi > 0 && dpi < 100000)
            m_dpi = dpi;
        break;
    }
    case kPlusEndOfFile:
        return false;
    case kPlusObject:
        Object(flags, in);
        break;
    case kPlusClear: {
        const uint32_t colour = in.U32();
        if (!in.Ok())
            break;
        // The fill needs device coordinates and must replace pixels, alpha included, instead of
        // blending. Saving around it keeps both settings from reaching later records.
        m_painter.save();
        m_painter.resetTransform();
        m_painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (QPaintDevice* device = m_painter.device())
            m_painter.fillRect(QRect(0, 0, device->width(), device->height()), PlusColour(colour));
        m_painter.restore();
        break;
    }
    case kPlusFillRects:
    case kPlusDrawRects: {
        // Fill records begin their data with a brush field; draw records have no such field and
        // carry the pen's slot in the low flag byte.
        const uint32_t field = type == kPlusFillRects ? in.U32() : flags & 0xFF;
        const uint32_t count = in.U32();
        // Tested before the loop so that an overstated count draws nothing rather than a run of
        // empty rectangles.
        if (!in.Has(static_cast<size_t>(count) * (compressed ? 8 : 16)))
            break;
        QPainterPath path;
        for (uint32_t i = 0; i < count; ++i)
            path.addRect(in.Rect(compressed));
        if (type == kPlusFillRects) {
            if (const std::optional<QBrush> brush = Brush(flags, field))
                Fill(path, *brush);
        } else if (const QPen* pen = Pen(field)) {
            Stroke(path, *pen);
        }
        break;
    }
    case kPlusFillPolygon:
    case kPlusDrawLines:
    case kPlusDrawBeziers: {
        if (flags & kPlusRelative)
            break;
        const uint32_t field = type == kPlusFillPolygon ? in.U32() : flags & 0xFF;
        const std::vector<QPointF> points = in.Points(in.U32(), compressed);
        // Fewer than two points draw nothing; this also protects points[0] below.
        if (!in.Ok() || points.size() < 2)
            break;
        QPainterPath path(points[0]);
        if (type == kPlusDrawBeziers) {
            // One start point, then three for each curve. Seven points give two curves; with six,
            // the last two are left over and ignored.
            for (size_t i = 1; i + 2 < points.size(); i += 3)
                path.cubicTo(points[i], points[i + 1], points[i + 2]);
        } else {
            for (size_t i = 1; i < points.size(); ++i)
                path.lineTo(points[i]);
        }
        if (type == kPlusFillPolygon) {
            path.closeSubpath();
            if (const std::optional<QBrush> brush = Brush(flags, field))
                Fill(path, *brush);
            break;
        }
        if (type == kPlusDrawLines && (flags & kPlusClosed))
            path.closeSubpath();
        if (const QPen* pen = Pen(field))
            Stroke(path, *pen);
        break;
    }
    case kPlusFillEllipse:
    case kPlusDrawEllipse: {
        const uint32_t field = type == kPlusFillEllipse ? in.U32() : flags & 0xFF;
        const QRectF rect = in.Rect(compressed);
        if (!in.Ok())
            break;
        QPainterPath path;
        path.addEllipse(rect);
        if (type == kPlusFillEllipse) {
            if (const std::optional<QBrush> brush = Brush(flags, field))
                Fill(path, *brush);
        } else if (const QPen* pen = Pen(field)) {
            Stroke(path, *pen);
        }
        break;
    }
    case kPlusFillPath:
    case kPlusDrawPath: {
        // Here the low flag byte names the path, so the pen's slot comes from the data, unlike in
        // the other draw records.
        const uint32_t id = flags & 0xFF;
        const uint32_t field = in.U32();
        if (!in.Ok() || id >= kEmfPlusSlots || !m_slots[id].path)
            break;
        if (type == kPlusFillPath) {
            if (const std::optional<QBrush> brush = Brush(flags, field))
                Fill(*m_slots[id].path, *brush);
        } else if (const QPen* pen = Pen(field)) {
            Stroke(*m_slots[id].path, *pen);
        }
        break;
    }
    case kPlusSetAntiAliasMode:
        m_antialias = flags & 1;
        Apply();
        break;
    case kPlusSave: {
        const uint32_t id = in.U32();
        // The painter's own stack keeps the clip; a file cannot nest without end.
        if (in.Ok() && m_saved.size() < 1024) {
            // Beyond the limit a save is dropped from both stacks alike, which keeps them in step.
            m_painter.save();
            m_saved.push_back({id, m_world, m_page, m_antialias});
        }
        break;
    }
    case kPlusRestore: {
        const uint32_t id = in.U32();
        size_t i = m_saved.size();
        // Searches from the newest save down and leaves i one past the match, or 0 when there is
        // none. With saved ids 5, 6, 7 and a restore of 6, i becomes 2.
        while (i > 0 && m_saved[i - 1].id != id)
            --i;
        if (!in.Ok() || i == 0)
            break;
        // Unwinds the matching save and everything nested inside it. In that example 7 and 6 are
        // popped and 5 remains; the values that stay are those of the last one popped, 6.
        while (m_saved.size() >= i) {
            m_painter.restore();
            const Saved saved = m_saved.back();
            m_saved.pop_back();
            m_world = saved.world;
            m_page = saved.page;
            m_antialias = saved.antialias;
        }
        Apply();
        break;
    }
    case kPlusSetWorldTransform: {
        const QTransform matrix = in.Matrix();
        if (in.Ok()) {
            m_world = matrix;
            Apply();
        }
        break;
    }
    case kPlusResetWorldTransform:
        m_world = QTransform();
        Apply();
        break;
    case kPlusMultiplyWorldTransform: {
        const QTransform matrix = in.Matrix();
        if (in.Ok())
            Transform(matrix, flags);
        break;
    }
    case kPlusTranslateWorldTransform: {
        const qreal dx = in.F32(), dy = in.F32();
        if (in.Ok())
            Transform(QTransform::fromTranslate(dx, dy), flags);
        break;
    }
    case kPlusScaleWorldTransform: {
        const qreal sx = in.F32(), sy = in.F32();
        if (in.Ok())
            Transform(QTransform::fromScale(sx, sy), flags);
        break;
    }
    case kPlusRotateWorldTransform: {
        const qreal angle = in.F32();
        if (in.Ok())
            Transform(QTransform().rotate(angle), flags);
        break;
    }
    case kPlusSetPageTransform: {
        const qreal scale = in.F32();
        const uint16_t unit = flags & 0xFF;
        // The unit is checked before the cast to Unit below; an unknown one leaves the page scale
        // alone.
        if (!in.Ok() || unit > UnitMillimeter)
            break;
        const qreal pixels = unit == UnitWorld || unit == UnitPixel
                                 ? 1.0
                                 : UnitToPixels(static_cast<Unit>(unit), m_dpi);
        // Replaces the page scale outright; unlike the world transform, it does not accumulate.
        m_page = scale * pixels;
        Apply();
        break;
    }
    case kPlusResetClip:
        ResetClip();
        break;
    case kPlusSetClipRect: {
        const QRectF rect = in.Rect(false);
        const int mode = (flags >> 8) & 0xF;
        // Only replace and intersect are played; other ways of combining leave the clip as it was.
        if (!in.Ok() || mode > CombineModeIntersect)
            break;
        // Replacing first returns to the caller's clip, so the intersection below still stays
        // inside it.
        if (mode == CombineModeReplace)
            ResetClip();
        // The rectangle is in world coordinates and goes through the transform that Apply() last
        // set.
        m_painter.setClipRect(rect, Qt::IntersectClip);
        break;
    }
    default:
        break;
    }
    return true;
}

} // namespace

// Walks the EMF records, each starting with its type and its size, and joins the EMF+ payloads of
// the comments. The result is empty unless the joined stream begins with an EMF+ header record.
std::vector<BYTE> EmfPlusPlayer::Extract(const BYTE* emf, size_t size)
{
    std::vector<BYTE> records;
    for (size_t pos = 0; pos + 8 <= size;) {
        const uint32_t type = PlusU32(emf + pos);
        const uint32_t n = PlusU32(emf + pos + 4);
        // A size below 8 could not cover the type and size fields, and a size of 0 would keep the
        // loop in place. What was gathered before a broken record is kept.
        if (n < 8 || n > size - pos)
            break;
        if (type == EMR_GDICOMMENT && n >= 16) {
            const uint32_t data = PlusU32(emf + pos + 8);
            // The data size counts the four key bytes. With a size of 32, the 28 bytes after the
            // key are copied; n - 12 is the room behind the comment's three leading fields.
            if (data >= 4 && data <= n - 12 && PlusU32(emf + pos + 12) == kEmfPlusCommentKey)
                records.insert(records.end(), emf + pos + 16, emf + pos + 12 + data);
        }
        if (type == EMR_EOF)
            break;
        pos += n;
    }
    // The type is in the low half of the first four bytes, the flags in the high half.
    if (records.size() < kEmfPlusRecordHeader || (PlusU32(records.data()) & 0xFFFF) != kPlusHeader)
        return {};
    return records;
}

// Steps through the joined records and hands each to one PlusPlayback, whose state carries over
// from record to record.
void EmfPlusPlayer::Play(QPainter& painter, const std::vector<BYTE>& records)
{
    painter.save();
    {
        PlusPlayback playback(painter);
        for (size_t pos = 0; records.size() - pos >= kEmfPlusRecordHeader;) {
            const BYTE* p = records.data() + pos;
            const uint32_t size = PlusU32(p + 4);
            const uint32_t data = PlusU32(p + 8);
            // The minimum size makes every step move forward, and the upper bound keeps pos within
            // the records, so the unsigned subtraction in the loop condition cannot wrap.
            if (size < kEmfPlusRecordHeader || size > records.size() - pos
                || data > size - kEmfPlusRecordHeader)
                break;
            // The reader sees only the data bytes, while the step below uses the full record size,
            // so padding after the data is skipped.
            PlusReader in(p + kEmfPlusRecordHeader, data);
            if (!playback.Record(static_cast<uint16_t>(p[0] | p[1] << 8),
                                 static_cast<uint16_t>(p[2] | p[3] << 8), in))
                break;
            pos += size;
        }
    }
    painter.restore();
}

} // namespace Gdiplus
