/*
 * Serves the MSXML DOM interfaces from a libxml2 tree, with one class standing for the different
 * node types and QueryInterface choosing the interfaces by the libxml2 type. Wrap ties a node to a
 * single wrapper through _private, and each non-document wrapper holds a reference on the document
 * wrapper, whose DocumentData owns the trees, the unlinked nodes and the side tables. Reads go
 * from m_node out through ReturnText or ReturnNode. Changes unlink nodes without freeing them and
 * pass them to AdoptOrphan, since wrappers may still point at them.
 */
#include "XmlNode.h"

#include "XmlConvert.h"
#include "XmlNamedNodeMap.h"
#include "XmlNodeList.h"
#include "XmlTree.h"
#include "XmlWriter.h"

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cstdlib>
#include <cstring>

namespace platform::xml {

namespace {

// Namespace of the dt attribute that DataType reads from an element and put_dataType writes to it.
constexpr char kDataTypesNamespace[] = "urn:schemas-microsoft-com:datatypes";

// The match is exact and case-sensitive, so "datetime" is refused while "dateTime" passes. An
// empty name is refused too, which means put_dataType cannot be used to clear a type.
bool IsKnownDataType(const std::string& name)
{
    static const char* const kTypes[] = {
        "string",      "bin.base64", "bin.hex", "boolean", "char",    "date",     "dateTime",
        "dateTime.tz", "fixed.14.4", "float",   "i1",      "i2",      "i4",       "i8",
        "int",         "number",     "r4",      "r8",      "time",    "time.tz",  "ui1",
        "ui2",         "ui4",        "ui8",     "uri",     "uuid",    "entity",   "entities",
        "enumeration", "id",         "idref",   "idrefs",  "nmtoken", "nmtokens", "notation"};
    for (const char* type : kTypes) {
        if (name == type)
            return true;
    }
    return false;
}

// The types get_nodeTypedValue returns as VT_I4. The known types i8 and ui8 are left out and so
// come back as text.
bool IsIntegerType(const std::string& type)
{
    return type == "i1" || type == "i2" || type == "i4" || type == "int" || type == "ui1"
           || type == "ui2" || type == "ui4";
}

// Returns a zero-based, one-dimensional array that the caller owns, or null on failure. An empty
// input gives a valid array of no elements.
SAFEARRAY* ByteArray(const std::vector<unsigned char>& bytes)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!array)
        return nullptr;
    void* data = nullptr;
    if (!bytes.empty()) {
        // Access locks the array while its memory is in use, so a successful access must be paired
        // with SafeArrayUnaccessData.
        if (FAILED(SafeArrayAccessData(array, &data))) {
            SafeArrayDestroy(array);
            return nullptr;
        }
        std::memcpy(data, bytes.data(), bytes.size());
        SafeArrayUnaccessData(array);
    }
    return array;
}

// Gives nullopt when the variant holds no one-dimensional byte array, which is different from the
// empty vector for an array of no elements. put_nodeTypedValue relies on this: nullopt makes it
// try the value as text.
std::optional<std::vector<unsigned char>> BytesOf(const VARIANT& value)
{
    const VARIANT* v = &value;
    // A variant that refers to another variant is followed one level.
    if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal)
        v = v->pvarVal;
    SAFEARRAY* array = nullptr;
    if (v->vt == (VT_ARRAY | VT_UI1))
        array = v->parray;
    else if (v->vt == (VT_ARRAY | VT_UI1 | VT_BYREF) && v->pparray)
        array = *v->pparray;
    if (!array || SafeArrayGetDim(array) != 1)
        return std::nullopt;
    LONG lower = 0;
    // The starting bounds describe an empty array. Bounds are inclusive, so 0 to 4 gives 5 bytes,
    // 1 to 3 gives 3, and 0 to -1 gives none.
    LONG upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    std::vector<unsigned char> bytes(upper >= lower ? static_cast<std::size_t>(upper - lower) + 1
                                                    : 0);
    if (!bytes.empty()) {
        void* data = nullptr;
        if (FAILED(SafeArrayAccessData(array, &data)))
            return std::nullopt;
        std::memcpy(bytes.data(), data, bytes.size());
        SafeArrayUnaccessData(array);
    }
    return bytes;
}

// Splits "prefix:local"; prefix is empty without a colon.
std::pair<std::string, std::string> SplitName(const std::string& name)
{
    // Only the first colon splits, so "a:b:c" gives "a" and "b:c". A name whose first colon is its
    // first or last character, such as ":b" or "a:", is kept whole with no prefix.
    const auto colon = name.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == name.size())
        return {std::string(), name};
    return {name.substr(0, colon), name.substr(colon + 1)};
}

bool IsNamespaceDeclaration(const std::string& name)
{
    // rfind with position 0 tests only the start of the name, so "xmlns:a" matches and "xmlnsa"
    // does not.
    return name == "xmlns" || name.rfind("xmlns:", 0) == 0;
}

// Gives the declarations of a copy the standing their originals have: a declaration we made
// ourselves stays one that is written only where needed.
void CopyImplicit(const std::unordered_set<xmlNsPtr>& from, std::unordered_set<xmlNsPtr>& to,
                  xmlNodePtr original, xmlNodePtr copy)
{
    xmlNodePtr o = original;
    xmlNodePtr c = copy;
    // Walks both trees in step and without recursion: down to the first child, else on to the next
    // sibling, climbing when there is none. It relies on the copy having the same shape as the
    // original. A shallow copy has no children, so there only the top node is handled.
    while (o && c) {
        if (o->type == XML_ELEMENT_NODE && c->type == XML_ELEMENT_NODE) {
            xmlNsPtr cn = c->nsDef;
            // Declarations are paired by position, so the loop ends with the shorter list, and
            // extra ones on the copy are left to the caller.
            for (xmlNsPtr on = o->nsDef; on && cn; on = on->next, cn = cn->next) {
                if (from.count(on))
                    to.insert(cn);
            }
        }
        // The children of an entity reference belong to the entity's declaration, and climbing
        // back from there through parent would not lead to this place in the tree.
        const bool descend = o->children && c->children
                             && (o->type == XML_ELEMENT_NODE || o->type == XML_DOCUMENT_NODE
                                 || o->type == XML_DOCUMENT_FRAG_NODE);
        if (descend) {
            o = o->children;
            c = c->children;
            continue;
        }
        // Climbing stops at the original top node, so siblings of the copied subtree are never
        // visited.
        while (o != original && !o->next && c) {
            o = o->parent;
            c = c->parent;
        }
        if (o == original || !c)
            return;
        o = o->next;
        c = c->next;
    }
}

} // namespace

// A null document marks the document wrapper itself, which takes no reference and gets its data
// from NewDocument. Other wrappers register in _private, which is how Wrap finds them again.
XmlNode::XmlNode(XmlNode* document, xmlNodePtr node)
    : m_document(document)
    , m_node(node)
{
    if (m_document) {
        m_document->AddRef();
        m_node->_private = this;
        AddHolder();
    }
}

XmlNode::~XmlNode()
{
    if (m_document) {
        // Clearing _private lets Wrap make a fresh wrapper if the node is asked for again. The
        // document is released last, since this may be its final reference and destroying it frees
        // the tree that holds m_node.
        m_node->_private = nullptr;
        RemoveHolder();
        m_document->Release();
        return;
    }
    DocumentData& data = *m_data;
    // Collected before anything is freed: freeing one orphan also frees its descendants, and some
    // of those may be in the set too, so reading their parent afterwards would touch freed memory.
    // An orphan that has a parent again is freed with the tree it is in.
    std::vector<xmlNodePtr> detached;
    for (xmlNodePtr node : data.orphans) {
        if (!node->parent)
            detached.push_back(node);
    }
    // Nodes go before their documents, because xmlFreeNode looks in the document's string
    // dictionary to tell which names it must free.
    for (xmlNodePtr node : detached)
        xmlFreeNode(node);
    for (xmlDocPtr doc : data.retired)
        xmlFreeDoc(doc);
    xmlFreeDoc(data.current);
    for (xmlNsPtr ns : data.looseNamespaces)
        xmlFreeNs(ns);
}

