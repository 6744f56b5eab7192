// A dropped ".ndstyle" file applied to the map, or a ".ndshapes" file applied to its main topic;
// the first byte picks which.
#include "FuzzMap.h"
#include "states/StateObjectResHandler.h"

#include <NdBase/BaseNode.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1 || nSize > 0x100000)
        return 0;
    CFuzzMap map;
    const bool bShapes = pData[0] & 1;
    const std::string path =
        map.WriteFile(pData + 1, nSize - 1, bShapes ? ".ndshapes" : ".ndstyle");
    map.SelectOnly(bShapes ? static_cast<CDisplayableObject*>(map.Main())
                           : map.Document().GetDocumentNode());
    if (bShapes)
        map.Attach().ApplyRootShape(path.c_str(), true);
    else
        map.Attach().ApplyMapStyle(path.c_str(), true);
    map.UseTheMap();
    return 0;
}
