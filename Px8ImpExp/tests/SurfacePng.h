/*
 * Turns a surface into PNG bytes in memory and moves such bytes to and from disk. Encode locks the
 * surface, unpacks its rows into RGB, compresses them with zlib and wraps the result with
 * PutChunk; Save writes that to a file, and ReadFile fetches a stored image for comparison.
 */
#pragma once

// Writes 32-bit or 8-bit surfaces as PNG files for a person to look at, and as the byte form a
// golden image is compared in (the same pixels always give the same bytes).

#include <Px8ImpExp/SurfaceBase.h>

#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace surfacepng {

// Appends one chunk: the data length, the four-letter type, the data and a checksum, with numbers
// in big-endian order.
inline void PutChunk(std::vector<unsigned char>& out, const char* type,
                     const std::vector<unsigned char>& data)
{
    const auto be32 = [&out](uLong v) {
        for (int shift : {24, 16, 8, 0})
            out.push_back(static_cast<unsigned char>(v >> shift));
    };
    be32(static_cast<uLong>(data.size()));
    // The checksum covers type and data but not the length, so its start is noted after the length
    // is written.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    be32(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start)));
}

/// RGB rows (8-bit surfaces as grey), each pixel repeated scale times both ways so that small
/// fixtures can be looked at.
inline std::vector<unsigned char> Encode(CSurfaceBase* pSurface, int scale = 1)
{
    const int width = pSurface->GetWidth() * scale;
    const int height = pSurface->GetHeight() * scale;
    const int bytes = pSurface->GetBytesPerPixel();
    std::vector<unsigned char> raw;
    const BYTE* bits = pSurface->Lock();
    // An empty result signals the failed lock, and Save turns it into false.
    if (!bits)
        return {};
    for (int y = 0; y < height; ++y) {
        // Every PNG row begins with a filter byte; 0 means unfiltered.
        raw.push_back(0);
        const BYTE* row = bits + static_cast<size_t>(pSurface->GetPitch()) * (y / scale);
        for (int x = 0; x < width; ++x) {
            const int sx = x / scale;
            if (bytes == 4) {
                // Pixels lie in memory as blue, green, red, whereas PNG wants red first.
                raw.push_back(row[sx * 4 + 2]);
                raw.push_back(row[sx * 4 + 1]);
                raw.push_back(row[sx * 4]);
            } else {
                raw.insert(raw.end(), 3, row[sx]);
            }
        }
    }
    pSurface->Unlock();
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    for (uLong v : {static_cast<uLong>(width), static_cast<uLong>(height)})
        for (int shift : {24, 16, 8, 0})
            header.push_back(static_cast<unsigned char>(v >> shift));
    // Eight bits per channel, colour type 2 (RGB), then the standard compression and filter
    // methods and no interlacing.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    PutChunk(png, "IHDR", header);
    // compress2 needs room for the worst case and then sets size to the length really used.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(size);
    compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(size);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

inline bool Save(CSurfaceBase* pSurface, const std::string& path, int scale = 1)
{
    const std::vector<unsigned char> png = Encode(pSurface, scale);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose comes first so that the file is closed even after a failed write; buffered data may
    // also fail only at this point.
    return std::fclose(file) == 0 && written && !png.empty();
}

inline std::vector<unsigned char> ReadFile(const std::string& path)
{
    std::vector<unsigned char> data;
    FILE* file = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened gives the same empty result as an empty file, so callers test
    // for emptiness.
    if (!file)
        return data;
    unsigned char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    std::fclose(file);
    return data;
}

} // namespace surfacepng
