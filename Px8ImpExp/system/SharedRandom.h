#pragma once

#include <px8impexp_export.h>

namespace pravex {

/// The library's one pseudo-random sequence, never seeded (the state starts at 0), so that
/// dithered pictures come out the same in every run: bits 16 to 23 of the next state.
PX8IMPEXP_EXPORT unsigned SharedRandom();
/// Back to the start of the sequence.
PX8IMPEXP_EXPORT void ResetSharedRandom();

} // namespace pravex