XmlNode* XmlNode::NewDocument()
{
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    if (!doc)
        return nullptr;
    auto* document = new XmlNode(nullptr, reinterpret_cast<xmlNodePtr>(doc));
    // The constructor leaves m_data empty for a document. It must be filled before the object is
    // handed out, as even the destructor reads it.
    document->m_data = std::make_unique<DocumentData>();
    document->m_data->current = doc;
    return document;
}

// Gives the one wrapper of a node, with a reference the caller must release. The current tree's
// document node maps to the document wrapper. Other nodes keep theirs in _private, so two requests
// for one node yield the same object while it lives, and COM identity holds. The node must not be
// null.
XmlNode* XmlNode::Wrap(XmlNode* document, xmlNodePtr node)
{
    if (node == reinterpret_cast<xmlNodePtr>(document->Data().current)) {
        document->AddRef();
        return document;
    }
    if (node->_private) {
        auto* wrapper = static_cast<XmlNode*>(node->_private);
        wrapper->AddRef();
        return wrapper;
    }
    return new XmlNode(document, node);
}

// Returns a borrowed pointer: the reference taken by QueryInterface is dropped at once, so the
// caller's interface pointer must keep the object alive. Null, or an object of another
// implementation that does not know IID_XmlNodeImpl, gives null.
XmlNode* XmlNode::FromInterface(IUnknown* node)
{
    if (!node)
        return nullptr;
    void* ours = nullptr;
    if (FAILED(node->QueryInterface(IID_XmlNodeImpl, &ours)) || !ours)
        return nullptr;
    auto* result = static_cast<XmlNode*>(ours);
    result->Release();
    return result;
}

// A null node becomes S_FALSE with a null result, so callers can pass a missing sibling, child or
// match straight in. The reference from Wrap passes to the receiver.
HRESULT XmlNode::ReturnNode(xmlNodePtr node, IXMLDOMNode** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (!node)
        return S_FALSE;
    const bool isDocument = node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE;
    // A tree replaced by a load has no document object of its own any more.
    if (isDocument && node != reinterpret_cast<xmlNodePtr>(Data().current))
        return S_FALSE;
    // libxml2 describes a namespace with its own struct, xmlNs, which lacks the xmlNode layout
    // that a wrapper relies on.
    if (node->type == XML_NAMESPACE_DECL)
        return S_FALSE;
    *out = Wrap(Document(), node)->AsNode();
    return S_OK;
}

// Null passes through, which lets CreateAndReturn test for a failed creation and hand the node
// over in one step.
xmlNodePtr XmlNode::Adopt(xmlNodePtr node)
{
    if (node)
        AdoptOrphan(node);
    return node;
}

// The node is adopted before it is wrapped, so it has an owner even when QueryInterface fails. The
// reference from Wrap is dropped at the end, which leaves the caller just the one QueryInterface
// added.
HRESULT XmlNode::CreateAndReturn(xmlNodePtr node, REFIID riid, void** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (!Adopt(node))
        return E_OUTOFMEMORY;
    XmlNode* wrapper = Wrap(Document(), node);
    const HRESULT hr = wrapper->QueryInterface(riid, out);
    wrapper->Release();
    return hr;
}

// The class implements the interfaces of many node types, so the libxml2 type decides which are
// admitted: a comment answers to IXMLDOMComment and IXMLDOMCharacterData, but not to
// IXMLDOMElement. IUnknown, IDispatch and IXMLDOMNode share AsNode because several bases contain
// them, and COM needs one stable IUnknown pointer per object.
HRESULT XmlNode::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    const xmlElementType type = m_node->type;
    // Gives the plain XmlNode address, to match the cast from void* in FromInterface. An interface
    // pointer could differ from it by the offset of a base.
    if (riid == IID_XmlNodeImpl)
        *ppv = static_cast<void*>(this);
    else if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IXMLDOMNode)
        *ppv = AsNode();
    else if (IsDocument() && (riid == IID_IXMLDOMDocument || riid == IID_IXMLDOMDocument2))
        *ppv = static_cast<IXMLDOMDocument2*>(this);
    else if (type == XML_ELEMENT_NODE && riid == IID_IXMLDOMElement)
        *ppv = static_cast<IXMLDOMElement*>(this);
    else if (type == XML_ATTRIBUTE_NODE && riid == IID_IXMLDOMAttribute)
        *ppv = static_cast<IXMLDOMAttribute*>(this);
    else if (type == XML_COMMENT_NODE
             && (riid == IID_IXMLDOMComment || riid == IID_IXMLDOMCharacterData))
        *ppv = static_cast<IXMLDOMComment*>(this);
    else if ((type == XML_TEXT_NODE || type == XML_CDATA_SECTION_NODE)
             && (riid == IID_IXMLDOMText || riid == IID_IXMLDOMCharacterData))
        *ppv = static_cast<IXMLDOMText*>(static_cast<IXMLDOMCDATASection*>(this));
    else if (type == XML_CDATA_SECTION_NODE && riid == IID_IXMLDOMCDATASection)
        *ppv = static_cast<IXMLDOMCDATASection*>(this);
    else if (type == XML_PI_NODE && riid == IID_IXMLDOMProcessingInstruction)
        *ppv = static_cast<IXMLDOMProcessingInstruction*>(this);
    else if (type == XML_DOCUMENT_FRAG_NODE && riid == IID_IXMLDOMDocumentFragment)
        *ppv = static_cast<IXMLDOMDocumentFragment*>(this);
    if (!*ppv)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG XmlNode::AddRef()
{
    return ++m_refs;
}

