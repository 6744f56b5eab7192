/*
 * Draws GDI block transfers, alpha blends and gradients in software on the QImage behind a DC, and
 * copies DIB rows into and out of bitmaps. The BitBlt family first offers the call to a metafile
 * recorder, then goes through Stretch, which maps logical corners to device pixels and wraps the
 * source DC's image in a Source, to Transfer, which combines pattern, source and destination pixel
 * by pixel under the clip. DIB calls reach Transfer through DibTransfer with a temporary bitmap,
 * while AlphaBlend and GradientFill run their own pixel loops. Rectangles and clips are in device
 * coordinates, and adding the DC's m_origin gives the surface pixel. A bitmap selected into a
 * memory DC is pulled before its pixels are used and pushed after they are written.
 */
#include "EmfRecorder.h"
#include "Gdi.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace platform::internal {
QBrush MakeQBrush(DC& dc, Brush* brush);
} // namespace platform::internal

using namespace platform::internal;

namespace {

// The far corner of a box from its origin and extent, held to int: a damaged metafile's
// extent may carry it past the range.
int End(int origin, int extent)
{
    // The sum is formed in 64 bits, so the addition itself cannot overflow: origin 2147483000 with
    // extent 1000 gives INT_MAX instead of wrapping to a negative corner.
    return static_cast<int>(std::clamp(static_cast<long long>(origin) + extent,
                                       static_cast<long long>(INT_MIN),
                                       static_cast<long long>(INT_MAX)));
}

// The operation code sits in bits 16 to 23. Shifting by 2 lays each result bit for S=1 over its
// partner for S=0, and any difference means the source matters. SRCCOPY (0xCC) shifted is 0x33 and
// differs in every masked bit; PATCOPY (0xF0) shifted is 0x3C and agrees in all of them.
bool UsesSource(DWORD rop)
{
    return (((rop >> 2) ^ rop) & 0x330000) != 0;
}

// The same test with the P=1 half of the code (bits 4 to 7) laid over the P=0 half. 0xF0 against
// 0x0F differs, so PATCOPY needs the brush; 0xCC against 0x0C agrees in the low four bits, so
// SRCCOPY does not.
bool UsesPattern(DWORD rop)
{
    return (((rop >> 4) ^ rop) & 0x0F0000) != 0;
}

// A ternary raster operation on whole pixels: bit i of the operation code says what a
// destination bit becomes for pattern, source and destination bits (P<<2 | S<<1 | D) = i.
inline DWORD ApplyRop3(BYTE code, DWORD p, DWORD s, DWORD d)
{
    // Each set bit of the code adds one AND term covering a single P, S, D combination, for all 32
    // bit positions at once. Code 0x88 has bits 3 and 7 set, giving (~p & s & d) | (p & s & d),
    // which is s & d.
    DWORD result = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(code & (1 << i)))
            continue;
        result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return result;
}

// The operations nearly every transfer uses (a brush or a picture copied, a rectangle
// inverted), taken without walking the table: a progress bar repaints through here on every
// step of a long export.
inline DWORD ApplyCommonRop3(BYTE code, DWORD p, DWORD s, DWORD d)
{
    switch (code) {
    case 0xF0: // PATCOPY
        return p;
    case 0xCC: // SRCCOPY
        return s;
    case 0xAA: // the destination kept
        return d;
    case 0x55: // DSTINVERT
        // The complement also flips the top byte, as the white case and ApplyRop3 may set it, so
        // the caller has to mask the result to 24 bits before storing it.
        return ~d;
    case 0x00: // BLACKNESS
        return 0;
    case 0xFF: // WHITENESS
        return 0xFFFFFFFFu;
    default:
        return ApplyRop3(code, p, s, d);
    }
}

// The source of a transfer, read per destination pixel: a part of an image, stretched and
// mirrored onto the destination rectangle without building more than can be seen.
class Source
{
public:
    // `from` is in pixels of the image and `to` is the size of the destination rectangle. At()
    // divides by `to`, so it must not be empty; the callers return before building a Source when
    // their rectangle is.
    Source(QImage image, QRect from, QSize to, bool mirrorX, bool mirrorY, bool smooth)
        : m_image(std::move(image))
        , m_from(from)
        , m_to(to)
        , m_mirrorX(mirrorX)
        , m_mirrorY(mirrorY)
    {
        const long long area = static_cast<long long>(to.width()) * to.height();
        // Smoothing is done once, up front, for the whole destination size, so it is limited to
        // 16777216 pixels; beyond that, or when the sizes match, At() picks the nearest pixel
        // instead. The RGB32 conversion drops the alpha channel, so a caller that needs alpha must
        // pass smooth as false.
        if (smooth && from.size() != to && area <= kSmoothLimit && !m_image.isNull()) {
            QImage part = m_image.copy(from).convertToFormat(QImage::Format_RGB32);
            m_scaled = part.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .mirrored(mirrorX, mirrorY);
        }
    }

    /// The source pixel over destination pixel (x, y) of the rectangle; black outside the image.
    QRgb At(int x, int y) const
    {
        // The scaled copy was already mirrored when it was built, so mirroring the coordinates
        // again here would undo it.
        if (!m_scaled.isNull())
            return m_scaled.pixel(x, y);
        if (m_mirrorX)
            x = m_to.width() - 1 - x;
        if (m_mirrorY)
            y = m_to.height() - 1 - y;
        // Nearest pixel by truncation, with the product in 64 bits so large stretches do not
        // overflow. Ten source columns squeezed into four give offsets 0, 2, 5 and 7 for x = 0 to
        // 3.
        const int sx =
            m_from.left()
            + static_cast<int>(static_cast<long long>(x) * m_from.width() / m_to.width());
        const int sy =
            m_from.top()
            + static_cast<int>(static_cast<long long>(y) * m_from.height() / m_to.height());
        if (sx < 0 || sy < 0 || sx >= m_image.width() || sy >= m_image.height())
            return 0xFF000000u;
        // The scan line is read as four bytes per pixel, so the image must be in a 32-bit format.
        return reinterpret_cast<const QRgb*>(m_image.constScanLine(sy))[sx];
    }

