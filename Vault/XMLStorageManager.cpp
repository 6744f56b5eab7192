#include "XMLStorageManager.h"

#include "PersistentObject.h"
#include "XMLStorage.h"
#include "internal/ErrorText.h"
#include "internal/GuidLess.h"
#include "internal/GuidText.h"
#include "internal/TextConvert.h"
#include "internal/XmlDom.h"

#include <comdef.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using vault::internal::CheckHr;

CXMLStorageManager::CXMLStorageManager(CPOM* pPOM)
    : CStorageManager(pPOM)
    , m_strRootName("Document")
{}

CXMLStorageManager::~CXMLStorageManager()
{
    CleanUp();
    m_pRootChildren.Release();
    m_pRoot.Release();
    m_pDocument.Release();
}

void CXMLStorageManager::SetRootName(const char* pszName)
{
    m_strRootName = pszName ? pszName : "";
}

bool CXMLStorageManager::Initialize()
{
    if (m_pDocument)
        return true;
    try {
        m_pDocument.Attach(platform::CreateXmlDocument());
        if (!m_pDocument)
            return false;
        m_pRoot = vault::internal::AppendElement(m_pDocument, m_pDocument, m_strRootName);
        m_pRootChildren.Release();
        CheckHr(m_pRoot->get_childNodes(&m_pRootChildren));
        return true;
    } catch (const _com_error&) {
        m_pRootChildren.Release();
        m_pRoot.Release();
        m_pDocument.Release();
        return false;
    }
}

CStorage* CXMLStorageManager::CreateStorage(CPersistentObject* pObject)
{
    if (!pObject || !Initialize() || !m_pRoot)
        return nullptr;
    if (CStorage* pExisting = GetStorage(pObject->GetObjectId()))
        return pExisting;
    try {
        CComPtr<IXMLDOMNode> pElement =
            vault::internal::AppendElement(m_pDocument, m_pRoot, pObject->GetType());
        auto pStorage = std::make_unique<CXMLStorage>(this, pElement);
        CXMLStorage* pResult = pStorage.get();
        AddStorage(pStorage.release(), pObject->GetObjectId());
        pResult->Save("OId", pObject->GetObjectId());
        return pResult;
    } catch (const _com_error&) {
        return nullptr;
    }
}

CStorage* CXMLStorageManager::GetStorage(const GUID& id)
{
    auto it = m_storages.find(id);
    return it == m_storages.end() ? nullptr : it->second;
}

bool CXMLStorageManager::RemoveStorageObject(const GUID& id)
{
    auto* pStorage = dynamic_cast<CXMLStorage*>(GetStorage(id));
    if (!pStorage)
        return false;
    IXMLDOMNode* pNode = pStorage->GetNode();
    CComPtr<IXMLDOMNode> pParent;
    CheckHr(pNode->get_parentNode(&pParent));
    if (!pParent)
        return false;
    CComPtr<IXMLDOMNode> pRemoved;
    CheckHr(pParent->removeChild(pNode, &pRemoved));
    if (!pRemoved)
        return false;
    return CStorageManager::RemoveStorageObject(id);
}

bool CXMLStorageManager::Save(void*& pData, LONG& nLength)
{
    pData = nullptr;
    nLength = 0;
    m_strError.Empty();
    if (!Initialize())
        return Fail("no XML document can be made");
    try {
        CComBSTR xml;
        CheckHr(m_pDocument->get_xml(&xml));
        const CString text = vault::internal::FromBstr(xml);
        const std::size_t nSize = static_cast<std::size_t>(text.GetLength());
        void* pBuffer = std::malloc(nSize ? nSize : 1);
        if (!pBuffer)
            return Fail("out of memory");
        std::memcpy(pBuffer, text.GetString(), nSize);
        pData = pBuffer;
        nLength = static_cast<LONG>(nSize);
        return true;
    } catch (const _com_error&) {
        return Fail(vault::internal::DescribeCurrentException());
    }
}

bool CXMLStorageManager::Load(const void* pData, LONG nLength, bool bRemapIds)
{
    m_strError.Empty();
    const char* pBytes = static_cast<const char*>(pData);
    // Both the first and the second byte are looked at: less is no XML of any dialect.
    if (!pBytes || nLength < 2 || pBytes[0] != '<')
        return Fail("the data is no XML text: it does not begin with '<'");
    if (!Initialize() || !m_pDocument)
        return Fail("no XML document can be made");
    m_pRootChildren.Release();
    m_bRemapIds = bRemapIds;
    m_remapTable.clear();
    try {
        CComBSTR text;
        if (pBytes[1] != '\0') {
            const int nTextLength = static_cast<int>(strnlen(pBytes, static_cast<size_t>(nLength)));
            const std::u16string wide = vault::internal::WideFromAnsi(pBytes, nTextLength);
            text.Attach(SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size())));
        } else {
            std::u16string wide(static_cast<std::size_t>(nLength / 2), u'\0');
            std::memcpy(wide.data(), pBytes, wide.size() * 2);
            text.Attach(SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size())));
        }
        if (!text)
            return Fail("out of memory");
        VARIANT_BOOL bParsed = VARIANT_FALSE;
        if (FAILED(m_pDocument->loadXML(text, &bParsed)) || bParsed != VARIANT_TRUE)
            return Fail("the XML text is not well-formed");

        m_pRoot.Release();
        CComPtr<IXMLDOMNode> pNode;
        CheckHr(m_pDocument->get_firstChild(&pNode));
        while (pNode) {
            if (vault::internal::NodeName(pNode) == m_strRootName) {
                m_pRoot = pNode;
                break;
            }
            CComPtr<IXMLDOMNode> pNext;
            CheckHr(pNode->get_nextSibling(&pNext));
            pNode = std::move(pNext);
        }
        if (!m_pRoot)
            return Fail("the XML text has no " + m_strRootName + " element at its top");
        CheckHr(m_pRoot->get_childNodes(&m_pRootChildren));
    } catch (const _com_error&) {
        return Fail(vault::internal::DescribeCurrentException());
    }
    return LoadSectionFromFile() || Fail("the XML text holds no objects that can be read");
}

