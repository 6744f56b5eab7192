/*
 * Reads picture files through Qt into a 32-bit GDI bitmap and draws it blended or stretched. The
 * object owns its bitmap: Load and Attach release the previous one, Detach gives it away, and the
 * destructor deletes the rest. The shorter Draw overloads fill in the whole image as source and
 * end in the longest one.
 */
#include <atlimage.h>

#include <QImage>
#include <QString>

#include <cstring>

CImage::~CImage()
{
    Destroy();
}

void CImage::Destroy()
{
    if (m_hBitmap)
        ::DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
    m_nWidth = m_nHeight = 0;
    m_bHasAlpha = false;
}

HRESULT CImage::Load(LPCTSTR pszFileName)
{
    // The old image goes before the name is even checked, so a failed load leaves no bitmap.
    Destroy();
    if (!pszFileName || !*pszFileName)
        return E_FAIL;
    QImage picture(QString::fromUtf8(pszFileName));
    if (picture.isNull())
        return E_FAIL;
    m_bHasAlpha = picture.hasAlphaChannel();
    // GDI blends premultiplied pixels.
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.width();
    info.bmiHeader.biHeight = -picture.height(); // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap)
            ::DeleteObject(bitmap);
        return E_FAIL;
    }
    // Four bytes per pixel always meet the DWORD alignment of DIB rows, so there is no padding: 5
    // pixels take 20 bytes.
    const size_t row = static_cast<size_t>(picture.width()) * 4;
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(static_cast<BYTE*>(bits) + row * static_cast<size_t>(y),
                    picture.constScanLine(y), row);
    // Ownership starts only after the pixels are in place.
    m_hBitmap = bitmap;
    m_nWidth = picture.width();
    m_nHeight = picture.height();
    return S_OK;
}

// Destroy has cleared m_bHasAlpha, so an attached bitmap is drawn opaque.
void CImage::Attach(HBITMAP hBitmap)
{
    Destroy();
    m_hBitmap = hBitmap;
    BITMAP info{};
    if (hBitmap && ::GetObjectA(hBitmap, sizeof(info), &info)) {
        m_nWidth = info.bmWidth;
        m_nHeight = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    }
}

// From here on the caller has to delete the bitmap.
HBITMAP CImage::Detach()
{
    HBITMAP bitmap = m_hBitmap;
    m_hBitmap = nullptr;
    m_nWidth = m_nHeight = 0;
    m_bHasAlpha = false;
    return bitmap;
}

BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest) const
{
    return Draw(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight);
}

BOOL CImage::Draw(HDC hDestDC, const RECT& rectDest) const
{
    return Draw(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
                rectDest.bottom - rectDest.top, 0, 0, m_nWidth, m_nHeight);
}

BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight) const
{
    return Draw(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth, m_nHeight);
}

BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc,
                  int ySrc, int nSrcWidth, int nSrcHeight) const
{
    if (!m_hBitmap || !hDestDC)
        return FALSE;
    HDC source = ::CreateCompatibleDC(hDestDC);
    // The old object is kept because a bitmap should be selected out before its DC is deleted.
    HGDIOBJ old = ::SelectObject(source, m_hBitmap);
    BOOL drawn;
    if (m_bHasAlpha) {
        // A constant alpha of 255 leaves the transparency entirely to the pixels.
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        drawn = ::AlphaBlend(hDestDC, xDest, yDest, nDestWidth, nDestHeight, source, xSrc, ySrc,
                             nSrcWidth, nSrcHeight, blend);
    } else {
        // COLORONCOLOR drops surplus lines when shrinking instead of merging them; the caller's
        // mode is put back afterwards.
        const int oldMode = ::SetStretchBltMode(hDestDC, COLORONCOLOR);
        drawn = ::StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, source, xSrc, ySrc,
                             nSrcWidth, nSrcHeight, SRCCOPY);
        ::SetStretchBltMode(hDestDC, oldMode);
    }
    ::SelectObject(source, old);
    ::DeleteDC(source);
    return drawn;
}
