#pragma once

#include <platform/Prefetch.h>

#include <cstddef>

// Cache prefetches of the plan engine: each pays for itself in BM_PlanForwardAndBackward/10000
// (NdBaseBench), and nowhere else in the model.
namespace ndbase::internal {

/// Asks for the line of `p`.
inline void PrefetchLine(const void* p)
{
    __builtin_prefetch(p);
}

/// A node's first lines and the plan's fields further in it.
inline void PrefetchPlanNode(const void* pNode, const void* pIndex, const void* pSubNodes,
                             const void* pTimeInfo)
{
    for (std::size_t n = 0; n < 128; n += 64)
        __builtin_prefetch(static_cast<const char*>(pNode) + n);
    __builtin_prefetch(pIndex);
    __builtin_prefetch(pSubNodes);
    __builtin_prefetch(pTimeInfo);
}

/// The lines of a subobject's table pointer and its neighbours: a cast reads the first.
inline void PrefetchAround(const void* p)
{
    if (!p)
        return;
    const auto* pByte = static_cast<const char*>(p);
    __builtin_prefetch(pByte - 64);
    __builtin_prefetch(pByte);
    __builtin_prefetch(pByte + 64);
}

using platform::PrefetchKept;

/// Asks for the cache lines of [p, p + bytes).
inline void PrefetchLines(const void* p, std::size_t bytes)
{
    if (!p)
        return;
    const auto* pByte = static_cast<const char*>(p);
    for (std::size_t n = 0; n < bytes; n += 64)
        PrefetchKept(pByte + n);
}

} // namespace ndbase::internal
