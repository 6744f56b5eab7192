#pragma once

#include "IVaultMapKey.h"
#include "VaultList.h"

#include <vault_export.h>

#include <list>
#include <map>
#include <set>
#include <type_traits>

namespace vault::internal {

/// The map elements whose loading is under way on this thread.
VAULT_EXPORT inline std::set<const CPersistentObject*>& MapElementsLoading()
{
    thread_local std::set<const CPersistentObject*> loading;
    return loading;
}

} // namespace vault::internal

/// An ordered map from a key to persistent objects, saved as the list of its values in key
/// order. Elements tell their key through IVaultMapKey<K>. It does not own the objects.
template <class K, class VPtr, class M = std::map<K, VPtr>,
          class L = CVaultList<VPtr, std::list<VPtr>>>
class VAULT_EXPORT CVaultMap : public M
{
    static_assert(std::is_pointer_v<VPtr>, "CVaultMap holds pointers");

public:
    using M::M;

    CVaultMap() = default;
    virtual ~CVaultMap() = default;

    virtual bool SaveText(CStorage* pStorage, const char* pszName, bool bDeep)
    {
        L list;
        Fill(list);
        return list.SaveText(pStorage, pszName, bDeep);
    }

    virtual bool LoadText(CStorage* pStorage, const char* pszName)
    {
        this->clear();
        L list;
        const bool bResult = list.LoadText(pStorage, pszName);
        Insert(pStorage, list);
        return bResult;
    }

    virtual bool Save(CStorage* pStorage, const char* pszName, bool bDeep)
    {
        L list;
        Fill(list);
        return list.Save(pStorage, pszName, bDeep);
    }

    virtual bool Load(CStorage* pStorage, const char* pszName)
    {
        this->clear();
        L list;
        const bool bResult = list.Load(pStorage, pszName);
        Insert(pStorage, list);
        return bResult;
    }

private:
    void Fill(L& list) const
    {
        for (const auto& entry : *this)
            list.insert(list.end(), entry.second);
    }

    /// An element loads at once when its storage is at hand, so that its key is known; of two
    /// elements with one key the first stays and the second is deleted. An element listed
    /// twice stays, and one whose loading led back here is not loaded again (a damaged map
    /// may list an element in itself, or two maps in each other).
    void Insert(CStorage* pStorage, L& list)
    {
        CStorageManager* pManager = pStorage->GetStorageManager();
        std::set<const CPersistentObject*>& loading = vault::internal::MapElementsLoading();
        for (VPtr pElement : list) {
            CPersistentObject* pObject = static_cast<CPersistentObject*>(pElement);
            if (pManager && loading.insert(pObject).second) {
                try {
                    if (CStorage* pOwn = pManager->GetStorage(pObject->GetObjectId()))
                        pObject->Load(pOwn);
                } catch (...) {
                    loading.erase(pObject);
                    throw;
                }
                loading.erase(pObject);
            }
            auto* pKeyed = dynamic_cast<IVaultMapKey<K>*>(pObject);
            if (!pKeyed)
                continue;
            auto [it, bInserted] = this->emplace(pKeyed->GetMapKey(), pElement);
            if (!bInserted && it->second != pElement)
                pObject->Delete();
        }
    }
};
