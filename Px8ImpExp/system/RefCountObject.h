#pragma once

#include <px8impexp_export.h>
#include <windows.h>

namespace pravex {

/// Counted with interlocked operations, from 1 at construction; the last Release deletes it.
class PX8IMPEXP_EXPORT CRefCountObject
{
public:
    CRefCountObject() = default;
    CRefCountObject(const CRefCountObject&) = delete;
    CRefCountObject& operator=(const CRefCountObject&) = delete;
    virtual ~CRefCountObject() = default;

    virtual LONG AddRef();
    virtual LONG Release();

private:
    LONG m_nRefs = 1;
};

} // namespace pravex
