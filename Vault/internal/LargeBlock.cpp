#include "LargeBlock.h"

#include <sys/mman.h>

#include <cstdlib>

namespace vault::internal {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Aligned to huge pages, so that most of the block can be backed by them; null below one.
void* AllocateHuge(std::size_t nLength)
{
    if (nLength < kHugePage)
        return nullptr;
    const std::size_t nRounded = (nLength + kHugePage - 1) / kHugePage * kHugePage;
    void* pBlock = std::aligned_alloc(kHugePage, nRounded);
    // Advice only: where the system declines, the pages come as usual.
    if (pBlock)
        madvise(pBlock, nRounded, MADV_HUGEPAGE);
    return pBlock;
}

} // namespace

void* AllocateWritten(std::size_t nLength)
{
    void* pBlock = AllocateHuge(nLength);
    if (!pBlock)
        return std::malloc(nLength ? nLength : 1);
#ifdef MADV_POPULATE_WRITE
    madvise(pBlock, nLength & ~std::size_t(4095), MADV_POPULATE_WRITE);
#endif
    return pBlock;
}

void* AllocateLarge(std::size_t nLength)
{
    void* pBlock = AllocateHuge(nLength);
    return pBlock ? pBlock : std::malloc(nLength ? nLength : 1);
}

} // namespace vault::internal
