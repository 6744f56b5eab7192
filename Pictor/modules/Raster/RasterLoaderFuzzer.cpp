#include "RasterLoader.h"

#include <Pictor/Dib.h>
#include <Pictor/PictorMemStream.h>

#include <gdiplus.h>

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ULONG_PTR token = [] {
        ULONG_PTR t = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&t, &input, nullptr);
        return t;
    }();
    (void)token;
    void* block = std::malloc(size ? size : 1);
    std::memcpy(block, data, size);
    auto* stream = new CPictorMemStream;
    stream->Attach(block, static_cast<long>(size));
    {
        CRasterLoader loader;
        if (loader.Open(stream)) {
            CDib dib;
            loader.ReadImage(&dib, nullptr);
        }
    }
    stream->Release();
    return 0;
}
