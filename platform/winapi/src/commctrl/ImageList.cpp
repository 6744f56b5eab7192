// Image lists: equally sized images kept as straight-alpha pictures (a masked-out pixel has alpha
// 0), drawn with the layer's GDI, and the process's single drag image.

#include "../gdi/Gdi.h"

#include <commctrl.h>

#include <QLoggingCategory>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

// Implements the ImageList_ functions over heap-allocated lists of QImage pictures. A HIMAGELIST
// is the address of an ImageListData kept in a process-wide set, and functions that take a handle
// look it up there before touching it. Bitmaps and icons come in through PixelsOf or FromIcon, are
// fitted to the list's size and pass through Stored; drawing goes out through DrawImage, which
// composes one picture and paints it on a DC. The drag functions share one DragState: BeginDrag
// copies the image, DragEnter names the window, moves hide and show it again, and EndDrag frees
// everything.
Q_LOGGING_CATEGORY(lcImageList, "nodara.platform.winapi")

using namespace platform::internal;

namespace {

struct ImageListData
{
    int m_cx = 0;
    int m_cy = 0;
    // The ILC_ bits given at creation; of these the code here tests ILC_MASK, and it copies the
    // rest along to duplicates and drag images.
    UINT m_flags = 0;
    COLORREF m_bk = CLR_NONE;
    std::vector<QImage> m_images; // ARGB32, straight alpha
    // The image index for overlay n sits at slot n - 1, and -1 marks an unset overlay.
    // ImageList_Remove has to keep these indexes in step with m_images.
    int m_overlays[15] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // Both bitmaps belong to the list: they go with it, and the next ImageList_GetImageInfo call
    // replaces them.
    HBITMAP m_infoImage = nullptr; // what ImageList_GetImageInfo hands out
    HBITMAP m_infoMask = nullptr;
};

// Guards the set of live lists, not the contents of the lists in it.
std::mutex g_listsMutex;
std::unordered_set<const ImageListData*> g_lists;

/// The list behind a handle, or nullptr for anything that is not a live list.
ImageListData* ListOf(HIMAGELIST himl)
{
    // The cast yields just an address to look up. Nothing is read through it until the set
    // confirms that it names a live list.
    auto* list = reinterpret_cast<ImageListData*>(himl);
    std::lock_guard lock(g_listsMutex);
    return g_lists.count(list) ? list : nullptr;
}

// Makes the list's address a valid handle. From here on ImageList_Destroy is what frees it.
HIMAGELIST Register(ImageListData* list)
{
    std::lock_guard lock(g_listsMutex);
    g_lists.insert(list);
    return reinterpret_cast<HIMAGELIST>(list);
}

bool HasMask(const ImageListData& l)
{
    return (l.m_flags & ILC_MASK) != 0;
}

// An unset overlay, stored as -1, fails this test too, so DrawImage needs no separate check for
// it.
bool ValidIndex(const ImageListData& l, int i)
{
    return i >= 0 && i < static_cast<int>(l.m_images.size());
}

/// The colour pixels of a bitmap with the alpha bytes a 32-bit DIB carries (ARGB32); *hasAlpha
/// tells whether any of them is set.
QImage PixelsOf(HBITMAP hbm, bool* hasAlpha)
{
    *hasAlpha = false;
    auto* bitmap = Handle<Bitmap>(hbm);
    if (!bitmap)
        return {};
    bitmap->Pull();
    const QImage& src = bitmap->m_image;
    QImage out(src.size(), QImage::Format_ARGB32);
    // Pictures that already have 32 bits per pixel are used as they are, because a conversion
    // could overwrite the fourth byte that the alpha test below looks at.
    const QImage rgb = src.format() == QImage::Format_RGB32 || src.format() == QImage::Format_ARGB32
                           ? src
                           : src.convertToFormat(QImage::Format_RGB32);
    // Copies raw bytes row by row, so an alpha byte that an RGB32 picture carries but does not use
    // arrives intact in the ARGB32 result.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(out.scanLine(y), rgb.constScanLine(y), static_cast<size_t>(rgb.width()) * 4);
    // The fourth byte counts as alpha just for a 32-bit DIB. One non-zero alpha is enough to treat
    // the whole bitmap as having it, and the scan stops after the row where it is found.
    if (bitmap->m_bpp == 32 && bitmap->m_dib) {
        for (int y = 0; y < out.height() && !*hasAlpha; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(out.constScanLine(y));
            for (int x = 0; x < out.width(); ++x)
                *hasAlpha = *hasAlpha || qAlpha(line[x]) != 0;
        }
    }
    // A bitmap without alpha becomes opaque, since its zero bytes would otherwise make it
    // invisible: 0x00FF0000 turns into 0xFFFF0000.
    if (!*hasAlpha) {
        for (int y = 0; y < out.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x)
                line[x] |= 0xFF000000u;
        }
    }
    return out;
}

