#include "XMLStorage2.h"

#include "PersistentObject.h"
#include "XMLStorageManager2.h"
#include "internal/GuidText.h"
#include "internal/XmlDom.h"

#include <comdef.h>

#include <cstdio>
#include <cstring>
#include <memory>

using vault::internal::CheckHr;

namespace {

const char kListElement[] = "Vaultlist";

// Scans exactly `nCount` numbers ("%i": signs, 0x hexadecimal and leading-0 octal).
bool ScanNumbers(const CString& text, int* pNumbers, int nCount)
{
    if (nCount == 4)
        return std::sscanf(text, "%i %i %i %i", &pNumbers[0], &pNumbers[1], &pNumbers[2],
                           &pNumbers[3])
               == 4;
    return std::sscanf(text, "%i %i", &pNumbers[0], &pNumbers[1]) == 2;
}

// Whether the elements inside `pList` name exactly the ids of `pIds`, in order, as loading
// reads them back.
bool WrittenMembersMatch(IXMLDOMNode* pList, const BYTE* pIds, int nLength)
{
    CComPtr<IXMLDOMNodeList> pMembers;
    CheckHr(pList->get_childNodes(&pMembers));
    long nCount = 0;
    if (pMembers)
        CheckHr(pMembers->get_length(&nCount));
    if (nCount != nLength / static_cast<long>(sizeof(GUID))
        || nLength % static_cast<int>(sizeof(GUID)) != 0)
        return false;
    for (long i = 0; i < nCount; ++i) {
        CComPtr<IXMLDOMNode> pMember;
        CheckHr(pMembers->get_item(i, &pMember));
        CComPtr<IXMLDOMNamedNodeMap> pAttributes;
        CString text;
        GUID id = GUID_NULL;
        if (!pMember || pMember->get_attributes(&pAttributes) != S_OK || !pAttributes
            || !vault::internal::AttributeText(pAttributes, "OId", text)
            || !vault::internal::GuidFromString(text, id)
            || std::memcmp(&id, pIds + i * sizeof(GUID), sizeof(GUID)) != 0)
            return false;
    }
    return true;
}

} // namespace

CXMLStorage2::CXMLStorage2(CStorageManager* pManager, IXMLDOMNode* pNode, CXMLStorage2* pParent)
    : CXMLStorage(pManager, pNode)
    , m_pInsertion(pNode)
    , m_pParent(pParent)
{}

CXMLStorage2::~CXMLStorage2()
{
    m_pInsertion.Release();
}

CXMLStorageManager2* CXMLStorage2::GetStorageManager() const
{
    return dynamic_cast<CXMLStorageManager2*>(m_pStorageManager);
}

IXMLDOMDocument* CXMLStorage2::GetXMLdoc() const
{
    CXMLStorageManager2* pManager = GetStorageManager();
    return pManager ? pManager->GetXMLdoc() : nullptr;
}

bool CXMLStorage2::Save(const char* pszName, const SIZE& value)
{
    CString text;
    text.Format("%i %i", value.cx, value.cy);
    return SaveProperty(pszName, CComVariant(text));
}

bool CXMLStorage2::Save(const char* pszName, const POINT& value)
{
    CString text;
    text.Format("%i %i", value.x, value.y);
    return SaveProperty(pszName, CComVariant(text));
}

bool CXMLStorage2::Save(const char* pszName, const RECT& value)
{
    CString text;
    text.Format("%i %i %i %i", value.left, value.top, value.right, value.bottom);
    return SaveProperty(pszName, CComVariant(text));
}

bool CXMLStorage2::Load(const char* pszName, SIZE& value)
{
    CString text;
    int numbers[2];
    if (!CXMLStorage::Load(pszName, text) || !ScanNumbers(text, numbers, 2))
        return false;
    value.cx = numbers[0];
    value.cy = numbers[1];
    return true;
}

bool CXMLStorage2::Load(const char* pszName, POINT& value)
{
    CString text;
    int numbers[2];
    if (!CXMLStorage::Load(pszName, text) || !ScanNumbers(text, numbers, 2))
        return false;
    value.x = numbers[0];
    value.y = numbers[1];
    return true;
}

bool CXMLStorage2::Load(const char* pszName, RECT& value)
{
    CString text;
    int numbers[4];
    if (!CXMLStorage::Load(pszName, text) || !ScanNumbers(text, numbers, 4))
        return false;
    value.left = numbers[0];
    value.top = numbers[1];
    value.right = numbers[2];
    value.bottom = numbers[3];
    return true;
}

CStorage* CXMLStorage2::CreateStorage(CPersistentObject* pObject)
{
    CXMLStorageManager2* pManager = GetStorageManager();
    if (!pObject || !pManager)
        return nullptr;
    if (CStorage* pExisting = pManager->GetStorage(pObject->GetObjectId()))
        return pExisting;
    try {
        CComPtr<IXMLDOMNode> pElement =
            vault::internal::AppendElement(pManager->GetXMLdoc(), m_pInsertion, pObject->GetType());
        std::unique_ptr<CXMLStorage2> pStorage(
            pManager->InternCreateStorage(pManager, pElement, this));
        if (!pStorage)
            return nullptr;
        CXMLStorage2* pResult = pStorage.get();
        pManager->AddStorage(pStorage.release(), pObject->GetObjectId());
        pResult->Save("OId", pObject->GetObjectId());
        return pResult;
    } catch (const _com_error&) {
        return nullptr;
    }
}

