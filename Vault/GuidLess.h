#pragma once

#include <guiddef.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vault {

/// The first (`half` 0) or second eight bytes of an id as a number whose order is the order of
/// those bytes compared one by one as unsigned.
inline std::uint64_t GuidHalf(const GUID& id, int half)
{
    static_assert(sizeof(GUID) == 16);
    std::uint64_t value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&id) + 8 * half, sizeof value);
    if constexpr (std::endian::native == std::endian::little)
        value = __builtin_bswap64(value);
    return value;
}

/// Orders GUIDs by their 16 bytes in memory order, compared as unsigned bytes: the order of
/// every walk over a table and so of the objects in a binary stream. Two number compares in
/// place of memcmp, since large tables compare ids several times per lookup.
struct GuidLess
{
    bool operator()(const GUID& a, const GUID& b) const
    {
        const std::uint64_t a0 = GuidHalf(a, 0);
        const std::uint64_t b0 = GuidHalf(b, 0);
        if (a0 != b0)
            return a0 < b0;
        return GuidHalf(a, 1) < GuidHalf(b, 1);
    }
};

/// Hashes and compares ids for unordered containers.
struct GuidHash
{
    std::size_t operator()(const GUID& id) const
    {
        return static_cast<std::size_t>(GuidHalf(id, 0)
                                        ^ (GuidHalf(id, 1) * 0x9E3779B97F4A7C15ull));
    }
};

struct GuidEqual
{
    bool operator()(const GUID& a, const GUID& b) const
    {
        return std::memcmp(&a, &b, sizeof(GUID)) == 0;
    }
};

} // namespace vault
