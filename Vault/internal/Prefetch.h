#pragma once

#include <cstddef>

// Cache prefetches of the binary load, kept because they pay for themselves in VaultBench's
// BM_LoadTable and BM_LoadContainer/0 (the same load, from a stream and from a container).
namespace vault::internal {

/// The line of `p`, to be read a few records on (BM_LoadTable, BM_LoadContainer/0).
inline void PrefetchLine(const void* p)
{
    __builtin_prefetch(p);
}

/// The line of `p`, to be written a few rows on (BM_LoadTable, BM_LoadContainer/0).
inline void PrefetchLineToWrite(const void* p)
{
    __builtin_prefetch(p, 1);
}

/// The first and the last line of [p, p + bytes) (BM_LoadTable, BM_LoadContainer/0).
inline void PrefetchEnds(const void* p, std::size_t bytes)
{
    const auto* pByte = static_cast<const char*>(p);
    __builtin_prefetch(pByte);
    __builtin_prefetch(pByte + bytes - 1);
}

/// A prefetch g++ keeps in a loop that does nothing else (BM_LoadTable, BM_LoadContainer/0).
inline void PrefetchKept(const void* p)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
    asm volatile("" : : "r"(p) : "memory");
#endif
}

} // namespace vault::internal
