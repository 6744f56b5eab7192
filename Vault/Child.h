#pragma once

#include "PersistentObject.h"

#include <vault_export.h>

class COwner;

/// A persistent object with one owner, stored as the object reference "Owner".
class VAULT_EXPORT CChild : public virtual CPersistentObject
{
public:
    /// Forgets the owner without asking it to RemoveChild; marks both dirty.
    virtual void ClearOwner();
    /// Leaves the present owner (its RemoveChild) and takes `pOwner`, which is not told: the
    /// caller adds the child to the owner's collection.
    virtual void SetOwner(COwner* pOwner);

    COwner* GetOwner() const { return m_pOwner; }

    /// Writes only the owner's id, under "Owner", and nothing without an owner.
    bool Save(CStorage* pStorage, bool bDeep) override = 0;
    /// The owner becomes the "Owner" reference when it resolves to a COwner, else null.
    bool Load(CStorage* pStorage) override = 0;

protected:
    void Destroy() override;

private:
    COwner* m_pOwner = nullptr;
    // A damaged file can name an owner that does not list this child, so the owner may be
    // deleted first; its id lets Destroy find out without touching the old pointer.
    GUID m_ownerId = ID_NULL_OBJECT;
};
