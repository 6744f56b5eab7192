/*
 * Software loops over 32-bit colour and 8-bit mask buffers: fills, copies, blends, textured
 * triangles, turned rectangles and conversion to screen formats. Callers pass raw pointers with
 * pitches in bytes, and the areas and clip rectangles must already lie within the buffers. Colour
 * words hold blue in the low byte, then green, then red. For triangles and turned rectangles a
 * walker finds pixels and texels, and a small callable writes them. Shared state is a few atomics
 * and the palette table, which BuildPaletteIndexTable must fill before ConvertRows writes 8-bit
 * rows.
 */
#include "PixelRoutines.h"

#include <Px8ImpExp/SystemHelpers.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

std::atomic<bool> g_pixelsMMXAllowed{true};
std::atomic<bool> g_pixelsMMXFound{false};
std::atomic<pixels::FillRoutine> g_pixelsFill{pixels::FillRoutine::Own};
std::atomic<pixels::CopyRoutine> g_pixelsCopy{pixels::CopyRoutine::Own};
std::atomic<std::int64_t> g_pixelsTimings[pixels::kPrimitiveCount];
// One entry for each 3-bit red, green and blue triple: red in bits 0 to 2 of the index, green in 3
// to 5, blue in 6 to 8. ConvertRows and BuildPaletteIndexTable must agree on this layout.
BYTE g_pixelsPaletteIndex[512];

DWORD* PixelRow(BYTE* pBits, int nPitch, int y)
{
    // The pitch is in bytes, so it is added before the cast to DWORD; a negative pitch steps
    // backwards.
    return reinterpret_cast<DWORD*>(pBits + static_cast<std::ptrdiff_t>(nPitch) * y);
}

const DWORD* PixelRow(const BYTE* pBits, int nPitch, int y)
{
    return reinterpret_cast<const DWORD*>(pBits + static_cast<std::ptrdiff_t>(nPitch) * y);
}

int PixelChannel(DWORD pixel, int nShift)
{
    return static_cast<int>((pixel >> nShift) & 0xFF);
}

BYTE PixelClamp(int value)
{
    return static_cast<BYTE>(std::clamp(value, 0, 255));
}

// Writes the three colour bytes, keeping the fourth.
DWORD PixelWithChannels(DWORD old, int blue, int green, int red)
{
    // The casts to BYTE wrap instead of clamping (256 becomes 0), so channel values must already
    // lie in 0..255.
    return (old & 0xFF000000u) | (static_cast<DWORD>(static_cast<BYTE>(red)) << 16)
           | (static_cast<DWORD>(static_cast<BYTE>(green)) << 8) | static_cast<BYTE>(blue);
}

// d + floor(m * (s - d) / 256), the product a signed 32-bit value shifted arithmetically.
int PixelMaskStep(int d, int s, int m)
{
    // The result stays between d and s, so no clamp is needed. A full mask stops one short on the
    // way up: 0 towards 255 gives 65025 >> 8 = 254, while 255 towards 0 gives -255 and reaches 0.
    return d + ((m * (s - d)) >> 8);
}

// The paired form: half the weight against 128, saturated.
int PixelMaskStepPaired(int d, int s, int m)
{
    // Halving drops the mask's lowest bit, so mask 1 changes nothing and 255 acts as 127: 0
    // towards 255 gives 32385 >> 7 = 253, one less than the plain form.
    return PixelClamp(d + (((m >> 1) * (s - d)) >> 7));
}

DWORD PixelMask(DWORD d, DWORD s, int m, bool bPaired)
{
    int channels[3];
    for (int c = 0; c < 3; ++c) {
        const int dc = PixelChannel(d, c * 8);
        const int sc = PixelChannel(s, c * 8);
        channels[c] = bPaired ? PixelMaskStepPaired(dc, sc, m) : PixelMaskStep(dc, sc, m);
    }
    return PixelWithChannels(d, channels[0], channels[1], channels[2]);
}

// x / 255 for x in 0..65535, exactly, without a division.
int PixelDiv255(int x)
{
    // For 65025 the sum is 65025 + 1 + 254 = 65280, and the shift gives 255; for 254 it is 255,
    // giving 0.
    return (x + 1 + (x >> 8)) >> 8;
}

struct PixelReciprocals
{
    DWORD table[256];
    PixelReciprocals()
    {
        // 65536 / 1 does not fit the 16 bits PixelComposite keeps, so entry 1 acts as 65535 there;
        // entry 0 is skipped.
        table[0] = table[1] = 0xFFFFFFFFu;
        for (int t = 2; t < 256; ++t)
            table[t] = 65536u / static_cast<DWORD>(t);
    }
};

