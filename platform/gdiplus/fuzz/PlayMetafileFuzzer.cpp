// Any bytes taken as a metafile and drawn come back as a drawing or a status, never a crash:
// the EMF+ records and the GDI records both play.

#include <gdiplus.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ULONG_PTR token = [] {
        ULONG_PTR t = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&t, &input, nullptr);
        return t;
    }();
    (void)token;
    IStream* stream = SHCreateMemStream(data, static_cast<UINT>(size));
    if (!stream)
        return 0;
    Gdiplus::GpMetafile* metafile = nullptr;
    if (Gdiplus::DllExports::GdipCreateMetafileFromStream(stream, &metafile) == Gdiplus::Ok) {
        auto* drawn = reinterpret_cast<Gdiplus::GpImage*>(metafile);
        Gdiplus::GpBitmap* bitmap = nullptr;
        Gdiplus::DllExports::GdipCreateBitmapFromScan0(64, 64, 0, Gdiplus::PixelFormat32bppARGB,
                                                       nullptr, &bitmap);
        Gdiplus::GpGraphics* graphics = nullptr;
        if (bitmap
            && Gdiplus::DllExports::GdipGetImageGraphicsContext(
                   reinterpret_cast<Gdiplus::GpImage*>(bitmap), &graphics)
                   == Gdiplus::Ok) {
            // The square the presentation's vector drawings pass through, and the natural frame.
            Gdiplus::DllExports::GdipDrawImageRectRectI(graphics, drawn, 0, 0, 64, 64, -1000, -1000,
                                                        2000, 2000, Gdiplus::UnitPixel, nullptr,
                                                        nullptr, nullptr);
            Gdiplus::DllExports::GdipDrawImageRectI(graphics, drawn, 0, 0, 64, 64);
            Gdiplus::DllExports::GdipDeleteGraphics(graphics);
        }
        if (bitmap)
            Gdiplus::DllExports::GdipDisposeImage(reinterpret_cast<Gdiplus::GpImage*>(bitmap));
        Gdiplus::DllExports::GdipDisposeImage(drawn);
    }
    stream->Release();
    return 0;
}
