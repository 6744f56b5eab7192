#include "EmfRecorder.h"
#include "Gdi.h"
#include "Printer.h"

#include <wingdi_display.h>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace platform::internal {

namespace {

void Hold(GdiObject* object, int delta)
{
    if (object)
        object->m_selected += delta;
}

void HoldState(DcState& s, int delta)
{
    Hold(s.m_pen, delta);
    Hold(s.m_brush, delta);
    Hold(s.m_font, delta);
    Hold(s.m_palette, delta);
    Hold(s.m_bitmap, delta);
}

void InitState(DcState& s)
{
    s.m_pen = static_cast<Pen*>(GetStockObject(BLACK_PEN));
    s.m_brush = static_cast<Brush*>(GetStockObject(WHITE_BRUSH));
    s.m_font = static_cast<Font*>(GetStockObject(SYSTEM_FONT));
    s.m_palette = static_cast<Palette*>(GetStockObject(DEFAULT_PALETTE));
    HoldState(s, 1);
}

// The default bitmap of a memory DC: one black-and-white pixel, shared by all of them.
Bitmap* DefaultBitmap()
{
    static Bitmap* bitmap = [] {
        auto* b = static_cast<Bitmap*>(static_cast<HGDIOBJ>(CreateBitmap(1, 1, 1, 1, nullptr)));
        b->m_stock = true;
        return b;
    }();
    return bitmap;
}

// Device coordinates are 28-bit signed; keeping them there lets callers take differences
// of two of them without overflow.
constexpr double kDeviceLimit = (1 << 27) - 1;

void FixIsotropic(DcState& s)
{
    if (s.m_mapMode != MM_ISOTROPIC || !s.m_windowExt.cx || !s.m_windowExt.cy || !s.m_viewportExt.cx
        || !s.m_viewportExt.cy)
        return;
    const double xs = std::abs(static_cast<double>(s.m_viewportExt.cx) / s.m_windowExt.cx);
    const double ys = std::abs(static_cast<double>(s.m_viewportExt.cy) / s.m_windowExt.cy);
    if (xs < ys) {
        const int cy = Round(std::abs(s.m_windowExt.cy) * xs);
        s.m_viewportExt.cy = s.m_viewportExt.cy < 0 ? -cy : cy;
    } else if (ys < xs) {
        const int cx = Round(std::abs(s.m_windowExt.cx) * ys);
        s.m_viewportExt.cx = s.m_viewportExt.cx < 0 ? -cx : cx;
    }
}

int RegionKind(const QRegion& region)
{
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRect RectOf(int left, int top, int right, int bottom)
{
    const int l = std::min(left, right), r = std::max(left, right);
    const int t = std::min(top, bottom), b = std::max(top, bottom);
    return QRect(l, t, r - l, b - t);
}

// Rops of two operands as a 4-bit table indexed by pen and destination bits (P<<1 | D).
inline DWORD ApplyRop2(int rop2, DWORD p, DWORD d)
{
    const unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
    DWORD result = 0;
    if (table & 1)
        result |= ~p & ~d;
    if (table & 2)
        result |= ~p & d;
    if (table & 4)
        result |= p & ~d;
    if (table & 8)
        result |= p & d;
    return result;
}

} // namespace

// Saturates, since a damaged metafile's transform can carry a point past the range of int.
int Round(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(std::floor(v + 0.5), static_cast<double>(INT_MIN),
                                       static_cast<double>(INT_MAX)));
}

DC::~DC() = default;

QImage* DC::Surface()
{
    if (m_memory)
        return m_s.m_bitmap ? &m_s.m_bitmap->m_image : nullptr;
    return m_target;
}

QTransform PageTransform(const DcState& s)
{
    const double sx =
        s.m_windowExt.cx ? static_cast<double>(s.m_viewportExt.cx) / s.m_windowExt.cx : 1.0;
    const double sy =
        s.m_windowExt.cy ? static_cast<double>(s.m_viewportExt.cy) / s.m_windowExt.cy : 1.0;
    return QTransform(sx, 0, 0, sy, s.m_viewportOrg.x - s.m_windowOrg.x * sx,
                      s.m_viewportOrg.y - s.m_windowOrg.y * sy)
           * s.m_outer;
}

QTransform LogicalToDevice(const DcState& s)
{
    if (s.m_graphicsMode == GM_ADVANCED)
        return s.m_world * PageTransform(s);
    return PageTransform(s);
}

QPoint ToDevice(const DC& dc, int x, int y)
{
    const QPointF p = LogicalToDevice(dc.m_s).map(QPointF(x, y));
    return QPoint(Round(std::clamp(p.x(), -kDeviceLimit, kDeviceLimit)),
                  Round(std::clamp(p.y(), -kDeviceLimit, kDeviceLimit)));
}

QRegion EffectiveClip(DC& dc)
{
    QImage* surface = dc.Surface();
    if (!surface)
        return {};
    QRegion clip(surface->rect().translated(-dc.m_origin));
    if (dc.m_hasVisible)
        clip &= dc.m_visible;
    if (dc.m_s.m_meta)
        clip &= *dc.m_s.m_meta;
    if (dc.m_s.m_clip)
        clip &= *dc.m_s.m_clip;
    return clip;
}

