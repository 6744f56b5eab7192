#pragma once

#include "PersistentObject.h"

#include <vault_export.h>

class COwner;
class CStorageManager;

/// A persistent object with one owner, stored as the object reference "Owner".
class VAULT_EXPORT CChild : public virtual CPersistentObject
{
public:
    /// Forgets the owner without asking it to RemoveChild; marks both dirty.
    virtual void ClearOwner();
    /// Leaves the present owner (its RemoveChild) and takes `pOwner`, which is not told: the
    /// caller adds the child to the owner's collection. Refused (nothing changes) when
    /// `pOwner` is this object or one of those it owns, directly or further down.
    virtual void SetOwner(COwner* pOwner);

    COwner* GetOwner() const { return m_pOwner; }

    /// Writes only the owner's id, under "Owner", and nothing without an owner.
    bool Save(CStorage* pStorage, bool bDeep) override = 0;
    /// The owner becomes the "Owner" reference when it resolves to a COwner, else null; null
    /// too when the object is on a loop of owners (see IsOnStoredOwnerLoop).
    bool Load(CStorage* pStorage) override = 0;

    /// Whether following the owners from `pObject` comes back to it, once the stream of
    /// `pStorage`'s manager is loaded: each object's record names its owner, and an object
    /// the stream holds no record of keeps the owner it has. A damaged map can make a node
    /// its own owner, or two nodes each other's; such an object loads without an owner and no
    /// list may hold it as a child, or every walk up the owners would go on for ever.
    static bool IsOnStoredOwnerLoop(CStorage* pStorage, CPersistentObject* pObject);

protected:
    void Destroy() override;

private:
    /// The owner `pObject` has once `pManager`'s stream is loaded: the one its record names,
    /// or without a record (or manager) the one it has now, while that still exists.
    static CPersistentObject* NextOwner(CStorageManager* pManager, CPersistentObject* pObject);
    /// Whether the owners from `pFirst` on reach `pSelf`.
    static bool OwnersReach(CStorageManager* pManager, CPersistentObject* pFirst,
                            const CPersistentObject* pSelf);

    COwner* m_pOwner = nullptr;
    // A damaged file can name an owner that does not list this child, so the owner may be
    // deleted first; its id lets Destroy find out without touching the old pointer.
    GUID m_ownerId = ID_NULL_OBJECT;
};
