/*
 * Presents the attributes of one element as a COM collection that can be read, changed and walked.
 * Lookups run over the element's libxml2 properties list at the moment of the call, so nothing is
 * cached and changes made elsewhere show at once. Additions and removals are handed to the
 * element's XmlNode, and found attributes go out through its ReturnNode, which gives S_FALSE and a
 * null pointer when there is no match. The map holds a reference on the element until it is
 * destroyed.
 */
#include "XmlNamedNodeMap.h"

#include "XmlConvert.h"
#include "XmlWriter.h"

namespace platform::xml {

XmlNamedNodeMap* XmlNamedNodeMap::Of(XmlNode* element)
{
    return new XmlNamedNodeMap(element);
}

XmlNamedNodeMap::XmlNamedNodeMap(XmlNode* element)
    : m_element(element)
{
    m_element->AddRef();
}

XmlNamedNodeMap::~XmlNamedNodeMap()
{
    m_element->Release();
}

HRESULT XmlNamedNodeMap::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IXMLDOMNamedNodeMap) {
        *ppv = static_cast<IXMLDOMNamedNodeMap*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG XmlNamedNodeMap::AddRef()
{
    return ++m_refs;
}

ULONG XmlNamedNodeMap::Release()
{
    // The count is kept in a local because the members are gone after delete.
    const ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

// Compares whole qualified names, so a prefixed attribute is found only with its prefix. Namespace
// declarations are not found, as libxml2 keeps those in nsDef and not in properties.
xmlAttrPtr XmlNamedNodeMap::Find(const std::string& name) const
{
    for (xmlAttrPtr a = m_element->Node()->properties; a; a = a->next) {
        if (QualifiedName(reinterpret_cast<xmlNodePtr>(a)) == name)
            return a;
    }
    return nullptr;
}

xmlAttrPtr XmlNamedNodeMap::Find(const std::string& baseName, const std::string& namespaceUri) const
{
    for (xmlAttrPtr a = m_element->Node()->properties; a; a = a->next) {
        // An attribute without a namespace counts as having an empty URI, so asking with an empty
        // URI finds it.
        const std::string uri =
            a->ns && a->ns->href ? reinterpret_cast<const char*>(a->ns->href) : "";
        if (baseName == reinterpret_cast<const char*>(a->name) && uri == namespaceUri)
            return a;
    }
    return nullptr;
}

HRESULT XmlNamedNodeMap::getNamedItem(BSTR name, IXMLDOMNode** namedItem)
{
    if (!namedItem)
        return E_INVALIDARG;
    return m_element->ReturnNode(reinterpret_cast<xmlNodePtr>(Find(ToUtf8(name))), namedItem);
}

HRESULT XmlNamedNodeMap::setNamedItem(IXMLDOMNode* newItem, IXMLDOMNode** nameItem)
{
    if (nameItem)
        *nameItem = nullptr;
    XmlNode* attribute = XmlNode::FromInterface(newItem);
    if (!attribute)
        return E_INVALIDARG;
    HRESULT hr = m_element->SetAttributeNode(attribute, nullptr);
    // A namespace declaration ends up in nsDef, so for one the lookup below finds nothing and
    // nameItem stays null with S_FALSE.
    if (FAILED(hr) || !nameItem)
        return hr;
    // The item set may be a copy when it came from another document.
    return m_element->ReturnNode(
        reinterpret_cast<xmlNodePtr>(Find(QualifiedName(attribute->Node()))), nameItem);
}

HRESULT XmlNamedNodeMap::removeNamedItem(BSTR name, IXMLDOMNode** namedItem)
{
    if (namedItem)
        *namedItem = nullptr;
    // The removed attribute stays valid because the document keeps it as an orphan, so it can
    // still be wrapped and returned.
    xmlAttrPtr removed = m_element->RemoveAttributeNamed(ToUtf8(name));
    if (!removed)
        return S_FALSE;
    if (!namedItem)
        return S_OK;
    return m_element->ReturnNode(reinterpret_cast<xmlNodePtr>(removed), namedItem);
}

HRESULT XmlNamedNodeMap::get_item(long index, IXMLDOMNode** listItem)
{
    if (!listItem)
        return E_INVALIDARG;
    // A negative index starts from null and an index past the end runs off the list, so both give
    // S_FALSE.
    xmlAttrPtr a = index >= 0 ? m_element->Node()->properties : nullptr;
    for (long i = 0; a && i < index; ++i)
        a = a->next;
    return m_element->ReturnNode(reinterpret_cast<xmlNodePtr>(a), listItem);
}

HRESULT XmlNamedNodeMap::get_length(long* listLength)
{
    if (!listLength)
        return E_INVALIDARG;
    long count = 0;
    for (xmlAttrPtr a = m_element->Node()->properties; a; a = a->next)
        ++count;
    *listLength = count;
    return S_OK;
}

HRESULT XmlNamedNodeMap::getQualifiedItem(BSTR baseName, BSTR namespaceURI,
                                          IXMLDOMNode** qualifiedItem)
{
    if (!qualifiedItem)
        return E_INVALIDARG;
    return m_element->ReturnNode(
        reinterpret_cast<xmlNodePtr>(Find(ToUtf8(baseName), ToUtf8(namespaceURI))), qualifiedItem);
}

HRESULT XmlNamedNodeMap::removeQualifiedItem(BSTR baseName, BSTR namespaceURI,
                                             IXMLDOMNode** qualifiedItem)
{
    if (qualifiedItem)
        *qualifiedItem = nullptr;
    xmlAttrPtr a = Find(ToUtf8(baseName), ToUtf8(namespaceURI));
    if (!a)
        return S_FALSE;
    // RemoveAttributeNamed searches by qualified name, so the match is first turned back into its
    // prefixed form.
    xmlAttrPtr removed =
        m_element->RemoveAttributeNamed(QualifiedName(reinterpret_cast<xmlNodePtr>(a)));
    if (!qualifiedItem)
        return S_OK;
    return m_element->ReturnNode(reinterpret_cast<xmlNodePtr>(removed), qualifiedItem);
}

HRESULT XmlNamedNodeMap::nextNode(IXMLDOMNode** nextItem)
{
    if (!nextItem)
        return E_INVALIDARG;
    const HRESULT hr = get_item(m_cursor, nextItem);
    // Past the end get_item gives S_FALSE and the cursor stays where it is.
    if (hr == S_OK)
        ++m_cursor;
    return hr;
}

HRESULT XmlNamedNodeMap::reset()
{
    m_cursor = 0;
    return S_OK;
}

HRESULT XmlNamedNodeMap::get__newEnum(IUnknown** ppUnk)
{
    if (ppUnk)
        *ppUnk = nullptr;
    return E_NOTIMPL;
}

} // namespace platform::xml
