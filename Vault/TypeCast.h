#pragma once

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace vault {

/// dynamic_cast remembered per virtual table: a map holds many objects of few types, and the
/// full cast searches the class hierarchy every time. A cast's result depends only on the
/// table the pointer's subobject points to (its dynamic type and which base it is), so the
/// table's address keys the remembered offset. Same result as dynamic_cast<T*>.
///
/// The tables are hashed into the entries: a map's base classes are cast from dozens of types,
/// failed casts included, and a search through a short list would end in the full cast for the
/// types that came last.
///
/// One cache may serve several threads: an entry is claimed, its offset written, and only then
/// its table published; a reader that finds no entry casts in full. Two threads missing the
/// same table at once may both add it; the copy only takes an entry.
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
        const std::size_t nFirst = EntryOf(pTable);
        for (std::size_t n = 0; n < kEntries; ++n) {
            const Entry& entry = m_entries[(nFirst + n) & (kEntries - 1)];
            const void* pKnown = entry.pTable.load(std::memory_order_acquire);
            if (pKnown == pTable) {
                const std::ptrdiff_t offset = entry.offset.load(std::memory_order_relaxed);
                return offset == kNone ? nullptr : reinterpret_cast<T*>(pBytes + offset);
            }
            if (!pKnown)
                break; // never remembered: it would sit here or before
        }
        T* pCast = dynamic_cast<T*>(pObject);
        Remember(pTable, pCast ? reinterpret_cast<char*>(pCast) - pBytes : kNone, nFirst);
        return pCast;
    }

private:
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    static constexpr std::size_t kEntries = 64; // a power of two
    // Probes stay short while a quarter of the entries is free; later types are cast in full.
    static constexpr std::size_t kMostClaimed = kEntries * 3 / 4;
    struct Entry
    {
        std::atomic<const void*> pTable = nullptr;
        std::atomic<std::ptrdiff_t> offset = 0;
    };

    static std::size_t EntryOf(const void* pTable)
    {
        const auto bits = reinterpret_cast<std::uintptr_t>(pTable) >> 3;
        return static_cast<std::size_t>((std::uint64_t(bits) * 0x9E3779B97F4A7C15ull) >> 58);
    }

    void Remember(const void* pTable, std::ptrdiff_t offset, std::size_t nFirst)
    {
        if (m_nClaimed.load(std::memory_order_relaxed) >= kMostClaimed)
            return;
        // An entry being written holds the cache's own address, which is no table: readers
        // pass over it.
        const void* const pWriting = this;
        for (std::size_t n = 0; n < kEntries; ++n) {
            Entry& entry = m_entries[(nFirst + n) & (kEntries - 1)];
            const void* pFree = nullptr;
            if (entry.pTable.load(std::memory_order_relaxed) == nullptr
                && entry.pTable.compare_exchange_strong(pFree, pWriting,
                                                        std::memory_order_relaxed)) {
                m_nClaimed.fetch_add(1, std::memory_order_relaxed);
                entry.offset.store(offset, std::memory_order_relaxed);
                entry.pTable.store(pTable, std::memory_order_release);
                return;
            }
        }
    }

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
