/*
 * Reads and sets paths through an owned file handle that is made when first needed, and loads runs
 * of named values from storage.
 */
#include "internal/Owned.h"

#include <Vault/Owner.h>

namespace pagedefs::internal {

CString HandlePath(CFileHandle* pHandle)
{
    return pHandle ? pHandle->GetFilePath() : CString();
}

bool SetHandlePath(CFileHandle*& pHandle, COwner* pOwner, CString path)
{
    if (!pHandle) {
        auto* pOwnerObject = dynamic_cast<CPersistentObject*>(pOwner);
        // An owner that is no persistent object gives a null table, for which CreateOwned returns
        // null.
        pHandle = CreateOwned<CFileHandle>(pOwnerObject ? pOwnerObject->GetPOM() : nullptr,
                                           "CFileHandle");
        if (!pHandle)
            return false;
        pHandle->SetOwner(pOwner);
    }
    pHandle->SetFilePath(path);
    return true;
}

bool LoadRun(CStorage* pStorage, const RunKey* pKeys, int nKeys)
{
    for (int n = 0; n < nKeys; ++n) {
        const RunKey& key = pKeys[n];
        bool bRead = false;
        switch (key.kind) {
        case RunKey::Int: {
            // Read as a LONG and then assigned, because the target is an int; a missing key leaves
            // it unchanged.
            LONG value;
            bRead = pStorage->Load(key.pszName, value);
            if (bRead)
                *static_cast<int*>(key.pValue) = value;
            break;
        }
        case RunKey::Dword:
            bRead = pStorage->Load(key.pszName, *static_cast<DWORD*>(key.pValue));
            break;
        case RunKey::String:
            bRead = pStorage->Load(key.pszName, *static_cast<CString*>(key.pValue));
            break;
        }
        // Earlier values stay: if key 4 of 13 is missing, 0 to 3 are loaded and 5 to 12 are not
        // tried.
        if (!bRead)
            return false;
    }
    return true;
}

} // namespace pagedefs::internal
