#pragma once

#include "XMLStorage.h"

#include <vault_export.h>

class CXMLStorageManager2;

/// A storage of the list dialect: objects saved from it go into its element (or into the
/// "Vaultlist" element of the list being written), and rectangles, points and sizes are
/// readable numbers. The binary and list operations throw DOM failures as _com_error.
class VAULT_EXPORT CXMLStorage2 : public CXMLStorage
{
public:
    /// `pParent` is the storage of the enclosing element, null under the root; not owned.
    CXMLStorage2(CStorageManager* pManager, IXMLDOMNode* pNode, CXMLStorage2* pParent);
    ~CXMLStorage2() override;

    using CXMLStorage::Load;
    using CXMLStorage::Save;

    bool Save(const char* pszName, const SIZE& value) override;
    bool Save(const char* pszName, const POINT& value) override;
    bool Save(const char* pszName, const RECT& value) override;
    /// False, with the value unchanged, unless every number is there.
    bool Load(const char* pszName, SIZE& value) override;
    bool Load(const char* pszName, POINT& value) override;
    bool Load(const char* pszName, RECT& value) override;
    /// The object's element inside this one; the held storage when the object has one.
    CStorage* CreateStorage(CPersistentObject* pObject) override;
    bool SaveVaultListBegin(const char* pszName) override;
    /// The list is the member elements saved since SaveVaultListBegin; when they do not name
    /// the list's ids, the ids are also written as the document dialect's attribute.
    bool SaveVaultListEnd(const char* pszName, const void* pData, int nLength) override;
    /// A Base64 attribute of the name, else 16 bytes per member of the matching "Vaultlist".
    int LoadBinarySize(const char* pszName) override;
    bool LoadBinary(const char* pszName, void* pBuffer, int nSize) override;

    CXMLStorage2* GetParentStorage() const { return m_pParent; }
    /// The manager, or null when it is of another class.
    CXMLStorageManager2* GetStorageManager() const;
    IXMLDOMDocument* GetXMLdoc() const;

protected:
    /// The first child "Vaultlist" element whose "type" is the name, or null.
    CComPtr<IXMLDOMNode> FindList(const char* pszName);

    CComPtr<IXMLDOMNode> m_pInsertion;
    CXMLStorage2* m_pParent;
};