    // Set by SourceFrom for a 1-bit bitmap; Transfer then recolours the source with the
    // destination DC's colours. A Source made from a DIB keeps the default and shows its image's
    // own colours.
    bool m_mono = false;
    // Background colour of the source, which becomes 1 on a monochrome destination. White stands
    // when there is no source DC to take it from.
    COLORREF m_bkColor = 0xFFFFFF;

private:
    static constexpr long long kSmoothLimit = 4096LL * 4096;

    QImage m_image;
    QRect m_from;
    QSize m_to;
    bool m_mirrorX;
    bool m_mirrorY;
    QImage m_scaled;
};

// Corners may come in either order. GDI leaves out the right and bottom edge while QRect includes
// its last pixel, hence the -1: x = 10 and x = 14 give columns 10 to 13, in either order. Equal
// coordinates give width 0, which the callers test with isEmpty().
QRect Normalised(QPoint a, QPoint b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
}

// A solid colour copied over the clipped rectangles, keeping each pixel's alpha byte as every
// transfer does: what erasing and filling nearly always are, without painting the brush into a
// pattern first and combining it pixel by pixel.
void FillSolid(QImage& surface, const QRegion& clip, QPoint origin, QRgb colour)
{
    // The clip is in device coordinates; moving it by the origin and cutting it to the surface
    // keeps the loops inside the image. `colour` must have a zero top byte, since it is OR-ed over
    // the alpha that is kept.
    for (const QRect& r : clip) {
        const QRect on = r.translated(origin) & surface.rect();
        for (int y = on.top(); y <= on.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(surface.scanLine(y));
            for (int x = on.left(); x <= on.right(); ++x)
                line[x] = (line[x] & 0xFF000000u) | colour;
        }
    }
}

// Whether the foreground operation applies at a pixel of the destination rectangle.
using MaskFn = std::function<bool(int x, int y)>;

// The core of every block transfer: dst (device rectangle) combined with an optional source and
// the DC's brush under the clipping region. mask, when given, picks the foreground or
// background operation per pixel.
BOOL Transfer(DC& dst, QRect rect, const Source* source, DWORD rop, const MaskFn& mask = {})
{
    // This comes before NoteDrawing, so such a DC reports success without being noted as drawn on.
    if (dst.m_info)
        return TRUE;
    NoteDrawing(dst);
    QImage* surface = dst.Surface();
    if (!surface)
        return FALSE;
    // Everything from here on is limited to the visible part, so a huge rectangle costs no more
    // than what shows; when nothing shows the call still succeeds.
    const QRegion clip = EffectiveClip(dst) & rect;
    if (clip.isEmpty())
        return TRUE;
    Bitmap* bitmap = dst.m_memory ? dst.m_s.m_bitmap : nullptr;
    // Must precede the first read of the destination, since most operations combine with what is
    // already there. From this point each successful return has to go through Push().
    if (bitmap)
        bitmap->Pull();
    // A four-way operation carries the foreground code in bits 16 to 23 and the background code in
    // bits 24 to 31. Without a mask the top byte is ignored and both codes are the same.
    const BYTE fore = static_cast<BYTE>(rop >> 16);
    const BYTE back = mask ? static_cast<BYTE>(rop >> 24) : fore;
    // Shortcut for a plain solid fill. Textured or hatched brushes, a mask or any other operation
    // fall through to the general loop below.
    if (!source && !mask && fore == 0xF0) {
        if (const QBrush brush = MakeQBrush(dst, dst.m_s.m_brush);
            brush.style() == Qt::SolidPattern) {
            FillSolid(*surface, clip, dst.m_origin, brush.color().rgb() & 0xFFFFFF);
            if (bitmap)
                bitmap->Push();
            return TRUE;
        }
    }
    // The brush, laid over what can be seen only.
    const QRect area = clip.boundingRect();
    QImage pattern;
    // The background code is shifted down to where UsesPattern looks for it. When neither code
    // depends on the pattern, the image stays null and no brush is painted.
    if (UsesPattern(rop & 0xFFFFFF) || (mask && UsesPattern((rop >> 8) & 0xFF0000))) {
        pattern = QImage(area.size(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels, and a brush that leaves gaps would let them
        // through; black gives those places a fixed value.
        pattern.fill(Qt::black);
        QPainter p(&pattern);
        // The image starts at the clipped area's corner, so the brush origin moves back by that
        // corner to keep the pattern in step with the DC. With the origin at 0 and area.left() at
        // 13 it becomes -13, so an 8-pixel pattern begins with its column 5, as it would
        // unclipped.
        p.setBrushOrigin(
            QPointF(dst.m_s.m_brushOrg.x - area.left(), dst.m_s.m_brushOrg.y - area.top()));
        p.fillRect(pattern.rect(), MakeQBrush(dst, dst.m_s.m_brush));
    }
    // A monochrome source is coloured with the destination's text (0) and background (1) colours;
    // a colour source on a monochrome destination is 1 where it has the source's background.
    const QRgb monoFore = ToQColor(dst.m_s.m_textColor).rgb() & 0xFFFFFF;
    const QRgb monoBack = ToQColor(dst.m_s.m_bkColor).rgb() & 0xFFFFFF;
    const bool dstMono = bitmap && bitmap->m_bpp == 1;
    // Both sides of the later comparison have the top byte cleared, so alpha plays no part in
    // matching the background colour.
    const QRgb srcKey = source ? ToQColor(source->m_bkColor).rgb() & 0xFFFFFF : 0;
    for (const QRect& r : clip) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const int sy = y + dst.m_origin.y();
            if (sy < 0 || sy >= surface->height())
                continue;
            auto* line = reinterpret_cast<QRgb*>(surface->scanLine(sy));
            const auto* patternLine =
                pattern.isNull()
                    ? nullptr
                    : reinterpret_cast<const QRgb*>(pattern.constScanLine(y - area.top()));
            for (int x = r.left(); x <= r.right(); ++x) {
                const int sx = x + dst.m_origin.x();
                if (sx < 0 || sx >= surface->width())
                    continue;
                DWORD s = 0;
                if (source) {
                    // Measured from the full rectangle and not from the clip, so a partly hidden
                    // transfer samples the same source pixels as a fully visible one.
                    s = source->At(x - rect.left(), y - rect.top()) & 0xFFFFFF;
                    // White source pixels count as 1 and all others as 0. When source and
                    // destination are both monochrome, or both in colour, neither branch runs and
                    // the pixel passes unchanged.
                    if (source->m_mono && !dstMono)
                        s = s == 0xFFFFFF ? monoBack : monoFore;
                    else if (!source->m_mono && dstMono)
                        s = s == srcKey ? 0xFFFFFF : 0;
                }
                // Zero stands in when no pattern was painted; the chosen codes do not depend on it
                // then.
                const DWORD p = patternLine ? patternLine[x - area.left()] & 0xFFFFFF : 0;
                // The mask is asked in coordinates relative to the rectangle's top left corner,
                // the same ones that Source::At takes.
                const BYTE code = mask && !mask(x - rect.left(), y - rect.top()) ? back : fore;
                // The destination's alpha byte is put back and the combined value cut to 24 bits,
                // because operations with a complement would otherwise set or clear alpha.
                line[sx] =
                    (line[sx] & 0xFF000000u) | (ApplyCommonRop3(code, p, s, line[sx]) & 0xFFFFFF);
            }
        }
    }
    if (bitmap)
        bitmap->Push();
    return TRUE;
}

