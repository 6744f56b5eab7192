#include "LargeBlock.h"

#include <sys/mman.h>

#include <cstdlib>

namespace vault::internal {

void* AllocateWritten(std::size_t nLength)
{
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    if (nLength < kHugePage)
        return std::malloc(nLength ? nLength : 1);
    // Aligned to huge pages, so that most of the block can be backed by them.
    const std::size_t nRounded = (nLength + kHugePage - 1) / kHugePage * kHugePage;
    void* pBlock = std::aligned_alloc(kHugePage, nRounded);
    if (!pBlock)
        return std::malloc(nLength);
    // Advice only: where the system declines, the pages come on first touch as usual.
    madvise(pBlock, nRounded, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    madvise(pBlock, nLength & ~std::size_t(4095), MADV_POPULATE_WRITE);
#endif
    return pBlock;
}

} // namespace vault::internal