void PaintOn(DC& dc, const std::function<void(QPainter&)>& draw, bool useRop2)
{
    NoteDrawing(dc);
    if (dc.m_info)
        return;
    QImage* surface = dc.Surface();
    if (!surface || surface->isNull())
        return;
    Bitmap* bitmap = dc.m_memory ? dc.m_s.m_bitmap : nullptr;
    const QRegion clip = EffectiveClip(dc);
    if (clip.isEmpty())
        return;
    const int rop2 = useRop2 ? dc.m_s.m_rop2 : R2_COPYPEN;
    if (rop2 == R2_NOP)
        return;
    if (bitmap)
        bitmap->Pull();
    if (rop2 == R2_COPYPEN) {
        QPainter painter(surface);
        painter.translate(dc.m_origin);
        painter.setClipRegion(clip);
        draw(painter);
    } else {
        // Draw the shape alone, then combine its pixels with the destination bit by bit: XOR and
        // NOT must undo themselves exactly for rubber bands.
        const QRect box = clip.boundingRect();
        QImage layer(box.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(0);
        {
            QPainter painter(&layer);
            painter.translate(-box.topLeft());
            painter.setClipRegion(clip);
            draw(painter);
        }
        for (int y = 0; y < layer.height(); ++y) {
            const int ty = y + box.top() + dc.m_origin.y();
            if (ty < 0 || ty >= surface->height())
                continue;
            const auto* src = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
            auto* dst = reinterpret_cast<QRgb*>(surface->scanLine(ty));
            for (int x = 0; x < layer.width(); ++x) {
                if (qAlpha(src[x]) < 128)
                    continue;
                const int tx = x + box.left() + dc.m_origin.x();
                if (tx < 0 || tx >= surface->width())
                    continue;
                dst[tx] =
                    (dst[tx] & 0xFF000000u) | (ApplyRop2(rop2, src[x], dst[tx]) & 0x00FFFFFFu);
            }
        }
    }
    if (bitmap)
        bitmap->Push();
}

HDC CreateImageDC(QImage* image, QPoint origin, const QRegion* clip, HWND hwnd)
{
    auto* dc = new DC;
    InitState(dc->m_s);
    dc->m_target = image;
    dc->m_origin = origin;
    dc->m_hasVisible = clip != nullptr;
    if (clip)
        dc->m_visible = *clip;
    dc->m_hwnd = hwnd;
    return static_cast<HDC>(Register(dc));
}

} // namespace platform::internal

using namespace platform::internal;

namespace {

DC* GetDC_(HDC hdc)
{
    return Handle<DC>(hdc);
}

QSize ScreenSize()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* screen = app->primaryScreen())
            return screen->geometry().size();
    }
    return QSize(1920, 1080);
}

} // namespace

HDC WINAPI CreateCompatibleDC(HDC hdc)
{
    if (hdc && !GetDC_(hdc))
        return nullptr;
    auto* dc = new DC;
    InitState(dc->m_s);
    dc->m_memory = true;
    dc->m_s.m_bitmap = DefaultBitmap();
    Hold(dc->m_s.m_bitmap, 1);
    return static_cast<HDC>(Register(dc));
}

HDC WINAPI CreateDCA(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR, const void* pdm)
{
    const char* name = pszDriver ? pszDriver : pszDevice;
    if (!name)
        return nullptr;
    if (strcasecmp(name, "DISPLAY") != 0)
        return pszDevice ? CreatePrinterDC(pszDevice, static_cast<const DEVMODEA*>(pdm)) : nullptr;
    // The whole screen has no pixels of ours: drawing on it goes nowhere, measuring works.
    auto* dc = new DC;
    InitState(dc->m_s);
    dc->m_info = true;
    return static_cast<HDC>(Register(dc));
}

HDC WINAPI CreateICA(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const void* pdm)
{
    return CreateDCA(pszDriver, pszDevice, pszPort, pdm);
}

BOOL WINAPI DeleteDC(HDC hdc)
{
    StopRecorder(hdc); // a metafile DC deleted without being closed records nothing more
    DC* dc = GetDC_(hdc);
    if (!dc)
        return FALSE;
    if (dc->m_s.m_bitmap && dc->m_s.m_bitmap->m_dc == hdc)
        dc->m_s.m_bitmap->m_dc = nullptr;
    HoldState(dc->m_s, -1);
    for (DcState& s : dc->m_saved) {
        if (s.m_bitmap && s.m_bitmap->m_dc == hdc)
            s.m_bitmap->m_dc = nullptr;
        HoldState(s, -1);
    }
    Unregister(dc);
    delete dc;
    return TRUE;
}

HWND WINAPI WindowFromDC(HDC hDC)
{
    DC* dc = GetDC_(hDC);
    return dc ? dc->m_hwnd : nullptr;
}