/// Cuts a strip into images of the list's size; pixels outside the strip stay transparent.
std::vector<QImage> Cut(const ImageListData& l, const QImage& strip)
{
    std::vector<QImage> images;
    if (strip.isNull() || l.m_cx <= 0)
        return images;
    // A remainder narrower than an image is dropped: 50 pixels at width 16 give 3 images. A strip
    // narrower than one image still gives one, padded with transparency.
    const int n = std::max(1, strip.width() / l.m_cx);
    for (int k = 0; k < n; ++k) {
        QImage image(l.m_cx, l.m_cy, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        // Source mode copies colour and alpha as they are instead of blending them with what is
        // there.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), strip, QRect(k * l.m_cx, 0, l.m_cx, l.m_cy));
        // The painter must let go of the image before the image is moved into the vector.
        p.end();
        images.push_back(std::move(image));
    }
    return images;
}

// Turns an icon into one picture of the list's size. A bad handle or an icon without colour pixels
// gives a null image, which ImageList_ReplaceIcon takes as failure.
QImage FromIcon(const ImageListData& l, HICON hicon)
{
    auto* icon = Handle<Icon>(hicon);
    if (!icon || icon->m_color.isNull())
        return {};
    QImage image(icon->m_color.size(), QImage::Format_ARGB32);
    const QImage color = icon->m_color.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* in = reinterpret_cast<const QRgb*>(color.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // An icon with alpha keeps it. Otherwise the mask decides: a non-black mask pixel
            // means the screen shows through and becomes alpha 0, while black pixels and those
            // beyond the mask's edge become opaque.
            if (icon->m_alpha) {
                out[x] = in[x];
            } else {
                const bool keepScreen = !icon->m_mask.isNull() && y < icon->m_mask.height()
                                        && x < icon->m_mask.width()
                                        && (icon->m_mask.pixel(x, y) & 0xFFFFFF) != 0;
                out[x] = keepScreen ? 0u : (in[x] | 0xFF000000u);
            }
        }
    }
    // Fits the icon to the list without keeping its proportions: a 48x32 icon in a 16x16 list is
    // squeezed sideways.
    if (image.size() != QSize(l.m_cx, l.m_cy))
        image = image.scaled(l.m_cx, l.m_cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

/// Without ILC_MASK every pixel is drawn: masked-out ones show black, as the colour bitmap has.
QImage Stored(const ImageListData& l, QImage image)
{
    if (HasMask(l))
        return image;
    // Just pixels with alpha 0 change; partly transparent ones keep their alpha.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) == 0)
                line[x] = 0xFF000000u;
    }
    return image;
}

COLORREF Resolve(COLORREF color, int sysIndex)
{
    return color == CLR_DEFAULT ? GetSysColor(sysIndex) : color;
}

// Moves each colour channel towards the given colour and leaves alpha alone, so transparent pixels
// stay transparent. A channel of 200 blended with 100 at 25 percent gives (200 * 75 + 100 * 25) /
// 100 = 175.
QImage Blend(const QImage& image, COLORREF with, int percent)
{
    // The copy shares its pixels with the source until scanLine() detaches it, so the caller's
    // image is not changed.
    QImage out = image;
    const int r = GetRValue(with), g = GetGValue(with), b = GetBValue(with);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            auto mix = [&](int a, int t) { return (a * (100 - percent) + t * percent) / 100; };
            line[x] = qRgba(mix(qRed(c), r), mix(qGreen(c), g), mix(qBlue(c), b), qAlpha(c));
        }
    }
    return out;
}

