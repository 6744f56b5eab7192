/*
 * Implements the GDI calls that create, query and delete pens, brushes, fonts, bitmaps, regions
 * and palettes, with Qt types holding the pixels and regions. A handle is the object's own
 * address, and it counts as valid only while that address is in one mutex-guarded set. Creators
 * fill in an object and then Register it; DeleteObject unregisters and frees it. A DIB section has
 * raw bits shared with the caller next to a QImage, so Pull must run before the image is read and
 * Push after it is changed, unless the image wraps those bits directly.
 */
#include "Gdi.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

Q_LOGGING_CATEGORY(lcGdi, "nodara.platform.winapi")

namespace platform::internal {

namespace {

// 256 megapixels: a gigabyte at 32 bits, more than any window or picture of ours needs.
constexpr long long kMaxPixels = 1LL << 28;

// Guards Objects(). The mutex is not recursive, so code holding it must not call Lookup, Register
// or Unregister, which each take it themselves.
std::mutex& ObjectsMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Never destroyed: handles may be released from static destructors of other libraries.
std::unordered_set<GdiObject*>& Objects()
{
    static auto* objects = new std::unordered_set<GdiObject*>;
    return *objects;
}

// Length of a DIB row, rounded up to a multiple of four bytes. Five pixels at 24 bits are 120
// bits: (120 + 31) / 32 = 4 DWORDs, so 16 bytes for 15 bytes of pixels.
int RowBytes(int width, int bpp)
{
    return ((width * bpp + 31) / 32) * 4;
}

QRgb QuadToRgb(const RGBQUAD& q)
{
    return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// Counts the zero bits below the mask's lowest set bit: 0x7C00 gives 10. The test for a zero mask
// ends the loop, which would otherwise never find a set bit.
int MaskShift(DWORD mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Extracts one colour channel and stretches it to 0..255. With mask 0x7C00 the largest raw value
// is 31, so pixel 0x4000 has raw value 16 and gives 16 * 255 / 31 = 131. An empty mask means the
// channel is absent and reads as 0; it also has to return early because max would be a zero
// divisor.
int MaskValue(DWORD pixel, DWORD mask)
{
    if (!mask)
        return 0;
    const int shift = MaskShift(mask);
    const DWORD max = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

// The reverse of MaskValue. Adding 127 rounds to the nearest step, so five-bit values survive a
// round trip: 131 gives (131 * 31 + 127) / 255 = 16, the raw value it came from. Plain truncation
// would give 15 and darken the pixel with each Pull and Push.
DWORD ToMask(int value, DWORD mask)
{
    if (!mask)
        return 0;
    const int shift = MaskShift(mask);
    const DWORD max = mask >> shift;
    return ((static_cast<DWORD>(value) * max + 127) / 255) << shift;
}

// Linear search by squared RGB distance. The strict comparison keeps the lowest index when entries
// are equally near or duplicated. An empty table yields 0, so callers that need a real entry must
// check for that first.
int NearestIndex(const std::vector<RGBQUAD>& colors, QRgb rgb)
{
    int best = 0;
    int bestDistance = INT32_MAX;
    for (int i = 0; i < static_cast<int>(colors.size()); ++i) {
        const int dr = colors[i].rgbRed - qRed(rgb);
        const int dg = colors[i].rgbGreen - qGreen(rgb);
        const int db = colors[i].rgbBlue - qBlue(rgb);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

} // namespace

// Turns a handle into an object without trusting it: the pointer is only compared with the
// registered addresses and is not dereferenced here, so a stale or made-up handle yields nullptr.
// The lock covers the search only; it does not keep the object alive after the return.
GdiObject* Lookup(HGDIOBJ h)
{
    if (!h)
        return nullptr;
    std::lock_guard lock(ObjectsMutex());
    auto* object = static_cast<GdiObject*>(h);
    return Objects().count(object) ? object : nullptr;
}

// Makes the object reachable through its handle. The set stores GdiObject pointers, and the
// returned handle is that same base pointer, which is what Lookup casts back to.
HGDIOBJ Register(GdiObject* object)
{
    std::lock_guard lock(ObjectsMutex());
    Objects().insert(object);
    return object;
}

void Unregister(GdiObject* object)
{
    std::lock_guard lock(ObjectsMutex());
    Objects().erase(object);
}

// Creates a QApplication only when no application object exists, and leaves it allocated for the
// rest of the process. An application made by the program itself is left alone, including its
// locale.
void EnsureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    // Fonts need a GUI application; programs make their own first, tools and tests may not.
    static int argc = 1;
    // QApplication keeps references to argc and argv for as long as it lives, so these must be
    // static rather than locals of this call.
    static char name[] = "nodara";
    static char* argv[] = {name, nullptr};
    // The platform plugin is chosen while QApplication is constructed, so the variable has to be
    // set before that. An explicit choice or a display, X11 or Wayland, prevents the switch to
    // offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    // Qt takes the user's locale for everything; numbers that module code prints or parses with
    // the C library go into files and must keep their '.'.
    std::setlocale(LC_NUMERIC, "C");
}

QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// QRgb is 0xAARRGGBB while COLORREF is 0x00BBGGRR, so the channels are taken apart and put
// together again: 0xFF112233 becomes 0x00332211. Alpha is dropped.
COLORREF FromQRgb(QRgb rgb)
{
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// The bits belong to the bitmap only while m_dib is set. An image that wraps them does not free
// them itself.
Bitmap::~Bitmap()
{
    if (m_dib)
        delete[] m_bits;
}

// Refreshes the image from the raw bits, which the caller of CreateDIBSection may have written at
// any time. Does nothing for a device bitmap, which has no bits, or for a wrapped one, whose image
// already is those bits.
void Bitmap::Pull()
{
    if (!m_dib || m_wrapped || !m_bits)
        return;
    const int width = m_image.width();
    const int height = m_image.height();
    for (int y = 0; y < height; ++y) {
        // A bottom-up DIB stores its last row first: with ten rows, image row 0 comes from stored
        // row 9.
        const uchar* src = m_bits + static_cast<size_t>(m_topDown ? y : height - 1 - y) * m_stride;
        auto* dst = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            switch (m_bpp) {
            case 1:
            case 4:
            case 8: {
                // Packed pixels start at the high end of each byte. At 4 bits, x = 1 gives bit 4,
                // a shift of 8 - 4 - 4 = 0 and the low nibble of byte 0.
                const int bit = x * m_bpp;
                const int index = (src[bit / 8] >> (8 - m_bpp - bit % 8)) & ((1 << m_bpp) - 1);
                // The colour table may be shorter than the depth allows, so an index past its end
                // is read as black instead of running off the vector.
                dst[x] = index < static_cast<int>(m_colors.size()) ? QuadToRgb(m_colors[index])
                                                                   : qRgb(0, 0, 0);
                break;
            }
            case 16: {
                // The two bytes are joined low byte first, the DIB byte order; the masks then pick
                // out red, green and blue.
                const DWORD pixel = src[x * 2] | (src[x * 2 + 1] << 8);
                dst[x] = qRgb(MaskValue(pixel, m_masks[0]), MaskValue(pixel, m_masks[1]),
                              MaskValue(pixel, m_masks[2]));
                break;
            }
            case 24:
                dst[x] = qRgb(src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
                break;
            default: {
                // The alpha byte stays as stored, for AlphaBlend.
                QRgb pixel;
                std::memcpy(&pixel, src + x * 4, 4);
                dst[x] = pixel;
                break;
            }
            }
        }
    }
}

// Writes the image back to the raw bits after drawing, converting each pixel to the bitmap's
// depth. It mirrors Pull, so row order, bit positions and byte order in the two must change
// together.
void Bitmap::Push()
{
    if (m_bpp == 1 && !m_dib) {
        // A device bitmap of one bit holds only black and white; GDI maps colours to the nearer.
        for (int y = 0; y < m_image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
            // The threshold is half of the largest sum, 765, rounded up. Grey 128 sums to 384 and
            // turns white; grey 127 sums to 381 and turns black.
            for (int x = 0; x < m_image.width(); ++x)
                line[x] = qRed(line[x]) + qGreen(line[x]) + qBlue(line[x]) >= 384 ? 0xFFFFFFFFu
                                                                                  : 0xFF000000u;
        }
    }
    if (!m_dib || m_wrapped || !m_bits)
        return;
    const int width = m_image.width();
    const int height = m_image.height();
    for (int y = 0; y < height; ++y) {
        uchar* dst = m_bits + static_cast<size_t>(m_topDown ? y : height - 1 - y) * m_stride;
        const auto* src = reinterpret_cast<const QRgb*>(m_image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            switch (m_bpp) {
            case 1:
            case 4:
            case 8: {
                // The image may hold colours the table lacks, so the nearest entry is stored. This
                // searches the whole table for each pixel, and the next Pull shows the table's
                // colour instead of the one drawn.
                const int index = NearestIndex(m_colors, src[x]);
                const int bit = x * m_bpp;
                const int shift = 8 - m_bpp - bit % 8;
                const int mask = ((1 << m_bpp) - 1) << shift;
                // Several pixels share a byte, so only this pixel's bits are replaced. At 4 bits,
                // x = 2 and index 5 clear the high nibble of byte 1 and store 0x50 there.
                dst[bit / 8] = static_cast<uchar>((dst[bit / 8] & ~mask) | (index << shift));
                break;
            }
            case 16: {
                const DWORD pixel = ToMask(qRed(src[x]), m_masks[0])
                                    | ToMask(qGreen(src[x]), m_masks[1])
                                    | ToMask(qBlue(src[x]), m_masks[2]);
                dst[x * 2] = static_cast<uchar>(pixel);
                dst[x * 2 + 1] = static_cast<uchar>(pixel >> 8);
                break;
            }
            case 24:
                dst[x * 3] = static_cast<uchar>(qBlue(src[x]));
                dst[x * 3 + 1] = static_cast<uchar>(qGreen(src[x]));
                dst[x * 3 + 2] = static_cast<uchar>(qRed(src[x]));
                break;
            default: {
                std::memcpy(dst + x * 4, &src[x], 4);
                break;
            }
            }
        }
    }
}

// The result points into the region object itself, so changes through it are seen by other users
// of the handle, and it dies with the object. Null when the handle gives no region.
QRegion* RegionOf(HRGN hrgn)
{
    auto* region = Handle<Region>(hrgn);
    return region ? &region->m_region : nullptr;
}

HRGN CreateRegionFrom(const QRegion& qregion)
{
    auto* region = new Region;
    region->m_region = qregion;
    return static_cast<HRGN>(Register(region));
}

// Creates a bitmap from a BITMAPINFO; bits are copied from init when given. Returns nullptr for
// a description GDI would refuse.
Bitmap* NewDib(const BITMAPINFO* pbmi, UINT usage, const void* init, bool section)
{
    // The header's own size is checked before its other fields are used, so a shorter, older
    // header is refused. The caller must still Register the result or own it directly.
    if (!pbmi || pbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return nullptr;
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    const int bpp = h.biBitCount;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1
        || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32))
        return nullptr;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
        return nullptr;
    const long long width = h.biWidth;
    // Widened before negation, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const long long height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
    // Both limits are needed: 32767 by 32767 passes the side checks but is about 1.07 billion
    // pixels, four times kMaxPixels.
    if (width > 32767 || height > 32767 || width * height > kMaxPixels)
        return nullptr;
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->m_dib = section;
    bitmap->m_bpp = bpp;
    bitmap->m_topDown = h.biHeight < 0;
    bitmap->m_stride = RowBytes(static_cast<int>(width), bpp);
    bitmap->m_header = h;
    // The stored header is normalised to the basic size even when the caller passed a longer one,
    // and the image size is computed here instead of copied, since GetObjectA hands this header
    // out.
    bitmap->m_header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap->m_header.biSizeImage = static_cast<DWORD>(bitmap->m_stride * height);
    // Uses the caller's biSize, not the normalised one just stored, so that a colour table behind
    // a longer header is still found.
    const auto* colorTable = reinterpret_cast<const uchar*>(pbmi) + h.biSize;
    if (bpp <= 8) {
        // Zero or an oversized count means a full table. At 8 bits, 16 gives 16 entries, while 0
        // and 300 both give 256. This also bounds how much is read from the caller's memory.
        const int count =
            h.biClrUsed && h.biClrUsed < (1u << bpp) ? static_cast<int>(h.biClrUsed) : (1 << bpp);
        bitmap->m_colors.resize(count);
        for (int i = 0; i < count; ++i) {
            if (usage == DIB_PAL_COLORS) {
                const auto* indexes = reinterpret_cast<const WORD*>(colorTable);
                // With DIB_PAL_COLORS the table holds 16-bit palette indexes instead of colours.
                // No palette is consulted: the low byte of each index serves as a grey level, so
                // index 0x40 becomes grey 64.
                const int gray = indexes[i] & 0xFF;
                bitmap->m_colors[i] = {static_cast<BYTE>(gray), static_cast<BYTE>(gray),
                                       static_cast<BYTE>(gray), 0};
            } else {
                std::memcpy(&bitmap->m_colors[i], colorTable + i * sizeof(RGBQUAD),
                            sizeof(RGBQUAD));
            }
        }
    } else if (h.biCompression == BI_BITFIELDS) {
        std::memcpy(bitmap->m_masks, colorTable, sizeof(bitmap->m_masks));
    } else if (bpp == 16) {
        // An uncompressed 16-bit DIB carries no masks and is defined as five bits per channel,
        // with the top bit unused.
        bitmap->m_masks[0] = 0x7C00;
        bitmap->m_masks[1] = 0x03E0;
        bitmap->m_masks[2] = 0x001F;
    } else if (bpp == 32) {
        bitmap->m_masks[0] = 0xFF0000;
        bitmap->m_masks[1] = 0x00FF00;
        bitmap->m_masks[2] = 0x0000FF;
    }
    const size_t size = static_cast<size_t>(bitmap->m_stride) * height;
    // The trailing parentheses zero the memory, so a section made without initial bits starts with
    // all bytes 0. Allocation failure is reported as nullptr instead of an exception.
    bitmap->m_bits = new (std::nothrow) uchar[size]();
    if (!bitmap->m_bits)
        return nullptr;
    // The initial data must have the same row padding and row order as the header describes, and
    // at least size bytes; the length cannot be checked here.
    if (init)
        std::memcpy(bitmap->m_bits, init, size);
    const bool plain32 = bpp == 32 && bitmap->m_masks[0] == 0xFF0000 && bitmap->m_masks[1] == 0xFF00
                         && bitmap->m_masks[2] == 0xFF;
    // Only this layout matches Format_RGB32 row for row, so the image can use the DIB memory
    // directly and Pull and Push have nothing to do. A bottom-up DIB needs its rows flipped and
    // therefore gets a separate image.
    if (plain32 && bitmap->m_topDown) {
        bitmap->m_image = QImage(bitmap->m_bits, static_cast<int>(width), static_cast<int>(height),
                                 bitmap->m_stride, QImage::Format_RGB32);
        bitmap->m_wrapped = true;
    } else {
        bitmap->m_image =
            QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
        bitmap->m_dib = true; // Pull and Push convert through m_bits
        bitmap->Pull();
    }
    if (!section) {
        // A device-dependent bitmap keeps only the image.
        bitmap->m_bpp = bpp == 1 ? 1 : 32;
        // A wrapped image points into m_bits, so it needs its own pixels before those are freed
        // below.
        if (bitmap->m_wrapped)
            bitmap->m_image = bitmap->m_image.copy();
        delete[] bitmap->m_bits;
        bitmap->m_bits = nullptr;
        bitmap->m_dib = false;
        bitmap->m_wrapped = false;
    }
    return bitmap.release();
}

} // namespace platform::internal

using namespace platform::internal;

namespace {

Brush* MakeStockBrush(COLORREF color, UINT style = BS_SOLID)
{
    auto* brush = new Brush;
    brush->m_style = style;
    brush->m_color = color;
    brush->m_stock = true;
    Register(brush);
    return brush;
}

// Like the other stock makers, sets m_stock, which makes DeleteObject report success while keeping
// the object, and registers it so that Lookup accepts its handle.
Pen* MakeStockPen(COLORREF color, DWORD style = PS_SOLID)
{
    auto* pen = new Pen;
    pen->m_style = style;
    pen->m_color = color;
    pen->m_stock = true;
    Register(pen);
    return pen;
}

Font* MakeStockFont(int height, const char* face, int weight = FW_NORMAL)
{
    auto* font = new Font;
    font->m_lf.lfHeight = height;
    font->m_lf.lfWeight = weight;
    font->m_lf.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(font->m_lf.lfFaceName, face, LF_FACESIZE - 1);
    font->m_stock = true;
    Register(font);
    return font;
}

// Table of the shared stock objects, indexed by the GetStockObject constants. Slots that the
// constructor does not fill stay null.
struct StockObjects
{
    GdiObject* m_objects[STOCK_LAST + 1] = {};

    StockObjects()
    {
        m_objects[WHITE_BRUSH] = MakeStockBrush(RGB(255, 255, 255));
        m_objects[LTGRAY_BRUSH] = MakeStockBrush(RGB(192, 192, 192));
        m_objects[GRAY_BRUSH] = MakeStockBrush(RGB(128, 128, 128));
        m_objects[DKGRAY_BRUSH] = MakeStockBrush(RGB(64, 64, 64));
        m_objects[BLACK_BRUSH] = MakeStockBrush(RGB(0, 0, 0));
        m_objects[NULL_BRUSH] = MakeStockBrush(0, BS_NULL);
        m_objects[WHITE_PEN] = MakeStockPen(RGB(255, 255, 255));
        m_objects[BLACK_PEN] = MakeStockPen(RGB(0, 0, 0));
        m_objects[NULL_PEN] = MakeStockPen(0, PS_NULL);
        // Negative heights ask for a character height rather than a cell height, following the
        // LOGFONT convention.
        m_objects[OEM_FIXED_FONT] = MakeStockFont(-13, "Courier New");
        m_objects[ANSI_FIXED_FONT] = MakeStockFont(-13, "Courier New");
        m_objects[ANSI_VAR_FONT] = MakeStockFont(-11, "MS Sans Serif");
        m_objects[SYSTEM_FONT] = MakeStockFont(-13, "MS Shell Dlg", FW_BOLD);
        m_objects[DEVICE_DEFAULT_FONT] = MakeStockFont(-13, "MS Shell Dlg", FW_BOLD);
        m_objects[SYSTEM_FIXED_FONT] = MakeStockFont(-13, "Courier New");
        m_objects[DEFAULT_GUI_FONT] = MakeStockFont(-11, "MS Shell Dlg");
        auto* palette = new Palette;
        palette->m_stock = true;
        const BYTE base[20][3] = {
            {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
            {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
            {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
            {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        for (const auto& c : base)
            palette->m_entries.push_back({c[0], c[1], c[2], 0});
        Register(palette);
        m_objects[DEFAULT_PALETTE] = palette;
        // A brush of its own, not the WHITE_BRUSH object, so that the m_dcBrush flag marks only
        // the DC_BRUSH handle. The pen below is kept apart from BLACK_PEN in the same way.
        auto* dcBrush = MakeStockBrush(RGB(255, 255, 255));
        dcBrush->m_dcBrush = true;
        m_objects[DC_BRUSH] = dcBrush;
        auto* dcPen = MakeStockPen(RGB(0, 0, 0));
        dcPen->m_dcPen = true;
        m_objects[DC_PEN] = dcPen;
    }
};

// Builds the whole table on first use; initialisation of a function-local static is thread-safe.
// It is never freed, so stock handles stay valid through static destruction.
StockObjects& Stock()
{
    static auto* stock = new StockObjects;
    return *stock;
}

} // namespace

HGDIOBJ WINAPI GetStockObject(int i)
{
    if (i < 0 || i > STOCK_LAST)
        return nullptr;
    return Stock().m_objects[i];
}

// Device contexts and pens each cover two GDI types, told apart by a flag, so they are resolved
// before the stored type is returned.
DWORD WINAPI GetObjectType(HGDIOBJ h)
{
    GdiObject* object = Lookup(h);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (auto* dc = dynamic_cast<DC*>(object))
        return dc->m_memory ? OBJ_MEMDC : OBJ_DC;
    if (auto* pen = dynamic_cast<Pen*>(object))
        return pen->m_ext ? OBJ_EXTPEN : OBJ_PEN;
    return object->m_type;
}

// Device contexts and icons are refused here. Stock objects report success but live on, and an
// object still selected somewhere is refused because its user would be left with a dangling
// pointer.
BOOL WINAPI DeleteObject(HGDIOBJ ho)
{
    GdiObject* object = Lookup(ho);
    if (!object || dynamic_cast<DC*>(object) || dynamic_cast<Icon*>(object))
        return FALSE;
    if (object->m_stock)
        return TRUE;
    if (object->m_selected > 0)
        return FALSE;
    // Unregistered before it is freed, so that Lookup cannot hand out an address whose object is
    // already gone.
    Unregister(object);
    delete object;
    return TRUE;
}

// Only tells whether the handle is live; the object is not touched.
BOOL WINAPI UnrealizeObject(HGDIOBJ h)
{
    return Lookup(h) != nullptr;
}

int WINAPI GetObjectA(HGDIOBJ h, int c, LPVOID pv)
{
    GdiObject* object = Lookup(h);
    if (!object || c < 0)
        return 0;
    // A null buffer asks for the size needed. Otherwise the structure is cut to the caller's c
    // bytes, and the number copied is returned.
    auto copy = [&](const void* data, int size) {
        if (!pv)
            return size;
        const int n = std::min(c, size);
        std::memcpy(pv, data, n);
        return n;
    };
    if (auto* pen = dynamic_cast<Pen*>(object)) {
        if (GetObjectType(h) == OBJ_EXTPEN) {
            EXTLOGPEN ext{};
            ext.elpPenStyle = pen->m_style;
            ext.elpWidth = pen->m_width;
            ext.elpBrushStyle = BS_SOLID;
            ext.elpColor = pen->m_color;
            ext.elpNumEntries = static_cast<DWORD>(pen->m_userStyle.size());
            // The structure ends in a variable array of dash lengths: three dashes need the offset
            // of elpStyleEntry plus 12 bytes. With no dashes this is less than sizeof(EXTLOGPEN),
            // which already includes one entry, so the buffer is sized by the larger of the two to
            // hold the whole ext copy.
            const int size = static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry)
                                              + sizeof(DWORD) * pen->m_userStyle.size());
            if (!pv)
                return std::max<int>(size, sizeof(EXTLOGPEN));
            std::vector<char> buffer(std::max<size_t>(size, sizeof(EXTLOGPEN)));
            std::memcpy(buffer.data(), &ext, sizeof(ext));
            if (!pen->m_userStyle.empty())
                std::memcpy(buffer.data() + offsetof(EXTLOGPEN, elpStyleEntry),
                            pen->m_userStyle.data(), sizeof(DWORD) * pen->m_userStyle.size());
            return copy(buffer.data(), size);
        }
        LOGPEN lp{pen->m_style, {pen->m_width, 0}, pen->m_color};
        return copy(&lp, sizeof(lp));
    }
    if (auto* brush = dynamic_cast<Brush*>(object)) {
        LOGBRUSH lb{brush->m_style, brush->m_color, static_cast<ULONG_PTR>(brush->m_hatch)};
        return copy(&lb, sizeof(lb));
    }
    if (auto* font = dynamic_cast<Font*>(object))
        return copy(&font->m_lf, sizeof(LOGFONTA));
    if (auto* palette = dynamic_cast<Palette*>(object)) {
        // For a palette GDI returns only the number of entries, as a WORD; the colours come from
        // GetPaletteEntries.
        const WORD count = static_cast<WORD>(palette->m_entries.size());
        return copy(&count, sizeof(count));
    }
    if (auto* bitmap = dynamic_cast<Bitmap*>(object)) {
        DIBSECTION ds{};
        ds.dsBm.bmWidth = bitmap->m_image.width();
        ds.dsBm.bmHeight = bitmap->m_image.height();
        ds.dsBm.bmPlanes = 1;
        ds.dsBm.bmBitsPixel = static_cast<WORD>(bitmap->m_bpp);
        // DIB rows are padded to four bytes, device bitmap rows to two. Ten pixels at 1 bit take 4
        // bytes in a DIB but (10 + 15) / 16 * 2 = 2 in a device bitmap.
        ds.dsBm.bmWidthBytes = bitmap->m_dib
                                   ? bitmap->m_stride
                                   : ((bitmap->m_image.width() * bitmap->m_bpp + 15) / 16) * 2;
        if (bitmap->m_dib) {
            ds.dsBm.bmBits = bitmap->m_bits;
            ds.dsBmih = bitmap->m_header;
            std::memcpy(ds.dsBitfields, bitmap->m_masks, sizeof(ds.dsBitfields));
            // The full DIBSECTION goes only to callers whose size has room for it; a smaller size
            // gets the leading BITMAP part, still with the pointer to the bits.
            if (c >= static_cast<int>(sizeof(DIBSECTION)))
                return copy(&ds, sizeof(DIBSECTION));
        }
        return copy(&ds.dsBm, sizeof(BITMAP));
    }
    return 0;
}

// Lenient about its input: an unknown style becomes solid and a negative width becomes 0. The top
// byte of the colour, which can carry palette flags, is dropped.
HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color)
{
    if (iStyle < PS_SOLID || iStyle > PS_INSIDEFRAME)
        iStyle = PS_SOLID;
    auto* pen = new Pen;
    pen->m_style = static_cast<DWORD>(iStyle);
    pen->m_width = std::max(0, cWidth);
    pen->m_color = color & 0xFFFFFF;
    return static_cast<HPEN>(Register(pen));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen)
{
    if (!plpen)
        return nullptr;
    return CreatePen(static_cast<int>(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

HPEN WINAPI ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle,
                         const DWORD* pstyle)
{
    if (!plbrush)
        return nullptr;
    const DWORD style = iPenStyle & PS_STYLE_MASK;
    // A user style needs 1 to 16 dash lengths and an array to read them from. The cosmetic check
    // below applies by default as well, because PS_COSMETIC is the zero value of the type bits.
    if (style == PS_USERSTYLE && (cStyle == 0 || cStyle > 16 || !pstyle))
        return nullptr;
    if ((iPenStyle & PS_TYPE_MASK) == PS_COSMETIC && cWidth != 1)
        return nullptr;
    auto* pen = new Pen;
    pen->m_style = iPenStyle;
    pen->m_ext = true;
    // Clamped while still unsigned, since a huge DWORD would turn negative as an int.
    pen->m_width = static_cast<int>(std::min<DWORD>(cWidth, 0x7FFF));
    pen->m_color = plbrush->lbStyle == BS_NULL ? 0 : plbrush->lbColor & 0xFFFFFF;
    // A null brush makes a pen that draws nothing: only the style bits are replaced, while the
    // type, cap and join bits stay.
    if (plbrush->lbStyle == BS_NULL)
        pen->m_style = (pen->m_style & ~PS_STYLE_MASK) | PS_NULL;
    if (style == PS_USERSTYLE)
        pen->m_userStyle.assign(pstyle, pstyle + cStyle);
    return static_cast<HPEN>(Register(pen));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    auto* brush = new Brush;
    brush->m_color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(Register(brush));
}

HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color)
{
    if (iHatch < HS_HORIZONTAL || iHatch > HS_DIAGCROSS)
        return nullptr;
    auto* brush = new Brush;
    brush->m_style = BS_HATCHED;
    brush->m_hatch = iHatch;
    brush->m_color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(Register(brush));
}

HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm)
{
    auto* bitmap = Handle<Bitmap>(hbm);
    if (!bitmap || bitmap->m_image.isNull())
        return nullptr;
    // The caller may have written to the DIB's memory since the last Pull, so the image is
    // refreshed before it is copied. The copy makes the brush independent of the bitmap, which may
    // be changed or deleted afterwards.
    bitmap->Pull();
    auto* brush = new Brush;
    brush->m_style = BS_PATTERN;
    brush->m_pattern = bitmap->m_image.copy();
    brush->m_monoPattern = bitmap->m_bpp == 1;
    if (brush->m_monoPattern && bitmap->m_dib && bitmap->m_colors.size() == 2) {
        // A 1-bit DIB pattern keeps its own colours.
        brush->m_monoPattern = false;
    }
    return static_cast<HBRUSH>(Register(brush));
}

HBRUSH WINAPI CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage)
{
    const auto* info = static_cast<const BITMAPINFO*>(lpPackedDIB);
    if (!info)
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // The bits follow the masks and the colour table, counted as the bitmap itself reads them: a
    // count past what the depth can index is one the packer never wrote.
    size_t colors = h.biClrUsed;
    if (h.biBitCount <= 8 && (colors == 0 || colors > (1u << h.biBitCount)))
        colors = 1u << h.biBitCount;
    const size_t masks = h.biCompression == BI_BITFIELDS ? 3 * sizeof(DWORD) : 0;
    const size_t entry = iUsage == DIB_PAL_COLORS ? sizeof(WORD) : sizeof(RGBQUAD);
    // A packed DIB is one block: header, masks, table, bits. An 8-bit DIB with a 40-byte header
    // and 16 colours has its bits at 40 + 16 * 4 = 104, or at 40 + 16 * 2 = 72 with palette
    // indexes.
    const auto* bits = static_cast<const uchar*>(lpPackedDIB) + h.biSize + masks + colors * entry;
    // A temporary that is never registered, so no handle to it exists; the unique_ptr frees it on
    // return, which is why the pattern below is a deep copy.
    std::unique_ptr<Bitmap> bitmap(NewDib(info, iUsage, bits, true));
    if (!bitmap)
        return nullptr;
    auto* brush = new Brush;
    brush->m_style = BS_DIBPATTERNPT;
    brush->m_pattern = bitmap->m_image.copy();
    return static_cast<HBRUSH>(Register(brush));
}

// The meaning of lbHatch depends on the style: a hatch number, a bitmap handle or a pointer to a
// packed DIB. For DIB patterns the low word of lbColor holds the colour table usage instead of a
// colour.
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush)
{
    if (!plbrush)
        return nullptr;
    switch (plbrush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(plbrush->lbColor);
    case BS_NULL: {
        auto* brush = new Brush;
        brush->m_style = BS_NULL;
        return static_cast<HBRUSH>(Register(brush));
    }
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<int>(plbrush->lbHatch), plbrush->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8:
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(plbrush->lbHatch));
    case BS_DIBPATTERNPT:
    case BS_DIBPATTERN8X8:
        return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(plbrush->lbHatch),
                                       plbrush->lbColor & 0xFFFF);
    default:
        return nullptr;
    }
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf)
{
    if (!lplf)
        return nullptr;
    auto* font = new Font;
    font->m_lf = *lplf;
    // The caller's array may be filled to its last character, so termination is forced before
    // anything reads the name as a string.
    font->m_lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    return static_cast<HFONT>(Register(font));
}

HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                         DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                         DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality,
                         DWORD iPitchAndFamily, LPCSTR pszFaceName)
{
    LOGFONTA lf{};
    lf.lfHeight = cHeight;
    lf.lfWidth = cWidth;
    lf.lfEscapement = cEscapement;
    lf.lfOrientation = cOrientation;
    lf.lfWeight = cWeight;
    // Compared with zero before narrowing, because a plain cast would turn a true value such as
    // 0x100 into 0.
    lf.lfItalic = static_cast<BYTE>(bItalic != 0);
    lf.lfUnderline = static_cast<BYTE>(bUnderline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut != 0);
    lf.lfCharSet = static_cast<BYTE>(iCharSet);
    lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
    lf.lfQuality = static_cast<BYTE>(iQuality);
    lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
    // Copies at most LF_FACESIZE - 1 characters; the zero-initialised structure supplies the
    // terminator for a longer name.
    if (pszFaceName)
        std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount,
                            const void* lpBits)
{
    if (nWidth < 0 || nHeight < 0 || nWidth > 32767 || nHeight > 32767 || nPlanes != 1
        || nBitCount > 32 || static_cast<long long>(nWidth) * nHeight > kMaxPixels)
        return nullptr;
    // A zero width or height yields a 1 by 1 monochrome bitmap instead of a failure, as GDI does.
    if (nWidth == 0 || nHeight == 0) {
        nWidth = nHeight = 1;
        nBitCount = 1;
    }
    // Only two depths are kept for device bitmaps: 1 bit stays monochrome, and anything deeper is
    // stored as 32 bits.
    const int bpp = nBitCount <= 1 ? 1 : 32;
    QImage image(nWidth, nHeight, QImage::Format_RGB32);
    if (image.isNull())
        return nullptr; // out of memory
    image.fill(0xFF000000u);
    auto* bitmap = new Bitmap;
    bitmap->m_bpp = bpp;
    bitmap->m_image = std::move(image);
    // Has to come before SetBitmapBits, which finds the bitmap through its handle.
    Register(bitmap);
    if (lpBits)
        SetBitmapBits(static_cast<HBITMAP>(static_cast<HGDIOBJ>(bitmap)),
                      static_cast<DWORD>(((nWidth * nBitCount + 15) / 16) * 2 * nHeight), lpBits);
    return static_cast<HBITMAP>(static_cast<HGDIOBJ>(bitmap));
}

HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* pbm)
{
    if (!pbm)
        return nullptr;
    return CreateBitmap(pbm->bmWidth, pbm->bmHeight, pbm->bmPlanes, pbm->bmBitsPixel, pbm->bmBits);
}

