#pragma once

#include <platform/Prefetch.h>

// Cache prefetches of the time line's pass, kept because they pay for themselves in
// BM_TimeLineLayOut/50000 (NodaraBench): the pass visits topics in time order, which is no
// order in memory, and at tens of thousands of topics each visit would wait for memory.
namespace nodara::internal {

using platform::PrefetchKept;

/// The first two cache lines of the object at p, its table pointer and the members right behind
/// it: what a visit of a topic or its time reads first. Nothing for a null p.
inline void PrefetchHead(const void* p)
{
    if (!p)
        return;
    PrefetchKept(p);
    PrefetchKept(static_cast<const char*>(p) + 64);
}

} // namespace nodara::internal
