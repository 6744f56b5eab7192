#include "FuzzInputFile.h"

#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/PageGroup.h>
#include <Px8ImpExp/WordSearchPool.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A word index file (".KIX", ".SIX"), then the same bytes as the pool's record data.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = WriteFuzzInputFile(data, size);
    CWordSearchPool pool;
    pool.ReadFromFile(path.c_str());
    for (int i = 0; i < pool.GetCount(); ++i) {
        int count = 0;
        pool.GetPagesAtIndex(nullptr, &count, i);
        std::vector<GUID> pages(static_cast<size_t>(count));
        pool.GetPagesAtIndex(pages.data(), &count, i);
    }
    CPageGroup* pGroup = nullptr;
    pool.SearchMulti(&pGroup, "a", 0);
    delete pGroup;

    std::vector<BYTE> record(data, data + size);
    CJInStream in(record.data(), static_cast<DWORD>(record.size()), false);
    CWordSearchPool loaded;
    for (WORD version : {1, 2})
        loaded.LoadM7(&in, version);
    return 0;
}
