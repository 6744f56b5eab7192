#pragma once

// The objects behind the flat API's pointers.

#include <gdiplusflat.h>

#include <QColor>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QTransform>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcGdiplus)

namespace Gdiplus {

class GpMatrix
{
public:
    QTransform m_m;
};

enum PathPointType : BYTE {
    PathPointTypeStart = 0,
    PathPointTypeLine = 1,
    PathPointTypeBezier = 3,
    PathPointTypePathTypeMask = 0x07,
    PathPointTypeDashMode = 0x10,
    PathPointTypePathMarker = 0x20,
    PathPointTypeCloseSubpath = 0x80,
};

/// The pixels an opaque, aliased stroke of a path set, kept with what it was drawn with, to set
/// them again while none of it changed: a map draws every shape's unchanged outline each pass.
struct KeptStroke
{
    struct Run
    {
        int m_y, m_from, m_to; // device pixels m_from up to m_to in row m_y
        QRgb m_value;
    };
    QTransform m_device;
    ARGB m_color = 0;
    REAL m_width = 0;
    LineJoin m_join = LineJoinMiter;
    REAL m_miter = 0;
    REAL m_pageScale = 0;
    Unit m_pageUnit = UnitDisplay;
    QRect m_bounds;         // the pixels the runs lie in
    bool m_built = false;   // drawn once already when false
    bool m_refused = false; // the pixels were not all opaque: drawn as usual
    std::vector<Run> m_runs;
};

class GpPath
{
public:
    QPainterPath ToQPath() const;
    void AddQPath(const QPainterPath& path, bool connect = false);
    void AddPoint(QPointF point, BYTE type);
    void AddLines(const QPointF* points, int count);
    void AddBeziers(const QPointF* points, int count); // count = 1 + 3n
    /// Makes room for more points.
    void Reserve(int more);
    /// Starts a new figure at the next point unless connect and a figure is open.
    void BeginFigure(bool connect);

    std::vector<PointF> m_points;
    std::vector<BYTE> m_types;
    FillMode m_fill = FillModeAlternate;
    bool m_newFigure = true;
    /// The outline's stroke as last drawn; dropped when ToQPath finds the points changed.
    mutable std::shared_ptr<KeptStroke> m_keptStroke;

private:
    // A figure is often filled and then outlined: the last outline made is kept with the points
    // it was made from (the points are public and change in many places).
    mutable QPainterPath m_converted;
    mutable std::vector<PointF> m_convertedPoints;
    mutable std::vector<BYTE> m_convertedTypes;
    mutable FillMode m_convertedFill = FillModeAlternate;
    mutable bool m_hasConverted = false;
};

class GpPathIterator
{
public:
    const GpPath* m_path = nullptr;
    std::vector<std::pair<int, int>> m_subpaths; // first and last index
    size_t m_next = 0;
};

// A region is an area in world units; an infinite one stays marked so its bounds answer as
// GDI+'s do.
//
// Unions are kept as a list of parts and merged into one outline only when an operation needs
// the outline (clipping, filling, the other combinations): bounds, emptiness and hit tests are
// answered from the parts. A map unites thousands of overlapping areas per change, and merging
// each into a growing outline cost a boolean operation on all of it. The merge, when it comes,
// takes the parts in the order they were united, so the outline is the one an eager union makes.
class GpRegion
{
public:
    void SetInfinite();
    void SetEmpty();
    void SetPath(const QPainterPath& path);
    void Combine(const QPainterPath& other, bool otherInfinite, CombineMode mode);
    void Combine(const GpRegion& other, CombineMode mode);
    /// Combines with a normalized rectangle; a union keeps it as a rectangle until merged.
    void CombineRect(const QRectF& rect, CombineMode mode);
    /// The outline; merges the parts first.
    const QPainterPath& Path() const;
    /// The bounds of the area; empty for an empty one.
    QRectF AreaBounds() const;
    bool IsEmptyArea() const;
    bool Contains(QPointF point) const;
    bool Intersects(const QRectF& rect) const;

