/*
 * Resamples part of an image onto a window of device pixels with a cubic kernel, in two
 * one-dimensional passes. BicubicAxis works out, for each device column and row, which source
 * pixels contribute and with what weights. ResampleBicubic then filters across into a float buffer
 * and down into the result. Separating the axes means a pixel costs the sum of its column and row
 * taps rather than their product. Everything stays premultiplied and in float until the final
 * rounding, so rounding happens once.
 */
#include "BicubicScaling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform::gdiplus {

namespace {

// The weighted source pixels behind one device column or row. m_pixels and m_weights run in
// parallel, and one pixel can occur several times once clamping has folded samples onto an edge.
struct BicubicTaps
{
    int m_count = 0;
    std::vector<int> m_pixels; // source pixels, clamped to the source's own
    std::vector<float> m_weights;
};

// For each of count device pixels from start: its source pixels and their weights. A device
// pixel's centre d + 0.5 lies at source coordinate scale * (d + 0.5) + offset.
std::vector<BicubicTaps> BicubicAxis(int start, int count, double scale, double offset, int low,
                                     int high, double shrinkBeforeWidening)
{
    // The scale is negative when the destination is mirrored, so only its size decides the
    // widening.
    const double shrink = std::abs(scale); // source pixels per device pixel
    // With a shrink of 3 and a threshold of 2, the kernel is stretched 1.5 times and reaches 3
    // source pixels each way; enlarging keeps it at 2.
    const double widen = std::max(1.0, shrink / shrinkBeforeWidening);
    const double reach = 2.0 * widen;
    std::vector<BicubicTaps> axis(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        BicubicTaps& taps = axis[static_cast<size_t>(i)];
        const double centre = scale * (start + i + 0.5) + offset - 0.5; // in pixel indices
        // Both ends leave out pixels exactly at the reach, where the kernel is 0. A centre of 3.25
        // with reach 2 gives pixels 2 to 5.
        const int first = static_cast<int>(std::floor(centre - reach)) + 1;
        const int last = static_cast<int>(std::ceil(centre + reach)) - 1;
        double sum = 0;
        for (int p = first; p <= last; ++p) {
            const double w = BicubicKernel((p - centre) / widen);
            if (w == 0)
                continue;
            taps.m_pixels.push_back(std::clamp(p, low, high));
            taps.m_weights.push_back(static_cast<float>(w));
            sum += w;
        }
        // A stretched kernel's weights no longer add up to 1, so they are divided by their sum;
        // otherwise flat areas would change brightness.
        if (sum != 0)
            for (float& w : taps.m_weights)
                w = static_cast<float>(w / sum);
        taps.m_count = static_cast<int>(taps.m_pixels.size());
    }
    return axis;
}

} // namespace

double BicubicKernel(double x)
{
    // Halfway between two pixels the distances 1.5, 0.5, 0.5 and 1.5 give -0.0625, 0.5625, 0.5625
    // and -0.0625, which add up to 1.
    x = std::abs(x);
    if (x < 1)
        return (1.5 * x - 2.5) * x * x + 1;
    if (x < 2)
        return ((-0.5 * x + 2.5) * x - 4) * x + 2;
    return 0;
}

