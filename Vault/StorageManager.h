#pragma once

#include "GuidLess.h"
#include "POM.h"

#include <afx.h>
#include <guiddef.h>
#include <vault_export.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CDataBlock;
class CPersistentObject;
class CStorage;

namespace vault::internal {
class CStoredOwnerTable;
}

/// A storage back end: holds one storage per object of a set, turns them into one byte stream
/// and back, and resolves object references with optional id remapping.
class VAULT_EXPORT CStorageManager
{
public:
    /// `pPOM` is not owned.
    explicit CStorageManager(CPOM* pPOM);
    /// Frees the maps only; a derived manager's destructor runs CleanUp.
    virtual ~CStorageManager();
    CStorageManager(const CStorageManager&) = delete;
    CStorageManager& operator=(const CStorageManager&) = delete;

    [[nodiscard]] virtual bool Load(CDataBlock& block, bool bRemapIds);
    /// The caller keeps ownership of `pData`.
    [[nodiscard]] virtual bool Load(const void* pData, LONG nLength, bool bRemapIds) = 0;
    /// The produced bytes go to `block`.
    [[nodiscard]] virtual bool Save(CDataBlock& block);
    /// `pData` receives a buffer from malloc that the caller frees; null with no output.
    [[nodiscard]] virtual bool Save(void*& pData, LONG& nLength) = 0;
    virtual bool Restore() = 0;
    /// The storage for the object (made on first request); owned by the manager.
    virtual CStorage* CreateStorage(CPersistentObject* pObject) = 0;
    virtual CStorage* GetStorage(const GUID& id) = 0;
    virtual CPersistentObject* GetObjectById(const GUID& id);
    /// GetObjectById of each of `pIds` into `ppObjects`, bringing each object found into the
    /// cache: the cast that follows reads it, and misses overlap across the batch.
    void GetObjectsById(const GUID* pIds, std::size_t nIds, CPersistentObject** ppObjects);
    /// Deletes the storage held under `id`; false when there is none.
    virtual bool RemoveStorageObject(const GUID& id);
    virtual bool GetObjectsByType(const char* pszType, CPersistentObjectList& list) = 0;
    /// Appends the id of every held storage, in id order.
    virtual bool GetContainedObjects(std::list<GUID>& ids);
    virtual CPersistentObject* GetContainedObject(const GUID& id);
    /// Deletes every held storage; false when a destruction threw.
    virtual bool CleanUp();
    virtual bool RemapIds();
    /// `id` itself while nothing was remapped; else the id the object got, or ID_NULL_OBJECT
    /// for an id that was not in the stream.
    virtual GUID GetRemappedId(const GUID& id);
    /// Holds `pStorage` (taking ownership) under `id`, replacing without deleting any held
    /// there.
    virtual void AddStorage(CStorage* pStorage, const GUID& id);
    virtual GUID GetObjectIdFromStorage(CStorage* pStorage);
    virtual CPersistentObject* GetObjectFromStorage(CStorage* pStorage);

    CPOM* GetPOM() const { return m_pPOM; }
    /// Why the last Load or Save failed, to show or log; empty after one that succeeded.
    const CString& GetErrorText() const { return m_strError; }
    /// Whether a storage whose object cannot be created is dropped (the default) or kept.
    void DeleteStorageIfNotCreated(bool bDelete) { m_bDeleteStorageIfNotCreated = bDelete; }

protected:
    /// What holding a new record makes stale: the loaded list, the owner memo, the owner table.
    void RecordAdded();
    /// Keeps the first reason of a failing Load or Save and returns false.
    bool Fail(const CString& strReason);
    /// Destroys a storage the manager held; a derived manager may keep its storages in memory
    /// of its own.
    virtual void DeleteStorage(CStorage* pStorage);