    bool m_infinite = false;

private:
    struct Parts;
    struct Part
    {
        QPainterPath m_path;            // a part, unless m_parts or m_isRect
        std::shared_ptr<Parts> m_parts; // another region's parts, never changed once shared
        QRectF m_rect;                  // the part when m_isRect: no outline made until needed
        bool m_isRect = false;
    };
    /// Parts united in order, with the bounds of their area.
    struct Parts
    {
        std::vector<Part> m_parts;
        QRectF m_bounds;
    };
    static QRectF PartBounds(const Part& part);
    static QPainterPath RectPath(const QRectF& rect);
    static QPainterPath Merge(const Parts& parts);
    static bool Contains(const Parts& parts, QPointF point);
    static bool Intersects(const Parts& parts, const QRectF& rect);
    void Unite(Part part);

    mutable QPainterPath m_path;            // the outline unless m_parts
    mutable std::shared_ptr<Parts> m_parts; // the area when set: the parts united
};

class GpImage;
class GpImageAttributes;

class GpBrush
{
public:
    explicit GpBrush(BrushType type)
        : m_type(type)
    {}
    virtual ~GpBrush() = default;
    virtual GpBrush* Clone() const = 0;
    /// The brush to fill with; device is painter's logical-to-device transform and area the
    /// device bounds of what is filled (path gradients are rasterised there).
    virtual QBrush ToQBrush(const QTransform& device, const QRectF& area) const = 0;

    BrushType m_type;
};

class GpSolidFill : public GpBrush
{
public:
    GpSolidFill()
        : GpBrush(BrushTypeSolidColor)
    {}
    GpBrush* Clone() const override { return new GpSolidFill(*this); }
    QBrush ToQBrush(const QTransform&, const QRectF&) const override;
    ARGB m_color = 0;
};

class GpHatch : public GpBrush
{
public:
    GpHatch()
        : GpBrush(BrushTypeHatchFill)
    {}
    GpBrush* Clone() const override { return new GpHatch(*this); }
    QBrush ToQBrush(const QTransform& device, const QRectF&) const override;
    HatchStyle m_style = HatchStyleHorizontal;
    ARGB m_fore = 0;
    ARGB m_back = 0;
};

class GpTexture : public GpBrush
{
public:
    GpTexture()
        : GpBrush(BrushTypeTextureFill)
    {}
    ~GpTexture() override;
    GpTexture(const GpTexture& other);
    GpBrush* Clone() const override { return new GpTexture(*this); }
    QBrush ToQBrush(const QTransform& device, const QRectF&) const override;
    GpImage* m_image = nullptr; // owned copy
    QImage m_tile;              // the area in use, flipped copies added for the wrap mode
    WrapMode m_wrap = WrapModeTile;
    QTransform m_transform;
    void MakeTile(const QRectF& area);
    QRectF m_area;
};

class GpLineGradient : public GpBrush
{
public:
    GpLineGradient()
        : GpBrush(BrushTypeLinearGradient)
    {}
    GpBrush* Clone() const override { return new GpLineGradient(*this); }
    QBrush ToQBrush(const QTransform& device, const QRectF&) const override;
    QPointF m_start;
    QPointF m_end;
    ARGB m_colors[2] = {0, 0};
    RectF m_rect;
    std::vector<REAL> m_blend{1.0f}; // factors, empty unless set
    std::vector<REAL> m_blendPositions{0.0f};
    std::vector<ARGB> m_presetColors;
    std::vector<REAL> m_presetPositions;
    WrapMode m_wrap = WrapModeTile;
    BOOL m_gamma = FALSE;
    QTransform m_transform;
};

class GpPathGradient : public GpBrush
{
public:
    GpPathGradient()
        : GpBrush(BrushTypePathGradient)
    {}
    GpBrush* Clone() const override { return new GpPathGradient(*this); }
    QBrush ToQBrush(const QTransform& device, const QRectF& area) const override;
    /// The colour at a point in brush space; transparent outside the boundary.
    QRgb ColorAt(QPointF p) const;
    std::vector<QPointF> m_boundary; // a closed polygon
    ARGB m_center = 0xFF000000;
    QPointF m_centerPoint;
    std::vector<ARGB> m_surround{0xFFFFFFFF};
    std::vector<REAL> m_blend;
    std::vector<REAL> m_blendPositions;
    std::vector<ARGB> m_presetColors;
    std::vector<REAL> m_presetPositions;
    REAL m_focusX = 0;
    REAL m_focusY = 0;
    WrapMode m_wrap = WrapModeClamp;
    INT m_pointCount = 0;
    QTransform m_transform;
};

class GpCustomLineCap
{
public:
    virtual ~GpCustomLineCap() = default;
    virtual GpCustomLineCap* Clone() const { return new GpCustomLineCap(*this); }
    /// The cap's outline at the end of a line that arrives at tip going along direction,
    /// for a pen of the width; filled when filled is set.
    virtual QPainterPath Shape(QPointF tip, QPointF direction, qreal width, bool* filled) const;
};

class GpAdjustableArrowCap : public GpCustomLineCap
{
public:
    GpCustomLineCap* Clone() const override { return new GpAdjustableArrowCap(*this); }
    QPainterPath Shape(QPointF tip, QPointF direction, qreal width, bool* filled) const override;
    REAL m_height = 0;
    REAL m_width = 0;
    BOOL m_filled = TRUE;
};

class GpPen
{
public:
    GpPen() = default;
    GpPen(const GpPen& other);
    GpPen& operator=(const GpPen&) = delete;
    ~GpPen();
    /// The stroke in world units: worldScale is the page scale for pens whose width has a unit.
    QPen ToQPen(const QTransform& device, const QRectF& area, qreal unitScale) const;