// Maps both corners of the source area to surface pixels of its DC. Normalised drops the direction
// of the corners, so mirroring has to arrive in the two flags. An empty result means the DC has no
// surface.
std::optional<Source> SourceFrom(DC& src, int x, int y, int w, int h, QSize size, bool mirrorX,
                                 bool mirrorY, bool smooth)
{
    QImage* image = src.Surface();
    if (!image)
        return std::nullopt;
    if (src.m_memory && src.m_s.m_bitmap)
        src.m_s.m_bitmap->Pull();
    const QRect rect = Normalised(ToDevice(src, x, y), ToDevice(src, End(x, w), End(y, h)))
                           .translated(src.m_origin);
    // The QImage is passed by value and shares its pixels until the destination's first non-const
    // scanLine() detaches it. A transfer within one surface, such as scrolling, therefore reads
    // the pixels as they were before any were overwritten.
    Source source(*image, rect, size, mirrorX, mirrorY, smooth);
    source.m_mono = src.m_memory && src.m_s.m_bitmap && src.m_s.m_bitmap->m_bpp == 1;
    source.m_bkColor = src.m_s.m_bkColor;
    return source;
}

// Shared by the DC-to-DC calls. Extents may be negative; hdcSrc matters only when the operation,
// foreground or background, reads a source. An empty destination succeeds without drawing.
BOOL Stretch(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
             int ySrc, int wSrc, int hSrc, DWORD rop, const MaskFn& mask = {})
{
    DC* dst = Dc(hdcDest);
    if (!dst)
        return FALSE;
    const QPoint a = ToDevice(*dst, xDest, yDest);
    const QPoint b = ToDevice(*dst, End(xDest, wDest), End(yDest, hDest));
    const QRect rect = Normalised(a, b);
    if (rect.isEmpty())
        return TRUE;
    const DWORD ops = (rop & 0xFFFFFF) | ((rop >> 8) & 0xFF0000);
    // Decided before the source handle is looked up, so a pattern fill or an inversion works with
    // a null hdcSrc. The background code counts only when there is a mask to select it.
    if (!UsesSource(rop & 0xFFFFFF) && !(mask && UsesSource((rop >> 8) & 0xFF0000)))
        return Transfer(*dst, rect, nullptr, rop, mask);
    (void)ops;
    DC* src = Dc(hdcSrc);
    if (!src)
        return FALSE;
    // A flip on both sides cancels out: wDest = -100 with wSrc = 50 mirrors, while -100 with -50
    // does not. The destination side compares mapped corners, so an axis reversed by the DC's
    // mapping counts as well.
    const bool mirrorX = (b.x() < a.x()) != (wSrc < 0);
    const bool mirrorY = (b.y() < a.y()) != (hSrc < 0);
    auto source = SourceFrom(*src, xSrc, ySrc, wSrc, hSrc, rect.size(), mirrorX, mirrorY,
                             dst->m_s.m_stretchMode == HALFTONE);
    if (!source)
        return FALSE;
    return Transfer(*dst, rect, &*source, rop, mask);
}

