// A strip of button images and how it draws one of them.

#include "BCGPToolBarImages.h"

namespace {

// The greys a disabled image is drawn in, from its darkest to its lightest parts.
constexpr int kDisabledDarkest = 96;
constexpr int kDisabledLightest = 200;

} // namespace

CBCGPToolBarImages::~CBCGPToolBarImages()
{
    Clear();
}

void CBCGPToolBarImages::Clear()
{
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = nullptr;
}

BOOL CBCGPToolBarImages::Load(UINT uiResID, HINSTANCE hinstRes)
{
    if (!hinstRes)
        hinstRes = AfxFindResourceHandle(MAKEINTRESOURCE(uiResID), RT_BITMAP);
    HBITMAP hbmp = ::LoadBitmap(hinstRes, MAKEINTRESOURCE(uiResID));
    return hbmp && AddImage(hbmp);
}

int CBCGPToolBarImages::GetCount() const
{
    if (!m_hbmImageWell || m_sizeImage.cx <= 0)
        return 0;
    BITMAP bm{};
    ::GetObject(m_hbmImageWell, sizeof bm, &bm);
    return bm.bmWidth / m_sizeImage.cx;
}

BOOL CBCGPToolBarImages::AddImage(HBITMAP hbmp)
{
    if (!hbmp)
        return FALSE;
    if (!m_hbmImageWell) {
        m_hbmImageWell = hbmp;
        return TRUE;
    }
    // A wider well: the old images, then the new ones, each strip's own background made the
    // first strip's so one colour stays transparent.
    BITMAP bmOld{};
    BITMAP bmNew{};
    ::GetObject(m_hbmImageWell, sizeof bmOld, &bmOld);
    ::GetObject(hbmp, sizeof bmNew, &bmNew);
    const int cxOld =
        (bmOld.bmWidth / std::max(1L, static_cast<long>(m_sizeImage.cx))) * m_sizeImage.cx;
    const int cx = cxOld + bmNew.bmWidth;
    const int cy = std::max(bmOld.bmHeight, bmNew.bmHeight);
    CWindowDC screen(nullptr);
    CDC dcDst;
    CDC dcSrc;
    dcDst.CreateCompatibleDC(&screen);
    dcSrc.CreateCompatibleDC(&screen);
    HBITMAP hbmWell = ::CreateCompatibleBitmap(screen.m_hDC, cx, cy);
    HGDIOBJ oldDst = ::SelectObject(dcDst.m_hDC, hbmWell);
    HGDIOBJ oldSrc = ::SelectObject(dcSrc.m_hDC, m_hbmImageWell);
    const COLORREF key = dcSrc.GetPixel(0, 0);
    dcDst.FillSolidRect(0, 0, cx, cy, key);
    ::BitBlt(dcDst.m_hDC, 0, 0, cxOld, bmOld.bmHeight, dcSrc.m_hDC, 0, 0, SRCCOPY);
    ::SelectObject(dcSrc.m_hDC, hbmp);
    const COLORREF keyNew = dcSrc.GetPixel(0, 0);
    ::TransparentBlt(dcDst.m_hDC, cxOld, 0, bmNew.bmWidth, bmNew.bmHeight, dcSrc.m_hDC, 0, 0,
                     bmNew.bmWidth, bmNew.bmHeight, keyNew);
    ::SelectObject(dcSrc.m_hDC, oldSrc);
    ::SelectObject(dcDst.m_hDC, oldDst);
    ::DeleteObject(m_hbmImageWell);
    ::DeleteObject(hbmp);
    m_hbmImageWell = hbmWell;
    return TRUE;
}

BOOL CBCGPToolBarImages::Draw(CDC* pDC, int x, int y, int iImage, BOOL bDisabled) const
{
    if (!m_hbmImageWell || iImage < 0 || iImage >= GetCount())
        return FALSE;
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    HGDIOBJ old = ::SelectObject(memDC.m_hDC, m_hbmImageWell);
    const int srcX = iImage * m_sizeImage.cx;
    const COLORREF key = memDC.GetPixel(0, 0);
    if (!bDisabled) {
        ::TransparentBlt(pDC->m_hDC, x, y, m_sizeImage.cx, m_sizeImage.cy, memDC.m_hDC, srcX, 0,
                         m_sizeImage.cx, m_sizeImage.cy, key);
    } else {
        // Every part of the image in a grey of its own lightness, pressed into the middle of
        // the range: light parts (a yellow flag, white paper) stay visible on the bar's light
        // background and dark outlines never turn black.
        for (int py = 0; py < m_sizeImage.cy; ++py) {
            for (int px = 0; px < m_sizeImage.cx; ++px) {
                const COLORREF c = memDC.GetPixel(srcX + px, py);
                if (c == key || c == CLR_INVALID)
                    continue;
                const int luminance = (GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c)) / 10;
                const int grey =
                    kDisabledDarkest + luminance * (kDisabledLightest - kDisabledDarkest) / 255;
                pDC->SetPixel(x + px, y + py, RGB(grey, grey, grey));
            }
        }
    }
    ::SelectObject(memDC.m_hDC, old);
    return TRUE;
}
