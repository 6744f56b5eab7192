/*
 * Turns icon, cursor and bitmap data into GDI handles. LoadImageA picks the source: a file, the
 * layer's own drawn images when no module is given, or a module's resources. For icons and cursors
 * a directory lookup chooses one image, which CreateIconFromResourceEx decodes into a QImage,
 * scales and hands to IconFromImage. Bitmaps are parsed in place, get their palette remapped on
 * request and are copied into a DIB section of the same format. Handles loaded with LR_SHARED are
 * kept in one map under a mutex that is not held while an image is loaded.
 */
#include "../gdi/Gdi.h"
#include "ResourceRegistry.h"

#include <windows.h>

#include <QColor>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcResources, "nodara.platform.winapi")

uint32_t Read16(const BYTE* p)
{
    // Low byte first, as the file formats store it, whatever the host's byte order or the
    // pointer's alignment.
    return p[0] | p[1] << 8;
}

uint32_t Read32(const BYTE* p)
{
    // Read16 returns an unsigned 32-bit value, so shifting the high half by 16 cannot run into a
    // sign bit.
    return Read16(p) | Read16(p + 2) << 16;
}

// A packed DIB (header, masks, palette, pixels), as bitmap resources and icon images hold it.
struct Dib
{
    int width = 0;
    int height = 0; // of the colour part; negative for top-down rows
    int bits = 0;
    DWORD compression = BI_RGB;
    // Widened to four bytes an entry even when the source has three; empty above 8 bits a pixel.
    std::vector<RGBQUAD> palette;
    // Red, green and blue, filled in only for BI_BITFIELDS.
    DWORD masks[3] = {0, 0, 0};
    // Points into the buffer given to ParseDib, so a Dib must not outlive that buffer.
    const BYTE* pixels = nullptr;
    size_t stride = 0;
};

// False for a damaged or unsupported DIB. `rows` is the number of pixel rows the bytes hold
// (an icon's image is twice as high as its colour part).
bool ParseDib(const BYTE* data, size_t size, Dib& dib, bool icon)
{
    if (size < 12)
        return false;
    const DWORD headerSize = Read32(data);
    int rows;
    // From here on, `at` is the offset of the next unread part: masks, then palette, then pixels.
    size_t at = headerSize;
    if (headerSize == 12) { // the OS/2 core header
        dib.width = static_cast<int>(Read16(data + 4));
        rows = static_cast<int>(Read16(data + 6));
        dib.bits = static_cast<int>(Read16(data + 10));
    } else if (headerSize >= 40 && headerSize <= size) {
        dib.width = static_cast<int>(Read32(data + 4));
        rows = static_cast<int>(Read32(data + 8));
        dib.bits = static_cast<int>(Read16(data + 14));
        dib.compression = Read32(data + 16);
        if (dib.compression == BI_BITFIELDS) {
            if (headerSize == 40) {
                if (size < 52)
                    return false;
                // After a 40-byte header the three masks are a separate 12-byte block, which
                // pushes the palette and pixels back.
                at += 12;
            }
            // Longer headers contain the masks at offset 40, just where they follow a 40-byte one,
            // so one read serves both layouts.
            for (int i = 0; i < 3; ++i)
                dib.masks[i] = Read32(data + 40 + 4 * i);
        } else if (dib.compression != BI_RGB) {
            return false; // compressed bitmaps are not in our resources
        }
    } else {
        return false;
    }
    // These limits keep the size arithmetic small: 16384 pixels of 32 bits make a 65536-byte row,
    // and 32768 such rows are 2^31 bytes, which an unsigned 32-bit size still holds.
    if (dib.width <= 0 || dib.width > 16384 || rows == 0 || std::abs(rows) > 32768)
        return false;
    if (dib.bits != 1 && dib.bits != 4 && dib.bits != 8 && dib.bits != 16 && dib.bits != 24
        && dib.bits != 32)
        return false;
    size_t colours = 0;
    if (dib.bits <= 8) {
        const DWORD used = headerSize >= 40 ? Read32(data + 32) : 0;
        // Zero means a full palette, and so is a count too large for the depth taken: at 4 bits,
        // both 0 and 300 give 16 colours.
        colours = used && used <= (1u << dib.bits) ? used : (1u << dib.bits);
    }
    // The core header's palette has three-byte entries, without the reserved fourth byte.
    const size_t entry = headerSize == 12 ? 3 : 4;
    // Testing `at` first keeps the subtraction from wrapping below zero.
    if (at > size || colours * entry > size - at)
        return false;
    for (size_t i = 0; i < colours; ++i) {
        const BYTE* c = data + at + i * entry;
        dib.palette.push_back({c[0], c[1], c[2], 0});
    }
    at += colours * entry;
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 is
    // 4 units, so 16 bytes.
    dib.stride = ((static_cast<size_t>(dib.width) * static_cast<size_t>(dib.bits) + 31) / 32) * 4;
    // An icon's colour rows come first; its mask rows follow them.
    const size_t pixelRows = static_cast<size_t>(std::abs(icon ? rows / 2 : rows));
    // Only the colour rows must be present; whether an icon's mask follows in full is for
    // DecodeIconImage to find out.
    if (at > size || dib.stride * pixelRows > size - at)
        return false;
    dib.pixels = data + at;
    dib.height = icon ? rows / 2 : rows;
    // An icon whose stated height is 1 halves to 0 rows and is refused here.
    return dib.height != 0;
}

