#include <Vault/DataBlock.h>
#include <Vault/Repository.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 0x7FFFFFFF)
        return 0;
    // Without a password, with one, and with the one the seeds were saved under.
    for (const char* pszPassword : {static_cast<const char*>(nullptr), "x", "fuzz"}) {
        CRepository repository;
        repository.SetPassword(pszPassword);
        if (repository.Load(pData, static_cast<LONG>(nSize)) != CRepository::LOADED)
            continue;
        CDataBlock section;
        repository.LoadSection(section, "NodaraData");
        repository.LoadSection(section, "");
        // What was read can be written again.
        repository.SaveSection(section, "NodaraData");
        CDataBlock out;
        (void)repository.SaveToDataBlock(out);
    }
    return 0;
}
