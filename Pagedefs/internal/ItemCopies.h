#pragma once

#include "PageItemDef.h"

#include <Vault/VaultList.h>

namespace pagedefs::internal {

/// A new item of the source's type in the owner's table, copied from the source and owned by
/// `pOwner`; null when it cannot be made or copied (nothing is left behind then).
CPageItemDef* CopyItem(CPageItemDef* pSource, CPageItemDef* pOwner);

/// Appends a copy of each of the source's items, in order; false at the first failure, with
/// the copies made so far kept.
template <class T>
bool CopyItems(const CVaultList<T*>& source, CVaultList<T*>& target, CPageItemDef* pOwner)
{
    for (T* pItem : source) {
        if (!pItem)
            continue;
        T* pCopy = dynamic_cast<T*>(CopyItem(pItem, pOwner));
        if (!pCopy)
            return false;
        target.push_back(pCopy);
    }
    return true;
}

/// Removes the child from the list; false when it is not there.
template <class T> bool RemoveListed(CVaultList<T*>& list, CChild* pChild)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it && static_cast<CChild*>(*it) == pChild) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

} // namespace pagedefs::internal