QImage ResampleBicubic(const QImage& image, const QRectF& source, const QRectF& dest,
                       const QRect& window, double shrinkBeforeWidening)
{
    // A negative destination size is let through and mirrors the picture; a zero one would divide
    // by zero below.
    if (image.isNull() || window.isEmpty() || source.isEmpty() || dest.width() == 0
        || dest.height() == 0)
        return {};
    const QImage pixels = image.format() == QImage::Format_ARGB32_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The source's own pixels: those its rectangle touches, inside the image.
    const int left =
        std::clamp(static_cast<int>(std::floor(source.left() + 1e-6)), 0, pixels.width() - 1);
    // The small tolerance keeps a right edge of 5.0000001, meant as 5, from taking in pixel 5. The
    // lower bound left guarantees at least one column.
    const int right = std::clamp(static_cast<int>(std::ceil(source.right() - 1e-6)) - 1, left,
                                 pixels.width() - 1);
    const int top =
        std::clamp(static_cast<int>(std::floor(source.top() + 1e-6)), 0, pixels.height() - 1);
    const int bottom = std::clamp(static_cast<int>(std::ceil(source.bottom() - 1e-6)) - 1, top,
                                  pixels.height() - 1);
    const double sx = source.width() / dest.width();
    const double sy = source.height() / dest.height();
    // The offset maps dest.left() to source.left(). With source left 10, width 20 and dest left
    // 100, width 10, device pixel 100 is centred at pixel index 10.5.
    const std::vector<BicubicTaps> columns =
        BicubicAxis(window.left(), window.width(), sx, source.left() - sx * dest.left(), left,
                    right, shrinkBeforeWidening);
    const std::vector<BicubicTaps> rows =
        BicubicAxis(window.top(), window.height(), sy, source.top() - sy * dest.top(), top, bottom,
                    shrinkBeforeWidening);
    // Starts as an inverted range, which the row taps then widen to what they use.
    int rowLow = bottom, rowHigh = top;
    for (const BicubicTaps& taps : rows)
        for (int p : taps.m_pixels) {
            rowLow = std::min(rowLow, p);
            rowHigh = std::max(rowHigh, p);
        }
    if (rowLow > rowHigh)
        return {};

    // Across first, only the rows the second pass reads; four premultiplied channels each.
    const int width = window.width();
    std::vector<float> across(static_cast<size_t>(rowHigh - rowLow + 1) * width * 4);
    for (int y = rowLow; y <= rowHigh; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(pixels.constScanLine(y));
        float* out = &across[static_cast<size_t>(y - rowLow) * width * 4];
        for (int x = 0; x < width; ++x) {
            const BicubicTaps& taps = columns[static_cast<size_t>(x)];
            float a = 0, r = 0, g = 0, b = 0;
            for (int t = 0; t < taps.m_count; ++t) {
                const uint32_t p = line[taps.m_pixels[static_cast<size_t>(t)]];
                const float w = taps.m_weights[static_cast<size_t>(t)];
                a += w * static_cast<float>(p >> 24);
                r += w * static_cast<float>((p >> 16) & 0xFF);
                g += w * static_cast<float>((p >> 8) & 0xFF);
                b += w * static_cast<float>(p & 0xFF);
            }
            out[4 * x] = a;
            out[4 * x + 1] = r;
            out[4 * x + 2] = g;
            out[4 * x + 3] = b;
        }
    }
    QImage result(window.size(), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return {};
    // The kernel's negative lobes overshoot: a channel stays within 0 and its alpha.
    auto level = [](float v, int most) {
        // Capping colours at the already rounded alpha keeps the pixel valid as premultiplied.
        return std::clamp(static_cast<int>(std::lround(v)), 0, most);
    };
    for (int y = 0; y < window.height(); ++y) {
        const BicubicTaps& taps = rows[static_cast<size_t>(y)];
        auto* line = reinterpret_cast<uint32_t*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            float c[4] = {0, 0, 0, 0};
            for (int t = 0; t < taps.m_count; ++t) {
                const float w = taps.m_weights[static_cast<size_t>(t)];
                const float* in =
                    &across[(static_cast<size_t>(taps.m_pixels[static_cast<size_t>(t)] - rowLow)
                                 * width
                             + x)
                            * 4];
                for (int k = 0; k < 4; ++k)
                    c[k] += w * in[k];
            }
            const int a = level(c[0], 255);
            line[x] = static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(level(c[1], a)) << 16
                      | static_cast<uint32_t>(level(c[2], a)) << 8
                      | static_cast<uint32_t>(level(c[3], a));
        }
    }
    return result;
}

} // namespace platform::gdiplus
