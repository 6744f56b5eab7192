#pragma once

#include <vault_export.h>

#include <cstddef>
#include <memory>

namespace vault {

/// The memory of one object table's entries: slots of one size cut from blocks, taken back
/// through a free list, and the blocks freed together once the last entry is gone. A map of a
/// few hundred thousand objects otherwise holds as many small blocks of the C library,
/// scattered among the objects, and closing it spent longer handing those back one by one
/// than deleting the objects themselves.
class VAULT_EXPORT TableEntryPool
{
public:
    TableEntryPool() = default;
    TableEntryPool(const TableEntryPool&) = delete;
    TableEntryPool& operator=(const TableEntryPool&) = delete;
    ~TableEntryPool();

    /// Room for `nSize` bytes: a slot when the size is the pool's (the first size asked for
    /// sets it), else memory of its own. Throws std::bad_alloc.
    void* Allocate(std::size_t nSize);
    /// `nSize` as given to Allocate.
    void Deallocate(void* p, std::size_t nSize) noexcept;
    /// Frees every block with the slots still handed out from it, for a table that forgets
    /// all its entries at once; memory of its own (other sizes) is not the pool's to free.
    void ReleaseAll() noexcept;

private:
    struct Block
    {
        Block* pNext;
    };
    struct FreeSlot
    {
        FreeSlot* pNext;
    };
    static constexpr std::size_t kFirstBlockSlots = 64;
    // Blocks stay below the size the C library maps from the system on its own.
    static constexpr std::size_t kMaxBlockSlots = 1024;

    void ReleaseBlocks() noexcept;

    Block* m_pBlocks = nullptr;
    FreeSlot* m_pFree = nullptr;
    char* m_pUnused = nullptr; // the newest block's slots not yet handed out
    std::size_t m_nUnused = 0; // how many
    std::size_t m_nSlotSize = 0;
    std::size_t m_nLive = 0;
    std::size_t m_nBlockSlots = kFirstBlockSlots; // slots of the next block
};

/// Allocates single elements from a TableEntryPool, arrays as std::allocator does.
template <class T> class TableEntryAllocator
{
public:
    using value_type = T;

    explicit TableEntryAllocator(TableEntryPool* pPool) noexcept
        : m_pPool(pPool)
    {}
    template <class U>
    TableEntryAllocator(const TableEntryAllocator<U>& other) noexcept
        : m_pPool(other.m_pPool)
    {}

    T* allocate(std::size_t n)
    {
        if (n != 1)
            return std::allocator<T>().allocate(n);
        return static_cast<T*>(m_pPool->Allocate(sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n != 1)
            std::allocator<T>().deallocate(p, n);
        else
            m_pPool->Deallocate(p, sizeof(T));
    }

    template <class U> bool operator==(const TableEntryAllocator<U>& other) const noexcept
    {
        return m_pPool == other.m_pPool;
    }

private:
    template <class U> friend class TableEntryAllocator;
    TableEntryPool* m_pPool;
};

} // namespace vault