int WINAPI SaveDC(HDC hdc)
{
    DC* dc = GetDC_(hdc);
    if (!dc)
        return 0;
    dc->m_saved.push_back(dc->m_s);
    HoldState(dc->m_saved.back(), 1);
    return static_cast<int>(dc->m_saved.size());
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC)
{
    DC* dc = GetDC_(hdc);
    if (!dc)
        return FALSE;
    const int count = static_cast<int>(dc->m_saved.size());
    const int level = nSavedDC < 0 ? count + 1 + nSavedDC : nSavedDC;
    if (level < 1 || level > count)
        return FALSE;
    Bitmap* oldBitmap = dc->m_s.m_bitmap;
    HoldState(dc->m_s, -1);
    dc->m_s = dc->m_saved[level - 1];
    for (int i = level - 1; i < count; ++i) {
        if (i != level - 1)
            HoldState(dc->m_saved[i], -1);
    }
    dc->m_saved.resize(level - 1);
    if (oldBitmap && oldBitmap != dc->m_s.m_bitmap && oldBitmap->m_dc == hdc)
        oldBitmap->m_dc = nullptr;
    if (dc->m_s.m_bitmap && dc->m_memory && dc->m_s.m_bitmap != DefaultBitmap())
        dc->m_s.m_bitmap->m_dc = hdc;
    return TRUE;
}

int WINAPI GetDeviceCaps(HDC hdc, int index)
{
    DC* dc = GetDC_(hdc);
    if (!dc)
        return 0;
    if (int value = 0; dc->m_printer && PrinterDeviceCaps(*dc->m_printer, index, value))
        return value;
    QSize size = ScreenSize();
    if (dc->m_memory && dc->m_s.m_bitmap)
        size = dc->m_s.m_bitmap->m_image.size();
    else if (dc->m_target)
        size = dc->m_target->size();
    const bool mono = dc->m_memory && dc->m_s.m_bitmap && dc->m_s.m_bitmap->m_bpp == 1;
    switch (index) {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        return Round(size.width() * 25.4 / 96);
    case VERTSIZE:
        return Round(size.height() * 25.4 / 96);
    case HORZRES:
    case DESKTOPHORZRES:
        return size.width();
    case VERTRES:
    case DESKTOPVERTRES:
        return size.height();
    case BITSPIXEL:
        return mono ? 1 : 32;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
        return -1;
    case NUMFONTS:
        return 0;
    case ASPECTX:
    case ASPECTY:
        return 36;
    case ASPECTXY:
        return 51;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case SIZEPALETTE:
    case NUMRESERVED:
        return 0;
    case COLORRES:
        return 24;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_FLOODFILL
               | RC_STRETCHDIB;
    case CURVECAPS:
    case LINECAPS:
    case POLYGONALCAPS:
        return 0xFF;
    case TEXTCAPS:
        return 0x7800;
    case CLIPCAPS:
        return 1;
    case VREFRESH:
        return 60;
    case BLTALIGNMENT:
        return 0;
    case SHADEBLENDCAPS:
        return 0x7F;
    case PHYSICALWIDTH:
    case PHYSICALHEIGHT:
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
    case SCALINGFACTORX:
    case SCALINGFACTORY:
        return 0;
    default:
        return 0;
    }
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type)
{
    DC* dc = GetDC_(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        return dc->m_s.m_pen;
    case OBJ_BRUSH:
        return dc->m_s.m_brush;
    case OBJ_FONT:
        return dc->m_s.m_font;
    case OBJ_PAL:
        return dc->m_s.m_palette;
    case OBJ_BITMAP:
        return dc->m_s.m_bitmap;
    default:
        return nullptr;
    }
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h)
{
    DC* dc = GetDC_(hdc);
    GdiObject* object = Lookup(h);
    if (!dc || !object)
        return nullptr;
    auto swap = [&](auto*& slot, auto* next) -> HGDIOBJ {
        auto* previous = slot;
        Hold(previous, -1);
        slot = next;
        Hold(next, 1);
        return previous;
    };
    if (auto* pen = dynamic_cast<Pen*>(object))
        return swap(dc->m_s.m_pen, pen);
    if (auto* brush = dynamic_cast<Brush*>(object))
        return swap(dc->m_s.m_brush, brush);
    if (auto* font = dynamic_cast<Font*>(object))
        return swap(dc->m_s.m_font, font);
    if (dynamic_cast<Region*>(object)) {
        const int kind = SelectClipRgn(hdc, static_cast<HRGN>(h));
        return reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(kind));
    }
    if (auto* bitmap = dynamic_cast<Bitmap*>(object)) {
        if (!dc->m_memory)
            return nullptr;
        if (bitmap->m_dc && bitmap->m_dc != hdc)
            return nullptr; // a bitmap lives in one DC at a time
        Bitmap* previous = dc->m_s.m_bitmap;
        if (previous && previous->m_dc == hdc)
            previous->m_dc = nullptr;
        swap(dc->m_s.m_bitmap, bitmap);
        if (bitmap != DefaultBitmap())
            bitmap->m_dc = hdc;
        return previous;
    }
    return nullptr;
}

HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hPal, BOOL)
{
    DC* dc = GetDC_(hdc);
    auto* palette = Handle<Palette>(hPal);
    if (!dc || !palette)
        return nullptr;
    Palette* previous = dc->m_s.m_palette;
    Hold(previous, -1);
    dc->m_s.m_palette = palette;
    Hold(palette, 1);
    return static_cast<HPALETTE>(static_cast<HGDIOBJ>(previous));
}

