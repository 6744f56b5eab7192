#pragma once

#include "StringEx.h"

#include <Vault/GuidLess.h>
#include <Vault/PersistentObject.h>

#include <px8impexp_export.h>

#include <map>
#include <set>
#include <string>

class CNamedObject;

/// Names unique regardless of letter case among the objects registered with the pool. The
/// objects are the object table's; the pool keeps their ids under their upper-cased names.
class PX8IMPEXP_EXPORT CNamePool : public virtual CPersistentObject
{
public:
    CNamePool() = default;
    /// Tells every registered object that its pool is gone.
    ~CNamePool() override;

    /// ID_NULL_OBJECT for a null, empty or unregistered name.
    virtual GUID GetObjectIdByName(const char* pszName);
    virtual CNamedObject* GetObjectByName(const char* pszName);
    virtual int IsValidName(const char* pszName);
    /// A strict name made from the proposal ("Name" for null) that no object of the pool holds.
    virtual CStringEx MakeValidName(const char* pszProposal);
    /// An empty name is accepted without registering; a taken name is refused.
    virtual int AddNamedObject(CNamedObject* pObject);
    virtual int RemoveNamedObject(CNamedObject* pObject);
    /// Registers the object under the new name in place of its present one; the object's own
    /// name is the caller's to change.
    virtual int RenameObject(CNamedObject* pObject, const char* pszNewName);
    /// The members, with or without a name.
    virtual int GetObjectCount();

protected:
    static std::string Key(const char* pszName);
    bool IsTaken(const char* pszName) const;

private:
    std::map<std::string, GUID> m_names;
    // Members without a name: they have no entry to be found by, yet must hear that the pool
    // is gone, or they would call it after its deletion.
    std::set<GUID, vault::GuidLess> m_unnamed;
};
