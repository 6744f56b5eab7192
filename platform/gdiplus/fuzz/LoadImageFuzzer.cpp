// Any bytes given to the picture loader come back as a picture or a status, never a crash.

#include <gdiplus.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A function-local static starts GDI+ once, on the first input. The token goes to no shutdown
    // here, so later inputs find the library still running.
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
    Gdiplus::GpImage* image = nullptr;
    if (Gdiplus::DllExports::GdipLoadImageFromStream(stream, &image) == Gdiplus::Ok) {
        UINT count = 0;
        Gdiplus::DllExports::GdipImageGetFrameCount(image, &Gdiplus::FrameDimensionTime, &count);
        // At most 8 frames are selected, so a picture that announces a huge count stays cheap; one
        // with 3 frames selects 0, 1 and 2.
        for (UINT i = 0; i < count && i < 8; ++i)
            Gdiplus::DllExports::GdipImageSelectActiveFrame(image, &Gdiplus::FrameDimensionTime, i);
        Gdiplus::BitmapData locked{};
        // The loaded image need not be a bitmap, so the lock may be refused; the unlock runs just
        // after a lock that succeeded.
        if (Gdiplus::DllExports::GdipBitmapLockBits(reinterpret_cast<Gdiplus::GpBitmap*>(image),
                                                    nullptr, Gdiplus::ImageLockModeRead,
                                                    Gdiplus::PixelFormat32bppARGB, &locked)
            == Gdiplus::Ok)
            Gdiplus::DllExports::GdipBitmapUnlockBits(reinterpret_cast<Gdiplus::GpBitmap*>(image),
                                                      &locked);
        Gdiplus::DllExports::GdipDisposeImage(image);
    }
    stream->Release();
    return 0;
}
