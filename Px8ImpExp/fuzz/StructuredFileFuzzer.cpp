#include "FuzzInputFile.h"

#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/SOSEntry.h>
#include <Px8ImpExp/SOSFileSystem.h>
#include <Px8ImpExp/SOSRoot.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Reads every entry's content, down the whole tree.
void ReadAll(CSOSList& list, int depth)
{
    if (depth > 32 || FAILED(list.LoadDirectory()))
        return;
    for (CSOSEntry* p = list.GetHead(); p; p = p->GetNext()) {
        if (CJInStream* pIn = p->GetInStream()) {
            BYTE buffer[64];
            while (pIn->GetRemaining()
                   && pIn->ReadRaw(buffer, pIn->GetRemaining() < 64 ? pIn->GetRemaining() : 64)) {
            }
            delete pIn;
        }
        ReadAll(*p, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = WriteFuzzInputFile(data, size);
    CSOSFileSystem fs;
    if (!fs.Open(path.c_str(), true))
        return 0;
    for (int i = 0;; ++i) {
        const char* name = fs.GetStreamName(i);
        if (!*name)
            break;
        BYTE* pData = nullptr;
        DWORD length = 0;
        if (fs.ReadStream(name, &pData, &length))
            delete[] pData;
    }
    ReadAll(*fs.GetRoot(), 0);
    return 0;
}
