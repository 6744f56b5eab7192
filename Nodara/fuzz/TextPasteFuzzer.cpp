// Text pasted from another program, turned into a branch tree below a topic.
#include "FuzzMap.h"
#include "states/StateClipboard.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 0x100000)
        return 0;
    CFuzzMap map;
    if (!map.Main())
        return 0;
    const CString text(reinterpret_cast<const char*>(pData), static_cast<int>(nSize));
    map.Clipboard().PasteTextAsNodes(text, map.Main());
    map.UseTheMap();
    return 0;
}
