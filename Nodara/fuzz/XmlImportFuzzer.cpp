// A document of the map exchange format, well-formed or not, imported into a map.
#include "FuzzMap.h"
#include "exchange/XMLMapImport.h"

#include <platform/DialogTest.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 0x100000)
        return 0;
    // Parse errors and left-out parts are reported in message boxes: answer them.
    static const bool bHooked = [] {
        platform::SetMessageBoxHook([](HWND, const char*, const char*, UINT) { return IDOK; });
        return true;
    }();
    (void)bHooked;
    CFuzzMap map;
    const std::string path = map.WriteFile(pData, nSize, ".xml");
    CXMLMapImport::Import(map.Document(), path.c_str(), "");
    map.UseTheMap();
    return 0;
}
