#pragma once

#include <cstddef>

namespace vault::internal {

/// `nLength` bytes from the C heap (free them with std::free) that are about to be written
/// whole. A block of megabytes comes with its pages already present: first touches of fresh
/// memory, one fault per page, cost more than writing the block.
void* AllocateWritten(std::size_t nLength);

/// As AllocateWritten, but the pages come on first touch, in whichever thread writes them: for
/// a block written in parts at once, or only in part.
void* AllocateLarge(std::size_t nLength);

} // namespace vault::internal
