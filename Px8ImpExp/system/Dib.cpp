/*
 * Keeps a device-independent bitmap in two heap blocks, a header with its colour table and the
 * pixel rows. CopyFrom and LoadFromHandle get their blocks from Create and then fill them, while
 * Attach takes blocks made elsewhere. A null m_pHeader means no image, and the getters here then
 * answer 0, false or null. Destroy is virtual, so a derived class can give up its own resources
 * when these methods replace the image.
 */
#include "Dib.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool CDibDepthAllowed(int nBitCount)
{
    switch (nBitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

// Bytes of the pixel block: rows of the stride, and four spare bytes.
std::int64_t CDibBitsSize(int nHeight, int nStride)
{
    // The height is widened before it is negated, so that the most negative int does not overflow.
    // Heights of -10 and 10 with a stride of 16 both give 160.
    return std::int64_t{nHeight < 0 ? -std::int64_t{nHeight} : nHeight} * nStride;
}

} // namespace

namespace pravex {

CDib::CDib(const CDib& other)
{
    CopyFrom(other);
}

CDib::~CDib()
{
    // A virtual call from a destructor would not reach a derived class; CDibSection gives up its
    // section in its own destructor, which runs first.
    CDib::Destroy();
}

int CDib::StrideOf(int nWidth, int nBitCount)
{
    // Rounds the bits of a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 +
    // 31) / 32 = 4 words, 16 bytes.
    return static_cast<int>((std::int64_t{nWidth} * nBitCount + 31) / 32 * 4);
}

bool CDib::Create(int nWidth, int nHeight, int nBitCount)
{
    // The height is compared with its sign, so a change from bottom-up to top-down makes a new
    // image. On a match the pixels and colours stay as they are.
    if (m_pHeader && m_pHeader->bmiHeader.biWidth == nWidth
        && m_pHeader->bmiHeader.biHeight == nHeight && m_pHeader->bmiHeader.biBitCount == nBitCount)
        return true;
    if (!CDibDepthAllowed(nBitCount) || nWidth <= 0 || nHeight == 0)
        return false;
    const std::int64_t stride = (std::int64_t{nWidth} * nBitCount + 31) / 32 * 4;
    const std::int64_t bytes = CDibBitsSize(nHeight, 1) * stride;
    if (stride > INT32_MAX || bytes > INT32_MAX - 4)
        return false;
    // The old image goes only after the checks, so a refused size or depth leaves it in place; a
    // failed allocation leaves the object empty.
    Destroy();
    const size_t headerSize = sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * ColorsOf(nBitCount);
    // calloc leaves the colours black and biClrUsed 0, which stands for a full table; the pixels
    // from malloc start undefined.
    m_pHeader = static_cast<BITMAPINFO*>(std::calloc(1, headerSize));
    m_pBits = static_cast<BYTE*>(std::malloc(static_cast<size_t>(bytes) + 4));
    if (!m_pHeader || !m_pBits) {
        Destroy();
        return false;
    }
    BITMAPINFOHEADER& header = m_pHeader->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = nWidth;
    header.biHeight = nHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(nBitCount);
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(bytes);
    m_nStride = static_cast<int>(stride);
    return true;
}

void CDib::Destroy()
{
    std::free(m_pHeader);
    std::free(m_pBits);
    m_pHeader = nullptr;
    m_pBits = nullptr;
    m_nStride = 0;
}

int CDib::GetWidth() const
{
    return m_pHeader ? m_pHeader->bmiHeader.biWidth : 0;
}

int CDib::GetHeight() const
{
    return m_pHeader ? std::abs(m_pHeader->bmiHeader.biHeight) : 0;
}

int CDib::GetBitCount() const
{
    return m_pHeader ? m_pHeader->bmiHeader.biBitCount : 0;
}

bool CDib::IsPaletted() const
{
    return m_pHeader && GetBitCount() < 9;
}

bool CDib::SetPaletteColor(int nIndex, COLORREF color)
{
    if (!IsPaletted() || nIndex < 0 || nIndex >= ColorsOf(GetBitCount()))
        return false;
    RGBQUAD& entry = m_pHeader->bmiColors[nIndex];
    // COLORREF holds red in its lowest byte while RGBQUAD stores blue first, so the channels are
    // moved one by one.
    entry.rgbRed = GetRValue(color);
    entry.rgbGreen = GetGValue(color);
    entry.rgbBlue = GetBValue(color);
    return true;
}

RGBQUAD* CDib::GetPalette() const
{
    return IsPaletted() ? m_pHeader->bmiColors : nullptr;
}

COLORREF CDib::GetPaletteColor(int nIndex) const
{
    if (!IsPaletted() || nIndex < 0 || nIndex >= ColorsOf(GetBitCount()))
        return 0;
    const RGBQUAD& entry = m_pHeader->bmiColors[nIndex];
    return RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
}

bool CDib::IsTopDown() const
{
    return m_pHeader && m_pHeader->bmiHeader.biHeight < 0;
}

void CDib::CopyFrom(const CDib& other)
{
    Destroy();
    if (!other.m_pHeader)
        return;
    const BITMAPINFOHEADER& header = other.m_pHeader->bmiHeader;
    // Also sets m_nStride, on which the size of the pixel copy below depends.
    if (!Create(header.biWidth, header.biHeight, header.biBitCount))
        return;
    std::memcpy(m_pBits, other.m_pBits, CDibBitsSize(header.biHeight, m_nStride));
    if (IsPaletted())
        std::memcpy(m_pHeader->bmiColors, other.m_pHeader->bmiColors,
                    sizeof(RGBQUAD) * ColorsOf(header.biBitCount));
}

bool CDib::LoadFromHandle(HGLOBAL hDib)
{
    const SIZE_T size = hDib ? GlobalSize(hDib) : 0;
    if (size < sizeof(BITMAPINFOHEADER))
        return false;
    const auto* pPacked = static_cast<const BYTE*>(GlobalLock(hDib));
    if (!pPacked)
        return false;
    BITMAPINFOHEADER header;
    std::memcpy(&header, pPacked, sizeof(header));
    bool bLoaded = Create(header.biWidth, header.biHeight, header.biBitCount);
    if (bLoaded) {
        const int nColors = ColorsOf(header.biBitCount);
        // The rows follow the colours the header says it uses, all of them when it says 0.
        const std::int64_t tableCount =
            nColors == 0 ? 0 : (header.biClrUsed != 0 ? header.biClrUsed : nColors);
        // An 8-bit block with biClrUsed 16 has its rows at 40 + 16 * 4 = 104; with biClrUsed 0
        // they start at 40 + 256 * 4 = 1064.
        const std::int64_t bitsAt = sizeof(BITMAPINFOHEADER) + tableCount * sizeof(RGBQUAD);
        const std::int64_t bytes = CDibBitsSize(header.biHeight, m_nStride);
        const std::int64_t tableBytes = std::int64_t{nColors} * sizeof(RGBQUAD);
        if (std::int64_t(size) < bitsAt + bytes) {
            // Create has already replaced or reused the old image, so a short block leaves the
            // object empty.
            Destroy();
            bLoaded = false;
        } else {
            // All 2^bits entries as far as the block holds them.
            const std::int64_t available = std::int64_t(size) - std::int64_t(sizeof(header));
            if (nColors > 0)
                std::memcpy(m_pHeader->bmiColors, pPacked + sizeof(BITMAPINFOHEADER),
                            tableBytes < available ? tableBytes : available);
            std::memcpy(m_pBits, pPacked + bitsAt, bytes);
        }
    }
    GlobalUnlock(hDib);
    return bLoaded;
}

bool CDib::Attach(BITMAPINFO* pHeader, BYTE* pBits)
{
    // Frees the present blocks first, so the arguments must not be this object's own.
    Destroy();
    m_pHeader = pHeader;
    m_pBits = pBits;
    // No stride is passed in, so the attached rows must be padded to four bytes as StrideOf counts
    // them.
    m_nStride = pHeader ? StrideOf(pHeader->bmiHeader.biWidth, pHeader->bmiHeader.biBitCount) : 0;
    return true;
}

bool CDib::Detach(BITMAPINFO** ppHeader, BYTE** ppBits)
{
    *ppHeader = m_pHeader;
    *ppBits = m_pBits;
    // Forgotten without being freed: the blocks are the caller's now.
    m_pHeader = nullptr;
    m_pBits = nullptr;
    m_nStride = 0;
    return true;
}

void CDib::MoveTo(CDib& other)
{
    // Without this test Attach would free the very blocks being moved.
    if (&other == this)
        return;
    other.Attach(m_pHeader, m_pBits);
    m_pHeader = nullptr;
    m_pBits = nullptr;
    m_nStride = 0;
}

} // namespace pravex