ULONG XmlNode::Release()
{
    const ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

HRESULT XmlNode::get_nodeName(BSTR* name)
{
    switch (m_node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
        return ReturnText(QualifiedName(m_node), name);
    case XML_TEXT_NODE:
        return ReturnText("#text", name);
    case XML_CDATA_SECTION_NODE:
        return ReturnText("#cdata-section", name);
    case XML_COMMENT_NODE:
        return ReturnText("#comment", name);
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        return ReturnText("#document", name);
    case XML_DOCUMENT_FRAG_NODE:
        return ReturnText("#document-fragment", name);
    // Processing instructions and entity references, among others, carry their name in the node
    // itself.
    default:
        return ReturnText(Str(m_node->name), name);
    }
}

HRESULT XmlNode::get_nodeValue(VARIANT* value)
{
    if (!value)
        return E_INVALIDARG;
    VariantInit(value);
    switch (m_node->type) {
    case XML_ATTRIBUTE_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        value->vt = VT_BSTR;
        value->bstrVal = AllocBstr(TextOf(m_node));
        return value->bstrVal ? S_OK : E_OUTOFMEMORY;
    // Elements, documents and fragments have no value of their own, so the result is VT_NULL with
    // S_FALSE and not an error.
    default:
        value->vt = VT_NULL;
        return S_FALSE;
    }
}

HRESULT XmlNode::put_nodeValue(VARIANT value)
{
    // Converted before the node type is looked at, so an unsuitable value gives
    // DISP_E_TYPEMISMATCH even on a node that takes no value.
    const auto text = VariantToText(value);
    if (!text)
        return DISP_E_TYPEMISMATCH;
    switch (m_node->type) {
    // Goes through SetChildrenText because wrappers may point at the attribute's old text nodes,
    // which xmlNodeSetContent would free.
    case XML_ATTRIBUTE_NODE:
        SetChildrenText(*text);
        return S_OK;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        xmlNodeSetContent(m_node, X(*text));
        Touch();
        return S_OK;
    default:
        return E_FAIL;
    }
}

HRESULT XmlNode::get_nodeType(DOMNodeType* type)
{
    if (!type)
        return E_INVALIDARG;
    switch (m_node->type) {
    case XML_HTML_DOCUMENT_NODE:
        *type = NODE_DOCUMENT;
        break;
    case XML_DTD_NODE:
    case XML_DOCUMENT_TYPE_NODE:
        *type = NODE_DOCUMENT_TYPE;
        break;
    // libxml2 numbers its types 1 to 12 as the DOM does, so those convert by a cast:
    // XML_COMMENT_NODE is 8 and so is NODE_COMMENT. Types that libxml2 adds above 12 have no DOM
    // number. HTML documents and DTDs are mapped by the cases above, and the rest become
    // NODE_INVALID.
    default:
        *type = m_node->type <= XML_NOTATION_NODE ? static_cast<DOMNodeType>(m_node->type)
                                                  : NODE_INVALID;
    }
    return S_OK;
}

HRESULT XmlNode::get_parentNode(IXMLDOMNode** parent)
{
    // libxml2 sets an attribute's parent to its element, while the DOM gives an attribute no
    // parent.
    if (m_node->type == XML_ATTRIBUTE_NODE || IsDocument())
        return ReturnNode(nullptr, parent);
    return ReturnNode(m_node->parent, parent);
}

HRESULT XmlNode::get_childNodes(IXMLDOMNodeList** childList)
{
    if (!childList)
        return E_INVALIDARG;
    // An attribute's value is no child in the list, and an entity reference's entity is not.
    if (!ExposesChildren())
        *childList = XmlNodeList::Fixed(Document(), {});
    else
        *childList = XmlNodeList::Children(this);
    return S_OK;
}

HRESULT XmlNode::get_firstChild(IXMLDOMNode** firstChild)
{
    return ReturnNode(m_node->type == XML_ENTITY_REF_NODE ? nullptr : m_node->children, firstChild);
}

HRESULT XmlNode::get_lastChild(IXMLDOMNode** lastChild)
{
    return ReturnNode(ExposesChildren() ? m_node->last : nullptr, lastChild);
}

HRESULT XmlNode::get_previousSibling(IXMLDOMNode** previousSibling)
{
    // An attribute's prev and next link the element's other attributes, which are not siblings in
    // the DOM.
    if (m_node->type == XML_ATTRIBUTE_NODE || IsDocument())
        return ReturnNode(nullptr, previousSibling);
    return ReturnNode(m_node->prev, previousSibling);
}

HRESULT XmlNode::get_nextSibling(IXMLDOMNode** nextSibling)
{
    if (m_node->type == XML_ATTRIBUTE_NODE || IsDocument())
        return ReturnNode(nullptr, nextSibling);
    return ReturnNode(m_node->next, nextSibling);
}

HRESULT XmlNode::get_attributes(IXMLDOMNamedNodeMap** attributeMap)
{
    if (!attributeMap)
        return E_INVALIDARG;
    // The map reads the properties field, which belongs to elements only, so no map is made for
    // another node type.
    if (m_node->type != XML_ELEMENT_NODE) {
        *attributeMap = nullptr;
        return S_FALSE;
    }
    *attributeMap = XmlNamedNodeMap::Of(this);
    return S_OK;
}

// Shared path of insertBefore, appendChild and replaceChild, where a null before means append. For
// a single node the checks come before any linking, so a refusal leaves the parent's children as
// they were.
HRESULT XmlNode::InsertNode(XmlNode* childWrapper, xmlNodePtr before, IXMLDOMNode** outNewChild)
{
    if (outNewChild)
        *outNewChild = nullptr;
    const xmlElementType parentType = m_node->type;
    if (parentType != XML_ELEMENT_NODE && parentType != XML_DOCUMENT_NODE
        && parentType != XML_DOCUMENT_FRAG_NODE)
        return E_FAIL;
    if (!childWrapper)
        return E_INVALIDARG;
    xmlNodePtr child = childWrapper->m_node;
    if (childWrapper->IsDocument() || child->type == XML_ATTRIBUTE_NODE
        || child->type == XML_DOCUMENT_NODE || child->type == XML_DTD_NODE)
        return E_INVALIDARG;
    if (before && before->parent != m_node)
        return E_INVALIDARG;
    if (child->type == XML_DOCUMENT_FRAG_NODE) {
        // A fragment put into itself would keep taking its own first child and linking it back,
        // and the loop below would not end.
        if (child == m_node)
            return E_INVALIDARG;
        while (child->children) {
            XmlNode* part = Wrap(childWrapper->Document(), child->children);
            const HRESULT hr = InsertNode(part, before, nullptr);
            part->Release();
            if (FAILED(hr))
                return hr;
        }
        // The caller gets the fragment back, since no single part stands for all that was
        // inserted.
        if (outNewChild) {
            *outNewChild = childWrapper->AsNode();
            childWrapper->AddRef();
        }
        return S_OK;
    }
    if (child->doc != m_node->doc && !(IsDocument() && child->doc == Data().current)) {
        // A node of another tree comes in as a copy, made in the parent's tree (whose string
        // dictionary its names must come from).
        xmlNodePtr copy = xmlDocCopyNode(child, m_node->doc, 1);
        if (!copy)
            return E_OUTOFMEMORY;
        // Wrap takes a non-null _private for an existing wrapper, so a copy must start without
        // one. From here on child is the copy, which is also what outNewChild receives, and the
        // original stays in its own tree.
        ClearPrivate(copy);
        Adopt(copy);
        child = copy;
    } else {
        // Only a node of the same tree can be an ancestor, so a fresh copy skips this test. The
        // walk starts at m_node, which also catches a node being put into itself.
        for (xmlNodePtr p = m_node; p; p = p->parent) {
            if (p == child)
                return E_INVALIDARG; // would make the node its own ancestor
        }
    }
    if (parentType == XML_DOCUMENT_NODE) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE
            || child->type == XML_ENTITY_REF_NODE)
            return E_FAIL;
        if (child->type == XML_ELEMENT_NODE) {
            for (xmlNodePtr n = m_node->children; n; n = n->next) {
                // Leaving child out of the count lets the present root be moved to another place
                // among the document's children.
                if (n->type == XML_ELEMENT_NODE && n != child)
                    return E_FAIL; // only one root element
            }
        }
    }
    // Inserting a node before itself changes nothing. Unlinking it first would leave LinkChild
    // with a position that is no longer in the list.
    if (before != child) {
        if (child->parent) {
            xmlUnlinkNode(child);
            AdoptOrphan(child); // kept until it is linked again or freed with the document
        }
        LinkChild(m_node, child, before);
        Touch();
    }
    if (outNewChild)
        return ReturnNode(child, outNewChild);
    return S_OK;
}

// An empty, null or VT_ERROR reference means append, VT_ERROR being how a left-out optional
// argument arrives. An object reference that holds a null pointer appends too, while an object of
// another implementation gives E_INVALIDARG.
HRESULT XmlNode::insertBefore(IXMLDOMNode* newChild, VARIANT refChild, IXMLDOMNode** outNewChild)
{
    xmlNodePtr before = nullptr;
    const VARIANT* ref = &refChild;
    if (ref->vt == (VT_VARIANT | VT_BYREF) && ref->pvarVal)
        ref = ref->pvarVal;
    if (ref->vt == VT_UNKNOWN || ref->vt == VT_DISPATCH) {
        IUnknown* unknown = ref->vt == VT_UNKNOWN ? ref->punkVal : ref->pdispVal;
        if (unknown) {
            XmlNode* refNode = FromInterface(unknown);
            if (!refNode)
                return E_INVALIDARG;
            before = refNode->m_node;
        }
    } else if (ref->vt != VT_EMPTY && ref->vt != VT_NULL && ref->vt != VT_ERROR) {
        return E_INVALIDARG;
    }
    return InsertNode(FromInterface(newChild), before, outNewChild);
}

