/*
 * Declares the COM object that shows a libxml2 node or a whole document through the MSXML DOM
 * interfaces. One class stands for every kind of node, so what a call means depends on the libxml2
 * node behind it. State shared by a tree sits in one DocumentData owned by the document object,
 * which node wrappers reach through Document() and Data(). Code that changes the tree has to call
 * Touch(), because live lists trust their remembered positions while the version stays the same.
 * Wrappers, lists and maps count as holders, and a tree replaced while there are holders is
 * retired, not freed.
 */
#pragma once

#include <msxml2.h>

#include <libxml/tree.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform::xml {

// Private interface through which our objects recognise each other's nodes.
DEFINE_GUID(IID_XmlNodeImpl, 0x6B1E4C21, 0x5A0F, 0x4D7E, 0x9C, 0x31, 0x2E, 0x8A, 0x44, 0x10, 0x7B,
            0xD3);

// Fills in IDispatch for a class that is called through its vtable: no type information, no names,
// no Invoke. The interfaces each derive from IDispatch, so a class with several of them has
// several IDispatch bases; one set of overrides in the final class answers for them all.
#define PLATFORM_XML_NO_DISPATCH                                                                   \
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override                             \
    {                                                                                              \
        if (pctinfo)                                                                               \
            *pctinfo = 0;                                                                          \
        return S_OK;                                                                               \
    }                                                                                              \
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override                        \
    {                                                                                              \
        return E_NOTIMPL;                                                                          \
    }                                                                                              \
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override       \
    {                                                                                              \
        return E_NOTIMPL;                                                                          \
    }                                                                                              \
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,            \
                                     EXCEPINFO*, UINT*) override                                   \
    {                                                                                              \
        return E_NOTIMPL;                                                                          \
    }

// Passed by value into XmlParseError, so an error object already handed out keeps its values when
// a later load fills in new ones.
struct ParseErrorInfo
{
    // The numbers are long because the error object's getters hand them out unconverted; the
    // strings become BSTRs when they are read.
    long code = 0;
    std::string reason;
    std::string sourceText;
    std::string url;
    long line = 0;
    long linePosition = 0;
    long filePosition = 0;
};

// What only the document object holds. libxml2 trees are never freed while a wrapper, list
// or map may still point into them: detached nodes wait here until the document goes.
struct DocumentData
{
    // The xmlDoc that the document object also holds as its m_node, so the two have to change
    // together. A live list of the document's children copies that pointer when it is made and
    // goes on walking the old tree after a load.
    xmlDocPtr current = nullptr;
    std::vector<xmlDocPtr> retired;                  // replaced by a load while nodes were held
    // A set, so adopting a node that is already here leaves one entry and one later free. A node
    // linked back into a tree belongs to that tree again.
    std::unordered_set<xmlNodePtr> orphans;          // created or removed; freed if still detached
    // libxml2 normally keeps a namespace record in the nsDef list of an element, which frees it.
    // An attribute without an element has no such owner, so its record needs this one.
    std::vector<xmlNsPtr> looseNamespaces;           // of attributes made outside any element
    std::unordered_set<xmlNsPtr> implicitNamespaces; // declared by us, written only if needed
    // Keyed by address, with the attribute cast to xmlNodePtr. An entry must not outlive its
    // attribute, since a new node may be allocated at the same address and would take over the
    // type.
    std::unordered_map<xmlNodePtr, std::string> attributeTypes; // data types of attributes
    // Goes up and down in pairs; a missed decrease would make the trees look held for as long as
    // the document lives.
    long holders = 0;                                           // wrappers, lists and maps alive
    // Readers compare it for equality alone. A list that cached item 5 at version 7 drops that
    // position once the version is 8 and walks again from the first child.
    unsigned long version = 0; // bumped by every change of the tree
    ParseErrorInfo parseError;
    std::string url;
    std::string selectionNamespaces;
    // These switches are C++ bools, while the interface speaks VARIANT_BOOL, where true is -1.
    // Their getters and setters have to convert, as a bool copied straight out would arrive as 1.
    bool async = true;
    bool validateOnParse = true;
    bool resolveExternals = false;
    bool preserveWhiteSpace = false;
};

