/*
 * Defines the 16-byte GUID, its aliases for interfaces and classes, and equality by content. The
 * IsEqual functions all go through operator==.
 */
#pragma once

#pragma GCC visibility push(default)

#include "minwindef.h"

#include <cstring>

// The fields take 4 + 2 + 2 + 8 bytes with no padding, which the bytewise comparison relies on.
typedef struct _GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID, *LPGUID;

// Aliases, not new types: overloads cannot tell IID from CLSID.
typedef GUID IID;
typedef GUID CLSID;
typedef GUID FMTID;
typedef IID* LPIID;
typedef CLSID* LPCLSID;
typedef const GUID* LPCGUID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
typedef const FMTID& REFFMTID;

// An inline variable has one address in the whole program, so a GUID can be defined in a header.
#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)                               \
    inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}

DEFINE_GUID(GUID_NULL, 0x00000000, 0x0000, 0x0000, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00);
#define IID_NULL GUID_NULL
#define CLSID_NULL GUID_NULL

inline bool operator==(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

inline bool operator!=(const GUID& a, const GUID& b)
{
    return !(a == b);
}

// Returns BOOL, so the bool result becomes 1 or 0.
inline BOOL IsEqualGUID(REFGUID a, REFGUID b)
{
    return a == b;
}

inline BOOL IsEqualIID(REFIID a, REFIID b)
{
    return a == b;
}

inline BOOL IsEqualCLSID(REFCLSID a, REFCLSID b)
{
    return a == b;
}

#pragma GCC visibility pop