HRESULT XmlNode::replaceChild(IXMLDOMNode* newChild, IXMLDOMNode* oldChild,
                              IXMLDOMNode** outOldChild)
{
    if (outOldChild)
        *outOldChild = nullptr;
    XmlNode* replacement = FromInterface(newChild);
    XmlNode* old = FromInterface(oldChild);
    if (!replacement || !old || old->m_node->parent != m_node)
        return E_INVALIDARG;
    // Replacing a node by itself leaves the tree alone but still returns it as the old child.
    if (replacement == old) {
        if (outOldChild)
            return ReturnNode(old->m_node, outOldChild);
        return S_OK;
    }
    xmlNodePtr oldNode = old->m_node;
    // The document's root element may be replaced by another element.
    if (IsDocument() && oldNode->type == XML_ELEMENT_NODE) {
        // The root goes first, or the new one would be a second root; it comes back on failure.
        xmlNodePtr next = oldNode->next;
        xmlUnlinkNode(oldNode);
        AdoptOrphan(oldNode);
        // When the root was the last child, next is null and InsertNode appends.
        const HRESULT hr = InsertNode(replacement, next, nullptr);
        if (FAILED(hr)) {
            LinkChild(m_node, oldNode, next);
            return hr;
        }
    } else {
        // The old node marks the position and is unlinked only after the new one is in, so a
        // failure here leaves the old child in place.
        const HRESULT hr = InsertNode(replacement, oldNode, nullptr);
        if (FAILED(hr))
            return hr;
        xmlUnlinkNode(oldNode);
        AdoptOrphan(oldNode);
    }
    Touch();
    if (outOldChild)
        return ReturnNode(oldNode, outOldChild);
    return S_OK;
}

HRESULT XmlNode::removeChild(IXMLDOMNode* childNode, IXMLDOMNode** oldChild)
{
    if (oldChild)
        *oldChild = nullptr;
    if (m_node->type != XML_ELEMENT_NODE && m_node->type != XML_DOCUMENT_NODE
        && m_node->type != XML_DOCUMENT_FRAG_NODE)
        return E_FAIL;
    XmlNode* child = FromInterface(childNode);
    // An attribute also has its element as parent, so the parent test alone would let it through
    // as a child.
    if (!child || child->m_node->parent != m_node || child->m_node->type == XML_ATTRIBUTE_NODE)
        return E_INVALIDARG;
    xmlUnlinkNode(child->m_node);
    AdoptOrphan(child->m_node);
    Touch();
    if (oldChild)
        return ReturnNode(child->m_node, oldChild);
    return S_OK;
}

HRESULT XmlNode::appendChild(IXMLDOMNode* newChild, IXMLDOMNode** outNewChild)
{
    return InsertNode(FromInterface(newChild), nullptr, outNewChild);
}

HRESULT XmlNode::hasChildNodes(VARIANT_BOOL* hasChild)
{
    if (!hasChild)
        return E_INVALIDARG;
    const bool has = m_node->children && ExposesChildren();
    *hasChild = has ? VARIANT_TRUE : VARIANT_FALSE;
    // The result code repeats the answer, so S_FALSE here means no children and not a failure.
    return has ? S_OK : S_FALSE;
}

HRESULT XmlNode::get_ownerDocument(IXMLDOMDocument** DOMDocument)
{
    if (!DOMDocument)
        return E_INVALIDARG;
    if (IsDocument()) {
        *DOMDocument = nullptr;
        return S_FALSE;
    }
    *DOMDocument = static_cast<IXMLDOMDocument2*>(Document());
    Document()->AddRef();
    return S_OK;
}

HRESULT XmlNode::cloneNode(VARIANT_BOOL deep, IXMLDOMNode** cloneRoot)
{
    if (!cloneRoot)
        return E_INVALIDARG;
    *cloneRoot = nullptr;
    if (IsDocument()) {
        // A document is cloned into an independent document with its own data, so the implicit
        // declarations and the settings have to be carried over by hand. With deep false,
        // xmlCopyDoc leaves out the children.
        XmlNode* copy = NewDocument();
        if (!copy)
            return E_OUTOFMEMORY;
        xmlDocPtr tree = xmlCopyDoc(Data().current, deep ? 1 : 0);
        if (!tree) {
            copy->Release();
            return E_OUTOFMEMORY;
        }
        ClearPrivate(reinterpret_cast<xmlNodePtr>(tree));
        copy->ReplaceTree(tree);
        CopyImplicit(Data().implicitNamespaces, copy->Data().implicitNamespaces,
                     reinterpret_cast<xmlNodePtr>(Data().current),
                     reinterpret_cast<xmlNodePtr>(tree));
        DocumentData& data = copy->Data();
        data.async = Data().async;
        data.validateOnParse = Data().validateOnParse;
        data.resolveExternals = Data().resolveExternals;
        data.preserveWhiteSpace = Data().preserveWhiteSpace;
        data.selectionNamespaces = Data().selectionNamespaces;
        *cloneRoot = copy->AsNode();
        return S_OK;
    }
    // The last argument follows xmlDocCopyNode: 1 copies everything below the node, while 2 copies
    // an element with its attributes and declarations but without its children.
    xmlNodePtr copy = xmlDocCopyNode(m_node, Data().current, deep ? 1 : 2);
    if (!copy)
        return E_OUTOFMEMORY;
    ClearPrivate(copy);
    // One set is both source and target, since original and copy share this document. CopyImplicit
    // only looks up and inserts and does not iterate over the set, so this works.
    CopyImplicit(Data().implicitNamespaces, Data().implicitNamespaces, m_node, copy);
    if (copy->type == XML_ELEMENT_NODE) {
        // Declarations the copy gained from the original's ancestors were not written there.
        for (xmlNsPtr ns = copy->nsDef; ns; ns = ns->next) {
            // If the clone of an element named a:b needs xmlns:a from a parent, the copy declares
            // it itself. The original's own list has no such prefix, so own stays false and the
            // declaration is marked implicit.
            bool own = false;
            for (xmlNsPtr o = m_node->nsDef; o; o = o->next)
                own = own || xmlStrEqual(o->prefix, ns->prefix);
            if (!own)
                Data().implicitNamespaces.insert(ns);
        }
    }
    if (copy->type == XML_ATTRIBUTE_NODE) {
        // An attribute's data type lives in a side table keyed by the node pointer and not in the
        // tree, so copying the node does not bring it along.
        auto type = Data().attributeTypes.find(m_node);
        if (type != Data().attributeTypes.end())
            Data().attributeTypes[copy] = type->second;
    }
    Adopt(copy);
    return ReturnNode(copy, cloneRoot);
}

HRESULT XmlNode::get_nodeTypeString(BSTR* nodeType)
{
    // Indexed by DOMNodeType, from NODE_INVALID at 0 to NODE_NOTATION at 12, so the order must
    // follow that enumeration.
    static const char* const kNames[] = {"",
                                         "element",
                                         "attribute",
                                         "text",
                                         "cdatasection",
                                         "entityreference",
                                         "entity",
                                         "processinginstruction",
                                         "comment",
                                         "document",
                                         "documenttype",
                                         "documentfragment",
                                         "notation"};
    DOMNodeType type = NODE_INVALID;
    get_nodeType(&type);
    return ReturnText(kNames[type], nodeType);
}

HRESULT XmlNode::get_text(BSTR* text)
{
    std::string value = TextOf(m_node);
    const xmlElementType type = m_node->type;
    // Only containers are trimmed; text, attribute and comment nodes return their content as it
    // stands. An xml:space value of "preserve" in force at the node, for which
    // xmlNodeGetSpacePreserve gives 1, turns trimming off as well.
    const bool container =
        type == XML_ELEMENT_NODE || type == XML_DOCUMENT_NODE || type == XML_DOCUMENT_FRAG_NODE;
    // Without preserved white space the text of a container comes without the white space
    // around it, as indented files need.
    if (container && !Data().preserveWhiteSpace && xmlNodeGetSpacePreserve(m_node) != 1) {
        // For a line break, two blanks, "Hi" and a blank, first is 3 and last is 4, so two
        // characters are kept and the result is "Hi". Text of nothing but white space gives npos
        // and becomes empty.
        const auto first = value.find_first_not_of(" \t\r\n");
        const auto last = value.find_last_not_of(" \t\r\n");
        value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
    }
    return ReturnText(value, text);
}