    ARGB m_color = 0xFF000000;
    GpBrush* m_brush = nullptr; // owned; null for a plain colour
    REAL m_width = 1;
    Unit m_unit = UnitWorld;
    DashStyle m_dash = DashStyleSolid;
    std::vector<REAL> m_dashArray;
    REAL m_dashOffset = 0;
    DashCap m_dashCap = DashCapFlat;
    LineCap m_startCap = LineCapFlat;
    LineCap m_endCap = LineCapFlat;
    GpCustomLineCap* m_customStart = nullptr; // owned
    GpCustomLineCap* m_customEnd = nullptr;   // owned
    LineJoin m_join = LineJoinMiter;
    REAL m_miter = 10;
    PenAlignment m_alignment = PenAlignmentCenter;
    QTransform m_transform;
};

class GpFontFamily
{
public:
    QString m_name;  // the installed family
    QString m_asked; // the name asked for, for GetFamilyName
};

class GpFontCollection
{
public:
    std::vector<std::unique_ptr<GpFontFamily>> m_families;
};

class GpFont
{
public:
    /// The font with its size in pixels for a page whose units are unitScale pixels.
    QFont ToQFont(qreal* emPixels) const;
    qreal EmPixels() const; // the em size in pixels at 96 dpi

    GpFontFamily m_family;
    REAL m_size = 12;
    INT m_style = FontStyleRegular;
    Unit m_unit = UnitPoint;
    LOGFONTA m_logfont{}; // kept from a LOGFONT so GetLogFont answers what was given
    bool m_fromLogfont = false;
};

class GpStringFormat
{
public:
    INT m_flags = 0;
    LANGID m_language = 0;
    StringAlignment m_align = StringAlignmentNear;
    StringAlignment m_lineAlign = StringAlignmentNear;
    StringTrimming m_trimming = StringTrimmingCharacter;
    HotkeyPrefix m_hotkey = HotkeyPrefixNone;
    REAL m_firstTab = 0;
    std::vector<REAL> m_tabs;
    std::vector<CharacterRange> m_ranges;
    bool m_typographic = false; // no padding at the ends of lines
};

class GpImage
{
public:
    explicit GpImage(ImageType type)
        : m_type(type)
    {}
    virtual ~GpImage() = default;
    virtual GpImage* Clone() const = 0;
    virtual QSizeF Size() const = 0;

