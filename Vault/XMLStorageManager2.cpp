#include "XMLStorageManager2.h"

#include "PersistentObject.h"
#include "XMLStorage2.h"
#include "internal/ErrorText.h"
#include "internal/XmlDom.h"

#include <comdef.h>

#include <memory>

using vault::internal::CheckHr;

CXMLStorageManager2::CXMLStorageManager2(CPOM* pPOM)
    : CXMLStorageManager(pPOM)
{
    m_strRootName = "TVDocument2";
}

CXMLStorageManager2::~CXMLStorageManager2() = default;

CXMLStorage2* CXMLStorageManager2::InternCreateStorage(CStorageManager* pManager,
                                                       IXMLDOMNode* pNode, CXMLStorage2* pParent)
{
    return new CXMLStorage2(pManager, pNode, pParent);
}

CStorage* CXMLStorageManager2::CreateStorage(CPersistentObject* pObject)
{
    if (!pObject || !Initialize() || !m_pRoot)
        return nullptr;
    if (CStorage* pExisting = GetStorage(pObject->GetObjectId()))
        return pExisting;
    try {
        CComPtr<IXMLDOMNode> pElement =
            vault::internal::AppendElement(m_pDocument, m_pRoot, pObject->GetType());
        std::unique_ptr<CXMLStorage2> pStorage(InternCreateStorage(this, pElement, nullptr));
        CXMLStorage2* pResult = pStorage.get();
        AddStorage(pStorage.release(), pObject->GetObjectId());
        pResult->Save("OId", pObject->GetObjectId());
        return pResult;
    } catch (const _com_error&) {
        return nullptr;
    }
}

bool CXMLStorageManager2::LoadChildren(IXMLDOMNodeList* pNodes, CXMLStorage2* pParent)
{
    if (!pNodes)
        return true;
    long nCount = 0;
    CheckHr(pNodes->get_length(&nCount));
    for (long i = 0; i < nCount; ++i) {
        CComPtr<IXMLDOMNode> pNode;
        CheckHr(pNodes->get_item(i, &pNode));
        DOMNodeType type = NODE_INVALID;
        // Comments, text and instructions carry no object.
        if (!pNode || FAILED(pNode->get_nodeType(&type)) || type != NODE_ELEMENT)
            continue;
        const CString name = vault::internal::BaseName(pNode);
        CXMLStorage2* pChildParent = pParent;
        if (name != "Vaultlist") {
            std::unique_ptr<CXMLStorage2> pStorage(InternCreateStorage(this, pNode, pParent));
            if (!pStorage)
                continue;
            GUID storedId = ID_NULL_OBJECT;
            pStorage->Load("OId", storedId);
            CPersistentObject* pObject = m_pPOM->CreateObject(name, ChooseObjectId(storedId));
            if (!pObject) {
                if (!m_bDeleteStorageIfNotCreated && !GetStorage(storedId))
                    AddStorage(pStorage.release(), storedId);
                continue;
            }
            // An id met twice keeps its first element: storages nested in it point to it.
            if (GetStorage(pObject->GetObjectId()))
                continue;
            if (m_bRemapIds)
                m_remapTable[storedId] = pObject->GetObjectId();
            pChildParent = pStorage.get();
            AddStorage(pStorage.release(), pObject->GetObjectId());
        }
        CComPtr<IXMLDOMNodeList> pChildren;
        CheckHr(pNode->get_childNodes(&pChildren));
        LoadChildren(pChildren, pChildParent);
    }
    return true;
}

bool CXMLStorageManager2::LoadSectionFromFile()
{
    if (!m_pDocument || !m_pRoot || !m_pPOM)
        return false;
    CleanUp();
    try {
        LoadChildren(m_pRootChildren, nullptr);
        LoadObjects();
        return true;
    } catch (...) {
        return Fail(vault::internal::DescribeCurrentException());
    }
}