// Reads one pixel in stored row order, so the caller turns bottom-up images round. There is no
// bounds check: x must be below the width and row below the row count that ParseDib verified.
QRgb DibPixel(const Dib& dib, int x, int row)
{
    const BYTE* line = dib.pixels + static_cast<size_t>(row) * dib.stride;
    auto fromPalette = [&](size_t index) {
        // The palette can be shorter than the depth allows, for example 10 colours at 4 bits, so a
        // pixel may hold an index past its end; it reads as black.
        if (index >= dib.palette.size())
            return qRgb(0, 0, 0);
        const RGBQUAD& q = dib.palette[index];
        return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
    };
    switch (dib.bits) {
    case 1:
        // The leftmost pixel is in the highest bit: x = 10 is in byte 1, shifted down by 7 - 2 =
        // 5.
        return fromPalette((line[x / 8] >> (7 - x % 8)) & 1);
    case 4:
        // Two pixels to a byte, the even x in the high half.
        return fromPalette((line[x / 2] >> (x % 2 ? 0 : 4)) & 15);
    case 8:
        return fromPalette(line[x]);
    case 16: {
        const uint32_t v = Read16(line + 2 * x);
        // The green mask alone tells 5-6-5 pixels from 5-5-5. Each channel is stretched to the
        // full range, so 31 becomes 31 * 255 / 31 = 255.
        if (dib.compression == BI_BITFIELDS && dib.masks[1] == 0x07E0)
            return qRgb((v >> 11 & 31) * 255 / 31, (v >> 5 & 63) * 255 / 63, (v & 31) * 255 / 31);
        return qRgb((v >> 10 & 31) * 255 / 31, (v >> 5 & 31) * 255 / 31, (v & 31) * 255 / 31);
    }
    case 24:
        return qRgb(line[3 * x + 2], line[3 * x + 1], line[3 * x]);
    default:
        // The fourth byte is passed on as alpha even when the image leaves it zero;
        // DecodeIconImage decides whether it means anything.
        return qRgba(line[4 * x + 2], line[4 * x + 1], line[4 * x], line[4 * x + 3]);
    }
}

// A 32-bit top-down DIB section holding the image's pixels, alpha kept.
HBITMAP SectionFromImage(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = image.width();
    // The negative height asks for top-down rows, so row y of the image is row y of the section in
    // the copy below.
    bmi.bmiHeader.biHeight = -image.height();
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits)
        return bitmap;
    // Copied row by row because a QImage finds its rows through constScanLine, while the section's
    // rows are packed at width * 4 bytes, already a multiple of four.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(static_cast<BYTE*>(bits) + static_cast<size_t>(y) * image.width() * 4,
                    image.constScanLine(y), static_cast<size_t>(image.width()) * 4);
    return bitmap;
}

// Makes an icon, or a cursor with its hot spot, from an image with alpha. Both bitmaps are
// temporary and belong to this function, which deletes them whether or not the icon was made; null
// is returned if either could not be created.
HICON IconFromImage(const QImage& image, bool icon, int hotX, int hotY)
{
    HBITMAP colour = SectionFromImage(image);
    // Transparency is in the colour bitmap's alpha; the mask lets every pixel through.
    QImage opaque(image.size(), QImage::Format_ARGB32);
    opaque.fill(qRgba(0, 0, 0, 255));
    HBITMAP mask = SectionFromImage(opaque);
    ICONINFO info = {icon ? TRUE : FALSE, static_cast<DWORD>(hotX), static_cast<DWORD>(hotY), mask,
                     colour};
    HICON result = colour && mask ? CreateIconIndirect(&info) : nullptr;
    if (colour)
        DeleteObject(colour);
    if (mask)
        DeleteObject(mask);
    return result;
}

