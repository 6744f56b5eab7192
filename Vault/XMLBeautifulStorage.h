#pragma once

#include "XMLStorage2.h"

#include <vault_export.h>

class CXMLBeautifier;

/// A storage of the readable dialect: "Owner" references are left to the nesting, and every
/// other referenced object keeps its "OId" in the saved text.
class VAULT_EXPORT CXMLBeautifulStorage : public CXMLStorage2
{
public:
    CXMLBeautifulStorage(CStorageManager* pManager, IXMLDOMNode* pNode, CXMLStorage2* pParent);
    ~CXMLBeautifulStorage() override;

    using CXMLStorage2::Load;
    using CXMLStorage2::Save;

    bool Save(const char* pszName, const GUID& value) override;
    bool Load(const char* pszName, GUID& value) override;
    /// Writes nothing for "Owner" or a null object.
    bool SaveObjectRef(const char* pszName, CPersistentObject* pObject, bool bDeep) override;
    /// "Owner" is the nearest enclosing owner (of the type the manager's owner exceptions
    /// require for this object's type), or null.
    CPersistentObject* LoadObjectRef(const char* pszName) override;

    /// The manager, or null when it is of another class.
    CXMLBeautifier* GetStorageManager() const;
};