// Replaces the children with one text node. Building that node directly keeps characters such as
// "&" literal, where xmlNodeSetContent on an element or attribute would look for entity
// references. The old children become orphans, so wrappers on them stay valid.
void XmlNode::SetChildrenText(const std::string& text)
{
    while (m_node->children) {
        xmlNodePtr child = m_node->children;
        xmlUnlinkNode(child);
        AdoptOrphan(child);
    }
    // An attribute gets a text child even when the text is empty, whereas an element or fragment
    // given an empty text ends up with no children.
    if (m_node->type == XML_ATTRIBUTE_NODE || !text.empty()) {
        xmlNodePtr node = xmlNewDocText(Data().current, X(text));
        if (node) {
            node->doc = m_node->doc;
            LinkChild(m_node, node, nullptr);
        }
    }
    Touch();
}

HRESULT XmlNode::put_text(BSTR text)
{
    switch (m_node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
    case XML_DOCUMENT_FRAG_NODE:
        SetChildrenText(ToUtf8(text));
        return S_OK;
    // For these types xmlNodeSetContent stores the string as it stands, without reading references
    // in it.
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        xmlNodeSetContent(m_node, X(ToUtf8(text)));
        Touch();
        return S_OK;
    default:
        return E_FAIL;
    }
}

HRESULT XmlNode::get_specified(VARIANT_BOOL* isSpecified)
{
    if (!isSpecified)
        return E_INVALIDARG;
    *isSpecified = VARIANT_TRUE;
    return S_OK;
}

HRESULT XmlNode::get_definition(IXMLDOMNode** definitionNode)
{
    return ReturnNode(nullptr, definitionNode);
}

// An element's type is the value of its dt attribute in the data types namespace. An attribute
// cannot carry attributes, so its type is looked up in the document's attributeTypes. An empty
// result means that no type is set.
std::string XmlNode::DataType()
{
    if (m_node->type == XML_ELEMENT_NODE) {
        xmlChar* type = xmlGetNsProp(m_node, BAD_CAST "dt", BAD_CAST kDataTypesNamespace);
        std::string result = Str(type);
        // xmlGetNsProp returns a copy that the caller must free, or null when the attribute is
        // absent, and xmlFree accepts both.
        xmlFree(type);
        return result;
    }
    if (m_node->type == XML_ATTRIBUTE_NODE) {
        auto type = Data().attributeTypes.find(m_node);
        if (type != Data().attributeTypes.end())
            return type->second;
    }
    return {};
}

// Converts the text by its declared type: binary types to a byte array, integers to VT_I4, reals
// to VT_R8 and boolean to VT_BOOL. Types without a branch, such as date or uuid, fall through to a
// string, as untyped nodes do. A conversion that fails leaves the variant empty.
HRESULT XmlNode::get_nodeTypedValue(VARIANT* typedValue)
{
    if (!typedValue)
        return E_INVALIDARG;
    VariantInit(typedValue);
    const std::string type = DataType();
    const std::string text = TextOf(m_node);
    if (type == "bin.base64" || type == "bin.hex") {
        const auto bytes = type == "bin.hex" ? DecodeHex(text) : DecodeBase64(text);
        if (!bytes)
            return E_FAIL;
        SAFEARRAY* array = ByteArray(*bytes);
        if (!array)
            return E_OUTOFMEMORY;
        typedValue->vt = VT_ARRAY | VT_UI1;
        typedValue->parray = array;
        return S_OK;
    }
    if (IsIntegerType(type)) {
        char* end = nullptr;
        // Signed and unsigned types share VT_I4, so a value outside the signed 32-bit range gives
        // E_FAIL. strtoll clamps an overflow to the limits of long long, which the range test
        // rejects as well. An end still at the start means that no number was read.
        const long long value = std::strtoll(text.c_str(), &end, 10);
        if (end == text.c_str() || value < INT32_MIN || value > INT32_MAX)
            return E_FAIL;
        typedValue->vt = VT_I4;
        typedValue->lVal = static_cast<LONG>(value);
        return S_OK;
    }
    if (type == "r4" || type == "r8" || type == "float") {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // strtod leaves end at the start when the text does not begin with a number, empty text
        // included.
        if (end == text.c_str())
            return E_FAIL;
        typedValue->vt = VT_R8;
        typedValue->dblVal = value;
        return S_OK;
    }
    if (type == "boolean") {
        // Only these four exact spellings count, so "TRUE" or a value with blanks around it gives
        // E_FAIL.
        if (text != "0" && text != "1" && text != "true" && text != "false")
            return E_FAIL;
        typedValue->vt = VT_BOOL;
        typedValue->boolVal = text == "1" || text == "true" ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    // DataType is empty for documents and fragments, so they reach this point on every call and
    // give VT_NULL, as in get_nodeValue.
    if (IsDocument() || m_node->type == XML_DOCUMENT_FRAG_NODE) {
        typedValue->vt = VT_NULL;
        return S_FALSE;
    }
    typedValue->vt = VT_BSTR;
    typedValue->bstrVal = AllocBstr(text);
    return typedValue->bstrVal ? S_OK : E_OUTOFMEMORY;
}

HRESULT XmlNode::put_nodeTypedValue(VARIANT typedValue)
{
    const xmlElementType nodeType = m_node->type;
    if (nodeType != XML_ELEMENT_NODE && nodeType != XML_ATTRIBUTE_NODE && nodeType != XML_TEXT_NODE
        && nodeType != XML_CDATA_SECTION_NODE && nodeType != XML_COMMENT_NODE
        && nodeType != XML_PI_NODE)
        return E_FAIL;
    const std::string type = DataType();
    std::string text;
    if (type == "bin.base64" || type == "bin.hex") {
        // A byte array is encoded here as hex or Base64. A value of another kind is taken as text
        // that is already encoded and is stored as given.
        const auto bytes = BytesOf(typedValue);
        if (bytes) {
            const unsigned char* data = bytes->empty() ? nullptr : bytes->data();
            text = type == "bin.hex" ? EncodeHex(data, bytes->size())
                                     : EncodeBase64(data, bytes->size());
        } else {
            const auto plain = VariantToText(typedValue);
            if (!plain)
                return DISP_E_TYPEMISMATCH;
            text = *plain;
        }
    } else {
        const auto plain = VariantToText(typedValue);
        if (!plain)
            return DISP_E_TYPEMISMATCH;
        text = *plain;
    }
    // Elements and attributes hold their text in child nodes, the other admitted types in their
    // own content field, hence the two ways of writing.
    if (nodeType == XML_ELEMENT_NODE || nodeType == XML_ATTRIBUTE_NODE) {
        SetChildrenText(text);
    } else {
        xmlNodeSetContent(m_node, X(text));
        Touch();
    }
    return S_OK;
}

HRESULT XmlNode::get_dataType(VARIANT* dataTypeName)
{
    if (!dataTypeName)
        return E_INVALIDARG;
    VariantInit(dataTypeName);
    const std::string type = DataType();
    if (type.empty()) {
        dataTypeName->vt = VT_NULL;
        return S_FALSE;
    }
    dataTypeName->vt = VT_BSTR;
    dataTypeName->bstrVal = AllocBstr(type);
    return S_OK;
}

HRESULT XmlNode::put_dataType(BSTR dataTypeName)
{
    const std::string type = ToUtf8(dataTypeName);
    if (!IsKnownDataType(type))
        return E_FAIL;
    if (m_node->type == XML_ATTRIBUTE_NODE) {
        Data().attributeTypes[m_node] = type;
        return S_OK;
    }
    if (m_node->type != XML_ELEMENT_NODE)
        return E_FAIL;
    xmlNsPtr ns = xmlSearchNsByHref(m_node->doc, m_node, BAD_CAST kDataTypesNamespace);
    // An existing declaration of the namespace is reused whatever its prefix. Otherwise dt is
    // declared on this element and recorded as implicit, because the document did not contain it.
    // xmlNewNs gives null if the element already binds dt to another URI.
    if (!ns) {
        ns = xmlNewNs(m_node, BAD_CAST kDataTypesNamespace, BAD_CAST "dt");
        if (!ns)
            return E_FAIL;
        Data().implicitNamespaces.insert(ns);
    }
    xmlSetNsProp(m_node, ns, BAD_CAST "dt", X(type));
    Touch();
    return S_OK;
}

HRESULT XmlNode::get_xml(BSTR* xmlString)
{
    WriteOptions options;
    // The writer needs the set to tell declarations added by this code from those the document
    // came with.
    options.implicitNamespaces = &Data().implicitNamespaces;
    return ReturnText(WriteXml(m_node, options), xmlString);
}

namespace {

// "xmlns:a='uri' xmlns:b="uri"" as the selection namespaces are given.
void RegisterSelectionNamespaces(xmlXPathContextPtr context, const std::string& declarations)
{
    // For xmlns:a='uri', at is 0 and p is 5. The equals sign is at 7, so the prefix is "a"; the
    // quotes at 8 and 12 enclose "uri", and the search goes on from 13. An incomplete declaration
    // ends the scan, and those registered before it stay.
    std::size_t at = 0;
    while ((at = declarations.find("xmlns", at)) != std::string::npos) {
        std::size_t p = at + 5;
        std::string prefix;
        if (p < declarations.size() && declarations[p] == ':') {
            const auto eq = declarations.find('=', p);
            if (eq == std::string::npos)
                return;
            prefix = declarations.substr(p + 1, eq - p - 1);
            // Allows blanks before the equals sign, as in xmlns:a = 'uri'.
            while (!prefix.empty() && prefix.back() == ' ')
                prefix.pop_back();
            p = eq;
        }
        const auto quote = declarations.find_first_of("'\"", p);
        if (quote == std::string::npos)
            return;
        // The closing quote must be the same character as the opening one, so a URI in double
        // quotes may contain a single quote.
        const auto end = declarations.find(declarations[quote], quote + 1);
        if (end == std::string::npos)
            return;
        const std::string uri = declarations.substr(quote + 1, end - quote - 1);
        // A declaration without a prefix is skipped: in XPath 1.0 a name without a prefix means no
        // namespace, so there is nothing to register.
        if (!prefix.empty())
            xmlXPathRegisterNs(context, X(prefix), X(uri));
        at = end + 1;
    }
}

} // namespace

// Evaluates an XPath query with this node as the starting point and returns the matches as a fixed
// list. A query that matches nothing still succeeds, with an empty list.
HRESULT XmlNode::selectNodes(BSTR queryString, IXMLDOMNodeList** resultList)
{
    if (!resultList)
        return E_INVALIDARG;
    *resultList = nullptr;
    SilenceLibxml();
    xmlDocPtr doc = IsDocument() ? Data().current : m_node->doc;
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    if (!context)
        return E_OUTOFMEMORY;
    context->node = m_node;
    // Prefixes declared where the query starts are usable without being listed.
    if (m_node->type == XML_ELEMENT_NODE) {
        // xmlGetNsList allocates a null-terminated array whose entries still belong to the tree,
        // so only the array is freed. Null means that nothing is in scope.
        if (xmlNsPtr* inScope = xmlGetNsList(doc, m_node)) {
            for (xmlNsPtr* ns = inScope; *ns; ++ns) {
                if ((*ns)->prefix)
                    xmlXPathRegisterNs(context, (*ns)->prefix, (*ns)->href);
            }
            xmlFree(inScope);
        }
    }
    // Registered after the prefixes in scope, so a selection namespace with the same prefix
    // replaces the one from the tree.
    RegisterSelectionNamespaces(context, Data().selectionNamespaces);
    const std::string query = ToUtf8(queryString);
    xmlXPathObjectPtr result = xmlXPathEvalExpression(X(query), context);
    xmlXPathFreeContext(context);
    // A null result means the expression could not be evaluated, for example because of a syntax
    // error or an unknown prefix. A query that yields a number, string or boolean, such as
    // count(a), is refused too, since it has no nodes to list.
    if (!result || result->type != XPATH_NODESET) {
        xmlXPathFreeObject(result);
        return E_FAIL;
    }
    std::vector<xmlNodePtr> nodes;
    if (result->nodesetval) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            xmlNodePtr node = result->nodesetval->nodeTab[i];
            // Namespace nodes in a result set are copies that xmlXPathFreeObject frees, so their
            // pointers must not get into the list.
            if (node->type != XML_NAMESPACE_DECL)
                nodes.push_back(node);
        }
    }
    xmlXPathFreeObject(result);
    *resultList = XmlNodeList::Fixed(Document(), std::move(nodes));
    return S_OK;
}