    ImageType m_type;
    GUID m_raw = ImageFormatMemoryBMP;
    REAL m_dpiX = 96;
    REAL m_dpiY = 96;
};

class GpGraphics;

class GpBitmap : public GpImage
{
public:
    GpBitmap()
        : GpImage(ImageTypeBitmap)
    {}
    ~GpBitmap() override;
    GpImage* Clone() const override;
    QSizeF Size() const override { return m_image.size(); }
    /// The pixels as straight ARGB32 for drawing from.
    QImage Argb() const;

    QImage m_image; // in the layout of m_format where Qt has one (see StorageFormat)
    PixelFormat m_format = PixelFormat32bppARGB;
    std::vector<QImage> m_frames; // all frames of a multi-frame file; m_image is the active one
    std::vector<int> m_delays;    // per frame, in hundredths of a second
    int m_loopCount = 0;
    UINT m_activeFrame = 0;
    bool m_locked = false;
    Rect m_lockRect;
    UINT m_lockFlags = 0;
    PixelFormat m_lockFormat = 0;
    // Left uninitialised when it grows: a read lock writes every byte of it, and zeroing a large
    // picture's buffer first would touch its memory twice.
    template <class T> struct UninitialisedAllocator : std::allocator<T>
    {
        template <class U> struct rebind
        {
            using other = UninitialisedAllocator<U>;
        };
        template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
        template <class U, class... Args> void construct(U* p, Args&&... args)
        {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    std::vector<BYTE, UninitialisedAllocator<BYTE>> m_lockBuffer;
    QImage m_lockImage; // a read lock's converted pixels, when their rows have the lock's layout
    /// Ends the painter a graphics keeps open on the pixels; call before the pixels are
    /// replaced, locked or handed to another painter.
    void EndPainting();
    /// Tells the graphics painting on the pixels that they changed behind its painter.
    void PixelsChanged();
    GpGraphics* m_painting = nullptr;   // the graphics whose painter is open on m_image
    GpGraphics* m_dcGraphics = nullptr; // the graphics whose DC on m_image is handed out
    bool m_callersPixels = false;       // m_image is the caller's memory, written at any time
};

class GpMetafile : public GpImage
{
public:
    GpMetafile()
        : GpImage(ImageTypeMetafile)
    {}
    GpMetafile(const GpMetafile& other);
    GpMetafile& operator=(const GpMetafile&) = delete;
    ~GpMetafile() override;
    GpImage* Clone() const override { return new GpMetafile(*this); }
    QSizeF Size() const override { return m_frame.size(); }
    /// The painter that records, opened by the first drawing of the recording graphics.
    QPainter* Recorder();
    /// Ends the recording when its graphics is deleted, and writes the file or stream it was
    /// recorded for.
    void FinishRecording();

    /// A Windows metafile whose whole frame is size pixels, transparent where it does not
    /// paint; played through GDI. Only the window's pixels are made (all when it is empty), at
    /// most 4096 a side: a larger window comes at a lower resolution.
    QImage Render(QSize size, QRect window = QRect()) const;
    bool IsWindows() const { return m_emf || m_wmf; }
    bool IsEmfPlus() const { return !m_emfPlus.empty(); }

    QPicture m_picture;
    QRectF m_frame; // in pixels
    // A Windows metafile, owned: an enhanced one, or a WMF with the logical rectangle it covers.
    HENHMETAFILE m_emf = nullptr;
    HMETAFILE m_wmf = nullptr;
    QRect m_wmfBounds;
    // The EMF+ records of an enhanced metafile that has them, played instead of its GDI ones.
    std::vector<BYTE> m_emfPlus;
    bool m_recording = false;
    bool m_recorded = false;
    std::string m_fileName;
    IStream* m_stream = nullptr; // referenced while recording

private:
    QPainter* m_recorder = nullptr; // owned
};

class GpCachedBitmap
{
public:
    QImage m_image;
};

class GpImageAttributes
{
public:
    /// The image as drawn: colour matrix, gamma, colour keys and remap table applied.
    QImage Apply(const QImage& argb) const;

    bool m_hasMatrix = false;
    ColorMatrix m_matrix{};
    ColorMatrix m_grayMatrix{};
    ColorMatrixFlags m_matrixFlags = ColorMatrixFlagsDefault;
    bool m_hasKeys = false;
    ARGB m_keyLow = 0;
    ARGB m_keyHigh = 0;
    bool m_hasGamma = false;
    REAL m_gamma = 1;
    std::vector<ColorMap> m_remap;
    WrapMode m_wrap = WrapModeClamp;
};

struct GraphicsSettings
{
    QTransform m_world;
    Unit m_pageUnit = UnitDisplay;
    REAL m_pageScale = 1;
    std::optional<QPainterPath> m_clip; // device pixels; none: no clip
    SmoothingMode m_smoothing = SmoothingModeNone;
    TextRenderingHint m_textHint = TextRenderingHintSystemDefault;
    InterpolationMode m_interpolation = InterpolationModeBilinear;
    CompositingMode m_compositing = CompositingModeSourceOver;
    CompositingQuality m_compositingQuality = CompositingQualityDefault;
    PixelOffsetMode m_pixelOffset = PixelOffsetModeDefault;

    bool operator==(const GraphicsSettings&) const = default;
};

class GpGraphics
{
public:
    ~GpGraphics();
    /// Runs draw with a painter in world coordinates with the state applied. Returns Ok, or the
    /// status of a graphics that has nothing to draw on. opaque: draw sets every pixel it touches
    /// to an opaque colour that does not depend on what was there (solid, aliased, no alpha).
    /// keepsState: draw leaves the painter's state as it found it, so the state applied for one
    /// such call serves the next while the settings stay the same. font: the painter's font for
    /// draw, set with the state (setting it resolves it anew).
    /// solidBlend: draw blends a plain colour, which comes out the same over opaque pixels in
    /// either layout (text and images are rounded differently in the two).
    GpStatus Paint(const std::function<void(QPainter&)>& draw, bool opaque = false,
                   bool keepsState = false, const QFont* font = nullptr, bool solidBlend = false);
    bool Antialiased() const;
    /// Ends the painter kept open on a bitmap between drawing calls.
    void EndPainting();
    QTransform PageTransform() const;
    QTransform DeviceTransform() const; // world, page and pixel offset
    bool HalfPixelShift() const;
    QRectF DeviceBounds() const; // the surface in device pixels

    GraphicsSettings m_s;
    std::vector<std::pair<GraphicsState, GraphicsSettings>> m_saved;
    GraphicsState m_nextState = 1;
    QImage* m_image = nullptr; // a bitmap's pixels, not owned
    GpBitmap* m_bitmap = nullptr;
    GpMetafile* m_metafile = nullptr;
    HDC m_hdc = nullptr;
    HWND m_hwnd = nullptr; // a DC of ours from GetDC, released at the end
    bool m_dcOut = false;  // GetDC handed the DC out

    /// Pixels of the bitmap known to be opaque since the painter opened: a clear in an opaque
    /// colour adds its area, anything that may leave a pixel translucent empties it.
    QRect m_opaqueArea;
    /// Records a clear of the clipped area in color.
    void Cleared(ARGB color);
    /// Draws the path's stroke by setting the pixels it set before, where that gives the same
    /// pixels; false where the stroke is to be drawn as usual.
    bool StrokeKept(const GpPen& pen, const GpPath& path, const QPainterPath& outline);

private:
    /// True when draw, in the current settings, touches only pixels known to be opaque and
    /// blends over them.
    bool BlendsOverOpaque() const;
    /// The pixels a clip rectangle in device pixels lets a painter touch, and those it lets it
    /// cover whole; empty where that is not a rectangle.
    struct ClipPixels
    {
        QRectF m_rect{0, 0, -1, -1}; // none asked for
        bool m_antialiased = false;
        QRect m_touched;
        QRect m_full;
    };
    ClipPixels RectClipPixels(const QRectF& rect, bool antialiased) const;
    mutable std::array<ClipPixels, 8> m_clipPixels{}; // the last asked for
    mutable size_t m_nextClipPixels = 0;

    // A map makes thousands of small drawing calls; a painter begun and ended for each adds its
    // setup to every one. A bitmap's painter stays open until the graphics goes or the pixels are
    // needed elsewhere; each call starts from the state a new painter has (see Paint).
    std::unique_ptr<QPainter> m_painter;
    // Qt draws into straight (non-premultiplied) ARGB pixel by pixel through conversions; an
    // opaque pixel is the same in premultiplied form, so opaque drawing goes through a
    // premultiplied view of the same pixels, open only while m_painter is (which keeps the
    // pixels from being shared with a copy meanwhile). Drawing that blends over pixels known to
    // be opaque goes there too, as blending leaves them opaque: the straight-ARGB path converts
    // every pixel and hands each batch of spans of a long line to other threads.
    QImage m_opaqueView;
    std::unique_ptr<QPainter> m_opaquePainter;
    /// The settings a painter has applied inside one save of its state, for calls that keep it.
    struct Applied
    {
        bool m_active = false;
        GraphicsSettings m_settings;
        std::optional<QFont> m_font;
    };
    Applied m_applied;
    Applied m_opaqueApplied;
    // Where kept strokes are drawn to learn their pixels (see StrokeKept).
    std::unique_ptr<QImage> m_scratch;
    std::unique_ptr<QPainter> m_scratchPainter;
};

// Shared helpers.
qreal UnitToPixels(Unit unit, qreal dpi = 96);
QRgb ArgbToQRgb(ARGB argb);
inline QColor ToQColor(ARGB argb)
{
    return QColor::fromRgba(argb);
}
QString FromWide(const WCHAR* text, INT length = -1);
/// Stops of a two-colour gradient with a blend, or of a preset.
QGradientStops MakeStops(ARGB c1, ARGB c2, const std::vector<REAL>& blend,
                         const std::vector<REAL>& positions, const std::vector<ARGB>& presetColors,
                         const std::vector<REAL>& presetPositions);
QBrush HatchBrush(HatchStyle style, ARGB fore, ARGB back);
/// Strokes and caps of a pen along a path in world units; the anchor caps are extra fills.
void StrokePath(QPainter& painter, const GpGraphics& graphics, const GpPen& pen,
                const QPainterPath& path);
void FillWithBrush(QPainter& painter, const GpBrush& brush, const QPainterPath& path);
QPainterPath WidenPath(const QPainterPath& path, const GpPen& pen);
QImage BitmapForDrawing(const GpImage& image);
/// Drawing of an image into a destination parallelogram (three points: top-left, top-right,
/// bottom-left), from a source rectangle in pixels.
void DrawImageOn(QPainter& painter, const GpImage& image, const QPointF dest[3], QRectF source,
                 const GpImageAttributes* attributes, InterpolationMode mode);
std::vector<QPointF> ToQPoints(const PointF* points, INT count);
std::vector<QPointF> ToQPoints(const Point* points, INT count);
/// Cardinal spline through the points as Bezier segments (1 + 3(n-1) points, closed adds one).
std::vector<QPointF> CurveToBeziers(const std::vector<QPointF>& points, REAL tension, bool closed);
QPainterPath ArcPath(qreal x, qreal y, qreal w, qreal h, qreal start, qreal sweep, bool pie);
GpStatus CheckStartup();

} // namespace Gdiplus
