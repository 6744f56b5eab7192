#pragma once

#include <afx.h>
#include <vault_export.h>

class CPOM;

/// Root of every object the factory can make by type name.
class VAULT_EXPORT CCreatableObject
{
public:
    CCreatableObject();
    virtual ~CCreatableObject();

    /// The type name stored in files: the bare class name of the most derived class unless
    /// Initialize gave another.
    virtual const CString& GetType() const;
    /// Null here; persistent objects copy themselves into `pTarget`.
    virtual CCreatableObject* CloneObject(CPOM* pTarget);

    CString GetTypeT() const { return GetType(); }

protected:
    mutable CString m_strType; // filled on first use, after construction has finished
};
