#include "POM.h"

#include "Creator.h"
#include "TypeCast.h"
#include "internal/GuidLess.h"
#include "internal/Prefetch.h"

#include <objbase.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace {

// The table whose lock this thread holds for a whole run of calls (Clear, a load making its
// objects): its objects leave, come and look each other up once each, so taking the lock
// again for each of them is pure cost.
__attribute__((tls_model("initial-exec"))) thread_local const CPOM* t_pHeldHere = nullptr;

/// The table's lock, unless this thread holds it already for a run of calls.
class TableLock
{
public:
    TableLock(const CPOM* pTable, std::recursive_mutex& mutex)
        : m_pMutex(t_pHeldHere == pTable ? nullptr : &mutex)
    {
        if (m_pMutex)
            m_pMutex->lock();
    }
    ~TableLock()
    {
        if (m_pMutex)
            m_pMutex->unlock();
    }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

private:
    std::recursive_mutex* m_pMutex;
};

std::uint64_t HashOf(const GUID& id)
{
    std::uint64_t hash = (vault::GuidHalf(id, 0) ^ (vault::GuidHalf(id, 1) * 0x9E3779B97F4A7C15ull))
                         * 0xC2B2AE3D27D4EB4Full;
    return hash ^ (hash >> 29);
}

// A large map's index is megabytes. Freed, such a block goes back to the system, and the next
// map's table writes fresh pages that the system clears one by one first: slower than clearing
// a block still at hand. The last large block freed is kept for the next index of its size.
constexpr std::size_t kKeptIndexFrom = std::size_t(1) << 20;

struct KeptIndex
{
    std::mutex lock;
    void* pBlock = nullptr;
    std::size_t nBytes = 0;
};

// Never destroyed: a table may let its index go while static objects are torn down.
KeptIndex& TheKeptIndex()
{
    static KeptIndex* const pKept = new KeptIndex;
    return *pKept;
}

/// Zeroed memory for `nSlots` slots of `nSize` bytes, or null.
void* NewIndexBlock(std::size_t nSlots, std::size_t nSize)
{
    const std::size_t nBytes = nSlots * nSize;
    if (nBytes >= kKeptIndexFrom) {
        KeptIndex& kept = TheKeptIndex();
        void* pBlock = nullptr;
        {
            const std::lock_guard<std::mutex> lock(kept.lock);
            if (kept.nBytes == nBytes) {
                pBlock = kept.pBlock;
                kept.pBlock = nullptr;
                kept.nBytes = 0;
            }
        }
        if (pBlock)
            return std::memset(pBlock, 0, nBytes);
    }
    return std::calloc(nSlots, nSize);
}

void FreeIndexBlock(void* pBlock, std::size_t nBytes)
{
    if (pBlock && nBytes >= kKeptIndexFrom) {
        KeptIndex& kept = TheKeptIndex();
        const std::lock_guard<std::mutex> lock(kept.lock);
        std::swap(pBlock, kept.pBlock);
        kept.nBytes = nBytes;
    }
    std::free(pBlock);
}

// Marks an index slot whose entry left: a probe goes on past it.
vault::TableEntry g_removedEntry;
vault::TableEntry* const kRemovedEntry = &g_removedEntry;

} // namespace

// Empty: a null entry; removed: kRemovedEntry.
struct CPOM::IndexSlot
{
    GUID id;
    vault::TableEntry* pEntry;
    // The entry's object. While the table clears, only the entry is kept current (an object
    // that goes empties it), so look-ups then read the entry instead.
    CPersistentObject* pObject;

    bool IsEmpty() const { return !pEntry; }
    bool IsLive() const { return pEntry && pEntry != kRemovedEntry; }
};

CPOM::CPOM(CCreator* pCreator)
    : m_pCreator(pCreator)
{}

CPOM::~CPOM()
{
    Clear();
    FreeIndexBlock(m_pSlots, m_nSlots * sizeof(IndexSlot));
}

