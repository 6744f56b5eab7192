#pragma once

#include <pictor_export.h>

#include <atomic>

/// A reference-counted object: the count starts at 1 and the last Release deletes it.
class PICTOR_EXPORT CRefCountObject
{
public:
    CRefCountObject() = default;
    CRefCountObject(const CRefCountObject&) = delete;
    CRefCountObject& operator=(const CRefCountObject&) = delete;
    virtual ~CRefCountObject() = default;

    /// The new count.
    virtual long AddRef() { return ++m_refs; }
    /// The new count; at 0 the object is gone.
    virtual long Release()
    {
        const long refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }

private:
    std::atomic<long> m_refs = 1;
};
