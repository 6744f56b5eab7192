#include "TargaLoader.h"

#include <Pictor/ImageLoaderModule.h>

#include <strings.h>

#include <cstring>

namespace {

class CTargaModule : public CImageLoaderModule
{
public:
    CImageLoader* CreateLoader(const char* extension) override
    {
        return extension && strcasecmp(extension, ".tga") == 0 ? new CTargaLoader : nullptr;
    }
    BOOL GetFormat(char* extension, char* description, int index) override
    {
        if (index != 0)
            return FALSE;
        std::strcpy(extension, ".tga");
        std::strcpy(description, "Targa pictures");
        return TRUE;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) CImageLoaderModule* PictorEntry(CPictor*)
{
    return new CTargaModule;
}