// Runs the full query and takes its first item. For an empty result the code from get_item is
// passed on.
HRESULT XmlNode::selectSingleNode(BSTR queryString, IXMLDOMNode** resultNode)
{
    if (!resultNode)
        return E_INVALIDARG;
    *resultNode = nullptr;
    IXMLDOMNodeList* list = nullptr;
    const HRESULT hr = selectNodes(queryString, &list);
    if (FAILED(hr))
        return hr;
    const HRESULT itemHr = list->get_item(0, resultNode);
    list->Release();
    return itemHr;
}

HRESULT XmlNode::get_parsed(VARIANT_BOOL* isParsed)
{
    if (!isParsed)
        return E_INVALIDARG;
    *isParsed = VARIANT_TRUE;
    return S_OK;
}

HRESULT XmlNode::get_namespaceURI(BSTR* namespaceURI)
{
    // The type is checked before ns is read, because a document is an xmlDoc, which has other
    // fields where xmlNode has ns.
    const bool named = m_node->type == XML_ELEMENT_NODE || m_node->type == XML_ATTRIBUTE_NODE;
    return ReturnText(named && m_node->ns ? Str(m_node->ns->href) : "", namespaceURI);
}

HRESULT XmlNode::get_prefix(BSTR* prefixString)
{
    const bool named = m_node->type == XML_ELEMENT_NODE || m_node->type == XML_ATTRIBUTE_NODE;
    // A name such as "a:b" made without a namespace is stored whole, so its prefix "a" is cut from
    // the name itself.
    if (named && !m_node->ns)
        return ReturnText(SplitName(Str(m_node->name)).first, prefixString);
    return ReturnText(named && m_node->ns ? Str(m_node->ns->prefix) : "", prefixString);
}

HRESULT XmlNode::get_baseName(BSTR* nameString)
{
    switch (m_node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
        // A prefixed name made without a namespace keeps its prefix in the stored name.
        return ReturnText(m_node->ns ? Str(m_node->name) : SplitName(Str(m_node->name)).second,
                          nameString);
    case XML_PI_NODE:
    case XML_ENTITY_REF_NODE:
        return ReturnText(Str(m_node->name), nameString);
    default:
        return ReturnText("", nameString);
    }
}

HRESULT XmlNode::getElementsByTagName(BSTR tagName, IXMLDOMNodeList** resultList)
{
    if (!resultList)
        return E_INVALIDARG;
    const std::string name = ToUtf8(tagName);
    const bool all = name == "*";
    std::vector<xmlNodePtr> nodes;
    xmlNodePtr root = m_node;
    xmlNodePtr node = root->children;
    // Visits the descendants depth first, so matches come in document order. The node the call is
    // made on is not tested itself. Names are compared with their prefix, and "*" takes every
    // element. Only elements are entered, which keeps the walk out of entity declarations.
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            if (all || QualifiedName(node) == name)
                nodes.push_back(node);
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        // Climbs until an ancestor has a next sibling. Reaching root ends the walk before root's
        // own siblings could be followed.
        while (node && !node->next) {
            node = node->parent;
            if (node == root)
                node = nullptr;
        }
        if (node)
            node = node->next;
    }
    *resultList = XmlNodeList::Fixed(Document(), std::move(nodes));
    return S_OK;
}

HRESULT XmlNode::get_tagName(BSTR* tagName)
{
    return get_nodeName(tagName);
}

