#include "POM.h"

#include "Creator.h"
#include "TypeCast.h"
#include "internal/GuidLess.h"

#include <objbase.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>

namespace {

// The table this thread clears: Clear holds its lock throughout, and the objects it deletes
// leave and look each other up once each, so taking the lock again for them is pure cost.
__attribute__((tls_model("initial-exec"))) thread_local const CPOM* t_pClearingHere = nullptr;

/// The table's lock, unless this thread holds it already for Clear.
class TableLock
{
public:
    TableLock(const CPOM* pTable, std::recursive_mutex& mutex)
        : m_pMutex(t_pClearingHere == pTable ? nullptr : &mutex)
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

} // namespace

// Empty: a null iterator; removed: the map's end, which no entry has.
struct CPOM::IndexSlot
{
    GUID id;
    vault::ObjectTable::iterator it;
    // The entry's object. While the table clears, only the entry is kept current (an object
    // that goes empties it), so look-ups then read the entry instead.
    CPersistentObject* pObject;

    bool IsEmpty() const { return it == vault::ObjectTable::iterator(); }
};

CPOM::CPOM(CCreator* pCreator)
    : m_table(vault::ObjectTable::allocator_type(&m_entryPool))
    , m_pCreator(pCreator)
{
    for (auto& it : m_recent)
        it = m_table.end();
}

CPOM::~CPOM()
{
    Clear();
    std::free(m_pSlots);
}

// Inline: a member of an exported class is otherwise called, never inlined, in the library.
inline CPOM::IndexSlot* CPOM::FindSlot(const GUID& id)
{
    if (!m_nSlots)
        return nullptr;
    const auto end = m_table.end();
    const std::size_t mask = m_nSlots - 1;
    for (std::size_t i = HashOf(id) & mask;; i = (i + 1) & mask) {
        IndexSlot& slot = m_pSlots[i];
        if (slot.IsEmpty())
            return nullptr;
        if (slot.it != end && vault::internal::SameGuid(slot.id, id))
            return &slot;
    }
}

vault::ObjectTable::iterator CPOM::Find(const GUID& id)
{
    IndexSlot* pSlot = FindSlot(id);
    return pSlot ? pSlot->it : m_table.end();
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
    // Zeroed memory is all empty slots: a null iterator is a null node pointer.
    auto* pSlots = static_cast<IndexSlot*>(std::calloc(nSlots, sizeof(IndexSlot)));
    if (!pSlots)
        throw std::bad_alloc();
    const auto end = m_table.end();
    const std::size_t mask = nSlots - 1;
    for (std::size_t n = 0; n < m_nSlots; ++n) {
        const IndexSlot& slot = m_pSlots[n];
        if (slot.IsEmpty() || slot.it == end)
            continue;
        std::size_t i = HashOf(slot.id) & mask;
        while (!pSlots[i].IsEmpty())
            i = (i + 1) & mask;
        pSlots[i] = slot;
    }
    std::free(m_pSlots);
    m_pSlots = pSlots;
    m_nSlots = nSlots;
    m_nSlotsUsed = m_nSlotsLive;
}

void CPOM::IndexEntry(vault::ObjectTable::iterator it)
{
    const std::size_t mask = m_nSlots - 1;
    std::size_t i = HashOf(it->first) & mask;
    while (!m_pSlots[i].IsEmpty())
        i = (i + 1) & mask;
    m_pSlots[i] = IndexSlot{it->first, it, it->second};
    ++m_nSlotsUsed;
    ++m_nSlotsLive;
}

void CPOM::UnindexEntry(const GUID& id)
{
    if (IndexSlot* pSlot = FindSlot(id)) {
        pSlot->it = m_table.end();
        pSlot->pObject = nullptr;
        --m_nSlotsLive;
    }
}

bool CPOM::HintFor(const GUID& id, vault::ObjectTable::iterator& before)
{
    const auto end = m_table.end();
    const auto less = m_table.key_comp();
    before = end;
    if (m_table.empty() || less(m_table.rbegin()->first, id))
        return true;
    constexpr int kMostSteps = 3;
    for (auto recent : m_recent) {
        if (recent == end || !less(recent->first, id))
            continue;
        auto next = std::next(recent);
        for (int nStep = 0; next != end && less(next->first, id) && nStep < kMostSteps; ++nStep)
            ++next;
        if (next != end && less(id, next->first)) {
            before = next;
            return true;
        }
    }
    return false;
}

void CPOM::NoteAdded(vault::ObjectTable::iterator it)
{
    m_recent[m_nNextRecent] = it;
    m_nNextRecent = (m_nNextRecent + 1) % kRecentAdds;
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
    // A stream holds its objects in id order: a load adds them at the end, or near the
    // last added, where the tree needs no search from the root.
    const GUID& id = pObject->GetObjectId();
    vault::ObjectTable::iterator before;
    const auto [it, bAdded] = HintFor(id, before)
                                  ? std::pair(m_table.emplace_hint(before, id, pObject), true)
                                  : m_table.emplace(id, pObject);
    if (bAdded) {
        IndexEntry(it);
        NoteAdded(it);
    } else {
        if (it->second)
            return false;
        // The entry of an object that went while the table clears.
        it->second = pObject;
        --m_nVacant;
        // Emptied entries live only while the table clears; should one outlast it, its slot
        // must still answer with the object.
        if (!m_nClearing)
            if (IndexSlot* pSlot = FindSlot(id))
                pSlot->pObject = pObject;
    }
    pObject->m_listing.pTable = this;
    pObject->m_listing.entry = it;
    // Clear deletes the smallest id first: one made meanwhile below the walk comes next.
    if (m_nClearing && (m_next == m_table.end() || m_table.key_comp()(it->first, m_next->first)))
        m_next = it;
    return true;
}

bool CPOM::RemoveObject(CPersistentObject* pObject)
{
    if (!pObject)
        return false;
    TableLock lock(this, m_lock);
    ++m_nRemovals;
    vault::ObjectTable::iterator it;
    if (pObject->m_listing.pTable == this) {
        it = pObject->m_listing.entry;
    } else {
        it = Find(pObject->GetObjectId());
        if (it == m_table.end() || it->second != pObject)
            return false;
    }
    if (m_nClearing) {
        Vacate(it); // stays indexed: look-ups find it empty
    } else {
        pObject->m_listing.pTable = nullptr;
        UnindexEntry(it->first);
        for (auto& recent : m_recent)
            if (recent == it)
                recent = m_table.end();
        m_table.erase(it);
    }
    return true;
}

void CPOM::Vacate(vault::ObjectTable::iterator it)
{
    CPersistentObject* pObject = it->second;
    if (!pObject)
        return;
    ++m_nRemovals;
    if (pObject->m_listing.pTable == this && pObject->m_listing.entry == it)
        pObject->m_listing.pTable = nullptr;
    it->second = nullptr;
    ++m_nVacant;
}

CPersistentObject* CPOM::GetObjectA(const GUID& id)
{
    TableLock lock(this, m_lock);
    const IndexSlot* pSlot = FindSlot(id);
    if (!pSlot)
        return nullptr;
    return m_nClearing ? pSlot->it->second : pSlot->pObject;
}

void CPOM::PrefetchObjects(const GUID* pIds, std::size_t nIds)
{
    TableLock lock(this, m_lock);
    if (!m_nSlots || !pIds)
        return;
    const std::size_t mask = m_nSlots - 1;
    for (std::size_t n = 0; n < nIds; ++n)
        __builtin_prefetch(&m_pSlots[HashOf(pIds[n]) & mask]);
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
    for (const auto& entry : m_table) {
        if (entry.second && std::strcmp(entry.second->GetType().GetString(), pszWanted) == 0)
            list.push_back(entry.second);
    }
    return static_cast<int>(list.size());
}

int CPOM::GetAllObjects(CPersistentObjectList& list)
{
    for (const auto& entry : m_table) {
        if (entry.second)
            list.push_back(entry.second);
    }
    return static_cast<int>(list.size());
}

vault::ObjectTable::iterator CPOM::FirstUnownedEntry()
{
    // Walking the tree in id order up to the first such object would miss the cache at
    // nearly every entry on the way; the index holds the same entries in one array, and
    // outside Clear its slots name each entry's object.
    const auto end = m_table.end();
    const auto less = m_table.key_comp();
    auto first = end;
    GUID firstId = ID_NULL_OBJECT;
    for (std::size_t n = 0; n < m_nSlots; ++n) {
        const IndexSlot& slot = m_pSlots[n];
        if (slot.IsEmpty() || slot.it == end || !slot.pObject || slot.pObject->m_bOwned)
            continue;
        if (first == end || less(slot.id, firstId)) {
            first = slot.it;
            firstId = slot.id;
        }
    }
    return first;
}

void CPOM::ForgetEntries() noexcept
{
    // Every node of the tree comes from the pool, and an entry holds nothing to destroy:
    // erasing node by node would visit each once more, in id order, scattered over memory.
    // The tree is made anew over the old one, which is never destroyed, and the pool frees
    // the old nodes by the block.
    static_assert(std::is_trivially_destructible_v<vault::ObjectTable::value_type>);
    ::new (static_cast<void*>(&m_table))
        vault::ObjectTable(vault::ObjectTable::allocator_type(&m_entryPool));
    m_entryPool.ReleaseAll();
}

int CPOM::Clear()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_table.size() == m_nVacant)
        return 0;
    ++m_nClearing;
    const CPOM* const pClearingBefore = t_pClearingHere; // a deletion may clear another table
    t_pClearingHere = this;
    int nResult = 0;
    try {
        // First the objects nobody owns, each deleting what it owns as a whole list; the
        // second walk takes what is left (owners out of the table, damaged owner chains).
        // Deleting one object may delete others or make new ones, and a deletion may clear
        // the table again: the walk's place is the table's own.
        const auto firstUnowned =
            m_nClearing == 1 && !m_nVacant ? FirstUnownedEntry() : m_table.begin();
        for (const bool bUnownedOnly : {true, false}) {
            m_next = bUnownedOnly ? firstUnowned : m_table.begin();
            // Once the last object is gone the rest of the walk would meet empty entries only.
            while (m_next != m_table.end() && m_table.size() != m_nVacant) {
                const auto it = m_next;
                CPersistentObject* pObject = it->second;
                if (!pObject || (bUnownedOnly && pObject->m_bOwned)) {
                    ++m_next;
                    continue;
                }
                pObject->Delete();
                // An object whose deletion left it registered would otherwise be met forever.
                if (it->second == pObject)
                    Vacate(it);
            }
        }
    } catch (...) {
        for (auto it = m_table.begin(); it != m_table.end(); ++it)
            Vacate(it);
        m_next = m_table.end();
        nResult = -1;
    }
    t_pClearingHere = pClearingBefore;
    if (--m_nClearing == 0) {
        ++m_nRemovals;
        ForgetEntries();
        for (auto& recent : m_recent)
            recent = m_table.end();
        m_nVacant = 0;
        std::free(m_pSlots);
        m_pSlots = nullptr;
        m_nSlots = m_nSlotsUsed = m_nSlotsLive = 0;
    }
    return nResult;
}