// Inline: a member of an exported class is otherwise called, never inlined, in the library.
inline CPOM::IndexSlot* CPOM::FindSlot(const GUID& id)
{
    if (!m_nSlots)
        return nullptr;
    const std::size_t mask = m_nSlots - 1;
    for (std::size_t i = HashOf(id) & mask;; i = (i + 1) & mask) {
        IndexSlot& slot = m_pSlots[i];
        if (slot.IsEmpty())
            return nullptr;
        if (slot.pEntry != kRemovedEntry && vault::internal::SameGuid(slot.id, id))
            return &slot;
    }
}

void CPOM::ReserveIndex()
{
    // At most half the slots in use; a resize leaves two fifths of them live at most.
    if ((m_nSlotsUsed + 1) * 2 <= m_nSlots)
        return;
    std::size_t nSlots = 16;
    while (nSlots * 2 < (m_nSlotsLive + 1) * 5)
        nSlots *= 2;
    ResizeIndex(nSlots);
}

void CPOM::ResizeIndex(std::size_t nSlots)
{
    // Zeroed memory is all empty slots.
    auto* pSlots = static_cast<IndexSlot*>(NewIndexBlock(nSlots, sizeof(IndexSlot)));
    if (!pSlots)
        throw std::bad_alloc();
    const std::size_t mask = nSlots - 1;
    for (std::size_t n = 0; n < m_nSlots; ++n) {
        const IndexSlot& slot = m_pSlots[n];
        if (!slot.IsLive())
            continue;
        std::size_t i = HashOf(slot.id) & mask;
        while (!pSlots[i].IsEmpty())
            i = (i + 1) & mask;
        pSlots[i] = slot;
    }
    FreeIndexBlock(m_pSlots, m_nSlots * sizeof(IndexSlot));
    m_pSlots = pSlots;
    m_nSlots = nSlots;
    m_nSlotsUsed = m_nSlotsLive;
}

void CPOM::IndexEntry(vault::TableEntry* pEntry)
{
    const std::size_t mask = m_nSlots - 1;
    std::size_t i = HashOf(pEntry->id) & mask;
    while (!m_pSlots[i].IsEmpty())
        i = (i + 1) & mask;
    m_pSlots[i] = IndexSlot{pEntry->id, pEntry, pEntry->pObject};
    ++m_nSlotsUsed;
    ++m_nSlotsLive;
}

void CPOM::UnindexEntry(const GUID& id)
{
    if (IndexSlot* pSlot = FindSlot(id)) {
        pSlot->pEntry = kRemovedEntry;
        pSlot->pObject = nullptr;
        --m_nSlotsLive;
    }
}

CPOM::CHeldLock::CHeldLock(CPOM* pTable)
    : m_pTable(pTable)
    , m_pHeldBefore(t_pHeldHere)
{
    if (!m_pTable)
        return;
    m_pTable->m_lock.lock();
    t_pHeldHere = m_pTable;
}

CPOM::CHeldLock::~CHeldLock()
{
    if (!m_pTable)
        return;
    t_pHeldHere = m_pHeldBefore;
    m_pTable->m_lock.unlock();
}

GUID CPOM::CreateObjectId()
{
    GUID id = ID_NULL_OBJECT;
    CoCreateGuid(&id);
    return id;
}