GUID CXMLStorageManager::ChooseObjectId(const GUID& storedId)
{
    if (!m_bRemapIds)
        return storedId;
    if (CPersistentObject* pExisting = m_pPOM ? m_pPOM->GetObjectA(storedId) : nullptr)
        return pExisting->CreateObjectId();
    return ID_NULL_OBJECT;
}

void CXMLStorageManager::HoldStorage(CStorage* pStorage, const GUID& id)
{
    auto it = m_storages.find(id);
    if (it != m_storages.end() && it->second != pStorage) {
        delete it->second;
        it->second = pStorage;
        return;
    }
    AddStorage(pStorage, id);
}

void CXMLStorageManager::LoadObjects()
{
    if (!m_pPOM)
        return;
    ForEachInIdOrder([this](const GUID& id, CStorage* pStorage) {
        if (CPersistentObject* pObject = m_pPOM->GetObjectA(id))
            pObject->Load(pStorage);
    });
}

bool CXMLStorageManager::LoadSectionFromFile()
{
    if (!m_pDocument || !m_pRoot || !m_pPOM)
        return false;
    CleanUp();
    try {
        long nCount = 0;
        if (m_pRootChildren)
            CheckHr(m_pRootChildren->get_length(&nCount));
        for (long i = 0; i < nCount; ++i) {
            CComPtr<IXMLDOMNode> pNode;
            CheckHr(m_pRootChildren->get_item(i, &pNode));
            DOMNodeType type = NODE_INVALID;
            // Comments, text and instructions between the objects carry nothing.
            if (!pNode || FAILED(pNode->get_nodeType(&type)) || type != NODE_ELEMENT)
                continue;
            auto pStorage = std::make_unique<CXMLStorage>(this, pNode);
            GUID storedId = ID_NULL_OBJECT;
            pStorage->Load("OId", storedId);
            const CString strType = vault::internal::BaseName(pNode);
            CPersistentObject* pObject = m_pPOM->CreateObject(strType, ChooseObjectId(storedId));
            if (!pObject) {
                if (!m_bDeleteStorageIfNotCreated)
                    HoldStorage(pStorage.release(), storedId);
                continue;
            }
            if (m_bRemapIds)
                m_remapTable[storedId] = pObject->GetObjectId();
            HoldStorage(pStorage.release(), pObject->GetObjectId());
        }
        LoadObjects();
        return true;
    } catch (...) {
        return Fail(vault::internal::DescribeCurrentException());
    }
}

bool CXMLStorageManager::Restore()
{
    if (!m_pPOM)
        return true;
    try {
        ForEachInIdOrder([this](const GUID& id, CStorage* pStorage) {
            if (m_pPOM->GetObjectA(id))
                return;
            auto* pXmlStorage = dynamic_cast<CXMLStorage*>(pStorage);
            if (!pXmlStorage)
                return;
            GUID storedId = ID_NULL_OBJECT;
            pXmlStorage->Load("OId", storedId);
            m_pPOM->CreateObject(vault::internal::BaseName(pXmlStorage->GetNode()), storedId);
        });
        LoadObjects();
        return true;
    } catch (...) {
        return false;
    }
}

bool CXMLStorageManager::GetObjectsByType(const char* pszType, CPersistentObjectList& list)
{
    if (!m_pDocument || !pszType)
        return false;
    try {
        CComPtr<IXMLDOMNodeList> pElements;
        CheckHr(m_pDocument->getElementsByTagName(vault::internal::ToBstr(pszType), &pElements));
        long nCount = 0;
        if (pElements)
            CheckHr(pElements->get_length(&nCount));
        for (long i = 0; i < nCount; ++i) {
            CComPtr<IXMLDOMNode> pNode;
            CheckHr(pElements->get_item(i, &pNode));
            if (!pNode || vault::internal::BaseName(pNode) != pszType)
                continue;
            CComPtr<IXMLDOMNamedNodeMap> pAttributes;
            CheckHr(pNode->get_attributes(&pAttributes));
            CString text;
            if (!vault::internal::AttributeText(pAttributes, "OId", text))
                return false;
            GUID id = ID_NULL_OBJECT;
            vault::internal::GuidFromString(text, id);
            if (m_bRemapIds)
                id = GetRemappedId(id);
            if (CPersistentObject* pObject = m_pPOM ? m_pPOM->GetObjectA(id) : nullptr)
                list.push_back(pObject);
        }
        return true;
    } catch (const _com_error&) {
        return false;
    }
}
