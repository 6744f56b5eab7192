#pragma once

#include <afx.h>
#include <atlbase.h>
#include <msxml2.h>

namespace vault::internal {

/// Throws _com_error for a failed HRESULT; the XML storages report DOM failures this way.
void CheckHr(HRESULT hr);
/// Wide text for the DOM from 8-bit text; null is the empty text.
CComBSTR ToBstr(const char* pszText);
CComBSTR ToBstr(const CString& text);
/// 8-bit text of a BSTR (null is the empty text).
CString FromBstr(BSTR text);
/// The node's name without a namespace prefix; empty when it cannot be had.
CString BaseName(IXMLDOMNode* pNode);
CString NodeName(IXMLDOMNode* pNode);
/// The attribute of that name, or null; throws on DOM failure.
CComPtr<IXMLDOMNode> FindAttribute(IXMLDOMNamedNodeMap* pAttributes, const char* pszName);
/// False when the map holds no attribute of that name or its value is no text.
bool AttributeText(IXMLDOMNamedNodeMap* pAttributes, const char* pszName, CString& text);
/// A new attribute of the node's document, not yet set on any element.
CComPtr<IXMLDOMNode> NewAttribute(IXMLDOMDocument* pDocument, const char* pszName);
/// A new element of the document with an empty namespace, appended to `pParent`.
CComPtr<IXMLDOMNode> AppendElement(IXMLDOMDocument* pDocument, IXMLDOMNode* pParent,
                                   const char* pszName);
/// The node's document (for a document node, the node itself).
CComPtr<IXMLDOMDocument> OwnerDocument(IXMLDOMNode* pNode);

} // namespace vault::internal
