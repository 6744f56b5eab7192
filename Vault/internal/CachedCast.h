#pragma once

#include <climits>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace vault::internal {

/// dynamic_cast<T*> remembered by the virtual table of the subobject cast from. Loading casts
/// every object between its bases several times, and through the virtual bases of the model's
/// classes each full cast walks the whole hierarchy. The result's offset depends only on that
/// table (the dynamic type and which base it is), so it is kept per table, per thread.
template <class T, class From> T* CachedCast(From* pObject)
{
    static_assert(std::is_polymorphic_v<From>);
    struct Known
    {
        const void* pTable;
        std::ptrdiff_t offset; // PTRDIFF_MIN: not a T
    };
    constexpr std::size_t kKnown = 16; // classes past these are cast in full
    thread_local Known known[kKnown];
    thread_local std::size_t nKnown = 0;
    if (!pObject)
        return nullptr;
    const void* pTable;
    std::memcpy(&pTable, static_cast<const void*>(pObject), sizeof(pTable));
    auto* pBytes = reinterpret_cast<char*>(pObject);
    for (std::size_t i = 0; i < nKnown; ++i) {
        if (known[i].pTable == pTable)
            return known[i].offset == PTRDIFF_MIN ? nullptr
                                                  : reinterpret_cast<T*>(pBytes + known[i].offset);
    }
    T* pCast = dynamic_cast<T*>(pObject);
    if (nKnown < kKnown)
        known[nKnown++] = {pTable, pCast ? reinterpret_cast<char*>(pCast) - pBytes : PTRDIFF_MIN};
    return pCast;
}

} // namespace vault::internal