UINT WINAPI RealizePalette(HDC hdc)
{
    return GetDC_(hdc) ? 0 : GDI_ERROR;
}

COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF color)
{
    DC* dc = GetDC_(hdc);
    if (!dc)
        return CLR_INVALID;
    if ((color & 0xFF000000) == 0x01000000) {
        const UINT index = color & 0xFFFF;
        if (dc->m_s.m_palette && index < dc->m_s.m_palette->m_entries.size()) {
            const auto& e = dc->m_s.m_palette->m_entries[index];
            return RGB(e.peRed, e.peGreen, e.peBlue);
        }
        return 0;
    }
    if (dc->m_memory && dc->m_s.m_bitmap && dc->m_s.m_bitmap->m_bpp == 1)
        return GetRValue(color) + GetGValue(color) + GetBValue(color) >= 384 ? RGB(255, 255, 255)
                                                                             : 0;
    return color & 0xFFFFFF;
}

// Attributes.
#define GDI_ATTRIBUTE(Set, Get, Type, member, invalid)                                             \
    Type WINAPI Set(HDC hdc, Type value)                                                           \
    {                                                                                              \
        DC* dc = GetDC_(hdc);                                                                      \
        if (!dc)                                                                                   \
            return invalid;                                                                        \
        const Type previous = dc->m_s.member;                                                      \
        dc->m_s.member = value;                                                                    \
        return previous;                                                                           \
    }                                                                                              \
    Type WINAPI Get(HDC hdc)                                                                       \
    {                                                                                              \
        DC* dc = GetDC_(hdc);                                                                      \
        return dc ? dc->m_s.member : invalid;                                                      \
    }

GDI_ATTRIBUTE(SetTextColor, GetTextColor, COLORREF, m_textColor, CLR_INVALID)
GDI_ATTRIBUTE(SetBkColor, GetBkColor, COLORREF, m_bkColor, CLR_INVALID)
GDI_ATTRIBUTE(SetDCBrushColor, GetDCBrushColor, COLORREF, m_dcBrushColor, CLR_INVALID)
GDI_ATTRIBUTE(SetDCPenColor, GetDCPenColor, COLORREF, m_dcPenColor, CLR_INVALID)
GDI_ATTRIBUTE(SetTextAlign, GetTextAlign, UINT, m_textAlign, GDI_ERROR)
GDI_ATTRIBUTE(SetTextCharacterExtra, GetTextCharacterExtra, int, m_textExtra, 0x80000000)

#undef GDI_ATTRIBUTE

namespace {

int SetRanged(HDC hdc, int value, int low, int high, int DcState::*member)
{
    DC* dc = GetDC_(hdc);
    if (!dc || value < low || value > high)
        return 0;
    const int previous = dc->m_s.*member;
    dc->m_s.*member = value;
    return previous;
}

int GetRanged(HDC hdc, int DcState::*member)
{
    DC* dc = GetDC_(hdc);
    return dc ? dc->m_s.*member : 0;
}

} // namespace

int WINAPI SetBkMode(HDC hdc, int mode)
{
    return SetRanged(hdc, mode, TRANSPARENT, OPAQUE, &DcState::m_bkMode);
}
int WINAPI GetBkMode(HDC hdc)
{
    return GetRanged(hdc, &DcState::m_bkMode);
}
int WINAPI SetROP2(HDC hdc, int rop2)
{
    return SetRanged(hdc, rop2, R2_BLACK, R2_WHITE, &DcState::m_rop2);
}
int WINAPI GetROP2(HDC hdc)
{
    return GetRanged(hdc, &DcState::m_rop2);
}
int WINAPI SetPolyFillMode(HDC hdc, int mode)
{
    return SetRanged(hdc, mode, ALTERNATE, WINDING, &DcState::m_fillMode);
}
int WINAPI GetPolyFillMode(HDC hdc)
{
    return GetRanged(hdc, &DcState::m_fillMode);
}
int WINAPI SetStretchBltMode(HDC hdc, int mode)
{
    return SetRanged(hdc, mode, BLACKONWHITE, HALFTONE, &DcState::m_stretchMode);
}
int WINAPI GetStretchBltMode(HDC hdc)
{
    return GetRanged(hdc, &DcState::m_stretchMode);
}
int WINAPI SetArcDirection(HDC hdc, int dir)
{
    return SetRanged(hdc, dir, AD_COUNTERCLOCKWISE, AD_CLOCKWISE, &DcState::m_arcDirection);
}
int WINAPI GetArcDirection(HDC hdc)
{
    return GetRanged(hdc, &DcState::m_arcDirection);
}
int WINAPI GetMapMode(HDC hdc)
{
    return GetRanged(hdc, &DcState::m_mapMode);
}
int WINAPI GetGraphicsMode(HDC hdc)
{
    return GetRanged(hdc, &DcState::m_graphicsMode);
}

BOOL WINAPI SetTextJustification(HDC hdc, int extra, int count)
{
    DC* dc = GetDC_(hdc);
    if (!dc)
        return FALSE;
    dc->m_s.m_breakExtra = count > 0 ? extra : 0;
    dc->m_s.m_breakCount = count > 0 ? count : 0;
    return TRUE;
}

BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    DC* dc = GetDC_(hdc);
    if (!dc)
        return FALSE;
    if (lppt)
        *lppt = dc->m_s.m_brushOrg;
    dc->m_s.m_brushOrg = {x, y};
    return TRUE;
}

BOOL WINAPI GetBrushOrgEx(HDC hdc, LPPOINT lppt)
{
    DC* dc = GetDC_(hdc);
    if (!dc || !lppt)
        return FALSE;
    *lppt = dc->m_s.m_brushOrg;
    return TRUE;
}

// Coordinates.
int WINAPI SetMapMode(HDC hdc, int iMode)
{
    DC* dc = GetDC_(hdc);
    if (!dc || iMode < MM_MIN || iMode > MM_MAX)
        return 0;
    DcState& s = dc->m_s;
    const int previous = s.m_mapMode;
    s.m_mapMode = iMode;
    // Logical units per inch against 96 pixels per inch; y grows upwards in the metric modes.
    auto metric = [&](int unitsPerInch) {
        s.m_windowExt = {unitsPerInch, unitsPerInch};
        s.m_viewportExt = {96, -96};
    };
    switch (iMode) {
    case MM_TEXT:
        s.m_windowExt = {1, 1};
        s.m_viewportExt = {1, 1};
        break;
    case MM_LOMETRIC:
        metric(254);
        break;
    case MM_HIMETRIC:
        metric(2540);
        break;
    case MM_LOENGLISH:
        metric(100);
        break;
    case MM_HIENGLISH:
        metric(1000);
        break;
    case MM_TWIPS:
        metric(1440);
        break;
    case MM_ISOTROPIC:
        FixIsotropic(s);
        break;
    default:
        break;
    }
    return previous;
}

namespace {

BOOL SetPoint(HDC hdc, POINT DcState::*member, int x, int y, LPPOINT lppt, bool offset)
{
    DC* dc = GetDC_(hdc);
    if (!dc)
        return FALSE;
    POINT& p = dc->m_s.*member;
    if (lppt)
        *lppt = p;
    p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
}

BOOL GetPoint(HDC hdc, POINT DcState::*member, LPPOINT lppt)
{
    DC* dc = GetDC_(hdc);
    if (!dc || !lppt)
        return FALSE;
    *lppt = dc->m_s.*member;
    return TRUE;
}

BOOL GetExtent(HDC hdc, SIZE DcState::*member, LPSIZE lpsz)
{
    DC* dc = GetDC_(hdc);
    if (!dc || !lpsz)
        return FALSE;
    *lpsz = dc->m_s.*member;
    return TRUE;
}

BOOL SetExtent(HDC hdc, SIZE DcState::*member, int x, int y, LPSIZE lpsz)
{
    DC* dc = GetDC_(hdc);
    if (!dc)
        return FALSE;
    DcState& s = dc->m_s;
    if (lpsz)
        *lpsz = s.*member;
    if (s.m_mapMode != MM_ISOTROPIC && s.m_mapMode != MM_ANISOTROPIC)
        return TRUE;
    if (x == 0 || y == 0)
        return FALSE;
    s.*member = {x, y};
    FixIsotropic(s);
    return TRUE;
}

} // namespace

BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    return SetPoint(hdc, &DcState::m_windowOrg, x, y, lppt, false);
}
BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint)
{
    return GetPoint(hdc, &DcState::m_windowOrg, lppoint);
}
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    return SetPoint(hdc, &DcState::m_viewportOrg, x, y, lppt, false);
}
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint)
{
    return GetPoint(hdc, &DcState::m_viewportOrg, lppoint);
}
BOOL WINAPI OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    return SetPoint(hdc, &DcState::m_windowOrg, x, y, lppt, true);
}
BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    return SetPoint(hdc, &DcState::m_viewportOrg, x, y, lppt, true);
}
BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz)
{
    return SetExtent(hdc, &DcState::m_windowExt, x, y, lpsz);
}
BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE lpsize)
{
    return GetExtent(hdc, &DcState::m_windowExt, lpsize);
}
BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz)
{
    return SetExtent(hdc, &DcState::m_viewportExt, x, y, lpsz);
}
BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE lpsize)
{
    return GetExtent(hdc, &DcState::m_viewportExt, lpsize);
}

BOOL WINAPI ScaleViewportExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE lpsz)
{
    DC* dc = GetDC_(hdc);
    if (!dc || !xd || !yd)
        return FALSE;
    const SIZE ext = dc->m_s.m_viewportExt;
    return SetViewportExtEx(hdc, static_cast<int>(static_cast<long long>(ext.cx) * xn / xd),
                            static_cast<int>(static_cast<long long>(ext.cy) * yn / yd), lpsz);
}

BOOL WINAPI ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE lpsz)
{
    DC* dc = GetDC_(hdc);
    if (!dc || !xd || !yd)
        return FALSE;
    const SIZE ext = dc->m_s.m_windowExt;
    return SetWindowExtEx(hdc, static_cast<int>(static_cast<long long>(ext.cx) * xn / xd),
                          static_cast<int>(static_cast<long long>(ext.cy) * yn / yd), lpsz);
}

