#pragma once

#include <climits>
#include <cstddef>
#include <typeinfo>
#include <vector>

namespace ndbase::internal {

/// dynamic_cast remembered per dynamic type: a map holds many objects of few types, and the
/// full cast searches the class hierarchy every time. Same result as dynamic_cast<T*>.
template <class T, class From> class CTypeCast
{
public:
    T* operator()(From* pObject)
    {
        if (!pObject)
            return nullptr;
        char* pTop = static_cast<char*>(dynamic_cast<void*>(pObject));
        const std::type_info* pType = &typeid(*pObject);
        const std::ptrdiff_t from = reinterpret_cast<char*>(pObject) - pTop;
        for (const Entry& entry : m_entries) {
            if (entry.pType == pType && entry.from == from)
                return entry.to == kNone ? nullptr : reinterpret_cast<T*>(pTop + entry.to);
        }
        T* pCast = dynamic_cast<T*>(pObject);
        m_entries.push_back({pType, from, pCast ? reinterpret_cast<char*>(pCast) - pTop : kNone});
        return pCast;
    }

private:
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    struct Entry
    {
        const std::type_info* pType;
        std::ptrdiff_t from;
        std::ptrdiff_t to;
    };
    std::vector<Entry> m_entries;
};

/// CTypeCast with one cache per thread and pair of types, for casts on hot paths.
template <class T, class From> T* FastCast(From* pObject)
{
    thread_local CTypeCast<T, From> cast;
    return cast(pObject);
}

} // namespace ndbase::internal
