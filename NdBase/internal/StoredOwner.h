#pragma once

#include "TypeCast.h"

#include <Vault/Child.h>
#include <Vault/PersistentObject.h>
#include <Vault/Storage.h>
#include <Vault/StorageManager.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <set>
#include <vector>

namespace ndbase::internal {

/// Whether the stream holds a record of `pObject` whose reference `pszName` is not `pSelf`.
inline bool IsStoredWithOtherReference(CStorage* pStorage, CPersistentObject* pObject,
                                       CPersistentObject* pSelf, const char* pszName)
{
    CStorageManager* pManager = pStorage->GetStorageManager();
    if (!pManager || !pObject)
        return false;
    CStorage* pOwn = pManager->GetStorage(pObject->GetObjectId());
    return pOwn && pOwn->LoadObjectRef(pszName) != pSelf;
}

/// Whether the stream being loaded keeps `pObject` from being `pSelf`'s own child: it is
/// `pSelf` itself, or its record names another owner, an owner the map lacks, or none, or it
/// is on a loop of owners and so loads without one. A damaged map may list such an object;
/// holding it would leave a dangling pointer once its real owner or the table deletes it, or
/// two objects would delete each other. False when the stream holds no record of the object
/// (an undo snapshot of the owner alone) or the object is no child.
inline bool IsStoredWithOtherOwner(CStorage* pStorage, CPersistentObject* pObject,
                                   CPersistentObject* pSelf)
{
    if (!pObject)
        return false;
    if (pObject == pSelf)
        return true;
    return FastCast<CChild>(pObject) && CChild::IsStoredUnderOtherOwner(pStorage, pObject, pSelf);
}

/// Drops from a loaded collection of `pSelf`'s children the null entries, the ones a second
/// time, and the ones the stream gives another owner (see IsStoredWithOtherOwner); any of
/// them would be deleted twice or outlive its entry. `childOf` maps an entry to its object.
template <class TContainer, class TChildOf>
void KeepOwnChildren(CStorage* pStorage, TContainer& children, CPersistentObject* pSelf,
                     TChildOf childOf)
{
    // A child listed twice is rare: a sorted copy of the few entries tells whether the set of
    // those seen is needed at all, instead of a node per child of every object loaded.
    constexpr std::size_t kFew = 16;
    CPersistentObject* few[kFew];
    std::vector<CPersistentObject*> many;
    CPersistentObject** pFirst = few;
    std::size_t nChildren = 0;
    if (children.size() > kFew) {
        many.resize(children.size());
        pFirst = many.data();
    }
    for (auto& entry : children) {
        if (CPersistentObject* pChild = childOf(entry))
            pFirst[nChildren++] = pChild;
    }
    std::sort(pFirst, pFirst + nChildren, std::less<>());
    const bool bRepeats = std::adjacent_find(pFirst, pFirst + nChildren) != pFirst + nChildren;
    std::set<CPersistentObject*> seen;
    for (auto it = children.begin(); it != children.end();) {
        CPersistentObject* pChild = childOf(*it);
        if (!pChild || (bRepeats && !seen.insert(pChild).second)
            || IsStoredWithOtherOwner(pStorage, pChild, pSelf))
            it = children.erase(it);
        else
            ++it;
    }
}

/// The same for a list of pointers.
template <class TContainer>
void KeepOwnChildren(CStorage* pStorage, TContainer& children, CPersistentObject* pSelf)
{
    KeepOwnChildren(pStorage, children, pSelf,
                    [](auto* pChild) -> CPersistentObject* { return pChild; });
}

/// The stored child `pChild` when it may be `pSelf`'s own, else null.
template <class T> T* OwnChildOrNull(CStorage* pStorage, T* pChild, CPersistentObject* pSelf)
{
    return pChild && IsStoredWithOtherOwner(pStorage, pChild, pSelf) ? nullptr : pChild;
}

} // namespace ndbase::internal
