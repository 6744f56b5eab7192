#pragma once

#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace pravex {

/// The library's growable array of plain values. The capacity doubles from 10 slots; index
/// errors throw XBadIndex and failed allocations XOutOfMenory, by value.
template <typename T> class CArray
{
    static_assert(std::is_trivially_copyable_v<T>, "the items are moved as bytes");

public:
    class XArray
    {
    };
    class XBadIndex : public XArray
    {
    };
    class XOutOfMenory : public XArray
    {
    };

    CArray() = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;
    virtual ~CArray() { std::free(m_pItems); }

    /// Frees the block; the array is empty afterwards.
    virtual void Destroy() { CArray::FreeBlock(); }
    virtual void InsertAt(int index, T value)
    {
        InsertNewAt(index);
        m_pItems[index] = value;
    }
    virtual void DeleteAt(int index)
    {
        if (!IsIndexOK(index))
            throw XBadIndex();
        if (m_last == 0) {
            // Only this block goes: a derived Destroy would also free what the items own.
            FreeBlock();
            return;
        }
        std::memmove(static_cast<void*>(m_pItems + index), m_pItems + index + 1,
                     sizeof(T) * static_cast<std::size_t>(m_last - index));
        --m_last;
    }
    virtual void SetAt(int index, T value)
    {
        if (!IsIndexOK(index))
            throw XBadIndex();
        m_pItems[index] = value;
    }
    virtual T GetAt(int index) const
    {
        if (!IsIndexOK(index))
            throw XBadIndex();
        return m_pItems[index];
    }
    T operator[](int index) const { return GetAt(index); }

    int GetSize() const { return m_pItems ? m_last + 1 : 0; }
    bool IsIndexOK(int index) const { return index >= 0 && m_pItems && index <= m_last; }
    /// Slots allocated: 0, 10, 20, 40 …
    int GetCapacity() const { return m_capacity; }

protected:
    /// Opens a slot at index, which may be the size (an append).
    void InsertNewAt(int index)
    {
        if (!m_pItems) {
            if (index != 0)
                throw XBadIndex();
            m_pItems = static_cast<T*>(std::malloc(sizeof(T) * 10));
            if (!m_pItems)
                throw XOutOfMenory();
            m_capacity = 10;
            m_last = 0;
            return;
        }
        const int size = m_last + 1;
        if (index < 0 || index > size)
            throw XBadIndex();
        if (size >= m_capacity) {
            const std::size_t capacity = static_cast<std::size_t>(m_capacity) * 2;
            if (capacity > 0x7FFFFFFF)
                throw XOutOfMenory();
            T* pGrown = static_cast<T*>(std::realloc(m_pItems, sizeof(T) * capacity));
            if (!pGrown)
                throw XOutOfMenory();
            m_pItems = pGrown;
            m_capacity = static_cast<int>(capacity);
        }
        ++m_last;
        std::memmove(static_cast<void*>(m_pItems + index + 1), m_pItems + index,
                     sizeof(T) * static_cast<std::size_t>(size - index));
    }
    /// Replaces the contents by count zeroed slots (count > 0).
    void AllocateZeroed(int count)
    {
        FreeBlock();
        m_pItems = static_cast<T*>(std::calloc(static_cast<std::size_t>(count), sizeof(T)));
        if (!m_pItems)
            throw XOutOfMenory();
        m_capacity = count;
        m_last = count - 1;
    }
    T* Items() const { return m_pItems; }

private:
    void FreeBlock()
    {
        std::free(m_pItems);
        m_pItems = nullptr;
        m_capacity = 0;
        m_last = 0;
    }

    int m_capacity = 0;
    int m_last = 0;
    T* m_pItems = nullptr;
};

} // namespace pravex
