#pragma once

#include "Child.h"
#include "GuidText.h"
#include "PersistentObject.h"
#include "Storage.h"
#include "StorageManager.h"
#include "TypeCast.h"

#include <afx.h>
#include <objbase.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <type_traits>
#include <vector>

/// A list or vector of pointers to persistent objects that saves and loads their ids: as a
/// binary property of 16-byte GUIDs, or as a text of registry-form ids each followed by ";".
/// It does not own the objects; null elements are skipped when saving.
template <class TPtr, class C = std::list<TPtr>> class CVaultList : public C
{
    static_assert(std::is_pointer_v<TPtr>, "CVaultList holds pointers");

public:
    using T = std::remove_pointer_t<TPtr>;
    using C::C;

    CVaultList() = default;
    virtual ~CVaultList() = default;

    /// Nothing is written for an empty list. With `bDeep` each listed object saves itself too.
    bool Save(CStorage* pStorage, const char* pszName, bool bDeep)
    {
        if (this->empty())
            return true;
        pStorage->SaveVaultListBegin(pszName);
        std::vector<BYTE> buffer;
        buffer.reserve(this->size() * sizeof(GUID));
        for (TPtr pElement : *this) {
            if (!pElement)
                continue;
            const GUID& id = AsPersistent(pElement)->GetObjectId();
            const BYTE* pBytes = reinterpret_cast<const BYTE*>(&id);
            buffer.insert(buffer.end(), pBytes, pBytes + sizeof(GUID));
            if (bDeep)
                SaveDeep(pStorage, id);
        }
        return pStorage->SaveVaultListEnd(pszName, buffer.data(), static_cast<int>(buffer.size()));
    }

    /// Ids that resolve to nothing or to another class are dropped; true also when the
    /// property is absent (the list is then empty).
    bool Load(CStorage* pStorage, const char* pszName)
    {
        this->clear();
        const int nSize = pStorage->LoadBinarySize(pszName);
        if (nSize <= 0)
            return true;
        // Most lists of a map hold a few ids: those are read on the stack, not the heap.
        GUID stackIds[16];
        std::vector<GUID> large;
        GUID* pIds = stackIds;
        const size_t nRoom = (static_cast<size_t>(nSize) + sizeof(GUID) - 1) / sizeof(GUID);
        if (nRoom > std::size(stackIds)) {
            large.resize(nRoom);
            pIds = large.data();
        }
        if (!pStorage->LoadBinary(pszName, pIds, nSize))
            return true;
        const size_t nIds =
            static_cast<size_t>(nSize) / sizeof(GUID); // bytes after them are ignored
        CStorageManager* pManager = pStorage->GetStorageManager();
        if (!pManager)
            return true;
        for (size_t n = 0; n < nIds; ++n)
            pIds[n] = pManager->GetRemappedId(pIds[n]);
        // The ids are known up front: their look-ups' cache misses overlap when the table
        // is asked for the next few before each is resolved. The objects themselves lie all
        // over the heap, and the cast of each reads it: a batch is resolved and fetched
        // together before any is cast.
        constexpr size_t kAhead = 16;
        CPOM* pPOM = pManager->GetPOM();
        CPersistentObject* batch[kAhead];
        for (size_t n = 0; n < nIds; n += kAhead) {
            const size_t nBatch = std::min(nIds - n, kAhead);
            if (pPOM)
                pPOM->PrefetchObjects(pIds + n, std::min(nIds - n, 2 * kAhead));
            pManager->GetObjectsById(pIds + n, nBatch, batch);
            for (size_t k = 0; k < nBatch; ++k)
                Add(batch[k]);
        }
        return true;
    }

    bool SaveText(CStorage* pStorage, const char* pszName, bool bDeep)
    {
        CString text;
        for (TPtr pElement : *this) {
            if (!pElement)
                continue;
            const GUID& id = AsPersistent(pElement)->GetObjectId();
            text += vault::GuidToString(id);
            text += ";";
            if (bDeep)
                SaveDeep(pStorage, id);
        }
        return pStorage->Save(pszName, text.GetString());
    }

    /// Text after the last ";" and ids that do not parse are ignored.
    bool LoadText(CStorage* pStorage, const char* pszName)
    {
        this->clear();
        CString text;
        if (!pStorage->Load(pszName, text))
            return false;
        const char* pszText = text.GetString();
        const char* pszStart = pszText;
        for (const char* p = pszText; *p; ++p) {
            if (*p != ';')
                continue;
            if (p > pszStart) {
                CString item(pszStart, static_cast<int>(p - pszStart));
                GUID id;
                if (vault::GuidFromString(item.GetString(), id))
                    Resolve(pStorage, id);
            }
            pszStart = p + 1;
        }
        return true;
    }

    /// Detaches every listed object from its owner, deletes it, and empties the list.
    void DeleteAll()
    {
        C objects;
        objects.swap(*this); // deletions may reach back into this list
        for (TPtr pElement : objects) {
            if (!pElement)
                continue;
            if constexpr (std::is_base_of_v<CChild, T>) {
                // Known to be a child: a map's lists hold thousands, and the cast searched
                // the class tree for each.
                static_cast<CChild*>(pElement)->ClearOwner();
            } else if (CChild* pChild = dynamic_cast<CChild*>(AsPersistent(pElement))) {
                pChild->ClearOwner();
            }
            AsPersistent(pElement)->Delete();
        }
    }

private:
    static CPersistentObject* AsPersistent(TPtr pElement)
    {
        return static_cast<CPersistentObject*>(pElement);
    }

    static void SaveDeep(CStorage* pStorage, const GUID& id)
    {
        CStorageManager* pManager = pStorage->GetStorageManager();
        if (!pManager)
            return;
        CPersistentObject* pObject = pManager->GetObjectById(id);
        if (!pObject)
            return;
        if (CStorage* pOwn = pStorage->CreateStorage(pObject))
            pObject->Save(pOwn, true);
    }

    void Resolve(CStorage* pStorage, const GUID& storedId)
    {
        CStorageManager* pManager = pStorage->GetStorageManager();
        if (!pManager)
            return;
        Add(pManager->GetObjectById(pManager->GetRemappedId(storedId)));
    }

    /// Appends the object when it is a T. A map's lists hold tens of thousands of objects of
    /// a few classes: the remembered cast spares a search of the class tree for each.
    void Add(CPersistentObject* pObject)
    {
        if (T* pElement = vault::FastCast<T>(pObject))
            this->insert(this->end(), pElement);
    }
};
