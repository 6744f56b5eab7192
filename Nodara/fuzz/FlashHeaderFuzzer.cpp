// The header of a Flash movie attached to a map, read for the size its page shows it at.
#include "web/HtmlObjectExport.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 4096)
        return 0;
    static const std::string path = (std::filesystem::temp_directory_path()
                                     / ("nodara-flash-" + std::to_string(getpid()) + ".swf"))
                                        .string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    CHtmlObjectExport::GetFlashSize(path.c_str());
    return 0;
}
