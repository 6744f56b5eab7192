#pragma once

#include <gperftools/malloc_extension.h>

#include <cstddef>
#include <cstdint>

/// Where tcmalloc takes fresh memory from: large address ranges aligned to 2 MiB and advised for
/// transparent huge pages, handed out one after another. A cold open touches a few hundred MB of
/// new heap; in huge pages that is one fault per 2 MiB instead of one per 4 KiB, and far fewer
/// TLB misses while the model is walked. Only untouched pages are mapped ahead, so the resident
/// size grows as before, by at most a huge page at the growing end.
///
/// tcmalloc calls Alloc under its own lock and never gives memory back through it (it only
/// advises the system that freed pages are unneeded), so the ranges are never unmapped. Alloc
/// must not allocate from the C heap: it runs inside malloc.
class CHugePageAllocator : public SysAllocator
{
public:
    static constexpr std::size_t HUGE_PAGE = std::size_t(2) << 20;
    /// Address space reserved at a time; pages cost nothing until touched.
    static constexpr std::size_t DEFAULT_RESERVE = std::size_t(1) << 30;

    /// `pFallback` serves what no range can be mapped for (null: such requests fail).
    explicit CHugePageAllocator(SysAllocator* pFallback, std::size_t nReserve = DEFAULT_RESERVE);

    /// `size` bytes at a multiple of `alignment` (a power of two; at least a page is used),
    /// with the bytes granted in `*actual_size`; null when neither a range nor the fallback
    /// has them.
    void* Alloc(std::size_t size, std::size_t* actual_size, std::size_t alignment) override;

    /// Makes one allocator, which lives as long as the process, the heap's source of growth.
    /// Does nothing where the process's malloc is not tcmalloc.
    static void Install();

private:
    /// A fresh range of `nLength` bytes aligned to `nAlignment`, or 0.
    static std::uintptr_t Reserve(std::size_t nLength, std::size_t nAlignment);

    SysAllocator* m_pFallback;
    std::size_t m_nReserve;
    std::uintptr_t m_next = 0; // the first byte not yet handed out of the current range
    std::uintptr_t m_end = 0;
};