const PixelReciprocals& PixelReciprocalTable()
{
    static const PixelReciprocals table;
    return table;
}

// One pixel composited onto a destination with alpha; answers the new alpha.
BYTE PixelComposite(DWORD& d, DWORD s, int m, int D, bool bPaired)
{
    if (!bPaired) {
        // o is the destination's remaining weight under the mask and t the combined alpha, at most
        // 255. With m = 128 and D = 128, o is 63 and t 191, so colour 200 over 100 gives 31900 /
        // 191 = 167. A zero t keeps the colour and avoids dividing by zero.
        const int o = (255 - m) * D / 255;
        const int t = o + m;
        if (t != 0) {
            int channels[3];
            for (int c = 0; c < 3; ++c)
                channels[c] = (PixelChannel(s, c * 8) * m + PixelChannel(d, c * 8) * o) / t;
            d = PixelWithChannels(d, channels[0], channels[1], channels[2]);
        }
        return static_cast<BYTE>(t);
    }
    // 16-bit lanes: the reciprocal multiplies as a 16-bit factor.
    const int o = PixelDiv255((255 - m) * D);
    const int t = std::min(o + m, 255);
    if (t != 0) {
        // The truncated reciprocal can land one lower than the division: for t = 191 it is 343,
        // and 31900 * 343 >> 16 gives 166 where the plain form gives 167.
        const std::uint32_t r = PixelReciprocalTable().table[t] & 0xFFFFu;
        int channels[3];
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t sum =
                static_cast<std::uint32_t>(PixelChannel(s, c * 8) * m + PixelChannel(d, c * 8) * o);
            channels[c] = static_cast<int>(std::min<std::uint32_t>((sum * r) >> 16, 255));
        }
        d = PixelWithChannels(d, channels[0], channels[1], channels[2]);
    }
    return static_cast<BYTE>(t);
}

// One triangle side walked row by row, with x and the texel position in 16.16 fixed point. It
// starts at a, which must not lie below b, and reaches b after b.y - a.y steps, short only by the
// truncation of each step.
struct PixelEdge
{
    std::int64_t x, u, v;
    std::int64_t dx, du, dv;

    PixelEdge(const pixels::TexVertex& a, const pixels::TexVertex& b)
    {
        // At least 1, so a side without height does not divide by zero.
        const std::int64_t dy = std::max(b.y - a.y, 1);
        x = std::int64_t{a.x} << 16;
        u = std::int64_t{a.u} << 16;
        v = std::int64_t{a.v} << 16;
        dx = ((std::int64_t{b.x} - a.x) << 16) / dy;
        du = ((std::int64_t{b.u} - a.u) << 16) / dy;
        dv = ((std::int64_t{b.v} - a.v) << 16) / dy;
    }
    void Step()
    {
        x += dx;
        u += du;
        v += dv;
    }
};

template <class Plot>
void PixelSpan(int y, const PixelEdge& left, const PixelEdge& right, const RECT& clip, Plot& plot)
{
    // Both ends are rounded to the nearest column and both are drawn, so a span from 3 to 7 has
    // width 4 but five pixels.
    const std::int64_t xl = (left.x + 0x8000) >> 16;
    const std::int64_t xr = (right.x + 0x8000) >> 16;
    const std::int64_t width = xr - xl;
    const std::int64_t du = width ? (right.u - left.u) / width : right.u - left.u;
    const std::int64_t dv = width ? (right.v - left.v) / width : right.v - left.v;
    std::int64_t u = left.u + 0x8000;
    std::int64_t v = left.v + 0x8000;
    std::int64_t x = xl;
    if (x < clip.left) {
        // Columns left of the clip only advance the texel position.
        const std::int64_t skip = std::min<std::int64_t>(clip.left - x, width + 1);
        // skip is at most the pixel count width + 1, so a span wholly left of the clip ends just
        // past xr and draws nothing.
        u += du * skip;
        v += dv * skip;
        x += skip;
    }
    const std::int64_t last = std::min<std::int64_t>(xr, std::int64_t{clip.right} - 1);
    for (; x <= last; ++x, u += du, v += dv)
        plot(static_cast<int>(x), y, static_cast<int>(u >> 16), static_cast<int>(v >> 16));
}

// Rows y from first to last inclusive between two edges; false once past the clip's bottom.
template <class Plot>
bool PixelRows(int first, int last, PixelEdge& a, PixelEdge& b, bool aIsLeft, const RECT& clip,
               Plot& plot)
{
    for (int y = first; y <= last; ++y) {
        if (y >= clip.bottom)
            return false;
        if (y >= clip.top)
            PixelSpan(y, aIsLeft ? a : b, aIsLeft ? b : a, clip, plot);
        // Stepped for rows above the clip too, since an edge's position exists only as the sum of
        // its steps.
        a.Step();
        b.Step();
    }
    return true;
}

