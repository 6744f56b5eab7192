#pragma once

#include <guiddef.h>

#include <cstring>

namespace vault::internal {

/// Orders GUIDs by their 16 bytes in memory order, compared as unsigned bytes: the order of
/// every walk over a table and so of the objects in a binary stream.
struct GuidLess
{
    bool operator()(const GUID& a, const GUID& b) const
    {
        return std::memcmp(&a, &b, sizeof(GUID)) < 0;
    }
};

inline bool IsNullGuid(const GUID& id)
{
    static const unsigned char zero[sizeof(GUID)] = {};
    return std::memcmp(&id, zero, sizeof(GUID)) == 0;
}

inline bool SameGuid(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

} // namespace vault::internal
