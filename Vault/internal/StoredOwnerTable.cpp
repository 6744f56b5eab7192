#include "StoredOwnerTable.h"

#include "../Child.h"
#include "../Owner.h"
#include "../POM.h"
#include "../PersistentObject.h"
#include "../Storage.h"
#include "../StorageManager.h"
#include "../TypeCast.h"
#include "GuidLess.h"
#include "Prefetch.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace vault::internal {

namespace {

constexpr std::uint32_t kEnd = std::numeric_limits<std::uint32_t>::max(); // no owner
constexpr std::uint32_t kLeaves = kEnd - 1; // an owner without a record

} // namespace

std::uint64_t CStoredOwnerTable::HashOf(const CPersistentObject* pObject)
{
    const auto bits = reinterpret_cast<std::uintptr_t>(pObject);
    return static_cast<std::uint64_t>(bits >> 4) * 0x9E3779B97F4A7C15ull;
}

void CStoredOwnerTable::Build(CStorageManager& manager)
{
    m_rows.clear();
    m_slots.clear();
    m_mask = 0;
    m_claimFirst.clear();
    m_claims.clear();
    m_bRepeatedObjects = false;
    m_nNextLoading = 0;
    m_nLastOwner = 0;
    m_bUnresolved = false;
    m_rows.reserve(manager.m_storages.size());
    CPOM* pPOM = manager.GetPOM();
    constexpr std::size_t kAhead = 16;
    auto addRow = [&](const GUID& id, CPersistentObject* pObject, CStorage* pStorage) {
        CPersistentObject* pStored = nullptr;
        try {
            pStored = pStorage->LoadObjectRef("Owner");
            if (!pStored && !m_bUnresolved && pStorage->HasProperty("Owner"))
                m_bUnresolved = true;
        } catch (...) {
            // Left out: the walk reads it when asked, and fails where it failed before,
            // rather than in the load of whichever object asked first.
            return;
        }
        m_rows.push_back(Row{id, pObject, pStorage, pStored, nullptr, Chain::Ends});
    };
    // While a load holds the records, they and their objects lie in one array in id order.
    const auto& loaded = manager.m_loaded;
    if (pPOM && !loaded.empty() && loaded.size() == manager.m_storages.size()
        && pPOM->GetRemovalCount() == manager.m_nLoadedRemovals) {
        constexpr std::size_t kRecordAhead = 8;
        for (std::size_t n = 0; n < loaded.size(); ++n) {
            if (n + kRecordAhead < loaded.size()) {
                const auto* pAhead =
                    reinterpret_cast<const char*>(loaded[n + kRecordAhead].pStorage);
                PrefetchLine(pAhead);
                PrefetchLine(pAhead + 64);
            }
            const CStorageManager::CLoadedRecord& record = loaded[n];
            if (!record.pStorage)
                continue;
            CPersistentObject* pObject =
                record.pObject ? record.pObject : manager.GetObjectById(record.id);
            addRow(record.id, pObject, record.pStorage);
        }
    } else {
        // Each record costs a look-up of its object and one of its owner: all cache misses
        // in a large map. The ids of the records are known ahead and asked for a few at a
        // time before they are needed.
        const std::vector<GUID> ids = manager.SortedIds();
        for (std::size_t n = 0; n < ids.size(); ++n) {
            if (pPOM && n % kAhead == 0)
                pPOM->PrefetchObjects(ids.data() + n, std::min(ids.size() - n, 2 * kAhead));
            // A null entry is no record: GetStorage finds none under its id either.
            auto it = manager.m_storages.find(ids[n]);
            if (it != manager.m_storages.end() && it->second)
                addRow(ids[n], manager.GetObjectById(ids[n]), it->second);
        }
    }

    const std::size_t nRows = m_rows.size();
    std::size_t nSlots = 16;
    unsigned nBits = 4;
    while (nSlots < 2 * nRows) {
        nSlots *= 2;
        ++nBits;
    }
    m_slots.assign(nSlots, Slot{nullptr, 0});
    m_mask = nSlots - 1;
    m_nShift = 64 - nBits;
    constexpr std::size_t kSlotAhead = 16;
    for (std::size_t n = 0; n < nRows; ++n) {
        if (n + kSlotAhead < nRows)
            if (const CPersistentObject* pAhead = m_rows[n + kSlotAhead].pObject)
                PrefetchLineToWrite(&m_slots[SlotOf(HashOf(pAhead))]);
        const CPersistentObject* pObject = m_rows[n].pObject;
        if (!pObject)
            continue;
        std::size_t i = SlotOf(HashOf(pObject));
        while (m_slots[i].nRow) {
            if (m_slots[i].pObject == pObject)
                m_bRepeatedObjects = true;
            i = (i + 1) & m_mask;
        }
        m_slots[i] = Slot{pObject, static_cast<std::uint32_t>(n + 1)};
    }

    // An owner is mostly an object with a record of its own: its class and id are read from
    // it once, in the order of the rows, rather than once per child in the children's order,
    // each a miss far off in the heap.
    std::vector<std::uint32_t> ownerRow(nRows, kEnd);
    std::vector<OwnerInfo> owners(nRows);
    for (std::size_t n = 0; n < nRows; ++n) {
        if (n + kSlotAhead < nRows)
            if (const CPersistentObject* pAhead = m_rows[n + kSlotAhead].pStoredOwner)
                PrefetchLine(&m_slots[SlotOf(HashOf(pAhead))]);
        if (const CPersistentObject* pStored = m_rows[n].pStoredOwner) {
            const std::size_t nRow = RowOf(pStored);
            if (nRow < nRows) {
                ownerRow[n] = static_cast<std::uint32_t>(nRow);
                owners[nRow].bAsked = true;
            }
        }
    }
    // About a third of the objects own others: those some rows on are fetched meanwhile.
    constexpr std::size_t kCastAhead = 24;
    for (std::size_t n = 0; n < nRows; ++n) {
        if (n + kCastAhead < nRows && owners[n + kCastAhead].bAsked)
            PrefetchLine(m_rows[n + kCastAhead].pObject);
        if (!owners[n].bAsked)
            continue;
        CPersistentObject* pObject = m_rows[n].pObject;
        owners[n].pOwner = FastCast<COwner>(pObject);
        owners[n].bSameId = SameGuid(pObject->GetObjectId(), m_rows[n].id);
    }

    std::vector<std::uint32_t> next(nRows, kEnd);
    constexpr std::size_t kOwnerAhead = 8;
    for (std::size_t n = 0; n < nRows; ++n) {
        if (n + kOwnerAhead < nRows && ownerRow[n + kOwnerAhead] != kEnd)
            PrefetchLine(&owners[ownerRow[n + kOwnerAhead]]);
        Row& row = m_rows[n];
        if (!row.pStoredOwner)
            continue;
        const std::uint32_t nOwner = ownerRow[n];
        if (nOwner == kEnd) {
            // Outside the records: no row leads on from it.
            row.pOwner = FastCast<COwner>(row.pStoredOwner);
            if (row.pOwner)
                next[n] = kLeaves;
            continue;
        }
        const OwnerInfo& owner = owners[nOwner];
        row.pOwner = owner.pOwner;
        if (!row.pOwner)
            continue;
        // An object the table holds under another id than its own is left to the walk,
        // which looks records up by the object's id.
        next[n] = owner.bSameId ? nOwner : kLeaves;
    }
    ClassifyChains(next);
    FileClaims(next);
}

