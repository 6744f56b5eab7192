#include "POM.h"

#include "Creator.h"
#include "internal/GuidLess.h"

#include <objbase.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

using Table = std::map<GUID, CPersistentObject*, vault::GuidLess>;

// The entries of a table that is clearing itself, in an open-addressed hash: each deletion
// looks up and removes objects (owners, children, views) at scattered places of a large
// ordered map, a chain of cache misses per look-up, and a closing document deletes all of
// them. Clear holds the table's lock, so only its thread reads this.
class CClearingIndex
{
public:
    CClearingIndex(const CPOM* pTable, Table& table, CClearingIndex* pOuter)
        : m_pTable(pTable)
        , m_table(table)
        , m_pOuter(pOuter)
    {
        Rebuild();
    }
    ~CClearingIndex() { std::free(m_pSlots); }
    CClearingIndex(const CClearingIndex&) = delete;
    CClearingIndex& operator=(const CClearingIndex&) = delete;

    const CPOM* Table() const { return m_pTable; }
    CClearingIndex* Outer() const { return m_pOuter; }

    /// The table's entry under `id`, or its end.
    ::Table::iterator Find(const GUID& id)
    {
        const Slot* pSlot = FindSlot(id);
        return pSlot ? pSlot->it : m_table.end();
    }

    void Added(::Table::iterator it)
    {
        if ((m_nUsed + 1) * 2 > m_nSlots)
            Rebuild(); // the new entry is in the table already
        else
            Place(it);
    }

    /// Before the table erases the entry.
    void Removed(const GUID& id)
    {
        if (Slot* pSlot = FindSlot(id))
            pSlot->tag = kRemoved;
    }

private:
    // A tag is the id's hash, never one of these.
    static constexpr std::uint64_t kEmpty = 0;
    static constexpr std::uint64_t kRemoved = 1;
    struct Slot
    {
        std::uint64_t tag;
        ::Table::iterator it;
    };

    static std::uint64_t TagOf(const GUID& id)
    {
        std::uint64_t tag =
            (vault::GuidHalf(id, 0) ^ (vault::GuidHalf(id, 1) * 0x9E3779B97F4A7C15ull))
            * 0xC2B2AE3D27D4EB4Full;
        tag ^= tag >> 29;
        return tag < 2 ? tag + 2 : tag;
    }

    Slot* FindSlot(const GUID& id)
    {
        const std::uint64_t tag = TagOf(id);
        const std::size_t mask = m_nSlots - 1;
        for (std::size_t i = tag & mask;; i = (i + 1) & mask) {
            Slot& slot = m_pSlots[i];
            if (slot.tag == kEmpty)
                return nullptr;
            if (slot.tag == tag && std::memcmp(&slot.it->first, &id, sizeof(GUID)) == 0)
                return &slot;
        }
    }

    void Place(::Table::iterator it)
    {
        const std::uint64_t tag = TagOf(it->first);
        const std::size_t mask = m_nSlots - 1;
        std::size_t i = tag & mask;
        while (m_pSlots[i].tag != kEmpty)
            i = (i + 1) & mask;
        m_pSlots[i] = Slot{tag, it};
        ++m_nUsed;
    }

    void Rebuild()
    {
        std::size_t nSlots = 16;
        while (nSlots < m_table.size() * 2 + 2)
            nSlots *= 2;
        const std::size_t nBytes = nSlots * sizeof(Slot);
        // Large pages: a fresh buffer of megabytes otherwise costs a fault per 4 KiB.
        constexpr std::size_t kHuge = 2 * 1024 * 1024;
        void* pMemory = nBytes >= kHuge
                            ? std::aligned_alloc(kHuge, (nBytes + kHuge - 1) / kHuge * kHuge)
                            : std::malloc(nBytes);
        if (!pMemory)
            throw std::bad_alloc();
#if defined(__linux__)
        if (nBytes >= kHuge)
            madvise(pMemory, nBytes, MADV_HUGEPAGE);
#endif
        std::memset(pMemory, 0, nBytes); // every tag kEmpty
        std::free(m_pSlots);
        m_pSlots = static_cast<Slot*>(pMemory);
        m_nSlots = nSlots;
        m_nUsed = 0;
        for (auto it = m_table.begin(); it != m_table.end(); ++it)
            Place(it);
    }

    const CPOM* m_pTable;
    ::Table& m_table;
    CClearingIndex* m_pOuter;
    Slot* m_pSlots = nullptr;
    std::size_t m_nSlots = 0;
    std::size_t m_nUsed = 0; // full and removed slots: both lengthen a probe
};

thread_local CClearingIndex* t_pClearing = nullptr;

CClearingIndex* ClearingIndexOf(const CPOM* pTable)
{
    for (CClearingIndex* pIndex = t_pClearing; pIndex; pIndex = pIndex->Outer()) {
        if (pIndex->Table() == pTable)
            return pIndex;
    }
    return nullptr;
}

} // namespace

CPOM::CPOM(CCreator* pCreator)
    : m_pCreator(pCreator)
{}

CPOM::~CPOM()
{
    Clear();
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
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto [it, bAdded] = m_table.emplace(pObject->GetObjectId(), pObject);
    if (bAdded) {
        if (CClearingIndex* pIndex = ClearingIndexOf(this))
            pIndex->Added(it);
    }
    return bAdded;
}

bool CPOM::RemoveObject(CPersistentObject* pObject)
{
    if (!pObject)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CClearingIndex* pIndex = ClearingIndexOf(this);
    auto it = pIndex ? pIndex->Find(pObject->GetObjectId()) : m_table.find(pObject->GetObjectId());
    if (it == m_table.end() || it->second != pObject)
        return false;
    if (pIndex)
        pIndex->Removed(it->first);
    m_table.erase(it);
    return true;
}

CPersistentObject* CPOM::GetObjectA(const GUID& id)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CClearingIndex* pIndex = ClearingIndexOf(this);
    auto it = pIndex ? pIndex->Find(id) : m_table.find(id);
    return it == m_table.end() ? nullptr : it->second;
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
    auto* pObject = dynamic_cast<CPersistentObject*>(pMade);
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
        if (std::strcmp(entry.second->GetType().GetString(), pszWanted) == 0)
            list.push_back(entry.second);
    }
    return static_cast<int>(list.size());
}

int CPOM::GetAllObjects(CPersistentObjectList& list)
{
    for (const auto& entry : m_table)
        list.push_back(entry.second);
    return static_cast<int>(list.size());
}

int CPOM::Clear()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_table.empty())
        return 0;
    std::unique_ptr<CClearingIndex> pIndex;
    try {
        pIndex = std::make_unique<CClearingIndex>(this, m_table, t_pClearing);
        t_pClearing = pIndex.get();
    } catch (const std::bad_alloc&) {
        // Without the index the table's own look-ups serve.
    }
    int nResult = 0;
    try {
        // Deleting one object may delete others (an owner its children), so the first entry
        // is read afresh each time.
        while (!m_table.empty()) {
            auto first = m_table.begin();
            CPersistentObject* pObject = first->second;
            pObject->Delete();
            // An object whose deletion left it registered would otherwise be met forever.
            first = m_table.begin();
            if (first != m_table.end() && first->second == pObject) {
                if (pIndex)
                    pIndex->Removed(first->first);
                m_table.erase(first);
            }
        }
    } catch (...) {
        m_table.clear();
        nResult = -1;
    }
    if (pIndex)
        t_pClearing = pIndex->Outer();
    return nResult;
}
