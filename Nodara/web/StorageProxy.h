#pragma once

class CStorage;

/// An option page that keeps its choices as named properties of a storage.
class CStorageProxy
{
public:
    virtual ~CStorageProxy() = default;
    virtual bool Save(CStorage* pStorage) = 0;
    /// Keeps a choice whose property is missing.
    virtual bool Load(CStorage* pStorage) = 0;
};