// An icon or cursor image: PNG, or a DIB of the colour part over its AND mask.
bool DecodeIconImage(const BYTE* data, size_t size, QImage& out)
{
    static const BYTE png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(data, png, 8) == 0) {
        out = QImage::fromData(data, static_cast<int>(size), "PNG");
        return !out.isNull();
    }
    Dib dib;
    if (!ParseDib(data, size, dib, true))
        return false;
    const int height = std::abs(dib.height);
    const bool bottomUp = dib.height > 0;
    // The mask has one bit a pixel and its own row padding: a width of 48 gives (48 + 31) / 32 = 2
    // units, so 8 bytes.
    const size_t maskStride = ((static_cast<size_t>(dib.width) + 31) / 32) * 4;
    const BYTE* mask = dib.pixels + dib.stride * static_cast<size_t>(height);
    // ParseDib made sure that the colour rows end inside the data, so the difference is not
    // negative. An image with a cut-off mask is still accepted and treated as having none.
    const bool hasMask = static_cast<size_t>(data + size - mask) >= maskStride * height;
    // Many 32-bit images leave the alpha byte zero throughout and rely on the mask; taken
    // literally they would be invisible. One pixel with nonzero alpha is enough to trust the
    // channel, and the scan stops there.
    bool alpha = false;
    if (dib.bits == 32)
        for (int y = 0; y < height && !alpha; ++y)
            for (int x = 0; x < dib.width && !alpha; ++x)
                alpha = qAlpha(DibPixel(dib, x, y)) != 0;
    out = QImage(dib.width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        // The output is top-down: with 32 bottom-up rows, y = 0 reads stored row 31. The mask rows
        // run in the same order as the colour rows, so the same index serves both.
        const int row = bottomUp ? height - 1 - y : y;
        for (int x = 0; x < dib.width; ++x) {
            QRgb p = DibPixel(dib, x, row);
            // Real alpha is kept as it is and the mask ignored. Otherwise a set mask bit makes the
            // pixel fully transparent and every other pixel opaque.
            if (!alpha) {
                const bool transparent =
                    hasMask
                    && ((mask[static_cast<size_t>(row) * maskStride + x / 8] >> (7 - x % 8)) & 1);
                p = transparent ? qRgba(0, 0, 0, 0) : qRgba(qRed(p), qGreen(p), qBlue(p), 255);
            }
            out.setPixel(x, y, p);
        }
    }
    return true;
}

// The system's icon or cursor size in one direction, with 32 as the fallback when the metric is
// not positive, so callers can scale or divide by it.
int SystemSize(bool icon, bool horizontal)
{
    const int size = GetSystemMetrics(icon ? (horizontal ? SM_CXICON : SM_CYICON)
                                           : (horizontal ? SM_CXCURSOR : SM_CYCURSOR));
    return size > 0 ? size : 32;
}

// The layer's own icons for IDI_*: drawn, not copied from anywhere.
QImage SystemIconImage(WORD id, int size)
{
    platform::internal::EnsureGuiApplication(); // the glyphs need fonts
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // One pixel in from each edge, so that the outline is not cut off at the image border.
    const QRectF box(1, 1, size - 2, size - 2);
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(size * 2 / 3);
    p.setFont(font);
    // Sets pen and brush itself, so the cases below need no painter state from one another.
    auto circle = [&](QColor fill, const QString& glyph) {
        p.setPen(QPen(fill.darker(130), 1));
        p.setBrush(fill);
        p.drawEllipse(box);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, glyph);
    };
    switch (id) {
    case 32513: // IDI_HAND
        circle(QColor(200, 30, 30), QStringLiteral("\u00D7"));
        break;
    case 32514: // IDI_QUESTION
        circle(QColor(40, 90, 190), QStringLiteral("?"));
        break;
    case 32515: { // IDI_EXCLAMATION
        QPolygonF triangle;
        triangle << QPointF(size / 2.0, 1) << QPointF(size - 1, size - 2) << QPointF(1, size - 2);
        p.setPen(QPen(QColor(150, 120, 0), 1));
        p.setBrush(QColor(250, 200, 30));
        p.drawPolygon(triangle);
        p.setPen(Qt::black);
        p.drawText(box.adjusted(0, size / 8.0, 0, 0), Qt::AlignCenter, QStringLiteral("!"));
        break;
    }
    case 32516: // IDI_ASTERISK
        circle(QColor(40, 90, 190), QStringLiteral("i"));
        break;
    default: // IDI_APPLICATION, IDI_WINLOGO: a plain window
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        p.drawRect(box.adjusted(2, 4, -2, -4));
        p.fillRect(box.adjusted(3, 5, -2, -(size * 3 / 4)), QColor(40, 90, 190));
        break;
    }
    return image;
}