std::size_t CStoredOwnerTable::RowOf(const CPersistentObject* pObject) const
{
    for (std::size_t i = SlotOf(HashOf(pObject));; i = (i + 1) & m_mask) {
        const Slot slot = m_slots[i];
        if (!slot.nRow)
            return m_rows.size();
        if (slot.pObject == pObject)
            return slot.nRow - 1;
    }
}

void CStoredOwnerTable::FileClaims(const std::vector<std::uint32_t>& next)
{
    // Counted per owner, summed to where each owner's claims end, and each claim put in
    // just before the end of its owner's: every owner's first claim then marks its start.
    const std::size_t nRows = m_rows.size();
    m_claimFirst.assign(nRows + 1, 0);
    for (std::size_t n = 0; n < nRows; ++n) {
        if (next[n] < nRows && m_rows[n].pObject)
            ++m_claimFirst[next[n]];
    }
    std::uint32_t nSum = 0;
    for (std::size_t n = 0; n < nRows; ++n) {
        nSum += m_claimFirst[n];
        m_claimFirst[n] = nSum;
    }
    m_claimFirst[nRows] = nSum;
    m_claims.resize(nSum);
    for (std::size_t n = nRows; n-- > 0;) {
        const Row& row = m_rows[n];
        if (next[n] < nRows && row.pObject)
            m_claims[--m_claimFirst[next[n]]] = Claim{row.pObject, row.id, row.chain};
    }
    for (std::size_t n = 0; n < nRows; ++n) {
        if (m_claimFirst[n + 1] - m_claimFirst[n] > 1)
            std::sort(m_claims.begin() + m_claimFirst[n], m_claims.begin() + m_claimFirst[n + 1],
                      [](const Claim& a, const Claim& b) {
                          return std::less<const CPersistentObject*>()(a.pObject, b.pObject);
                      });
    }
}

