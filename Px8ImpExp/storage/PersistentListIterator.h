#pragma once

#include "PersistentListElement.h"

/// Walks a persistent list's elements as T, the way the program's import and export read a
/// page's objects.
template <class T> class CPersistentListIterator
{
public:
    CPersistentListIterator() = default;
    CPersistentListIterator(CPersistentListElement* pElement)
        : m_pCurrent(pElement)
    {}
    CPersistentListIterator(const CPersistentListIterator&) = default;
    CPersistentListIterator& operator=(const CPersistentListIterator&) = default;
    virtual ~CPersistentListIterator() = default;

    CPersistentListIterator& operator=(CPersistentListElement* pElement)
    {
        m_pCurrent = pElement;
        return *this;
    }
    /// The next element, null at the end.
    T* operator++()
    {
        if (m_pCurrent)
            m_pCurrent = m_pCurrent->GetNextElement();
        return Current();
    }
    /// Null when there is none or it is not a T.
    T* Current() const { return dynamic_cast<T*>(m_pCurrent); }
    T* operator->() const { return Current(); }
    operator int() const { return m_pCurrent != nullptr; }

protected:
    CPersistentListElement* m_pCurrent = nullptr;
};
