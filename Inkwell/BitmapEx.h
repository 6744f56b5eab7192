#pragma once

#include <gdiplusflat.h>
#include <inkwell_export.h>

class CDib;

namespace Inkwell {

/// A GDI+ bitmap through the run-time library; empty (no handle) without GDI+.
class INKWELL_EXPORT BitmapEx
{
public:
    /// An empty bitmap of the size and pixel format.
    BitmapEx(INT width, INT height, Gdiplus::PixelFormat format);
    /// A copy of a 24-bit DIB, upright whichever way the DIB is stored; with an 8-bit alpha
    /// DIB of the same width its bytes become the alpha. Other depths leave it empty.
    explicit BitmapEx(CDib* dib, CDib* alpha = nullptr);
    BitmapEx(const BitmapEx&) = delete;
    BitmapEx& operator=(const BitmapEx&) = delete;
    virtual ~BitmapEx();

    Gdiplus::Status LockBits(const Gdiplus::Rect* rect, UINT mode, Gdiplus::PixelFormat format,
                             Gdiplus::BitmapData* data);
    Gdiplus::Status UnlockBits(Gdiplus::BitmapData* data);
    /// Takes over the image; the bitmap disposes it.
    void SetNativeImage(Gdiplus::GpBitmap* image);
    Gdiplus::GpBitmap* GetNativeImage() const { return m_pBitmap; }
    /// The last failure, reset to Ok by reading it.
    Gdiplus::Status GetLastStatus();

private:
    Gdiplus::Status SetStatus(Gdiplus::Status status);

    Gdiplus::GpBitmap* m_pBitmap = nullptr;
    Gdiplus::Status m_lastStatus = Gdiplus::Ok;
};

} // namespace Inkwell