// Returns the pixels top row first, in rows padded to two bytes. A null buffer asks for the total
// size.
LONG WINAPI GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits)
{
    auto* bitmap = Handle<Bitmap>(hbit);
    if (!bitmap)
        return 0;
    bitmap->Pull();
    const int width = bitmap->m_image.width();
    const int height = bitmap->m_image.height();
    const int rowBytes = ((width * bitmap->m_bpp + 15) / 16) * 2;
    const LONG total = rowBytes * height;
    if (!lpvBits)
        return total;
    auto* out = static_cast<uchar*>(lpvBits);
    LONG written = 0;
    for (int y = 0; y < height && written < cb; ++y) {
        std::vector<uchar> row(rowBytes, 0);
        const auto* line = reinterpret_cast<const QRgb*>(bitmap->m_image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (bitmap->m_bpp == 1) {
                // Only pure white sets a bit, highest bit first: x = 10 sets 0x80 >> 2 = 0x20 in
                // byte 1.
                if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                    row[x / 8] |= static_cast<uchar>(0x80 >> (x % 8));
            } else {
                std::memcpy(&row[x * 4], &line[x], 4);
                row[x * 4 + 3] = 0;
            }
        }
        // The last row may be cut short. With 8-byte rows and cb = 20, the copies are 8, 8 and 4
        // bytes.
        const LONG n = std::min<LONG>(rowBytes, cb - written);
        std::memcpy(out + written, row.data(), n);
        written += n;
    }
    return written;
}