// The layer's bitmaps for OBM_*: 16 by 16 glyphs on the button face.
QImage SystemBitmapImage(WORD id)
{
    const DWORD face = GetSysColor(COLOR_BTNFACE);
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(qRgb(GetRValue(face), GetGValue(face), GetBValue(face)));
    QPainter p(&image);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    // The inactive arrows are etched: a light copy one pixel down and right under a shadow one.
    const bool inactive =
        id == OBM_UPARROWI || id == OBM_DNARROWI || id == OBM_RGARROWI || id == OBM_LFARROWI;
    // Draws a filled triangle pointing along the one nonzero argument: arrow(0, -1) has its tip at
    // (8, 5) and its base from (4, 10) to (12, 10).
    auto arrow = [&](int dx, int dy) {
        QPolygonF a;
        if (dy) {
            const double tip = dy < 0 ? 5 : 11, base = dy < 0 ? 10 : 6;
            a << QPointF(8, tip) << QPointF(4, base) << QPointF(12, base);
        } else {
            const double tip = dx < 0 ? 5 : 11, base = dx < 0 ? 10 : 6;
            a << QPointF(tip, 8) << QPointF(base, 4) << QPointF(base, 12);
        }
        if (inactive) {
            const auto colour = [](int index) {
                const DWORD c = GetSysColor(index);
                return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
            };
            p.setPen(colour(COLOR_BTNHIGHLIGHT));
            p.setBrush(colour(COLOR_BTNHIGHLIGHT));
            p.drawPolygon(a.translated(1, 1));
            // The shadow colours stay set for the drawPolygon after this block, which paints the
            // arrow itself over the light copy.
            p.setPen(colour(COLOR_BTNSHADOW));
            p.setBrush(colour(COLOR_BTNSHADOW));
        }
        p.drawPolygon(a);
    };
    // The plain and the pressed (D) names of a glyph give the same picture; only the inactive
    // arrows differ.
    switch (id) {
    case OBM_UPARROW:
    case OBM_UPARROWD:
    case OBM_UPARROWI:
        arrow(0, -1);
        break;
    case OBM_DNARROW:
    case OBM_DNARROWD:
    case OBM_DNARROWI:
    case OBM_COMBO:
        arrow(0, 1);
        break;
    case OBM_RGARROW:
    case OBM_RGARROWD:
    case OBM_RGARROWI:
    case OBM_MNARROW:
        arrow(1, 0);
        break;
    case OBM_LFARROW:
    case OBM_LFARROWD:
    case OBM_LFARROWI:
        arrow(-1, 0);
        break;
    case OBM_CHECK:
        p.setPen(QPen(Qt::black, 2));
        p.drawPolyline(QPolygonF() << QPointF(3, 8) << QPointF(6, 11) << QPointF(13, 4));
        break;
    case OBM_CLOSE:
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
        break;
    case OBM_SIZE:
    case OBM_BTSIZE:
        // Three parallel diagonals in the lower right corner: (6, 15) to (15, 6), then starting at
        // x = 9 and x = 12.
        for (int i = 0; i < 3; ++i)
            p.drawLine(6 + 3 * i, 15, 15, 6 + 3 * i);
        break;
    case OBM_REDUCE:
    case OBM_REDUCED:
        p.drawLine(4, 12, 11, 12);
        break;
    case OBM_ZOOM:
    case OBM_ZOOMD:
    case OBM_RESTORE:
    case OBM_RESTORED:
        p.setBrush(Qt::NoBrush);
        p.drawRect(4, 4, 8, 8);
        break;
    default:
        // The null image tells LoadImageA that the number names no bitmap, which it then reports
        // as a resource not found.
        return QImage();
    }
    return image;
}

