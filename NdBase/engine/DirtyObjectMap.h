#pragma once

#include "DrawInfo.h"

#include <ndbase_export.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

class CDisplayableObject;

/// The graphic engine's dirty objects, each with the union of its dirty types, walked in the
/// order they were first reported. A map of 100,000 objects is filled and emptied at every
/// open: an entry costs no allocation of its own, and a look-up is one probe of a flat table.
/// Null is never a key.
class NDBASE_EXPORT CDirtyObjectMap
{
public:
    using key_type = CDisplayableObject*;
    using mapped_type = DirtyType;
    using value_type = std::pair<CDisplayableObject*, DirtyType>;
    using size_type = std::size_t;

    /// Steps over the live entries in their order. Adding an entry may invalidate it, as with
    /// a vector; erasing one leaves the others' iterators valid.
    template <class Entry> class IteratorT
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CDirtyObjectMap::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = Entry*;
        using reference = Entry&;

        IteratorT() = default;
        IteratorT(Entry* pEntry, Entry* pEnd)
            : m_pEntry(pEntry)
            , m_pEnd(pEnd)
        {
            SkipErased();
        }
        reference operator*() const { return *m_pEntry; }
        pointer operator->() const { return m_pEntry; }
        IteratorT& operator++()
        {
            ++m_pEntry;
            SkipErased();
            return *this;
        }
        IteratorT operator++(int)
        {
            IteratorT old = *this;
            ++*this;
            return old;
        }
        bool operator==(const IteratorT& other) const { return m_pEntry == other.m_pEntry; }
        bool operator!=(const IteratorT& other) const { return m_pEntry != other.m_pEntry; }

    private:
        void SkipErased()
        {
            while (m_pEntry != m_pEnd && !m_pEntry->first)
                ++m_pEntry;
        }
        Entry* m_pEntry = nullptr;
        Entry* m_pEnd = nullptr;
    };
    using iterator = IteratorT<value_type>;
    using const_iterator = IteratorT<const value_type>;

    CDirtyObjectMap();
    /// A copy or an assigned map has a stamp of its own: no object's mark speaks for it.
    CDirtyObjectMap(const CDirtyObjectMap& other);
    CDirtyObjectMap& operator=(const CDirtyObjectMap& other);
    ~CDirtyObjectMap();

    iterator begin() { return iterator(m_entries.data(), m_entries.data() + m_entries.size()); }
    iterator end()
    {
        value_type* pEnd = m_entries.data() + m_entries.size();
        return iterator(pEnd, pEnd);
    }
    const_iterator begin() const
    {
        return const_iterator(m_entries.data(), m_entries.data() + m_entries.size());
    }
    const_iterator end() const
    {
        const value_type* pEnd = m_entries.data() + m_entries.size();
        return const_iterator(pEnd, pEnd);
    }

    bool empty() const { return m_nLive == 0; }
    size_type size() const { return m_nLive; }
    size_type count(CDisplayableObject* pObject) const { return FindIndex(pObject) != npos; }
    iterator find(CDisplayableObject* pObject);
    const_iterator find(CDisplayableObject* pObject) const;
    /// The object's types, added with none when it is not in the map (null is not added: its
    /// types are a scratch value).
    DirtyType& operator[](CDisplayableObject* pObject);
    /// A new entry at the end, or the one there with its types left alone.
    std::pair<iterator, bool> try_emplace(CDisplayableObject* pObject, DirtyType type);
    /// 1 when the object was in the map.
    size_type erase(CDisplayableObject* pObject);
    void clear();
    /// Room for `nEntries` entries without growing on the way: changes no entry nor its order.
    void reserve(size_type nEntries);

    /// What an object's mark must carry to speak for this map: it changes whenever entries
    /// leave or move, so a mark made before no longer holds.
    unsigned long long GetStamp() const { return m_nStamp; }
    /// Ends every mark, for a caller given the map to change as it likes.
    void ForgetMarks();

    /// The entries by position, erased ones with a null object, for a walk that may add and
    /// erase entries as it goes: positions stay put while the map is held (see Hold).
    size_type GetEntryCount() const { return m_entries.size(); }
    value_type& GetEntry(size_type nIndex) { return m_entries[nIndex]; }
    /// Keeps the entries in place (no compaction) until as many Release calls.
    void Hold() { ++m_nHolds; }
    void Release() { --m_nHolds; }

    static constexpr size_type npos = static_cast<size_type>(-1);
    /// The entry's position, npos when absent.
    size_type FindIndex(CDisplayableObject* pObject) const;
    /// Adds or finds the object's entry, then ors in the type; true when it was added.
    /// The object remembers where its entry is and which types it holds, so marking it
    /// again with no new type costs no look-up.
    bool Mark(CDisplayableObject* pObject, DirtyType type);

private:
    size_type SlotOf(const CDisplayableObject* pObject) const
    {
        // Objects are aligned: the low bits say nothing; the multiply spreads the rest.
        const auto nKey = reinterpret_cast<std::uintptr_t>(pObject) >> 4;
        return static_cast<size_type>((nKey * 0x9E3779B97F4A7C15ull) >> 20) & (m_slots.size() - 1);
    }
    size_type Append(CDisplayableObject* pObject, DirtyType type);
    void Rehash(size_type nSlots);
    void Compact();
    static unsigned long long NextStamp();

    std::vector<value_type> m_entries;
    /// Open addressing, linear probes: an entry's position + 1, 0 for a free slot.
    std::vector<std::uint32_t> m_slots;
    size_type m_nLive = 0;
    int m_nHolds = 0;
    unsigned long long m_nStamp;
    DirtyType m_nullTypes = 0;
};