bool CPOM::AddObject(CPersistentObject* pObject)
{
    if (!pObject)
        return false;
    TableLock lock(this, m_lock);
    ReserveIndex(); // first, so that a failure leaves the table as it was
    ++m_nAdditions;
    const GUID& id = pObject->GetObjectId();
    vault::TableEntry* pEntry;
    // While the table clears its walk goes by place in the ordered entries, and deletes the
    // smallest id first: an object that comes below the walk's place is next.
    std::size_t nPlace = 0;
    const std::size_t nNextBefore = m_nNext;
    const std::size_t nEntriesBefore = m_table.Size();
    if (IndexSlot* pSlot = FindSlot(id)) {
        pEntry = pSlot->pEntry;
        if (pEntry->pObject)
            return false;
        // The entry of an object that went while the table clears.
        pEntry->pObject = pObject;
        if (m_nClearing)
            nPlace = m_table.LowerBound(id);
        else // should an emptied entry outlast the clear, its slot must answer too
            pSlot->pObject = pObject;
    } else if (m_nClearing) {
        nPlace = m_table.Insert(id, pObject);
        pEntry = m_table[nPlace];
        IndexEntry(pEntry);
    } else {
        pEntry = m_table.Add(id, pObject);
        IndexEntry(pEntry);
    }
    ++m_nObjects;
    pObject->m_listing.pTable = this;
    pObject->m_listing.pEntry = pEntry;
    if (m_nClearing && (nNextBefore >= nEntriesBefore || nPlace < nNextBefore))
        m_nNext = nPlace;
    return true;
}

bool CPOM::RemoveObject(CPersistentObject* pObject)
{
    if (!pObject)
        return false;
    TableLock lock(this, m_lock);
    ++m_nRemovals;
    vault::TableEntry* pEntry;
    if (pObject->m_listing.pTable == this) {
        pEntry = pObject->m_listing.pEntry;
    } else {
        IndexSlot* pSlot = FindSlot(pObject->GetObjectId());
        if (!pSlot || pSlot->pEntry->pObject != pObject)
            return false;
        pEntry = pSlot->pEntry;
    }
    if (m_nClearing) {
        Vacate(pEntry); // stays indexed: look-ups find it empty
    } else {
        pObject->m_listing.pTable = nullptr;
        UnindexEntry(pEntry->id);
        m_table.Remove(pEntry);
        --m_nObjects;
    }
    return true;
}

void CPOM::Vacate(vault::TableEntry* pEntry)
{
    CPersistentObject* pObject = pEntry->pObject;
    if (!pObject)
        return;
    ++m_nRemovals;
    if (pObject->m_listing.pTable == this && pObject->m_listing.pEntry == pEntry)
        pObject->m_listing.pTable = nullptr;
    pEntry->pObject = nullptr;
    --m_nObjects;
}

CPersistentObject* CPOM::GetObjectA(const GUID& id)
{
    TableLock lock(this, m_lock);
    const IndexSlot* pSlot = FindSlot(id);
    if (!pSlot)
        return nullptr;
    return m_nClearing ? pSlot->pEntry->pObject : pSlot->pObject;
}

void CPOM::PrefetchObjects(const GUID* pIds, std::size_t nIds)
{
    TableLock lock(this, m_lock);
    if (!m_nSlots || !pIds)
        return;
    const std::size_t mask = m_nSlots - 1;
    for (std::size_t n = 0; n < nIds; ++n)
        vault::internal::PrefetchLine(&m_pSlots[HashOf(pIds[n]) & mask]);
}

