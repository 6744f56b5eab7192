#pragma once

#include "PersistentObject.h"

#include <vault_export.h>

class COwner;
class CStorageManager;
namespace vault::internal {
class CStoredOwnerTable;
}

/// A persistent object with one owner, stored as the object reference "Owner".
class VAULT_EXPORT CChild : public virtual CPersistentObject
{
public:
    CChild() = default;
    CChild(const CChild&) = delete;
    CChild& operator=(const CChild&) = delete;
    ~CChild() override;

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
    /// Whether the stream of `pStorage`'s manager keeps `pObject` from being `pSelf`'s child:
    /// it holds a record of `pObject` whose "Owner" reference is not `pSelf` (another object,
    /// one that does not resolve, or none), or `pObject` is on a loop of owners.
    static bool IsStoredUnderOtherOwner(CStorage* pStorage, CPersistentObject* pObject,
                                        const CPersistentObject* pSelf);

protected:
    void Destroy() override;

private:
    /// The owner `pObject` has once `pManager`'s stream is loaded: the one its record names,
    /// or without a record (or manager) the one it has now, while that still exists.
    /// `pbRecorded`, when given, says whether the answer came from a record that names the
    /// owner or names none (rather than from the object or an unresolved reference).
    static CPersistentObject* NextOwner(CStorageManager* pManager, CPersistentObject* pObject,
                                        bool* pbRecorded = nullptr);
    /// Whether the owners from `pFirst` on reach `pSelf`.
    /// With `bMemo`, `pFirst` is the owner `pSelf`'s record in `pManager` names, and the
    /// walk may stop where the manager knows the recorded owners end.
    static bool OwnersReach(CStorageManager* pManager, CPersistentObject* pFirst,
                            const CPersistentObject* pSelf, bool bMemo = false);

    friend class COwner;
    friend class vault::internal::CStoredOwnerTable; // reads ahead what loads will change
    /// Every write of m_pOwner goes through here, so the owner's list of claimants holds
    /// exactly the children that point at it.
    void PointAtOwner(COwner* pOwner);

    COwner* m_pOwner = nullptr;
    GUID m_ownerId = ID_NULL_OBJECT; // for the loop check, which looks the owner up by id
    // The other children that point at the same owner. A damaged file can name an owner
    // that does not list this child, so the owner may go first: it then clears the pointer
    // of every child still on its list, and no walk up the owners meets freed memory.
    CChild* m_pPrevClaimant = nullptr;
    CChild* m_pNextClaimant = nullptr;
};
