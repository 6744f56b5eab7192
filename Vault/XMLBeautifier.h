#pragma once

#include "GuidLess.h"
#include "XMLStorageManager2.h"

#include <vault_export.h>

#include <map>
#include <set>
#include <vector>

/// The readable dialect: the list dialect under the root "TVDocument3", leaving out the ids
/// nobody refers to, owner references, empty attributes and whatever the remove patterns
/// match. Elements read without "OId" get a static id by their name, else a fresh one.
class VAULT_EXPORT CXMLBeautifier : public CXMLStorageManager2
{
public:
    explicit CXMLBeautifier(CPOM* pPOM);
    ~CXMLBeautifier() override;

    using CXMLStorageManager2::Save;

    /// Removes the unreferenced ids from the manager's own document for good. False when the
    /// remove patterns make the style sheet malformed; a pattern the XSLT processor rejects is
    /// thrown as _com_error.
    bool Save(void*& pData, LONG& nLength) override;
    /// False, loading nothing, when a node among the objects is no element.
    bool LoadSectionFromFile() override;

    /// `pszElement` null: the attribute goes from every element.
    virtual void AddRemoveAttribute(const char* pszAttribute, const char* pszElement);
    virtual void AddRemoveElement(const char* pszElement);
    virtual void AddOwnerException(const char* pszType, const char* pszOwnerType);
    /// Empty when the type has no exception.
    virtual CString GetOwnerException(const char* pszType);
    virtual void AddObjectRef(const GUID& id);
    virtual void AddStaticObjectId(const char* pszElement, const char* pszGuid);

protected:
    CXMLStorage2* InternCreateStorage(CStorageManager* pManager, IXMLDOMNode* pNode,
                                      CXMLStorage2* pParent) override;
    /// The style sheet that copies the document without empty attributes and removed nodes.
    virtual CString MakeTransform();
    /// Gives every element of the list and below it an "OId"; false at a node without
    /// attributes.
    virtual bool ValidateObjectIds(IXMLDOMNodeList* pNodes);

private:
    std::vector<CString> m_removePatterns;
    std::map<CString, CString> m_ownerExceptions;
    std::set<GUID, vault::GuidLess> m_referencedIds;
    std::map<CString, GUID> m_staticIds;
};