bool CPOM::ReserveObjects(std::size_t nObjects)
{
    TableLock lock(this, m_lock);
    // As ReserveIndex keeps it: at most half the slots in use once they are all in.
    if ((m_nSlotsUsed + nObjects + 1) * 2 <= m_nSlots)
        return true;
    std::size_t nSlots = 16;
    while (nSlots < (m_nSlotsLive + nObjects + 1) * 2)
        nSlots *= 2;
    try {
        ResizeIndex(nSlots);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

CPersistentObject* CPOM::CreateObject(const char* pszType, const GUID& id)
{
    // The look-up and the entry of the new object share one hold of the lock.
    const CHeldLock lock(t_pHeldHere == this ? nullptr : this);
    if (!vault::internal::IsNullGuid(id)) {
        if (CPersistentObject* pExisting = GetObjectA(id))
            return pExisting;
    }
    if (!m_pCreator)
        return nullptr;
    CCreatableObject* pMade =
        m_pCreator->CreateObject(pszType && *pszType ? pszType : "CPersistentObject");
    if (!pMade)
        return nullptr;
    auto* pObject = vault::FastCast<CPersistentObject>(pMade);
    if (!pObject) {
        delete pMade;
        return nullptr;
    }
    pObject->Initialize(this, pszType, id);
    return pObject;
}

bool CPOM::DeleteObject(CPersistentObject* pObject)
{
    if (!pObject)
        return false;
    pObject->DoDelete();
    return true;
}

bool CPOM::DirtyObject(CPersistentObject*)
{
    return true;
}

int CPOM::GetObjectsByType(const char* pszType, CPersistentObjectList& list)
{
    const char* pszWanted = pszType ? pszType : "";
    TableLock lock(this, m_lock);
    if (!m_nClearing)
        m_table.Order();
    for (std::size_t n = 0; n < m_table.Size(); ++n) {
        CPersistentObject* pObject = m_table[n]->pObject;
        if (pObject && std::strcmp(pObject->GetType().GetString(), pszWanted) == 0)
            list.push_back(pObject);
    }
    return static_cast<int>(list.size());
}

int CPOM::GetAllObjects(CPersistentObjectList& list)
{
    TableLock lock(this, m_lock);
    if (!m_nClearing)
        m_table.Order();
    for (std::size_t n = 0; n < m_table.Size(); ++n) {
        if (CPersistentObject* pObject = m_table[n]->pObject)
            list.push_back(pObject);
    }
    return static_cast<int>(list.size());
}

std::size_t CPOM::FirstUnownedEntry()
{
    // Reads the objects only up to the first unowned one; a scan of the whole index for the
    // smallest unowned id would read every object's owner flag.
    std::size_t nPlace = 0;
    while (nPlace < m_table.Size() && m_table[nPlace]->pObject->m_bOwned)
        ++nPlace;
    return nPlace;
}

int CPOM::Clear()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_nObjects)
        return 0;
    if (!m_nClearing)
        m_table.Order(); // the walk goes by place in the ordered entries
    ++m_nClearing;
    const CPOM* const pHeldBefore = t_pHeldHere; // a deletion may clear another table
    t_pHeldHere = this;
    int nResult = 0;
    try {
        // First the objects nobody owns, each deleting what it owns as a whole list; the
        // second walk takes what is left (owners out of the table, damaged owner chains).
        // Deleting one object may delete others or make new ones, and a deletion may clear
        // the table again: the walk's place is the table's own.
        const std::size_t nFirstUnowned =
            m_nClearing == 1 && m_nObjects == m_table.Size() ? FirstUnownedEntry() : 0;
        for (const bool bUnownedOnly : {true, false}) {
            m_nNext = bUnownedOnly ? nFirstUnowned : 0;
            // Once the last object is gone the rest of the walk would meet empty entries only.
            while (m_nNext < m_table.Size() && m_nObjects) {
                vault::TableEntry* const pEntry = m_table[m_nNext];
                CPersistentObject* pObject = pEntry->pObject;
                if (!pObject || (bUnownedOnly && pObject->m_bOwned)) {
                    ++m_nNext;
                    continue;
                }
                pObject->Delete();
                // An object whose deletion left it registered would otherwise be met forever.
                if (pEntry->pObject == pObject)
                    Vacate(pEntry);
            }
        }
    } catch (...) {
        for (std::size_t n = 0; n < m_table.Size(); ++n)
            Vacate(m_table[n]);
        m_nNext = m_table.Size();
        nResult = -1;
    }
    t_pHeldHere = pHeldBefore;
    if (--m_nClearing == 0) {
        ++m_nRemovals;
        // Every entry is empty: the table drops them all at once rather than one by one.
        m_table.Forget();
        m_nObjects = 0;
        FreeIndexBlock(m_pSlots, m_nSlots * sizeof(IndexSlot));
        m_pSlots = nullptr;
        m_nSlots = m_nSlotsUsed = m_nSlotsLive = 0;
    }
    return nResult;
}
