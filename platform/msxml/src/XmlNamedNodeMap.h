/*
 * Declares a reference-counted COM view of an element's attributes, created through Of and
 * destroyed by its own Release. It keeps the element alive and reads the attribute list anew on
 * each call, so its only changing state is the reference count and the iteration cursor.
 */
#pragma once

#include "XmlNode.h"

namespace platform::xml {

/// The live attributes of an element, in the order they were written.
class XmlNamedNodeMap final : public IXMLDOMNamedNodeMap
{
public:
    /// One reference for the caller.
    static XmlNamedNodeMap* Of(XmlNode* element);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    PLATFORM_XML_NO_DISPATCH

    HRESULT STDMETHODCALLTYPE getNamedItem(BSTR name, IXMLDOMNode** namedItem) override;
    HRESULT STDMETHODCALLTYPE setNamedItem(IXMLDOMNode* newItem, IXMLDOMNode** nameItem) override;
    HRESULT STDMETHODCALLTYPE removeNamedItem(BSTR name, IXMLDOMNode** namedItem) override;
    HRESULT STDMETHODCALLTYPE get_item(long index, IXMLDOMNode** listItem) override;
    HRESULT STDMETHODCALLTYPE get_length(long* listLength) override;
    HRESULT STDMETHODCALLTYPE getQualifiedItem(BSTR baseName, BSTR namespaceURI,
                                               IXMLDOMNode** qualifiedItem) override;
    HRESULT STDMETHODCALLTYPE removeQualifiedItem(BSTR baseName, BSTR namespaceURI,
                                                  IXMLDOMNode** qualifiedItem) override;
    HRESULT STDMETHODCALLTYPE nextNode(IXMLDOMNode** nextItem) override;
    HRESULT STDMETHODCALLTYPE reset() override;
    HRESULT STDMETHODCALLTYPE get__newEnum(IUnknown** ppUnk) override;

private:
    explicit XmlNamedNodeMap(XmlNode* element);
    // Private, so that the last Release is the way the object is destroyed.
    ~XmlNamedNodeMap();

    xmlAttrPtr Find(const std::string& name) const;
    xmlAttrPtr Find(const std::string& baseName, const std::string& namespaceUri) const;

    // Starts at one, which is the reference Of hands to its caller without an AddRef.
    std::atomic<ULONG> m_refs{1};
    XmlNode* m_element; // holds a reference
    // Index of the attribute nextNode returns next. It is a position, not a pointer, so removing
    // an earlier attribute shifts what comes next.
    long m_cursor = 0;
};

} // namespace platform::xml
