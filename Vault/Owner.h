#pragma once

#include "PersistentObject.h"

#include <vault_export.h>

class CChild;

/// A persistent object that owns children; destroying it deletes them.
class VAULT_EXPORT COwner : public virtual CPersistentObject
{
public:
    virtual void DeleteAllChildren() = 0;
    /// Unlinks `pChild` from this owner's collections; false when it is not there.
    virtual bool RemoveChild(CChild* pChild) = 0;

protected:
    void Destroy() override;
};