HRESULT XmlNode::getAttribute(BSTR name, VARIANT* value)
{
    if (!value)
        return E_INVALIDARG;
    VariantInit(value);
    // Set before the search, so a missing attribute gives VT_NULL with S_FALSE, which tells it
    // apart from an attribute with an empty value.
    value->vt = VT_NULL;
    if (m_node->type != XML_ELEMENT_NODE)
        return E_FAIL;
    const std::string wanted = ToUtf8(name);
    for (xmlAttrPtr a = m_node->properties; a; a = a->next) {
        if (QualifiedName(reinterpret_cast<xmlNodePtr>(a)) == wanted) {
            value->vt = VT_BSTR;
            value->bstrVal = AllocBstr(TextOf(reinterpret_cast<xmlNodePtr>(a)));
            return value->bstrVal ? S_OK : E_OUTOFMEMORY;
        }
    }
    return S_FALSE;
}

HRESULT XmlNode::setAttribute(BSTR name, VARIANT value)
{
    if (m_node->type != XML_ELEMENT_NODE)
        return E_FAIL;
    const auto text = VariantToText(value);
    if (!text)
        return DISP_E_TYPEMISMATCH;
    const std::string qualified = ToUtf8(name);
    if (qualified.empty())
        return E_INVALIDARG;
    // libxml2 does not keep declarations among the attributes, so "xmlns" and "xmlns:a" go through
    // SetAttributeNode, which puts them in nsDef. The attribute made here only carries the name
    // and URI there. It is not linked to the element, so it is adopted to give it an owner.
    if (IsNamespaceDeclaration(qualified)) {
        xmlAttrPtr declaration = NewAttribute(Data().current, qualified, *text);
        if (!declaration)
            return E_OUTOFMEMORY;
        Adopt(reinterpret_cast<xmlNodePtr>(declaration));
        XmlNode* wrapper = Wrap(Document(), reinterpret_cast<xmlNodePtr>(declaration));
        const HRESULT hr = SetAttributeNode(wrapper, nullptr);
        wrapper->Release();
        return hr;
    }
    for (xmlAttrPtr a = m_node->properties; a; a = a->next) {
        // Changing the text in place keeps the attribute node, so wrappers already handed out show
        // the new value.
        if (QualifiedName(reinterpret_cast<xmlNodePtr>(a)) == qualified) {
            XmlNode* wrapper = Wrap(Document(), reinterpret_cast<xmlNodePtr>(a));
            wrapper->SetChildrenText(*text);
            wrapper->Release();
            return S_OK;
        }
    }
    // With a prefix in scope, "a:b" is stored as the name "b" with its namespace. Without one the
    // whole "a:b" becomes the name and ns stays null, a form get_prefix and get_baseName take
    // apart again.
    const auto [prefix, local] = SplitName(qualified);
    xmlNsPtr ns = prefix.empty() ? nullptr : xmlSearchNs(m_node->doc, m_node, X(prefix));
    xmlAttrPtr attribute = NewAttribute(Data().current, ns ? local : qualified, *text);
    if (!attribute)
        return E_OUTOFMEMORY;
    attribute->ns = ns;
    attribute->doc = m_node->doc;
    LinkAttribute(m_node, attribute, nullptr);
    Touch();
    return S_OK;
}

// Unlinks the attribute and returns it, still alive as an orphan of the document. Null means there
// was no match or this is not an element.
xmlAttrPtr XmlNode::RemoveAttributeNamed(const std::string& name)
{
    if (m_node->type != XML_ELEMENT_NODE)
        return nullptr;
    for (xmlAttrPtr a = m_node->properties; a; a = a->next) {
        if (QualifiedName(reinterpret_cast<xmlNodePtr>(a)) == name) {
            xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(a));
            AdoptOrphan(reinterpret_cast<xmlNodePtr>(a));
            Touch();
            return a;
        }
    }
    return nullptr;
}

HRESULT XmlNode::removeAttribute(BSTR name)
{
    if (m_node->type != XML_ELEMENT_NODE)
        return E_FAIL;
    return RemoveAttributeNamed(ToUtf8(name)) ? S_OK : S_FALSE;
}

HRESULT XmlNode::getAttributeNode(BSTR name, IXMLDOMAttribute** attributeNode)
{
    if (!attributeNode)
        return E_INVALIDARG;
    *attributeNode = nullptr;
    if (m_node->type != XML_ELEMENT_NODE)
        return E_FAIL;
    const std::string wanted = ToUtf8(name);
    for (xmlAttrPtr a = m_node->properties; a; a = a->next) {
        if (QualifiedName(reinterpret_cast<xmlNodePtr>(a)) == wanted) {
            *attributeNode = Wrap(Document(), reinterpret_cast<xmlNodePtr>(a));
            return S_OK;
        }
    }
    return S_FALSE;
}

// Links an attribute to this element, or turns an xmlns attribute into a namespace declaration. An
// attribute of the same qualified name is displaced and, if replaced is given, returned there with
// a reference.
HRESULT XmlNode::SetAttributeNode(XmlNode* attributeWrapper, IXMLDOMNode** replaced)
{
    if (replaced)
        *replaced = nullptr;
    if (m_node->type != XML_ELEMENT_NODE)
        return E_FAIL;
    if (!attributeWrapper || attributeWrapper->m_node->type != XML_ATTRIBUTE_NODE)
        return E_INVALIDARG;
    auto attribute = reinterpret_cast<xmlAttrPtr>(attributeWrapper->m_node);
    // Already on this element, so nothing changes and nothing counts as replaced.
    if (attribute->parent == m_node)
        return S_OK;
    if (attribute->parent)
        return E_FAIL; // belongs to another element
    const std::string name = QualifiedName(reinterpret_cast<xmlNodePtr>(attribute));
    // "xmlns:" has six characters, so "xmlns:dt" gives the prefix "dt". Plain "xmlns" gives an
    // empty one, which libxml2 represents as a null pointer. In this branch the attribute stays
    // unlinked and only its name and text are used.
    if (IsNamespaceDeclaration(name) && !attribute->ns) {
        const std::string href = TextOf(reinterpret_cast<xmlNodePtr>(attribute));
        const std::string prefix = name.size() > 6 ? name.substr(6) : std::string();
        const xmlChar* wantedPrefix = prefix.empty() ? nullptr : X(prefix);
        for (xmlNsPtr ns = m_node->nsDef; ns; ns = ns->next) {
            if (xmlStrEqual(ns->prefix, wantedPrefix)) {
                // The URI is changed in place, so nodes that point at this declaration take on the
                // new URI with it. Having been set explicitly, the declaration no longer counts as
                // implicit.
                xmlFree(const_cast<xmlChar*>(ns->href));
                ns->href = xmlStrdup(X(href));
                Data().implicitNamespaces.erase(ns);
                Touch();
                return S_OK;
            }
        }
        if (!xmlNewNs(m_node, X(href), wantedPrefix))
            return E_FAIL;
        Touch();
        return S_OK;
    }
    if (attribute->doc != m_node->doc) {
        xmlNodePtr copy = xmlDocCopyNode(reinterpret_cast<xmlNodePtr>(attribute), m_node->doc, 1);
        if (!copy)
            return E_OUTOFMEMORY;
        ClearPrivate(copy);
        Adopt(copy);
        attribute = reinterpret_cast<xmlAttrPtr>(copy);
    }
    if (attribute->ns) {
        // A namespace given at creation is declared on the element where it is not in scope.
        xmlNsPtr inScope = xmlSearchNs(m_node->doc, m_node, attribute->ns->prefix);
        // Prefix and URI must both match for the declaration in scope to be used. If the prefix
        // means something else there, it is declared again on this element. xmlNewNs refuses a
        // prefix that this very element already declares, and that ends in E_FAIL.
        if (inScope && xmlStrEqual(inScope->href, attribute->ns->href)) {
            attribute->ns = inScope;
        } else {
            xmlNsPtr declared = xmlNewNs(m_node, attribute->ns->href, attribute->ns->prefix);
            if (!declared)
                return E_FAIL;
            Data().implicitNamespaces.insert(declared);
            attribute->ns = declared;
        }
    }
    xmlAttrPtr existing = nullptr;
    for (xmlAttrPtr a = m_node->properties; a; a = a->next) {
        if (QualifiedName(reinterpret_cast<xmlNodePtr>(a)) == name) {
            existing = a;
            break;
        }
    }
    // LinkAttribute is told which attribute gives way, or null when there is none. The displaced
    // one is then kept as an orphan, so it can still be returned and existing wrappers on it stay
    // valid.
    LinkAttribute(m_node, attribute, existing);
    if (existing)
        AdoptOrphan(reinterpret_cast<xmlNodePtr>(existing));
    Touch();
    if (replaced && existing)
        return ReturnNode(reinterpret_cast<xmlNodePtr>(existing), replaced);
    return S_OK;
}