template <class Plot> void PixelTriangle(const RECT& clip, const pixels::TexVertex in[3], Plot plot)
{
    pixels::TexVertex p[3] = {in[0], in[1], in[2]};
    const auto all = [&](auto test) { return test(p[0]) && test(p[1]) && test(p[2]); };
    if (all([&](const pixels::TexVertex& q) { return q.y < clip.top; })
        || all([&](const pixels::TexVertex& q) { return q.y >= clip.bottom; })
        || all([&](const pixels::TexVertex& q) { return q.x < clip.left; })
        || all([&](const pixels::TexVertex& q) { return q.x >= clip.right; }))
        return;
    if ((p[0].x == p[1].x && p[1].x == p[2].x) || (p[0].y == p[1].y && p[1].y == p[2].y))
        return;
    // The cases below rely on p[0] being topmost and p[2] lowest.
    std::sort(p, p + 3, [](const auto& a, const auto& b) { return a.y < b.y; });
    if (p[0].y == p[1].y) {
        // Flat top: both edges run to the bottom vertex.
        PixelEdge a(p[0], p[2]);
        PixelEdge b(p[1], p[2]);
        PixelRows(p[0].y, p[2].y, a, b, p[0].x < p[1].x, clip, plot);
        return;
    }
    if (p[1].y == p[2].y) {
        PixelEdge a(p[0], p[1]);
        PixelEdge b(p[0], p[2]);
        PixelRows(p[0].y, p[1].y, a, b, p[1].x < p[2].x, clip, plot);
        return;
    }
    // General: the long edge from top to bottom, the short ones split at the middle vertex.
    PixelEdge longEdge(p[0], p[2]);
    // The long edge's x at the middle corner's row tells which side bulges. For (0, 0), (10, 5),
    // (4, 10) it is about 2, so the middle corner at 10 lies right and the short edges are the
    // right side.
    const std::int64_t longX =
        (std::int64_t{p[0].x} << 16) + longEdge.dx * (std::int64_t{p[1].y} - p[0].y);
    const bool shortIsLeft = (std::int64_t{p[1].x} << 16) < longX;
    PixelEdge upper(p[0], p[1]);
    // Stops a row above the middle corner, as the lower half starts on it. longEdge is passed by
    // reference and keeps its position, so walking that row twice would put it one step ahead.
    if (!PixelRows(p[0].y, p[1].y - 1, upper, longEdge, shortIsLeft, clip, plot))
        return;
    PixelEdge lower(p[1], p[2]);
    PixelRows(p[1].y, p[2].y, lower, longEdge, shortIsLeft, clip, plot);
}

// A texel written as a textured fill's mode says; the alpha rows are read at the same texel.
inline void PixelPutTexel(DWORD& d, const BYTE* pSrc, int nSrcPitch, int u, int v,
                          pixels::TexelMode mode, DWORD key, const BYTE* pAlpha, int nAlphaPitch)
{
    const DWORD s = PixelRow(pSrc, nSrcPitch, v)[u];
    switch (mode) {
    case pixels::TexelMode::Copy:
        d = s;
        break;
    case pixels::TexelMode::Keyed:
        // The source's fourth byte is ignored, so the key must already be cut to 24 bits;
        // DrawTriangle32 and DrawTurned32 do this.
        if ((s & 0xFFFFFFu) != key)
            d = s;
        break;
    case pixels::TexelMode::Masked: {
        // pAlpha is read in this mode alone and must cover the texels of the source. The weights
        // add to 256: mask 255 with 255 over 0 gives 65025 >> 8 = 254.
        const int m = pAlpha[static_cast<std::ptrdiff_t>(nAlphaPitch) * v + u];
        int channels[3];
        for (int c = 0; c < 3; ++c)
            channels[c] = (m * PixelChannel(s, c * 8) + (256 - m) * PixelChannel(d, c * 8)) >> 8;
        d = PixelWithChannels(d, channels[0], channels[1], channels[2]);
        break;
    }
    }
}

// Texel coordinates of a turned rectangle's pixel centres: an affine map of the centre's offset
// (dx, dy) from the turn's centre, turned back and stretched into src. The offsets are whole
// pixels and a half, exact in double, so a quarter turn lands on texel centres.
struct PixelTurnMap
{
    double u0, ux, uy;
    double v0, vx, vy;