LONG WINAPI SetBitmapBits(HBITMAP hbm, DWORD cb, const void* pvBits)
{
    auto* bitmap = Handle<Bitmap>(hbm);
    if (!bitmap || !pvBits)
        return 0;
    const int width = bitmap->m_image.width();
    const int height = bitmap->m_image.height();
    const int rowBytes = ((width * bitmap->m_bpp + 15) / 16) * 2;
    const auto* in = static_cast<const uchar*>(pvBits);
    LONG read = 0;
    // Unlike GetBitmapBits, this takes whole rows only: with 8-byte rows and cb = 20, two rows are
    // read and 16 is returned. Rows beyond that keep their pixels.
    for (int y = 0; y < height && read + rowBytes <= static_cast<LONG>(cb); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bitmap->m_image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (bitmap->m_bpp == 1) {
                line[x] = (in[read + x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFFu : 0xFF000000u;
            } else {
                QRgb pixel;
                std::memcpy(&pixel, in + read + x * 4, 4);
                line[x] = 0xFF000000u | pixel;
            }
        }
        read += rowBytes;
    }
    // The loop changed only the image; for a DIB section this carries the pixels to the memory its
    // owner sees.
    bitmap->Push();
    return read;
}

BOOL WINAPI GetBitmapDimensionEx(HBITMAP hbit, LPSIZE lpsize)
{
    auto* bitmap = Handle<Bitmap>(hbit);
    if (!bitmap || !lpsize)
        return FALSE;
    *lpsize = bitmap->m_dimension;
    return TRUE;
}

// The dimension is a note kept for the caller and does not affect the pixel size. The old value is
// handed out before it is overwritten.
BOOL WINAPI SetBitmapDimensionEx(HBITMAP hbm, int w, int h, LPSIZE lpsz)
{
    auto* bitmap = Handle<Bitmap>(hbm);
    if (!bitmap)
        return FALSE;
    if (lpsz)
        *lpsz = bitmap->m_dimension;
    bitmap->m_dimension = {w, h};
    return TRUE;
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                                HANDLE hSection, DWORD)
{
    // Cleared first, so that each failure path below leaves the caller with a null pointer.
    if (ppvBits)
        *ppvBits = nullptr;
    if (hSection)
        return nullptr; // file mappings are not supported
    Bitmap* bitmap = NewDib(pbmi, usage, nullptr, true);
    if (!bitmap)
        return nullptr;
    Register(bitmap);
    // The memory stays owned by the bitmap and is freed by DeleteObject, so the caller must
    // neither free it nor use it after that.
    if (ppvBits)
        *ppvBits = bitmap->m_bits;
    return static_cast<HBITMAP>(static_cast<HGDIOBJ>(bitmap));
}

HBITMAP WINAPI CreateDIBitmap(HDC, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                              const BITMAPINFO* pbmi, UINT iUsage)
{
    if (!pbmih)
        return nullptr;
    const int width = pbmih->biWidth;
    const int height = pbmih->biHeight < 0 ? -pbmih->biHeight : pbmih->biHeight;
    if ((flInit & CBM_INIT) && pjBits && pbmi) {
        std::unique_ptr<Bitmap> dib(NewDib(pbmi, iUsage, pjBits, true));
        if (!dib)
            return nullptr;
        HBITMAP result = CreateBitmap(width, height, 1, 32, nullptr);
        // The DIB is a temporary, and its image may point straight into its bits, so a deep copy
        // is needed. It replaces the blank image that CreateBitmap made.
        if (auto* bitmap = Handle<Bitmap>(result))
            bitmap->m_image = dib->m_image.copy();
        return result;
    }
    return CreateBitmap(width, height, 1, 32, nullptr);
}

// Corners may come in any order. GDI leaves out the right and bottom edges while QRect's corner
// points are inclusive, hence the - 1: x from 10 to 20 covers pixels 10 to 19. Equal coordinates
// give an empty region.
HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2)
{
    return CreateRegionFrom(QRegion(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                                          QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1))));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect)
{
    if (!lprect)
        return nullptr;
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

HPALETTE WINAPI CreatePalette(const LOGPALETTE* plpal)
{
    if (!plpal || plpal->palNumEntries == 0)
        return nullptr;
    auto* palette = new Palette;
    // Copies the entries, so the caller's LOGPALETTE can be released; it must really hold
    // palNumEntries of them.
    palette->m_entries.assign(plpal->palPalEntry, plpal->palPalEntry + plpal->palNumEntries);
    return static_cast<HPALETTE>(Register(palette));
}

UINT WINAPI GetNearestPaletteIndex(HPALETTE h, COLORREF color)
{
    auto* palette = Handle<Palette>(h);
    if (!palette || palette->m_entries.empty())
        return CLR_INVALID;
    std::vector<RGBQUAD> colors;
    // Rearranged into RGBQUAD's blue, green, red order so that NearestIndex can be reused. Among
    // equally near colours the lowest index wins.
    for (const auto& e : palette->m_entries)
        colors.push_back({e.peBlue, e.peGreen, e.peRed, 0});
    return static_cast<UINT>(
        NearestIndex(colors, qRgb(GetRValue(color), GetGValue(color), GetBValue(color))));
}

UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries)
{
    auto* palette = Handle<Palette>(hpal);
    if (!palette)
        return 0;
    const UINT size = static_cast<UINT>(palette->m_entries.size());
    if (!pPalEntries)
        return size;
    if (iStart >= size)
        return 0;
    // The check above keeps this unsigned subtraction from wrapping. With 20 entries, a start of
    // 18 and a request for 10, n is 2.
    const UINT n = std::min(cEntries, size - iStart);
    std::copy_n(palette->m_entries.begin() + iStart, n, pPalEntries);
    return n;
}

// Overwrites existing entries only and never grows the palette; whatever runs past the end is
// ignored. The stock palette is shared by all users of its handle, so it is read-only.
UINT WINAPI SetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries,
                              const PALETTEENTRY* pPalEntries)
{
    auto* palette = Handle<Palette>(hpal);
    if (!palette || !pPalEntries || palette->m_stock)
        return 0;
    const UINT size = static_cast<UINT>(palette->m_entries.size());
    if (iStart >= size)
        return 0;
    const UINT n = std::min(cEntries, size - iStart);
    std::copy_n(pPalEntries, n, palette->m_entries.begin() + iStart);
    return n;
}
