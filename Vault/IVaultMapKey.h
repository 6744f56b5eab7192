#pragma once

/// How an element of a CVaultMap tells the map its key.
template <class K> class IVaultMapKey
{
public:
    virtual ~IVaultMapKey() = default;
    virtual K GetMapKey() = 0;
};