/// A blit into a metafile DC: the source's pixels go into the record as a 32-bit DIB.
void RecordBlt(EmfRecorder* r, HDC hdcDest, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc,
               int ySrc, int cxSrc, int cySrc, DWORD rop)
{
    // A null recorder means there is nothing to record and the call does nothing.
    DC* dst = Dc(hdcDest);
    if (!r || !dst)
        return;
    // Sync comes before the record is added, here and in RecordDib, so the order of the two must
    // be kept.
    r->Sync(*dst);
    if (!UsesSource(rop & 0xFFFFFF)) {
        r->AddPatBlt(x, y, cx, cy, rop);
        return;
    }
    DC* src = Dc(hdcSrc);
    QImage* image = src ? src->Surface() : nullptr;
    // A 1-bit source takes the colours of the destination's DC, and mirroring flips it: both
    // stay in the picture the metafile falls back to.
    if (!image || cxSrc <= 0 || cySrc <= 0
        || (src->m_memory && src->m_s.m_bitmap && src->m_s.m_bitmap->m_bpp == 1)) {
        r->Lose();
        return;
    }
    if (src->m_memory && src->m_s.m_bitmap)
        src->m_s.m_bitmap->Pull();
    const QRect area =
        Normalised(ToDevice(*src, xSrc, ySrc), ToDevice(*src, End(xSrc, cxSrc), End(ySrc, cySrc)))
            .translated(src->m_origin);
    // The destination stays in the caller's logical units, while the source is cut down to the
    // device pixels in use. The callers record before they draw, so a blit from a surface onto
    // itself stores the pixels from before the transfer.
    r->AddStretchBlt(x, y, cx, cy, image->copy(area), rop);
}

/// StretchDIBits into a metafile DC: the caller's DIB as it is.
void RecordDib(EmfRecorder* r, HDC hdc, int xDest, int yDest, int cxDest, int cyDest, int xSrc,
               int ySrc, int cxSrc, int cySrc, const void* bits, const BITMAPINFO* info, UINT usage,
               DWORD rop)
{
    DC* dc = Dc(hdc);
    if (!r || !dc)
        return;
    r->Sync(*dc);
    // `info` must not be null here; StretchDIBits turns a null one away before calling.
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Rows are padded to whole 32-bit units: 5 pixels at 24 bits are 120 bits, which round up to
    // 16 bytes. The arithmetic is 64-bit so that header values from the caller do not wrap.
    const uint64_t stride =
        ((static_cast<uint64_t>(std::abs(h.biWidth)) * h.biBitCount + 31) / 32) * 4;
    const bool plain = h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS;
    // The size of compressed bits cannot be worked out from the dimensions, so the header's own
    // figure is used; a zero there is refused below.
    const uint64_t bitsSize =
        plain ? stride * static_cast<uint64_t>(std::abs(h.biHeight)) : h.biSizeImage;
    // A zero biClrUsed means a full table up to 8 bits per pixel (256 entries at 8, 16 at 4) and
    // no table above that. A larger count than the depth can index is cut back by the next step.
    uint64_t colours = h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? 1u << h.biBitCount : 0);
    if (h.biBitCount <= 8)
        colours = std::min<uint64_t>(colours, 1u << h.biBitCount);
    // With a 40-byte header, BI_BITFIELDS puts three 4-byte masks after it; longer headers hold
    // the masks themselves. A plain 8-bit DIB with a full table comes to 40 + 256 * 4 = 1064
    // bytes.
    const uint64_t infoSize =
        h.biSize + (h.biCompression == BI_BITFIELDS && h.biSize == 40 ? 12 : 0) + colours * 4;
    // Palette indices mean the played DC's palette; the picture keeps what they showed here.
    if (!bits || usage != DIB_RGB_COLORS || bitsSize == 0 || bitsSize > (1u << 30)
        || infoSize > 4096) {
        r->Lose();
        return;
    }
    // The header, masks and colour table lie one after another in memory, so they are copied as a
    // single run of bytes.
    const auto* raw = reinterpret_cast<const BYTE*>(info);
    r->AddDib(xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc,
              std::vector<BYTE>(raw, raw + infoSize), static_cast<const BYTE*>(bits),
              static_cast<size_t>(bitsSize), usage, rop);
}

