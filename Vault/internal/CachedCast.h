#pragma once

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace vault::internal {

/// The remembered casts of one pair of types: table of the subobject cast from, and the offset
/// of the result (PTRDIFF_MIN: not a T). Shared by all threads: an entry's offset is written
/// before its table is published, and a reader that finds no entry casts in full.
struct CKnownCasts
{
    static constexpr std::size_t kKnown = 16; // classes past these are cast in full
    struct Known
    {
        std::atomic<const void*> pTable = nullptr;
        std::atomic<std::ptrdiff_t> offset = 0;
    };
    Known known[kKnown];
    std::atomic<std::size_t> nClaimed = 0;
};

// One per pair of types, in the library's own data: no thread-local look-up on every cast,
// and as sound in a library loaded at run time. Constant-initialised: no guard on use.
template <class T, class From> constinit inline CKnownCasts g_knownCasts;

/// dynamic_cast<T*> remembered by the virtual table of the subobject cast from. Loading casts
/// every object between its bases several times, and through the virtual bases of the model's
/// classes each full cast walks the whole hierarchy. The result's offset depends only on that
/// table (the dynamic type and which base it is), so it is kept per table.
template <class T, class From> T* CachedCast(From* pObject)
{
    static_assert(std::is_polymorphic_v<From>);
    if (!pObject)
        return nullptr;
    CKnownCasts& casts = g_knownCasts<T, From>;
    const void* pTable;
    std::memcpy(&pTable, static_cast<const void*>(pObject), sizeof(pTable));
    auto* pBytes = reinterpret_cast<char*>(pObject);
    for (const CKnownCasts::Known& known : casts.known) {
        const void* pKnown = known.pTable.load(std::memory_order_acquire);
        if (!pKnown)
            break; // the rest are free or not yet published
        if (pKnown == pTable) {
            const std::ptrdiff_t offset = known.offset.load(std::memory_order_relaxed);
            return offset == PTRDIFF_MIN ? nullptr : reinterpret_cast<T*>(pBytes + offset);
        }
    }
    T* pCast = dynamic_cast<T*>(pObject);
    const std::size_t i = casts.nClaimed.load(std::memory_order_relaxed) < CKnownCasts::kKnown
                              ? casts.nClaimed.fetch_add(1, std::memory_order_relaxed)
                              : CKnownCasts::kKnown;
    if (i < CKnownCasts::kKnown) {
        casts.known[i].offset.store(pCast ? reinterpret_cast<char*>(pCast) - pBytes : PTRDIFF_MIN,
                                    std::memory_order_relaxed);
        casts.known[i].pTable.store(pTable, std::memory_order_release);
    }
    return pCast;
}

} // namespace vault::internal
