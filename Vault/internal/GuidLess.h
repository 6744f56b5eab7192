#pragma once

#include <Vault/GuidLess.h>

#include <guiddef.h>

#include <cstring>

namespace vault::internal {

using vault::GuidLess;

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
