#pragma once

#include <px8impexp_export.h>
#include <windows.h>

namespace pravex {

/// A device-independent bitmap in memory, whatever holds its bits.
class PX8IMPEXP_EXPORT CImage
{
public:
    virtual ~CImage() = default;

    virtual bool Create(int nWidth, int nHeight, int nBitCount) = 0;
    virtual void Destroy() = 0;
    virtual int GetWidth() const = 0;
    /// Rows, whichever way they run.
    virtual int GetHeight() const = 0;
    virtual int GetStride() const = 0;
    virtual BYTE* GetBits() const = 0;
    virtual int GetBitCount() const = 0;
    virtual bool IsPaletted() const = 0;
    virtual bool SetPaletteColor(int nIndex, COLORREF color) = 0;
    virtual RGBQUAD* GetPalette() const = 0;
    virtual COLORREF GetPaletteColor(int nIndex) const = 0;
    virtual bool IsTopDown() const = 0;
};

} // namespace pravex