// Draws a DIB (header, colours and bits as the caller passes them) as a source.
BOOL DibTransfer(HDC hdc, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc,
                 int hSrc, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    DC* dst = Dc(hdc);
    if (!dst || !bits || !info)
        return FALSE;
    // The temporary bitmap belongs to this function and is freed on every way out. A null result,
    // for a DIB that could not be built, fails the call.
    std::unique_ptr<Bitmap> dib(NewDib(info, usage, bits, false));
    if (!dib)
        return FALSE;
    const QPoint a = ToDevice(*dst, xDest, yDest);
    const QPoint b = ToDevice(*dst, End(xDest, wDest), End(yDest, hDest));
    const QRect rect = Normalised(a, b);
    if (rect.isEmpty())
        return TRUE;
    // The source rectangle counts rows from the top of the image, so callers convert bottom-up
    // coordinates first. No mapping is applied, because a DIB has no DC of its own.
    const QRect srcRect = Normalised(QPoint(xSrc, ySrc), QPoint(End(xSrc, wSrc), End(ySrc, hSrc)));
    // m_mono stays false even for a 1-bit DIB, so its pixels go through as the image has them and
    // not in the DC's text and background colours. Mirroring follows the same rule as in Stretch.
    const Source source(dib->m_image, srcRect, rect.size(), (b.x() < a.x()) != (wSrc < 0),
                        (b.y() < a.y()) != (hSrc < 0), dst->m_s.m_stretchMode == HALFTONE);
    return Transfer(*dst, rect, &source, rop);
}

} // namespace

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    // The scope stays alive until the function returns, so it spans both the recording and the
    // drawing.
    RecordScope scope(Dc(hdc));
    RecordBlt(scope.Outer(), hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
    // Without a mask the top byte of `rop` has no effect on the drawing, so flags kept there, such
    // as CAPTUREBLT, do not change the result.
    return Stretch(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                       int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop)
{
    // The extents go to the recorder with their signs; a zero or negative source extent makes
    // RecordBlt call Lose() instead of adding a record.
    RecordScope scope(Dc(hdcDest));
    RecordBlt(scope.Outer(), hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc,
              rop);
    return Stretch(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop);
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    // There is no source DC to read, so an operation that depends on one is refused before
    // anything is recorded or drawn. This also keeps the null handle passed below from being
    // looked up.
    if (UsesSource(rop & 0xFFFFFF))
        return FALSE;
    RecordScope scope(Dc(hdc));
    RecordBlt(scope.Outer(), hdc, x, y, w, h, nullptr, 0, 0, w, h, rop);
    return Stretch(hdc, x, y, w, h, nullptr, 0, 0, w, h, rop);
}

BOOL WINAPI MaskBlt(HDC hdcDest, int xDest, int yDest, int width, int height, HDC hdcSrc, int xSrc,
                    int ySrc, HBITMAP hbmMask, int xMask, int yMask, DWORD rop)
{
    // Without a mask every pixel takes the foreground operation, so the background code in the top
    // byte is cut off and the call becomes a plain BitBlt, recording included.
    if (!hbmMask)
        return BitBlt(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc, rop & 0xFFFFFF);
    auto* mask = Handle<Bitmap>(hbmMask);
    if (!mask || mask->m_bpp != 1)
        return FALSE;
    mask->Pull();
    const QImage& bits = mask->m_image;
    // Picks the foreground operation where the mask is white. The mask is not stretched:
    // destination pixel (0, 0) reads mask pixel (xMask, yMask), one step per device pixel. Places
    // outside the mask take the background operation.
    auto foreground = [&bits, xMask, yMask](int x, int y) {
        const int mx = xMask + x, my = yMask + y;
        return mx >= 0 && my >= 0 && mx < bits.width() && my < bits.height()
               && (bits.pixel(mx, my) & 0xFFFFFF) != 0;
    };
    return Stretch(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc, width, height, rop,
                   foreground);
}

BOOL WINAPI AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest,
                       HDC hdcSrc, int xoriginSrc, int yoriginSrc, int wSrc, int hSrc,
                       BLENDFUNCTION ftn)
{
    DC* dst = Dc(hdcDest);
    DC* src = Dc(hdcSrc);
    // Negative extents are refused, which is why the Source below can be built with both mirror
    // flags off.
    if (!dst || !src || wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0
        || ftn.BlendOp != AC_SRC_OVER)
        return FALSE;
    QImage* srcImage = src->Surface();
    QImage* surface = dst->Surface();
    if (!srcImage || !surface)
        return FALSE;
    if (src->m_memory && src->m_s.m_bitmap)
        src->m_s.m_bitmap->Pull();
    const QRect srcRect = Normalised(ToDevice(*src, xoriginSrc, yoriginSrc),
                                     ToDevice(*src, End(xoriginSrc, wSrc), End(yoriginSrc, hSrc)))
                              .translated(src->m_origin);
    // An empty source rectangle is let through here, so that the test further down can report
    // success for it.
    if (!srcImage->rect().contains(srcRect) && !srcRect.isEmpty())
        return FALSE; // GDI refuses a source rectangle outside the source surface
    const QRect rect = Normalised(ToDevice(*dst, xoriginDest, yoriginDest),
                                  ToDevice(*dst, End(xoriginDest, wDest), End(yoriginDest, hDest)));
    if (rect.isEmpty() || srcRect.isEmpty())
        return TRUE;
    // The alpha bytes come as stored: a 32-bit DIB's own, premultiplied as GDI expects.
    const Source part(*srcImage, srcRect, rect.size(), false, false, false);
    Bitmap* bitmap = dst->m_memory ? dst->m_s.m_bitmap : nullptr;
    if (bitmap)
        bitmap->Pull();
    const int constant = ftn.SourceConstantAlpha;
    const bool perPixel = ftn.AlphaFormat & AC_SRC_ALPHA;
    const QRegion clip = EffectiveClip(*dst) & rect;
    for (const QRect& r : clip) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const int sy = y + dst->m_origin.y();
            if (sy < 0 || sy >= surface->height())
                continue;
            auto* line = reinterpret_cast<QRgb*>(surface->scanLine(sy));
            for (int x = r.left(); x <= r.right(); ++x) {
                const int sx = x + dst->m_origin.x();
                if (sx < 0 || sx >= surface->width())
                    continue;
                // The alpha byte is needed in this value, and the Source was built without
                // smoothing because that path would have dropped it.
                const QRgb s = part.At(x - rect.left(), y - rect.top());
                const QRgb d = line[sx];
                // Adding 127 before the division rounds to the nearest: a pixel alpha of 128 under
                // a constant of 128 gives 16511 / 255 = 64.
                const int alpha = perPixel ? (qAlpha(s) * constant + 127) / 255 : constant;
                // With per-pixel alpha the source is already premultiplied, so it is scaled by the
                // constant alone and the weakened destination is added: 128 at alpha 128 and
                // constant 255 over 200 gives 128 + 100 = 228. Otherwise the two are mixed by the
                // constant: 200 over 100 at 128 gives 150.
                auto channel = [&](int sc, int dc) {
                    const int scaled = perPixel ? (sc * constant + 127) / 255 : sc * constant / 255;
                    const int value = perPixel
                                          ? scaled + (dc * (255 - alpha) + 127) / 255
                                          : (sc * constant + dc * (255 - constant) + 127) / 255;
                    // A source colour greater than its own alpha can push the sum past 255, and
                    // qRgba would then wrap it to a dark value.
                    return std::clamp(value, 0, 255);
                };
                // Per-pixel blending combines the two alphas, so unlike Transfer it can change the
                // destination's alpha byte; blending by the constant alone leaves that byte as it
                // was.
                const int a =
                    perPixel ? std::clamp(alpha + (qAlpha(d) * (255 - alpha) + 127) / 255, 0, 255)
                             : qAlpha(d);
                line[sx] = qRgba(channel(qRed(s), qRed(d)), channel(qGreen(s), qGreen(d)),
                                 channel(qBlue(s), qBlue(d)), a);
            }
        }
    }
    if (bitmap)
        bitmap->Push();
    return TRUE;
}

