// Predecessor entries as typed or pasted into a task grid's predecessor cell: each entry read
// and written again must read back to the same link.
#include "gantt/GridCellTaskPredecessors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 4096)
        return 0;
    const CString text(reinterpret_cast<const char*>(pData), static_cast<int>(nSize));
    int start = 0;
    for (CString part = text.Tokenize(";", start); start >= 0; part = text.Tokenize(";", start)) {
        LinkParseData data;
        if (!CGridCellTaskPredecessors::ParseEntry(part, data))
            continue;
        LinkParseData again;
        if (!CGridCellTaskPredecessors::ParseEntry(CGridCellTaskPredecessors::FormatEntry(data),
                                                   again)
            || again.m_nTaskNumber != data.m_nTaskNumber || again.m_nLinkType != data.m_nLinkType)
            std::abort();
    }
    return 0;
}