/// The COM face of one libxml2 node, or of a document. At most one wrapper exists per node
/// (found through the node's _private); each holds a reference on its document object.
class XmlNode final : public IXMLDOMDocument2,
                      public IXMLDOMElement,
                      public IXMLDOMAttribute,
                      public IXMLDOMCDATASection,
                      public IXMLDOMComment,
                      public IXMLDOMProcessingInstruction,
                      public IXMLDOMDocumentFragment
{
public:
    /// A new document object with an empty tree; one reference for the caller.
    static XmlNode* NewDocument();
    /// The wrapper of node, AddRef'd; node belongs to document's trees.
    static XmlNode* Wrap(XmlNode* document, xmlNodePtr node);
    /// Our object behind a node interface, or null for a foreign one (no reference added).
    static XmlNode* FromInterface(IUnknown* node);

    // The class has one IXMLDOMNode base for each interface it derives from, so a direct cast
    // would be ambiguous. Going through IXMLDOMElement picks the same base each time, which keeps
    // the pointers handed out for one node equal.
    IXMLDOMNode* AsNode() { return static_cast<IXMLDOMElement*>(this); }
    // Borrowed: the pointer keeps nothing alive, so whoever stores it needs a reference on the
    // document and a place among the holders, as XmlNodeList has. For a document object it is an
    // xmlDoc seen as a node; the two structs share their leading fields, children and siblings
    // included.
    xmlNodePtr Node() const { return m_node; }
    // Works on the document object and on its nodes alike. No reference is added, so a caller that
    // keeps the result must AddRef it.
    XmlNode* Document() { return m_document ? m_document : this; }
    // Goes through Document() because m_data is null in the wrapper of a plain node.
    DocumentData& Data() { return *Document()->m_data; }
    // Due after each insertion, removal or replacement. Without it a live list would go on from a
    // node that may have been unlinked, and would report its old length.
    void Touch() { ++Data().version; }
    // Separate from AddRef: the reference keeps the document object alive, while the holder count
    // tells it that raw node pointers into its trees are in use.
    void AddHolder() { ++Data().holders; }
    // Has to come before the holder releases the document, since that Release may destroy the
    // object which keeps the count.
    void RemoveHolder() { --Data().holders; }
    // For a node that no tree owns, whether just made or just unlinked. The document then becomes
    // responsible for freeing it.
    void AdoptOrphan(xmlNodePtr node) { Data().orphans.insert(node); }
    /// Hands out *out (AddRef'd) or null with S_FALSE.
    HRESULT ReturnNode(xmlNodePtr node, IXMLDOMNode** out);
    /// Replaces the tree with text parsed as UTF-8 (or as the bytes declare, from a file).
    bool LoadText(const std::string& bytes, bool fromFile, const std::string& url);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    // Counts this wrapper alone. The document is kept alive by the one reference that each node
    // wrapper holds on it, however many references the wrapper itself has.
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    PLATFORM_XML_NO_DISPATCH

    // IXMLDOMNode
    HRESULT STDMETHODCALLTYPE get_nodeName(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_nodeValue(VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE put_nodeValue(VARIANT value) override;
    // libxml2 and the DOM agree on the numbers of elements, attributes, text and comments (1, 2,
    // 3, 8), but libxml2 gives a parsed DTD 14 where the DOM's document type is 10. The libxml2
    // type therefore cannot be passed on for every node.
    HRESULT STDMETHODCALLTYPE get_nodeType(DOMNodeType* type) override;
    // In libxml2 an attribute has its element as parent and its neighbours as prev and next;
    // LinkAttribute sets all three. In the DOM an attribute has neither parent nor siblings, so
    // these fields cannot be handed out unchecked for an attribute.
    HRESULT STDMETHODCALLTYPE get_parentNode(IXMLDOMNode** parent) override;
    HRESULT STDMETHODCALLTYPE get_childNodes(IXMLDOMNodeList** childList) override;
    HRESULT STDMETHODCALLTYPE get_firstChild(IXMLDOMNode** firstChild) override;
    HRESULT STDMETHODCALLTYPE get_lastChild(IXMLDOMNode** lastChild) override;
    HRESULT STDMETHODCALLTYPE get_previousSibling(IXMLDOMNode** previousSibling) override;
    HRESULT STDMETHODCALLTYPE get_nextSibling(IXMLDOMNode** nextSibling) override;
    // libxml2 keeps xmlns declarations in the element's nsDef list, apart from its properties,
    // whereas MSXML shows them as attributes too.
    HRESULT STDMETHODCALLTYPE get_attributes(IXMLDOMNamedNodeMap** attributeMap) override;
    // newChild may be any implementation of the interface. FromInterface tells our nodes, which
    // have a libxml2 node to link, from foreign ones, which have none.
    HRESULT STDMETHODCALLTYPE insertBefore(IXMLDOMNode* newChild, VARIANT refChild,
                                           IXMLDOMNode** outNewChild) override;
    HRESULT STDMETHODCALLTYPE replaceChild(IXMLDOMNode* newChild, IXMLDOMNode* oldChild,
                                           IXMLDOMNode** outOldChild) override;
    HRESULT STDMETHODCALLTYPE removeChild(IXMLDOMNode* childNode, IXMLDOMNode** oldChild) override;
    HRESULT STDMETHODCALLTYPE appendChild(IXMLDOMNode* newChild,
                                          IXMLDOMNode** outNewChild) override;
    HRESULT STDMETHODCALLTYPE hasChildNodes(VARIANT_BOOL* hasChild) override;
    HRESULT STDMETHODCALLTYPE get_ownerDocument(IXMLDOMDocument** DOMDocument) override;
    HRESULT STDMETHODCALLTYPE cloneNode(VARIANT_BOOL deep, IXMLDOMNode** cloneRoot) override;
    HRESULT STDMETHODCALLTYPE get_nodeTypeString(BSTR* nodeType) override;
    HRESULT STDMETHODCALLTYPE get_text(BSTR* text) override;
    HRESULT STDMETHODCALLTYPE put_text(BSTR text) override;
    HRESULT STDMETHODCALLTYPE get_specified(VARIANT_BOOL* isSpecified) override;
    HRESULT STDMETHODCALLTYPE get_definition(IXMLDOMNode** definitionNode) override;
    HRESULT STDMETHODCALLTYPE get_nodeTypedValue(VARIANT* typedValue) override;
    HRESULT STDMETHODCALLTYPE put_nodeTypedValue(VARIANT typedValue) override;
    HRESULT STDMETHODCALLTYPE get_dataType(VARIANT* dataTypeName) override;
    HRESULT STDMETHODCALLTYPE put_dataType(BSTR dataTypeName) override;
    HRESULT STDMETHODCALLTYPE get_xml(BSTR* xmlString) override;
    HRESULT STDMETHODCALLTYPE transformNode(IXMLDOMNode* stylesheet, BSTR* xmlString) override;
    // Query results make a fixed XmlNodeList: it keeps the nodes found, in their order, whatever
    // happens to the tree later, unlike the live list of a node's children.
    HRESULT STDMETHODCALLTYPE selectNodes(BSTR queryString, IXMLDOMNodeList** resultList) override;
    HRESULT STDMETHODCALLTYPE selectSingleNode(BSTR queryString, IXMLDOMNode** resultNode) override;
    HRESULT STDMETHODCALLTYPE get_parsed(VARIANT_BOOL* isParsed) override;
    HRESULT STDMETHODCALLTYPE get_namespaceURI(BSTR* namespaceURI) override;
    HRESULT STDMETHODCALLTYPE get_prefix(BSTR* prefixString) override;
    HRESULT STDMETHODCALLTYPE get_baseName(BSTR* nameString) override;
    HRESULT STDMETHODCALLTYPE transformNodeToObject(IXMLDOMNode* stylesheet,
                                                    VARIANT outputObject) override;

    // IXMLDOMDocument, IXMLDOMDocument2
    HRESULT STDMETHODCALLTYPE get_doctype(IXMLDOMDocumentType** documentType) override;
    HRESULT STDMETHODCALLTYPE get_implementation(IXMLDOMImplementation** impl) override;
    HRESULT STDMETHODCALLTYPE get_documentElement(IXMLDOMElement** DOMElement) override;
    HRESULT STDMETHODCALLTYPE putref_documentElement(IXMLDOMElement* DOMElement) override;
    HRESULT STDMETHODCALLTYPE createElement(BSTR tagName, IXMLDOMElement** element) override;
    HRESULT STDMETHODCALLTYPE createDocumentFragment(IXMLDOMDocumentFragment** docFrag) override;
    HRESULT STDMETHODCALLTYPE createTextNode(BSTR data, IXMLDOMText** text) override;
    HRESULT STDMETHODCALLTYPE createComment(BSTR data, IXMLDOMComment** comment) override;
    HRESULT STDMETHODCALLTYPE createCDATASection(BSTR data, IXMLDOMCDATASection** cdata) override;
    HRESULT STDMETHODCALLTYPE
    createProcessingInstruction(BSTR target, BSTR data, IXMLDOMProcessingInstruction** pi) override;
    HRESULT STDMETHODCALLTYPE createAttribute(BSTR name, IXMLDOMAttribute** attribute) override;
    HRESULT STDMETHODCALLTYPE createEntityReference(BSTR name,
                                                    IXMLDOMEntityReference** entityRef) override;
    HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR tagName,
                                                   IXMLDOMNodeList** resultList) override;
    HRESULT STDMETHODCALLTYPE createNode(VARIANT type, BSTR name, BSTR namespaceURI,
                                         IXMLDOMNode** node) override;
    HRESULT STDMETHODCALLTYPE nodeFromID(BSTR idString, IXMLDOMNode** node) override;
    HRESULT STDMETHODCALLTYPE load(VARIANT xmlSource, VARIANT_BOOL* isSuccessful) override;
    HRESULT STDMETHODCALLTYPE get_readyState(long* value) override;
    HRESULT STDMETHODCALLTYPE get_parseError(IXMLDOMParseError** errorObj) override;
    HRESULT STDMETHODCALLTYPE get_url(BSTR* urlString) override;
    HRESULT STDMETHODCALLTYPE get_async(VARIANT_BOOL* isAsync) override;
    HRESULT STDMETHODCALLTYPE put_async(VARIANT_BOOL isAsync) override;
    HRESULT STDMETHODCALLTYPE abort() override;
    // A BSTR is already decoded, so an encoding named in its XML declaration says nothing about
    // the bytes that get parsed. This is why LoadText is told whether its bytes come from a file.
    HRESULT STDMETHODCALLTYPE loadXML(BSTR bstrXML, VARIANT_BOOL* isSuccessful) override;
    HRESULT STDMETHODCALLTYPE save(VARIANT destination) override;
    HRESULT STDMETHODCALLTYPE get_validateOnParse(VARIANT_BOOL* isValidating) override;
    HRESULT STDMETHODCALLTYPE put_validateOnParse(VARIANT_BOOL isValidating) override;
    HRESULT STDMETHODCALLTYPE get_resolveExternals(VARIANT_BOOL* isResolving) override;
    HRESULT STDMETHODCALLTYPE put_resolveExternals(VARIANT_BOOL isResolving) override;
    HRESULT STDMETHODCALLTYPE get_preserveWhiteSpace(VARIANT_BOOL* isPreserving) override;
    HRESULT STDMETHODCALLTYPE put_preserveWhiteSpace(VARIANT_BOOL isPreserving) override;
    HRESULT STDMETHODCALLTYPE put_onreadystatechange(VARIANT sink) override;
    HRESULT STDMETHODCALLTYPE put_ondataavailable(VARIANT sink) override;
    HRESULT STDMETHODCALLTYPE put_ontransformnode(VARIANT sink) override;
    HRESULT STDMETHODCALLTYPE get_namespaces(IXMLDOMSchemaCollection** collection) override;
    HRESULT STDMETHODCALLTYPE get_schemas(VARIANT* otherCollection) override;
    HRESULT STDMETHODCALLTYPE putref_schemas(VARIANT otherCollection) override;
    HRESULT STDMETHODCALLTYPE validate(IXMLDOMParseError** errorObj) override;
    HRESULT STDMETHODCALLTYPE setProperty(BSTR name, VARIANT value) override;
    HRESULT STDMETHODCALLTYPE getProperty(BSTR name, VARIANT* value) override;

    // IXMLDOMElement
    HRESULT STDMETHODCALLTYPE get_tagName(BSTR* tagName) override;
    HRESULT STDMETHODCALLTYPE getAttribute(BSTR name, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE setAttribute(BSTR name, VARIANT value) override;
    HRESULT STDMETHODCALLTYPE removeAttribute(BSTR name) override;
    HRESULT STDMETHODCALLTYPE getAttributeNode(BSTR name,
                                               IXMLDOMAttribute** attributeNode) override;
    // Takes a COM pointer. SetAttributeNode, which differs from it in the first letter alone,
    // takes our own wrapper, so the pointer has to be resolved before one can use the other.
    HRESULT STDMETHODCALLTYPE setAttributeNode(IXMLDOMAttribute* DOMAttribute,
                                               IXMLDOMAttribute** attributeNode) override;
    HRESULT STDMETHODCALLTYPE removeAttributeNode(IXMLDOMAttribute* DOMAttribute,
                                                  IXMLDOMAttribute** attributeNode) override;
    HRESULT STDMETHODCALLTYPE normalize() override;

    // IXMLDOMAttribute
    HRESULT STDMETHODCALLTYPE get_name(BSTR* attributeName) override;
    HRESULT STDMETHODCALLTYPE get_value(VARIANT* attributeValue) override;
    HRESULT STDMETHODCALLTYPE put_value(VARIANT attributeValue) override;

    // IXMLDOMCharacterData, IXMLDOMText, IXMLDOMProcessingInstruction
    HRESULT STDMETHODCALLTYPE get_data(BSTR* data) override;
    // Character data and processing instructions both declare get_data and put_data with the same
    // signatures, so this one pair answers for text, CDATA, comments and instructions.
    HRESULT STDMETHODCALLTYPE put_data(BSTR data) override;
    HRESULT STDMETHODCALLTYPE get_length(long* dataLength) override;
    HRESULT STDMETHODCALLTYPE substringData(long offset, long count, BSTR* data) override;
    HRESULT STDMETHODCALLTYPE appendData(BSTR data) override;
    HRESULT STDMETHODCALLTYPE insertData(long offset, BSTR data) override;
    HRESULT STDMETHODCALLTYPE deleteData(long offset, long count) override;
    HRESULT STDMETHODCALLTYPE replaceData(long offset, long count, BSTR data) override;
    HRESULT STDMETHODCALLTYPE splitText(long offset, IXMLDOMText** rightHandTextNode) override;
    HRESULT STDMETHODCALLTYPE get_target(BSTR* name) override;

    /// Sets an attribute node into this element, replacing one of the same name in its place.
    HRESULT SetAttributeNode(XmlNode* attribute, IXMLDOMNode** replaced);
    /// Detaches the attribute of that qualified name; null when there is none.
    xmlAttrPtr RemoveAttributeNamed(const std::string& name);

private:
    // Private, so that objects come from NewDocument and Wrap. A wrapper made elsewhere for a node
    // that already has one would break the rule of one wrapper per node.
    XmlNode(XmlNode* document, xmlNodePtr node);
    // Private because objects end through Release; a wrapper on the stack or deleted directly
    // would ignore references still held by callers.
    ~XmlNode();

    // Goes by the data, not by the node type: m_data is set in exactly the objects whose
    // m_document is null.
    bool IsDocument() const { return m_data != nullptr; }
    // An entity reference's child is the entity and a DTD's are declarations: not DOM children.
    bool ExposesChildren() const
    {
        // The entity behind a reference belongs to the DTD and has the DTD as its parent. A walk
        // that went down into it would climb back up through the DTD and not through the
        // reference.
        return m_node->type != XML_ENTITY_REF_NODE && m_node->type != XML_DTD_NODE;
    }
    /// A new detached node of this document, kept among the orphans.
    xmlNodePtr Adopt(xmlNodePtr node);
    // out is untyped, so riid must name the interface that the caller's pointer really has, such
    // as IID_IXMLDOMText for an IXMLDOMText**.
    HRESULT CreateAndReturn(xmlNodePtr node, REFIID riid, void** out);
    HRESULT InsertNode(XmlNode* child, xmlNodePtr before, IXMLDOMNode** outNewChild);
    void SetChildrenText(const std::string& text);
    std::string DataType();
    // Returns a new tree and reports through error; the document shows that tree once ReplaceTree
    // has installed it.
    xmlDocPtr ParseText(const std::string& bytes, bool fromFile, ParseErrorInfo& error);
    void ReplaceTree(xmlDocPtr doc);

    // Starts at 1 for the creator. A factory that calls QueryInterface and then Release leaves the
    // caller with one reference, or destroys the object if the interface was refused.
    std::atomic<ULONG> m_refs{1};
    // References run from node to document. The way back is the node's _private, a plain pointer
    // that counts nothing, so the two do not keep each other alive.
    XmlNode* m_document;                  // null for the document object itself
    xmlNodePtr m_node;                    // for the document object: its current xmlDoc
    std::unique_ptr<DocumentData> m_data; // the document object's only
};

} // namespace platform::xml
