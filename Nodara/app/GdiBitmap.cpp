/*
 * Lets GDI drawing code produce a GDI+ bitmap. The callback paints into a DIB section, whose
 * pixels are then copied through GDI+ into the returned picture, so no GDI object has to outlive
 * the call.
 */
#include "app/GdiBitmap.h"

std::unique_ptr<Gdiplus::Bitmap> RenderGdiToBitmap(int nWidth, int nHeight, COLORREF background,
                                                   const std::function<void(CDC&)>& draw)
{
    if (nWidth <= 0 || nHeight <= 0)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = nWidth;
    // A negative height puts the top row first in memory, matching the positive stride used for
    // the copy below.
    info.bmiHeader.biHeight = -nHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HDC hDC = ::CreateCompatibleDC(nullptr);
    HBITMAP hBitmap = ::CreateDIBSection(hDC, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (!hBitmap || !pBits) {
        if (hBitmap)
            ::DeleteObject(hBitmap);
        ::DeleteDC(hDC);
        return nullptr;
    }
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    {
        CDC dc;
        dc.Attach(hDC);
        dc.FillSolidRect(0, 0, nWidth, nHeight, background);
        if (draw)
            draw(dc);
        // Without the detach, the CDC destructor would delete hDC, which is still needed below.
        dc.Detach();
    }
    // GDI leaves the fourth byte undefined: read as RGB, the copy comes out opaque and keeps
    // pixels of its own once the DC's go.
    auto pPicture =
        std::make_unique<Gdiplus::Bitmap>(nWidth, nHeight, Gdiplus::PixelFormat32bppARGB);
    {
        // This bitmap reads pBits directly without owning it, so its block must end before the DIB
        // section is deleted.
        Gdiplus::Bitmap drawn(nWidth, nHeight, nWidth * 4, Gdiplus::PixelFormat32bppRGB,
                              static_cast<BYTE*>(pBits));
        Gdiplus::Graphics graphics(pPicture.get());
        graphics.DrawImage(&drawn, 0, 0, nWidth, nHeight);
    }
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hDC);
    return pPicture;
}
