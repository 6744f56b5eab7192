#pragma once

#include "ResourceCompiler.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::rc {

/// The table a module carries: "NDRS", version 1, the count, then per resource type, name
/// (ordinal, or bit 31 and the offset of a zero-terminated UTF-8 name), language, offset and
/// size, all little-endian 32-bit words but the 16-bit language and its padding; each resource's
/// bytes start on an 8-byte boundary. The layer's resource loader reads this layout.
std::vector<uint8_t> BuildTable(const std::vector<Resource>& resources);

/// A C++ source holding the table that registers it with the layer when its module loads.
std::string TableSource(const std::vector<uint8_t>& table, const std::string& scriptName);

} // namespace platform::rc
