#include "BitmapEx.h"

#include "GdiPlusDll.h"

#include <Pictor/Dib.h>

#include <cstring>

namespace Inkwell {

BitmapEx::BitmapEx(INT width, INT height, Gdiplus::PixelFormat format)
{
    if (GdiPlusDll* dll = GetGdiPlusDll())
        SetStatus(dll->GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &m_pBitmap));
}

BitmapEx::BitmapEx(CDib* dib, CDib* alpha)
{
    GdiPlusDll* dll = GetGdiPlusDll();
    if (!dll || !dib || dib->GetBitsPerPixel() != 24 || !dib->GetBits())
        return;
    const int width = dib->GetWidth();
    const int height = dib->GetHeight();
    if (alpha
        && (alpha->GetWidth() != width || alpha->GetBitsPerPixel() != 8
            || alpha->GetHeight() < height || !alpha->GetBits()))
        alpha = nullptr;
    const Gdiplus::PixelFormat format =
        alpha ? Gdiplus::PixelFormat32bppARGB : Gdiplus::PixelFormat32bppRGB;
    if (SetStatus(dll->GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &m_pBitmap))
        != Gdiplus::Ok)
        return;
    Gdiplus::Rect whole(0, 0, width, height);
    Gdiplus::BitmapData data{};
    if (LockBits(&whole, Gdiplus::ImageLockModeWrite, format, &data) != Gdiplus::Ok)
        return;
    auto targetRow = [&](int r, bool topDown) {
        const int y = topDown ? r : height - 1 - r;
        return static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
    };
    const BYTE* source = dib->GetBits();
    for (int r = 0; r < height; ++r, source += dib->GetBytesPerRow()) {
        BYTE* target = targetRow(r, dib->IsTopDown());
        for (int x = 0; x < width; ++x) {
            std::memcpy(target + x * 4, source + x * 3, 3);
            target[x * 4 + 3] = 0xFF;
        }
    }
    if (alpha) {
        const BYTE* alphaRow = alpha->GetBits();
        for (int r = 0; r < height; ++r, alphaRow += alpha->GetBytesPerRow()) {
            BYTE* target = targetRow(r, alpha->IsTopDown());
            for (int x = 0; x < width; ++x)
                target[x * 4 + 3] = alphaRow[x];
        }
    }
    UnlockBits(&data);
}

BitmapEx::~BitmapEx()
{
    if (m_pBitmap)
        if (GdiPlusDll* dll = GetGdiPlusDll())
            dll->GdipDisposeImage(reinterpret_cast<Gdiplus::GpImage*>(m_pBitmap));
}

Gdiplus::Status BitmapEx::LockBits(const Gdiplus::Rect* rect, UINT mode,
                                   Gdiplus::PixelFormat format, Gdiplus::BitmapData* data)
{
    GdiPlusDll* dll = GetGdiPlusDll();
    return SetStatus(dll ? dll->GdipBitmapLockBits(m_pBitmap, rect, mode, format, data)
                         : Gdiplus::GenericError);
}

Gdiplus::Status BitmapEx::UnlockBits(Gdiplus::BitmapData* data)
{
    GdiPlusDll* dll = GetGdiPlusDll();
    return SetStatus(dll ? dll->GdipBitmapUnlockBits(m_pBitmap, data) : Gdiplus::GenericError);
}

void BitmapEx::SetNativeImage(Gdiplus::GpBitmap* image)
{
    m_pBitmap = image;
}

Gdiplus::Status BitmapEx::GetLastStatus()
{
    const Gdiplus::Status status = m_lastStatus;
    m_lastStatus = Gdiplus::Ok;
    return status;
}

Gdiplus::Status BitmapEx::SetStatus(Gdiplus::Status status)
{
    if (status != Gdiplus::Ok)
        m_lastStatus = status;
    return status;
}

} // namespace Inkwell
