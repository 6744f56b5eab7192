/*
 * Advances one atomic state shared by all threads.
 */
#include "SharedRandom.h"

#include <atomic>

namespace pravex {

namespace {

std::atomic<unsigned> g_sharedRandomState{0};

} // namespace

unsigned SharedRandom()
{
    unsigned state = g_sharedRandomState.load();
    unsigned next = 0;
    // A failed exchange reloads state; from 0 the results begin 0, 90.
    do {
        next = state * 22695477u + 1u;
    } while (!g_sharedRandomState.compare_exchange_weak(state, next));
    return (next >> 16) & 0xFF;
}

void ResetSharedRandom()
{
    g_sharedRandomState = 0;
}

} // namespace pravex
