#pragma once

#include <guiddef.h>

#include <cstring>

namespace vault {

/// Orders GUIDs by their 16 bytes in memory order, compared as unsigned bytes: the order of
/// every walk over a table and so of the objects in a binary stream.
struct GuidLess
{
    bool operator()(const GUID& a, const GUID& b) const
    {
        return std::memcmp(&a, &b, sizeof(GUID)) < 0;
    }
};

} // namespace vault