    // Looked up by id far more than walked: a paste holds a record under every fresh id, random
    // places of an ordered tree. The walks whose order shows sort the ids (SortedIds).
    using CStorageMap = std::unordered_map<GUID, CStorage*, vault::GuidHash, vault::GuidEqual>;
    // Only ever looked up by id: a paste asks it for every reference it reads, and a tree of
    // random fresh ids costs a miss per level.
    using CRemapTable = std::unordered_map<GUID, GUID, vault::GuidHash, vault::GuidEqual>;

    /// The ids of the held storages in id order, the order of every walk that writes a
    /// stream, loads objects or answers a caller.
    std::vector<GUID> SortedIds() const;
    /// Calls `visit(id, pStorage)` for each held storage in id order, from past `*pAfter` when
    /// given. A storage that comes during the walk past the id last visited is visited too; one
    /// that goes is not.
    template <class Visit> void ForEachInIdOrder(Visit&& visit, const GUID* pAfter = nullptr);

    /// A record read by the last load, with the object the table held under its id right
    /// after the load made it (null: look it up).
    struct CLoadedRecord
    {
        GUID id;
        CStorage* pStorage;
        CPersistentObject* pObject;
    };

    CPOM* m_pPOM;
    CStorageMap m_storages; // owned
    // The held storages in id order, while a load holds exactly these (else empty): what
    // works through every record reads them here rather than walking the map and asking
    // the table for each object. The objects hold while the table has removed none since
    // m_nLoadedRemovals (an object cannot take an id another one holds).
    std::vector<CLoadedRecord> m_loaded;
    std::uint64_t m_nLoadedRemovals = 0;
    bool m_bRemapIds = false;
    CRemapTable m_remapTable; // id read from the stream -> id the object got
    bool m_bDeleteStorageIfNotCreated = true;
    CString m_strError; // emptied as each Load and Save begins

private:
    friend class CChild;
    friend class CStorage;
    friend class vault::internal::CStoredOwnerTable;

    /// What the held records say about owners; null while the table would be out of date and
    /// the questions since it went out of date are too few to pay for reading every record
    /// again: the caller then asks the records themselves.
    const vault::internal::CStoredOwnerTable* GetStoredOwners();
    /// A record came, went or was written: the table of owners no longer holds.
    void RecordsChanged() { ++m_nRecordChanges; }

    std::unique_ptr<vault::internal::CStoredOwnerTable> m_pStoredOwners;
    std::uint64_t m_nRecordChanges = 0;
    // The state the table was read in: the records' and the object table's changes.
    std::uint64_t m_nOwnersRecordChanges = 0;
    std::uint64_t m_nOwnersAdditions = 0;
    std::uint64_t m_nOwnersRemovals = 0;
    std::size_t m_nOwnersRows = 0;   // of the last table read
    std::size_t m_nOwnersMissed = 0; // questions asked of an out-of-date table

    // Objects whose owners, as the held records name them, end at a record that names none:
    // a load asks for each object whether its owners come back to it, and without this
    // every object would walk up to the top again. Any change of the records empties it.
    std::unordered_set<GUID, vault::GuidHash, vault::GuidEqual> m_ownerChainsEnded;
};

template <class Visit> void CStorageManager::ForEachInIdOrder(Visit&& visit, const GUID* pAfter)
{
    std::vector<GUID> ids;
    std::uint64_t nSortedAt = m_nRecordChanges + 1; // sorts before the first visit
    GUID last = pAfter ? *pAfter : ID_NULL_OBJECT;
    bool bStarted = pAfter != nullptr;
    std::size_t n = 0;
    for (;;) {
        if (nSortedAt != m_nRecordChanges) {
            ids = SortedIds();
            nSortedAt = m_nRecordChanges;
            n = bStarted ? static_cast<std::size_t>(
                    std::upper_bound(ids.begin(), ids.end(), last, vault::GuidLess()) - ids.begin())
                         : 0;
        }
        if (n >= ids.size())
            return;
        last = ids[n++];
        bStarted = true;
        auto it = m_storages.find(last);
        if (it != m_storages.end())
            visit(last, it->second);
    }
}
