#pragma once

#include "StoredOwner.h"

#include <Vault/Storage.h>

namespace ndbase::internal {

/// The child stored under `pszName` as T; null when it is none, or when the stream gives it
/// another owner than `pSelf` (a damaged map must not make two objects delete one child).
template <class T>
T* LoadOwnedChild(CStorage* pStorage, const char* pszName, CPersistentObject* pSelf)
{
    auto* pChild = dynamic_cast<T*>(pStorage->LoadObjectRef(pszName));
    if (pChild && IsStoredWithOtherOwner(pStorage, pChild, pSelf))
        return nullptr;
    return pChild;
}

} // namespace ndbase::internal