const CStoredOwnerTable::Row* CStoredOwnerTable::Find(const CPersistentObject* pObject) const
{
    if (m_slots.empty() || !pObject)
        return nullptr;
    const std::size_t nRow = RowOf(pObject);
    if (nRow == m_rows.size())
        return nullptr;
    const Row& row = m_rows[nRow];
    // An object the table holds under another id than its own is left to the walk, which
    // looks records up by the object's id. Read here rather than for every record at once:
    // the object asked about is at hand.
    return SameGuid(pObject->GetObjectId(), row.id) ? &row : nullptr;
}

std::size_t CStoredOwnerTable::OwnerRowOf(const CPersistentObject* pOwner) const
{
    // The owner asking is the object loading: its row is the one after the last child
    // loaded, or that child itself, unless objects that are no child came in between.
    constexpr std::size_t kAhead = 4;
    const std::size_t nRows = m_rows.size();
    std::size_t nFound = nRows;
    if (m_nLastOwner < nRows && m_rows[m_nLastOwner].pObject == pOwner) {
        nFound = m_nLastOwner;
    } else {
        const std::size_t nFirst = m_nNextLoading > 0 ? m_nNextLoading - 1 : 0;
        for (std::size_t n = nFirst; n < nRows && n <= m_nNextLoading + kAhead; ++n) {
            if (m_rows[n].pObject == pOwner) {
                nFound = n;
                break;
            }
        }
    }
    // Found by its object alone, the row is the one Find gives while no object is in two
    // rows, and Find too then checks the id.
    if (nFound < nRows)
        return SameGuid(pOwner->GetObjectId(), m_rows[nFound].id) ? (m_nLastOwner = nFound) : nRows;
    const Row* pRow = Find(pOwner);
    if (!pRow)
        return nRows;
    m_nLastOwner = static_cast<std::size_t>(pRow - m_rows.data());
    return m_nLastOwner;
}

const CStoredOwnerTable::Claim* CStoredOwnerTable::FindClaim(const CPersistentObject* pObject,
                                                             const CPersistentObject* pOwner) const
{
    if (m_claims.empty() || m_bRepeatedObjects || !pObject || !pOwner)
        return nullptr;
    const std::size_t nOwner = OwnerRowOf(pOwner);
    if (nOwner >= m_rows.size())
        return nullptr;
    const Claim* pFirst = m_claims.data() + m_claimFirst[nOwner];
    const Claim* pLast = m_claims.data() + m_claimFirst[nOwner + 1];
    const Claim* pClaim = std::lower_bound(
        pFirst, pLast, pObject, [](const Claim& claim, const CPersistentObject* p) {
            return std::less<const CPersistentObject*>()(claim.pObject, p);
        });
    // Held under another id, the object is left to Find, which leaves it to the walk.
    if (pClaim == pLast || pClaim->pObject != pObject
        || !SameGuid(pObject->GetObjectId(), pClaim->id))
        return nullptr;
    return pClaim;
}