// A file that cannot be opened gives the same empty result as an empty one; callers tell by
// checking the size before they read a header.
std::vector<BYTE> ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Palette colours a bitmap shares with the 3-D look or the window background, replaced as
// LR_LOADMAP3DCOLORS and LR_LOADTRANSPARENT ask.
void MapColours(Dib& dib, std::vector<RGBQUAD>& palette, UINT flags)
{
    // Above 8 bits the pixels hold colours themselves, so there is no table to change.
    if (dib.bits > 8 || palette.empty())
        return;
    auto set = [](RGBQUAD& q, DWORD c) {
        q.rgbRed = GetRValue(c);
        q.rgbGreen = GetGValue(c);
        q.rgbBlue = GetBValue(c);
    };
    if (flags & LR_LOADMAP3DCOLORS) {
        // The else chain maps an entry at most once, so a system colour just written is not taken
        // for one of the other greys.
        for (RGBQUAD& q : palette) {
            const DWORD c = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
            if (c == RGB(128, 128, 128))
                set(q, GetSysColor(COLOR_3DSHADOW));
            else if (c == RGB(192, 192, 192))
                set(q, GetSysColor(COLOR_3DFACE));
            else if (c == RGB(223, 223, 223))
                set(q, GetSysColor(COLOR_3DLIGHT));
        }
    }
    // Runs after the 3-D mapping, so the window colour wins when both flags concern the same
    // entry. Every pixel that uses the entry changes, not just the first.
    if (flags & LR_LOADTRANSPARENT) {
        // The first pixel's colour becomes the window colour.
        const int firstRow = dib.height > 0 ? std::abs(dib.height) - 1 : 0;
        // The first pixel is the top left one. Bottom-up images store the top row last, so with 16
        // rows it is in row 15.
        const BYTE* line = dib.pixels + static_cast<size_t>(firstRow) * dib.stride;
        // The leftmost pixel takes the high bits of the byte: all 8, the upper 4, or the top one.
        const size_t index = dib.bits == 8 ? line[0] : dib.bits == 4 ? line[0] >> 4 : line[0] >> 7;
        if (index < palette.size())
            set(palette[index], GetSysColor(COLOR_WINDOW));
    }
}

// A DIB section with the packed DIB's own format and pixels.
HBITMAP BitmapFromDib(const BYTE* data, size_t size, UINT flags)
{
    Dib dib;
    if (!ParseDib(data, size, dib, false))
        return nullptr;
    // A copy, because the pixels stay untouched and only the colours they refer to are replaced.
    std::vector<RGBQUAD> palette = dib.palette;
    MapColours(dib, palette, flags);
    // Room for the largest case: a 40-byte header, 12 bytes of masks and 256 colours of 4 bytes,
    // 1076 bytes in all.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 12 + 256 * sizeof(RGBQUAD));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    // The new header has the 40-byte form whatever the source had; that fits the palette, which
    // ParseDib has already widened to four-byte entries.
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = dib.width;
    header->biHeight = dib.height;
    header->biPlanes = 1;
    header->biBitCount = static_cast<WORD>(dib.bits);
    header->biCompression = dib.compression;
    header->biClrUsed = static_cast<DWORD>(palette.size());
    BYTE* after = info.data() + sizeof(BITMAPINFOHEADER);
    // With a 40-byte header the masks must come directly after it and before any colours.
    if (dib.compression == BI_BITFIELDS) {
        std::memcpy(after, dib.masks, 12);
        after += 12;
    }
    if (!palette.empty())
        std::memcpy(after, palette.data(), palette.size() * sizeof(RGBQUAD));
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
    // One block copy is enough because the section was made with the same width, depth and sign of
    // height, and so has the same row padding and row order.
    if (bitmap && bits)
        std::memcpy(bits, dib.pixels, dib.stride * static_cast<size_t>(std::abs(dib.height)));
    return bitmap;
}

// Identifies a shared image by everything that affects which one is returned, the requested size
// included: one icon asked for at 16 and at 32 has two entries. The order only serves the map.
struct SharedKey
{
    HMODULE module;
    std::string name;
    UINT type;
    int cx, cy;
    bool operator<(const SharedKey& o) const
    {
        return std::tie(module, name, type, cx, cy)
               < std::tie(o.module, o.name, o.type, o.cx, o.cy);
    }
};

// Allocated once and never freed, so that it can still be locked while static objects are being
// destroyed.
std::mutex& SharedMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

// The handles given out under LR_SHARED. SharedMutex must be held around each use; entries are
// added but not removed, so the handles stay in use for the life of the process.
std::map<SharedKey, HANDLE>& Shared()
{
    static auto* shared = new std::map<SharedKey, HANDLE>;
    return *shared;
}

