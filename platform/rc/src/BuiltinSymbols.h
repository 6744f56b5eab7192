#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace platform::rc {

/// The style, id, language and version names that scripts take from the system's headers.
const std::vector<std::pair<const char*, uint32_t>>& BuiltinSymbols();

} // namespace platform::rc
