#include "ObjectTable.h"

#include "GuidLess.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace vault {

namespace {

bool EntryLess(const TableEntry* pA, const TableEntry* pB)
{
    return GuidLess()(pA->id, pB->id);
}

// An entry with the first half of its id as a number in id order beside it, so that sorting a
// batch compares in one array instead of reading two scattered entries at every step; only
// ids that share their first half read their entries.
struct KeyedEntry
{
    std::uint64_t nHigh;
    TableEntry* pEntry;

    bool operator<(const KeyedEntry& other) const
    {
        if (nHigh != other.nHigh)
            return nHigh < other.nHigh;
        return GuidHalf(pEntry->id, 1) < GuidHalf(other.pEntry->id, 1);
    }
};

// Sorts [pBegin, pEnd) in place by moving each entry back over the larger ones before it:
// only for runs whose entries each have few larger ones before them.
void InsertionSort(KeyedEntry* pBegin, KeyedEntry* pEnd)
{
    for (KeyedEntry* p = pBegin + 1; p < pEnd; ++p) {
        if (!(*p < p[-1]))
            continue;
        const KeyedEntry moved = *p;
        KeyedEntry* pTo = p;
        do {
            *pTo = pTo[-1];
            --pTo;
        } while (pTo > pBegin && moved < pTo[-1]);
        *pTo = moved;
    }
}

void SortEntries(std::vector<TableEntry*>& entries) noexcept
{
    const std::size_t nEntries = entries.size();
    if (nEntries < 2)
        return;
    // Fresh ids are random: spread by their first bits into about one bucket per entry, the
    // batch is nearly in order after one pass. Ids that share their first bits only make
    // buckets larger, each then sorted on its own.
    int nBits = 1;
    while ((std::size_t{2} << nBits) <= nEntries && nBits < 20)
        ++nBits;
    const std::size_t nBuckets = std::size_t{1} << nBits;
    std::unique_ptr<KeyedEntry[]> keyed(new (std::nothrow) KeyedEntry[2 * nEntries]);
    std::unique_ptr<std::uint32_t[]> bucketEnds(new (std::nothrow) std::uint32_t[nBuckets]());
    if (!keyed || !bucketEnds || nEntries > UINT32_MAX) {
        std::sort(entries.begin(), entries.end(), EntryLess);
        return;
    }
    KeyedEntry* const pIn = keyed.get();
    KeyedEntry* const pOut = pIn + nEntries;
    auto bucketOf = [nBits](const KeyedEntry& entry) { return entry.nHigh >> (64 - nBits); };
    for (std::size_t n = 0; n < nEntries; ++n) {
        pIn[n] = {GuidHalf(entries[n]->id, 0), entries[n]};
        ++bucketEnds[bucketOf(pIn[n])];
    }
    // Each bucket's start, then, as it fills, its end.
    std::uint32_t nStart = 0;
    std::uint32_t nLargest = 0;
    for (std::size_t nBucket = 0; nBucket < nBuckets; ++nBucket) {
        nLargest = std::max(nLargest, bucketEnds[nBucket]);
        nStart += std::exchange(bucketEnds[nBucket], nStart);
    }
    for (std::size_t n = 0; n < nEntries; ++n)
        pOut[bucketEnds[bucketOf(pIn[n])]++] = pIn[n];
    constexpr std::uint32_t kSmallBucket = 16;
    if (nLargest <= kSmallBucket) {
        InsertionSort(pOut, pOut + nEntries); // no entry moves past its bucket
    } else {
        std::uint32_t nBegin = 0;
        for (std::size_t nBucket = 0; nBucket < nBuckets; ++nBucket) {
            const std::uint32_t nEnd = bucketEnds[nBucket];
            if (nEnd - nBegin > 1)
                std::sort(pOut + nBegin, pOut + nEnd);
            nBegin = nEnd;
        }
    }
    for (std::size_t n = 0; n < nEntries; ++n)
        entries[n] = pOut[n].pEntry;
}

} // namespace

