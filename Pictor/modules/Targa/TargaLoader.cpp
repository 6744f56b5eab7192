#include "TargaLoader.h"

#include <Pictor/Dib.h>
#include <Pictor/PictorStream.h>

namespace {

constexpr int kHeaderSize = 18;
constexpr int kMaxSide = 0x8000;

int Word(const BYTE* p)
{
    return p[0] | p[1] << 8;
}

bool ReadExactly(CPictorStream* stream, void* buffer, long count)
{
    return stream->Read(buffer, count) == count;
}

} // namespace

BOOL CTargaLoader::Open(CPictorStream* stream)
{
    Destroy();
    if (!stream || stream->Seek(0, 0) != 0)
        return FALSE;
    BYTE header[kHeaderSize];
    if (!ReadExactly(stream, header, kHeaderSize))
        return FALSE;
    const int colourMapType = header[1];
    const int imageType = header[2];
    const int width = Word(header + 12);
    const int height = Word(header + 14);
    const int depth = header[16];
    const int descriptor = header[17];
    const bool grey = imageType == 3 || imageType == 11;
    const bool colour = imageType == 2 || imageType == 10;
    // Colour-mapped and right-to-left pictures are not read.
    if (colourMapType != 0 || (!grey && !colour) || (descriptor & 0x10))
        return FALSE;
    if ((grey && depth != 8) || (colour && depth != 24 && depth != 32))
        return FALSE;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return FALSE;
    // A few bytes may claim a picture of gigabytes: refuse it before its DIB is allocated. A
    // run-length packet covers at most 128 pixels with one pixel after its count byte.
    const long long pixels = static_cast<long long>(width) * height;
    const int bytes = depth / 8;
    const bool runLength = imageType == 10 || imageType == 11;
    const long long least = runLength ? (pixels + 127) / 128 * (1 + bytes) : pixels * bytes;
    const long end = stream->Seek(0, 2);
    if (end >= 0 && end - (kHeaderSize + header[0]) < least)
        return FALSE;

    m_nImageType = imageType;
    m_nDataOffset = kHeaderSize + header[0];
    m_bTopDown = (descriptor & 0x20) != 0;
    m_nWidth = width;
    m_nHeight = height;
    m_nBitsPrPixel = depth;
    stream->AddRef();
    m_pStream = stream;
    return TRUE;
}

bool CTargaLoader::ReadPixel(BYTE* bgr)
{
    const int bytes = m_nBitsPrPixel / 8;
    auto readOne = [&](BYTE* out) {
        BYTE raw[4];
        if (!ReadExactly(m_pStream, raw, bytes))
            return false;
        if (bytes == 1)
            out[0] = out[1] = out[2] = raw[0];
        else
            out[0] = raw[0], out[1] = raw[1], out[2] = raw[2]; // alpha is dropped
        return true;
    };
    if (m_nImageType == 2 || m_nImageType == 3)
        return readOne(bgr);

    if (m_nRunLeft == 0) {
        BYTE packet = 0;
        if (!ReadExactly(m_pStream, &packet, 1))
            return false;
        m_nRunLeft = (packet & 0x7F) + 1;
        m_bRunRepeats = (packet & 0x80) != 0;
        if (m_bRunRepeats && !readOne(m_runPixel))
            return false;
    }
    --m_nRunLeft;
    if (!m_bRunRepeats)
        return readOne(bgr);
    bgr[0] = m_runPixel[0], bgr[1] = m_runPixel[1], bgr[2] = m_runPixel[2];
    return true;
}

BOOL CTargaLoader::ReadImage(CDib* dib, void* reserved)
{
    if (!dib || !m_pStream || m_pStream->Seek(m_nDataOffset, 0) != m_nDataOffset)
        return FALSE;
    if (!dib->Create(m_nWidth, m_nHeight, 24, m_bTopDown))
        return FALSE;
    m_nRunLeft = 0;
    BYTE* bits = dib->GetBits();
    const int stride = dib->GetBytesPerRow();
    // Targa rows and DIB rows both run in storage order; the top-down flag says which way up.
    for (int row = 0; row < m_nHeight; ++row) {
        BYTE* pixel = bits + static_cast<ptrdiff_t>(row) * stride;
        for (int x = 0; x < m_nWidth; ++x, pixel += 3)
            if (!ReadPixel(pixel))
                return FALSE;
    }
    return TRUE;
}
