/*
 * Serves a DOM node list in two modes, chosen by m_parent: with a parent it walks that node's
 * current children, without one it indexes a stored vector. Indexed access and the nextNode cursor
 * both go through At, and the document turns the node found into a wrapper. Live mode caches a
 * position and a length, each valid for the document version it was taken at.
 */
#include "XmlNodeList.h"

namespace platform::xml {

XmlNodeList* XmlNodeList::Children(XmlNode* parent)
{
    return new XmlNodeList(parent->Document(), parent->Node(), {});
}

XmlNodeList* XmlNodeList::Fixed(XmlNode* document, std::vector<xmlNodePtr> nodes)
{
    return new XmlNodeList(document, nullptr, std::move(nodes));
}

XmlNodeList::XmlNodeList(XmlNode* document, xmlNodePtr parent, std::vector<xmlNodePtr> nodes)
    : m_document(document)
    , m_parent(parent)
    , m_nodes(std::move(nodes))
{
    // The reference keeps the document object alive; the holder count keeps the trees that
    // m_parent and m_nodes point into.
    m_document->AddRef();
    m_document->AddHolder();
}

XmlNodeList::~XmlNodeList()
{
    // First the count, then the reference: Release may destroy the document and its data.
    m_document->RemoveHolder();
    m_document->Release();
}

HRESULT XmlNodeList::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IXMLDOMNodeList) {
        *ppv = static_cast<IXMLDOMNodeList*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG XmlNodeList::AddRef()
{
    return ++m_refs;
}

ULONG XmlNodeList::Release()
{
    const ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

xmlNodePtr XmlNodeList::At(long index)
{
    if (index < 0)
        return nullptr;
    if (!m_parent)
        return index < static_cast<long>(m_nodes.size()) ? m_nodes[index] : nullptr;
    const unsigned long version = m_document->Data().version;
    long at = 0;
    xmlNodePtr node = m_parent->children;
    // The cache helps going forward only, as the walk follows next. With item 4 cached, index 6
    // takes two steps, while index 2 starts again at the first child.
    if (m_cachedNode && m_cachedVersion == version && m_cachedIndex <= index) {
        at = m_cachedIndex;
        node = m_cachedNode;
    }
    // Attributes of an element are no children of it in the DOM.
    while (node && at < index) {
        node = node->next;
        ++at;
    }
    // An index past the end leaves the cached position as it was.
    if (node) {
        m_cachedVersion = version;
        m_cachedIndex = index;
        m_cachedNode = node;
    }
    return node;
}

HRESULT XmlNodeList::get_item(long index, IXMLDOMNode** listItem)
{
    if (!listItem)
        return E_INVALIDARG;
    return m_document->ReturnNode(At(index), listItem);
}

HRESULT XmlNodeList::get_length(long* listLength)
{
    if (!listLength)
        return E_INVALIDARG;
    if (!m_parent) {
        *listLength = static_cast<long>(m_nodes.size());
        return S_OK;
    }
    const unsigned long version = m_document->Data().version;
    // -1 means not counted yet. The length has its own version because At refreshes its cache
    // without counting.
    if (m_cachedLength < 0 || m_lengthVersion != version) {
        long count = 0;
        for (xmlNodePtr node = m_parent->children; node; node = node->next)
            ++count;
        m_cachedLength = count;
        m_lengthVersion = version;
    }
    *listLength = m_cachedLength;
    return S_OK;
}

HRESULT XmlNodeList::nextNode(IXMLDOMNode** nextItem)
{
    if (!nextItem)
        return E_INVALIDARG;
    xmlNodePtr node = At(m_cursor);
    // At the end the cursor stays put, so a child appended to a live list later is returned by the
    // next call.
    if (node)
        ++m_cursor;
    return m_document->ReturnNode(node, nextItem);
}

HRESULT XmlNodeList::reset()
{
    m_cursor = 0;
    return S_OK;
}

HRESULT XmlNodeList::get__newEnum(IUnknown** ppUnk)
{
    if (ppUnk)
        *ppUnk = nullptr;
    return E_NOTIMPL;
}

} // namespace platform::xml