// Composes the picture off-screen (crop, then mask or blend, overlay and background) and paints
// the result once. False means a bad DC or index, with nothing drawn.
bool DrawImage(ImageListData& l, int i, HDC hdc, int x, int y, int dx, int dy, COLORREF bk,
               COLORREF fg, UINT style)
{
    DC* dc = Handle<DC>(hdc);
    if (!dc || !ValidIndex(l, i))
        return false;
    // A size of 0 or less means the full image, and a larger one is cut to it: in a 16-pixel list
    // dx 10 draws 10 pixels and dx 40 draws 16.
    const int w = dx > 0 ? std::min(dx, l.m_cx) : l.m_cx;
    const int h = dy > 0 ? std::min(dy, l.m_cy) : l.m_cy;
    QImage image = l.m_images[static_cast<size_t>(i)].copy(0, 0, w, h);
    if (style & ILD_MASK) {
        // The mask itself: black where the image is, white where it is not.
        for (int yy = 0; yy < image.height(); ++yy) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(yy));
            for (int xx = 0; xx < image.width(); ++xx)
                line[xx] = HasMask(l) && qAlpha(line[xx]) == 0 ? 0xFFFFFFFFu : 0xFF000000u;
        }
    } else {
        // With both blend bits set, 50 percent wins. This runs before the overlay is added, so the
        // overlay keeps its own colours.
        if (style & (ILD_BLEND50 | ILD_BLEND25))
            image = Blend(image, Resolve(fg, COLOR_HIGHLIGHT), (style & ILD_BLEND50) ? 50 : 25);
        // The overlay number sits in bits 8 to 11: 0x0200 is overlay 2, found at m_overlays[1].
        // Number 0 means no overlay.
        const int overlay = static_cast<int>((style & ILD_OVERLAYMASK) >> 8);
        if (overlay >= 1 && overlay <= 15 && ValidIndex(l, l.m_overlays[overlay - 1])) {
            QPainter p(&image);
            p.drawImage(QPoint(0, 0), l.m_images[static_cast<size_t>(l.m_overlays[overlay - 1])]);
        }
        // CLR_DEFAULT asks for the list's own background and CLR_NONE for none. With a colour, the
        // image is laid over a filled rectangle, so masked-out pixels show that colour instead of
        // the DC.
        const COLORREF fill = bk == CLR_DEFAULT ? l.m_bk : bk;
        if (!(style & ILD_TRANSPARENT) && fill != CLR_NONE && HasMask(l)) {
            QImage under(image.size(), QImage::Format_ARGB32);
            under.fill(QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)));
            QPainter p(&under);
            p.drawImage(QPoint(0, 0), image);
            p.end();
            image = under;
        }
    }
    // Under a mapping mode the image covers its size in logical units, as a blit does: on a
    // printer page it keeps its size beside the text.
    const QPoint at = ToDevice(*dc, x, y);
    // Both corners are converted, so scaling shows in the distance between them: at two device
    // pixels per unit, an image 16 wide at x 10 covers 20 to 52.
    const QPoint end = ToDevice(*dc, x + image.width(), y + image.height());
    // A QRect built from two points includes the second one, hence the step back by one pixel.
    // normalized() orders the corners when an axis runs the other way.
    const QRect target = QRect(at, end - QPoint(1, 1)).normalized();
    PaintOn(
        *dc,
        [&](QPainter& p) {
            if (target.size() == image.size())
                p.drawImage(target.topLeft(), image);
            else
                p.drawImage(target, image);
        },
        false);
    return true;
}

// The drag image.
struct DragState
{
    HIMAGELIST m_list = nullptr; // a one-image copy, owned
    POINT m_hotspot{0, 0};
    HWND m_lock = nullptr;
    // Measured like the window DC of m_lock, from the window's corner and not from its client
    // area.
    POINT m_pos{0, 0};
    // True between ImageList_DragEnter and ImageList_DragLeave.
    bool m_entered = false;
    // What ImageList_DragShowNolock last asked for; the image appears when m_entered is set as
    // well.
    bool m_shown = false;
    // The image is on the window at this moment, and m_saved holds the pixels under it.
    bool m_drawn = false;
    HBITMAP m_saved = nullptr; // what the image covers on the lock window
    RECT m_savedRect{};
};

DragState& Drag()
{
    static DragState drag;
    return drag;
}

// Puts the saved pixels back over the image. The flag is cleared even when the window is gone, so
// that a later ShowDragImage can start afresh.
void HideDragImage(DragState& d)
{
    if (!d.m_drawn)
        return;
    d.m_drawn = false;
    if (!IsWindow(d.m_lock) || !d.m_saved)
        return;
    HDC hdc = GetWindowDC(d.m_lock);
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, d.m_saved);
    BitBlt(hdc, d.m_savedRect.left, d.m_savedRect.top, d.m_savedRect.right - d.m_savedRect.left,
           d.m_savedRect.bottom - d.m_savedRect.top, mem, 0, 0, SRCCOPY);
    // A bitmap should not stay selected in a DC that is being deleted, so the old one goes back
    // first.
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(d.m_lock, hdc);
}