HRESULT XmlNode::setAttributeNode(IXMLDOMAttribute* DOMAttribute, IXMLDOMAttribute** attributeNode)
{
    IXMLDOMNode* replaced = nullptr;
    const HRESULT hr = SetAttributeNode(FromInterface(DOMAttribute), &replaced);
    // The reference that came with the replaced attribute passes to the caller, or is dropped here
    // when the caller did not ask for it. FromInterface only changes the pointer type and adds no
    // reference.
    if (attributeNode)
        *attributeNode =
            replaced ? static_cast<IXMLDOMAttribute*>(FromInterface(replaced)) : nullptr;
    else if (replaced)
        replaced->Release();
    return hr;
}

HRESULT XmlNode::removeAttributeNode(IXMLDOMAttribute* DOMAttribute,
                                     IXMLDOMAttribute** attributeNode)
{
    if (attributeNode)
        *attributeNode = nullptr;
    XmlNode* attribute = FromInterface(DOMAttribute);
    // Child nodes have this element as parent too, so the type is checked as well.
    if (!attribute || attribute->m_node->parent != m_node
        || attribute->m_node->type != XML_ATTRIBUTE_NODE)
        return E_INVALIDARG;
    xmlUnlinkNode(attribute->m_node);
    AdoptOrphan(attribute->m_node);
    Touch();
    if (attributeNode) {
        attribute->AddRef();
        *attributeNode = attribute;
    }
    return S_OK;
}

HRESULT XmlNode::normalize()
{
    return S_OK;
}

HRESULT XmlNode::get_name(BSTR* attributeName)
{
    return get_nodeName(attributeName);
}

HRESULT XmlNode::get_value(VARIANT* attributeValue)
{
    return get_nodeValue(attributeValue);
}

HRESULT XmlNode::put_value(VARIANT attributeValue)
{
    return put_nodeValue(attributeValue);
}

HRESULT XmlNode::get_data(BSTR* data)
{
    return ReturnText(TextOf(m_node), data);
}

HRESULT XmlNode::put_data(BSTR data)
{
    // Keeps out elements and attributes, whose child nodes xmlNodeSetContent would free and
    // replace, and documents, which have no content of their own.
    if (m_node->type == XML_ELEMENT_NODE || m_node->type == XML_ATTRIBUTE_NODE || IsDocument())
        return E_FAIL;
    xmlNodeSetContent(m_node, X(ToUtf8(data)));
    Touch();
    return S_OK;
}

namespace {

// Offsets and counts of character data are in UTF-16 code units.
bool CheckRange(const std::u16string& text, long offset, long& count)
{
    // count is cut to what is left: with 5 units and offset 3, a count of 10 becomes 2. An offset
    // equal to the length is allowed and leaves a count of 0. A larger offset or a negative
    // argument is refused.
    if (offset < 0 || count < 0 || offset > static_cast<long>(text.size()))
        return false;
    count = std::min<long>(count, static_cast<long>(text.size()) - offset);
    return true;
}

} // namespace

// The length is in UTF-16 units and not in characters or UTF-8 bytes, so a character outside the
// Basic Multilingual Plane counts as 2.
HRESULT XmlNode::get_length(long* dataLength)
{
    if (!dataLength)
        return E_INVALIDARG;
    *dataLength = static_cast<long>(ToUtf16(TextOf(m_node)).size());
    return S_OK;
}

HRESULT XmlNode::substringData(long offset, long count, BSTR* data)
{
    if (!data)
        return E_INVALIDARG;
    const std::u16string text = ToUtf16(TextOf(m_node));
    if (!CheckRange(text, offset, count))
        return E_INVALIDARG;
    *data = SysAllocStringLen(text.data() + offset, static_cast<UINT>(count));
    return *data ? S_OK : E_OUTOFMEMORY;
}

HRESULT XmlNode::appendData(BSTR data)
{
    if (m_node->type == XML_ELEMENT_NODE || m_node->type == XML_ATTRIBUTE_NODE || IsDocument())
        return E_FAIL;
    xmlNodeSetContent(m_node, X(TextOf(m_node) + ToUtf8(data)));
    Touch();
    return S_OK;
}

HRESULT XmlNode::insertData(long offset, BSTR data)
{
    // A count of 0 removes nothing, which makes this a pure insertion. An offset equal to the
    // length appends.
    return replaceData(offset, 0, data);
}

HRESULT XmlNode::deleteData(long offset, long count)
{
    // The null data stands for an empty replacement.
    return replaceData(offset, count, nullptr);
}

HRESULT XmlNode::replaceData(long offset, long count, BSTR data)
{
    if (m_node->type == XML_ELEMENT_NODE || m_node->type == XML_ATTRIBUTE_NODE || IsDocument())
        return E_FAIL;
    std::u16string text = ToUtf16(TextOf(m_node));
    if (!CheckRange(text, offset, count))
        return E_INVALIDARG;
    // With offset 1, count 2 and "X", the text "abcde" becomes "aXde". The edit is made in UTF-16
    // because the offsets are, and the result goes back to libxml2 as UTF-8.
    text.replace(static_cast<std::size_t>(offset), static_cast<std::size_t>(count),
                 data ? std::u16string(data, SysStringLen(data)) : std::u16string());
    xmlNodeSetContent(m_node, X(ToUtf8(text.data(), text.size())));
    Touch();
    return S_OK;
}

HRESULT XmlNode::splitText(long offset, IXMLDOMText** rightHandTextNode)
{
    if (rightHandTextNode)
        *rightHandTextNode = nullptr;
    if (m_node->type != XML_TEXT_NODE && m_node->type != XML_CDATA_SECTION_NODE)
        return E_FAIL;
    const std::u16string text = ToUtf16(TextOf(m_node));
    long count = static_cast<long>(text.size());
    if (!CheckRange(text, offset, count))
        return E_INVALIDARG;
    const std::string left = ToUtf8(text.data(), static_cast<std::size_t>(offset));
    const std::string right = ToUtf8(text.data() + offset, text.size() - offset);
    // Splitting "abcde" at 2 leaves "ab" here and puts "cde" in a new node of the same type. The
    // new node is made before this one is shortened, so a failed allocation leaves the text whole.
    xmlNodePtr node = m_node->type == XML_TEXT_NODE
                          ? xmlNewDocText(m_node->doc, X(right))
                          : xmlNewCDataBlock(m_node->doc, X(right), static_cast<int>(right.size()));
    if (!node)
        return E_OUTOFMEMORY;
    xmlNodeSetContent(m_node, X(left));
    // The right half becomes the next sibling. A node without a parent has no child list to link
    // into, so there the new node becomes an orphan owned by the document.
    if (m_node->parent)
        LinkChild(m_node->parent, node, m_node->next);
    else
        Adopt(node);
    Touch();
    if (!rightHandTextNode)
        return S_OK;
    *rightHandTextNode = static_cast<IXMLDOMCDATASection*>(Wrap(Document(), node));
    return S_OK;
}

HRESULT XmlNode::get_target(BSTR* name)
{
    // libxml2 stores the target of a processing instruction as the node's name.
    return ReturnText(Str(m_node->name), name);
}

} // namespace platform::xml
