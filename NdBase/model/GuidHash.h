#pragma once

#include <guiddef.h>
#include <ndbase_export.h>

#include <cstdint>
#include <cstring>
#include <functional>

namespace ndbase {

/// Hashes a GUID by its 16 bytes, for tables that are looked up far more than walked.
struct NDBASE_EXPORT GuidHash
{
    std::size_t operator()(const GUID& id) const
    {
        std::uint64_t half[2];
        std::memcpy(half, &id, sizeof(half));
        return std::hash<std::uint64_t>()(half[0] ^ (half[1] * 0x9E3779B97F4A7C15ull));
    }
};

/// Equality of two GUIDs by their bytes.
struct NDBASE_EXPORT GuidEqual
{
    bool operator()(const GUID& a, const GUID& b) const
    {
        return std::memcmp(&a, &b, sizeof(GUID)) == 0;
    }
};

} // namespace ndbase
