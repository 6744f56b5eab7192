#include "DirtyObjectMap.h"

#include "DisplayableObject.h"

#include <algorithm>
#include <atomic>

namespace {

// Never 0, the stamp of an object that was never marked.
std::atomic<unsigned long long> s_nLastStamp{0};

constexpr std::size_t kMinSlots = 64;

} // namespace

unsigned long long CDirtyObjectMap::NextStamp()
{
    return ++s_nLastStamp;
}

CDirtyObjectMap::CDirtyObjectMap()
    : m_nStamp(NextStamp())
{}

CDirtyObjectMap::CDirtyObjectMap(const CDirtyObjectMap& other)
    : m_entries(other.m_entries)
    , m_slots(other.m_slots)
    , m_nLive(other.m_nLive)
    , m_nStamp(NextStamp())
{}

CDirtyObjectMap& CDirtyObjectMap::operator=(const CDirtyObjectMap& other)
{
    if (this != &other) {
        m_entries = other.m_entries;
        m_slots = other.m_slots;
        m_nLive = other.m_nLive;
    }
    ForgetMarks();
    return *this;
}

CDirtyObjectMap::~CDirtyObjectMap() = default;

void CDirtyObjectMap::ForgetMarks()
{
    m_nStamp = NextStamp();
}

std::size_t CDirtyObjectMap::FindIndex(CDisplayableObject* pObject) const
{
    // The table stays grown after a large pass: an empty map answers without touching it.
    if (!pObject || m_nLive == 0)
        return npos;
    const std::size_t nMask = m_slots.size() - 1;
    for (std::size_t nSlot = SlotOf(pObject);; nSlot = (nSlot + 1) & nMask) {
        const std::uint32_t nEntry = m_slots[nSlot];
        if (nEntry == 0)
            return npos;
        if (m_entries[nEntry - 1].first == pObject)
            return nEntry - 1;
    }
}

CDirtyObjectMap::iterator CDirtyObjectMap::find(CDisplayableObject* pObject)
{
    const std::size_t nIndex = FindIndex(pObject);
    if (nIndex == npos)
        return end();
    return iterator(m_entries.data() + nIndex, m_entries.data() + m_entries.size());
}

CDirtyObjectMap::const_iterator CDirtyObjectMap::find(CDisplayableObject* pObject) const
{
    const std::size_t nIndex = FindIndex(pObject);
    if (nIndex == npos)
        return end();
    return const_iterator(m_entries.data() + nIndex, m_entries.data() + m_entries.size());
}

std::size_t CDirtyObjectMap::Append(CDisplayableObject* pObject, DirtyType type)
{
    // Erased entries pile up between clears only while a walk holds the positions, or until
    // they outnumber the live ones.
    const std::size_t nErased = m_entries.size() - m_nLive;
    if (m_nHolds == 0 && nErased > 32 && nErased > m_nLive)
        Compact();
    if ((m_nLive + 1) * 2 > m_slots.size())
        Rehash(std::max(kMinSlots, m_slots.size() * 2));
    const std::size_t nIndex = m_entries.size();
    m_entries.emplace_back(pObject, type);
    ++m_nLive;
    const std::size_t nMask = m_slots.size() - 1;
    std::size_t nSlot = SlotOf(pObject);
    while (m_slots[nSlot] != 0)
        nSlot = (nSlot + 1) & nMask;
    m_slots[nSlot] = static_cast<std::uint32_t>(nIndex + 1);
    return nIndex;
}

void CDirtyObjectMap::Rehash(std::size_t nSlots)
{
    m_slots.assign(nSlots, 0);
    const std::size_t nMask = nSlots - 1;
    for (std::size_t nIndex = 0; nIndex < m_entries.size(); ++nIndex) {
        if (!m_entries[nIndex].first)
            continue;
        std::size_t nSlot = SlotOf(m_entries[nIndex].first);
        while (m_slots[nSlot] != 0)
            nSlot = (nSlot + 1) & nMask;
        m_slots[nSlot] = static_cast<std::uint32_t>(nIndex + 1);
    }
}

void CDirtyObjectMap::Compact()
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const value_type& entry) { return !entry.first; }),
                    m_entries.end());
    Rehash(m_slots.size());
    ForgetMarks(); // positions moved
}

std::pair<CDirtyObjectMap::iterator, bool> CDirtyObjectMap::try_emplace(CDisplayableObject* pObject,
                                                                        DirtyType type)
{
    if (!pObject)
        return {end(), false};
    std::size_t nIndex = FindIndex(pObject);
    const bool bAdded = nIndex == npos;
    if (bAdded)
        nIndex = Append(pObject, type);
    return {iterator(m_entries.data() + nIndex, m_entries.data() + m_entries.size()), bAdded};
}

