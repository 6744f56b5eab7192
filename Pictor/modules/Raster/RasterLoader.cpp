#include "RasterLoader.h"

#include <Pictor/Dib.h>
#include <Pictor/PictorStream.h>

#include <gdiplus.h>
#include <objidl.h>

#include <cstring>

namespace {

// Larger files are no pictures this program shows; the decoder's own limit on pixels is lower.
constexpr long kRasterMaxFileBytes = 512L << 20;

unsigned RasterBig16(const BYTE* p)
{
    return static_cast<unsigned>(p[0]) << 8 | p[1];
}

unsigned long RasterBig32(const BYTE* p)
{
    return static_cast<unsigned long>(p[0]) << 24 | static_cast<unsigned long>(p[1]) << 16
           | static_cast<unsigned long>(p[2]) << 8 | p[3];
}

unsigned RasterLittle16(const BYTE* p)
{
    return p[0] | static_cast<unsigned>(p[1]) << 8;
}

unsigned long RasterLittle32(const BYTE* p)
{
    return p[0] | static_cast<unsigned long>(p[1]) << 8 | static_cast<unsigned long>(p[2]) << 16
           | static_cast<unsigned long>(p[3]) << 24;
}

// Chunks from the signature on, each inside the file, up to the closing IEND.
bool RasterPngIsWhole(const BYTE* data, size_t size)
{
    size_t at = 8;
    while (at + 12 <= size) {
        const unsigned long length = RasterBig32(data + at);
        if (length > 0x7FFFFFFFUL || length > size - at - 12)
            return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return true;
        at += 12 + length;
    }
    return false;
}

// Segments from the start on, through every scan's coded data, up to the end-of-image marker.
// A scan's data ends at the first marker that is neither a stuffed 0xFF nor a restart.
bool RasterJpegIsWhole(const BYTE* data, size_t size)
{
    size_t at = 2;
    for (;;) {
        if (at >= size || data[at] != 0xFF)
            return false;
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at >= size)
            return false;
        const BYTE marker = data[at++];
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (at + 2 > size)
            return false;
        const size_t length = RasterBig16(data + at);
        if (length < 2 || length > size - at)
            return false;
        at += length;
        if (marker != 0xDA)
            continue;
        for (;;) {
            const void* found = at < size ? std::memchr(data + at, 0xFF, size - at) : nullptr;
            if (!found)
                return false;
            at = static_cast<size_t>(static_cast<const BYTE*>(found) - data);
            if (at + 1 >= size)
                return false;
            const BYTE next = data[at + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
                at += 2;
            else if (next == 0xFF)
                ++at;
            else
                break;
        }
    }
}

// A run-length bitmap's codes up to its end-of-bitmap code.
bool RasterBmpRunsAreWhole(const BYTE* data, size_t size, size_t at, bool fourBits)
{
    while (at + 2 <= size) {
        const BYTE count = data[at];
        const BYTE code = data[at + 1];
        at += 2;
        if (count != 0)
            continue;
        if (code == 1)
            return true;
        if (code == 2) {
            at += 2;
        } else if (code > 2) {
            const size_t bytes = fourBits ? (code + 1u) / 2 : code;
            at += (bytes + 1) & ~static_cast<size_t>(1);
        }
    }
    return false;
}

// The header's pixels, or the run-length codes, lie inside the file.
bool RasterBmpIsWhole(const BYTE* data, size_t size)
{
    if (size < 14 + 12)
        return false;
    const unsigned long pixelsAt = RasterLittle32(data + 10);
    const unsigned long headerSize = RasterLittle32(data + 14);
    long long width = 0;
    long long height = 0;
    unsigned bits = 0;
    unsigned long compression = 0;
    if (headerSize == 12) {
        width = RasterLittle16(data + 18);
        height = RasterLittle16(data + 20);
        bits = RasterLittle16(data + 24);
    } else if (headerSize >= 40 && size >= 14 + 40) {
        width = static_cast<int32_t>(RasterLittle32(data + 18));
        height = static_cast<int32_t>(RasterLittle32(data + 22));
        bits = RasterLittle16(data + 28);
        compression = RasterLittle32(data + 30);
    } else {
        return false;
    }
    if (height < 0)
        height = -height;
    if (width <= 0 || height == 0 || width > 0x8000 || height > 0x8000 || pixelsAt >= size)
        return false;
    switch (compression) {
    case 0: // plain
    case 3: // bit fields
    case 6: {
        if (bits == 0 || bits > 32)
            return false;
        const long long rowBytes = (width * bits + 31) / 32 * 4;
        return rowBytes * height <= static_cast<long long>(size - pixelsAt);
    }
    case 1:
        return bits == 8 && RasterBmpRunsAreWhole(data, size, pixelsAt, false);
    case 2:
        return bits == 4 && RasterBmpRunsAreWhole(data, size, pixelsAt, true);
    default:
        return false;
    }
}

bool RasterGifSkipBlocks(const BYTE* data, size_t size, size_t& at)
{
    while (at < size) {
        const BYTE length = data[at++];
        if (length == 0)
            return true;
        at += length;
    }
    return false;
}

// The blocks up to the end of the first picture's data: only that frame is read.
bool RasterGifIsWhole(const BYTE* data, size_t size)
{
    if (size < 13)
        return false;
    size_t at = 13;
    if (data[10] & 0x80)
        at += 3u * (2u << (data[10] & 7));
    while (at < size) {
        const BYTE block = data[at++];
        if (block == 0x21) {
            ++at; // the extension's label
            if (!RasterGifSkipBlocks(data, size, at))
                return false;
        } else if (block == 0x2C) {
            if (at + 10 > size)
                return false;
            const BYTE flags = data[at + 8];
            at += 9;
            if (flags & 0x80)
                at += 3u * (2u << (flags & 7));
            ++at; // the code size
            return RasterGifSkipBlocks(data, size, at);
        } else {
            return false; // the trailer before any picture, or no block at all
        }
    }
    return false;
}

} // namespace

