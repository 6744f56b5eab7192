#pragma once

#include "TableEntryPool.h"

#include <guiddef.h>
#include <vault_export.h>

#include <cstddef>
#include <vector>

class CPersistentObject;

namespace vault {

/// One id's place in an object table: the object under the id, or null once it went.
struct TableEntry
{
    GUID id;
    CPersistentObject* pObject;
};

/// The entries of one object table, in id order on demand. Ids are random: inserting into an
/// ordered tree of a large table misses the cache at every level, and so does freeing it. A
/// new entry joins an unordered batch instead, and the batch is sorted and merged into the
/// ordered list only when somebody walks the table, which reads every entry anyway. An entry
/// that goes is marked, and dropped at that merge.
class VAULT_EXPORT ObjectTable
{
public:
    ObjectTable() = default;
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    /// A new entry, outside the ordered list until the next Order. Throws std::bad_alloc,
    /// with the table unchanged.
    TableEntry* Add(const GUID& id, CPersistentObject* pObject);
    /// A new entry put into the ordered list at once; its place there. Only while no entry
    /// waits for Order. Throws std::bad_alloc, with the table unchanged.
    std::size_t Insert(const GUID& id, CPersistentObject* pObject);
    /// Marks the entry gone: its object becomes null, its memory goes at the next Order (or
    /// earlier, once gone entries outnumber the rest).
    void Remove(TableEntry* pEntry) noexcept;
    /// Makes the ordered list every entry whose object is not null, in id order; the others
    /// are freed. Memory for it was set aside as entries came, so it never fails.
    void Order() noexcept;
    /// The ordered list as Order left it and Insert kept it.
    std::size_t Size() const { return m_ordered.size(); }
    TableEntry* operator[](std::size_t n) const { return m_ordered[n]; }
    /// The place in the ordered list of the first entry whose id is not below `id`.
    std::size_t LowerBound(const GUID& id) const;
    /// Frees every entry at once.
    void Forget() noexcept;

private:
    TableEntry* NewEntry(const GUID& id, CPersistentObject* pObject);
    void DropGone() noexcept;

    TableEntryPool m_pool;
    std::vector<TableEntry*> m_ordered;
    std::vector<TableEntry*> m_batch; // added since the last Order, unordered
    std::size_t m_nGone = 0;          // marked by Remove, still in one of the lists
};

} // namespace vault
