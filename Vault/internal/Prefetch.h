#pragma once

#include <platform/Prefetch.h>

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

/// Pays in a loop that does nothing else (BM_LoadTable, BM_LoadContainer/0).
using platform::PrefetchKept;

} // namespace vault::internal
