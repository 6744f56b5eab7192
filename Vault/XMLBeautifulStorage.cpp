#include "XMLBeautifulStorage.h"

#include "Owner.h"
#include "PersistentObject.h"
#include "XMLBeautifier.h"

#include <cstring>

CXMLBeautifulStorage::CXMLBeautifulStorage(CStorageManager* pManager, IXMLDOMNode* pNode,
                                           CXMLStorage2* pParent)
    : CXMLStorage2(pManager, pNode, pParent)
{}

CXMLBeautifulStorage::~CXMLBeautifulStorage() = default;

CXMLBeautifier* CXMLBeautifulStorage::GetStorageManager() const
{
    return dynamic_cast<CXMLBeautifier*>(m_pStorageManager);
}

bool CXMLBeautifulStorage::Save(const char* pszName, const GUID& value)
{
    return CXMLStorage::Save(pszName, value);
}

bool CXMLBeautifulStorage::Load(const char* pszName, GUID& value)
{
    return CXMLStorage::Load(pszName, value);
}

bool CXMLBeautifulStorage::SaveObjectRef(const char* pszName, CPersistentObject* pObject,
                                         bool bDeep)
{
    if (!pObject || (pszName && std::strcmp(pszName, "Owner") == 0))
        return true;
    if (bDeep) {
        CStorage* pStorage = CreateStorage(pObject);
        if (!pStorage || !pObject->Save(pStorage, true))
            return false;
    }
    if (CXMLBeautifier* pManager = GetStorageManager())
        pManager->AddObjectRef(pObject->GetObjectId());
    return Save(pszName, pObject->GetObjectId());
}

CPersistentObject* CXMLBeautifulStorage::LoadObjectRef(const char* pszName)
{
    if (!pszName || std::strcmp(pszName, "Owner") != 0)
        return CXMLStorage2::LoadObjectRef(pszName);

    CString required;
    CXMLBeautifier* pManager = GetStorageManager();
    if (CPersistentObject* pSelf = GetObjectA(); pSelf && pManager)
        required = pManager->GetOwnerException(pSelf->GetType());
    for (CXMLStorage2* pParent = GetParentStorage(); pParent;
         pParent = pParent->GetParentStorage()) {
        CPersistentObject* pObject = pParent->GetObjectA();
        if (!dynamic_cast<COwner*>(pObject))
            continue;
        if (required.IsEmpty() || pObject->GetType() == required)
            return pObject;
    }
    return nullptr;
}
