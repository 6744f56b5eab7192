#include "HugePageAllocator.h"

#include <unistd.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kPage = 4096;

std::uintptr_t RoundUp(std::uintptr_t n, std::size_t nTo)
{
    return (n + (nTo - 1)) & ~std::uintptr_t(nTo - 1);
}

} // namespace

CHugePageAllocator::CHugePageAllocator(SysAllocator* pFallback, std::size_t nReserve)
    : m_pFallback(pFallback)
    , m_nReserve(RoundUp(nReserve ? nReserve : HUGE_PAGE, HUGE_PAGE))
{}

void* CHugePageAllocator::Alloc(std::size_t size, std::size_t* actual_size, std::size_t alignment)
{
    const auto fallBack = [&]() -> void* {
        return m_pFallback ? m_pFallback->Alloc(size, actual_size, alignment) : nullptr;
    };
    if (alignment < kPage)
        alignment = kPage;
    // Oversized requests and odd alignments are not worth a range of their own.
    if ((alignment & (alignment - 1)) != 0 || size == 0 || size > (std::size_t(1) << 46)
        || alignment > (std::size_t(1) << 30))
        return fallBack();
    const std::size_t nLength = RoundUp(size, kPage);

    std::uintptr_t at = RoundUp(m_next, alignment);
    if (m_next == 0 || at < m_next || at > m_end || m_end - at < nLength) {
        // The rest of the current range is left untouched: it costs address space only.
        std::size_t nReserve = std::max(m_nReserve, RoundUp(nLength, HUGE_PAGE));
        const std::size_t nAlignment = std::max(alignment, HUGE_PAGE);
        std::uintptr_t range = Reserve(nReserve, nAlignment);
        if (range == 0 && nReserve > nLength) {
            nReserve = RoundUp(nLength, HUGE_PAGE);
            range = Reserve(nReserve, nAlignment);
        }
        if (range == 0)
            return fallBack();
        m_next = range;
        m_end = range + nReserve;
        at = range;
    }
    m_next = at + nLength;
    if (actual_size)
        *actual_size = nLength;
    return reinterpret_cast<void*>(at);
}

std::uintptr_t CHugePageAllocator::Reserve(std::size_t nLength, std::size_t nAlignment)
{
    // Over-map by the alignment, then give back both ends.
    const std::size_t nMapped = nLength + nAlignment - kPage;
    void* pMapped = mmap(nullptr, nMapped, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (pMapped == MAP_FAILED)
        return 0;
    const auto mapped = reinterpret_cast<std::uintptr_t>(pMapped);
    const std::uintptr_t range = RoundUp(mapped, nAlignment);
    if (range > mapped)
        munmap(pMapped, range - mapped);
    const std::uintptr_t end = range + nLength;
    if (mapped + nMapped > end)
        munmap(reinterpret_cast<void*>(end), mapped + nMapped - end);
    // Advice only: where the system declines, the range still works in small pages.
    madvise(reinterpret_cast<void*>(range), nLength, MADV_HUGEPAGE);
    return range;
}

void CHugePageAllocator::Install()
{
    // tcmalloc sets up its own source on its first growth and would then replace ours; the
    // volatile keeps this first allocation from being optimised away.
    void* volatile pFirst = std::malloc(1);
    std::free(pFirst);
    MallocExtension* pExtension = MallocExtension::instance();
    SysAllocator* pDefault = pExtension->GetSystemAllocator();
    if (!pDefault)
        return;
    // Never destroyed: the heap may still grow while static objects are torn down.
    alignas(CHugePageAllocator) static unsigned char storage[sizeof(CHugePageAllocator)];
    pExtension->SetSystemAllocator(new (storage) CHugePageAllocator(pDefault));
}

namespace {

[[maybe_unused]] const bool g_bInstalled = (CHugePageAllocator::Install(), true);

} // namespace
