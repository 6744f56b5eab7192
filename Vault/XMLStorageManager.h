#pragma once

#include "StorageManager.h"

#include <afx.h>
#include <atlbase.h>
#include <msxml2.h>
#include <vault_export.h>

/// The document dialect of the XML object store: a root element (by default "Document") with
/// one flat element per object, named by its type, its id in "OId" and every property an
/// attribute. The list and readable dialects derive from it.
class VAULT_EXPORT CXMLStorageManager : public CStorageManager
{
public:
    /// `pPOM` is not owned.
    explicit CXMLStorageManager(CPOM* pPOM);
    ~CXMLStorageManager() override;

    using CStorageManager::Load;
    using CStorageManager::Save;

    /// False for data that is not XML starting with '<' (8-bit, or UTF-16 little-endian
    /// without a byte-order mark), without the root element, or whose objects failed to load.
    /// The caller keeps the data.
    [[nodiscard]] bool Load(const void* pData, LONG nLength, bool bRemapIds) override;
    /// The document's XML text, 8-bit, without a terminator; the caller frees it.
    [[nodiscard]] bool Save(void*& pData, LONG& nLength) override;
    bool Restore() override;
    /// Null for a null object or when the DOM fails; owned by the manager.
    CStorage* CreateStorage(CPersistentObject* pObject) override;
    CStorage* GetStorage(const GUID& id) override;
    /// Also removes the object's element; DOM failures are thrown as _com_error.
    bool RemoveStorageObject(const GUID& id) override;
    /// Every element of that name anywhere in the document, in document order.
    bool GetObjectsByType(const char* pszType, CPersistentObjectList& list) override;

    /// Makes objects and storages from the elements under the root, then loads the objects in
    /// id order.
    virtual bool LoadSectionFromFile();
    /// Takes effect for the next new document and the next Load.
    virtual void SetRootName(const char* pszName);

    /// The document, or null; no reference is added.
    IXMLDOMDocument* GetXMLdoc() const { return m_pDocument; }

protected:
    /// Makes the document with its root element unless there is one; false on failure.
    virtual bool Initialize();
    /// The id an object read under `storedId` is made with, as remapping chooses it.
    GUID ChooseObjectId(const GUID& storedId);
    /// Holds the storage, replacing (and deleting) one already held under the id, as a file
    /// naming one id twice must not leak or keep two storages on one object.
    void HoldStorage(CStorage* pStorage, const GUID& id);
    /// Loads every held storage's object in id order.
    void LoadObjects();

    CString m_strRootName;
    CComPtr<IXMLDOMDocument> m_pDocument;
    CComPtr<IXMLDOMNode> m_pRoot;
    CComPtr<IXMLDOMNodeList> m_pRootChildren;
};