void ShowDragImage(DragState& d)
{
    // Drawing twice in a row would save the drag image itself as background, so a drawn image has
    // to be hidden before it is shown again.
    if (d.m_drawn || !d.m_shown || !d.m_entered || !IsWindow(d.m_lock))
        return;
    ImageListData* l = ListOf(d.m_list);
    if (!l)
        return;
    // The hotspot is the point of the image that lies under the pointer: position 100 with hotspot
    // 8 puts the left edge at 92.
    const int x = d.m_pos.x - d.m_hotspot.x;
    const int y = d.m_pos.y - d.m_hotspot.y;
    HDC hdc = GetWindowDC(d.m_lock);
    if (d.m_saved)
        DeleteObject(d.m_saved);
    d.m_saved = CreateCompatibleBitmap(hdc, l->m_cx, l->m_cy);
    d.m_savedRect = {x, y, x + l->m_cx, y + l->m_cy};
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, d.m_saved);
    // The background has to be saved before the image is drawn over it.
    BitBlt(mem, 0, 0, l->m_cx, l->m_cy, hdc, x, y, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    DrawImage(*l, 0, hdc, x, y, 0, 0, CLR_NONE, CLR_DEFAULT, ILD_TRANSPARENT);
    ReleaseDC(d.m_lock, hdc);
    d.m_drawn = true;
}

} // namespace

// Creates an empty list and returns its handle. The last argument, the growth step, is not used
// because the vector grows by itself.
HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int cInitial, int)
{
    if (cx <= 0 || cy <= 0 || cx > 0x4000 || cy > 0x4000) {
        qCWarning(lcImageList) << "ImageList_Create: bad size" << cx << cy;
        return nullptr;
    }
    auto* list = new ImageListData;
    list->m_cx = cx;
    list->m_cy = cy;
    list->m_flags = flags;
    // Sets aside capacity only; the image count stays 0. The clamp keeps a negative or huge
    // request from mattering.
    list->m_images.reserve(static_cast<size_t>(std::clamp(cInitial, 0, 1024)));
    return Register(list);
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST himl)
{
    ImageListData* l = ListOf(himl);
    if (!l)
        return FALSE;
    {
        // The address leaves the set before the memory is freed, so a lookup cannot return a list
        // that is already deleted. A second destroy of the handle then returns FALSE.
        std::lock_guard lock(g_listsMutex);
        g_lists.erase(l);
    }
    if (l->m_infoImage)
        DeleteObject(l->m_infoImage);
    if (l->m_infoMask)
        DeleteObject(l->m_infoMask);
    delete l;
    return TRUE;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST himl)
{
    ImageListData* l = ListOf(himl);
    return l ? static_cast<int>(l->m_images.size()) : 0;
}

// Shrinking drops images from the end; growing appends blanks, transparent in a list with a mask
// and black in one without.
BOOL WINAPI ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount)
{
    ImageListData* l = ListOf(himl);
    if (!l || uNewCount > 0x100000)
        return FALSE;
    QImage blank(l->m_cx, l->m_cy, QImage::Format_ARGB32);
    blank.fill(HasMask(*l) ? Qt::transparent : Qt::black);
    l->m_images.resize(uNewCount, blank);
    return TRUE;
}

// Adds every image of a strip and returns the index of the first: with 3 images present, a strip
// of 2 returns 3. The result is -1 when nothing was added.
int WINAPI ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask)
{
    ImageListData* l = ListOf(himl);
    if (!l)
        return -1;
    bool alpha = false;
    QImage strip = PixelsOf(hbmImage, &alpha);
    if (strip.isNull())
        return -1;
    // The mask applies when the bitmap brings no alpha of its own and the list keeps masks.
    // Non-black mask pixels clear the picture's pixel; those the mask does not reach stay opaque.
    if (hbmMask && !alpha && HasMask(*l)) {
        bool unused = false;
        const QImage mask = PixelsOf(hbmMask, &unused);
        for (int y = 0; y < strip.height() && y < mask.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
            const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            for (int x = 0; x < strip.width() && x < mask.width(); ++x)
                if ((m[x] & 0xFFFFFF) != 0)
                    line[x] = 0;
        }
    }
    const int first = static_cast<int>(l->m_images.size());
    for (QImage& image : Cut(*l, strip))
        l->m_images.push_back(Stored(*l, std::move(image)));
    return static_cast<int>(l->m_images.size()) > first ? first : -1;
}

