#pragma once

#include <Vault/PersistentObject.h>
#include <Vault/Storage.h>
#include <Vault/StorageManager.h>

namespace ndbase::internal {

/// Whether the stream being loaded names another owner than `pSelf` for `pObject`. A damaged
/// map may list another object's child; holding it would leave a dangling pointer once its
/// owner deletes it. False when the stream holds no record of the object (an undo snapshot
/// of the owner alone).
inline bool IsStoredWithOtherOwner(CStorage* pStorage, CPersistentObject* pObject,
                                   CPersistentObject* pSelf)
{
    CStorageManager* pManager = pStorage->GetStorageManager();
    if (!pManager || !pObject)
        return false;
    CStorage* pOwn = pManager->GetStorage(pObject->GetObjectId());
    CPersistentObject* pOwner = pOwn ? pOwn->LoadObjectRef("Owner") : nullptr;
    return pOwner && pOwner != pSelf;
}

} // namespace ndbase::internal
