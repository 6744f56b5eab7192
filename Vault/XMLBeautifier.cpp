#include "XMLBeautifier.h"

#include "PersistentObject.h"
#include "XMLBeautifulStorage.h"
#include "internal/ErrorText.h"
#include "internal/GuidText.h"
#include "internal/XmlDom.h"

#include <comdef.h>
#include <objbase.h>

#include <cstdlib>
#include <cstring>

using vault::internal::CheckHr;

namespace {

// Copies every node and every attribute with a value; the removal templates follow it.
const char kTransformHead[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
    "<!-- Copy every node with its attributes. -->\n"
    "<xsl:template match=\"/ | node()\">\n"
    "<xsl:copy>\n"
    "<xsl:apply-templates select=\"@*\"/>\n"
    "<xsl:apply-templates select=\"node()\"/>\n"
    "</xsl:copy>\n"
    "</xsl:template>\n"
    "<!-- Copy an attribute only when it has a value. -->\n"
    "<xsl:template match=\"@*\">\n"
    "<xsl:if test=\".!=''\">\n"
    "<xsl:copy/>\n"
    "</xsl:if>\n"
    "</xsl:template>\n";

} // namespace

CXMLBeautifier::CXMLBeautifier(CPOM* pPOM)
    : CXMLStorageManager2(pPOM)
{
    m_strRootName = "TVDocument3";
}

CXMLBeautifier::~CXMLBeautifier() = default;

CXMLStorage2* CXMLBeautifier::InternCreateStorage(CStorageManager* pManager, IXMLDOMNode* pNode,
                                                  CXMLStorage2* pParent)
{
    return new CXMLBeautifulStorage(pManager, pNode, pParent);
}

void CXMLBeautifier::AddRemoveElement(const char* pszElement)
{
    if (pszElement)
        m_removePatterns.emplace_back(pszElement);
}

void CXMLBeautifier::AddRemoveAttribute(const char* pszAttribute, const char* pszElement)
{
    CString pattern;
    if (pszElement)
        pattern = CString(pszElement) + "/@" + (pszAttribute ? pszAttribute : "");
    else
        pattern = CString("@") + (pszAttribute ? pszAttribute : "");
    m_removePatterns.push_back(pattern);
}

void CXMLBeautifier::AddOwnerException(const char* pszType, const char* pszOwnerType)
{
    m_ownerExceptions[CString(pszType ? pszType : "")] = pszOwnerType ? pszOwnerType : "";
}

CString CXMLBeautifier::GetOwnerException(const char* pszType)
{
    auto it = m_ownerExceptions.find(CString(pszType ? pszType : ""));
    return it == m_ownerExceptions.end() ? CString() : it->second;
}

void CXMLBeautifier::AddObjectRef(const GUID& id)
{
    m_referencedIds.insert(id);
}

void CXMLBeautifier::AddStaticObjectId(const char* pszElement, const char* pszGuid)
{
    GUID id = GUID_NULL;
    if (pszElement && vault::internal::GuidFromString(pszGuid, id))
        m_staticIds[CString(pszElement)] = id;
}

CString CXMLBeautifier::MakeTransform()
{
    CString text = kTransformHead;
    for (const CString& pattern : m_removePatterns)
        text += "<xsl:template match=\"" + pattern + "\"/>\n";
    text += "</xsl:stylesheet>";
    return text;
}

bool CXMLBeautifier::Save(void*& pData, LONG& nLength)
{
    pData = nullptr;
    nLength = 0;
    if (!Initialize())
        return false;
    for (const auto& [id, pStorage] : m_storages) {
        if (m_referencedIds.count(id))
            continue;
        auto* pXmlStorage = dynamic_cast<CXMLStorage*>(pStorage);
        if (!pXmlStorage || !pXmlStorage->GetNode())
            continue;
        CComPtr<IXMLDOMNamedNodeMap> pAttributes;
        CheckHr(pXmlStorage->GetNode()->get_attributes(&pAttributes));
        CComPtr<IXMLDOMNode> pRemoved;
        if (pAttributes)
            CheckHr(pAttributes->removeNamedItem(CComBSTR(u"OId"), &pRemoved));
    }

    CComPtr<IXMLDOMDocument> pStyle;
    pStyle.Attach(platform::CreateXmlDocument());
    if (!pStyle)
        return false;
    VARIANT_BOOL bParsed = VARIANT_FALSE;
    if (FAILED(pStyle->loadXML(vault::internal::ToBstr(MakeTransform()), &bParsed))
        || bParsed != VARIANT_TRUE)
        return false;

    CComBSTR output;
    CheckHr(m_pDocument->transformNode(pStyle, &output));
    const CString text = vault::internal::FromBstr(output);
    const std::size_t nSize = std::strlen(text.GetString());
    void* pBuffer = std::malloc(nSize ? nSize : 1);
    if (!pBuffer)
        CheckHr(E_OUTOFMEMORY);
    std::memcpy(pBuffer, text.GetString(), nSize);
    pData = pBuffer;
    nLength = static_cast<LONG>(nSize);
    return true;
}

bool CXMLBeautifier::ValidateObjectIds(IXMLDOMNodeList* pNodes)
{
    if (!pNodes)
        return true;
    long nCount = 0;
    CheckHr(pNodes->get_length(&nCount));
    for (long i = 0; i < nCount; ++i) {
        CComPtr<IXMLDOMNode> pNode;
        CheckHr(pNodes->get_item(i, &pNode));
        CComPtr<IXMLDOMNamedNodeMap> pAttributes;
        if (!pNode || FAILED(pNode->get_attributes(&pAttributes)) || !pAttributes)
            return false;
        if (!vault::internal::FindAttribute(pAttributes, "OId")) {
            GUID id = GUID_NULL;
            auto found = m_staticIds.find(vault::internal::NodeName(pNode));
            if (found != m_staticIds.end())
                id = found->second;
            else
                CheckHr(CoCreateGuid(&id));
            OLECHAR text[50] = {};
            StringFromGUID2(id, text, 50);
            CComPtr<IXMLDOMNode> pAttribute = vault::internal::NewAttribute(m_pDocument, "OId");
            CheckHr(pAttribute->put_nodeValue(CComVariant(text)));
            CComPtr<IXMLDOMNode> pSet;
            CheckHr(pAttributes->setNamedItem(pAttribute, &pSet));
        }
        CComPtr<IXMLDOMNodeList> pChildren;
        CheckHr(pNode->get_childNodes(&pChildren));
        ValidateObjectIds(pChildren);
    }
    return true;
}

bool CXMLBeautifier::LoadSectionFromFile()
{
    if (!m_pDocument || !m_pRoot || !m_pRootChildren)
        return false;
    try {
        m_pRootChildren->reset();
        if (!ValidateObjectIds(m_pRootChildren))
            return Fail("an element of the XML text has no attributes");
        m_pRootChildren->reset();
    } catch (const _com_error&) {
        return Fail(vault::internal::DescribeCurrentException());
    }
    return CXMLStorageManager2::LoadSectionFromFile();
}
