#include <Px8ImpExp/SystemHelpers.h>

#include <unistd.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// A metafile file, placeable or not, loaded and re-recorded with palette-relative colours.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = [] {
        char name[] = "/tmp/px8-wmf-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        return std::string(name);
    }();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    RECT box{};
    HMETAFILE hMetafile = pravex::LoadMetafileFile(path.c_str(), &box);
    if (!hMetafile)
        return 0;
    if (HMETAFILE hRelative = pravex::MakePaletteRelativeMetafile(hMetafile))
        DeleteMetaFile(hRelative);
    DeleteMetaFile(hMetafile);
    return 0;
}