TableEntry* ObjectTable::NewEntry(const GUID& id, CPersistentObject* pObject)
{
    auto* pEntry = static_cast<TableEntry*>(m_pool.Allocate(sizeof(TableEntry)));
    pEntry->id = id;
    pEntry->pObject = pObject;
    return pEntry;
}

TableEntry* ObjectTable::Add(const GUID& id, CPersistentObject* pObject)
{
    TableEntry* pEntry = NewEntry(id, pObject);
    try {
        m_batch.push_back(pEntry);
        // Order merges the batch into the ordered list in place.
        if (m_ordered.capacity() < m_ordered.size() + m_batch.size())
            m_ordered.reserve(
                std::max(2 * m_ordered.capacity(), m_ordered.size() + m_batch.size()));
    } catch (...) {
        if (!m_batch.empty() && m_batch.back() == pEntry)
            m_batch.pop_back();
        m_pool.Deallocate(pEntry, sizeof(TableEntry));
        throw;
    }
    return pEntry;
}

std::size_t ObjectTable::Insert(const GUID& id, CPersistentObject* pObject)
{
    TableEntry* pEntry = NewEntry(id, pObject);
    const std::size_t nPlace = LowerBound(id);
    try {
        m_ordered.insert(m_ordered.begin() + static_cast<std::ptrdiff_t>(nPlace), pEntry);
    } catch (...) {
        m_pool.Deallocate(pEntry, sizeof(TableEntry));
        throw;
    }
    return nPlace;
}

void ObjectTable::Remove(TableEntry* pEntry) noexcept
{
    pEntry->pObject = nullptr;
    ++m_nGone;
    // A table whose objects come and go without anybody walking it would otherwise keep
    // every entry that ever was.
    if (m_nGone > 64 && 2 * m_nGone > m_ordered.size() + m_batch.size())
        DropGone();
}

void ObjectTable::DropGone() noexcept
{
    auto drop = [this](std::vector<TableEntry*>& entries) {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [this](TableEntry* pEntry) {
                                         if (pEntry->pObject)
                                             return false;
                                         m_pool.Deallocate(pEntry, sizeof(TableEntry));
                                         return true;
                                     }),
                      entries.end());
    };
    drop(m_ordered);
    drop(m_batch);
    m_nGone = 0;
}

void ObjectTable::Order() noexcept
{
    if (m_nGone)
        DropGone();
    if (m_batch.empty())
        return;
    SortEntries(m_batch);
    if (m_ordered.empty()) {
        // The first walk after a load, or a clear of a table never walked: Add keeps room for
        // later merges whichever of the two buffers the ordered list holds.
        m_ordered.swap(m_batch);
        return;
    }
    // Merged from the back into the room Add set aside, each entry moving once.
    std::size_t nOrdered = m_ordered.size();
    std::size_t nBatch = m_batch.size();
    m_ordered.resize(nOrdered + nBatch);
    for (std::size_t nOut = nOrdered + nBatch; nBatch > 0;) {
        if (nOrdered > 0 && EntryLess(m_batch[nBatch - 1], m_ordered[nOrdered - 1]))
            m_ordered[--nOut] = m_ordered[--nOrdered];
        else
            m_ordered[--nOut] = m_batch[--nBatch];
    }
    m_batch.clear();
}

std::size_t ObjectTable::LowerBound(const GUID& id) const
{
    const auto it = std::lower_bound(m_ordered.begin(), m_ordered.end(), id,
                                     [](const TableEntry* pEntry, const GUID& wanted) {
                                         return GuidLess()(pEntry->id, wanted);
                                     });
    return static_cast<std::size_t>(it - m_ordered.begin());
}

void ObjectTable::Forget() noexcept
{
    // The memory too: a cleared table is mostly a closed document's.
    std::vector<TableEntry*>().swap(m_ordered);
    std::vector<TableEntry*>().swap(m_batch);
    m_nGone = 0;
    m_pool.ReleaseAll();
}

} // namespace vault
