#include "8BitIndexed.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kMaxBoxes = 255;
constexpr int kHistogramSize = 1 << 15;

// 15-bit colours as blue5 << 10 | green5 << 5 | red5; components are in the 0..248 scale.
int Red(int e)
{
    return (e & 0x1F) << 3;
}
int Green(int e)
{
    return (e >> 2) & 0xF8;
}
int Blue(int e)
{
    return (e >> 7) & 0xF8;
}
int Component(int e, int axis)
{
    return axis == 0 ? Red(e) : axis == 1 ? Green(e) : Blue(e);
}

struct Box
{
    int first = 0; // positions in the colour list, inclusive
    int last = 0;
    int colours = 0;
    int min[3] = {};
    int max[3] = {};
};

void ComputeRanges(Box& box, const std::vector<int>& list)
{
    box.colours = box.last - box.first + 1;
    for (int axis = 0; axis < 3; ++axis) {
        box.min[axis] = 255;
        box.max[axis] = 0;
    }
    for (int i = box.first; i <= box.last; ++i)
        for (int axis = 0; axis < 3; ++axis) {
            const int c = Component(list[static_cast<size_t>(i)], axis);
            box.min[axis] = std::min(box.min[axis], c);
            box.max[axis] = std::max(box.max[axis], c);
        }
}

// Splits boxes at the middle of their widest channel until there are enough or none can be
// split; one palette entry per box, the count-weighted mean of its colours.
std::vector<PALETTEENTRY> SplitBoxes(const std::vector<unsigned short>& histogram)
{
    std::vector<int> list;
    for (int e = 0; e < kHistogramSize; ++e)
        if (histogram[static_cast<size_t>(e)])
            list.push_back(e);
    if (list.empty())
        return {};

    std::vector<Box> boxes(1);
    boxes[0].last = static_cast<int>(list.size()) - 1;
    ComputeRanges(boxes[0], list);
    while (static_cast<int>(boxes.size()) < kMaxBoxes) {
        int chosen = -1;
        long best = -1;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box& b = boxes[i];
            if (b.colours <= 1)
                continue;
            long size = 0;
            for (int axis = 0; axis < 3; ++axis) {
                const long extent = b.max[axis] - b.min[axis] + 1;
                size += extent * extent;
            }
            if (size > best) {
                best = size;
                chosen = static_cast<int>(i);
            }
        }
        if (chosen < 0)
            break;
        Box& box = boxes[static_cast<size_t>(chosen)];
        int axis = 2; // blue wins ties, then green
        for (int candidate : {1, 0})
            if (box.max[candidate] - box.min[candidate] > box.max[axis] - box.min[axis])
                axis = candidate;
        std::stable_sort(list.begin() + box.first, list.begin() + box.last + 1,
                         [axis](int a, int b) { return Component(a, axis) < Component(b, axis); });
        const int mid = (box.min[axis] + box.max[axis]) / 2;
        int taken = 0;
        while (taken < box.colours - 1) {
            const int c = Component(list[static_cast<size_t>(box.first + taken)], axis);
            if (axis == 2 ? c > mid : c >= mid)
                break;
            ++taken;
        }
        if (taken == 0)
            taken = 1; // both halves must hold a colour
        Box rest;
        rest.first = box.first + taken;
        rest.last = box.last;
        box.last = box.first + taken - 1;
        ComputeRanges(box, list);
        ComputeRanges(rest, list);
        boxes.push_back(rest);
    }

    std::vector<PALETTEENTRY> entries;
    for (const Box& box : boxes) {
        double sum[3] = {};
        double weight = 0;
        for (int i = box.first; i <= box.last; ++i) {
            const int e = list[static_cast<size_t>(i)];
            const double count = histogram[static_cast<size_t>(e)];
            for (int axis = 0; axis < 3; ++axis)
                sum[axis] += count * Component(e, axis);
            weight += count;
        }
        PALETTEENTRY entry{};
        entry.peRed = static_cast<BYTE>(sum[0] / weight);
        entry.peGreen = static_cast<BYTE>(sum[1] / weight);
        entry.peBlue = static_cast<BYTE>(sum[2] / weight);
        entries.push_back(entry);
    }
    return entries;
}

} // namespace