    explicit PixelTurnMap(const pixels::TurnedRect& turn)
    {
        // The inverse turn, from destination back to source: c * dx + s * dy across and -s * dx +
        // c * dy down.
        const double c = std::cos(turn.angle);
        const double s = std::sin(turn.angle);
        // In double: a rectangle read from a file may span more than an int holds.
        const double sx = (static_cast<double>(turn.src.right) - turn.src.left)
                          / (static_cast<double>(turn.dest.right) - turn.dest.left);
        const double sy = (static_cast<double>(turn.src.bottom) - turn.src.top)
                          / (static_cast<double>(turn.dest.bottom) - turn.dest.top);
        u0 = turn.src.left + (static_cast<double>(turn.centre.x) - turn.dest.left) * sx;
        ux = c * sx;
        uy = s * sx;
        v0 = turn.src.top + (static_cast<double>(turn.centre.y) - turn.dest.top) * sy;
        vx = -s * sy;
        vy = c * sy;
    }
};

// Narrows [first, last] to the offsets dx where lo <= r + k dx < hi holds, before rounding.
void PixelTurnSpan(double r, double k, double lo, double hi, double& first, double& last)
{
    // The coordinate does not change along the row: it lies inside for all offsets or for none,
    // and -HUGE_VAL empties the span.
    if (k == 0) {
        if (!(r >= lo && r < hi))
            last = -HUGE_VAL;
        return;
    }
    // A negative k swaps the limits, hence the min and max. With r = 2, k = 0.5, lo = 0 and hi =
    // 10 the span is -4 to 16.
    const double a = (lo - r) / k;
    const double b = (hi - r) / k;
    first = std::max(first, std::min(a, b));
    last = std::min(last, std::max(a, b));
}

// Calls plot(x, y, u, v) for each pixel within clip whose centre maps inside turn.src. The
// shape is convex and the map monotonic along a row, so each row is one span: its ends are
// found by the same sums that give the texels, so no texel falls outside src.
template <class Plot> void PixelTurned(const RECT& clip, const pixels::TurnedRect& turn, Plot plot)
{
    const RECT& src = turn.src;
    if (src.right <= src.left || src.bottom <= src.top || !std::isfinite(turn.angle))
        return;
    const RECT bounds = pixels::TurnedBounds(turn);
    const int left = std::max(bounds.left, clip.left);
    const int right = std::min(bounds.right, clip.right);
    const int top = std::max(bounds.top, clip.top);
    const int bottom = std::min(bounds.bottom, clip.bottom);
    // An empty dest gives the empty rectangle from TurnedBounds and returns here, before
    // PixelTurnMap divides by its width and height.
    if (left >= right)
        return;
    const PixelTurnMap map(turn);
    const double toOffset = 0.5 - turn.centre.x;
    for (int y = top; y < bottom; ++y) {
        const double dy = static_cast<double>(y) - turn.centre.y + 0.5;
        const double ru = map.u0 + map.uy * dy;
        const double rv = map.v0 + map.vy * dy;
        const auto texelU = [&](int x) { return ru + map.ux * (x + toOffset); };
        const auto texelV = [&](int x) { return rv + map.vx * (x + toOffset); };
        const auto inside = [&](int x) {
            const double u = texelU(x);
            const double v = texelV(x);
            return u >= src.left && u < src.right && v >= src.top && v < src.bottom;
        };
        double first = -HUGE_VAL;
        double last = HUGE_VAL;
        PixelTurnSpan(ru, map.ux, src.left, src.right, first, last);
        PixelTurnSpan(rv, map.vx, src.top, src.bottom, first, last);
        // Widened by a pixel against the bounds' rounding, then cut to the pixels inside.
        const double from = std::max<double>(left, std::floor(first - toOffset) - 1);
        const double to = std::min<double>(right - 1, std::ceil(last - toOffset) + 1);
        if (!(from <= to))
            continue;
        // Cast only after the cut to left and right, since an unbounded or far-off span end would
        // not fit an int.
        int xFirst = static_cast<int>(from);
        int xLast = static_cast<int>(to);
        // If no pixel is inside, xFirst passes xLast and the row stays empty; otherwise xFirst is
        // inside and the second loop can stop there untested.
        while (xFirst <= xLast && !inside(xFirst))
            ++xFirst;
        while (xLast > xFirst && !inside(xLast))
            --xLast;
        // The cast truncates, which equals rounding down only for coordinates from 0 up, so
        // turn.src must not start below 0. The sums are those inside has tested, so a texel does
        // not reach src.right or src.bottom.
        for (int x = xFirst; x <= xLast; ++x)
            plot(x, y, static_cast<int>(texelU(x)), static_cast<int>(texelV(x)));
    }
}

} // namespace

