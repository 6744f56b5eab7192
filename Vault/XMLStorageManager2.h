#pragma once

#include "XMLStorageManager.h"

#include <vault_export.h>

class CXMLStorage2;

/// The list dialect: root "TVDocument2", objects saved deeply nested inside the element of the
/// object that saves them, lists as "Vaultlist" elements holding their members.
class VAULT_EXPORT CXMLStorageManager2 : public CXMLStorageManager
{
public:
    explicit CXMLStorageManager2(CPOM* pPOM);
    ~CXMLStorageManager2() override;

    CStorage* CreateStorage(CPersistentObject* pObject) override;
    bool LoadSectionFromFile() override;

    /// Makes storages and objects for the nodes and, depth first, for their children.
    bool LoadChildren(IXMLDOMNodeList* pNodes, CXMLStorage2* pParent);

protected:
    friend class CXMLStorage2;

    /// The storage for an element; owned by the caller until held.
    virtual CXMLStorage2* InternCreateStorage(CStorageManager* pManager, IXMLDOMNode* pNode,
                                              CXMLStorage2* pParent);
};