BOOL WINAPI LPtoDP(HDC hdc, LPPOINT lppt, int c)
{
    DC* dc = GetDC_(hdc);
    if (!dc || (c > 0 && !lppt))
        return FALSE;
    for (int i = 0; i < c; ++i) {
        const QPoint p = ToDevice(*dc, lppt[i].x, lppt[i].y);
        lppt[i] = {p.x(), p.y()};
    }
    return TRUE;
}

BOOL WINAPI DPtoLP(HDC hdc, LPPOINT lppt, int c)
{
    DC* dc = GetDC_(hdc);
    if (!dc || (c > 0 && !lppt))
        return FALSE;
    bool invertible = false;
    const QTransform inverse = LogicalToDevice(dc->m_s).inverted(&invertible);
    if (!invertible)
        return FALSE;
    for (int i = 0; i < c; ++i) {
        const QPointF p = inverse.map(QPointF(lppt[i].x, lppt[i].y));
        lppt[i] = {Round(p.x()), Round(p.y())};
    }
    return TRUE;
}

int WINAPI SetGraphicsMode(HDC hdc, int iMode)
{
    DC* dc = GetDC_(hdc);
    if (!dc || (iMode != GM_COMPATIBLE && iMode != GM_ADVANCED))
        return 0;
    // Leaving the advanced mode needs the identity transform, as GDI demands.
    if (iMode == GM_COMPATIBLE && !dc->m_s.m_world.isIdentity())
        return 0;
    const int previous = dc->m_s.m_graphicsMode;
    dc->m_s.m_graphicsMode = iMode;
    return previous;
}

namespace {

QTransform FromXform(const XFORM& x)
{
    return QTransform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
}

XFORM ToXform(const QTransform& t)
{
    return XFORM{static_cast<FLOAT>(t.m11()), static_cast<FLOAT>(t.m12()),
                 static_cast<FLOAT>(t.m21()), static_cast<FLOAT>(t.m22()),
                 static_cast<FLOAT>(t.dx()),  static_cast<FLOAT>(t.dy())};
}

} // namespace

BOOL WINAPI SetWorldTransform(HDC hdc, const XFORM* lpxf)
{
    DC* dc = GetDC_(hdc);
    if (!dc || !lpxf || dc->m_s.m_graphicsMode != GM_ADVANCED)
        return FALSE;
    const QTransform t = FromXform(*lpxf);
    if (!t.isInvertible())
        return FALSE;
    dc->m_s.m_world = t;
    return TRUE;
}

BOOL WINAPI GetWorldTransform(HDC hdc, LPXFORM lpxf)
{
    DC* dc = GetDC_(hdc);
    if (!dc || !lpxf)
        return FALSE;
    *lpxf = ToXform(dc->m_s.m_world);
    return TRUE;
}

BOOL WINAPI ModifyWorldTransform(HDC hdc, const XFORM* lpxf, DWORD mode)
{
    DC* dc = GetDC_(hdc);
    if (!dc || dc->m_s.m_graphicsMode != GM_ADVANCED)
        return FALSE;
    QTransform t;
    switch (mode) {
    case MWT_IDENTITY:
        break;
    case MWT_LEFTMULTIPLY:
        if (!lpxf)
            return FALSE;
        t = FromXform(*lpxf) * dc->m_s.m_world;
        break;
    case MWT_RIGHTMULTIPLY:
        if (!lpxf)
            return FALSE;
        t = dc->m_s.m_world * FromXform(*lpxf);
        break;
    default:
        return FALSE;
    }
    if (!t.isInvertible())
        return FALSE;
    dc->m_s.m_world = t;
    return TRUE;
}

BOOL WINAPI CombineTransform(LPXFORM lpxfOut, const XFORM* lpxf1, const XFORM* lpxf2)
{
    if (!lpxfOut || !lpxf1 || !lpxf2)
        return FALSE;
    *lpxfOut = ToXform(FromXform(*lpxf1) * FromXform(*lpxf2));
    return TRUE;
}

// Regions.
HRGN WINAPI CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h)
{
    const QRect rect = RectOf(x1, y1, x2, y2);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), std::abs(w) / 2.0, std::abs(h) / 2.0);
    return CreateRegionFrom(QRegion(path.toFillPolygon().toPolygon()));
}

HRGN WINAPI CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    return CreateRegionFrom(QRegion(RectOf(x1, y1, x2, y2), QRegion::Ellipse));
}

HRGN WINAPI CreateEllipticRgnIndirect(const RECT* lprect)
{
    if (!lprect)
        return nullptr;
    return CreateEllipticRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

HRGN WINAPI CreatePolyPolygonRgn(const POINT* pptl, const INT* pc, int cPoly, int iMode)
{
    if (!pptl || !pc || cPoly <= 0)
        return nullptr;
    for (int i = 0; i < cPoly; ++i) {
        if (pc[i] < 0 || pc[i] > 1000000)
            return nullptr;
    }
    // Alternate mode toggles where polygons overlap, winding mode joins them.
    QRegion region;
    const POINT* p = pptl;
    for (int i = 0; i < cPoly; ++i) {
        QPolygon polygon;
        for (int j = 0; j < pc[i]; ++j)
            polygon << QPoint(p[j].x, p[j].y);
        p += pc[i];
        if (polygon.size() >= 3)
            region = iMode == WINDING ? region.united(QRegion(polygon, Qt::WindingFill))
                                      : region.xored(QRegion(polygon, Qt::OddEvenFill));
    }
    return CreateRegionFrom(region);
}

HRGN WINAPI CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode)
{
    return CreatePolyPolygonRgn(pptl, &cPoint, 1, iMode);
}

