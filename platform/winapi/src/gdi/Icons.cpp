/*
 * Makes icon objects from images, bitmaps or raw bits, hands them back as bitmaps, and draws them,
 * as well as the disabled, mono and gray looks of text, pictures and callback drawing. An icon
 * holds a colour image, an AND mask and a flag that says whether alpha takes the place of the
 * mask; the flag decides how it is drawn and exported. Pixel work ends in one helper that scales,
 * clips and offsets, then lets a small function compute the new pixel. The special looks first
 * render their content onto white in a memory DC, then paint one colour wherever the result is not
 * white.
 */
#include "EmfRecorder.h"
#include "Gdi.h"

#include <winuser_draw.h>

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <memory>

// The weak reference lets the code link where GetSysColor is not defined. Its address is then
// null, which SysColor tests before calling.
__attribute__((weak)) DWORD GetSysColor(int nIndex);

namespace platform::internal {

// A null image gives a null handle. The mask follows from the alpha: a pixel with any alpha gets
// black, which clears the destination when ANDed, and a fully transparent one gets white, which
// keeps it.
HICON CreateIconFromImage(const QImage& image, bool icon, POINT hotspot)
{
    if (image.isNull())
        return nullptr;
    auto* object = new Icon;
    object->m_color = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Asked of the source image, because the converted m_color has an alpha channel whatever the
    // source was.
    object->m_alpha = image.hasAlphaChannel();
    object->m_mask = QImage(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            object->m_mask.setPixel(
                x, y, qAlpha(object->m_color.pixel(x, y)) ? 0xFF000000u : 0xFFFFFFFFu);
    }
    object->m_icon = icon;
    object->m_hotspot = hotspot;
    // From here the object belongs to its handle; DestroyIcon unregisters and deletes it.
    return static_cast<HICON>(Register(object));
}

} // namespace platform::internal

using namespace platform::internal;

namespace {

Icon* IconOf(HICON h)
{
    return Handle<Icon>(h);
}

COLORREF SysColor(int index, COLORREF fallback)
{
    return GetSysColor ? GetSysColor(index) : fallback;
}

// The depth goes only to CreateBitmap. The pixels kept in m_image are 32-bit RGB32 even for a
// 1-bit mask. When CreateBitmap fails, its null handle is returned as it is.
HBITMAP BitmapFromImage(const QImage& image, int bpp)
{
    HBITMAP result = CreateBitmap(image.width(), image.height(), 1, bpp, nullptr);
    if (auto* bitmap = Handle<Bitmap>(result))
        bitmap->m_image = image.convertToFormat(QImage::Format_RGB32);
    return result;
}

// Draws image onto the DC's surface through fn, which gets the destination pixel and the
// (already scaled) image pixel at that point.
template <class Fn> void Combine(DC& dc, QRect rect, const QImage& image, Fn fn)
{
    NoteDrawing(dc);
    QImage* surface = dc.Surface();
    if (!surface || rect.isEmpty())
        return;
    // Only a memory DC has a bitmap to keep in step. It is pulled before the loop because fn reads
    // the destination pixels, and pushed after it so that the changes reach the bitmap's bits.
    Bitmap* bitmap = dc.m_memory ? dc.m_s.m_bitmap : nullptr;
    if (bitmap)
        bitmap->Pull();
    // An image of the right size is used as it is, since smooth scaling is only needed when the
    // sizes differ. Either way the result has exactly the size of rect.
    const QImage scaled =
        image.size() == rect.size()
            ? image
            : image.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Cutting the clip to rect keeps the lookups inside the scaled image: with rect at (10, 20),
    // the pixel (12, 25) reads image pixel (2, 5).
    const QRegion clip = EffectiveClip(dc) & rect;
    for (const QRect& r : clip) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            // The DC's origin turns a device coordinate into a surface coordinate. Rows and
            // columns that fall outside the surface are skipped, not clamped.
            const int sy = y + dc.m_origin.y();
            if (sy < 0 || sy >= surface->height())
                continue;
            auto* line = reinterpret_cast<QRgb*>(surface->scanLine(sy));
            for (int x = r.left(); x <= r.right(); ++x) {
                const int sx = x + dc.m_origin.x();
                if (sx < 0 || sx >= surface->width())
                    continue;
                line[sx] = fn(line[sx], scaled.pixel(x - rect.left(), y - rect.top()));
            }
        }
    }
    if (bitmap)
        bitmap->Push();
}

} // namespace

