#pragma once

#pragma GCC visibility push(default)

// The GDI objects behind the handles, shared by the GDI sources and the window manager.

#include <windows.h>
#include <wingdi.h>

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::internal {

struct GdiObject
{
    explicit GdiObject(DWORD type)
        : m_type(type)
    {}
    virtual ~GdiObject() = default;

    DWORD m_type;
    bool m_stock = false;
    int m_selected = 0; // DCs holding the object; such an object is not deleted
};

struct Pen : GdiObject
{
    Pen()
        : GdiObject(OBJ_PEN)
    {}
    DWORD m_style = PS_SOLID; // with the end-cap, join and type bits of ExtCreatePen
    int m_width = 0;
    COLORREF m_color = 0;
    bool m_dcPen = false;
    bool m_ext = false; // made by ExtCreatePen
    std::vector<DWORD> m_userStyle;
};

struct Bitmap;

struct Brush : GdiObject
{
    Brush()
        : GdiObject(OBJ_BRUSH)
    {}
    UINT m_style = BS_SOLID;
    COLORREF m_color = 0;
    int m_hatch = 0;
    QImage m_pattern;           // BS_PATTERN: an RGB32 copy of the bitmap
    bool m_monoPattern = false; // a 1-bit pattern takes the DC's text and background colours
    bool m_dcBrush = false;
};

struct Font : GdiObject
{
    Font()
        : GdiObject(OBJ_FONT)
    {}
    LOGFONTA m_lf{};
};

struct Bitmap : GdiObject
{
    Bitmap()
        : GdiObject(OBJ_BITMAP)
    {}
    ~Bitmap() override;

    /// Brings m_image up to date with m_bits after code wrote to them.
    void Pull();
    /// Writes drawing done on m_image back to m_bits (and to black and white for 1 bit).
    void Push();

    QImage m_image; // RGB32; wraps m_bits when they have that layout
    int m_bpp = 32;
    bool m_dib = false;
    bool m_topDown = false;
    bool m_wrapped = false;  // m_image is a view of m_bits
    uchar* m_bits = nullptr; // DIB section pixels, owned
    int m_stride = 0;
    BITMAPINFOHEADER m_header{};
    std::vector<RGBQUAD> m_colors;
    DWORD m_masks[3] = {0, 0, 0};
    SIZE m_dimension{0, 0};
    HDC m_dc = nullptr; // the memory DC it is selected into
};

struct Region : GdiObject
{
    Region()
        : GdiObject(OBJ_REGION)
    {}
    QRegion m_region;
};

struct Palette : GdiObject
{
    Palette()
        : GdiObject(OBJ_PAL)
    {}
    std::vector<PALETTEENTRY> m_entries;
};

/// An icon or cursor: colour and mask images of the same size. Not a GDI object for
/// DeleteObject: DestroyIcon frees it.
struct Icon : GdiObject
{
    Icon()
        : GdiObject(0)
    {}
    QImage m_color; // ARGB32 premultiplied when m_alpha, otherwise RGB32 XORed onto the screen
    QImage m_mask;  // RGB32 black and white: white keeps the screen
    bool m_alpha = false;
    bool m_icon = true;
    POINT m_hotspot{0, 0};
};

/// For the resource loader: an icon from an image with alpha (the mask follows the alpha).
HICON CreateIconFromImage(const QImage& image, bool icon, POINT hotspot);

struct PrinterDevice;

struct DcState
{
    Pen* m_pen = nullptr;
    Brush* m_brush = nullptr;
    Font* m_font = nullptr;
    Palette* m_palette = nullptr;
    Bitmap* m_bitmap = nullptr;
    COLORREF m_textColor = 0x000000;
    COLORREF m_bkColor = 0xFFFFFF;
    COLORREF m_dcBrushColor = 0xFFFFFF;
    COLORREF m_dcPenColor = 0x000000;
    int m_bkMode = OPAQUE;
    int m_rop2 = R2_COPYPEN;
    UINT m_textAlign = TA_LEFT | TA_TOP;
    int m_fillMode = ALTERNATE;
    int m_stretchMode = BLACKONWHITE;
    int m_textExtra = 0;
    int m_breakExtra = 0;
    int m_breakCount = 0;
    int m_arcDirection = AD_COUNTERCLOCKWISE;
    int m_mapMode = MM_TEXT;
    int m_graphicsMode = GM_COMPATIBLE;
    POINT m_windowOrg{0, 0};
    POINT m_viewportOrg{0, 0};
    SIZE m_windowExt{1, 1};
    SIZE m_viewportExt{1, 1};
    QTransform m_world;
    QTransform m_outer; // after the page transform: where a playing metafile's device space lies
    std::optional<QRegion> m_clip; // device coordinates; none means the whole surface
    std::optional<QRegion> m_meta; // the same; SetMetaRgn's, which the clip cannot widen
    POINT m_pos{0, 0};
    POINT m_brushOrg{0, 0};
    // Paths are in device coordinates, as GDI converts them when they are recorded.
    bool m_pathOpen = false;
    bool m_pathClosed = false;
    QPainterPath m_path;
};

struct DC : GdiObject
{
    DC()
        : GdiObject(OBJ_DC)
    {}
    ~DC() override;

    /// The pixels drawn on: the window's back buffer or the selected bitmap's image.
    QImage* Surface();

    DcState m_s;
    std::vector<DcState> m_saved;
    QImage* m_target = nullptr; // a window's back buffer, not owned
    QPoint m_origin;            // where the DC's (0,0) lies on m_target
    QRegion m_visible;          // on m_target in DC coordinates, when m_hasVisible
    bool m_hasVisible = false;
    HWND m_hwnd = nullptr;
    bool m_memory = false;
    bool m_info = false;                      // an information context draws nothing
    std::shared_ptr<PrinterDevice> m_printer; // a printer DC's page and job; m_target is its page
};

/// A DC over an image the caller keeps alive until DeleteDC: a window's back buffer, with the
/// DC's (0,0) at origin and drawing limited to *clip (DC coordinates; nullptr limits nothing,
/// an empty region allows nothing). The DC answers WindowFromDC with hwnd.
HDC CreateImageDC(QImage* image, QPoint origin, const QRegion* clip, HWND hwnd);

/// The region behind a handle, for the window manager's update regions; NULL if not a region.
QRegion* RegionOf(HRGN hrgn);
HRGN CreateRegionFrom(const QRegion& region);

template <class T> T* Handle(HGDIOBJ h);
GdiObject* Lookup(HGDIOBJ h);
HGDIOBJ Register(GdiObject* object);
void Unregister(GdiObject* object);
/// A bitmap described by pbmi with a copy of init (when given); NULL for a description GDI
/// refuses. A section keeps its pixels in the DIB layout, otherwise only the image is kept.
Bitmap* NewDib(const BITMAPINFO* pbmi, UINT usage, const void* init, bool section);

template <class T> T* Handle(HGDIOBJ h)
{
    GdiObject* object = Lookup(h);
    return dynamic_cast<T*>(object);
}

inline DC* Dc(HDC hdc)
{
    return Handle<DC>(hdc);
}

// Shared by the drawing sources.
QColor ToQColor(COLORREF color);
COLORREF FromQRgb(QRgb rgb);
/// The font of a LOGFONT at pixel size (the face names mapped to the installed fonts).
QFont MakeQFont(const LOGFONTA& lf, double scaleY = 1.0);
QTransform PageTransform(const DcState& s);
QTransform LogicalToDevice(const DcState& s);
QPoint ToDevice(const DC& dc, int x, int y);
inline QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
/// Rounds half up, saturating at the ends of int (NaN gives 0).
int Round(double v);
/// Runs draw with a painter in DC device coordinates on the DC's surface, honouring the
/// clipping region and the ROP2 (exactly, pixel by pixel, for every mode but R2_COPYPEN).
void PaintOn(DC& dc, const std::function<void(QPainter&)>& draw, bool useRop2 = true);
QRegion EffectiveClip(DC& dc); // in DC device coordinates, bounded by the surface
void EnsureGuiApplication();

} // namespace platform::internal

#pragma GCC visibility pop