// Gives names that mean the same resource the same key: the number 101 becomes \"#101\", like the
// string \"#101\", and text is upper-cased so that case makes no difference.
std::string NameKey(LPCSTR name)
{
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    std::string key = name;
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// The image of a group that best fits the size, from the module.
HANDLE LoadIconResource(HINSTANCE module, LPCSTR name, bool icon, int cx, int cy, UINT flags)
{
    const platform::resource::Entry* group =
        platform::resource::Find(module, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR, name, true, 0);
    if (!group)
        return nullptr;
    // Copied because the lookup takes a pointer to non-const bytes.
    std::vector<BYTE> directory(group->data, group->data + group->size);
    if (directory.size() < 6)
        return nullptr;
    // The directory only describes the images; the id returned names the separate resource that
    // holds the chosen one.
    const int id = LookupIconIdFromDirectoryEx(directory.data(), icon, cx, cy, flags);
    if (!id)
        return nullptr;
    const platform::resource::Entry* image =
        platform::resource::Find(module, icon ? RT_ICON : RT_CURSOR, MAKEINTRESOURCEA(id), true, 0);
    if (!image)
        return nullptr;
    return CreateIconFromResourceEx(const_cast<BYTE*>(image->data), image->size, icon, 0x00030000,
                                    cx, cy, flags);
}

// An .ico or .cur file: its best image.
HANDLE LoadIconFile(const char* path, bool icon, int cx, int cy, UINT flags)
{
    const std::vector<BYTE> file = ReadFile(path);
    // The header is three words: zero, the kind (1 for icons, 2 for cursors) and the number of
    // images.
    if (file.size() < 6 || Read16(file.data()) != 0 || Read16(file.data() + 2) != (icon ? 1u : 2u))
        return nullptr;
    const size_t count = Read16(file.data() + 4);
    // Directory entries in a file are 16 bytes long, so 3 images need at least 6 + 48 = 54 bytes.
    if (count == 0 || file.size() < 6 + 16 * count)
        return nullptr;
    // The file's directory becomes a resource directory to reuse the same choice.
    std::vector<BYTE> directory(file.begin(), file.begin() + 6);
    for (size_t i = 0; i < count; ++i) {
        const BYTE* e = file.data() + 6 + 16 * i;
        BYTE entry[14];
        // An icon's entry has the same first 12 bytes in both forms. The file ends it with a
        // 4-byte offset, the resource with a 2-byte id, hence 14 bytes instead of 16.
        if (icon) {
            std::memcpy(entry, e, 12);
        } else {
            entry[0] = e[0];
            entry[1] = 0;
            entry[2] = e[1];
            entry[3] = 0;
            entry[4] = 1;
            entry[5] = 0;
            // A cursor file keeps the hot spot where an icon's planes and depth are, so each entry
            // is given the same depth of 32 and depth does not affect the choice.
            entry[6] = 32;
            entry[7] = 0;
            std::memcpy(entry + 8, e + 8, 4);
        }
        // The position counted from 1 serves as the id, since the lookup returns 0 for no image.
        // The chosen id then leads back to the file's entry.
        entry[12] = static_cast<BYTE>(i + 1);
        entry[13] = 0;
        directory.insert(directory.end(), entry, entry + 14);
    }
    const int chosen = LookupIconIdFromDirectoryEx(directory.data(), icon, cx, cy, flags);
    if (chosen < 1 || static_cast<size_t>(chosen) > count)
        return nullptr;
    const BYTE* e = file.data() + 6 + 16 * static_cast<size_t>(chosen - 1);
    const size_t size = Read32(e + 8), offset = Read32(e + 12);
    // Comparing size with what remains after the offset avoids adding two values from the file, a
    // sum that could wrap.
    if (offset > file.size() || size > file.size() - offset)
        return nullptr;
    std::vector<BYTE> bytes;
    if (!icon) {
        // These four bytes are taken off again by CreateIconFromResourceEx before it decodes the
        // image.
        bytes = {e[4], e[5], e[6], e[7]}; // hot spot first, as a cursor resource has it
    }
    bytes.insert(bytes.end(), file.begin() + static_cast<long>(offset),
                 file.begin() + static_cast<long>(offset + size));
    return CreateIconFromResourceEx(bytes.data(), static_cast<DWORD>(bytes.size()), icon,
                                    0x00030000, cx, cy, flags);
}

} // namespace

