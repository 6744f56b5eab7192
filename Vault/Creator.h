#pragma once

#include <vault_export.h>

class CCreatableObject;

/// Makes objects by type name for an object table.
class VAULT_EXPORT CCreator
{
public:
    virtual ~CCreator();

    /// A new object that the caller owns, or null for an unknown name.
    virtual CCreatableObject* CreateObject(const char* pszType) = 0;
};
