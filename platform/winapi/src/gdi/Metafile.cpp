// Windows metafiles and enhanced metafiles: kept as their bytes, checked once when loaded, and
// played record by record through the layer's own GDI calls. Every record is read only within
// its own size, so a damaged record is skipped or refused, never read past.

#include "EmfRecorder.h"
#include "Gdi.h"
#include "platform/Text.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace platform::internal {
namespace {

// Objects of this type are made only by SetEnhMetaFileBits, after CheckEmf has passed the bytes.
// That is why the other functions read the header and step from record to record without checking
// them again.
struct EnhMetafile : GdiObject
{
    EnhMetafile()
        : GdiObject(OBJ_ENHMETAFILE)
    {}
    std::vector<BYTE> m_bits;
};

// The same holds for Windows metafiles: SetMetaFileBitsEx makes them after CheckWmf, so m_bits has
// at least the 18 header bytes and starts with the plain header, not a placeable one.
struct WinMetafile : GdiObject
{
    WinMetafile()
        : GdiObject(OBJ_METAFILE)
    {}
    std::vector<BYTE> m_bits;
};

// Puts the value together from single bytes, lowest first, so p may have any alignment. The top
// byte is cast before the shift because a shift by 24 could otherwise reach the sign bit of an
// int.
uint32_t U32(const BYTE* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
int32_t I32(const BYTE* p)
{
    return static_cast<int32_t>(U32(p));
}
uint16_t U16(const BYTE* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
// The bits are copied into the float, because reading them through a float pointer would break the
// aliasing rules and need alignment.
float F32(const BYTE* p)
{
    const uint32_t u = U32(p);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}
// Writes the lowest byte first, the order U32 reads: 0x12345678 goes out as 78 56 34 12.
void Put32(std::vector<BYTE>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// 88 bytes reach to the end of the device size in millimetres, which FramePixels reads at 80 and
// 84. A header that passes CheckEmf therefore has all the fields used here.
constexpr uint32_t kEmfHeaderSize = 88;
constexpr uint32_t kWmfHeaderSize = 18;

/// The length of valid EMF data at the start of data (the header's byte count), or 0 when the
/// header is damaged or a record runs past it.
size_t CheckEmf(const BYTE* data, size_t size)
{
    if (!data || size < kEmfHeaderSize || U32(data) != EMR_HEADER)
        return 0;
    // The header names its own size at 4, the signature at 40 and the byte count of the whole
    // metafile at 48. The count may be smaller than size; the bytes behind it are then dropped by
    // the caller.
    const uint32_t headerSize = U32(data + 4);
    const uint32_t total = U32(data + 48);
    if (headerSize < kEmfHeaderSize || headerSize % 4 || U32(data + 40) != ENHMETA_SIGNATURE
        || total < headerSize || total > size)
        return 0;
    for (size_t pos = 0; pos < total;) {
        if (total - pos < 8)
            return 0;
        const uint32_t n = U32(data + pos + 4);
        // A record counts its own 8 leading bytes and is a multiple of 4. Refusing less than 8
        // also keeps this loop and the one in RunEmf moving forward.
        if (n < 8 || n % 4 || n > total - pos)
            return 0;
        // The walk ends at the end record and what follows it goes unchecked; RunEmf stops at the
        // same record, so it does not step into those bytes.
        if (U32(data + pos) == EMR_EOF)
            return total;
        pos += n;
    }
    return total;
}

/// Likewise for a Windows metafile without a placeable header: its length in bytes, or 0.
size_t CheckWmf(const BYTE* data, size_t size)
{
    if (!data || size < kWmfHeaderSize)
        return 0;
    // Type 1 is a metafile in memory and type 2 one on disk. The header size is counted in 16-bit
    // words, so 9 stands for the 18 bytes of kWmfHeaderSize.
    const uint16_t type = U16(data);
    if ((type != 1 && type != 2) || U16(data + 2) != 9)
        return 0;
    // Sizes in this format count words; 64 bits keep the doubling from overflowing. A declared
    // size that is too small or runs past the data is not fatal: the size of the data is used in
    // its place.
    const uint64_t declared = static_cast<uint64_t>(U32(data + 6)) * 2;
    const size_t total = declared >= kWmfHeaderSize && declared <= size ? declared : size;
    for (size_t pos = kWmfHeaderSize; pos < total;) {
        if (total - pos < 6)
            return 0;
        const uint64_t n = static_cast<uint64_t>(U32(data + pos)) * 2;
        if (n < 6 || n > total - pos)
            return 0;
        // The length ends with the end record, so trailing bytes are cut off. Data without an end
        // record passes too, as long as its records fill the length exactly.
        if (U16(data + pos + 4) == META_EOF)
            return pos + n;
        pos += n;
    }
    return total;
}

// A null name, a file that cannot be opened and an empty file all give an empty vector, and the
// callers report each of them as a file not found.
std::vector<BYTE> ReadWholeFile(LPCSTR name)
{
    std::vector<BYTE> bytes;
    if (!name)
        return bytes;
    std::ifstream in(name, std::ios::binary);
    if (in)
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    return bytes;
}

// The file is replaced if it exists. When it cannot be opened the stream is already in a failed
// state, so the write does nothing and the result is false.
bool WriteWholeFile(LPCSTR name, const std::vector<BYTE>& bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

/// A packed DIB within [bmi, bmi + bmiSize) whose pixels need `bits` bytes: false for a header
/// GDI could not draw from those bytes (a size, depth or colour table that does not fit).
bool CheckDib(const BYTE* bmi, size_t bmiSize, UINT usage, size_t bitsAvailable)
{
    // The fields read below all lie in the first 40 bytes, so this test has to come first.
    if (bmiSize < sizeof(BITMAPINFOHEADER))
        return false;
    const uint32_t headerSize = U32(bmi);
    const int32_t width = I32(bmi + 4);
    const int32_t height = I32(bmi + 8);
    const uint16_t planes = U16(bmi + 12);
    const uint16_t bpp = U16(bmi + 14);
    const uint32_t compression = U32(bmi + 16);
    const uint32_t used = U32(bmi + 32);
    if (headerSize < sizeof(BITMAPINFOHEADER) || headerSize > bmiSize || planes != 1)
        return false;
    // A negative height means top-down rows and is allowed. INT32_MIN is refused before std::abs
    // sees it, because its absolute value does not fit in an int.
    if (width <= 0 || height == 0 || height == INT32_MIN || width > 32768
        || std::abs(height) > 32768)
        return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
        return false;
    // Zero used colours means a full table for depths up to 8 bits, and no table above that. A
    // 4-bit image gets 16 entries, and one that claims 100 is held to 16.
    uint64_t colours = used ? used : (bpp <= 8 ? 1u << bpp : 0);
    if (bpp <= 8 && colours > (1u << bpp))
        colours = 1u << bpp;
    // Bit fields add three masks of 4 bytes. A table entry takes 4 bytes, or 2 when it is an index
    // into a palette. A plain 8-bit DIB with a 40-byte header needs 40 + 256 * 4 = 1064 bytes.
    const uint64_t table =
        (compression == BI_BITFIELDS ? 12 : 0) + colours * (usage == DIB_PAL_COLORS ? 2 : 4);
    if (headerSize + table > bmiSize)
        return false;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so
    // 16 bytes. The earlier size limits keep the product small.
    const uint64_t stride = (static_cast<uint64_t>(width) * bpp + 31) / 32 * 4;
    return stride * static_cast<uint64_t>(std::abs(height)) <= bitsAvailable;
}

/// The size of a packed DIB's header, masks and colours (its first 40 bytes must be readable).
uint64_t DibInfoSize(const BYTE* dib, UINT usage)
{
    // Counts the colours exactly as CheckDib does, and has to stay in step with it: callers use
    // the result as the place where the pixels begin. It tests nothing itself.
    const uint16_t bpp = U16(dib + 14);
    const uint32_t used = U32(dib + 32);
    uint64_t colours = used ? used : (bpp <= 8 ? 1u << bpp : 0);
    if (bpp <= 8 && colours > (1u << bpp))
        colours = 1u << bpp;
    return static_cast<uint64_t>(U32(dib)) + (U32(dib + 16) == BI_BITFIELDS ? 12 : 0)
           + colours * (usage == DIB_PAL_COLORS ? 2 : 4);
}

/// What a playback keeps between records: how deep the metafile's own SaveDCs go (so that it
/// cannot restore the caller's states), the clip it started with, and where its device space
/// lands on the DC's.
struct PlayContext
{
    // Goes up with each SaveDC record and down with each RestoreDC record that succeeds. The save
    // made by RunEmf itself is not counted.
    int m_depth = 0;
    // No value means that the DC had no clip when playback began.
    std::optional<QRegion> m_clip;
    QTransform m_outer;
};

// Lets a record that an enumeration callback passes to PlayEnhMetaFileRecord find the playback it
// belongs to. It is null outside a playback, and per thread, so playbacks on different threads
// stay apart.
thread_local PlayContext* t_context = nullptr;

// Slot 0 holds the metafile's own handle, so records may neither use nor replace it.
bool ValidIndex(uint32_t index, UINT count)
{
    return index > 0 && index < count;
}

// The top bit marks a stock object, whose number is in the other bits: 0x80000005 is stock object
// 5. Anything else is a table slot, and a bad index gives null.
HGDIOBJ ObjectOf(const HANDLETABLE* table, UINT count, uint32_t index)
{
    if (index & ENHMETA_STOCK_OBJECT)
        return GetStockObject(static_cast<int>(index & 0x7FFFFFFF));
    return table && ValidIndex(index, count) ? table->objectHandle[index] : nullptr;
}

/// Deletes a handle-table object; the metafile may delete what it still has selected.
void DeleteTableObject(HDC hdc, HGDIOBJ object)
{
    if (!object)
        return;
    // An object must not be deleted while it is selected, so a selected pen, brush or font is
    // first swapped for a stock one. With a null hdc this step is left out; RunEmf does that once
    // it has restored the DC.
    static const std::pair<UINT, int> kinds[] = {
        {OBJ_PEN, BLACK_PEN}, {OBJ_BRUSH, WHITE_BRUSH}, {OBJ_FONT, SYSTEM_FONT}};
    for (const auto& [kind, stock] : kinds)
        if (hdc && GetCurrentObject(hdc, kind) == object)
            SelectObject(hdc, GetStockObject(stock));
    DeleteObject(object);
}

// Takes over the object in every case. With no table or a bad index it is deleted at once, as
// nothing could reach it later; otherwise the slot's former object is deleted before it is
// replaced.
void StoreObject(HDC hdc, HANDLETABLE* table, UINT count, uint32_t index, HGDIOBJ object)
{
    if (!table || !ValidIndex(index, count)) {
        DeleteObject(object);
        return;
    }
    DeleteTableObject(hdc, table->objectHandle[index]);
    table->objectHandle[index] = object;
}

/// Reads a record's fields, each only when it lies inside the record.
class Fields
{
public:
    // Keeps a pointer to the record's bytes, not a copy. The readers I, U, F, S and At check
    // nothing, so Has must have covered the range before they are called.
    Fields(const BYTE* data, size_t size)
        : m_data(data)
        , m_size(size)
    {}
    bool Has(uint64_t offset, uint64_t length) const
    {
        // Subtracting from the size, after the offset is known to fit, avoids the overflow that
        // offset + length could have with values from a record.
        return offset <= m_size && length <= m_size - offset;
    }
    int32_t I(size_t offset) const { return I32(m_data + offset); }
    uint32_t U(size_t offset) const { return U32(m_data + offset); }
    float F(size_t offset) const { return F32(m_data + offset); }
    int16_t S(size_t offset) const { return static_cast<int16_t>(U16(m_data + offset)); }
    const BYTE* At(size_t offset) const { return m_data + offset; }
    size_t Size() const { return m_size; }

private:
    const BYTE* m_data;
    size_t m_size;
};

// Reads 16 bytes without a check, so the caller must have tested the range.
RECT RectAt(const Fields& f, size_t offset)
{
    return RECT{f.I(offset), f.I(offset + 4), f.I(offset + 8), f.I(offset + 12)};
}

/// Points of a polygon-like record: 32-bit POINTLs or 16-bit POINTS.
bool ReadPoints(const Fields& f, size_t offset, uint64_t count, bool small, std::vector<POINT>& out)
{
    // The limit of 2^24 points is tested first and bounds the allocation. Short points are
    // sign-extended from 16 bits, so negative coordinates survive. On false, out is left as it
    // was.
    const uint64_t each = small ? 4 : 8;
    if (count > (1u << 24) || !f.Has(offset, count * each))
        return false;
    out.resize(count);
    for (uint64_t i = 0; i < count; ++i) {
        const size_t at = offset + i * each;
        out[i] = small ? POINT{f.S(at), f.S(at + 2)} : POINT{f.I(at), f.I(at + 4)};
    }
    return true;
}

/// A rectangle of the metafile's device space on the DC's device.
QRect OuterRect(const PlayContext* ctx, const QRect& r)
{
    // The mapped edges are rounded outwards, so a scaled clip does not lose a pixel that is only
    // partly covered.
    return ctx ? ctx->m_outer.mapRect(QRectF(r)).toAlignedRect() : r;
}

void SelectClip(HDC hdc, const Fields& f, const PlayContext* ctx)
{
    // Of the record's parts, the byte count of the region data is at 8, the combine mode at 12,
    // and the region data itself begins at 16.
    if (!f.Has(8, 8))
        return;
    const uint32_t cb = f.U(8);
    const int mode = f.I(12);
    if (cb == 0 || !f.Has(16, cb)) {
        if (mode != RGN_COPY)
            return;
        // No region: back to the clip the playback started with.
        DC* dc = Handle<DC>(hdc);
        if (dc)
            dc->m_s.m_clip = ctx ? ctx->m_clip : std::nullopt;
        return;
    }
    if (cb < 32)
        return;
    const uint32_t count = f.U(16 + 8);
    // The data is a 32-byte header and then 16 bytes for each rectangle. Dividing avoids an
    // overflow: with cb = 64 at most (64 - 32) / 16 = 2 rectangles are accepted.
    if (count > (cb - 32) / 16)
        return;
    QRegion region;
    for (uint32_t i = 0; i < count; ++i) {
        const RECT r = RectAt(f, 16 + 32 + i * 16);
        // Clip rectangles are in the metafile's device units, so they go through the outer
        // mapping. RECT excludes its right and bottom edges while QRect includes them, hence the
        // minus ones.
        region |= OuterRect(ctx, QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
    }
    HRGN rgn = CreateRegionFrom(region);
    ExtSelectClipRgn(hdc, rgn, mode);
    // ExtSelectClipRgn works on a copy of the region, so this one is still ours to delete.
    DeleteObject(rgn);
}

void CreateFontRecord(HDC hdc, HANDLETABLE* table, UINT count, const Fields& f)
{
    // 96 bytes from offset 8: the table index, 28 bytes of LOGFONT fields and a face name of 32
    // UTF-16 units. Longer records pass, and what follows is ignored.
    if (!f.Has(8, 4 + 28 + 64))
        return;
    LOGFONTA lf{};
    lf.lfHeight = f.I(12);
    lf.lfWidth = f.I(16);
    lf.lfEscapement = f.I(20);
    lf.lfOrientation = f.I(24);
    lf.lfWeight = f.I(28);
    const BYTE* b = f.At(32);
    lf.lfItalic = b[0];
    lf.lfUnderline = b[1];
    lf.lfStrikeOut = b[2];
    lf.lfCharSet = b[3];
    lf.lfOutPrecision = b[4];
    lf.lfClipPrecision = b[5];
    lf.lfQuality = b[6];
    lf.lfPitchAndFamily = b[7];
    // The name ends at its first zero, or after 32 units when it has none.
    std::u16string face;
    for (int i = 0; i < 32; ++i) {
        const char16_t c = U16(f.At(40 + 2 * i));
        if (!c)
            break;
        face += c;
    }
    const std::string utf8 = platform::Utf8FromUtf16(face);
    // The structure starts zeroed and one byte is held back, so a long name is cut but still ends
    // in a null byte.
    std::strncpy(lf.lfFaceName, utf8.c_str(), LF_FACESIZE - 1);
    StoreObject(hdc, table, count, f.U(8), CreateFontIndirectA(&lf));
}

/// `v` truncated and held to int: a damaged record's offset, scaled, may pass its range.
int TruncatedToInt(double v)
{
    // A NaN would pass through the clamp unchanged, and converting it to int is undefined.
    if (std::isnan(v))
        return 0;
    return static_cast<int>(
        std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

/// A record's bitmap header and colours, copied where a BITMAPINFO may be read: the record
/// places them at any byte.
class AlignedInfo
{
public:
    // Room is rounded up to whole 32-bit words, which gives the alignment a BITMAPINFO needs: 42
    // bytes take 11 words, and the two spare bytes are zero.
    AlignedInfo(const BYTE* pData, size_t nBytes)
        : m_words((nBytes + 3) / 4)
    {
        std::memcpy(m_words.data(), pData, nBytes);
    }
    // The pointer lasts only as long as this object.
    const BITMAPINFO* Get() const { return reinterpret_cast<const BITMAPINFO*>(m_words.data()); }

private:
    std::vector<uint32_t> m_words;
};

/// EMR_STRETCHDIBITS, EMR_BITBLT and EMR_STRETCHBLT: the bitmap only within the record.
void Blit(HDC hdc, const Fields& f, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc,
          int cySrc, size_t offsets, DWORD rop, UINT usage)
{
    // Four 32-bit values stand at offsets: where the header is, its size, where the bits are,
    // their size. The caller has checked that they lie in the record.
    const uint32_t offBmi = f.U(offsets), cbBmi = f.U(offsets + 4);
    const uint32_t offBits = f.U(offsets + 8), cbBits = f.U(offsets + 12);
    // A record without a bitmap is a plain fill, so only the destination and the raster operation
    // are used.
    if (cbBmi == 0) {
        PatBlt(hdc, x, y, cx, cy, rop);
        return;
    }
    // The order matters: CheckDib reads from the header, so that range has to be known to lie in
    // the record first.
    if (!f.Has(offBmi, cbBmi) || !f.Has(offBits, cbBits)
        || !CheckDib(f.At(offBmi), cbBmi, usage, cbBits))
        return;
    const AlignedInfo info(f.At(offBmi), cbBmi);
    StretchDIBits(hdc, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, f.At(offBits), info.Get(), usage,
                  rop);
}

void TextRecord(HDC hdc, const Fields& f, bool wide)
{
    // The text fields occupy bytes 36 to 75: the reference point, the character count, the string
    // offset, the options, a rectangle and the offset of the spacing values.
    if (!f.Has(36, 40))
        return;
    const int x = f.I(36), y = f.I(40);
    const uint32_t n = f.U(44), offString = f.U(48), options = f.U(52);
    const RECT rc = RectAt(f, 56);
    const uint32_t offDx = f.U(72);
    // The limit on n keeps the later sizes small. The offset comes from the record itself, so the
    // string may lie anywhere within it.
    if (n > (1u << 20) || !f.Has(offString, static_cast<uint64_t>(n) * (wide ? 2 : 1)))
        return;
    std::u16string text;
    if (wide) {
        for (uint32_t i = 0; i < n; ++i)
            text += static_cast<char16_t>(U16(f.At(offString + 2 * i)));
    } else {
        text = platform::Utf16FromCp1252(
            std::string_view(reinterpret_cast<const char*>(f.At(offString)), n));
    }
    std::vector<INT> dx;
    // With ETO_PDY each character has two distances, across and down, so 3 characters need 6
    // values. Spacing is used only when the converted text still has one unit per character;
    // otherwise the values would belong to the wrong letters, and the font's own widths apply.
    const uint64_t dxCount = (options & ETO_PDY) ? 2ull * n : n;
    if (offDx && f.Has(offDx, dxCount * 4) && text.size() == n) {
        dx.resize(dxCount);
        for (uint64_t i = 0; i < dxCount; ++i)
            dx[i] = f.I(offDx + 4 * i);
    }
    ExtTextOutW(hdc, x, y, options & ~ETO_GLYPH_INDEX, &rc, reinterpret_cast<LPCWSTR>(text.c_str()),
                static_cast<UINT>(text.size()), dx.empty() ? nullptr : dx.data());
}

void PolyPoly(HDC hdc, const Fields& f, bool small, bool polygon)
{
    if (!f.Has(24, 8))
        return;
    const uint32_t polys = f.U(24), total = f.U(28);
    // The point counts follow at 32, four bytes for each polygon, and the points come after them.
    // The limit is tested before the vector is sized.
    if (polys == 0 || polys > (1u << 20) || !f.Has(32, polys * 4ull))
        return;
    std::vector<DWORD> counts(polys);
    uint64_t sum = 0;
    for (uint32_t i = 0; i < polys; ++i)
        sum += counts[i] = f.U(32 + 4 * i);
    std::vector<POINT> points;
    // The counts have to add up to the record's own total: the drawing call walks the points by
    // the counts and would otherwise run past the vector. The sum is kept in 64 bits so that it
    // cannot wrap to a matching value.
    if (sum != total || !ReadPoints(f, 32 + 4ull * polys, total, small, points))
        return;
    if (polygon) {
        std::vector<INT> ints(counts.begin(), counts.end());
        PolyPolygon(hdc, points.data(), ints.data(), static_cast<int>(polys));
    } else {
        PolyPolyline(hdc, points.data(), counts.data(), polys);
    }
}

/// The region of a record's RGNDATA at offset, cb bytes long; null when it does not fit.
HRGN RegionRecord(const Fields& f, size_t offset, uint32_t cb)
{
    // The data must begin with a header that gives its own size as 32, followed by the rectangles.
    if (cb < 32 || !f.Has(offset, cb) || f.U(offset) != 32)
        return nullptr;
    const uint32_t count = f.U(offset + 8);
    if (count > (cb - 32) / 16)
        return nullptr;
    // Starts from an empty region and adds one rectangle at a time. No rectangles therefore give
    // an empty region, not null. The caller owns the result.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    for (uint32_t i = 0; i < count; ++i) {
        const RECT r = RectAt(f, offset + 32 + i * 16);
        HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
        CombineRgn(rgn, rgn, part, RGN_OR);
        DeleteObject(part);
    }
    return rgn;
}

bool RegionRecordPlay(HDC hdc, HANDLETABLE* table, UINT count, const Fields& f, uint32_t type)
{
    const bool withBrush = type == EMR_FILLRGN || type == EMR_FRAMERGN;
    // The region data starts after the fields of its kind: 28 for paint and invert, 32 when a
    // brush index comes first, 40 when a frame's width and height follow that.
    const size_t data = type == EMR_FRAMERGN ? 40 : withBrush ? 32 : 28;
    if (!f.Has(0, data))
        return false;
    HRGN rgn = RegionRecord(f, data, f.U(24));
    // A region that does not fit is skipped but reported as handled; only a record too short for
    // its fixed part gives false.
    if (!rgn)
        return true;
    auto brush = static_cast<HBRUSH>(withBrush ? ObjectOf(table, count, f.U(28)) : nullptr);
    switch (type) {
    case EMR_FILLRGN:
        // A brush index that leads nowhere draws nothing; the region is still deleted at the end.
        if (brush)
            FillRgn(hdc, rgn, brush);
        break;
    case EMR_FRAMERGN:
        if (brush)
            FrameRgn(hdc, rgn, brush, f.I(32), f.I(36));
        break;
    case EMR_PAINTRGN:
        PaintRgn(hdc, rgn);
        break;
    default:
        InvertRgn(hdc, rgn);
        break;
    }
    DeleteObject(rgn);
    return true;
}

/// A DIB of a record (header and colours at offBmi, bits at offBits) as a bitmap selected into a
/// memory DC of its own.
class RecordDib
{
public:
    RecordDib(const Fields& f, size_t offsets, UINT usage)
    {
        const uint32_t offBmi = f.U(offsets), cbBmi = f.U(offsets + 4);
        const uint32_t offBits = f.U(offsets + 8), cbBits = f.U(offsets + 12);
        // When anything does not fit, the constructor leaves the members null. Callers have to ask
        // Ok before they use the DC.
        if (cbBmi == 0 || !f.Has(offBmi, cbBmi) || !f.Has(offBits, cbBits)
            || !CheckDib(f.At(offBmi), cbBmi, usage, cbBits))
            return;
        const AlignedInfo info(f.At(offBmi), cbBmi);
        const BITMAPINFO* bmi = info.Get();
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, bmi, usage, &bits, nullptr, 0);
        if (!m_bitmap || !bits)
            return;
        const int32_t height = bmi->bmiHeader.biHeight;
        const uint64_t stride =
            (static_cast<uint64_t>(bmi->bmiHeader.biWidth) * bmi->bmiHeader.biBitCount + 31) / 32
            * 4;
        // The section was made from the same header, so its rows have the same stride and order as
        // the record's. CheckDib has already confirmed that cbBits covers this many bytes.
        std::memcpy(bits, f.At(offBits), stride * static_cast<uint64_t>(std::abs(height)));
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    // The bitmap is taken out of the DC before either is deleted. Both tests are needed, as the
    // constructor may stop after making the bitmap but before making the DC.
    ~RecordDib()
    {
        if (m_dc) {
            SelectObject(m_dc, m_old);
            DeleteDC(m_dc);
        }
        if (m_bitmap)
            DeleteObject(m_bitmap);
    }
    // A copy would delete the same DC and bitmap a second time.
    RecordDib(const RecordDib&) = delete;
    RecordDib& operator=(const RecordDib&) = delete;

    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    bool Ok() const { return m_dc != nullptr; }

private:
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

/// A monochrome bitmap of a 1-bit DIB in a record, for a mask or a mono brush; null otherwise.
HBITMAP MonoBitmap(const Fields& f, size_t offsets)
{
    const uint32_t offBmi = f.U(offsets), cbBmi = f.U(offsets + 4);
    // The depth is read straight from the header before anything is created; a DIB of any other
    // depth gives null. The size test covers the bytes where it stands.
    if (cbBmi < sizeof(BITMAPINFOHEADER) || !f.Has(offBmi, cbBmi) || U16(f.At(offBmi) + 14) != 1)
        return nullptr;
    RecordDib dib(f, offsets, DIB_RGB_COLORS);
    if (!dib.Ok())
        return nullptr;
    BITMAP info{};
    GetObjectA(dib.Bitmap(), sizeof info, &info);
    // The section is copied by BitBlt into a true one-bit bitmap. The result belongs to the
    // caller, while the section goes with dib at the end of the function.
    HBITMAP mono = CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mono);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, dib.Dc(), 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    return mono;
}

void MaskBltRecord(HDC hdc, const Fields& f)
{
    // The source's bitmap offsets are at 84 and the mask's at 112. A zero size at 116 means the
    // record has no mask, and the blit is then made without one.
    RecordDib source(f, 84, f.U(80));
    HBITMAP mask = f.U(116) ? MonoBitmap(f, 112) : nullptr;
    const DWORD rop = f.U(40);
    // Comparing the operation's bits with themselves shifted by two tells whether it reads the
    // source. PATCOPY, 0xF00021, gives 0 and may run without one; SRCCOPY, 0xCC0020, does not, so
    // it is dropped when its bitmap is missing.
    if (source.Ok() || !((rop ^ (rop >> 2)) & 0x330000))
        MaskBlt(hdc, f.I(24), f.I(28), f.I(32), f.I(36), source.Dc(), f.I(44), f.I(48), mask,
                f.I(100), f.I(104), rop);
    if (mask)
        DeleteObject(mask);
}

/// EMR_PLGBLT: the source rectangle onto the parallelogram of three points (upper-left,
/// upper-right, lower-left), where the mask (if any) is set.
void PlgBltRecord(HDC hdc, const Fields& f)
{
    RecordDib source(f, 96, f.U(92));
    DC* dc = Handle<DC>(hdc);
    if (!source.Ok() || !dc)
        return;
    const int xSrc = f.I(48), ySrc = f.I(52), cxSrc = f.I(56), cySrc = f.I(60);
    if (cxSrc <= 0 || cySrc <= 0)
        return;
    // The source rectangle is copied whole, so a damaged record's size would allocate gigabytes:
    // it gets the limits of a picture.
    if (cxSrc > 32767 || cySrc > 32767 || static_cast<long long>(cxSrc) * cySrc > (1LL << 26))
        return;
    DC* src = Handle<DC>(source.Dc());
    // The pixels are read directly from the surface here, not through a GDI call, so the bitmap's
    // image has to be refreshed from its bits first.
    if (src && src->m_s.m_bitmap)
        src->m_s.m_bitmap->Pull();
    QImage* whole = src ? src->Surface() : nullptr;
    if (!whole)
        return;
    // The format with alpha matters: the mask below removes pixels by making them fully
    // transparent.
    QImage image = whole->copy(xSrc, ySrc, cxSrc, cySrc).convertToFormat(QImage::Format_ARGB32);
    // Only a mask that is named by a nonzero size is applied. If it is named but cannot be read,
    // nothing is drawn.
    if (f.U(128)) {
        HBITMAP mask = MonoBitmap(f, 124);
        if (!mask)
            return;
        auto* bits = Handle<Bitmap>(mask);
        bits->Pull();
        const int xMask = f.I(112), yMask = f.I(116);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // The mask is not tiled: a source pixel that falls outside it counts as not set
                // and is dropped.
                const int mx = xMask + x, my = yMask + y;
                const bool set = mx >= 0 && my >= 0 && mx < bits->m_image.width()
                                 && my < bits->m_image.height()
                                 && (bits->m_image.pixel(mx, my) & 0xFFFFFF) != 0;
                if (!set)
                    image.setPixel(x, y, 0);
            }
        DeleteObject(mask);
    }
    const QTransform toDevice = LogicalToDevice(dc->m_s);
    const QPointF p0 = toDevice.map(QPointF(f.I(24), f.I(28)));
    const QPointF p1 = toDevice.map(QPointF(f.I(32), f.I(36)));
    const QPointF p2 = toDevice.map(QPointF(f.I(40), f.I(44)));
    // Unit square of the source onto the parallelogram.
    const QTransform place((p1.x() - p0.x()) / cxSrc, (p1.y() - p0.y()) / cxSrc,
                           (p2.x() - p0.x()) / cySrc, (p2.y() - p0.y()) / cySrc, p0.x(), p0.y());
    PaintOn(*dc, [&](QPainter& p) {
        p.setTransform(place, true);
        p.drawImage(QPointF(0, 0), image);
    });
}

void PolyDrawRecord(HDC hdc, const Fields& f, bool small)
{
    std::vector<POINT> points;
    const uint32_t n = f.U(24);
    const uint64_t each = small ? 4 : 8;
    // One type byte for each point follows the points. ReadPoints comes first because it also
    // limits n.
    if (!ReadPoints(f, 28, n, small, points) || !f.Has(28 + n * each, n))
        return;
    PolyDraw(hdc, points.data(), f.At(28 + n * each), static_cast<int>(n));
}

/// EMR_CREATEDIBPATTERNBRUSHPT and EMR_CREATEMONOBRUSH.
void PatternBrushRecord(HDC hdc, HANDLETABLE* table, UINT count, const Fields& f, bool mono)
{
    const UINT usage = f.U(12);
    if (mono) {
        // The pattern brush is made from the bitmap, and the bitmap is then deleted here; the
        // table only takes the brush.
        HBITMAP bitmap = MonoBitmap(f, 16);
        if (!bitmap)
            return;
        StoreObject(hdc, table, count, f.U(8), CreatePatternBrush(bitmap));
        DeleteObject(bitmap);
        return;
    }
    const uint32_t offBmi = f.U(16), cbBmi = f.U(20), offBits = f.U(24), cbBits = f.U(28);
    if (!f.Has(offBmi, cbBmi) || !f.Has(offBits, cbBits)
        || !CheckDib(f.At(offBmi), cbBmi, usage, cbBits))
        return;
    // The brush takes a packed DIB: its header and colours, then its bits.
    const uint64_t info = DibInfoSize(f.At(offBmi), usage);
    // The header part is cut to the size worked out from its fields, not to cbBmi. The bits must
    // follow the colours directly, and spare bytes in between would shift the pattern. CheckDib
    // has made sure that info does not pass cbBmi.
    std::vector<BYTE> packed(f.At(offBmi), f.At(offBmi) + info);
    packed.insert(packed.end(), f.At(offBits), f.At(offBits) + cbBits);
    StoreObject(hdc, table, count, f.U(8), CreateDIBPatternBrushPt(packed.data(), usage));
}

void PaletteRecord(HDC hdc, HANDLETABLE* table, UINT count, const Fields& f, uint32_t type)
{
    switch (type) {
    case EMR_CREATEPALETTE: {
        // The LOGPALETTE stands at 12: a version word, the entry count at 14, then 4 bytes for
        // each entry from 16 on. The 4 extra bytes below are the version and the count.
        const uint32_t entries = U16(f.At(14));
        if (entries == 0 || entries > 1024 || !f.Has(16, entries * 4ull))
            return;
        std::vector<BYTE> bytes(4 + entries * 4);
        // The palette is copied out of the record first, since the record gives no promise about
        // alignment.
        std::memcpy(bytes.data(), f.At(12), bytes.size());
        StoreObject(hdc, table, count, f.U(8),
                    CreatePalette(reinterpret_cast<const LOGPALETTE*>(bytes.data())));
        return;
    }
    case EMR_SELECTPALETTE:
        if (auto pal = static_cast<HPALETTE>(ObjectOf(table, count, f.U(8))))
            SelectPalette(hdc, pal, FALSE);
        return;
    case EMR_SETPALETTEENTRIES: {
        auto pal = static_cast<HPALETTE>(ObjectOf(table, count, f.U(8)));
        const uint32_t entries = f.U(16);
        // The limit comes before the allocation, and a slot that holds no object ends the record
        // here.
        if (!pal || entries == 0 || entries > 1024 || !f.Has(20, entries * 4ull))
            return;
        std::vector<PALETTEENTRY> colours(entries);
        std::memcpy(colours.data(), f.At(20), entries * 4ull);
        SetPaletteEntries(pal, f.U(12), entries, colours.data());
        return;
    }
    default:
        RealizePalette(hdc);
        return;
    }
}

/// One EMF record on hdc; false when it is damaged (too short for its kind).
bool PlayEmfRecord(HDC hdc, HANDLETABLE* table, UINT count, const BYTE* data, size_t size,
                   PlayContext* ctx)
{
    // The type and size fields take 8 bytes; nothing can be read from less.
    if (size < 8)
        return false;
    // The view ends at the smaller of the caller's size and the record's own, so neither can widen
    // the other.
    const Fields f(data, std::min<size_t>(size, U32(data + 4)));
    const uint32_t type = f.U(0);
    auto need = [&](size_t bytes) { return f.Has(0, bytes); };
    std::vector<POINT> points;
    switch (type) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16: {
        // The 16-bit kinds have the higher type numbers, and both families have the same layout:
        // bounds, a count at 24, then the points at 28.
        const bool small = type >= EMR_POLYBEZIER16;
        if (!need(28) || !ReadPoints(f, 28, f.U(24), small, points))
            return false;
        const DWORD n = static_cast<DWORD>(points.size());
        // Both families list their kinds in the same order, so a 16-bit type is shifted onto its
        // 32-bit twin: EMR_POLYGON16 is 86, and 86 - 85 + 2 = 3 is EMR_POLYGON.
        switch (small ? type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : type) {
        case EMR_POLYBEZIER:
            PolyBezier(hdc, points.data(), n);
            break;
        case EMR_POLYGON:
            Polygon(hdc, points.data(), static_cast<int>(n));
            break;
        case EMR_POLYLINE:
            Polyline(hdc, points.data(), static_cast<int>(n));
            break;
        case EMR_POLYBEZIERTO:
            PolyBezierTo(hdc, points.data(), n);
            break;
        default:
            PolylineTo(hdc, points.data(), n);
            break;
        }
        return true;
    }
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16:
        PolyPoly(hdc, f, type >= EMR_POLYPOLYLINE16,
                 type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16);
        return true;
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SETBRUSHORGEX:
    case EMR_MOVETOEX:
    case EMR_LINETO:
    case EMR_OFFSETCLIPRGN: {
        if (!need(16))
            return false;
        // These records all carry just two values. The clip offset is in device units, which the
        // mapping functions do not touch, so during a playback it is scaled by the outer mapping:
        // 10 units at a scale of 0.5 move the clip by 5.
        const int a = f.I(8), b = f.I(12);
        if (type == EMR_SETWINDOWEXTEX)
            SetWindowExtEx(hdc, a, b, nullptr);
        else if (type == EMR_SETWINDOWORGEX)
            SetWindowOrgEx(hdc, a, b, nullptr);
        else if (type == EMR_SETVIEWPORTEXTEX)
            SetViewportExtEx(hdc, a, b, nullptr);
        else if (type == EMR_SETVIEWPORTORGEX)
            SetViewportOrgEx(hdc, a, b, nullptr);
        else if (type == EMR_SETBRUSHORGEX)
            SetBrushOrgEx(hdc, a, b, nullptr);
        else if (type == EMR_MOVETOEX)
            MoveToEx(hdc, a, b, nullptr);
        else if (type == EMR_LINETO)
            LineTo(hdc, a, b);
        else if (ctx)
            OffsetClipRgn(hdc, TruncatedToInt(a * ctx->m_outer.m11()),
                          TruncatedToInt(b * ctx->m_outer.m22()));
        else
            OffsetClipRgn(hdc, a, b);
        return true;
    }
    case EMR_SETPIXELV:
        if (!need(20))
            return false;
        SetPixelV(hdc, f.I(8), f.I(12), f.U(16));
        return true;
    case EMR_SETMAPMODE:
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SETTEXTALIGN:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_SETARCDIRECTION:
    case EMR_SELECTCLIPPATH: {
        if (!need(12))
            return false;
        const uint32_t v = f.U(8);
        if (type == EMR_SETMAPMODE)
            SetMapMode(hdc, static_cast<int>(v));
        else if (type == EMR_SETBKMODE)
            SetBkMode(hdc, static_cast<int>(v));
        else if (type == EMR_SETPOLYFILLMODE)
            SetPolyFillMode(hdc, static_cast<int>(v));
        else if (type == EMR_SETROP2)
            SetROP2(hdc, static_cast<int>(v));
        else if (type == EMR_SETSTRETCHBLTMODE)
            SetStretchBltMode(hdc, static_cast<int>(v));
        else if (type == EMR_SETTEXTALIGN)
            SetTextAlign(hdc, v);
        else if (type == EMR_SETTEXTCOLOR)
            SetTextColor(hdc, v);
        else if (type == EMR_SETBKCOLOR)
            SetBkColor(hdc, v);
        else if (type == EMR_SETARCDIRECTION)
            SetArcDirection(hdc, static_cast<int>(v));
        else
            SelectClipPath(hdc, static_cast<int>(v));
        return true;
    }
    case EMR_EXCLUDECLIPRECT:
    case EMR_INTERSECTCLIPRECT:
    case EMR_ELLIPSE:
    case EMR_RECTANGLE: {
        if (!need(24))
            return false;
        // Clip boxes are passed on unchanged. Only the boxes of figures get one added to the right
        // and bottom.
        const RECT r = RectAt(f, 8);
        if (type == EMR_EXCLUDECLIPRECT)
            ExcludeClipRect(hdc, r.left, r.top, r.right, r.bottom);
        else if (type == EMR_INTERSECTCLIPRECT)
            IntersectClipRect(hdc, r.left, r.top, r.right, r.bottom);
        // The boxes of figures are stored inclusive of their right and bottom edges.
        else if (type == EMR_ELLIPSE)
            Ellipse(hdc, r.left, r.top, r.right + 1, r.bottom + 1);
        else
            Rectangle(hdc, r.left, r.top, r.right + 1, r.bottom + 1);
        return true;
    }
    case EMR_ROUNDRECT: {
        if (!need(32))
            return false;
        const RECT r = RectAt(f, 8);
        RoundRect(hdc, r.left, r.top, r.right + 1, r.bottom + 1, f.I(24), f.I(28));
        return true;
    }
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_ARCTO: {
        if (!need(40))
            return false;
        const RECT r = RectAt(f, 8);
        const int x1 = f.I(24), y1 = f.I(28), x2 = f.I(32), y2 = f.I(36);
        if (type == EMR_ARC)
            Arc(hdc, r.left, r.top, r.right + 1, r.bottom + 1, x1, y1, x2, y2);
        else if (type == EMR_CHORD)
            Chord(hdc, r.left, r.top, r.right + 1, r.bottom + 1, x1, y1, x2, y2);
        else if (type == EMR_PIE)
            Pie(hdc, r.left, r.top, r.right + 1, r.bottom + 1, x1, y1, x2, y2);
        else
            ArcTo(hdc, r.left, r.top, r.right + 1, r.bottom + 1, x1, y1, x2, y2);
        return true;
    }
    case EMR_ANGLEARC:
        if (!need(28))
            return false;
        AngleArc(hdc, f.I(8), f.I(12), f.U(16), f.F(20), f.F(24));
        return true;
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
        if (!need(24))
            return false;
        // A zero denominator would mean dividing by zero, so the record is skipped without
        // counting as damaged.
        if (f.I(12) == 0 || f.I(20) == 0)
            return true;
        if (type == EMR_SCALEVIEWPORTEXTEX)
            ScaleViewportExtEx(hdc, f.I(8), f.I(12), f.I(16), f.I(20), nullptr);
        else
            ScaleWindowExtEx(hdc, f.I(8), f.I(12), f.I(16), f.I(20), nullptr);
        return true;
    }
    case EMR_SAVEDC:
        // Only a save that worked is counted; otherwise a later restore could reach a state of the
        // caller's.
        if (SaveDC(hdc) && ctx)
            ++ctx->m_depth;
        return true;
    case EMR_RESTOREDC: {
        if (!need(12))
            return false;
        // Inside a playback only relative levels are accepted. With a depth of 2, -2 is allowed
        // and -3 ignored. The value is widened before it is negated because -INT_MIN does not fit
        // in an int.
        const int n = f.I(8);
        // Only the metafile's own saved states: the caller's stay out of its reach.
        if (ctx && (n >= 0 || -static_cast<int64_t>(n) > ctx->m_depth))
            return true;
        // n is negative here, so adding it lowers the depth: 3 with -2 leaves 1.
        if (RestoreDC(hdc, n) && ctx)
            ctx->m_depth += n;
        return true;
    }
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM: {
        if (!need(type == EMR_SETWORLDTRANSFORM ? 32 : 36))
            return false;
        const XFORM x{f.F(8), f.F(12), f.F(16), f.F(20), f.F(24), f.F(28)};
        if (type == EMR_SETWORLDTRANSFORM)
            SetWorldTransform(hdc, &x);
        else
            ModifyWorldTransform(hdc, &x, f.U(32));
        return true;
    }
    case EMR_SELECTOBJECT: {
        if (!need(12))
            return false;
        if (HGDIOBJ object = ObjectOf(table, count, f.U(8)))
            SelectObject(hdc, object);
        return true;
    }
    case EMR_DELETEOBJECT: {
        if (!need(12))
            return false;
        const uint32_t index = f.U(8);
        // The slot is cleared after the deletion, so the clean-up at the end of RunEmf does not
        // delete the object again. Stock objects fail the index test and are left alone.
        if (table && ValidIndex(index, count)) {
            DeleteTableObject(hdc, table->objectHandle[index]);
            table->objectHandle[index] = nullptr;
        }
        return true;
    }
    case EMR_CREATEPEN: {
        if (!need(28))
            return false;
        StoreObject(hdc, table, count, f.U(8),
                    CreatePen(static_cast<int>(f.U(12)), f.I(16), f.U(24)));
        return true;
    }
    case EMR_CREATEBRUSHINDIRECT: {
        if (!need(24))
            return false;
        // Only solid, null and hatched brushes are fully described by these three fields. Any
        // other style needs more data, so it becomes a solid brush in the given colour.
        LOGBRUSH lb{f.U(12), f.U(16), f.U(20)};
        if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
            lb.lbStyle = BS_SOLID;
        StoreObject(hdc, table, count, f.U(8), CreateBrushIndirect(&lb));
        return true;
    }
    case EMR_EXTCREATEPEN: {
        if (!need(52))
            return false;
        LOGBRUSH lb{f.U(36), f.U(40), f.U(44)};
        if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
            lb.lbStyle = BS_SOLID;
        const uint32_t entries = f.U(48);
        std::vector<DWORD> style;
        // Custom dash lengths are read only for the user style, for 16 at most, and only when they
        // lie in the record.
        if ((f.U(28) & PS_STYLE_MASK) == PS_USERSTYLE && entries <= 16 && f.Has(52, entries * 4))
            for (uint32_t i = 0; i < entries; ++i)
                style.push_back(f.U(52 + 4 * i));
        // A user style without usable dashes falls back to a solid line. The other style bits,
        // such as caps and joins, are kept.
        DWORD penStyle = f.U(28);
        if ((penStyle & PS_STYLE_MASK) == PS_USERSTYLE && style.empty())
            penStyle = (penStyle & ~PS_STYLE_MASK) | PS_SOLID;
        StoreObject(hdc, table, count, f.U(8),
                    ExtCreatePen(penStyle, f.U(32), &lb, static_cast<DWORD>(style.size()),
                                 style.empty() ? nullptr : style.data()));
        return true;
    }
    case EMR_EXTCREATEFONTINDIRECTW:
        CreateFontRecord(hdc, table, count, f);
        return true;
    case EMR_BEGINPATH:
        BeginPath(hdc);
        return true;
    case EMR_ENDPATH:
        EndPath(hdc);
        return true;
    case EMR_CLOSEFIGURE:
        CloseFigure(hdc);
        return true;
    case EMR_FILLPATH:
        FillPath(hdc);
        return true;
    case EMR_STROKEANDFILLPATH:
        StrokeAndFillPath(hdc);
        return true;
    case EMR_STROKEPATH:
        StrokePath(hdc);
        return true;
    case EMR_FLATTENPATH:
        FlattenPath(hdc);
        return true;
    case EMR_WIDENPATH:
        WidenPath(hdc);
        return true;
    case EMR_ABORTPATH:
        AbortPath(hdc);
        return true;
    case EMR_EXTSELECTCLIPRGN:
        SelectClip(hdc, f, ctx);
        return true;
    case EMR_STRETCHDIBITS:
        if (!need(80))
            return false;
        // The destination size stands at the end of this record, at 72 and 76, apart from its
        // position at 24 and 28. The bitmap offsets are at 48.
        Blit(hdc, f, f.I(24), f.I(28), f.I(72), f.I(76), f.I(32), f.I(36), f.I(40), f.I(44), 48,
             f.U(68), f.U(64));
        return true;
    case EMR_BITBLT:
    case EMR_STRETCHBLT: {
        const bool stretch = type == EMR_STRETCHBLT;
        if (!need(stretch ? 108 : 100))
            return false;
        const int cx = f.I(32), cy = f.I(36);
        // A plain blit has no source size of its own, so the destination's is used; the stretched
        // kind adds it at 100 and 104. The rest of the two layouts is the same.
        Blit(hdc, f, f.I(24), f.I(28), cx, cy, f.I(44), f.I(48), stretch ? f.I(100) : cx,
             stretch ? f.I(104) : cy, 84, f.U(40), f.U(80));
        return true;
    }
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
        if (!need(76))
            return false;
        TextRecord(hdc, f, type == EMR_EXTTEXTOUTW);
        return true;
    case EMR_FILLRGN:
    case EMR_FRAMERGN:
    case EMR_PAINTRGN:
    case EMR_INVERTRGN:
        return RegionRecordPlay(hdc, table, count, f, type);
    case EMR_POLYDRAW:
    case EMR_POLYDRAW16:
        if (!need(28))
            return false;
        PolyDrawRecord(hdc, f, type == EMR_POLYDRAW16);
        return true;
    case EMR_MASKBLT:
        if (!need(128))
            return false;
        MaskBltRecord(hdc, f);
        return true;
    case EMR_PLGBLT:
        if (!need(140))
            return false;
        PlgBltRecord(hdc, f);
        return true;
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_CREATEMONOBRUSH:
        if (!need(32))
            return false;
        PatternBrushRecord(hdc, table, count, f, type == EMR_CREATEMONOBRUSH);
        return true;
    case EMR_CREATEPALETTE:
        if (!need(16))
            return false;
        PaletteRecord(hdc, table, count, f, type);
        return true;
    case EMR_SELECTPALETTE:
    case EMR_SETPALETTEENTRIES:
        if (!need(type == EMR_SELECTPALETTE ? 12 : 20))
            return false;
        PaletteRecord(hdc, table, count, f, type);
        return true;
    case EMR_REALIZEPALETTE:
        PaletteRecord(hdc, table, count, f, type);
        return true;
    // Unknown kinds count as played. This lets an enumeration go on past a record that has no case
    // here.
    default:
        return true; // the header, comments, colour management: nothing to draw
    }
}

/// The picture frame of an EMF in its reference device's pixels.
QRectF FramePixels(const BYTE* header)
{
    // The frame is in hundredths of a millimetre, and so is the product mm * 100 below. A device
    // of 1920 pixels over 508 mm has 1920 / 50800 pixels per unit, so a frame edge at 2540 lands
    // on pixel 96.
    const RECT frame{I32(header + 24), I32(header + 28), I32(header + 32), I32(header + 36)};
    const double devX = I32(header + 72), devY = I32(header + 76);
    const double mmX = I32(header + 80), mmY = I32(header + 84);
    if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0 && frame.right > frame.left
        && frame.bottom > frame.top) {
        const double sx = devX / (mmX * 100), sy = devY / (mmY * 100);
        // A frame of whole pixels must come out whole: a scale a rounding error away from 1
        // moves the edges of shapes that lie on half pixels.
        auto snap = [](double v) {
            const double whole = std::round(v);
            return std::abs(v - whole) < 1e-6 ? whole : v;
        };
        const double left = snap(frame.left * sx), top = snap(frame.top * sy);
        // The width is taken from the snapped edges, so the left edge plus the width falls exactly
        // on the snapped right edge.
        return QRectF(left, top, snap(frame.right * sx) - left, snap(frame.bottom * sy) - top);
    }
    // No usable frame: the bounds, which are in device pixels already (their extent in double,
    // as a damaged header's may pass the range of int).
    const double left = I32(header + 8), top = I32(header + 12);
    const double right = I32(header + 16), bottom = I32(header + 20);
    // The bounds include their last pixel, hence the plus one. At least 1 is returned for both
    // sizes because RunEmf divides by them.
    return QRectF(left, top, std::max(1.0, right - left + 1), std::max(1.0, bottom - top + 1));
}

/// Plays (or enumerates, with proc) an EMF on hdc, its frame fitted to rect.
BOOL RunEmf(HDC hdc, const std::vector<BYTE>& bits, HENHMETAFILE handle, const RECT* rect,
            ENHMFENUMPROC proc, LPVOID param)
{
    // The handle count is a 16-bit field at 56. At least one slot is kept, since slot 0 takes the
    // metafile's own handle.
    const UINT count = std::max<UINT>(1, U16(bits.data() + 56));
    std::vector<HGDIOBJ> objects(count);
    objects[0] = handle;
    // HANDLETABLE is just an array of handles, so the vector's storage can stand in for it. The
    // vector is not resized afterwards, which keeps the pointer valid.
    auto* table = reinterpret_cast<HANDLETABLE*>(objects.data());

    PlayContext ctx;
    int saved = 0;
    DC* dc = hdc ? Handle<DC>(hdc) : nullptr;
    if (dc) {
        // Taken before the mapping is reset below, as it describes where the caller's logical
        // units land on the device.
        const QTransform original = LogicalToDevice(dc->m_s);
        const QRectF frame = FramePixels(bits.data());
        QTransform fit;
        if (rect) {
            const double sx = (rect->right - rect->left) / frame.width();
            // The frame's top-left corner has to land on the rectangle's. A frame starting at 20
            // and 200 wide, fitted to 50 to 150, has the scale 0.5 and the shift 50 - 10 = 40, so
            // 20 maps to 50 and 220 to 150.
            const double sy = (rect->bottom - rect->top) / frame.height();
            fit = QTransform(sx, 0, 0, sy, rect->left - frame.left() * sx,
                             rect->top - frame.top() * sy);
        }
        // Everything from here on, the reset mapping included, is undone by the RestoreDC after
        // the loop.
        saved = SaveDC(hdc);
        // World transforms are only accepted in the advanced mode, so it has to be set before the
        // transform is cleared.
        SetGraphicsMode(hdc, GM_ADVANCED);
        ModifyWorldTransform(hdc, nullptr, MWT_IDENTITY);
        SetMapMode(hdc, MM_TEXT);
        SetWindowOrgEx(hdc, 0, 0, nullptr);
        SetViewportOrgEx(hdc, 0, 0, nullptr);
        // The metafile's own mapping starts from a clean state, and this transform is applied
        // after it: first the fit to the rectangle, then the caller's original mapping.
        dc->m_s.m_outer = fit * original;
        ctx.m_outer = dc->m_s.m_outer;
        ctx.m_clip = dc->m_s.m_clip;
    }
    // A callback may play another metafile, so the former context is remembered and put back after
    // the loop.
    PlayContext* const outer = t_context;
    t_context = &ctx;
    BOOL result = TRUE;
    const size_t total = bits.size();
    for (size_t pos = 0; pos + 8 <= total;) {
        const auto* record = reinterpret_cast<const ENHMETARECORD*>(bits.data() + pos);
        const uint32_t n = U32(bits.data() + pos + 4);
        // When enumerating, the callback decides whether a record is played, and a zero from it
        // ends the loop with FALSE. Without a callback the result stays TRUE, even when a record
        // was damaged.
        if (proc) {
            if (!proc(hdc, table, record, static_cast<int>(count),
                      reinterpret_cast<LPARAM>(param))) {
                result = FALSE;
                break;
            }
        } else if (hdc) {
            PlayEmfRecord(hdc, table, count, bits.data() + pos, n, &ctx);
        }
        if (U32(bits.data() + pos) == EMR_EOF)
            break;
        pos += n;
    }
    t_context = outer;
    if (saved)
        RestoreDC(hdc, saved);
    // Deletes what the records created and did not delete. This comes after RestoreDC, so the
    // objects are no longer selected in the DC, and no hdc is needed. Slot 0 is passed over, as it
    // is the metafile itself.
    for (UINT i = 1; i < count; ++i)
        DeleteTableObject(nullptr, objects[i]);
    return result;
}

// The recording DCs and what they record for.
struct Recording
{
    // Selected into the recording DC, so that there is a picture to fall back on when the calls
    // cannot all be described by records.
    HBITMAP m_bitmap = nullptr;
    // The DC's first bitmap, selected again before m_bitmap is read and deleted.
    HGDIOBJ m_old = nullptr;
    RECT m_frame{}; // 0.01 mm
    // Width and height are in pixels at 96 dots per inch, each held to 1 to 8192 by
    // CreateEnhMetaFileA.
    int m_width = 0;
    int m_height = 0;
    // Empty when the metafile is kept only in memory.
    std::string m_file;
};

// Guards both maps, that of the enhanced and that of the Windows recordings. Being a function's
// static, it is made at its first use.
std::mutex& RecordingMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::map<HDC, Recording>& Recordings()
{
    static std::map<HDC, Recording> recordings;
    return recordings;
}

// Windows metafiles being recorded: the records so far and the object slots they fill, which
// the header counts.
struct WmfRecording
{
    std::vector<BYTE> m_records;
    // Marks the slots in use. It does not shrink when an object is deleted, so its size is the
    // highest number of slots needed at one time.
    std::vector<bool> m_slots;
    uint32_t m_maxRecord = 3; // words; META_EOF at least
    std::string m_file;
};

std::map<HDC, WmfRecording>& WmfRecordings()
{
    static std::map<HDC, WmfRecording> recordings;
    return recordings;
}

// These are the records that take a slot in the object table during playback. A kind missing here
// would make the recorded slots differ from the played ones.
bool IsCreateRecord(uint16_t function)
{
    switch (function) {
    case META_CREATEPALETTE:
    case META_DIBCREATEPATTERNBRUSH:
    case META_CREATEPATTERNBRUSH:
    case META_CREATEPENINDIRECT:
    case META_CREATEFONTINDIRECT:
    case META_CREATEBRUSHINDIRECT:
    case META_CREATEREGION:
        return true;
    default:
        return false;
    }
}

// Appends a record when hdc records a Windows metafile; false for any other DC. The ending
// record is left out: closing writes it.
bool RecordWmfRecord(HDC hdc, const BYTE* data, size_t size)
{
    std::lock_guard lock(RecordingMutex());
    auto it = WmfRecordings().find(hdc);
    if (it == WmfRecordings().end())
        return false;
    WmfRecording& r = it->second;
    const uint16_t function = U16(data + 4);
    // Reported as recorded, so that the caller does not try to play it.
    if (function == META_EOF)
        return true;
    r.m_records.insert(r.m_records.end(), data, data + size);
    r.m_maxRecord = std::max(r.m_maxRecord, static_cast<uint32_t>(size / 2));
    // Objects take the lowest free slot, as playback hands them out.
    if (IsCreateRecord(function)) {
        // Objects 0, 1 and 2 with 1 deleted: the next one takes slot 1 again, and the header still
        // counts 3.
        const auto free = std::find(r.m_slots.begin(), r.m_slots.end(), false);
        if (free == r.m_slots.end())
            r.m_slots.push_back(true);
        else
            *free = true;
    } else if (function == META_DELETEOBJECT && size >= 8) {
        // The index follows the 6 bytes of size and function, which is why 8 bytes are needed. An
        // index beyond the slots is ignored.
        const uint16_t index = U16(data + 6);
        if (index < r.m_slots.size())
            r.m_slots[index] = false;
    }
    return true;
}

// The reference device of recorded metafiles: 96 dots per inch exactly.
constexpr SIZE kRefPixels{3840, 2880};
// 1016 mm are 40 inches, and 3840 / 40 = 96; 762 mm are 30 inches, and 2880 / 30 = 96. Whole
// numbers on both sides keep the scale free of rounding.
constexpr SIZE kRefMillimetres{1016, 762};

void PutRecordedHeader(std::vector<BYTE>& out, const Recording& r, uint32_t total, uint32_t records,
                       uint32_t handles)
{
    // The order of the values is the layout of the header: 6 + 4 + 12 values of 4 bytes make
    // exactly kEmfHeaderSize. The bounds include their last pixel, hence the minus ones.
    for (uint32_t v : {uint32_t(EMR_HEADER), kEmfHeaderSize, 0u, 0u,
                       static_cast<uint32_t>(r.m_width - 1), static_cast<uint32_t>(r.m_height - 1)})
        Put32(out, v);
    for (LONG v : {r.m_frame.left, r.m_frame.top, r.m_frame.right, r.m_frame.bottom})
        Put32(out, static_cast<uint32_t>(v));
    for (uint32_t v :
         {uint32_t(ENHMETA_SIGNATURE), 0x10000u, total, records, handles, 0u, 0u, 0u,
          static_cast<uint32_t>(kRefPixels.cx), static_cast<uint32_t>(kRefPixels.cy),
          static_cast<uint32_t>(kRefMillimetres.cx), static_cast<uint32_t>(kRefMillimetres.cy)})
        Put32(out, v);
}

/// The calls drawn into the metafile DC, record by record.
std::vector<BYTE> BuildVectorEmf(const Recording& r, const EmfRecorder& recorder)
{
    // The end record takes 20 bytes. The total must match what is written, since CheckEmf refuses
    // a header that claims more than there is.
    const auto total = static_cast<uint32_t>(kEmfHeaderSize + recorder.Body().size() + 20);
    std::vector<BYTE> out;
    out.reserve(total);
    // The two records added to the recorder's count are the header and the end record.
    PutRecordedHeader(out, r, total, recorder.Count() + 2, EmfRecorder::kHandles);
    out.insert(out.end(), recorder.Body().begin(), recorder.Body().end());
    for (uint32_t v : {uint32_t(EMR_EOF), 20u, 0u, 0u, 20u})
        Put32(out, v);
    return out;
}

/// What was drawn as one picture, for drawing no record describes.
std::vector<BYTE> BuildRecordedEmf(const Recording& r, const std::vector<BYTE>& pixels)
{
    // 32-bit rows need no padding. With sides of at most 8192 the bits take up to 268435456 bytes,
    // which fits in 32 bits.
    const uint32_t stride = static_cast<uint32_t>(r.m_width) * 4;
    const uint32_t bitsSize = stride * static_cast<uint32_t>(r.m_height);
    // The record is its 80 fixed bytes, a 40-byte bitmap header and the pixels. These give the
    // offsets written below: 80 for the header and 120 for the bits.
    const uint32_t blitSize = 80 + 40 + bitsSize;
    const uint32_t total = kEmfHeaderSize + blitSize + 20;
    std::vector<BYTE> out;
    out.reserve(total);
    // Three records: the header, the blit and the end. The only handle is the metafile's own slot.
    PutRecordedHeader(out, r, total, 3, 1);
    // One EMR_STRETCHDIBITS of the picture, bottom-up 32 bits.
    for (uint32_t v : {uint32_t(EMR_STRETCHDIBITS),
                       blitSize,
                       0u,
                       0u,
                       static_cast<uint32_t>(r.m_width - 1),
                       static_cast<uint32_t>(r.m_height - 1),
                       0u,
                       0u,
                       0u,
                       0u,
                       static_cast<uint32_t>(r.m_width),
                       static_cast<uint32_t>(r.m_height),
                       80u,
                       40u,
                       120u,
                       bitsSize,
                       uint32_t(DIB_RGB_COLORS),
                       uint32_t(SRCCOPY),
                       static_cast<uint32_t>(r.m_width),
                       static_cast<uint32_t>(r.m_height)})
        Put32(out, v);
    // The height is positive, so the rows run from the bottom up, as GetDIBits delivered them in
    // CloseEnhMetaFile. 3780 pixels per metre are 96 dots per inch, rounded.
    for (uint32_t v : {40u, static_cast<uint32_t>(r.m_width), static_cast<uint32_t>(r.m_height),
                       1u | (32u << 16), uint32_t(BI_RGB), bitsSize, 3780u, 3780u, 0u, 0u})
        Put32(out, v);
    out.insert(out.end(), pixels.begin(), pixels.end());
    // The end record repeats its size in its last field, which lets a reader find it from the
    // back.
    for (uint32_t v : {uint32_t(EMR_EOF), 20u, 0u, 0u, 20u})
        Put32(out, v);
    return out;
}

// WMF playback.

/// The parameter words of a WMF record (after its size and function), each read only when
/// present.
class Params
{
public:
    // A record shorter than its 6 leading bytes has no parameters, so the count is zero and the
    // data pointer goes unread.
    Params(const BYTE* record, size_t size)
        : m_data(record + 6)
        , m_count(size >= 6 ? (size - 6) / 2 : 0)
    {}
    bool Has(size_t words) const { return words <= m_count; }
    int16_t operator[](size_t i) const
    {
        // A missing word reads as 0. Callers that must tell a missing word from a zero ask Has
        // first.
        return i < m_count ? static_cast<int16_t>(U16(m_data + 2 * i)) : 0;
    }
    uint32_t Dword(size_t i) const
    {
        // The low word comes first. Both halves are made unsigned before they are joined, or a
        // negative low word would fill the upper half with ones.
        return static_cast<uint16_t>((*this)[i])
               | static_cast<uint32_t>(static_cast<uint16_t>((*this)[i + 1])) << 16;
    }
    // Only works out an address; ByteCount tells how much may be read from there.
    const BYTE* Bytes(size_t word) const { return m_data + 2 * word; }
    size_t ByteCount(size_t fromWord) const
    {
        return fromWord <= m_count ? (m_count - fromWord) * 2 : 0;
    }

private:
    const BYTE* m_data;
    size_t m_count;
};

// An object slot taken by a record whose object this player does not make (a palette).
HGDIOBJ const kPlaceholder = reinterpret_cast<HGDIOBJ>(uintptr_t(1));

/// Puts a new object in the lowest free slot of the table, as WMF object indexes expect.
void AddWmfObject(HANDLETABLE* table, UINT count, HGDIOBJ object)
{
    for (UINT i = 0; table && i < count; ++i)
        if (!table->objectHandle[i]) {
            // A null object still takes its slot, by way of the placeholder. Left empty, the slot
            // would go to the next object and every later index would point to the wrong one.
            table->objectHandle[i] = object ? object : kPlaceholder;
            return;
        }
    // With a full table, or none, the object has no owner left and is deleted here.
    if (object)
        DeleteObject(object);
}

bool IsPlaceholder(HGDIOBJ object)
{
    return object == kPlaceholder;
}

void WmfText(HDC hdc, const Params& p, bool extended)
{
    int x, y, length;
    UINT options = 0;
    RECT rc{};
    size_t stringWord;
    if (extended) {
        // The extended record begins with the position, the length and the options. The rectangle
        // is there only when an option asks for it, and it moves the string from word 4 to word 8.
        y = p[0];
        x = p[1];
        length = static_cast<uint16_t>(p[2]);
        options = static_cast<uint16_t>(p[3]);
        stringWord = 4;
        if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
            rc = RECT{p[4], p[5], p[6], p[7]};
            stringWord = 8;
        }
    } else {
        length = static_cast<uint16_t>(p[0]);
        stringWord = 1;
        // The string is padded to whole words and the position follows it. 5 characters take 3
        // words, so y is word 4 and x is word 5.
        const size_t after = stringWord + (static_cast<size_t>(length) + 1) / 2;
        if (!p.Has(after + 2))
            return;
        y = p[after];
        x = p[after + 1];
    }
    // The length comes from the record, so the bytes have to be there before the string is read.
    if (p.ByteCount(stringWord) < static_cast<size_t>(length))
        return;
    const std::u16string text = platform::Utf16FromCp1252(
        std::string_view(reinterpret_cast<const char*>(p.Bytes(stringWord)), length));
    std::vector<INT> dx;
    const size_t dxWord = stringWord + (static_cast<size_t>(length) + 1) / 2;
    // Distances are optional: they are used only if the record has one for each character and the
    // conversion kept the number of characters. Otherwise the font's own widths apply.
    if (extended && p.Has(dxWord + length) && text.size() == static_cast<size_t>(length)) {
        for (int i = 0; i < length; ++i)
            dx.push_back(p[dxWord + i]);
    }
    ExtTextOutW(hdc, x, y, options, (options & (ETO_OPAQUE | ETO_CLIPPED)) ? &rc : nullptr,
                reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<UINT>(text.size()),
                dx.empty() ? nullptr : dx.data());
}

void WmfStretchDib(HDC hdc, const Params& p, bool dibStretchBlt)
{
    // DIBSTRETCHBLT has no colour usage word; without a bitmap it is a pattern fill.
    const DWORD rop = p.Dword(0);
    // The word where the shared part starts: after the two words of the operation, and after the
    // usage word if there is one. From there both kinds have the same eight values, sizes and
    // positions with the vertical one first.
    const size_t first = dibStretchBlt ? 2 : 3;
    const UINT usage = dibStretchBlt ? DIB_RGB_COLORS : static_cast<uint16_t>(p[2]);
    if (!p.Has(first + 8))
        return;
    const int srcH = p[first], srcW = p[first + 1], ySrc = p[first + 2], xSrc = p[first + 3];
    const int dstH = p[first + 4], dstW = p[first + 5], yDst = p[first + 6], xDst = p[first + 7];
    const size_t dibWord = first + 8;
    if (dibStretchBlt && p.ByteCount(dibWord) <= 2) {
        if (p.Has(dibWord + 2))
            PatBlt(hdc, p[dibWord + 1], p[dibWord], p[dibWord - 1], p[dibWord - 2], rop);
        return;
    }
    const BYTE* dib = p.Bytes(dibWord);
    const size_t bytes = p.ByteCount(dibWord);
    // DibInfoSize reads the first 40 bytes without a check, so they have to be there.
    if (bytes < sizeof(BITMAPINFOHEADER))
        return;
    const uint64_t infoSize = DibInfoSize(dib, usage);
    // The pixels start where the colours end, so the bytes left after infoSize are all that
    // CheckDib may count on for them.
    if (infoSize > bytes || !CheckDib(dib, infoSize, usage, bytes - infoSize))
        return;
    const AlignedInfo info(dib, static_cast<size_t>(infoSize));
    StretchDIBits(hdc, xDst, yDst, dstW, dstH, xSrc, ySrc, srcW, srcH, dib + infoSize, info.Get(),
                  usage, rop);
}

bool PlayWmfRecord(HDC hdc, HANDLETABLE* table, UINT count, const BYTE* data, size_t size)
{
    if (size < 6)
        return false;
    const uint64_t declared = static_cast<uint64_t>(U32(data)) * 2;
    // A declared size below 3 words could not even hold the size and the function.
    if (declared < 6)
        return false;
    const size_t length = static_cast<size_t>(std::min<uint64_t>(declared, size));
    const Params p(data, length);
    const uint16_t function = U16(data + 4);
    // Finds the object in a slot, or null for a bad index or an empty slot. The placeholder also
    // comes back as null, so that it does not reach a GDI call as a handle.
    auto object = [&](int index) -> HGDIOBJ {
        if (!table || index < 0 || static_cast<UINT>(index) >= count)
            return nullptr;
        HGDIOBJ h = table->objectHandle[index];
        return IsPlaceholder(h) ? nullptr : h;
    };
    switch (function) {
    case META_SETBKCOLOR:
        if (p.Has(2))
            SetBkColor(hdc, p.Dword(0));
        break;
    case META_SETTEXTCOLOR:
        if (p.Has(2))
            SetTextColor(hdc, p.Dword(0));
        break;
    case META_SETBKMODE:
    case META_SETMAPMODE:
    case META_SETROP2:
    case META_SETPOLYFILLMODE:
    case META_SETSTRETCHBLTMODE:
    case META_SETTEXTALIGN: {
        if (!p.Has(1))
            return false;
        // Taken as unsigned, so a word above 32767 does not turn negative.
        const int v = static_cast<uint16_t>(p[0]);
        if (function == META_SETBKMODE)
            SetBkMode(hdc, v);
        else if (function == META_SETMAPMODE)
            SetMapMode(hdc, v);
        else if (function == META_SETROP2)
            SetROP2(hdc, v);
        else if (function == META_SETPOLYFILLMODE)
            SetPolyFillMode(hdc, v);
        else if (function == META_SETSTRETCHBLTMODE)
            SetStretchBltMode(hdc, v);
        else
            SetTextAlign(hdc, static_cast<UINT>(v));
        break;
    }
    case META_SETWINDOWORG:
    case META_SETWINDOWEXT:
    case META_SETVIEWPORTORG:
    case META_SETVIEWPORTEXT:
    case META_OFFSETWINDOWORG:
    case META_OFFSETVIEWPORTORG:
    case META_LINETO:
    case META_MOVETO: {
        if (!p.Has(2))
            return false;
        const int y = p[0], x = p[1]; // WMF stores its parameters last first
        if (function == META_SETWINDOWORG)
            SetWindowOrgEx(hdc, x, y, nullptr);
        else if (function == META_SETWINDOWEXT)
            SetWindowExtEx(hdc, x, y, nullptr);
        else if (function == META_SETVIEWPORTORG)
            SetViewportOrgEx(hdc, x, y, nullptr);
        else if (function == META_SETVIEWPORTEXT)
            SetViewportExtEx(hdc, x, y, nullptr);
        else if (function == META_OFFSETWINDOWORG)
            OffsetWindowOrgEx(hdc, x, y, nullptr);
        else if (function == META_OFFSETVIEWPORTORG)
            OffsetViewportOrgEx(hdc, x, y, nullptr);
        else if (function == META_LINETO)
            LineTo(hdc, x, y);
        else
            MoveToEx(hdc, x, y, nullptr);
        break;
    }
    case META_EXCLUDECLIPRECT:
    case META_INTERSECTCLIPRECT:
    case META_ELLIPSE:
    case META_RECTANGLE: {
        if (!p.Has(4))
            return false;
        // The same reversed order as for points: bottom, right, top, left. These boxes already
        // exclude their right and bottom edges, so nothing is added, unlike in the EMF records.
        const int bottom = p[0], right = p[1], top = p[2], left = p[3];
        if (function == META_EXCLUDECLIPRECT)
            ExcludeClipRect(hdc, left, top, right, bottom);
        else if (function == META_INTERSECTCLIPRECT)
            IntersectClipRect(hdc, left, top, right, bottom);
        else if (function == META_ELLIPSE)
            Ellipse(hdc, left, top, right, bottom);
        else
            Rectangle(hdc, left, top, right, bottom);
        break;
    }
    case META_ROUNDRECT:
        if (!p.Has(6))
            return false;
        // Reversed as well: the corner's height and width come first in the record, then the box
        // from the bottom to the left.
        RoundRect(hdc, p[5], p[4], p[3], p[2], p[1], p[0]);
        break;
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
        if (!p.Has(8))
            return false;
        // Turning the eight words round gives the order the three functions share: the box, the
        // start point, the end point.
        const int args[8] = {p[7], p[6], p[5], p[4], p[3], p[2], p[1], p[0]};
        auto* figure = function == META_ARC ? Arc : function == META_PIE ? Pie : Chord;
        figure(hdc, args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
        break;
    }
    case META_SETPIXEL:
        if (!p.Has(4))
            return false;
        SetPixelV(hdc, p[3], p[2], p.Dword(0));
        break;
    case META_POLYGON:
    case META_POLYLINE: {
        // A record with no count word gives -1 and is refused. A count of zero is valid and draws
        // an empty figure.
        const int n = p.Has(1) ? static_cast<uint16_t>(p[0]) : -1;
        if (n < 0 || !p.Has(1 + 2 * static_cast<size_t>(n)))
            return false;
        std::vector<POINT> points(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            points[i] = POINT{p[1 + 2 * i], p[2 + 2 * i]};
        if (function == META_POLYGON)
            Polygon(hdc, points.data(), n);
        else
            Polyline(hdc, points.data(), n);
        break;
    }
    case META_POLYPOLYGON: {
        const int polys = p.Has(1) ? static_cast<uint16_t>(p[0]) : 0;
        if (polys <= 0 || !p.Has(1 + static_cast<size_t>(polys)))
            return false;
        std::vector<INT> counts(static_cast<size_t>(polys));
        size_t total = 0;
        for (int i = 0; i < polys; ++i)
            total += counts[i] = static_cast<uint16_t>(p[1 + i]);
        // The points come after the count word and one word for each polygon. Their total must fit
        // in the record before the vector is sized; each count is at most 65535.
        const size_t first = 1 + static_cast<size_t>(polys);
        if (!p.Has(first + 2 * total))
            return false;
        std::vector<POINT> points(total);
        for (size_t i = 0; i < total; ++i)
            points[i] = POINT{p[first + 2 * i], p[first + 2 * i + 1]};
        PolyPolygon(hdc, points.data(), counts.data(), polys);
        break;
    }
    case META_TEXTOUT:
    case META_EXTTEXTOUT:
        if (!p.Has(function == META_TEXTOUT ? 1 : 4))
            return false;
        WmfText(hdc, p, function == META_EXTTEXTOUT);
        break;
    case META_SAVEDC:
        SaveDC(hdc);
        break;
    case META_RESTOREDC:
        if (p.Has(1) && p[0] < 0)
            RestoreDC(hdc, p[0]);
        break;
    case META_SELECTOBJECT:
    case META_SELECTCLIPREGION:
        if (!p.Has(1))
            return false;
        if (HGDIOBJ h = object(static_cast<uint16_t>(p[0]))) {
            // The same table holds regions, and a region is applied as the clip. The object's own
            // type decides that, not the kind of the record.
            if (GetObjectType(h) == OBJ_REGION)
                SelectClipRgn(hdc, static_cast<HRGN>(h));
            else
                SelectObject(hdc, h);
        }
        break;
    case META_DELETEOBJECT:
        if (!p.Has(1))
            return false;
        if (table && static_cast<uint16_t>(p[0]) < count) {
            // A reference to the slot, so that clearing it frees the slot for the next object. The
            // placeholder is only cleared, as there is nothing behind it to delete.
            HGDIOBJ& h = table->objectHandle[static_cast<uint16_t>(p[0])];
            if (!IsPlaceholder(h))
                DeleteTableObject(hdc, h);
            h = nullptr;
        }
        break;
    case META_CREATEPENINDIRECT:
        if (!p.Has(5))
            return false;
        // Only the low byte of the style is used. The width is a point of two words, of which the
        // first counts, so the colour starts at word 3.
        AddWmfObject(table, count, CreatePen(static_cast<uint16_t>(p[0]) & 0xFF, p[1], p.Dword(3)));
        break;
    case META_CREATEBRUSHINDIRECT: {
        if (!p.Has(4))
            return false;
        // As for EMF brushes, a style that these fields cannot describe becomes solid.
        LOGBRUSH lb{static_cast<uint16_t>(p[0]), p.Dword(1), static_cast<uint16_t>(p[3])};
        if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
            lb.lbStyle = BS_SOLID;
        AddWmfObject(table, count, CreateBrushIndirect(&lb));
        break;
    }
    case META_CREATEFONTINDIRECT: {
        if (!p.Has(9))
            return false;
        LOGFONTA lf{};
        lf.lfHeight = p[0];
        lf.lfWidth = p[1];
        lf.lfEscapement = p[2];
        lf.lfOrientation = p[3];
        lf.lfWeight = p[4];
        const BYTE* b = p.Bytes(5);
        lf.lfItalic = b[0];
        lf.lfUnderline = b[1];
        lf.lfStrikeOut = b[2];
        lf.lfCharSet = b[3];
        lf.lfOutPrecision = b[4];
        lf.lfClipPrecision = b[5];
        lf.lfQuality = b[6];
        lf.lfPitchAndFamily = b[7];
        // The face name takes the rest of the record, and it need not end in a zero. The search
        // for one is held to the bytes present and to what the structure can store.
        const size_t faceBytes = std::min<size_t>(p.ByteCount(9), LF_FACESIZE - 1);
        const std::string face(reinterpret_cast<const char*>(p.Bytes(9)),
                               strnlen(reinterpret_cast<const char*>(p.Bytes(9)), faceBytes));
        const std::string utf8 = platform::Utf8FromUtf16(platform::Utf16FromCp1252(face));
        std::strncpy(lf.lfFaceName, utf8.c_str(), LF_FACESIZE - 1);
        AddWmfObject(table, count, CreateFontIndirectA(&lf));
        break;
    }
    case META_CREATEREGION: {
        if (!p.Has(11))
            return false;
        // Only the bounding box, words 7 to 10, is used: the region becomes a plain rectangle.
        AddWmfObject(table, count, CreateRectRgn(p[7], p[8], p[9], p[10]));
        break;
    }
    case META_DIBCREATEPATTERNBRUSH: {
        HGDIOBJ brush = nullptr;
        const UINT usage = p.Has(2) ? static_cast<uint16_t>(p[1]) : 0;
        const size_t bytes = p.ByteCount(2);
        if (bytes >= sizeof(BITMAPINFOHEADER)) {
            // The pixels follow the header and colours: the whole must lie in the record.
            const BYTE* dib = p.Bytes(2);
            const uint64_t info = DibInfoSize(dib, usage);
            if (info <= bytes && CheckDib(dib, info, usage, bytes - info))
                brush = CreateDIBPatternBrushPt(dib, usage);
        }
        // When the pattern cannot be read, a gray brush takes its slot, so that the record still
        // gives something to paint with and later indexes stay right.
        AddWmfObject(table, count, brush ? brush : CreateSolidBrush(RGB(128, 128, 128)));
        break;
    }
    case META_CREATEPALETTE:
    case META_CREATEPATTERNBRUSH:
        // They take a slot, which later indexes count on.
        AddWmfObject(table, count,
                     function == META_CREATEPATTERNBRUSH ? CreateSolidBrush(RGB(128, 128, 128))
                                                         : nullptr);
        break;
    case META_STRETCHDIB:
    case META_DIBSTRETCHBLT:
        WmfStretchDib(hdc, p, function == META_DIBSTRETCHBLT);
        break;
    default:
        break;
    }
    return true;
}

BOOL RunWmf(HDC hdc, const std::vector<BYTE>& bits, MFENUMPROC proc, LPARAM param)
{
    // The header's object count sets the size of the table. The vector has at least one element so
    // that its pointer is usable, but the records are held to count.
    const UINT count = U16(bits.data() + 10);
    std::vector<HGDIOBJ> objects(std::max<UINT>(count, 1));
    auto* table = reinterpret_cast<HANDLETABLE*>(objects.data());
    const int saved = hdc ? SaveDC(hdc) : 0;
    BOOL result = TRUE;
    for (size_t pos = kWmfHeaderSize; pos + 6 <= bits.size();) {
        const size_t n = static_cast<size_t>(U32(bits.data() + pos)) * 2;
        // A record of at least 6 bytes keeps the loop moving, and one that runs past the data ends
        // it.
        if (n < 6 || n > bits.size() - pos)
            break;
        // The callback's type wants a record it may write to, so const is cast away. The bytes are
        // the copy that PlayMetaFile or EnumMetaFile made, so the stored metafile does not change.
        auto* record = reinterpret_cast<METARECORD*>(const_cast<BYTE*>(bits.data() + pos));
        if (proc) {
            if (!proc(hdc, table, record, static_cast<int>(count), param)) {
                result = FALSE;
                break;
            }
        } else if (hdc) {
            PlayWmfRecord(hdc, table, count, bits.data() + pos, n);
        }
        if (U16(bits.data() + pos + 4) == META_EOF)
            break;
        pos += n;
    }
    // The caller's state comes back first, which takes the table's objects out of the DC. After
    // that they can be deleted.
    if (saved)
        RestoreDC(hdc, saved);
    for (HGDIOBJ h : objects)
        if (h && !IsPlaceholder(h))
            DeleteObject(h);
    return result;
}

} // namespace
} // namespace platform::internal

using namespace platform::internal;

HENHMETAFILE WINAPI SetEnhMetaFileBits(UINT nSize, const BYTE* pb)
{
    // The one way in for enhanced metafiles, from memory, from a file, from a copy or from a
    // recording. Only the checked length is kept, so the bytes may be followed by others.
    const size_t length = CheckEmf(pb, nSize);
    if (!length) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto* emf = new EnhMetafile;
    emf->m_bits.assign(pb, pb + length);
    return static_cast<HENHMETAFILE>(Register(emf));
}

HENHMETAFILE WINAPI GetEnhMetaFileA(LPCSTR lpName)
{
    const std::vector<BYTE> bytes = ReadWholeFile(lpName);
    if (bytes.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // A file that can be read but holds no valid EMF fails here, with the error for invalid data
    // instead of the one for a missing file.
    return SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
}

UINT WINAPI GetEnhMetaFileBits(HENHMETAFILE hEMF, UINT nSize, LPBYTE lpData)
{
    auto* emf = Handle<EnhMetafile>(hEMF);
    if (!emf)
        return 0;
    // A null buffer asks for the size. Otherwise as much as fits is copied, and the number of
    // copied bytes returned, so a short buffer gets a part and no error.
    const UINT size = static_cast<UINT>(emf->m_bits.size());
    if (!lpData)
        return size;
    const UINT n = std::min(size, nSize);
    std::memcpy(lpData, emf->m_bits.data(), n);
    return n;
}

UINT WINAPI GetEnhMetaFileHeader(HENHMETAFILE hemf, UINT nSize, LPENHMETAHEADER lpEnhMetaHeader)
{
    auto* emf = Handle<EnhMetafile>(hemf);
    if (!emf)
        return 0;
    // A header may be shorter than the structure or longer. Only the bytes that both have are
    // copied, and CheckEmf has made sure that the data holds the whole header.
    const UINT size = std::min<UINT>(U32(emf->m_bits.data() + 4), sizeof(ENHMETAHEADER));
    if (!lpEnhMetaHeader)
        return size;
    ENHMETAHEADER header{};
    std::memcpy(&header, emf->m_bits.data(), size);
    const UINT n = std::min(nSize, size);
    std::memcpy(lpEnhMetaHeader, &header, n);
    return n;
}

HENHMETAFILE WINAPI CopyEnhMetaFileA(HENHMETAFILE hEnh, LPCSTR lpFileName)
{
    auto* emf = Handle<EnhMetafile>(hEnh);
    if (!emf)
        return nullptr;
    // The file is written only when a name is given, and a failed write gives no handle. The new
    // metafile has its own copy of the bytes.
    if (lpFileName && !WriteWholeFile(lpFileName, emf->m_bits)) {
        SetLastError(ERROR_CANNOT_MAKE);
        return nullptr;
    }
    return SetEnhMetaFileBits(static_cast<UINT>(emf->m_bits.size()), emf->m_bits.data());
}

BOOL WINAPI DeleteEnhMetaFile(HENHMETAFILE hmf)
{
    auto* emf = Handle<EnhMetafile>(hmf);
    if (!emf)
        return FALSE;
    // Withdrawn from the handles first, then freed.
    Unregister(emf);
    delete emf;
    return TRUE;
}

BOOL WINAPI PlayEnhMetaFile(HDC hdc, HENHMETAFILE hmf, const RECT* lprect)
{
    auto* emf = Handle<EnhMetafile>(hmf);
    if (!emf || !Handle<DC>(hdc) || !lprect)
        return FALSE;
    const std::vector<BYTE> bits = emf->m_bits; // a record may not delete what is being played
    return RunEmf(hdc, bits, hmf, lprect, nullptr, nullptr);
}

BOOL WINAPI EnumEnhMetaFile(HDC hdc, HENHMETAFILE hmf, ENHMFENUMPROC proc, LPVOID param,
                            const RECT* lpRect)
{
    auto* emf = Handle<EnhMetafile>(hmf);
    // The DC may be left out, and then no rectangle is needed either. With a DC both must be
    // valid, because the frame is fitted to the rectangle.
    if (!emf || !proc || (hdc && (!Handle<DC>(hdc) || !lpRect)))
        return FALSE;
    // Copied for the same reason as in PlayEnhMetaFile: the callback could delete the metafile
    // while it runs.
    const std::vector<BYTE> bits = emf->m_bits;
    return RunEmf(hdc, bits, hmf, lpRect, proc, param);
}

BOOL WINAPI PlayEnhMetaFileRecord(HDC hdc, LPHANDLETABLE pht, const ENHMETARECORD* pmr, UINT cht)
{
    if (!hdc || !pmr || pmr->nSize < 8)
        return FALSE;
    // With the context of the running playback, the record meets the same limits and clip mapping
    // as it does in PlayEnhMetaFile. Called outside a playback, it works without them.
    return PlayEmfRecord(hdc, pht, cht, reinterpret_cast<const BYTE*>(pmr), pmr->nSize, t_context)
               ? TRUE
               : FALSE;
}

HDC WINAPI CreateEnhMetaFileA(HDC hdc, LPCSTR lpFilename, const RECT* lprc, LPCSTR)
{
    Recording r;
    // An empty or reversed frame is treated like a missing one.
    if (lprc && lprc->right > lprc->left && lprc->bottom > lprc->top) {
        r.m_frame = *lprc;
    } else {
        const int width = hdc ? GetDeviceCaps(hdc, HORZRES) : 0;
        const int height = hdc ? GetDeviceCaps(hdc, VERTRES) : 0;
        // Without a frame, the size of the reference DC is used, turned from pixels at 96 dots per
        // inch into hundredths of a millimetre: 1920 pixels become 1920 * 2540 / 96 = 50800.
        r.m_frame = RECT{0, 0, std::max(1, width) * 2540 / 96, std::max(1, height) * 2540 / 96};
    }
    // The picture is kept at 96 dots per inch, within what a bitmap may hold.
    const int64_t w = (static_cast<int64_t>(r.m_frame.right) - r.m_frame.left) * 96 / 2540;
    const int64_t h = (static_cast<int64_t>(r.m_frame.bottom) - r.m_frame.top) * 96 / 2540;
    // The frame itself is not changed by the clamp; only the size of the picture is.
    r.m_width = static_cast<int>(std::clamp<int64_t>(w, 1, 8192));
    r.m_height = static_cast<int>(std::clamp<int64_t>(h, 1, 8192));
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return nullptr;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = r.m_width;
    bmi.bmiHeader.biHeight = r.m_height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    r.m_bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!r.m_bitmap) {
        DeleteDC(dc);
        return nullptr;
    }
    r.m_old = SelectObject(dc, r.m_bitmap);
    // The picture starts white. The recorder is attached after this fill, so the fill does not
    // become part of the recorded drawing.
    PatBlt(dc, 0, 0, r.m_width, r.m_height, WHITENESS);
    StartRecorder(dc, SIZE{r.m_width, r.m_height});
    if (lpFilename)
        r.m_file = lpFilename;
    std::lock_guard lock(RecordingMutex());
    // The DC is listed last, when everything else has worked. CloseEnhMetaFile knows a recording
    // DC only by this entry.
    Recordings()[dc] = r;
    return dc;
}

HENHMETAFILE WINAPI CloseEnhMetaFile(HDC hdc)
{
    Recording r;
    {
        std::lock_guard lock(RecordingMutex());
        // The entry is taken out under the lock, so a second close of the same DC finds nothing
        // and returns null. The slower work below runs without the lock.
        auto it = Recordings().find(hdc);
        if (it == Recordings().end())
            return nullptr;
        r = it->second;
        Recordings().erase(it);
    }
    // Stopped before the DC is touched again, so that the clean-up below is not recorded.
    const std::unique_ptr<EmfRecorder> recorder = StopRecorder(hdc);
    // GetDIBits wants a bitmap that is not selected into a DC, and neither can it be deleted while
    // it is.
    SelectObject(hdc, r.m_old);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = r.m_width;
    bmi.bmiHeader.biHeight = r.m_height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    std::vector<BYTE> pixels(static_cast<size_t>(r.m_width) * r.m_height * 4);
    GetDIBits(hdc, r.m_bitmap, 0, static_cast<UINT>(r.m_height), pixels.data(), &bmi,
              DIB_RGB_COLORS);
    DeleteObject(r.m_bitmap);
    DeleteDC(hdc);
    // The recorded calls are preferred, as they scale without loss. When there is no recorder, or
    // it reports that something could not be described, the picture takes their place.
    const std::vector<BYTE> emf =
        recorder && !recorder->Lossy() ? BuildVectorEmf(r, *recorder) : BuildRecordedEmf(r, pixels);
    // When the file cannot be written the recording is lost, as its DC and bitmap are already
    // gone.
    if (!r.m_file.empty() && !WriteWholeFile(r.m_file.c_str(), emf)) {
        SetLastError(ERROR_CANNOT_MAKE);
        return nullptr;
    }
    return SetEnhMetaFileBits(static_cast<UINT>(emf.size()), emf.data());
}

HMETAFILE WINAPI SetMetaFileBitsEx(UINT cbBuffer, const BYTE* lpData)
{
    // Only the checked length is kept. Data with a placeable header does not pass, because its
    // first word is not a plain metafile's type.
    const size_t length = CheckWmf(lpData, cbBuffer);
    if (!length) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto* wmf = new WinMetafile;
    wmf->m_bits.assign(lpData, lpData + length);
    return static_cast<HMETAFILE>(Register(wmf));
}

HMETAFILE WINAPI GetMetaFileA(LPCSTR lpName)
{
    const std::vector<BYTE> bytes = ReadWholeFile(lpName);
    if (bytes.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return SetMetaFileBitsEx(static_cast<UINT>(bytes.size()), bytes.data());
}

UINT WINAPI GetMetaFileBitsEx(HMETAFILE hMF, UINT cbBuffer, LPVOID lpData)
{
    auto* wmf = Handle<WinMetafile>(hMF);
    if (!wmf)
        return 0;
    // Works like GetEnhMetaFileBits: a null buffer asks for the size, and a short one gets only
    // the first bytes.
    const UINT size = static_cast<UINT>(wmf->m_bits.size());
    if (!lpData)
        return size;
    const UINT n = std::min(size, cbBuffer);
    std::memcpy(lpData, wmf->m_bits.data(), n);
    return n;
}

BOOL WINAPI DeleteMetaFile(HMETAFILE hmf)
{
    auto* wmf = Handle<WinMetafile>(hmf);
    if (!wmf)
        return FALSE;
    Unregister(wmf);
    delete wmf;
    return TRUE;
}

BOOL WINAPI PlayMetaFile(HDC hdc, HMETAFILE hmf)
{
    auto* wmf = Handle<WinMetafile>(hmf);
    if (!wmf || !Handle<DC>(hdc))
        return FALSE;
    // A copy is played, so that the bytes stay valid even if the metafile is deleted meanwhile.
    const std::vector<BYTE> bits = wmf->m_bits;
    return RunWmf(hdc, bits, nullptr, 0);
}

BOOL WINAPI EnumMetaFile(HDC hdc, HMETAFILE hmf, MFENUMPROC proc, LPARAM param)
{
    auto* wmf = Handle<WinMetafile>(hmf);
    // The DC is optional when enumerating; without one nothing is saved or restored, and the
    // callback gets a null hdc.
    if (!wmf || !proc || (hdc && !Handle<DC>(hdc)))
        return FALSE;
    const std::vector<BYTE> bits = wmf->m_bits;
    return RunWmf(hdc, bits, proc, param);
}

BOOL WINAPI PlayMetaFileRecord(HDC hdc, LPHANDLETABLE lpHandleTable, LPMETARECORD lpMR, UINT noObjs)
{
    // The size counts words, so 3 are the 6 leading bytes. The upper limit keeps the doubled size
    // within 32 bits.
    if (!hdc || !lpMR || lpMR->rdSize < 3 || lpMR->rdSize > (1u << 30))
        return FALSE;
    // A DC made by CreateMetaFileA takes the record into its metafile, and nothing is drawn. For
    // any other DC the record is played.
    if (RecordWmfRecord(hdc, reinterpret_cast<const BYTE*>(lpMR),
                        static_cast<size_t>(lpMR->rdSize) * 2))
        return TRUE;
    return PlayWmfRecord(hdc, lpHandleTable, noObjs, reinterpret_cast<const BYTE*>(lpMR),
                         static_cast<size_t>(lpMR->rdSize) * 2)
               ? TRUE
               : FALSE;
}

HDC WINAPI CreateMetaFileA(LPCSTR lpName)
{
    // A DC of its own, so that enumerating into it finds a valid DC.
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return nullptr;
    WmfRecording r;
    if (lpName)
        r.m_file = lpName;
    std::lock_guard lock(RecordingMutex());
    // With this entry, PlayMetaFileRecord on the DC appends its record to the recording, until
    // CloseMetaFile removes the entry.
    WmfRecordings()[dc] = std::move(r);
    return dc;
}

HMETAFILE WINAPI CloseMetaFile(HDC hdc)
{
    WmfRecording r;
    {
        std::lock_guard lock(RecordingMutex());
        auto it = WmfRecordings().find(hdc);
        // A DC that is not recording, or was closed before, gives null and is not deleted.
        if (it == WmfRecordings().end())
            return nullptr;
        r = std::move(it->second);
        WmfRecordings().erase(it);
    }
    DeleteDC(hdc);
    std::vector<BYTE> bytes;
    const auto put16 = [&bytes](uint16_t v) {
        bytes.push_back(static_cast<BYTE>(v & 0xFF));
        bytes.push_back(static_cast<BYTE>(v >> 8));
    };
    // The size in words of the header, the records and the 6 bytes of the end record. With no
    // records this is (18 + 0 + 6) / 2 = 12.
    const uint32_t words = static_cast<uint32_t>((kWmfHeaderSize + r.m_records.size() + 6) / 2);
    put16(1); // in memory
    put16(kWmfHeaderSize / 2);
    put16(0x0300);
    Put32(bytes, words);
    // The number of slots ever needed at once, not of objects made. RunWmf sizes its table by it.
    put16(static_cast<uint16_t>(r.m_slots.size()));
    Put32(bytes, r.m_maxRecord);
    put16(0);
    bytes.insert(bytes.end(), r.m_records.begin(), r.m_records.end());
    // The end record is 3 words long: two for its size, one for its function. RecordWmfRecord
    // leaves out those that are passed in, so there is just this one.
    Put32(bytes, 3);
    put16(META_EOF);
    if (!r.m_file.empty() && !WriteWholeFile(r.m_file.c_str(), bytes)) {
        SetLastError(ERROR_CANNOT_MAKE);
        return nullptr;
    }
    // The new bytes go through the same check as foreign ones, so a recorded record with a wrong
    // size makes this return null.
    return SetMetaFileBitsEx(static_cast<UINT>(bytes.size()), bytes.data());
}
