// The property descriptors of a selection, whose values come from map files: the input is split
// at NUL bytes into the descriptor texts of several selected objects and merged for each sheet.
#include "document/SelectionProperties.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 0x10000)
        return 0;
    std::vector<CString> texts(1);
    for (size_t i = 0; i < nSize; ++i) {
        if (pData[i] == 0)
            texts.emplace_back();
        else
            texts.back() += static_cast<char>(pData[i]);
    }
    std::vector<const CString*> descriptors;
    for (const CString& text : texts)
        descriptors.push_back(text == "-" ? nullptr : &text);
    static CSelectionProperties merge;
    for (auto sheet : {CSelectionProperties::kGeneral, CSelectionProperties::kTimeLine,
                       CSelectionProperties::kOutline, CSelectionProperties::kGantt}) {
        merge.Merge(descriptors, sheet);
        CString value;
        merge.GetProperty("149", &value);
        merge.GetXml();
    }
    return 0;
}