HICON CreateIconFromResourceEx(PBYTE presbits, DWORD dwResSize, BOOL fIcon, DWORD, int cxDesired,
                               int cyDesired, UINT Flags)
{
    // 12 bytes are the smallest DIB header; a cursor has its 4-byte hot spot in front of it, which
    // makes 16.
    if (!presbits || dwResSize < (fIcon ? 12u : 16u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int hotX = 0, hotY = 0;
    const BYTE* data = presbits;
    size_t size = dwResSize;
    if (!fIcon) {
        hotX = static_cast<int>(Read16(data));
        hotY = static_cast<int>(Read16(data + 2));
        data += 4;
        size -= 4;
    }
    QImage image;
    if (!DecodeIconImage(data, size, image)) {
        qCWarning(lcResources) << "damaged icon or cursor image of" << dwResSize << "bytes";
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // A zero size without LR_DEFAULTSIZE stays zero, which below means the image's own size in
    // that direction.
    if (!cxDesired && (Flags & LR_DEFAULTSIZE))
        cxDesired = SystemSize(fIcon, true);
    if (!cyDesired && (Flags & LR_DEFAULTSIZE))
        cyDesired = SystemSize(fIcon, false);
    if ((cxDesired && cxDesired != image.width()) || (cyDesired && cyDesired != image.height())) {
        const int w = cxDesired ? cxDesired : image.width(),
                  h = cyDesired ? cyDesired : image.height();
        // The hot spot moves with the picture: x = 8 in a 32-pixel image becomes 8 * 48 / 32 = 12
        // at 48. This must come before the scaling, which replaces the width and height it divides
        // by.
        hotX = hotX * w / image.width();
        hotY = hotY * h / image.height();
        image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (Flags & LR_MONOCHROME)
        image = image.convertToFormat(QImage::Format_Mono).convertToFormat(QImage::Format_ARGB32);
    return IconFromImage(image, fIcon, hotX, hotY);
}

HICON CreateIconFromResource(PBYTE presbits, DWORD dwResSize, BOOL fIcon, DWORD dwVer)
{
    return CreateIconFromResourceEx(presbits, dwResSize, fIcon, dwVer, 0, 0, LR_DEFAULTSIZE);
}

// Returns the id of the directory entry closest to the wanted size, or 0 when the header does not
// fit or the directory is empty. No length is passed, so the buffer must hold 6 + 14 * count
// bytes. A zero size means the system size, whatever the flags.
int LookupIconIdFromDirectoryEx(PBYTE presbits, BOOL fIcon, int cxDesired, int cyDesired, UINT)
{
    if (!presbits || Read16(presbits) != 0 || Read16(presbits + 2) != (fIcon ? 1u : 2u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!cxDesired)
        cxDesired = SystemSize(fIcon, true);
    if (!cyDesired)
        cyDesired = SystemSize(fIcon, false);
    const size_t count = Read16(presbits + 4);
    int best = 0;
    long bestScore = 0;
    for (size_t i = 0; i < count; ++i) {
        const BYTE* e = presbits + 6 + 14 * i;
        int width, height, depth;
        if (fIcon) {
            // A single byte cannot hold 256, so the format writes that size as 0.
            width = e[0] ? e[0] : 256;
            height = e[1] ? e[1] : 256;
            depth = static_cast<int>(Read16(e + 6));
        } else {
            width = static_cast<int>(Read16(e));
            // A cursor resource states the height of colour part and mask together: 64 stands for
            // a 32-pixel cursor.
            height = static_cast<int>(Read16(e + 2)) / 2;
            depth = static_cast<int>(Read16(e + 6));
        }
        // The nearest size first, a larger image before a smaller one, then more colours.
        const long distance = std::labs(width - cxDesired) + std::labs(height - cyDesired);
        // The weights keep the criteria apart, as 2048 + 64 is less than one step of 4096. For 32
        // by 32 wanted, 48 by 48 at 32 bits scores 32 * 4096 + 32 = 131104 and 16 by 16 scores
        // 133152, so the larger one wins.
        const long score =
            distance * 4096 + (width < cxDesired ? 2048 : 0) + (64 - std::min(depth, 64));
        // The lowest score wins; on a tie the earlier entry stays.
        if (!best || score < bestScore) {
            best = static_cast<int>(Read16(e + 12));
            bestScore = score;
        }
    }
    return best;
}

int LookupIconIdFromDirectory(PBYTE presbits, BOOL fIcon)
{
    return LookupIconIdFromDirectoryEx(presbits, fIcon, 0, 0, LR_DEFAULTCOLOR);
}

HANDLE LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad)
{
    if (!name || type > IMAGE_CURSOR) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Cleared so that the end of the function can tell whether a helper has already set a more
    // exact error.
    SetLastError(0);
    const bool icon = type == IMAGE_ICON;
    // A numeric name cannot be a path, so the file flag has no effect on it.
    const bool fromFile = (fuLoad & LR_LOADFROMFILE) && !IS_INTRESOURCE(name);
    // Filled in before the key is built, so a request for the default size and one that spells out
    // the same size share one handle.
    if (type != IMAGE_BITMAP && (fuLoad & LR_DEFAULTSIZE)) {
        if (!cx)
            cx = SystemSize(icon, true);
        if (!cy)
            cy = SystemSize(icon, false);
    }
    const HMODULE module = fromFile ? nullptr : platform::resource::Resolve(hInst);
    // File names go into the key unchanged, because case can matter in a path; resource names are
    // normalised.
    const SharedKey key{hInst ? module : nullptr, fromFile ? std::string(name) : NameKey(name),
                        type, cx, cy};
    // The lock covers just the lookup. Two threads may therefore load the same image at once,
    // which is settled when the result is stored.
    if (fuLoad & LR_SHARED) {
        std::lock_guard<std::mutex> lock(SharedMutex());
        auto it = Shared().find(key);
        if (it != Shared().end())
            return it->second;
    }

    HANDLE result = nullptr;
    if (fromFile) {
        if (type == IMAGE_BITMAP) {
            const std::vector<BYTE> file = ReadFile(name);
            if (file.size() > 14 && file[0] == 'B' && file[1] == 'M')
                result = BitmapFromDib(file.data() + 14, file.size() - 14, fuLoad);
        } else {
            result = LoadIconFile(name, icon, cx, cy, fuLoad);
        }
    } else if (!hInst) {
        // The system's own images, by number or by "#number" (a template's icon control
        // names its picture so).
        WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        bool byNumber = IS_INTRESOURCE(name);
        if (!byNumber && name[0] == '#' && name[1]) {
            char* end = nullptr;
            const unsigned long number = std::strtoul(name + 1, &end, 10);
            // The whole rest of the string must be a number that fits a WORD: \"#32513\" is
            // accepted, \"#12x\" and \"#70000\" are not and end as a resource not found.
            byNumber = end && *end == '\0' && number <= 0xFFFF;
            id = static_cast<WORD>(number);
        }
        if (!byNumber) {
            result = nullptr;
        } else if (type == IMAGE_BITMAP) {
            const QImage image = SystemBitmapImage(id);
            result = image.isNull() ? nullptr : SectionFromImage(image);
        } else if (type == IMAGE_CURSOR) {
            result = LoadCursorA(nullptr, MAKEINTRESOURCEA(id));
        } else if (id >= 32512 && id <= 32517) {
            // Drawn as a square of the wanted width first, then stretched if the height differs:
            // 48 by 32 starts as 48 by 48.
            const int size = cx ? cx : SystemSize(true, true);
            QImage image = SystemIconImage(id, size);
            if (cy && cy != size)
                image = image.scaled(size, cy);
            result = IconFromImage(image, true, 0, 0);
        }
    } else if (type == IMAGE_BITMAP) {
        if (const platform::resource::Entry* e =
                platform::resource::Find(hInst, RT_BITMAP, name, true, 0))
            result = BitmapFromDib(e->data, e->size, fuLoad);
    } else {
        result = LoadIconResource(hInst, name, icon, cx, cy, fuLoad);
    }
    if (!result) {
        // An error set on the way, such as ERROR_INVALID_DATA for a damaged image, is kept; the
        // general one is used only if there is none.
        if (GetLastError() == 0)
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Only successful loads get here, so a failure is not remembered and a later call tries again.
    if (fuLoad & LR_SHARED) {
        std::lock_guard<std::mutex> lock(SharedMutex());
        // emplace leaves an existing entry alone. The thread that comes second frees its own image
        // and returns the first one, so all callers hold the same handle.
        auto [it, inserted] = Shared().emplace(key, result);
        if (!inserted) { // another thread loaded it meanwhile
            if (type == IMAGE_BITMAP)
                DeleteObject(result);
            else
                DestroyIcon(static_cast<HICON>(result));
            result = it->second;
        }
    }
    return result;
}

HBITMAP LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName)
{
    // Without LR_SHARED each successful call makes a new bitmap, which the caller has to delete.
    return static_cast<HBITMAP>(LoadImageA(hInstance, lpBitmapName, IMAGE_BITMAP, 0, 0, 0));
}

HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName)
{
    // Repeated calls return the same handle from the shared map. Callers must not destroy it, as
    // the map would go on handing it out.
    return static_cast<HICON>(
        LoadImageA(hInstance, lpIconName, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}
