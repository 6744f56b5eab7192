#pragma once

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace vault {

/// dynamic_cast remembered per virtual table: a map holds many objects of few types, and the
/// full cast searches the class hierarchy every time. A cast's result depends only on the
/// table the pointer's subobject points to (its dynamic type and which base it is), so the
/// table's address keys the remembered offset. Same result as dynamic_cast<T*>.
///
/// One cache may serve several threads: an entry's offset is written before its table is
/// published, and a reader that finds no entry casts in full. Two threads missing the same
/// table at once may both add it; the copy only takes a slot.
template <class T, class From> class CTypeCast
{
    static_assert(std::is_polymorphic_v<From>);

public:
    constexpr CTypeCast() = default;
    CTypeCast(const CTypeCast&) = delete;
    CTypeCast& operator=(const CTypeCast&) = delete;

    T* operator()(From* pObject)
    {
        if (!pObject)
            return nullptr;
        // A polymorphic subobject starts with the pointer to its table.
        const void* pTable = nullptr;
        std::memcpy(&pTable, static_cast<const void*>(pObject), sizeof(pTable));
        auto* pBytes = reinterpret_cast<char*>(pObject);
        for (const Entry& entry : m_entries) {
            const void* pKnown = entry.pTable.load(std::memory_order_acquire);
            if (!pKnown)
                break; // the rest are free or not yet published
            if (pKnown == pTable) {
                const std::ptrdiff_t offset = entry.offset.load(std::memory_order_relaxed);
                return offset == kNone ? nullptr : reinterpret_cast<T*>(pBytes + offset);
            }
        }
        T* pCast = dynamic_cast<T*>(pObject);
        const std::size_t i = m_nClaimed.load(std::memory_order_relaxed) < kEntries
                                  ? m_nClaimed.fetch_add(1, std::memory_order_relaxed)
                                  : kEntries;
        if (i < kEntries) {
            m_entries[i].offset.store(pCast ? reinterpret_cast<char*>(pCast) - pBytes : kNone,
                                      std::memory_order_relaxed);
            m_entries[i].pTable.store(pTable, std::memory_order_release);
        }
        return pCast;
    }

private:
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    static constexpr std::size_t kEntries = 16; // more types than that are cast in full
    struct Entry
    {
        std::atomic<const void*> pTable = nullptr;
        std::atomic<std::ptrdiff_t> offset = 0;
    };
    Entry m_entries[kEntries];
    std::atomic<std::size_t> m_nClaimed = 0;
};

/// The cache of FastCast<T, From>: one per pair of types and library, in the library's own
/// data, so a look-up costs no thread-local access and works as well in a library loaded at
/// run time. Constant-initialised, so its use needs no guard.
template <class T, class From> constinit inline CTypeCast<T, From> g_typeCast;

/// CTypeCast with one cache per pair of types, shared by all threads, for casts on hot paths.
template <class T, class From> T* FastCast(From* pObject)
{
    static_assert(std::is_trivially_destructible_v<CTypeCast<T, From>>);
    return g_typeCast<T, From>(pObject);
}

} // namespace vault