bool CXMLStorage2::SaveVaultListBegin(const char* pszName)
{
    CComPtr<IXMLDOMNode> pList = vault::internal::AppendElement(
        vault::internal::OwnerDocument(m_pNode), m_pNode, kListElement);
    CComPtr<IXMLDOMNamedNodeMap> pAttributes;
    CheckHr(pList->get_attributes(&pAttributes));
    CComPtr<IXMLDOMNode> pType =
        vault::internal::NewAttribute(vault::internal::OwnerDocument(m_pNode), "type");
    CheckHr(pType->put_nodeValue(CComVariant(vault::internal::ToBstr(pszName))));
    CComPtr<IXMLDOMNode> pSet;
    CheckHr(pAttributes->setNamedItem(pType, &pSet));
    m_pInsertion = pList;
    return true;
}

bool CXMLStorage2::SaveVaultListEnd(const char* pszName, const void* pData, int nLength)
{
    CComPtr<IXMLDOMNode> pList = m_pInsertion;
    m_pInsertion = m_pNode;
    // A list saved without its members, or with members stored elsewhere already, would read
    // back short from its elements alone; its ids then also go into the attribute of the
    // document dialect, which loading reads first.
    if (nLength <= 0 || !pData || pList == m_pNode
        || WrittenMembersMatch(pList, static_cast<const BYTE*>(pData), nLength))
        return true;
    return CXMLStorage::SaveBinary(pszName, pData, nLength);
}

CComPtr<IXMLDOMNode> CXMLStorage2::FindList(const char* pszName)
{
    CComPtr<IXMLDOMNodeList> pChildren;
    if (!m_pNode || !pszName)
        return nullptr;
    CheckHr(m_pNode->get_childNodes(&pChildren));
    long nCount = 0;
    if (pChildren)
        CheckHr(pChildren->get_length(&nCount));
    for (long i = 0; i < nCount; ++i) {
        CComPtr<IXMLDOMNode> pChild;
        CheckHr(pChildren->get_item(i, &pChild));
        if (!pChild || vault::internal::BaseName(pChild) != kListElement)
            continue;
        CComPtr<IXMLDOMNamedNodeMap> pAttributes;
        CheckHr(pChild->get_attributes(&pAttributes));
        CString type;
        if (!vault::internal::AttributeText(pAttributes, "type", type) || type != pszName)
            continue;
        CComPtr<IXMLDOMNodeList> pMembers;
        CheckHr(pChild->get_childNodes(&pMembers));
        if (pMembers)
            return pChild;
    }
    return nullptr;
}

int CXMLStorage2::LoadBinarySize(const char* pszName)
{
    if (HasProperty(pszName))
        return CXMLStorage::LoadBinarySize(pszName);
    CComPtr<IXMLDOMNode> pList = FindList(pszName);
    if (!pList)
        return 0;
    CComPtr<IXMLDOMNodeList> pMembers;
    CheckHr(pList->get_childNodes(&pMembers));
    long nCount = 0;
    CheckHr(pMembers->get_length(&nCount));
    // More members than an int of bytes can count would be no list of this program's.
    if (nCount > 0x7FFFFFFF / 16)
        return 0;
    return static_cast<int>(nCount * 16);
}

bool CXMLStorage2::LoadBinary(const char* pszName, void* pBuffer, int nSize)
{
    if (CXMLStorage::LoadBinary(pszName, pBuffer, nSize))
        return true;
    if (!pBuffer || nSize <= 0)
        return false;
    CComPtr<IXMLDOMNode> pList = FindList(pszName);
    if (!pList)
        return false;
    CComPtr<IXMLDOMNodeList> pMembers;
    CheckHr(pList->get_childNodes(&pMembers));
    long nCount = 0;
    CheckHr(pMembers->get_length(&nCount));
    if (nCount > 0x7FFFFFFF / 16 || nCount * 16 != nSize)
        return false;
    BYTE* pOut = static_cast<BYTE*>(pBuffer);
    for (long i = 0; i < nCount; ++i) {
        CComPtr<IXMLDOMNode> pMember;
        CheckHr(pMembers->get_item(i, &pMember));
        CComPtr<IXMLDOMNamedNodeMap> pAttributes;
        if (!pMember || pMember->get_attributes(&pAttributes) != S_OK || !pAttributes)
            continue;
        CString text;
        if (!vault::internal::AttributeText(pAttributes, "OId", text))
            return false;
        GUID id = GUID_NULL;
        vault::internal::GuidFromString(text, id);
        std::memcpy(pOut, &id, sizeof(GUID));
        pOut += sizeof(GUID);
    }
    return true;
}