bool C8BitIndexed::ConvertBitmap(Gdiplus::Bitmap* source, Gdiplus::Bitmap** result)
{
    const int width = source ? static_cast<int>(source->GetWidth()) : 0;
    const int height = source ? static_cast<int>(source->GetHeight()) : 0;

    std::vector<unsigned short> histogram(kHistogramSize);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Gdiplus::Color pixel(0xFF000000);
            if (source->GetPixel(x, y, &pixel) != Gdiplus::Ok)
                pixel = Gdiplus::Color(0xFF000000);
            if (pixel.GetA() == 0)
                continue;
            const int e = (pixel.GetB() >> 3) << 10 | (pixel.GetG() >> 3) << 5 | pixel.GetR() >> 3;
            if (histogram[static_cast<size_t>(e)] < 0xFFFF)
                ++histogram[static_cast<size_t>(e)];
        }
    const std::vector<PALETTEENTRY> entries = SplitBoxes(histogram);
    histogram = {};

    std::vector<BYTE> logBuffer(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
    auto* logPalette = reinterpret_cast<LOGPALETTE*>(logBuffer.data());
    logPalette->palVersion = 0x300;
    logPalette->palNumEntries = static_cast<WORD>(entries.size());
    std::copy(entries.begin(), entries.end(), logPalette->palPalEntry);
    Gdiplus::ColorPalette* palette = GetColorPalette(logPalette, false);
    HPALETTE gdiPalette = entries.empty() ? nullptr : CreatePalette(logPalette);

    if (result) {
        delete *result;
        *result = nullptr;
    }
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(std::max(width, 1), std::max(height, 1),
                                                    Gdiplus::PixelFormat8bppIndexed);
    bitmap->SetPalette(palette);
    const BYTE transparent = static_cast<BYTE>(entries.size());
    Gdiplus::Rect whole(0, 0, width, height);
    Gdiplus::BitmapData data{};
    if (width > 0 && height > 0
        && bitmap->LockBits(&whole, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat8bppIndexed,
                            &data)
               == Gdiplus::Ok) {
        Gdiplus::Color pixel(0xFF000000);
        for (int y = 0; y < height; ++y) {
            auto* row = static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
            for (int x = 0; x < width; ++x) {
                // A pixel that can't be read takes the colour read before it.
                source->GetPixel(x, y, &pixel);
                row[x] = pixel.GetA() == 0
                             ? transparent
                             : static_cast<BYTE>(GetNearestPaletteIndex(
                                 gdiPalette, RGB(pixel.GetR(), pixel.GetG(), pixel.GetB())));
            }
        }
        bitmap->UnlockBits(&data);
    }
    if (gdiPalette)
        DeleteObject(gdiPalette);
    std::free(palette);
    if (result)
        *result = bitmap.release();
    return true;
}

Gdiplus::ColorPalette* C8BitIndexed::GetColorPalette(LOGPALETTE* logPalette, bool unused)
{
    const UINT count = (logPalette ? logPalette->palNumEntries : 0) + 1;
    auto* palette = static_cast<Gdiplus::ColorPalette*>(
        std::calloc(1, sizeof(Gdiplus::ColorPalette) + count * sizeof(Gdiplus::ARGB)));
    if (!palette)
        return nullptr;
    palette->Flags = Gdiplus::PaletteFlagsHasAlpha;
    palette->Count = count;
    for (UINT i = 0; i + 1 < count; ++i) {
        const PALETTEENTRY& e = logPalette->palPalEntry[i];
        palette->Entries[i] = Gdiplus::Color::MakeARGB(0xFF, e.peRed, e.peGreen, e.peBlue);
    }
    palette->Entries[count - 1] = 0x00000000;
    return palette;
}

BYTE C8BitIndexed::GetColorIndex(Gdiplus::ColorPalette* palette, Gdiplus::Color colour)
{
    if (!palette)
        return 0;
    BYTE best = 0;
    int bestDistance = -1;
    for (UINT i = 0; i < palette->Count && i < 256; ++i) {
        const int distance = GetDistance(Gdiplus::Color(palette->Entries[i]), colour);
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<BYTE>(i);
        }
    }
    return best;
}

int C8BitIndexed::GetDistance(Gdiplus::Color a, Gdiplus::Color b)
{
    const double dr = a.GetR() - b.GetR();
    const double dg = a.GetG() - b.GetG();
    const double db = a.GetB() - b.GetB();
    return static_cast<int>(std::sqrt(dr * dr + dg * dg + db * db));
}
