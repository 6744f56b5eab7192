// Bookmark names of a Word document read back by the Word import: the decoding of the export's
// minus signs, the kinds and numbers they carry, and the note name and branch text made of a
// paragraph's text.
#include "exchange/WordImport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 4096)
        return 0;
    const CString text(reinterpret_cast<const char*>(pData), static_cast<int>(nSize));
    const CString decoded = CWordImport::DecodeBookmarkName(text);
    for (const char* prefix : {"img_br_", "img_fl_", "img_at_", "cmt_fl_"}) {
        int numbers[4] = {0, 0, 0, 0};
        volatile int nRead = CWordImport::ReadBookmarkNumbers(decoded, prefix, numbers);
        (void)nRead;
    }
    volatile int nLength = CWordImport::NoteName(text).GetLength();
    nLength = CWordImport::CleanText(text).GetLength();
    volatile bool bWeb = CWordImport::HasWebScheme(text);
    (void)nLength;
    (void)bWeb;
    return 0;
}