int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode)
{
    QRegion* dst = RegionOf(hrgnDst);
    QRegion* a = RegionOf(hrgnSrc1);
    if (!dst || !a)
        return ERROR;
    if (iMode == RGN_COPY) {
        *dst = *a;
        return RegionKind(*dst);
    }
    QRegion* b = RegionOf(hrgnSrc2);
    if (!b)
        return ERROR;
    switch (iMode) {
    case RGN_AND:
        *dst = *a & *b;
        break;
    case RGN_OR:
        *dst = *a | *b;
        break;
    case RGN_XOR:
        *dst = *a ^ *b;
        break;
    case RGN_DIFF:
        *dst = *a - *b;
        break;
    default:
        return ERROR;
    }
    return RegionKind(*dst);
}

int WINAPI OffsetRgn(HRGN hrgn, int x, int y)
{
    QRegion* region = RegionOf(hrgn);
    if (!region)
        return ERROR;
    region->translate(x, y);
    return RegionKind(*region);
}

BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2)
{
    QRegion* a = RegionOf(hrgn1);
    QRegion* b = RegionOf(hrgn2);
    return a && b && *a == *b;
}

BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y)
{
    QRegion* region = RegionOf(hrgn);
    return region && region->contains(QPoint(x, y));
}

BOOL WINAPI RectInRegion(HRGN hrgn, const RECT* lprect)
{
    QRegion* region = RegionOf(hrgn);
    if (!region || !lprect)
        return FALSE;
    return region->intersects(RectOf(lprect->left, lprect->top, lprect->right, lprect->bottom));
}

int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc)
{
    QRegion* region = RegionOf(hrgn);
    if (!region || !lprc)
        return ERROR;
    const QRect box = region->boundingRect();
    if (region->isEmpty())
        *lprc = {0, 0, 0, 0};
    else
        *lprc = {box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    return RegionKind(*region);
}

BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom)
{
    QRegion* region = RegionOf(hrgn);
    if (!region)
        return FALSE;
    *region = QRegion(RectOf(left, top, right, bottom));
    return TRUE;
}

DWORD WINAPI GetRegionData(HRGN hrgn, DWORD nCount, LPRGNDATA lpRgnData)
{
    QRegion* region = RegionOf(hrgn);
    if (!region)
        return 0;
    const DWORD rects = static_cast<DWORD>(region->rectCount());
    const DWORD size = sizeof(RGNDATAHEADER) + rects * sizeof(RECT);
    if (!lpRgnData)
        return size;
    if (nCount < size)
        return 0;
    lpRgnData->rdh.dwSize = sizeof(RGNDATAHEADER);
    lpRgnData->rdh.iType = RDH_RECTANGLES;
    lpRgnData->rdh.nCount = rects;
    lpRgnData->rdh.nRgnSize = rects * sizeof(RECT);
    GetRgnBox(hrgn, &lpRgnData->rdh.rcBound);
    auto* out = reinterpret_cast<RECT*>(lpRgnData->Buffer);
    int i = 0;
    for (const QRect& r : *region) {
        const RECT rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        std::memcpy(out + i++, &rect, sizeof(RECT));
    }
    return size;
}

HRGN WINAPI ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData)
{
    if (!lpData || nCount < sizeof(RGNDATAHEADER) || lpData->rdh.iType != RDH_RECTANGLES)
        return nullptr;
    const DWORD available = (nCount - sizeof(RGNDATAHEADER)) / sizeof(RECT);
    if (lpData->rdh.nCount > available)
        return nullptr;
    QRegion region;
    const auto* rects = reinterpret_cast<const char*>(lpData->Buffer);
    for (DWORD i = 0; i < lpData->rdh.nCount; ++i) {
        RECT r;
        std::memcpy(&r, rects + i * sizeof(RECT), sizeof(RECT));
        QRect rect = RectOf(r.left, r.top, r.right, r.bottom);
        if (lpx)
            rect = FromXform(*lpx).mapRect(rect);
        region += rect;
    }
    return CreateRegionFrom(region);
}

// Clipping.
int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode)
{
    DC* dc = GetDC_(hdc);
    if (!dc)
        return ERROR;
    DcState& s = dc->m_s;
    if (!hrgn) {
        if (mode != RGN_COPY)
            return ERROR;
        s.m_clip.reset();
    } else {
        QRegion* region = RegionOf(hrgn);
        if (!region)
            return ERROR;
        const QRegion current = s.m_clip ? *s.m_clip : EffectiveClip(*dc);
        switch (mode) {
        case RGN_COPY:
            s.m_clip = *region;
            break;
        case RGN_AND:
            s.m_clip = current & *region;
            break;
        case RGN_OR:
            s.m_clip = current | *region;
            break;
        case RGN_XOR:
            s.m_clip = current ^ *region;
            break;
        case RGN_DIFF:
            s.m_clip = current - *region;
            break;
        default:
            return ERROR;
        }
    }
    return RegionKind(EffectiveClip(*dc));
}

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn)
{
    return ExtSelectClipRgn(hdc, hrgn, RGN_COPY);
}