DirtyType& CDirtyObjectMap::operator[](CDisplayableObject* pObject)
{
    if (!pObject) {
        m_nullTypes = 0;
        return m_nullTypes;
    }
    return try_emplace(pObject, 0).first->second;
}

bool CDirtyObjectMap::Mark(CDisplayableObject* pObject, DirtyType type)
{
    CDisplayableObject::DirtyMark& mark = pObject->m_dirtyMark;
    if (mark.nStamp == m_nStamp) {
        value_type& entry = m_entries[mark.nIndex];
        entry.second |= type;
        mark.type = entry.second;
        return false;
    }
    std::size_t nIndex = npos;
    bool bAdded = false;
    const std::size_t nErased = m_entries.size() - m_nLive;
    const bool bReshape =
        (m_nLive + 1) * 2 > m_slots.size() || (m_nHolds == 0 && nErased > 32 && nErased > m_nLive);
    if (!bReshape) {
        // Most marks at an open report an object for the first time: one probe finds its
        // entry or the free slot its entry goes in.
        const std::size_t nMask = m_slots.size() - 1;
        std::size_t nSlot = SlotOf(pObject);
        for (;; nSlot = (nSlot + 1) & nMask) {
            const std::uint32_t nEntry = m_slots[nSlot];
            if (nEntry == 0)
                break;
            if (m_entries[nEntry - 1].first == pObject) {
                nIndex = nEntry - 1;
                break;
            }
        }
        if (nIndex == npos) {
            nIndex = m_entries.size();
            m_entries.emplace_back(pObject, type);
            ++m_nLive;
            m_slots[nSlot] = static_cast<std::uint32_t>(nIndex + 1);
            bAdded = true;
        } else {
            m_entries[nIndex].second |= type;
        }
    } else {
        nIndex = FindIndex(pObject);
        bAdded = nIndex == npos;
        if (bAdded)
            nIndex = Append(pObject, type);
        else
            m_entries[nIndex].second |= type;
    }
    mark.nStamp = m_nStamp;
    mark.nIndex = nIndex;
    mark.type = m_entries[nIndex].second;
    return bAdded;
}

std::size_t CDirtyObjectMap::erase(CDisplayableObject* pObject)
{
    if (!pObject || m_nLive == 0)
        return 0;
    const std::size_t nMask = m_slots.size() - 1;
    std::size_t nSlot = SlotOf(pObject);
    for (;; nSlot = (nSlot + 1) & nMask) {
        const std::uint32_t nEntry = m_slots[nSlot];
        if (nEntry == 0)
            return 0;
        if (m_entries[nEntry - 1].first == pObject)
            break;
    }
    m_entries[m_slots[nSlot] - 1] = value_type(nullptr, 0);
    --m_nLive;
    // Close the gap: a later entry of the probe run whose home slot is not strictly after
    // the gap moves into it, so that no run is broken by the free slot.
    std::size_t nGap = nSlot;
    for (std::size_t nNext = (nGap + 1) & nMask; m_slots[nNext] != 0; nNext = (nNext + 1) & nMask) {
        const std::size_t nHome = SlotOf(m_entries[m_slots[nNext] - 1].first);
        if (((nNext - nHome) & nMask) >= ((nNext - nGap) & nMask)) {
            m_slots[nGap] = m_slots[nNext];
            nGap = nNext;
        }
    }
    m_slots[nGap] = 0;
    if (m_nLive == 0 && m_nHolds == 0)
        m_entries.clear();
    ForgetMarks(); // the erased object's mark must not speak for it any more
    return 1;
}

void CDirtyObjectMap::reserve(std::size_t nEntries)
{
    // At most half the slots in use, as Append keeps it.
    std::size_t nSlots = std::max(kMinSlots, m_slots.size());
    while (nSlots < nEntries * 2)
        nSlots *= 2;
    if (nSlots != m_slots.size())
        Rehash(nSlots);
    m_entries.reserve(nEntries);
}

void CDirtyObjectMap::clear()
{
    // A map grown for a whole map's objects is cleared after every small update: only the
    // slots in use are freed then, not the whole table.
    if (m_entries.size() * 8 < m_slots.size()) {
        const std::size_t nMask = m_slots.size() - 1;
        for (std::size_t nIndex = 0; nIndex < m_entries.size(); ++nIndex) {
            if (!m_entries[nIndex].first)
                continue;
            std::size_t nSlot = SlotOf(m_entries[nIndex].first);
            while (m_slots[nSlot] != nIndex + 1)
                nSlot = (nSlot + 1) & nMask;
            m_slots[nSlot] = 0;
        }
    } else {
        std::fill(m_slots.begin(), m_slots.end(), 0);
    }
    m_entries.clear();
    m_nLive = 0;
    ForgetMarks();
}