BOOL WINAPI TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest,
                           HDC hdcSrc, int xoriginSrc, int yoriginSrc, int wSrc, int hSrc,
                           UINT crTransparent)
{
    DC* dst = Dc(hdcDest);
    DC* src = Dc(hdcSrc);
    if (!dst || !src || wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0)
        return FALSE;
    const QRect rect = Normalised(ToDevice(*dst, xoriginDest, yoriginDest),
                                  ToDevice(*dst, End(xoriginDest, wDest), End(yoriginDest, hDest)));
    if (rect.isEmpty())
        return TRUE;
    // Smoothing is off whatever the DC's stretch mode, because it would mix the transparent colour
    // into its neighbours and the exact comparison below would miss them.
    auto source =
        SourceFrom(*src, xoriginSrc, yoriginSrc, wSrc, hSrc, rect.size(), false, false, false);
    if (!source)
        return FALSE;
    // Where the source has the transparent colour the destination stays.
    const QRgb key = ToQColor(crTransparent).rgb() & 0xFFFFFF;
    const Source& from = *source;
    auto opaque = [&from, key](int x, int y) { return (from.At(x, y) & 0xFFFFFF) != key; };
    // The combined operation has 0xCC (copy the source) as its foreground code and 0xAA (keep the
    // destination) as its background code, so the mask alone decides between them. `from` refers
    // to the local Source, which outlives the call.
    return Transfer(*dst, rect, &from, MAKEROP4(SRCCOPY, 0x00AA0029UL), opaque);
}

BOOL WINAPI GradientFill(HDC hdc, PTRIVERTEX pVertex, ULONG nVertex, PVOID pMesh, ULONG nMesh,
                         ULONG ulMode)
{
    DC* dc = Dc(hdc);
    if (!dc || !pVertex || !pMesh || ulMode > GRADIENT_FILL_TRIANGLE)
        return FALSE;
    // Noted before the surface is fetched, in the same order as in Transfer.
    NoteDrawing(*dc);
    QImage* surface = dc->Surface();
    if (!surface)
        return FALSE;
    Bitmap* bitmap = dc->m_memory ? dc->m_s.m_bitmap : nullptr;
    if (bitmap)
        bitmap->Pull();
    const QRegion clip = EffectiveClip(*dc);
    // Writes one pixel given in device coordinates. The loops below are limited only by the clip's
    // bounding box, so the real region is tested here. Vertex colours have 16 bits per channel,
    // and the shift keeps the upper eight: 0xFF00 becomes 255.
    auto put = [&](int x, int y, double r, double g, double b) {
        if (!clip.contains(QPoint(x, y)))
            return;
        const int sx = x + dc->m_origin.x(), sy = y + dc->m_origin.y();
        if (sx < 0 || sy < 0 || sx >= surface->width() || sy >= surface->height())
            return;
        auto* line = reinterpret_cast<QRgb*>(surface->scanLine(sy));
        line[sx] =
            (line[sx] & 0xFF000000u)
            | (qRgb(static_cast<int>(r) >> 8, static_cast<int>(g) >> 8, static_cast<int>(b) >> 8)
               & 0xFFFFFF);
    };
    std::vector<QPoint> points(nVertex);
    for (ULONG i = 0; i < nVertex; ++i)
        points[i] = ToDevice(*dc, pVertex[i].x, pVertex[i].y);
    if (ulMode == GRADIENT_FILL_TRIANGLE) {
        const auto* triangles = static_cast<const GRADIENT_TRIANGLE*>(pMesh);
        for (ULONG t = 0; t < nMesh; ++t) {
            // The indices come from the caller and are used on both `points` and `pVertex`, so
            // each is checked against nVertex first.
            const ULONG i[3] = {triangles[t].Vertex1, triangles[t].Vertex2, triangles[t].Vertex3};
            if (i[0] >= nVertex || i[1] >= nVertex || i[2] >= nVertex)
                return FALSE;
            const QPoint a = points[i[0]], b = points[i[1]], c = points[i[2]];
            // Twice the signed area. Its sign depends on the direction of the corners and cancels
            // in the weights below, so both windings fill. Three corners on one line give 0 and
            // are skipped, which also avoids dividing by zero.
            const double area =
                double(b.x() - a.x()) * (c.y() - a.y()) - double(c.x() - a.x()) * (b.y() - a.y());
            if (area == 0)
                continue;
            const QRect box =
                QRect(a, b).normalized().united(QRect(a, c).normalized()) & clip.boundingRect();
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    // The colour is taken at the pixel's centre. The weights are the shares of the
                    // three corners and add up to 1; a negative one means the centre lies outside.
                    // For corners (0,0), (4,0) and (0,4), pixel (0,0) gets 0.75, 0.125 and 0.125.
                    const double px = x + 0.5, py = y + 0.5;
                    const double w0 =
                        ((b.x() - px) * (c.y() - py) - (c.x() - px) * (b.y() - py)) / area;
                    const double w1 =
                        ((c.x() - px) * (a.y() - py) - (a.x() - px) * (c.y() - py)) / area;
                    const double w2 = 1 - w0 - w1;
                    // A weight of exactly 0 counts as inside, so a pixel centred on an edge shared
                    // by two triangles is drawn by both and the later one stays.
                    if (w0 < 0 || w1 < 0 || w2 < 0)
                        continue;
                    const TRIVERTEX& va = pVertex[i[0]];
                    const TRIVERTEX& vb = pVertex[i[1]];
                    const TRIVERTEX& vc = pVertex[i[2]];
                    put(x, y, w0 * va.Red + w1 * vb.Red + w2 * vc.Red,
                        w0 * va.Green + w1 * vb.Green + w2 * vc.Green,
                        w0 * va.Blue + w1 * vb.Blue + w2 * vc.Blue);
                }
            }
        }
    } else {
        const auto* rects = static_cast<const GRADIENT_RECT*>(pMesh);
        for (ULONG m = 0; m < nMesh; ++m) {
            if (rects[m].UpperLeft >= nVertex || rects[m].LowerRight >= nVertex)
                return FALSE;
            const TRIVERTEX* v1 = &pVertex[rects[m].UpperLeft];
            const TRIVERTEX* v2 = &pVertex[rects[m].LowerRight];
            QPoint p1 = points[rects[m].UpperLeft], p2 = points[rects[m].LowerRight];
            // The colours run from the left (top) edge to the right (bottom) one.
            if (ulMode == GRADIENT_FILL_RECT_H ? p2.x() < p1.x() : p2.y() < p1.y()) {
                // Colours and corners are swapped together so that each colour keeps its own edge.
                // Only the gradient's axis is compared; a reversed order on the other axis is
                // handled by Normalised.
                std::swap(v1, v2);
                std::swap(p1, p2);
            }
            const QRect rect = Normalised(p1, p2) & clip.boundingRect();
            const bool horizontal = ulMode == GRADIENT_FILL_RECT_H;
            const int from = horizontal ? p1.x() : p1.y();
            // At least 1, so a rectangle with no extent along the gradient does not divide by
            // zero.
            const int span = std::max(1, std::abs(horizontal ? p2.x() - p1.x() : p2.y() - p1.y()));
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    // Measured from the unclipped edge, so clipping does not shift the colours.
                    // From 10 to 14 the steps are 0, 0.25, 0.5 and 0.75: the first pixel has the
                    // first colour exactly, and the second colour belongs to the excluded edge.
                    const double t = static_cast<double>((horizontal ? x : y) - from) / span;
                    put(x, y, v1->Red + (v2->Red - v1->Red) * t,
                        v1->Green + (v2->Green - v1->Green) * t,
                        v1->Blue + (v2->Blue - v1->Blue) * t);
                }
            }
        }
    }
    if (bitmap)
        bitmap->Push();
    return TRUE;
}

