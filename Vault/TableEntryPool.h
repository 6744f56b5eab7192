#pragma once

#include <vault_export.h>

#include <cstddef>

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

} // namespace vault
