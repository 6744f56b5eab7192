#pragma once

#pragma GCC visibility push(default)

// ATL's CImage: a picture file (BMP, PNG, JPEG, GIF …) held as a 32-bit DIB section and drawn
// with GDI. Pictures with transparency are blended, others copied.

#include <windows.h>

class CImage
{
public:
    CImage() = default;
    ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    /// S_OK, or E_FAIL with nothing held when the file is missing or not a picture.
    HRESULT Load(LPCTSTR pszFileName);
    void Destroy();
    bool IsNull() const { return m_hBitmap == nullptr; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetBPP() const { return m_hBitmap ? 32 : 0; }
    bool HasAlpha() const { return m_bHasAlpha; }
    operator HBITMAP() const { return m_hBitmap; }

    /// Takes over a bitmap; Detach hands it back.
    void Attach(HBITMAP hBitmap);
    HBITMAP Detach();

    BOOL Draw(HDC hDestDC, int xDest, int yDest) const;
    BOOL Draw(HDC hDestDC, const RECT& rectDest) const;
    BOOL Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight) const;
    BOOL Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc,
              int ySrc, int nSrcWidth, int nSrcHeight) const;

private:
    HBITMAP m_hBitmap = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bHasAlpha = false;
};

#pragma GCC visibility pop