bool CRasterLoader::IsWhole(const BYTE* data, size_t size)
{
    if (!data)
        return false;
    static const BYTE png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(data, png, 8) == 0)
        return RasterPngIsWhole(data, size);
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return RasterJpegIsWhole(data, size);
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return RasterBmpIsWhole(data, size);
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return RasterGifIsWhole(data, size);
    return false;
}

BOOL CRasterLoader::Open(CPictorStream* stream)
{
    Destroy();
    m_pixels.clear();
    m_nWidth = m_nHeight = m_nBitsPrPixel = 0;
    if (!stream)
        return FALSE;
    const long size = stream->Seek(0, 2);
    if (size <= 0 || size > kRasterMaxFileBytes || stream->Seek(0, 0) != 0)
        return FALSE;
    std::vector<BYTE> file(static_cast<size_t>(size));
    for (long got = 0; got < size;) {
        const long read = stream->Read(file.data() + got, size - got);
        if (read <= 0)
            return FALSE;
        got += read;
    }
    if (!IsWhole(file.data(), file.size()))
        return FALSE;

    IStream* bytes = SHCreateMemStream(file.data(), static_cast<UINT>(file.size()));
    if (!bytes)
        return FALSE;
    std::vector<BYTE>().swap(file);
    bool ok = false;
    UINT width = 0;
    UINT height = 0;
    {
        Gdiplus::Bitmap bitmap(bytes);
        bytes->Release();
        const bool decoded = bitmap.GetLastStatus() == Gdiplus::Ok;
        width = decoded ? bitmap.GetWidth() : 0;
        height = decoded ? bitmap.GetHeight() : 0;
        Gdiplus::BitmapData locked{};
        ok = width > 0 && height > 0 && width <= 0x8000 && height <= 0x8000
             && bitmap.LockBits(nullptr, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB,
                                &locked)
                    == Gdiplus::Ok;
        if (ok) {
            const size_t rowBytes = static_cast<size_t>(width) * 4;
            m_pixels.resize(rowBytes * height);
            for (UINT y = 0; y < height; ++y)
                std::memcpy(m_pixels.data() + rowBytes * y,
                            static_cast<const BYTE*>(locked.Scan0)
                                + static_cast<std::ptrdiff_t>(locked.Stride) * y,
                            rowBytes);
            bitmap.UnlockBits(&locked);
        }
    }
    if (!ok)
        return FALSE;

    // The depth the picture needs: its alpha plane when any pixel is see-through, one grey
    // byte when every pixel is grey (what reliefs and masks read), else three colour bytes.
    bool transparent = false;
    bool grey = true;
    for (size_t i = 0; i < m_pixels.size() && !transparent; i += 4) {
        transparent = m_pixels[i + 3] != 255;
        grey = grey && m_pixels[i] == m_pixels[i + 1] && m_pixels[i] == m_pixels[i + 2];
    }
    m_nWidth = static_cast<int>(width);
    m_nHeight = static_cast<int>(height);
    m_nBitsPrPixel = transparent ? 32 : grey ? 8 : 24;
    return TRUE;
}

BOOL CRasterLoader::ReadImage(CDib* dib, void*)
{
    if (!dib || m_pixels.empty() || !dib->Create(m_nWidth, m_nHeight, m_nBitsPrPixel, true))
        return FALSE;
    const int bytesPerPixel = m_nBitsPrPixel / 8;
    for (int y = 0; y < m_nHeight; ++y) {
        const BYTE* in = m_pixels.data() + static_cast<size_t>(y) * m_nWidth * 4;
        BYTE* out = dib->GetBits() + static_cast<std::ptrdiff_t>(y) * dib->GetBytesPerRow();
        for (int x = 0; x < m_nWidth; ++x, in += 4, out += bytesPerPixel)
            std::memcpy(out, in, static_cast<size_t>(bytesPerPixel));
    }
    return TRUE;
}
