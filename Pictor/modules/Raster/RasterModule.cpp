#include "RasterLoader.h"

#include <Pictor/ImageLoaderModule.h>

#include <gdiplus.h>
#include <strings.h>

#include <cstring>
#include <iterator>

namespace {

struct RasterFormat
{
    const char* extension;
    const char* description;
};

// Targa is left to its own module.
constexpr RasterFormat kRasterFormats[] = {
    {".png", "PNG pictures"},    {".jpg", "JPEG pictures"}, {".jpeg", "JPEG pictures"},
    {".bmp", "Windows bitmaps"}, {".gif", "GIF pictures"},
};

class CRasterModule : public CImageLoaderModule
{
public:
    explicit CRasterModule(ULONG_PTR token)
        : m_token(token)
    {}
    ~CRasterModule() override { Gdiplus::GdiplusShutdown(m_token); }

    CImageLoader* CreateLoader(const char* extension) override
    {
        for (const RasterFormat& format : kRasterFormats)
            if (extension && strcasecmp(extension, format.extension) == 0)
                return new CRasterLoader;
        return nullptr;
    }
    BOOL GetFormat(char* extension, char* description, int index) override
    {
        if (index < 0 || index >= static_cast<int>(std::size(kRasterFormats)))
            return FALSE;
        std::strcpy(extension, kRasterFormats[index].extension);
        std::strcpy(description, kRasterFormats[index].description);
        return TRUE;
    }

private:
    ULONG_PTR m_token;
};

} // namespace

extern "C" __attribute__((visibility("default"))) CImageLoaderModule* PictorEntry(CPictor*)
{
    // Without GDI+ the module reads nothing, and the registry skips it.
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return nullptr;
    return new CRasterModule(token);
}