int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                             UINT StartScan, UINT cLines, const void* lpvBits,
                             const BITMAPINFO* lpbmi, UINT ColorUse)
{
    // The sizes are cast to int below, and anything above 0x7FFFFFFF would turn negative and be
    // taken as a mirrored extent.
    if (!lpbmi || !lpvBits || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        return 0;
    // The bits hold scans StartScan .. StartScan + cLines of the image (counted from the bottom
    // for a bottom-up DIB); build the whole image around them.
    BITMAPINFOHEADER header = lpbmi->bmiHeader;
    const long long height =
        header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
    if (StartScan >= height)
        return 0;
    // Cuts the count to the scans the image really has: a start of 90 with 20 lines in a height of
    // 100 leaves 10. The return value is this reduced count.
    cLines = static_cast<UINT>(std::min<long long>(cLines, height - StartScan));
    const int stride = ((header.biWidth * header.biBitCount + 31) / 32) * 4;
    if (header.biWidth <= 0 || header.biWidth > 32767 || height > 32767)
        return 0;
    std::vector<uchar> all(static_cast<size_t>(stride) * height, 0);
    const size_t first = header.biHeight < 0 ? StartScan : StartScan;
    std::memcpy(all.data() + first * stride, lpvBits, static_cast<size_t>(cLines) * stride);
    // DibTransfer counts rows from the top. For a bottom-up DIB of height 100, ySrc = 10 and h =
    // 20 mean rows 70 to 89, so the top is 100 - 10 - 20 = 70.
    const int ySrcTop =
        header.biHeight < 0 ? ySrc : static_cast<int>(height - ySrc - static_cast<long long>(h));
    if (!DibTransfer(hdc, xDest, yDest, static_cast<int>(w), static_cast<int>(h), xSrc, ySrcTop,
                     static_cast<int>(w), static_cast<int>(h), all.data(), lpbmi, ColorUse,
                     SRCCOPY))
        return 0;
    return static_cast<int>(cLines);
}

int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc,
                         int ySrc, int SrcWidth, int SrcHeight, const void* lpBits,
                         const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop)
{
    if (!lpbmi)
        return 0;
    const long long height = lpbmi->bmiHeader.biHeight < 0
                                 ? -static_cast<long long>(lpbmi->bmiHeader.biHeight)
                                 : lpbmi->bmiHeader.biHeight;
    // Source coordinates of a bottom-up DIB count from its bottom row.
    const int ySrcTop = lpbmi->bmiHeader.biHeight < 0
                            ? ySrc
                            : static_cast<int>(height - ySrc - static_cast<long long>(SrcHeight));
    RecordScope scope(Dc(hdc));
    // The recorder gets the caller's own ySrc, because the DIB is stored with its orientation
    // unchanged; only the drawing below uses the row converted to count from the top.
    RecordDib(scope.Outer(), hdc, xDest, yDest, DestWidth, DestHeight, xSrc, ySrc, SrcWidth,
              SrcHeight, lpBits, lpbmi, iUsage, rop);
    if (!DibTransfer(hdc, xDest, yDest, DestWidth, DestHeight, xSrc, ySrcTop, SrcWidth, SrcHeight,
                     lpBits, lpbmi, iUsage, rop))
        return 0;
    // Success returns the full height of the DIB, not the number of rows drawn.
    return static_cast<int>(height);
}

