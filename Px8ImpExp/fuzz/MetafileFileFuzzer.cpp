#include "FuzzInputFile.h"

#include <Px8ImpExp/SystemHelpers.h>

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// A metafile file, placeable or not, loaded and re-recorded with palette-relative colours.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = WriteFuzzInputFile(data, size);
    RECT box{};
    HMETAFILE hMetafile = pravex::LoadMetafileFile(path.c_str(), &box);
    if (!hMetafile)
        return 0;
    if (HMETAFILE hRelative = pravex::MakePaletteRelativeMetafile(hMetafile))
        DeleteMetaFile(hRelative);
    DeleteMetaFile(hMetafile);
    return 0;
}