const CStoredOwnerTable::Row* CStoredOwnerTable::FindLoading(const CPersistentObject* pObject) const
{
    // Objects that are no child come in between and ask nothing: a few rows on still count.
    constexpr std::size_t kAhead = 4;
    std::size_t nFound = m_rows.size();
    const Row* pRow = nullptr;
    for (std::size_t n = m_nNextLoading; n < m_rows.size() && n < m_nNextLoading + kAhead; ++n) {
        const Row& row = m_rows[n];
        if (row.pObject == pObject) {
            nFound = n;
            pRow = SameGuid(pObject->GetObjectId(), row.id) ? &row : nullptr;
            break;
        }
    }
    if (nFound == m_rows.size()) {
        pRow = Find(pObject);
        if (pRow)
            nFound = static_cast<std::size_t>(pRow - m_rows.data());
    }
    if (nFound == m_rows.size())
        return pRow;
    m_nNextLoading = nFound + 1;
    // A child's load links it at the head of its owner's claimants: the owner and the child
    // there now are written, each a cache miss. The owners of the rows ahead are fetched
    // first; the heads are read from owners fetched at an earlier row. (In the function
    // itself: the compiler drops calls to a function that only fetches.)
    constexpr std::size_t kRowAhead = 16;
    constexpr std::size_t kOwnerAhead = 8;
    constexpr std::size_t kHeadAhead = 4;
    // The rows are read one a load, with much else in between: the hardware does not see
    // them as a stream.
    if (nFound + kRowAhead < m_rows.size()) {
        const auto* pAhead = reinterpret_cast<const char*>(&m_rows[nFound + kRowAhead]);
        PrefetchEnds(pAhead, sizeof(Row));
    }
    // An object's id lies in its base, away from what the load reads first: each object
    // asked about is checked against its record by it.
    constexpr std::size_t kIdAhead = 4;
    if (nFound + kIdAhead < m_rows.size())
        if (const CPersistentObject* pAhead = m_rows[nFound + kIdAhead].pObject)
            PrefetchLine(&pAhead->GetObjectId());
    // The next object to load asks about its children first: their claims come a row ahead
    // of their ids.
    if (nFound + 3 < m_claimFirst.size() && m_claimFirst[nFound + 2] < m_claims.size())
        PrefetchLine(&m_claims[m_claimFirst[nFound + 2]]);
    if (nFound + 2 < m_claimFirst.size()) {
        constexpr std::uint32_t kMostIds = 8;
        const std::uint32_t nFirst = m_claimFirst[nFound + 1];
        const std::uint32_t nLast = std::min(m_claimFirst[nFound + 2], nFirst + kMostIds);
        for (std::uint32_t n = nFirst; n < nLast; ++n)
            PrefetchLine(&m_claims[n].pObject->GetObjectId());
    }
    if (nFound + kOwnerAhead < m_rows.size()) {
        const Row& ahead = m_rows[nFound + kOwnerAhead];
        PrefetchLine(ahead.pOwner);
        if (ahead.pOwner)
            PrefetchLine(&ahead.pStoredOwner->GetObjectId());
    }
    if (nFound + kHeadAhead < m_rows.size()) {
        if (const COwner* pOwner = m_rows[nFound + kHeadAhead].pOwner)
            if (const CChild* pHead = pOwner->m_pFirstClaimant)
                PrefetchLine(&pHead->m_pPrevClaimant);
    }
    return pRow;
}

// Each record names at most one owner, so from every row one path leads on: to its end, to
// an owner outside the records, or into a loop. Every row is walked once; a walk stops at a
// row already known and passes what it finds back along the path.
void CStoredOwnerTable::ClassifyChains(const std::vector<std::uint32_t>& next)
{
    constexpr std::uint32_t kUnseen = kEnd;
    constexpr std::uint32_t kDone = kLeaves;
    std::vector<std::uint32_t> place(m_rows.size(), kUnseen); // on the path: its position
    std::vector<std::uint32_t> path;
    // Walks jump about the rows: their chains are kept apart, a small array, meanwhile.
    std::vector<Chain> chains(m_rows.size(), Chain::Ends);
    for (std::size_t nStart = 0; nStart < m_rows.size(); ++nStart) {
        if (place[nStart] != kUnseen)
            continue;
        path.clear();
        std::uint32_t n = static_cast<std::uint32_t>(nStart);
        Chain found = Chain::Ends;
        std::size_t nLoopFrom = std::numeric_limits<std::size_t>::max();
        for (;;) {
            place[n] = static_cast<std::uint32_t>(path.size());
            path.push_back(n);
            const std::uint32_t nNext = next[n];
            if (nNext == kEnd) {
                found = Chain::Ends;
                break;
            }
            if (nNext == kLeaves) {
                found = Chain::LeavesRecords;
                break;
            }
            if (place[nNext] == kDone) {
                const Chain after = chains[nNext];
                found = after == Chain::OnLoop ? Chain::ReachesLoop : after;
                break;
            }
            if (place[nNext] != kUnseen) {
                nLoopFrom = place[nNext];
                found = Chain::ReachesLoop;
                break;
            }
            n = nNext;
        }
        for (std::size_t i = 0; i < path.size(); ++i) {
            chains[path[i]] = i >= nLoopFrom ? Chain::OnLoop : found;
            place[path[i]] = kDone;
        }
    }
    for (std::size_t n = 0; n < m_rows.size(); ++n)
        m_rows[n].chain = chains[n];
}

} // namespace vault::internal
