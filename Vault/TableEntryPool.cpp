#include "TableEntryPool.h"

#include <new>

namespace vault {

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);

constexpr std::size_t RoundUp(std::size_t n)
{
    return (n + kAlign - 1) / kAlign * kAlign;
}

// The block's link sits before its slots, which keep the C library's alignment.
constexpr std::size_t kBlockHeader = RoundUp(sizeof(void*));

} // namespace

TableEntryPool::~TableEntryPool()
{
    ReleaseBlocks();
}

void* TableEntryPool::Allocate(std::size_t nSize)
{
    if (!m_nSlotSize)
        m_nSlotSize = RoundUp(nSize < sizeof(FreeSlot) ? sizeof(FreeSlot) : nSize);
    if (RoundUp(nSize) != m_nSlotSize)
        return ::operator new(nSize);
    if (FreeSlot* pSlot = m_pFree) {
        m_pFree = pSlot->pNext;
        ++m_nLive;
        return pSlot;
    }
    if (!m_nUnused) {
        auto* pBlock =
            static_cast<Block*>(::operator new(kBlockHeader + m_nBlockSlots * m_nSlotSize));
        pBlock->pNext = m_pBlocks;
        m_pBlocks = pBlock;
        m_pUnused = reinterpret_cast<char*>(pBlock) + kBlockHeader;
        m_nUnused = m_nBlockSlots;
        if (m_nBlockSlots < kMaxBlockSlots)
            m_nBlockSlots *= 2;
    }
    void* pSlot = m_pUnused;
    m_pUnused += m_nSlotSize;
    --m_nUnused;
    ++m_nLive;
    return pSlot;
}

void TableEntryPool::Deallocate(void* p, std::size_t nSize) noexcept
{
    if (!p)
        return;
    if (RoundUp(nSize) != m_nSlotSize) {
        ::operator delete(p);
        return;
    }
    auto* pSlot = static_cast<FreeSlot*>(p);
    pSlot->pNext = m_pFree;
    m_pFree = pSlot;
    if (--m_nLive == 0)
        ReleaseBlocks();
}

void TableEntryPool::ReleaseAll() noexcept
{
    m_nLive = 0;
    ReleaseBlocks();
}

void TableEntryPool::ReleaseBlocks() noexcept
{
    while (Block* pBlock = m_pBlocks) {
        m_pBlocks = pBlock->pNext;
        ::operator delete(pBlock);
    }
    m_pFree = nullptr;
    m_pUnused = nullptr;
    m_nUnused = 0;
    m_nBlockSlots = kFirstBlockSlots;
}

} // namespace vault
