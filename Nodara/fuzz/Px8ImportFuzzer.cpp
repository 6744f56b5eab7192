// A Pravex presentation, whole or damaged, imported into a map as the import command does.
#include "FuzzMap.h"
#include "presentation/Px8Import.h"

#include <platform/DialogTest.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 0x100000)
        return 0;
    static const bool bHooked = [] {
        platform::SetMessageBoxHook([](HWND, const char*, const char*, UINT) { return IDOK; });
        return true;
    }();
    (void)bHooked;
    CFuzzMap map;
    const std::string path = map.WriteFile(pData, nSize, ".px8");
    {
        CPx8Import import(&map.Document(), path.c_str());
        import.Execute();
    }
    map.UseTheMap();
    return 0;
}