int WINAPI SetMetaRgn(HDC hdc)
{
    DC* dc = GetDC_(hdc);
    if (!dc)
        return ERROR;
    const QRegion meta = EffectiveClip(*dc);
    dc->m_s.m_meta = meta;
    dc->m_s.m_clip.reset();
    if (meta.isEmpty())
        return NULLREGION;
    return meta.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

namespace {

// The DIB section of 8 bits or fewer that a memory DC draws on.
Bitmap* PalettedSection(HDC hdc)
{
    DC* dc = GetDC_(hdc);
    Bitmap* bitmap = dc && dc->m_memory ? dc->m_s.m_bitmap : nullptr;
    return bitmap && bitmap->m_dib && bitmap->m_bpp <= 8 ? bitmap : nullptr;
}

} // namespace

UINT WINAPI GetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, RGBQUAD* prgbq)
{
    Bitmap* bitmap = PalettedSection(hdc);
    if (!bitmap || !prgbq || iStart >= bitmap->m_colors.size())
        return 0;
    const UINT n = std::min<UINT>(cEntries, static_cast<UINT>(bitmap->m_colors.size()) - iStart);
    std::copy_n(bitmap->m_colors.begin() + iStart, n, prgbq);
    return n;
}

UINT WINAPI SetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, const RGBQUAD* prgbq)
{
    Bitmap* bitmap = PalettedSection(hdc);
    if (!bitmap || !prgbq || iStart >= bitmap->m_colors.size())
        return 0;
    const UINT n = std::min<UINT>(cEntries, static_cast<UINT>(bitmap->m_colors.size()) - iStart);
    std::copy_n(prgbq, n, bitmap->m_colors.begin() + iStart);
    // What the DC draws over reads the pixels through the new table.
    bitmap->Pull();
    return n;
}

namespace {

// The device rectangle of a logical one, as GDI maps clip rectangles.
QRect DeviceRect(DC& dc, int left, int top, int right, int bottom)
{
    const QPoint a = ToDevice(dc, left, top);
    const QPoint b = ToDevice(dc, right, bottom);
    return RectOf(a.x(), a.y(), b.x(), b.y());
}

} // namespace

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    DC* dc = GetDC_(hdc);
    if (!dc)
        return ERROR;
    const QRect rect = DeviceRect(*dc, left, top, right, bottom);
    dc->m_s.m_clip = (dc->m_s.m_clip ? *dc->m_s.m_clip : EffectiveClip(*dc)) & rect;
    return RegionKind(EffectiveClip(*dc));
}

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    DC* dc = GetDC_(hdc);
    if (!dc)
        return ERROR;
    const QRect rect = DeviceRect(*dc, left, top, right, bottom);
    dc->m_s.m_clip = (dc->m_s.m_clip ? *dc->m_s.m_clip : EffectiveClip(*dc)) - rect;
    return RegionKind(EffectiveClip(*dc));
}

int WINAPI OffsetClipRgn(HDC hdc, int x, int y)
{
    DC* dc = GetDC_(hdc);
    if (!dc)
        return ERROR;
    if (dc->m_s.m_clip) {
        const QPoint d = ToDevice(*dc, x, y) - ToDevice(*dc, 0, 0);
        dc->m_s.m_clip->translate(d);
    }
    return RegionKind(EffectiveClip(*dc));
}

int WINAPI GetClipBox(HDC hdc, LPRECT lprect)
{
    DC* dc = GetDC_(hdc);
    if (!dc || !lprect)
        return ERROR;
    const QRegion clip = EffectiveClip(*dc);
    if (clip.isEmpty()) {
        *lprect = {0, 0, 0, 0};
        return NULLREGION;
    }
    const QRect box = clip.boundingRect();
    POINT corners[2] = {{box.left(), box.top()}, {box.right() + 1, box.bottom() + 1}};
    DPtoLP(hdc, corners, 2);
    *lprect = {std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
               std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
    return RegionKind(clip);
}

int WINAPI GetClipRgn(HDC hdc, HRGN hrgn)
{
    DC* dc = GetDC_(hdc);
    QRegion* region = RegionOf(hrgn);
    if (!dc || !region)
        return -1;
    if (!dc->m_s.m_clip)
        return 0;
    *region = *dc->m_s.m_clip;
    return 1;
}

BOOL WINAPI PtVisible(HDC hdc, int x, int y)
{
    DC* dc = GetDC_(hdc);
    if (!dc)
        return -1;
    return EffectiveClip(*dc).contains(ToDevice(*dc, x, y));
}

BOOL WINAPI RectVisible(HDC hdc, const RECT* lprect)
{
    DC* dc = GetDC_(hdc);
    if (!dc || !lprect)
        return FALSE;
    return EffectiveClip(*dc).intersects(
        DeviceRect(*dc, lprect->left, lprect->top, lprect->right, lprect->bottom));
}

BOOL WINAPI GdiFlush()
{
    return TRUE;
}
