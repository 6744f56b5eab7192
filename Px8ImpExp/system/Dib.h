#pragma once

#include "Image.h"

namespace pravex {

/// A bitmap on the heap: a BITMAPINFO block (the header, then 2^bits colours up to 8 bits per
/// pixel) and a block of rows padded to four bytes, bottom-up unless the height is negative.
class PX8IMPEXP_EXPORT CDib : public CImage
{
public:
    CDib() = default;
    CDib(const CDib& other);
    CDib& operator=(const CDib&) = delete;
    ~CDib() override;

    /// Keeps the image when nothing changes; false for a depth other than 1, 4, 8, 16, 24 or
    /// 32 bits, a negative or zero size, or one too large to address. The colour table is
    /// allocated but not filled.
    bool Create(int nWidth, int nHeight, int nBitCount) override;
    void Destroy() override;
    int GetWidth() const override;
    int GetHeight() const override;
    int GetStride() const override { return m_nStride; }
    BYTE* GetBits() const override { return m_pBits; }
    int GetBitCount() const override;
    bool IsPaletted() const override;
    bool SetPaletteColor(int nIndex, COLORREF color) override;
    RGBQUAD* GetPalette() const override;
    /// 0 out of range or without a colour table.
    COLORREF GetPaletteColor(int nIndex) const override;
    bool IsTopDown() const override;

    virtual void CopyFrom(const CDib& other);
    /// From a packed DIB in global memory; false when the block is too short for what its
    /// header describes.
    virtual bool LoadFromHandle(HGLOBAL hDib);
    /// Takes both blocks (allocated with malloc).
    virtual bool Attach(BITMAPINFO* pHeader, BYTE* pBits);
    /// Hands both blocks (free them with free) to the caller.
    virtual bool Detach(BITMAPINFO** ppHeader, BYTE** ppBits);
    virtual void MoveTo(CDib& other);
    BITMAPINFO* GetHeader() const { return m_pHeader; }

protected:
    static int StrideOf(int nWidth, int nBitCount);
    static int ColorsOf(int nBitCount) { return nBitCount <= 8 ? 1 << nBitCount : 0; }

    BITMAPINFO* m_pHeader = nullptr;
    BYTE* m_pBits = nullptr;
    int m_nStride = 0;
};

} // namespace pravex