int WINAPI ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask)
{
    ImageListData* l = ListOf(himl);
    if (!l)
        return -1;
    bool alpha = false;
    QImage strip = PixelsOf(hbmImage, &alpha);
    if (strip.isNull())
        return -1;
    // CLR_DEFAULT takes the strip's top-left pixel as the transparent colour.
    if (crMask == CLR_DEFAULT && !strip.isNull())
        crMask = RGB(qRed(strip.pixel(0, 0)), qGreen(strip.pixel(0, 0)), qBlue(strip.pixel(0, 0)));
    if (crMask != CLR_NONE && HasMask(*l)) {
        // A COLORREF has red in its low byte and a QRgb has it in the third, so the key is
        // rebuilt: RGB(255, 128, 0) is 0x000080FF as one and 0xFFFF8000 as the other. Alpha is
        // left out of the comparison.
        const QRgb key = qRgb(GetRValue(crMask), GetGValue(crMask), GetBValue(crMask));
        for (int y = 0; y < strip.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
            for (int x = 0; x < strip.width(); ++x)
                if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                    line[x] = 0;
        }
    }
    const int first = static_cast<int>(l->m_images.size());
    for (QImage& image : Cut(*l, strip))
        l->m_images.push_back(Stored(*l, std::move(image)));
    return static_cast<int>(l->m_images.size()) > first ? first : -1;
}

// Index -1 appends the icon, another index overwrites that image. The icon is converted first, so
// a bad one leaves the list as it was.
int WINAPI ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon)
{
    ImageListData* l = ListOf(himl);
    if (!l || (i != -1 && !ValidIndex(*l, i)))
        return -1;
    QImage image = FromIcon(*l, hicon);
    if (image.isNull())
        return -1;
    image = Stored(*l, std::move(image));
    if (i == -1) {
        l->m_images.push_back(std::move(image));
        return static_cast<int>(l->m_images.size()) - 1;
    }
    l->m_images[static_cast<size_t>(i)] = std::move(image);
    return i;
}

BOOL WINAPI ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask)
{
    ImageListData* l = ListOf(himl);
    if (!l || !ValidIndex(*l, i))
        return FALSE;
    // Carries just the size and flags that Cut needs; a strip with several images contributes its
    // first.
    ImageListData scratch;
    scratch.m_cx = l->m_cx;
    scratch.m_cy = l->m_cy;
    scratch.m_flags = l->m_flags;
    bool alpha = false;
    QImage strip = PixelsOf(hbmImage, &alpha);
    if (strip.isNull())
        return FALSE;
    if (hbmMask && !alpha && HasMask(*l)) {
        bool unused = false;
        const QImage mask = PixelsOf(hbmMask, &unused);
        for (int y = 0; y < strip.height() && y < mask.height(); ++y)
            for (int x = 0; x < strip.width() && x < mask.width(); ++x)
                if ((mask.pixel(x, y) & 0xFFFFFF) != 0)
                    strip.setPixel(x, y, 0);
    }
    std::vector<QImage> images = Cut(scratch, strip);
    if (images.empty())
        return FALSE;
    l->m_images[static_cast<size_t>(i)] = Stored(*l, std::move(images.front()));
    return TRUE;
}

BOOL WINAPI ImageList_Remove(HIMAGELIST himl, int i)
{
    ImageListData* l = ListOf(himl);
    if (!l)
        return FALSE;
    if (i == -1) {
        l->m_images.clear();
    } else {
        if (!ValidIndex(*l, i))
            return FALSE;
        l->m_images.erase(l->m_images.begin() + i);
    }
    // Overlays name images by index: those past the removed one move down with them.
    for (int& overlay : l->m_overlays) {
        // With overlays on images 2 and 5, removing image 2 unsets the first and moves the second
        // to 4. Removing all images with -1 unsets every overlay.
        if (overlay == i || i == -1)
            overlay = -1;
        else if (overlay > i)
            --overlay;
    }
    return TRUE;
}

