/*
 * Keeps the map from object id to storage that the derived back ends fill and write out, and
 * resolves ids to objects through the object table. Three things are derived from the held
 * records: the list of loaded records, the memo of ended owner chains and the table of owners.
 * Whatever adds or removes a storage must therefore empty the first two and raise the record
 * change count. The table of owners is not rebuilt at that moment but on a later question, when
 * its saved counts no longer match.
 */
#include "StorageManager.h"

#include "DataBlock.h"
#include "Storage.h"
#include "internal/Prefetch.h"
#include "internal/StoredOwnerTable.h"

#include <platform/Failure.h>

#include <algorithm>

CStorageManager::CStorageManager(CPOM* pPOM)
    : m_pPOM(pPOM)
{}

// Defaulted here because the unique_ptr to CStoredOwnerTable needs the complete type, which the
// header only declares.
CStorageManager::~CStorageManager() = default;

bool CStorageManager::Load(CDataBlock& block, bool bRemapIds)
{
    return Load(block.GetData(), block.GetSize(), bRemapIds);
}

bool CStorageManager::Save(CDataBlock& block)
{
    void* pData = nullptr;
    LONG nLength = 0;
    const bool bResult = Save(pData, nLength);
    // Runs whatever Save answered, so a buffer produced before a failure still reaches the block;
    // without a buffer the length is forced to 0.
    block.Attach(pData, pData ? nLength : 0);
    return bResult;
}

void CStorageManager::DeleteStorage(CStorage* pStorage)
{
    delete pStorage;
}

bool CStorageManager::Fail(const CString& strReason)
{
    // The first reason is the one nearest the cause; callers that fail in turn do not overwrite
    // it.
    if (m_strError.IsEmpty())
        m_strError = strReason;
    return false;
}

CPersistentObject* CStorageManager::GetObjectById(const GUID& id)
{
    return m_pPOM ? m_pPOM->GetObjectA(id) : nullptr;
}

void CStorageManager::GetObjectsById(const GUID* pIds, std::size_t nIds,
                                     CPersistentObject** ppObjects)
{
    for (std::size_t n = 0; n < nIds; ++n) {
        ppObjects[n] = GetObjectById(pIds[n]);
        if (ppObjects[n])
            vault::internal::PrefetchLine(ppObjects[n]);
    }
}

bool CStorageManager::RemoveStorageObject(const GUID& id)
{
    auto it = m_storages.find(id);
    if (it == m_storages.end())
        return false;
    CStorage* pStorage = it->second;
    // Taken out of the map and the loaded list before it is destroyed, so neither holds a dangling
    // pointer while the destructor runs or if it throws.
    m_storages.erase(it);
    m_loaded.clear();
    DeleteStorage(pStorage);
    m_ownerChainsEnded.clear();
    RecordsChanged();
    return true;
}

std::vector<GUID> CStorageManager::SortedIds() const
{
    std::vector<GUID> ids;
    ids.reserve(m_storages.size());
    for (const auto& entry : m_storages)
        ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end(), vault::GuidLess());
    return ids;
}

bool CStorageManager::GetContainedObjects(std::list<GUID>& ids)
{
    for (const GUID& id : SortedIds())
        ids.push_back(id);
    return true;
}

CPersistentObject* CStorageManager::GetContainedObject(const GUID& id)
{
    // An object that is in the table but has no storage here gives null.
    return m_storages.count(id) ? GetObjectById(id) : nullptr;
}

bool CStorageManager::CleanUp()
{
    bool bResult = true;
    m_loaded.clear();
    m_ownerChainsEnded.clear();
    RecordsChanged();
    CStorageMap storages;
    // The member map is already empty while the destructors run, so a look-up from one of them
    // finds no half-destroyed storage.
    storages.swap(m_storages);
    for (auto& entry : storages) {
        // Caught for each storage, so that one that throws does not keep the rest from being
        // deleted.
        try {
            DeleteStorage(entry.second);
        } catch (...) {
            // Says why; the maps are empty either way, so the manager stays usable.
            platform::ReportFailure("CStorageManager::CleanUp: destroying a storage");
            bResult = false;
        }
    }
    return bResult;
}

bool CStorageManager::RemapIds()
{
    return m_bRemapIds;
}

GUID CStorageManager::GetRemappedId(const GUID& id)
{
    if (m_remapTable.empty())
        return id;
    auto it = m_remapTable.find(id);
    // Once ids are remapped an unknown one is not passed through, as it could name an object
    // outside the loaded set.
    return it == m_remapTable.end() ? ID_NULL_OBJECT : it->second;
}

void CStorageManager::AddStorage(CStorage* pStorage, const GUID& id)
{
    m_storages.insert_or_assign(id, pStorage);
    RecordAdded();
}

void CStorageManager::RecordAdded()
{
    // Runs for each record added, so the usual case of empty containers costs only a test.
    if (!m_loaded.empty())
        m_loaded.clear();
    if (!m_ownerChainsEnded.empty())
        m_ownerChainsEnded.clear();
    RecordsChanged();
}

GUID CStorageManager::GetObjectIdFromStorage(CStorage* pStorage)
{
    // There is no map from storage to id, so this is a linear search.
    for (const auto& entry : m_storages) {
        if (entry.second == pStorage)
            return entry.first;
    }
    return ID_NULL_OBJECT;
}

CPersistentObject* CStorageManager::GetObjectFromStorage(CStorage* pStorage)
{
    return GetObjectById(GetObjectIdFromStorage(pStorage));
}

const vault::internal::CStoredOwnerTable* CStorageManager::GetStoredOwners()
{
    const std::uint64_t nAdditions = m_pPOM ? m_pPOM->GetAdditionCount() : 0;
    const std::uint64_t nRemovals = m_pPOM ? m_pPOM->GetRemovalCount() : 0;
    // A removal can take away an object the table refers to, so it always counts. An addition
    // matters only while some owner is unresolved, since the new object may be that owner.
    if (m_pStoredOwners && m_nOwnersRecordChanges == m_nRecordChanges
        && m_nOwnersRemovals == nRemovals
        && (m_nOwnersAdditions == nAdditions || !m_pStoredOwners->HasUnresolvedOwners()))
        return m_pStoredOwners.get();
    // Should loading objects keep changing the records or the table, reading every record
    // on each question would cost more than the questions: a quarter of the last table's rows
    // go to the records first.
    if (m_nOwnersMissed < m_nOwnersRows / 4) {
        // After a table of 400 rows, 100 questions get null and the next one rebuilds. With fewer
        // than four rows, or before the first table, the allowance is 0 and the table is built at
        // once.
        ++m_nOwnersMissed;
        return nullptr;
    }
    // Held only once read whole: a reference that throws while it resolves leaves no table.
    std::unique_ptr<vault::internal::CStoredOwnerTable> pTable = std::move(m_pStoredOwners);
    // The old table is reused for the rebuild. There is none the first time or after a Build that
    // threw; in that case the missed count was not reset, so the next question tries again.
    if (!pTable)
        pTable = std::make_unique<vault::internal::CStoredOwnerTable>();
    const std::uint64_t nRecordChanges = m_nRecordChanges;
    pTable->Build(*this);
    m_pStoredOwners = std::move(pTable);
    // The state from before the read: should reading change anything, the table goes again.
    m_nOwnersRecordChanges = nRecordChanges;
    m_nOwnersAdditions = nAdditions;
    m_nOwnersRemovals = nRemovals;
    m_nOwnersRows = m_pStoredOwners->GetRowCount();
    m_nOwnersMissed = 0;
    return m_pStoredOwners.get();
}
