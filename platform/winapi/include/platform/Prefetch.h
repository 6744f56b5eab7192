#pragma once

namespace platform {

/// Asks for the cache line of `p` in a way the compiler keeps: g++ may drop a branch or a loop
/// that does nothing but plain prefetches. For the hot walks a benchmark shows it pays in.
inline void PrefetchKept(const void* p)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
    asm volatile("" : : "r"(p) : "memory");
#endif
}

} // namespace platform