BOOL WINAPI ImageList_Copy(HIMAGELIST himlDst, int iDst, HIMAGELIST himlSrc, int iSrc, UINT uFlags)
{
    ImageListData* dst = ListOf(himlDst);
    ImageListData* src = ListOf(himlSrc);
    // Copying works within one list; two different handles fail.
    if (!dst || !src || dst != src || !ValidIndex(*dst, iDst) || !ValidIndex(*src, iSrc))
        return FALSE;
    if (uFlags & ILCF_SWAP)
        std::swap(dst->m_images[static_cast<size_t>(iDst)],
                  dst->m_images[static_cast<size_t>(iSrc)]);
    else
        dst->m_images[static_cast<size_t>(iDst)] = src->m_images[static_cast<size_t>(iSrc)];
    return TRUE;
}

COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk)
{
    ImageListData* l = ListOf(himl);
    if (!l)
        return CLR_NONE;
    const COLORREF old = l->m_bk;
    l->m_bk = clrBk;
    return old;
}

COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST himl)
{
    ImageListData* l = ListOf(himl);
    return l ? l->m_bk : CLR_NONE;
}

// Overlays are numbered from 1 to 15. Image -1 unsets one.
BOOL WINAPI ImageList_SetOverlayImage(HIMAGELIST himl, int iImage, int iOverlay)
{
    ImageListData* l = ListOf(himl);
    if (!l || iOverlay < 1 || iOverlay > 15 || (iImage != -1 && !ValidIndex(*l, iImage)))
        return FALSE;
    l->m_overlays[iOverlay - 1] = iImage;
    return TRUE;
}

BOOL WINAPI ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle)
{
    ImageListData* l = ListOf(himl);
    if (!l)
        return FALSE;
    return DrawImage(*l, i, hdcDst, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, fStyle) ? TRUE : FALSE;
}

BOOL WINAPI ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy,
                             COLORREF rgbBk, COLORREF rgbFg, UINT fStyle)
{
    ImageListData* l = ListOf(himl);
    if (!l)
        return FALSE;
    return DrawImage(*l, i, hdcDst, x, y, dx, dy, rgbBk, rgbFg, fStyle) ? TRUE : FALSE;
}

BOOL WINAPI ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy)
{
    ImageListData* l = ListOf(himl);
    if (!l || !cx || !cy)
        return FALSE;
    *cx = l->m_cx;
    *cy = l->m_cy;
    return TRUE;
}

BOOL WINAPI ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy)
{
    ImageListData* l = ListOf(himl);
    if (!l || cx <= 0 || cy <= 0 || cx > 0x4000 || cy > 0x4000)
        return FALSE;
    l->m_cx = cx;
    l->m_cy = cy;
    // Stored images have the old size, so all of them go, and the overlays with them.
    ImageList_Remove(himl, -1);
    return TRUE;
}

BOOL WINAPI ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* pImageInfo)
{
    ImageListData* l = ListOf(himl);
    if (!l || !pImageInfo || !ValidIndex(*l, i))
        return FALSE;
    // One strip of every image, as the list keeps them, rebuilt for each call.
    const int n = static_cast<int>(l->m_images.size());
    QImage color(l->m_cx * n, l->m_cy, QImage::Format_RGB32);
    QImage mask(l->m_cx * n, l->m_cy, QImage::Format_RGB32);
    for (int k = 0; k < n; ++k) {
        const QImage& image = l->m_images[static_cast<size_t>(k)];
        for (int y = 0; y < l->m_cy; ++y) {
            for (int x = 0; x < l->m_cx; ++x) {
                const QRgb c = image.pixel(x, y);
                const bool out = qAlpha(c) == 0;
                // A transparent pixel is black in the colour strip and white in the mask, the form
                // in which a classic mask blit leaves the screen alone.
                color.setPixel(k * l->m_cx + x, y, out ? 0xFF000000u : (c | 0xFF000000u));
                mask.setPixel(k * l->m_cx + x, y, out ? 0xFFFFFFFFu : 0xFF000000u);
            }
        }
    }
    // Replaces the bitmap of the previous call, so handles given out then are no longer valid.
    auto toBitmap = [](HBITMAP& slot, const QImage& image, int bpp) {
        if (slot)
            DeleteObject(slot);
        slot = CreateBitmap(image.width(), image.height(), 1, bpp, nullptr);
        if (auto* bitmap = Handle<Bitmap>(slot))
            bitmap->m_image = image;
    };
    toBitmap(l->m_infoImage, color, 32);
    if (HasMask(*l))
        toBitmap(l->m_infoMask, mask, 1);
    pImageInfo->hbmImage = l->m_infoImage;
    pImageInfo->hbmMask = HasMask(*l) ? l->m_infoMask : nullptr;
    pImageInfo->Unused1 = 0;
    pImageInfo->Unused2 = 0;
    // Image 2 of a 16-pixel list lies from 32 to 48 in the strip.
    pImageInfo->rcImage = {i * l->m_cx, 0, (i + 1) * l->m_cx, l->m_cy};
    return TRUE;
}

