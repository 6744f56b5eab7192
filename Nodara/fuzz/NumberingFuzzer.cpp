// Numbering texts for any scheme and index path: custom schemes come from the profile, as the
// user wrote them. Input: the scheme's text, a line break, the path.
#include "layouts/NumberingScheme.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 4096)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(pData), nSize);
    const size_t nBreak = input.find('\n');
    const std::string_view scheme = input.substr(0, nBreak);
    const std::string_view path =
        nBreak == std::string_view::npos ? std::string_view() : input.substr(nBreak + 1);
    // A letter numeral repeats its letter index / 26 times: a map's sibling counts stay far
    // below a million, and bigger ones would only measure the allocator.
    size_t nDigits = 0;
    for (char ch : path) {
        nDigits = ch >= '0' && ch <= '9' ? nDigits + 1 : 0;
        if (nDigits > 6)
            return 0;
    }
    CNumberingScheme schemes;
    const CString text(scheme.data(), static_cast<int>(scheme.size()));
    const CString pathText(path.data(), static_cast<int>(path.size()));
    volatile int nLength = schemes.GetNumberText(pathText, text).GetLength();
    if (schemes.AddScheme(text)) {
        schemes.SetCurrentScheme(schemes.GetSchemeCount() - 1);
        nLength = schemes.GetNumberText(pathText).GetLength();
    }
    (void)nLength;
    return 0;
}
