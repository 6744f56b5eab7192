#pragma once

#include "PersistentObject.h"

#include <vault_export.h>

class CChild;
namespace vault::internal {
class CStoredOwnerTable;
}

/// A persistent object that owns children; destroying it deletes them.
class VAULT_EXPORT COwner : public virtual CPersistentObject
{
public:
    COwner() = default;
    COwner(const COwner&) = delete;
    COwner& operator=(const COwner&) = delete;
    /// Children that still point here (ones it does not list) forget it.
    ~COwner() override;

    virtual void DeleteAllChildren() = 0;
    /// Unlinks `pChild` from this owner's collections; false when it is not there.
    virtual bool RemoveChild(CChild* pChild) = 0;

protected:
    void Destroy() override;

private:
    friend class CChild;
    friend class vault::internal::CStoredOwnerTable; // reads ahead what loads will change
    CChild* m_pFirstClaimant = nullptr;
};