HICON WINAPI ImageList_GetIcon(HIMAGELIST himl, int i, UINT)
{
    ImageListData* l = ListOf(himl);
    if (!l || !ValidIndex(*l, i))
        return nullptr;
    return CreateIconFromImage(l->m_images[static_cast<size_t>(i)], true, {0, 0});
}

HIMAGELIST WINAPI ImageList_Duplicate(HIMAGELIST himl)
{
    ImageListData* l = ListOf(himl);
    if (!l)
        return nullptr;
    // The bitmaps of ImageList_GetImageInfo are not taken over, because each list deletes its own.
    auto* copy = new ImageListData;
    copy->m_cx = l->m_cx;
    copy->m_cy = l->m_cy;
    copy->m_flags = l->m_flags;
    copy->m_bk = l->m_bk;
    copy->m_images = l->m_images;
    std::copy(std::begin(l->m_overlays), std::end(l->m_overlays), std::begin(copy->m_overlays));
    return Register(copy);
}

HIMAGELIST WINAPI ImageList_Merge(HIMAGELIST himl1, int i1, HIMAGELIST himl2, int i2, int dx,
                                  int dy)
{
    ImageListData* a = ListOf(himl1);
    ImageListData* b = ListOf(himl2);
    if (!a || !b || !ValidIndex(*a, i1) || !ValidIndex(*b, i2))
        return nullptr;
    const QRect ra(0, 0, a->m_cx, a->m_cy);
    const QRect rb(dx, dy, b->m_cx, b->m_cy);
    // The result covers both images, even with a negative offset: two 16-pixel images with dx -4
    // give a width of 20, the first drawn at 4 and the second at 0.
    const QRect box = ra.united(rb);
    HIMAGELIST merged = ImageList_Create(box.width(), box.height(), ILC_MASK | ILC_COLOR32, 1, 1);
    ImageListData* m = ListOf(merged);
    if (!m)
        return nullptr;
    QImage image(box.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.drawImage(ra.topLeft() - box.topLeft(), a->m_images[static_cast<size_t>(i1)]);
    p.drawImage(rb.topLeft() - box.topLeft(), b->m_images[static_cast<size_t>(i2)]);
    p.end();
    m->m_images.push_back(std::move(image));
    return merged;
}

HIMAGELIST WINAPI ImageList_LoadImageA(HINSTANCE hi, LPCSTR lpbmp, int cx, int cGrow,
                                       COLORREF crMask, UINT uType, UINT uFlags)
{
    if (uType != IMAGE_BITMAP) {
        qCWarning(lcImageList) << "ImageList_LoadImage: only bitmap strips are supported";
        return nullptr;
    }
    // A shared bitmap would not be ours to delete, and LR_LOADTRANSPARENT would recolour pixels
    // before crMask could match them, so both flags are removed.
    auto hbm = static_cast<HBITMAP>(
        LoadImageA(hi, lpbmp, IMAGE_BITMAP, 0, 0, uFlags & ~(LR_SHARED | LR_LOADTRANSPARENT)));
    if (!hbm)
        return nullptr;
    BITMAP bm{};
    if (GetObjectA(hbm, sizeof bm, &bm) != sizeof bm || bm.bmHeight <= 0) {
        DeleteObject(hbm);
        return nullptr;
    }
    if (cx <= 0)
        cx = bm.bmHeight; // square images, as the strip's height gives them
    const int count = std::max(1, static_cast<int>(bm.bmWidth) / cx);
    HIMAGELIST himl = ImageList_Create(
        cx, bm.bmHeight, ILC_COLOR32 | (crMask != CLR_NONE ? ILC_MASK : 0u), count, cGrow);
    if (himl) {
        const int added = crMask != CLR_NONE ? ImageList_AddMasked(himl, hbm, crMask)
                                             : ImageList_Add(himl, hbm, nullptr);
        if (added < 0) {
            ImageList_Destroy(himl);
            himl = nullptr;
        }
    }
    // The list holds its own copy of the pixels, so the bitmap can go whether or not adding
    // worked.
    DeleteObject(hbm);
    return himl;
}

BOOL WINAPI ImageList_BeginDrag(HIMAGELIST himlTrack, int iTrack, int dxHotspot, int dyHotspot)
{
    ImageListData* l = ListOf(himlTrack);
    if (!l || !ValidIndex(*l, iTrack))
        return FALSE;
    DragState& d = Drag();
    // One drag exists at a time, so an earlier one is taken off the screen and freed first.
    ImageList_EndDrag();
    HIMAGELIST copy = ImageList_Create(l->m_cx, l->m_cy, l->m_flags | ILC_MASK, 1, 1);
    ImageListData* c = ListOf(copy);
    if (!c)
        return FALSE;
    // The drag works on its own copy, so the caller may change or destroy its list meanwhile.
    // Nothing is drawn until ImageList_DragEnter names a window.
    c->m_images.push_back(l->m_images[static_cast<size_t>(iTrack)]);
    d.m_list = copy;
    d.m_hotspot = {dxHotspot, dyHotspot};
    d.m_shown = true;
    return TRUE;
}

BOOL WINAPI ImageList_DragEnter(HWND hwndLock, int x, int y)
{
    DragState& d = Drag();
    if (!d.m_list)
        return FALSE;
    // Has to come before m_lock changes, since the saved pixels go back to the old window.
    HideDragImage(d);
    d.m_lock = hwndLock ? hwndLock : GetDesktopWindow();
    d.m_pos = {x, y};
    d.m_entered = true;
    d.m_shown = true;
    ShowDragImage(d);
    return TRUE;
}

BOOL WINAPI ImageList_DragMove(int x, int y)
{
    DragState& d = Drag();
    if (!d.m_list)
        return FALSE;
    HideDragImage(d);
    d.m_pos = {x, y};
    ShowDragImage(d);
    return TRUE;
}

// Takes the image off the window but keeps the drag alive, so another ImageList_DragEnter can
// follow.
BOOL WINAPI ImageList_DragLeave(HWND)
{
    DragState& d = Drag();
    if (!d.m_list)
        return FALSE;
    HideDragImage(d);
    d.m_entered = false;
    d.m_lock = nullptr;
    return TRUE;
}

// Without a running drag this just resets the state, which lets ImageList_BeginDrag call it first
// each time.
void WINAPI ImageList_EndDrag()
{
    DragState& d = Drag();
    HideDragImage(d);
    if (d.m_list)
        ImageList_Destroy(d.m_list);
    if (d.m_saved)
        DeleteObject(d.m_saved);
    d = DragState();
}

BOOL WINAPI ImageList_DragShowNolock(BOOL fShow)
{
    DragState& d = Drag();
    if (!d.m_list)
        return FALSE;
    d.m_shown = fShow != FALSE;
    if (d.m_shown)
        ShowDragImage(d);
    else
        HideDragImage(d);
    return TRUE;
}

BOOL WINAPI ImageList_SetDragCursorImage(HIMAGELIST himlDrag, int iDrag, int dxHotspot,
                                         int dyHotspot)
{
    DragState& d = Drag();
    ImageListData* cursor = ListOf(himlDrag);
    ImageListData* image = ListOf(d.m_list);
    if (!cursor || !image || !ValidIndex(*cursor, iDrag) || image->m_images.empty())
        return FALSE;
    const bool drawn = d.m_drawn;
    HideDragImage(d);
    // The cursor's image is laid over the drag image at the given offset. The merged list replaces
    // the old one, which is destroyed once its pixels have been read.
    HIMAGELIST merged = ImageList_Merge(d.m_list, 0, himlDrag, iDrag, dxHotspot, dyHotspot);
    if (!merged)
        return FALSE;
    ImageList_Destroy(d.m_list);
    d.m_list = merged;
    if (drawn)
        ShowDragImage(d);
    return TRUE;
}

// The returned list still belongs to the drag and goes away with it, so the caller must not
// destroy it.
HIMAGELIST WINAPI ImageList_GetDragImage(POINT* ppt, POINT* pptHotspot)
{
    DragState& d = Drag();
    if (!d.m_list)
        return nullptr;
    if (ppt)
        *ppt = d.m_pos;
    if (pptHotspot)
        *pptHotspot = d.m_hotspot;
    return d.m_list;
}

void WINAPI InitCommonControls() {}

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce)
{
    // The size is all that is checked; the requested classes are not looked at.
    return picce && picce->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}