HICON WINAPI CreateIconIndirect(PICONINFO piconinfo)
{
    if (!piconinfo)
        return nullptr;
    auto* mask = Handle<Bitmap>(piconinfo->hbmMask);
    auto* color = Handle<Bitmap>(piconinfo->hbmColor);
    // One of the two bitmaps may be missing. Without a colour bitmap, the mask is read as a
    // monochrome icon further down.
    if (!mask && !color)
        return nullptr;
    // Owned here until it is registered, so the early return for a bad monochrome height frees it.
    auto icon = std::make_unique<Icon>();
    icon->m_icon = piconinfo->fIcon != FALSE;
    icon->m_hotspot = {static_cast<LONG>(piconinfo->xHotspot),
                       static_cast<LONG>(piconinfo->yHotspot)};
    if (mask)
        mask->Pull();
    if (color) {
        color->Pull();
        icon->m_color = color->m_image.copy();
        // A 32-bit colour bitmap with any alpha is drawn by its alpha, as the shell does.
        bool alpha = false;
        // Alpha counts only in a 32-bit DIB with at least one nonzero alpha byte. A DIB whose
        // alpha bytes are all zero would vanish if drawn by alpha, so it goes by its mask instead.
        if (color->m_bpp == 32 && color->m_dib) {
            for (int y = 0; y < icon->m_color.height() && !alpha; ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(icon->m_color.constScanLine(y));
                for (int x = 0; x < icon->m_color.width(); ++x)
                    alpha = alpha || qAlpha(line[x]) != 0;
            }
        }
        icon->m_alpha = alpha;
        if (alpha) {
            // The bytes are copied, not converted, so the stored alpha byte survives. They are
            // then premultiplied, as the blend in DrawIconEx expects: red 255 at alpha 128 becomes
            // 128.
            QImage straight(icon->m_color.size(), QImage::Format_ARGB32);
            std::memcpy(straight.bits(), icon->m_color.constBits(),
                        static_cast<size_t>(straight.sizeInBytes()));
            icon->m_color = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        } else {
            icon->m_color = icon->m_color.convertToFormat(QImage::Format_RGB32);
        }
        icon->m_mask = mask
                           ? mask->m_image.copy(0, 0, icon->m_color.width(), icon->m_color.height())
                           : QImage();
        // Without a mask the icon is opaque: a black mask clears the whole rectangle before the
        // image is drawn.
        if (icon->m_mask.isNull()) {
            icon->m_mask = QImage(icon->m_color.size(), QImage::Format_RGB32);
            icon->m_mask.fill(Qt::black);
        }
    } else {
        // A monochrome icon: the AND mask above the XOR image in one bitmap twice as high.
        const int h = mask->m_image.height() / 2;
        if (h <= 0)
            return nullptr;
        icon->m_mask = mask->m_image.copy(0, 0, mask->m_image.width(), h);
        icon->m_color = mask->m_image.copy(0, h, mask->m_image.width(), h);
    }
    return static_cast<HICON>(Register(icon.release()));
}

HICON WINAPI CreateIcon(HINSTANCE, int nWidth, int nHeight, BYTE cPlanes, BYTE cBitsPixel,
                        const BYTE* lpbANDbits, const BYTE* lpbXORbits)
{
    if (!lpbANDbits || !lpbXORbits || nWidth <= 0 || nHeight <= 0 || cPlanes != 1)
        return nullptr;
    HBITMAP mask = CreateBitmap(nWidth, nHeight, 1, 1, lpbANDbits);
    HBITMAP color = CreateBitmap(nWidth, nHeight, 1, cBitsPixel, lpbXORbits);
    // The hot spot is put in the middle, so a 32 by 32 icon gets (16, 16).
    ICONINFO info{TRUE, static_cast<DWORD>(nWidth / 2), static_cast<DWORD>(nHeight / 2), mask,
                  color};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies the pixels it needs, so both bitmaps are deleted here whether or
    // not it made an icon.
    DeleteObject(mask);
    DeleteObject(color);
    return icon;
}

BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO piconinfo)
{
    Icon* icon = IconOf(hIcon);
    if (!icon || !piconinfo)
        return FALSE;
    piconinfo->fIcon = icon->m_icon;
    piconinfo->xHotspot = static_cast<DWORD>(icon->m_hotspot.x);
    piconinfo->yHotspot = static_cast<DWORD>(icon->m_hotspot.y);
    // Both bitmaps are new ones made for the caller, who has to delete them; the icon keeps its
    // own images.
    piconinfo->hbmMask = BitmapFromImage(icon->m_mask, 1);
    if (icon->m_alpha) {
        // Hand back a 32-bit DIB with straight alpha, as the icon was made from.
        BITMAPINFO bi{};
        // The negative height makes the DIB top-down, the row order of a QImage, so the rows can
        // be copied in one block.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER),
                        icon->m_color.width(),
                        -icon->m_color.height(),
                        1,
                        32,
                        BI_RGB,
                        0,
                        0,
                        0,
                        0,
                        0};
        void* bits = nullptr;
        piconinfo->hbmColor = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bits) {
            const QImage straight = icon->m_color.convertToFormat(QImage::Format_ARGB32);
            std::memcpy(bits, straight.constBits(), static_cast<size_t>(straight.sizeInBytes()));
            // The pixels were written straight through the bits pointer, so the bitmap's own image
            // has to be refreshed from them.
            Handle<Bitmap>(piconinfo->hbmColor)->Pull();
        }
    } else {
        piconinfo->hbmColor = BitmapFromImage(icon->m_color, 32);
    }
    return TRUE;
}

BOOL WINAPI DestroyIcon(HICON hIcon)
{
    Icon* icon = IconOf(hIcon);
    if (!icon)
        return FALSE;
    // The handle is withdrawn before the object goes, so that it does not lead to freed memory.
    Unregister(icon);
    delete icon;
    return TRUE;
}

HICON WINAPI CopyIcon(HICON hIcon)
{
    Icon* icon = IconOf(hIcon);
    if (!icon)
        return nullptr;
    // The copy gets a handle of its own and is destroyed separately from the original.
    auto* copy = new Icon(*icon);
    return static_cast<HICON>(Register(copy));
}

BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth,
                       UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw, UINT diFlags)
{
    DC* dc = Handle<DC>(hdc);
    Icon* icon = IconOf(hIcon);
    if (!dc || !icon)
        return FALSE;
    // A zero size is filled in for each axis by itself: 32 with DI_DEFAULTSIZE, otherwise the
    // icon's own size.
    if (cxWidth == 0)
        cxWidth = (diFlags & DI_DEFAULTSIZE) ? 32 : icon->m_color.width();
    if (cyWidth == 0)
        cyWidth = (diFlags & DI_DEFAULTSIZE) ? 32 : icon->m_color.height();
    if (cxWidth < 0 || cyWidth < 0)
        return FALSE;
    if (hbrFlickerFreeDraw) {
        RECT r{xLeft, yTop, xLeft + cxWidth, yTop + cyWidth};
        FillRect(hdc, &r, hbrFlickerFreeDraw);
    }
    const QPoint a = ToDevice(*dc, xLeft, yTop);
    // Both corners are mapped, so the DC's scaling reaches the icon's size. QRect includes its
    // last pixel, hence the minus one: device edges 10 and 42 give columns 10 to 41.
    const QPoint b = ToDevice(*dc, xLeft + cxWidth, yTop + cyWidth);
    const QRect rect = QRect(a, b - QPoint(1, 1)).normalized();
    // Flags that name neither the mask nor the image mean both.
    const UINT flags = diFlags & DI_NORMAL ? diFlags : diFlags | DI_NORMAL;
    if (icon->m_alpha && (flags & DI_NORMAL) == DI_NORMAL) {
        Combine(*dc, rect, icon->m_color, [](QRgb d, QRgb s) {
            const int a = qAlpha(s);
            // The source is already multiplied by its alpha, so only the destination is weighted,
            // with 127 added to round. Source 100 at alpha 128 over 200 gives 100 + (200 * 127 +
            // 127) / 255 = 200.
            auto mix = [&](int sc, int dc) { return sc + (dc * (255 - a) + 127) / 255; };
            return qRgba(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d)),
                         qAlpha(d));
        });
        return TRUE;
    }
    // The OR keeps the destination's alpha byte whatever the mask holds; only the colour bits are
    // ANDed.
    if (flags & DI_MASK)
        Combine(*dc, rect, icon->m_mask, [](QRgb d, QRgb m) { return d & (m | 0xFF000000u); });
    if (flags & DI_IMAGE) {
        // After the mask step, covered pixels are black, so XOR puts the image there, while under
        // a white mask pixel it inverts the background. With no mask step the image simply
        // replaces the colour.
        const bool xorImage = flags & DI_MASK;
        const QImage image = icon->m_color.convertToFormat(QImage::Format_RGB32);
        Combine(*dc, rect, image, [xorImage](QRgb d, QRgb s) {
            return xorImage ? (d ^ (s & 0xFFFFFF)) : ((d & 0xFF000000u) | (s & 0xFFFFFF));
        });
    }
    (void)istepIfAniCur;
    return TRUE;
}

BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon)
{
    return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

namespace {

// Renders what DrawState draws onto white, to take its shape for the disabled and mono looks.
QImage RenderShape(HDC hdc, int cx, int cy, const std::function<void(HDC)>& draw)
{
    HDC mem = CreateCompatibleDC(hdc);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    QImage result;
    if (bitmap) {
        HGDIOBJ old = SelectObject(mem, bitmap);
        // The caller's font is borrowed so that text has the same shape as on the real DC.
        SelectObject(mem, GetCurrentObject(hdc, OBJ_FONT));
        PatBlt(mem, 0, 0, cx, cy, WHITENESS);
        SetTextColor(mem, RGB(0, 0, 0));
        SetBkMode(mem, TRANSPARENT);
        draw(mem);
        // Copied while the bitmap exists, since it is deleted a few lines below.
        result = Handle<Bitmap>(bitmap)->m_image.copy();
        // The caller's font leaves the DC before the DC is deleted, and the bitmap is deselected
        // before its own deletion.
        SelectObject(mem, GetStockObject(SYSTEM_FONT));
        SelectObject(mem, old);
        DeleteObject(bitmap);
    }
    DeleteDC(mem);
    return result;
}

// Every pixel that is not pure white counts as shape and gets the full colour, so smoothed edges
// turn solid and white parts of a picture disappear. The destination's alpha byte is kept.
void PaintShape(DC& dc, QRect rect, const QImage& shape, COLORREF color)
{
    const QRgb c = ToQColor(color).rgb() & 0xFFFFFF;
    Combine(dc, rect, shape,
            [c](QRgb d, QRgb s) { return (s & 0xFFFFFF) != 0xFFFFFF ? (d & 0xFF000000u) | c : d; });
}

} // namespace

BOOL WINAPI DrawStateA(HDC hdc, HBRUSH hbrFore, DRAWSTATEPROC qfnCallBack, LPARAM lData,
                       WPARAM wData, int x, int y, int cx, int cy, UINT uFlags)
{
    DC* dc = Handle<DC>(hdc);
    if (!dc)
        return FALSE;
    const UINT type = uFlags & 0xF;
    const char* text = reinterpret_cast<const char*>(lData);
    int length = static_cast<int>(wData);
    if ((type == DST_TEXT || type == DST_PREFIXTEXT) && !text)
        return FALSE;
    // A length of zero or less means the text ends at its null byte.
    if ((type == DST_TEXT || type == DST_PREFIXTEXT) && length <= 0)
        length = static_cast<int>(std::strlen(text));
    UINT textFormat = DT_SINGLELINE | DT_NOCLIP | (type == DST_TEXT ? DT_NOPREFIX : 0)
                      | ((uFlags & DSS_HIDEPREFIX) ? DT_HIDEPREFIX : 0)
                      | ((uFlags & DSS_PREFIXONLY) ? DT_PREFIXONLY : 0);
    // A missing size is measured for text, icons and bitmaps, each axis by itself. A callback's
    // drawing cannot be measured, so it fails below unless both sizes are given.
    if (cx == 0 || cy == 0) {
        if (type == DST_TEXT || type == DST_PREFIXTEXT) {
            RECT r{0, 0, 0, 0};
            DrawTextA(hdc, text, length, &r, textFormat | DT_CALCRECT);
            cx = cx ? cx : r.right;
            cy = cy ? cy : r.bottom;
        } else if (type == DST_ICON) {
            if (Icon* icon = IconOf(reinterpret_cast<HICON>(lData))) {
                cx = cx ? cx : icon->m_color.width();
                cy = cy ? cy : icon->m_color.height();
            }
        } else if (type == DST_BITMAP) {
            BITMAP bm{};
            if (GetObjectA(reinterpret_cast<HGDIOBJ>(lData), sizeof(bm), &bm)) {
                cx = cx ? cx : bm.bmWidth;
                cy = cy ? cy : bm.bmHeight;
            }
        }
    }
    if (cx <= 0 || cy <= 0)
        return FALSE;
    auto draw = [&](HDC target, int px, int py) {
        switch (type) {
        case DST_TEXT:
        case DST_PREFIXTEXT: {
            RECT r{px, py, px + cx, py + cy};
            DrawTextA(target, text, length, &r, textFormat);
            break;
        }
        case DST_ICON:
            DrawIconEx(target, px, py, reinterpret_cast<HICON>(lData), cx, cy, 0, nullptr,
                       DI_NORMAL);
            break;
        case DST_BITMAP: {
            HDC mem = CreateCompatibleDC(target);
            HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(lData));
            if (old)
                BitBlt(target, px, py, cx, cy, mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
            break;
        }
        default:
            if (qfnCallBack) {
                // The origin is moved so that the callback draws from (0, 0). Saving and restoring
                // also undoes whatever it changed in the DC.
                const int saved = SaveDC(target);
                SetViewportOrgEx(target, px, py, nullptr);
                qfnCallBack(target, lData, wData, cx, cy);
                RestoreDC(target, saved);
            }
            break;
        }
    };
    if (!(uFlags & (DSS_DISABLED | DSS_MONO | DSS_UNION))) {
        if (type == DST_TEXT || type == DST_PREFIXTEXT) {
            const int mode = SetBkMode(hdc, TRANSPARENT);
            draw(hdc, x, y);
            SetBkMode(hdc, mode);
        } else {
            draw(hdc, x, y);
        }
        return TRUE;
    }
    const QImage shape = RenderShape(hdc, cx, cy, [&](HDC mem) { draw(mem, 0, 0); });
    if (shape.isNull())
        return FALSE;
    const QPoint origin = ToDevice(*dc, x, y);
    const QRect rect(origin, QSize(cx, cy));
    if (uFlags & DSS_DISABLED) {
        // Embossed: the highlight one pixel down and right, the shadow on top.
        PaintShape(*dc, rect.translated(1, 1), shape, SysColor(20, RGB(255, 255, 255)));
        // Painted second, so the shadow covers the highlight where the two overlap.
        PaintShape(*dc, rect, shape, SysColor(16, RGB(160, 160, 160)));
    } else {
        LOGBRUSH lb{};
        // The mono look uses the text colour unless a brush is given whose colour can be read.
        COLORREF color = GetTextColor(hdc);
        if (hbrFore && GetObjectA(hbrFore, sizeof(lb), &lb))
            color = lb.lbColor;
        PaintShape(*dc, rect, shape, color);
    }
    return TRUE;
}

BOOL WINAPI GrayStringA(HDC hDC, HBRUSH hBrush, GRAYSTRINGPROC lpOutputFunc, LPARAM lpData,
                        int nCount, int X, int Y, int nWidth, int nHeight)
{
    DC* dc = Handle<DC>(hDC);
    // Without an output function lpData is the text itself, so it must not be null; with one it is
    // only passed through.
    if (!dc || (!lpOutputFunc && !lpData))
        return FALSE;
    const char* text = reinterpret_cast<const char*>(lpData);
    if (!lpOutputFunc && nCount <= 0)
        nCount = static_cast<int>(std::strlen(text));
    if (nWidth == 0 || nHeight == 0) {
        // Only text can be measured here; the extent of what a callback draws is unknown.
        if (lpOutputFunc && (nWidth == 0 || nHeight == 0))
            return FALSE;
        SIZE size{};
        GetTextExtentPoint32A(hDC, text, nCount, &size);
        nWidth = nWidth ? nWidth : size.cx;
        nHeight = nHeight ? nHeight : size.cy;
    }
    if (nWidth <= 0 || nHeight <= 0)
        return FALSE;
    bool ok = true;
    const QImage shape = RenderShape(hDC, nWidth, nHeight, [&](HDC mem) {
        // A callback that returns FALSE cancels the whole call: nothing has reached the caller's
        // DC yet.
        ok = lpOutputFunc ? lpOutputFunc(mem, lpData, nCount) != FALSE
                          : TextOutA(mem, 0, 0, text, nCount) != FALSE;
    });
    if (!ok || shape.isNull())
        return FALSE;
    LOGBRUSH lb{};
    COLORREF color = SysColor(17, RGB(109, 109, 109));
    if (hBrush && GetObjectA(hBrush, sizeof(lb), &lb))
        color = lb.lbColor;
    PaintShape(*dc, QRect(ToDevice(*dc, X, Y), QSize(nWidth, nHeight)), shape, color);
    return TRUE;
}
