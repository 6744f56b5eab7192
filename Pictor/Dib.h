#pragma once

#include <pictor_export.h>
#include <windows.h>

#include <cstdlib>
#include <vector>

/// A device-independent bitmap: a header and rows of pixels padded to four bytes, bottom-up
/// unless created top-down. Header-only, so the graphics libraries that read one need not link
/// to each other.
class PICTOR_EXPORT CDib
{
public:
    CDib() = default;
    virtual ~CDib() = default;

    /// Allocates zeroed pixels; false for a size or depth it can't hold.
    bool Create(int width, int height, int bitsPerPixel, bool topDown)
    {
        if (width <= 0 || height <= 0 || width > 0x8000 || height > 0x8000
            || (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16
                && bitsPerPixel != 24 && bitsPerPixel != 32))
            return false;
        m_header = {};
        m_header.biSize = sizeof(BITMAPINFOHEADER);
        m_header.biWidth = width;
        m_header.biHeight = topDown ? -height : height;
        m_header.biPlanes = 1;
        m_header.biBitCount = static_cast<WORD>(bitsPerPixel);
        m_header.biCompression = BI_RGB;
        m_bits.assign(static_cast<size_t>(RowBytes(width, bitsPerPixel)) * height, 0);
        m_bHasHeader = true;
        return true;
    }

    virtual int GetWidth() const { return m_bHasHeader ? m_header.biWidth : 0; }
    virtual int GetHeight() const { return m_bHasHeader ? std::abs(m_header.biHeight) : 0; }
    virtual int GetBytesPerRow() const
    {
        return m_bHasHeader ? RowBytes(m_header.biWidth, m_header.biBitCount) : 0;
    }
    virtual BYTE* GetBits() { return m_bHasHeader ? m_bits.data() : nullptr; }
    virtual int GetBitsPerPixel() const { return m_bHasHeader ? m_header.biBitCount : 0; }
    virtual bool IsTopDown() const { return m_bHasHeader && m_header.biHeight < 0; }

private:
    static int RowBytes(int width, int bitsPerPixel)
    {
        return (width * bitsPerPixel + 31) / 32 * 4;
    }

    BITMAPINFOHEADER m_header{};
    std::vector<BYTE> m_bits;
    bool m_bHasHeader = false;
};
