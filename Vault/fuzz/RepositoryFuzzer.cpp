#include <Vault/DataBlock.h>
#include <Vault/Repository.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 0x7FFFFFFF)
        return 0;
    // Without a password, with one, and with the one the seeds were saved under.
    for (const char* pszPassword : {static_cast<const char*>(nullptr), "x", "fuzz"}) {
        CRepository repository;
        repository.SetPassword(pszPassword);
        const CRepository::Status status = repository.Load(pData, static_cast<LONG>(nSize));
        // Read while its digest is being taken, the payload must end as Load decided.
        CRepository unconfirmed;
        unconfirmed.SetPassword(pszPassword);
        if (unconfirmed.LoadUnconfirmed(pData, static_cast<LONG>(nSize)) == CRepository::LOADED) {
            const BYTE* pSection = nullptr;
            LONG nSection = 0;
            CDataBlock copy;
            const bool bFound = unconfirmed.FindSection("NodaraData", pSection, nSection);
            if (bFound != (unconfirmed.LoadSection(copy, "NodaraData") == 1)
                || (bFound
                    && (copy.GetSize() != nSection
                        || (nSection
                            && std::memcmp(copy.GetData(), pSection,
                                           static_cast<size_t>(nSection))))))
                std::abort();
        }
        if (unconfirmed.Confirm() != status)
            std::abort();
        if (status != CRepository::LOADED)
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
