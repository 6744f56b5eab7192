#include "XmlDom.h"

#include "TextConvert.h"

#include <comdef.h>

#include <cstring>

namespace vault::internal {

void CheckHr(HRESULT hr)
{
    if (FAILED(hr))
        throw _com_error(hr);
}

CComBSTR ToBstr(const char* pszText)
{
    if (!pszText)
        pszText = "";
    const std::u16string wide = WideFromAnsi(pszText, static_cast<int>(std::strlen(pszText)));
    CComBSTR text(static_cast<int>(wide.size()), wide.data());
    if (!text)
        CheckHr(E_OUTOFMEMORY);
    return text;
}

CComBSTR ToBstr(const CString& text)
{
    return ToBstr(text.GetString());
}

CString FromBstr(BSTR text)
{
    if (!text)
        return CString();
    return AnsiFromWide(text, static_cast<int>(SysStringLen(text)));
}

CString BaseName(IXMLDOMNode* pNode)
{
    CComBSTR name;
    if (!pNode || FAILED(pNode->get_baseName(&name)))
        return CString();
    return FromBstr(name);
}

CString NodeName(IXMLDOMNode* pNode)
{
    CComBSTR name;
    if (!pNode || FAILED(pNode->get_nodeName(&name)))
        return CString();
    return FromBstr(name);
}

CComPtr<IXMLDOMNode> FindAttribute(IXMLDOMNamedNodeMap* pAttributes, const char* pszName)
{
    CComPtr<IXMLDOMNode> pAttribute;
    if (!pAttributes || !pszName)
        return pAttribute;
    CheckHr(pAttributes->getNamedItem(ToBstr(pszName), &pAttribute));
    return pAttribute;
}

bool AttributeText(IXMLDOMNamedNodeMap* pAttributes, const char* pszName, CString& text)
{
    CComPtr<IXMLDOMNode> pAttribute = FindAttribute(pAttributes, pszName);
    if (!pAttribute)
        return false;
    CComVariant value;
    CheckHr(pAttribute->get_nodeValue(&value));
    if (value.vt != VT_BSTR)
        return false;
    text = FromBstr(value.bstrVal);
    return true;
}

CComPtr<IXMLDOMNode> NewAttribute(IXMLDOMDocument* pDocument, const char* pszName)
{
    if (!pDocument)
        CheckHr(E_POINTER);
    CComVariant type(static_cast<int>(NODE_ATTRIBUTE));
    CComPtr<IXMLDOMNode> pAttribute;
    CheckHr(pDocument->createNode(type, ToBstr(pszName), CComBSTR(), &pAttribute));
    if (!pAttribute)
        CheckHr(E_FAIL);
    return pAttribute;
}

CComPtr<IXMLDOMNode> AppendElement(IXMLDOMDocument* pDocument, IXMLDOMNode* pParent,
                                   const char* pszName)
{
    if (!pDocument || !pParent)
        CheckHr(E_POINTER);
    CComVariant type(static_cast<int>(NODE_ELEMENT));
    CComPtr<IXMLDOMNode> pElement;
    CheckHr(pDocument->createNode(type, ToBstr(pszName), CComBSTR(), &pElement));
    if (!pElement)
        CheckHr(E_FAIL);
    CComPtr<IXMLDOMNode> pAppended;
    CheckHr(pParent->appendChild(pElement, &pAppended));
    return pAppended ? pAppended : pElement;
}

CComPtr<IXMLDOMDocument> OwnerDocument(IXMLDOMNode* pNode)
{
    CComPtr<IXMLDOMDocument> pDocument;
    if (!pNode)
        return pDocument;
    CheckHr(pNode->get_ownerDocument(&pDocument));
    return pDocument;
}

} // namespace vault::internal