namespace pixels {

void AllowMMX(bool bAllow)
{
    g_pixelsMMXAllowed = bAllow;
}

bool IsMMXAllowed()
{
    return g_pixelsMMXAllowed;
}

bool UseMMX()
{
    // Tested first, so AllowMMX(false) takes effect even after detection has succeeded.
    if (!g_pixelsMMXAllowed)
        return false;
    // A positive answer is kept; a negative one is asked again.
    if (!g_pixelsMMXFound && pravex::HasMMX())
        g_pixelsMMXFound = true;
    return g_pixelsMMXFound;
}

void FillLoop(BYTE* pDst, int nPitch, int nWidth, int nHeight, DWORD pixel)
{
    for (int y = 0; y < nHeight; ++y) {
        DWORD* row = PixelRow(pDst, nPitch, y);
        for (int x = 0; x < nWidth; ++x)
            row[x] = pixel;
    }
}

void FillPaired(BYTE* pDst, int nPitch, int nWidth, int nHeight, DWORD pixel)
{
    // Two pixels go in one 8-byte store; an odd width writes its last column first, so 5 goes as
    // column 4, then 2 and 3, then 0 and 1.
    const std::uint64_t pair = (std::uint64_t{pixel} << 32) | pixel;
    for (int y = 0; y < nHeight; ++y) {
        BYTE* row = pDst + static_cast<std::ptrdiff_t>(nPitch) * y;
        int x = nWidth;
        if (x & 1) {
            --x;
            std::memcpy(row + x * 4, &pixel, 4);
        }
        while (x > 0) {
            x -= 2;
            std::memcpy(row + x * 4, &pair, 8);
        }
    }
}

void CopyRows(BYTE* pDst, int nDstPitch, const BYTE* pSrc, int nSrcPitch, int nRowBytes,
              int nHeight)
{
    for (int y = 0; y < nHeight; ++y) {
        BYTE* d = pDst + static_cast<std::ptrdiff_t>(nDstPitch) * y;
        const BYTE* s = pSrc + static_cast<std::ptrdiff_t>(nSrcPitch) * y;
        const int words = nRowBytes / 4;
        std::memmove(d, s, static_cast<size_t>(words) * 4);
        for (int i = words * 4; i < nRowBytes; ++i)
            d[i] = s[i];
    }
}

void CopyPaired(BYTE* pDst, int nDstPitch, const BYTE* pSrc, int nSrcPitch, int nWidth, int nHeight)
{
    for (int y = 0; y < nHeight; ++y) {
        BYTE* d = pDst + static_cast<std::ptrdiff_t>(nDstPitch) * y;
        const BYTE* s = pSrc + static_cast<std::ptrdiff_t>(nSrcPitch) * y;
        int x = nWidth;
        if (x & 1) {
            --x;
            std::memmove(d + x * 4, s + x * 4, 4);
        }
        // Going right to left and reading a pair before writing it, a row shifted right onto
        // itself still reads its old pixels.
        while (x > 0) {
            x -= 2;
            std::uint64_t pair;
            std::memcpy(&pair, s + x * 4, 8);
            std::memcpy(d + x * 4, &pair, 8);
        }
    }
}

void CopyKeyed(BYTE* pDst, int nDstPitch, const BYTE* pSrc, int nSrcPitch, int nWidth, int nHeight,
               DWORD key)
{
    key &= 0xFFFFFFu;
    for (int y = 0; y < nHeight; ++y) {
        DWORD* d = PixelRow(pDst, nDstPitch, y);
        const DWORD* s = PixelRow(pSrc, nSrcPitch, y);
        for (int x = 0; x < nWidth; ++x) {
            // The masked pixel is also what gets stored, so copied pixels end with a fourth byte
            // of 0 while skipped ones keep theirs.
            const DWORD pixel = s[x] & 0xFFFFFFu;
            if (pixel != key)
                d[x] = pixel;
        }
    }
}

void CopyMasked(BYTE* pDst, int nDstPitch, const BYTE* pSrc, int nSrcPitch, const BYTE* pMask,
                int nMaskPitch, int nWidth, int nHeight, bool bMMX)
{
    for (int y = 0; y < nHeight; ++y) {
        DWORD* d = PixelRow(pDst, nDstPitch, y);
        const DWORD* s = PixelRow(pSrc, nSrcPitch, y);
        const BYTE* m = pMask + static_cast<std::ptrdiff_t>(nMaskPitch) * y;
        // bMMX selects the paired arithmetic, not processor instructions, and the two forms can
        // differ by 1 in a channel. Mask 0 leaves the pixel unchanged in both.
        for (int x = 0; x < nWidth; ++x)
            d[x] = PixelMask(d[x], s[x], m[x], bMMX);
    }
}

void FillMasked(BYTE* pDst, int nDstPitch, DWORD pixel, const BYTE* pMask, int nMaskPitch,
                int nWidth, int nHeight, bool bMMX)
{
    for (int y = 0; y < nHeight; ++y) {
        DWORD* d = PixelRow(pDst, nDstPitch, y);
        const BYTE* m = pMask + static_cast<std::ptrdiff_t>(nMaskPitch) * y;
        for (int x = 0; x < nWidth; ++x)
            d[x] = PixelMask(d[x], pixel, m[x], bMMX);
    }
}

void Blend(BYTE* pDst, int nDstPitch, const BYTE* pSrc, int nSrcPitch, const BYTE* pBack,
           int nBackPitch, int nWidth, int nHeight, int nOpacity, bool bKeyed, DWORD key, bool bMMX)
{
    // A table per call: blends on two threads must not share one.
    int table[512];
    // Index 256 + diff holds nOpacity * (diff + 1) / 256, cut towards zero; diff runs from -255 to
    // 255, so the indexes used are 1 to 511. Opacity 128 with diff 100 gives 12928 / 256, cut to
    // 50.
    for (int i = 0; i < 512; ++i)
        table[i] = static_cast<int>(static_cast<double>(nOpacity) * (i - 255) / 256.0);
    const int half = nOpacity >> 1;
    key &= 0xFFFFFFu;
    for (int y = 0; y < nHeight; ++y) {
        DWORD* d = PixelRow(pDst, nDstPitch, y);
        const DWORD* s = PixelRow(pSrc, nSrcPitch, y);
        const DWORD* b = pBack ? PixelRow(pBack, nBackPitch, y) : d;
        for (int x = 0; x < nWidth; ++x) {
            // A key pixel leaves the destination as it was, even when pBack names another
            // background.
            if (bKeyed && (s[x] & 0xFFFFFFu) == key)
                continue;
            int channels[3];
            for (int c = 0; c < 3; ++c) {
                const int bc = PixelChannel(b[x], c * 8);
                const int sc = PixelChannel(s[x], c * 8);
                // The paired form clamps; the table form relies on nOpacity being 0..255, where
                // the result does not pass the source, because PixelWithChannels would wrap it.
                channels[c] =
                    bMMX ? PixelClamp(bc + ((half * (sc - bc)) >> 7)) : bc + table[256 + sc - bc];
            }
            d[x] = PixelWithChannels(d[x], channels[0], channels[1], channels[2]);
        }
    }
}

void Darken(BYTE* pDst, int nPitch, int nWidth, int nHeight, int nPercent)
{
    // Outside 0..100 the factor would wrap the bytes.
    const int factor = ((100 - std::clamp(nPercent, 0, 100)) * 256) / 100;
    for (int y = 0; y < nHeight; ++y) {
        BYTE* row = pDst + static_cast<std::ptrdiff_t>(nPitch) * y;
        // All four bytes of a pixel are scaled. At 30 percent the factor is 179, so 200 becomes
        // 35800 >> 8 = 139; at 0 percent it is 256 and each byte stays exact.
        for (int i = 0; i < nWidth * 4; ++i)
            row[i] = static_cast<BYTE>((factor * row[i]) >> 8);
    }
}

void CompositeMasked(BYTE* pDst, int nDstPitch, BYTE* pDstAlpha, int nDstAlphaPitch,
                     const BYTE* pSrc, int nSrcPitch, const BYTE* pMask, int nMaskPitch, int nWidth,
                     int nHeight, bool bMMX)
{
    for (int y = 0; y < nHeight; ++y) {
        DWORD* d = PixelRow(pDst, nDstPitch, y);
        BYTE* a = pDstAlpha + static_cast<std::ptrdiff_t>(nDstAlphaPitch) * y;
        const DWORD* s = PixelRow(pSrc, nSrcPitch, y);
        const BYTE* m = pMask + static_cast<std::ptrdiff_t>(nMaskPitch) * y;
        for (int x = 0; x < nWidth; ++x)
            a[x] = PixelComposite(d[x], s[x], m[x], a[x], bMMX);
    }
}

void CompositeColor(BYTE* pDst, int nDstPitch, BYTE* pDstAlpha, int nDstAlphaPitch, DWORD pixel,
                    const BYTE* pMask, int nMaskPitch, int nWidth, int nHeight, bool bMMX)
{
    for (int y = 0; y < nHeight; ++y) {
        DWORD* d = PixelRow(pDst, nDstPitch, y);
        BYTE* a = pDstAlpha + static_cast<std::ptrdiff_t>(nDstAlphaPitch) * y;
        const BYTE* m = pMask + static_cast<std::ptrdiff_t>(nMaskPitch) * y;
        for (int x = 0; x < nWidth; ++x)
            a[x] = PixelComposite(d[x], pixel, m[x], a[x], bMMX);
    }
}

void DrawTriangle32(BYTE* pDst, int nDstPitch, const RECT& clip, const TexVertex vertices[3],
                    const BYTE* pSrc, int nSrcPitch, int nSrcWidth, int nSrcHeight, TexelMode mode,
                    DWORD key, const BYTE* pAlpha, int nAlphaPitch)
{
    // std::clamp below needs an upper limit not under the lower one, and an empty source has no
    // texel to read.
    if (nSrcWidth <= 0 || nSrcHeight <= 0)
        return;
    key &= 0xFFFFFFu;
    PixelTriangle(clip, vertices, [&](int x, int y, int u, int v) {
        // Rounding and the inclusive last row and column can give a texel equal to the source
        // width or height.
        u = std::clamp(u, 0, nSrcWidth - 1);
        v = std::clamp(v, 0, nSrcHeight - 1);
        PixelPutTexel(PixelRow(pDst, nDstPitch, y)[x], pSrc, nSrcPitch, u, v, mode, key, pAlpha,
                      nAlphaPitch);
    });
}

void DrawTriangle8(BYTE* pDst, int nDstPitch, const RECT& clip, const TexVertex vertices[3],
                   const BYTE* pSrc, int nSrcPitch, int nSrcWidth, int nSrcHeight)
{
    if (nSrcWidth <= 0 || nSrcHeight <= 0)
        return;
    PixelTriangle(clip, vertices, [&](int x, int y, int u, int v) {
        u = std::clamp(u, 0, nSrcWidth - 1);
        v = std::clamp(v, 0, nSrcHeight - 1);
        pDst[static_cast<std::ptrdiff_t>(nDstPitch) * y + x] =
            pSrc[static_cast<std::ptrdiff_t>(nSrcPitch) * v + u];
    });
}

RECT TurnedBounds(const TurnedRect& turn)
{
    const RECT& r = turn.dest;
    if (r.right <= r.left || r.bottom <= r.top || !std::isfinite(turn.angle))
        return {0, 0, 0, 0};
    const double c = std::cos(turn.angle);
    const double s = std::sin(turn.angle);
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    // A turned rectangle's extremes lie at its corners, so these four suffice. A 4 by 2 rectangle
    // at the origin, given a quarter turn about (2, 1), yields {1, -1, 3, 3}, right and bottom
    // exclusive.
    for (const POINT p : {POINT{r.left, r.top}, POINT{r.right, r.top}, POINT{r.right, r.bottom},
                          POINT{r.left, r.bottom}}) {
        const double dx = static_cast<double>(p.x) - turn.centre.x;
        const double dy = static_cast<double>(p.y) - turn.centre.y;
        const double x = turn.centre.x + c * dx - s * dy;
        const double y = turn.centre.y + s * dx + c * dy;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // Pixel centres lie half a pixel from whole coordinates, so the rounding noise of a quarter
    // turn may be ignored; the clamp keeps far-off corners an int.
    const auto whole = [](double v) { return static_cast<LONG>(std::clamp(v, -1e9, 1e9)); };
    return {whole(std::floor(minX + 1e-9)), whole(std::floor(minY + 1e-9)),
            whole(std::ceil(maxX - 1e-9)), whole(std::ceil(maxY - 1e-9))};
}

void DrawTurned32(BYTE* pDst, int nDstPitch, const RECT& clip, const TurnedRect& turn,
                  const BYTE* pSrc, int nSrcPitch, TexelMode mode, DWORD key, const BYTE* pAlpha,
                  int nAlphaPitch)
{
    key &= 0xFFFFFFu;
    // No clamp as in DrawTriangle32: texels stay inside turn.src, so the caller must have cut that
    // to the source.
    PixelTurned(clip, turn, [&](int x, int y, int u, int v) {
        PixelPutTexel(PixelRow(pDst, nDstPitch, y)[x], pSrc, nSrcPitch, u, v, mode, key, pAlpha,
                      nAlphaPitch);
    });
}

void DrawTurned8(BYTE* pDst, int nDstPitch, const RECT& clip, const TurnedRect& turn,
                 const BYTE* pSrc, int nSrcPitch)
{
    PixelTurned(clip, turn, [&](int x, int y, int u, int v) {
        pDst[static_cast<std::ptrdiff_t>(nDstPitch) * y + x] =
            pSrc[static_cast<std::ptrdiff_t>(nSrcPitch) * v + u];
    });
}

void ConvertRows(ScreenFormat format, BYTE* pDst, int nDstPitch, const BYTE* pSrc, int nSrcPitch,
                 int nWidth, int nHeight)
{
    for (int y = 0; y < nHeight; ++y) {
        BYTE* d = pDst + static_cast<std::ptrdiff_t>(nDstPitch) * y;
        const DWORD* s = PixelRow(pSrc, nSrcPitch, y);
        for (int x = 0; x < nWidth; ++x) {
            const DWORD p = s[x];
            switch (format) {
            case ScreenFormat::None:
                return;
            case ScreenFormat::Bits32:
                std::memcpy(d + x * 4, &p, 4);
                break;
            case ScreenFormat::Bits24:
                d[x * 3] = static_cast<BYTE>(p);
                d[x * 3 + 1] = static_cast<BYTE>(p >> 8);
                d[x * 3 + 2] = static_cast<BYTE>(p >> 16);
                break;
            case ScreenFormat::Rgb565:
            case ScreenFormat::Rgb555: {
                // Each channel keeps its top bits. 0xFF8040 (red FF, green 80, blue 40) becomes
                // 0xFC08 in 565 and 0x7E08 in 555.
                const DWORD w =
                    format == ScreenFormat::Rgb565
                        ? ((p >> 3) & 0x001F) | ((p >> 5) & 0x07E0) | ((p >> 8) & 0xF800)
                        : ((p >> 3) & 0x001F) | ((p >> 6) & 0x03E0) | ((p >> 9) & 0x7C00);
                d[x * 2] = static_cast<BYTE>(w);
                d[x * 2 + 1] = static_cast<BYTE>(w >> 8);
                break;
            }
            case ScreenFormat::Bits8:
                // The top three bits of each channel form the index: 0xFF8040 gives 7 + 32 + 128 =
                // 167.
                d[x] =
                    g_pixelsPaletteIndex[((p >> 21) & 7) + ((p >> 10) & 0x38) + ((p << 1) & 0x1C0)];
                break;
            }
        }
    }
}

void BuildPaletteIndexTable(HPALETTE hPalette)
{
    for (int i = 0; i < 512; ++i) {
        const int red = i & 7;
        const int green = (i >> 3) & 7;
        const int blue = i >> 6;
        // Each step stands for its lowest value, so 7 looks up 224 and not 255. A failed lookup
        // returns CLR_INVALID, which the cast turns into 255.
        g_pixelsPaletteIndex[i] = static_cast<BYTE>(
            GetNearestPaletteIndex(hPalette, RGB(red * 32, green * 32, blue * 32)));
    }
}

BYTE PaletteIndexAt(int nIndex)
{
    return nIndex >= 0 && nIndex < 512 ? g_pixelsPaletteIndex[nIndex] : 0;
}

void CopyWords(DWORD* pDst, const DWORD* pSrc, int nCount)
{
    // A negative count would become a huge size_t.
    if (nCount > 0)
        std::memmove(pDst, pSrc, static_cast<size_t>(nCount) * sizeof(DWORD));
}

std::int64_t PerformanceCounter()
{
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

FillRoutine ChosenFill()
{
    return g_pixelsFill;
}

CopyRoutine ChosenCopy()
{
    return g_pixelsCopy;
}

void ChooseRoutines(FillRoutine fill, CopyRoutine copy)
{
    // Only records the choice: the fill and copy loops above do not read it, so a caller asks
    // ChosenFill and ChosenCopy and picks the loop itself.
    g_pixelsFill = fill;
    g_pixelsCopy = copy;
}

const char* PrimitiveName(int nIndex)
{
    static const char* const names[kPrimitiveCount] = {"FillColor", "FillColorTV", "FillColorGDI",
                                                       "CopyBlt",   "CopyBltTV",   "CopyBltGDI"};
    return nIndex >= 0 && nIndex < kPrimitiveCount ? names[nIndex] : "";
}

std::int64_t PrimitiveTiming(int nIndex)
{
    // 0 stands both for an index out of range and for a timing that was not set.
    return nIndex >= 0 && nIndex < kPrimitiveCount ? g_pixelsTimings[nIndex].load() : 0;
}

void SetPrimitiveTiming(int nIndex, std::int64_t nTicks)
{
    if (nIndex >= 0 && nIndex < kPrimitiveCount)
        g_pixelsTimings[nIndex] = nTicks;
}

} // namespace pixels
