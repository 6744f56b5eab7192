#pragma once

#include "CreatableObject.h"
#include "GuidLess.h"

#include <guiddef.h>
#include <vault_export.h>

#include <map>
#include <memory>

class CPOM;
class CStorage;

namespace vault {
struct TableEntry;
} // namespace vault

/// No object: all 16 bytes zero.
extern VAULT_EXPORT const GUID ID_NULL_OBJECT;

/// Base of every stored object: a GUID identity in an object table, a dirty flag, and Save and
/// Load against a storage.
class VAULT_EXPORT CPersistentObject : public CCreatableObject
{
public:
    CPersistentObject();
    ~CPersistentObject() override; // leaves its table

    /// Gives the object its table, type and id (a fresh id for ID_NULL_OBJECT) and enters it in
    /// the table; when the table already holds the id the object stays out of it.
    virtual void Initialize(CPOM* pPOM, const char* pszType, const GUID& id);
    /// Ends the object: Destroy, then deletion through its table (or directly without one).
    virtual void Delete();
    /// Moves the object to `pPOM`; ID_NULL_OBJECT keeps the present id.
    virtual void SetPOM(CPOM* pPOM, const GUID& id);
    /// The first call after ClearDirty reports the object to its table.
    virtual void SetDirty();
    virtual bool Save(CStorage* pStorage, bool bDeep) = 0;
    virtual bool Load(CStorage* pStorage) = 0;
    /// Destroys the object; only the table and Delete call it.
    virtual void DoDelete();
    /// The id a new object takes instead of a fresh one; ID_NULL_OBJECT for a fresh one.
    virtual GUID CreateObjectId();

    /// A copy of this object and of everything it saves deeply, with new ids, in `pTarget`
    /// (its own table when null). Null when the object is in no table or the copy failed;
    /// the target table owns the copy.
    CPersistentObject* CloneObject(CPOM* pTarget) override;

    CPOM* GetPOM() const { return m_pPOM; }
    const GUID& GetObjectId() const { return m_id; }
    bool IsDirty() const { return m_bDirty; }
    void ClearDirty() { m_bDirty = false; }

protected:
    /// Runs before deletion: owners delete their children, children leave their owner.
    virtual void Destroy();

private:
    friend class CChild;
    friend class CPOM;

    GUID m_id;
    CPOM* m_pPOM;
    bool m_bDirty;
    bool m_bOwned = false; // a CChild with an owner: a clearing table lets the owner delete it
    // The table entry this object holds, so the table removes it without a search; valid
    // while pTable is set. A copy of the object is in no table, so it is never copied.
    struct Listing
    {
        CPOM* pTable = nullptr;
        vault::TableEntry* pEntry = nullptr;

        Listing() = default;
        Listing(const Listing&) {}
        Listing& operator=(const Listing&) { return *this; }
    };
    Listing m_listing;
};
