#pragma once

#include <cstddef>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace vault::internal {

/// Runs `work` on up to `nThreads` threads, the caller's among them, and waits for all. A
/// thread that cannot start leaves its share to the others, so `work` takes its items from a
/// shared counter until none are left.
template <class Work> void RunOnThreads(std::size_t nThreads, const Work& work)
{
    std::vector<std::thread> threads;
    try {
        // Reserved first: a vector growing while threads run could not be left.
        threads.reserve(nThreads > 1 ? nThreads - 1 : 0);
        for (std::size_t i = 1; i < nThreads; ++i)
            threads.emplace_back(work);
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    work();
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace vault::internal
