#pragma once

#include "XmlNode.h"

namespace platform::xml {

/// Either the live children of a node or a fixed set of nodes (query results), each one a
/// node of the document it holds a reference on.
class XmlNodeList final : public IXMLDOMNodeList
{
public:
    /// One reference for the caller.
    static XmlNodeList* Children(XmlNode* parent);
    static XmlNodeList* Fixed(XmlNode* document, std::vector<xmlNodePtr> nodes);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    PLATFORM_XML_NO_DISPATCH

    HRESULT STDMETHODCALLTYPE get_item(long index, IXMLDOMNode** listItem) override;
    HRESULT STDMETHODCALLTYPE get_length(long* listLength) override;
    HRESULT STDMETHODCALLTYPE nextNode(IXMLDOMNode** nextItem) override;
    HRESULT STDMETHODCALLTYPE reset() override;
    HRESULT STDMETHODCALLTYPE get__newEnum(IUnknown** ppUnk) override;

private:
    XmlNodeList(XmlNode* document, xmlNodePtr parent, std::vector<xmlNodePtr> nodes);
    ~XmlNodeList();

    xmlNodePtr At(long index);

    std::atomic<ULONG> m_refs{1};
    XmlNode* m_document;
    xmlNodePtr m_parent; // null for a fixed list
    std::vector<xmlNodePtr> m_nodes;
    long m_cursor = 0;
    // Walking a live list item by item stays linear: the last position is remembered until
    // the tree changes.
    unsigned long m_cachedVersion = 0;
    long m_cachedIndex = -1;
    xmlNodePtr m_cachedNode = nullptr;
    unsigned long m_lengthVersion = 0;
    long m_cachedLength = -1;
};

} // namespace platform::xml
