#pragma once

#include <climits>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace ndbase::internal {

/// dynamic_cast remembered per virtual table: a map holds many objects of few types, and the
/// full cast searches the class hierarchy every time. A cast's result depends only on the
/// table the pointer's subobject points to (its dynamic type and which base it is), so the
/// table's address keys the remembered offset. Same result as dynamic_cast<T*>.
template <class T, class From> class CTypeCast
{
    static_assert(std::is_polymorphic_v<From>);

public:
    T* operator()(From* pObject)
    {
        if (!pObject)
            return nullptr;
        // A polymorphic subobject starts with the pointer to its table.
        const void* pTable = nullptr;
        std::memcpy(&pTable, static_cast<const void*>(pObject), sizeof(pTable));
        for (std::size_t i = 0; i < m_nEntries; ++i) {
            if (m_entries[i].pTable == pTable)
                return m_entries[i].offset == kNone
                           ? nullptr
                           : reinterpret_cast<T*>(reinterpret_cast<char*>(pObject)
                                                  + m_entries[i].offset);
        }
        T* pCast = dynamic_cast<T*>(pObject);
        if (m_nEntries < kEntries) {
            m_entries[m_nEntries++] = {pTable, pCast ? reinterpret_cast<char*>(pCast)
                                                           - reinterpret_cast<char*>(pObject)
                                                     : kNone};
        }
        return pCast;
    }

private:
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    static constexpr std::size_t kEntries = 16; // more types than that are cast in full
    struct Entry
    {
        const void* pTable;
        std::ptrdiff_t offset;
    };
    Entry m_entries[kEntries] = {};
    std::size_t m_nEntries = 0;
};

/// CTypeCast with one cache per thread and pair of types, for casts on hot paths.
template <class T, class From> T* FastCast(From* pObject)
{
    static_assert(std::is_trivially_destructible_v<CTypeCast<T, From>>);
    thread_local CTypeCast<T, From> cast;
    return cast(pObject);
}

} // namespace ndbase::internal