int WINAPI GetDIBits(HDC, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi,
                     UINT usage)
{
    auto* bitmap = Handle<Bitmap>(hbm);
    // Shorter headers, such as BITMAPCOREHEADER, are refused because the fields below would lie
    // elsewhere in them.
    if (!bitmap || !lpbmi || lpbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    const WORD bpp = lpbmi->bmiHeader.biBitCount;
    if (bpp != 0 && bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return 0;
    bitmap->Pull();
    BITMAPINFOHEADER& h = lpbmi->bmiHeader;
    const int width = bitmap->m_image.width();
    const int height = bitmap->m_image.height();
    // A bit count of 0 asks for the format. The header is filled in and neither the colour table
    // nor `lpvBits` is touched.
    if (h.biBitCount == 0) {
        // Describe the bitmap only.
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(bitmap->m_bpp);
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(((width * h.biBitCount + 31) / 32) * 4 * height);
        return height;
    }
    if (h.biWidth != width)
        h.biWidth = width;
    // The bitmap's own size replaces a different one from the caller, but a height of exactly
    // -height is kept, since the sign is the caller's request for top-down rows.
    if (h.biHeight != height && h.biHeight != -height)
        h.biHeight = height;
    const bool topDown = h.biHeight < 0;
    if (h.biBitCount <= 8 && usage == DIB_RGB_COLORS) {
        // Our colour tables: black and white, or the grey ramp.
        const int count = 1 << h.biBitCount;
        for (int i = 0; i < count; ++i) {
            // With 16 entries the steps are i * 255 / 15, that is 0, 17, 34 up to 255. The
            // caller's structure must have room for `count` entries, even when no bits are asked
            // for.
            const BYTE v = static_cast<BYTE>(count == 2 ? i * 255 : i * 255 / (count - 1));
            lpbmi->bmiColors[i] = {v, v, v, 0};
        }
    }
    const int stride = ((width * h.biBitCount + 31) / 32) * 4;
    h.biSizeImage = static_cast<DWORD>(stride * height);
    // The rows are returned uncompressed, so any other compression in the header is replaced with
    // BI_RGB.
    h.biCompression = h.biCompression == BI_BITFIELDS ? BI_BITFIELDS : BI_RGB;
    if (!lpvBits)
        return height;
    // A scratch DIB in the requested format does the conversion: it is given a copy of the
    // bitmap's pixels, and Push() brings them into m_bits, from which the rows are copied. The
    // image and both flags have to be set before Push().
    std::unique_ptr<Bitmap> dib(NewDib(lpbmi, usage, nullptr, true));
    if (!dib)
        return 0;
    dib->m_image = bitmap->m_image.copy();
    dib->m_wrapped = false;
    dib->m_dib = true;
    dib->Push();
    if (start >= static_cast<UINT>(height))
        return 0;
    // `start` is already below the height here, so the subtraction cannot go below zero. The
    // caller's buffer must hold cLines rows of `stride` bytes.
    cLines = std::min<UINT>(cLines, height - start);
    std::memcpy(lpvBits, dib->m_bits + static_cast<size_t>(start) * stride,
                static_cast<size_t>(cLines) * stride);
    (void)topDown;
    return static_cast<int>(cLines);
}

int WINAPI SetDIBits(HDC, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits,
                     const BITMAPINFO* lpbmi, UINT ColorUse)
{
    auto* bitmap = Handle<Bitmap>(hbm);
    if (!bitmap || !lpBits || !lpbmi)
        return 0;
    const BITMAPINFOHEADER& h = lpbmi->bmiHeader;
    const long long height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
    if (h.biWidth <= 0 || h.biWidth > 32767 || height > 32767 || start >= height)
        return 0;
    cLines = static_cast<UINT>(std::min<long long>(cLines, height - start));
    const int stride = ((h.biWidth * h.biBitCount + 31) / 32) * 4;
    // The DIB is built as a whole image, so the given scans are placed at their offset in a zeroed
    // buffer; the zero rows are never copied to the bitmap.
    std::vector<uchar> all(static_cast<size_t>(stride) * height, 0);
    std::memcpy(all.data() + static_cast<size_t>(start) * stride, lpBits,
                static_cast<size_t>(cLines) * stride);
    std::unique_ptr<Bitmap> dib(NewDib(lpbmi, ColorUse, all.data(), false));
    if (!dib)
        return 0;
    // Rows and columns that are not overwritten must survive the Push() at the end, so the
    // bitmap's current pixels are needed first.
    bitmap->Pull();
    // Only the rows given change.
    for (UINT i = 0; i < cLines; ++i) {
        const long long scan = start + i;
        // Scan 0 of a bottom-up DIB is its last row: at height 100, scan 0 goes to row 99. A
        // top-down scan is its own row number.
        const int row = static_cast<int>(h.biHeight < 0 ? scan : height - 1 - scan);
        // The DIB may be taller or wider than the bitmap; the extra rows are skipped here and the
        // extra columns are left out by `n`. The return value still counts the skipped rows.
        if (row >= bitmap->m_image.height())
            continue;
        const int n = std::min(dib->m_image.width(), bitmap->m_image.width());
        auto* to = reinterpret_cast<QRgb*>(bitmap->m_image.scanLine(row));
        const auto* from = reinterpret_cast<const QRgb*>(dib->m_image.constScanLine(row));
        for (int x = 0; x < n; ++x)
            to[x] = (to[x] & 0xFF000000u) | (from[x] & 0xFFFFFF);
    }
    bitmap->Push();
    return static_cast<int>(cLines);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy)
{
    DC* dc = Dc(hdc);
    if (!dc)
        return nullptr;
    // A memory DC's bitmap decides: with its first one-bit bitmap a compatible one is one bit.
    const bool mono = dc->m_memory && dc->m_s.m_bitmap && dc->m_s.m_bitmap->m_bpp == 1;
    // Any other DC gets 32 bits per pixel, whatever the depth of the bitmap selected into it.
    return CreateBitmap(cx, cy, 1, mono ? 1 : 32, nullptr);
}

HBITMAP WINAPI CreateDiscardableBitmap(HDC hdc, int cx, int cy)
{
    return CreateCompatibleBitmap(hdc, cx, cy);
}
