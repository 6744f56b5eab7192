// Map data pasted from the clipboard ("MM Shelf DnD" bytes) or dropped as a ".MMCopy" file:
// read through the program's creator, inserted below a topic, then laid out, saved and undone.
// The first byte picks the way in.
#include "FuzzMap.h"
#include "states/StateClipboard.h"

#include <NdBase/BaseNode.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1 || nSize > 0x7FFFFFFF)
        return 0;
    CFuzzMap map;
    CBaseNode* pTarget = map.Main();
    if (!pTarget)
        return 0;
    map.SelectOnly(pTarget);
    const bool bFile = pData[0] & 1;
    ++pData;
    --nSize;
    if (bFile) {
        const std::string path = map.WriteFile(pData, nSize, ".MMCopy");
        map.Clipboard().InsertTransferFile(path.c_str(), pTarget);
    } else {
        map.Clipboard().InsertTransferData(pData, static_cast<LONG>(nSize), pTarget, true);
    }
    map.UseTheMap();
    return 0;
}
