// The document side of XmlNode: creating nodes, loading, saving and transforming.
#include "XmlConvert.h"
#include "XmlNode.h"
#include "XmlParseError.h"
#include "XmlTree.h"
#include "XmlWriter.h"

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <libxml/parser.h>
#include <libxslt/extensions.h>
#include <libxslt/extra.h>
#include <libxslt/imports.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace platform::xml {

namespace {

constexpr long kResourceNotFound = static_cast<long>(static_cast<LONG>(0x800C0005));
constexpr long kParseErrorBase = static_cast<long>(static_cast<LONG>(0xC00CE000));

std::string Upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

enum class Form { Utf8, Utf16LE, Utf16BE };

Form FormOf(const std::string& bytes, std::size_t& skip)
{
    skip = 0;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        skip = 3;
        return Form::Utf8;
    }
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        skip = 2;
        return Form::Utf16LE;
    }
    if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') {
        skip = 2;
        return Form::Utf16BE;
    }
    if (bytes.size() >= 2 && bytes[0] != '\0' && bytes[1] == '\0')
        return Form::Utf16LE;
    if (bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] != '\0')
        return Form::Utf16BE;
    return Form::Utf8;
}

// The XML declaration's data ("version="1.0" encoding="UTF-8""), when the text opens with one.
std::optional<std::string> DeclarationOf(const std::string& bytes)
{
    std::size_t at = 0;
    const Form form = FormOf(bytes, at);
    const std::size_t step = form == Form::Utf8 ? 1 : 2;
    std::string ascii;
    for (; at + step <= bytes.size() && ascii.size() < 512; at += step) {
        const unsigned char low = form == Form::Utf16BE ? bytes[at + 1] : bytes[at];
        const unsigned char high = form == Form::Utf8      ? 0
                                   : form == Form::Utf16BE ? bytes[at]
                                                           : bytes[at + 1];
        if (high != 0 || low >= 0x80)
            break;
        ascii += static_cast<char>(low);
        if (ascii.size() >= 2 && ascii.compare(ascii.size() - 2, 2, "?>") == 0)
            break;
    }
    if (ascii.size() < 8 || ascii.compare(0, 5, "<?xml") != 0
        || !(ascii[5] == ' ' || ascii[5] == '\t' || ascii[5] == '\r' || ascii[5] == '\n')
        || ascii.compare(ascii.size() - 2, 2, "?>") != 0)
        return std::nullopt;
    std::string data = ascii.substr(6, ascii.size() - 8);
    const auto first = data.find_first_not_of(" \t\r\n");
    const auto last = data.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : data.substr(first, last - first + 1);
}

std::string LineOf(const std::string& text, long line, long& lineStart)
{
    std::size_t begin = 0;
    for (long i = 1; i < line && begin != std::string::npos; ++i) {
        begin = text.find('\n', begin);
        if (begin != std::string::npos)
            ++begin;
    }
    if (begin == std::string::npos || begin > text.size()) {
        lineStart = 0;
        return {};
    }
    lineStart = static_cast<long>(begin);
    auto end = text.find('\n', begin);
    if (end == std::string::npos)
        end = text.size();
    if (end > begin && text[end - 1] == '\r')
        --end;
    std::string result = text.substr(begin, std::min<std::size_t>(end - begin, 4096));
    return IsValidUtf8(result) ? result : ToUtf8(ToUtf16(result).data(), ToUtf16(result).size());
}

void DropWhiteSpace(xmlDocPtr doc)
{
    std::vector<xmlNodePtr> blanks;
    xmlNodePtr root = reinterpret_cast<xmlNodePtr>(doc);
    xmlNodePtr node = root->children;
    while (node) {
        if (node->type == XML_TEXT_NODE
            && IsWhiteSpace(
                reinterpret_cast<const char*>(node->content ? node->content : BAD_CAST ""))) {
            if (xmlNodeGetSpacePreserve(node->parent) != 1)
                blanks.push_back(node);
        } else if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node && !node->next) {
            node = node->parent;
            if (node == root)
                node = nullptr;
        }
        if (node)
            node = node->next;
    }
    for (xmlNodePtr blank : blanks) {
        xmlUnlinkNode(blank);
        xmlFreeNode(blank);
    }
}

void RefuseEntityDeclaration(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*,
                             xmlChar*)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    parser->wellFormed = 0; // so the read gives no document
    xmlStopParser(parser);
}

// Transformations see the document without our declaration node, as the parser would give it.
void DropDeclaration(xmlDocPtr doc)
{
    xmlNodePtr node = doc->children;
    while (node) {
        xmlNodePtr next = node->next;
        if (node->type == XML_PI_NODE && xmlStrEqual(node->name, BAD_CAST "xml")) {
            xmlUnlinkNode(node);
            xmlFreeNode(node);
        }
        node = next;
    }
}

// A document of its own holding a copy of the node (the whole tree for a document).
xmlDocPtr CopyAsDocument(xmlNodePtr node, xmlDocPtr current)
{
    xmlDocPtr copy = nullptr;
    if (node->type == XML_DOCUMENT_NODE) {
        copy = xmlCopyDoc(current, 1);
    } else if (node->type != XML_ATTRIBUTE_NODE) {
        copy = xmlNewDoc(BAD_CAST "1.0");
        xmlNodePtr tree = copy ? xmlDocCopyNode(node, copy, 1) : nullptr;
        if (tree) {
            if (tree->type == XML_DOCUMENT_FRAG_NODE) {
                while (tree->children) {
                    xmlNodePtr child = tree->children;
                    xmlUnlinkNode(child);
                    LinkChild(reinterpret_cast<xmlNodePtr>(copy), child, nullptr);
                }
                xmlFreeNode(tree);
            } else {
                LinkChild(reinterpret_cast<xmlNodePtr>(copy), tree, nullptr);
            }
        }
    }
    if (copy) {
        ClearPrivate(reinterpret_cast<xmlNodePtr>(copy));
        DropDeclaration(copy);
    }
    return copy;
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Characters the encoding lacks are written as character references.
std::optional<std::string> Encode(const std::string& utf8, const std::string& encoding)
{
    const std::string name = Upper(encoding);
    if (name.empty() || name == "UTF-8" || name == "UTF8")
        return utf8;
    if (name == "UTF-16" || name == "UCS-2" || name == "UNICODE" || name == "UTF-16LE") {
        const std::u16string wide = ToUtf16(utf8);
        std::string out = name == "UTF-16LE" ? "" : "\xFF\xFE";
        for (const char16_t c : wide) {
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>(c >> 8);
        }
        return out;
    }
    iconv_t converter = iconv_open(encoding.c_str(), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out;
    std::vector<char> buffer(4096);
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        if (result != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // One character the target cannot hold: a reference instead, then on.
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(*in);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        length = std::min(length, inLeft);
        const std::u16string wide = ToUtf16(std::string_view(in, length));
        char32_t c = wide.empty() ? 0xFFFD : wide[0];
        if (wide.size() == 2)
            c = 0x10000 + ((wide[0] - 0xD800) << 10) + (wide[1] - 0xDC00);
        char reference[16];
        std::snprintf(reference, sizeof reference, "&#%u;", static_cast<unsigned>(c));
        std::string ascii = reference;
        char* refIn = ascii.data();
        std::size_t refLeft = ascii.size();
        outPtr = buffer.data();
        outLeft = buffer.size();
        iconv(converter, &refIn, &refLeft, &outPtr, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        in += length;
        inLeft -= length;
    }
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    iconv(converter, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer.data(), buffer.size() - outLeft);
    iconv_close(converter);
    return out;
}

std::optional<std::string> PathOf(const VARIANT& value)
{
    const VARIANT* v = &value;
    if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal)
        v = v->pvarVal;
    std::string path;
    if (v->vt == VT_BSTR)
        path = ToUtf8(v->bstrVal);
    else if (v->vt == (VT_BSTR | VT_BYREF) && v->pbstrVal)
        path = ToUtf8(*v->pbstrVal);
    else
        return std::nullopt;
    if (path.rfind("file://", 0) == 0)
        path.erase(0, 7);
    // Paths written on Windows use backslashes.
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

} // namespace

xmlDocPtr XmlNode::ParseText(const std::string& bytes, bool fromFile, ParseErrorInfo& error)
{
    error = ParseErrorInfo();
    auto fail = [&](long code, const std::string& reason) -> xmlDocPtr {
        error.code = code;
        error.reason = reason;
        return nullptr;
    };
    if (bytes.empty())
        return fail(kParseErrorBase + XML_ERR_DOCUMENT_EMPTY, "Document is empty");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return fail(kParseErrorBase + XML_ERR_NO_MEMORY, "Document is too large");
    const auto declaration = DeclarationOf(bytes);
    const char* encoding = nullptr;
    int options = XML_PARSE_NONET | XML_PARSE_NOWARNING;
    if (!fromFile) {
        encoding = "UTF-8";
        options |= XML_PARSE_IGNORE_ENC; // the text is already decoded
    } else {
        std::size_t skip = 0;
        const bool declared = declaration && !PseudoAttribute(*declaration, "encoding").empty();
        const Form form = FormOf(bytes, skip);
        if (form == Form::Utf8 && skip == 0 && !declared && !IsValidUtf8(bytes))
            encoding = "WINDOWS-1252"; // 8-bit text saved on Windows
        else if (form == Form::Utf16LE && skip == 0)
            encoding = "UTF-16LE"; // the parser detects it without a mark only before "<?"
        else if (form == Form::Utf16BE && skip == 0)
            encoding = "UTF-16BE";
    }
    SilenceLibxml();
    // The parser's limits (text of 10 MB, nesting of 256) are too tight for maps with large
    // pictures, but lifting them also lifts its guard against entities that expand without
    // end. So a document past the limits is read again with them lifted and with no entity
    // declarations allowed, which stored maps never have.
    auto read = [&](bool huge) -> std::pair<xmlDocPtr, xmlParserCtxtPtr> {
        xmlParserCtxtPtr context = xmlNewParserCtxt();
        if (!context)
            return {nullptr, nullptr};
        if (huge && context->sax)
            context->sax->entityDecl = RefuseEntityDeclaration;
        xmlDocPtr doc = xmlCtxtReadMemory(context, bytes.data(), static_cast<int>(bytes.size()),
                                          nullptr, encoding, options | (huge ? XML_PARSE_HUGE : 0));
        return {doc, context};
    };
    auto [doc, context] = read(false);
    if (!context)
        return fail(kParseErrorBase + XML_ERR_NO_MEMORY, "Out of memory");
    if (!doc) {
        auto [hugeDoc, hugeContext] = read(true);
        if (hugeDoc) {
            xmlFreeParserCtxt(context);
            doc = hugeDoc;
            context = hugeContext;
        } else if (hugeContext) {
            xmlFreeParserCtxt(hugeContext);
        }
    }
    if (!doc) {
        const xmlError* last = xmlCtxtGetLastError(context);
        const int code = last && last->code ? last->code : XML_ERR_INTERNAL_ERROR;
        std::string reason = last && last->message ? last->message : "The document is not XML";
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r'))
            reason.pop_back();
        error.code = kParseErrorBase + (code & 0xFFF);
        error.reason = reason;
        error.line = last ? last->line : 0;
        error.linePosition = last ? last->int2 : 0;
        long lineStart = 0;
        if (error.line > 0) {
            error.sourceText = LineOf(bytes, error.line, lineStart);
            error.filePosition = lineStart + std::max(0L, error.linePosition - 1);
        }
        xmlFreeParserCtxt(context);
        return nullptr;
    }
    xmlFreeParserCtxt(context);
    if (declaration) {
        xmlNodePtr node = xmlNewDocPI(doc, BAD_CAST "xml", X(*declaration));
        if (node)
            LinkChild(reinterpret_cast<xmlNodePtr>(doc), node, doc->children);
    }
    if (!Data().preserveWhiteSpace)
        DropWhiteSpace(doc);
    return doc;
}

void XmlNode::ReplaceTree(xmlDocPtr doc)
{
    DocumentData& data = Data();
    // The object itself is a holder too.
    if (data.holders == 0) {
        std::vector<xmlNodePtr> detached;
        for (xmlNodePtr node : data.orphans) {
            if (!node->parent)
                detached.push_back(node);
        }
        for (xmlNodePtr node : detached)
            xmlFreeNode(node);
        for (xmlDocPtr retired : data.retired)
            xmlFreeDoc(retired);
        xmlFreeDoc(data.current);
        for (xmlNsPtr ns : data.looseNamespaces)
            xmlFreeNs(ns);
        data.orphans.clear();
        data.retired.clear();
        data.looseNamespaces.clear();
        data.implicitNamespaces.clear();
        data.attributeTypes.clear();
    } else {
        data.retired.push_back(data.current);
    }
    data.current = doc;
    m_node = reinterpret_cast<xmlNodePtr>(doc);
    Touch();
}

bool XmlNode::LoadText(const std::string& bytes, bool fromFile, const std::string& url)
{
    ParseErrorInfo error;
    xmlDocPtr doc = ParseText(bytes, fromFile, error);
    error.url = url;
    Data().parseError = error;
    Data().url = url;
    if (!doc)
        doc = xmlNewDoc(BAD_CAST "1.0");
    if (!doc)
        return false;
    ReplaceTree(doc);
    return error.code == 0;
}

HRESULT XmlNode::get_doctype(IXMLDOMDocumentType** documentType)
{
    if (!documentType)
        return E_INVALIDARG;
    *documentType = nullptr;
    return S_FALSE;
}

HRESULT XmlNode::get_implementation(IXMLDOMImplementation** impl)
{
    if (impl)
        *impl = nullptr;
    return E_NOTIMPL;
}

HRESULT XmlNode::get_documentElement(IXMLDOMElement** DOMElement)
{
    if (!DOMElement)
        return E_INVALIDARG;
    *DOMElement = nullptr;
    for (xmlNodePtr node = m_node->children; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            *DOMElement = Wrap(this, node);
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT XmlNode::putref_documentElement(IXMLDOMElement* DOMElement)
{
    xmlNodePtr old = nullptr;
    for (xmlNodePtr node = m_node->children; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE)
            old = node;
    }
    if (!DOMElement) {
        if (old) {
            xmlUnlinkNode(old);
            AdoptOrphan(old);
            Touch();
        }
        return S_OK;
    }
    XmlNode* element = FromInterface(DOMElement);
    if (!element || element->m_node->type != XML_ELEMENT_NODE)
        return E_INVALIDARG;
    if (!old)
        return InsertNode(element, nullptr, nullptr);
    XmlNode* oldRoot = Wrap(this, old);
    const HRESULT hr = replaceChild(element->AsNode(), oldRoot->AsNode(), nullptr);
    oldRoot->Release();
    return hr;
}

HRESULT XmlNode::createElement(BSTR tagName, IXMLDOMElement** element)
{
    const std::string name = ToUtf8(tagName);
    if (name.empty())
        return E_INVALIDARG;
    return CreateAndReturn(xmlNewDocNode(Data().current, nullptr, X(name), nullptr),
                           IID_IXMLDOMElement, reinterpret_cast<void**>(element));
}

HRESULT XmlNode::createDocumentFragment(IXMLDOMDocumentFragment** docFrag)
{
    return CreateAndReturn(xmlNewDocFragment(Data().current), IID_IXMLDOMDocumentFragment,
                           reinterpret_cast<void**>(docFrag));
}

HRESULT XmlNode::createTextNode(BSTR data, IXMLDOMText** text)
{
    return CreateAndReturn(xmlNewDocText(Data().current, X(ToUtf8(data))), IID_IXMLDOMText,
                           reinterpret_cast<void**>(text));
}

HRESULT XmlNode::createComment(BSTR data, IXMLDOMComment** comment)
{
    return CreateAndReturn(xmlNewDocComment(Data().current, X(ToUtf8(data))), IID_IXMLDOMComment,
                           reinterpret_cast<void**>(comment));
}

HRESULT XmlNode::createCDATASection(BSTR data, IXMLDOMCDATASection** cdata)
{
    const std::string text = ToUtf8(data);
    return CreateAndReturn(xmlNewCDataBlock(Data().current, X(text), static_cast<int>(text.size())),
                           IID_IXMLDOMCDATASection, reinterpret_cast<void**>(cdata));
}

HRESULT XmlNode::createProcessingInstruction(BSTR target, BSTR data,
                                             IXMLDOMProcessingInstruction** pi)
{
    const std::string name = ToUtf8(target);
    if (name.empty())
        return E_INVALIDARG;
    return CreateAndReturn(xmlNewDocPI(Data().current, X(name), X(ToUtf8(data))),
                           IID_IXMLDOMProcessingInstruction, reinterpret_cast<void**>(pi));
}

HRESULT XmlNode::createAttribute(BSTR name, IXMLDOMAttribute** attribute)
{
    const std::string text = ToUtf8(name);
    if (text.empty())
        return E_INVALIDARG;
    return CreateAndReturn(reinterpret_cast<xmlNodePtr>(NewAttribute(Data().current, text, "")),
                           IID_IXMLDOMAttribute, reinterpret_cast<void**>(attribute));
}

HRESULT XmlNode::createEntityReference(BSTR name, IXMLDOMEntityReference** entityRef)
{
    if (entityRef)
        *entityRef = nullptr;
    return E_NOTIMPL;
}

HRESULT XmlNode::createNode(VARIANT type, BSTR name, BSTR namespaceURI, IXMLDOMNode** node)
{
    if (!node)
        return E_INVALIDARG;
    *node = nullptr;
    long kind = 0;
    const auto typeText = VariantToText(type);
    if (!typeText)
        return E_INVALIDARG;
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
    kind = std::strtol(typeText->c_str(), nullptr, 10);
    for (long i = 1; i <= NODE_NOTATION; ++i) {
        if (*typeText == kNames[i])
            kind = i;
    }
    const std::string qualified = ToUtf8(name);
    const std::string uri = ToUtf8(namespaceURI);
    const auto colon = qualified.find(':');
    const std::string prefix = colon == std::string::npos ? "" : qualified.substr(0, colon);
    const std::string local = colon == std::string::npos ? qualified : qualified.substr(colon + 1);
    xmlDocPtr doc = Data().current;
    xmlNodePtr created = nullptr;
    switch (kind) {
    case NODE_ELEMENT:
        if (qualified.empty())
            return E_INVALIDARG;
        if (uri.empty()) {
            created = xmlNewDocNode(doc, nullptr, X(qualified), nullptr);
        } else {
            created = xmlNewDocNode(doc, nullptr, X(local), nullptr);
            if (created) {
                xmlNsPtr ns = xmlNewNs(created, X(uri), prefix.empty() ? nullptr : X(prefix));
                created->ns = ns;
                Data().implicitNamespaces.insert(ns);
            }
        }
        break;
    case NODE_ATTRIBUTE:
        if (qualified.empty())
            return E_INVALIDARG;
        if (uri.empty() || qualified == "xmlns" || prefix == "xmlns") {
            created = reinterpret_cast<xmlNodePtr>(NewAttribute(doc, qualified, ""));
        } else {
            created = reinterpret_cast<xmlNodePtr>(NewAttribute(doc, local, ""));
            xmlNsPtr ns = xmlNewNs(nullptr, X(uri), prefix.empty() ? nullptr : X(prefix));
            if (created && ns) {
                Data().looseNamespaces.push_back(ns);
                created->ns = ns;
            }
        }
        break;
    case NODE_TEXT:
        created = xmlNewDocText(doc, BAD_CAST "");
        break;
    case NODE_CDATA_SECTION:
        created = xmlNewCDataBlock(doc, BAD_CAST "", 0);
        break;
    case NODE_COMMENT:
        created = xmlNewDocComment(doc, BAD_CAST "");
        break;
    case NODE_PROCESSING_INSTRUCTION:
        if (qualified.empty())
            return E_INVALIDARG;
        created = xmlNewDocPI(doc, X(qualified), nullptr);
        break;
    case NODE_DOCUMENT_FRAGMENT:
        created = xmlNewDocFragment(doc);
        break;
    default:
        return E_INVALIDARG;
    }
    if (!Adopt(created))
        return E_OUTOFMEMORY;
    return ReturnNode(created, node);
}

HRESULT XmlNode::nodeFromID(BSTR idString, IXMLDOMNode** node)
{
    return ReturnNode(nullptr, node);
}

HRESULT XmlNode::load(VARIANT xmlSource, VARIANT_BOOL* isSuccessful)
{
    if (isSuccessful)
        *isSuccessful = VARIANT_FALSE;
    const auto path = PathOf(xmlSource);
    if (!path)
        return E_INVALIDARG;
    std::ifstream file(*path, std::ios::binary);
    std::string bytes;
    if (file) {
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    if (!file && !file.eof()) {
        ParseErrorInfo error;
        error.code = kResourceNotFound;
        error.reason = "The system cannot locate the object specified.";
        error.url = *path;
        xmlDocPtr empty = xmlNewDoc(BAD_CAST "1.0");
        if (empty)
            ReplaceTree(empty);
        Data().parseError = error;
        return S_FALSE;
    }
    const bool loaded = LoadText(bytes, true, *path);
    if (isSuccessful)
        *isSuccessful = loaded ? VARIANT_TRUE : VARIANT_FALSE;
    return loaded ? S_OK : S_FALSE;
}

HRESULT XmlNode::get_readyState(long* value)
{
    if (!value)
        return E_INVALIDARG;
    *value = 4; // loads finish before they return
    return S_OK;
}

HRESULT XmlNode::get_parseError(IXMLDOMParseError** errorObj)
{
    if (!errorObj)
        return E_INVALIDARG;
    *errorObj = new XmlParseError(Data().parseError);
    return S_OK;
}

HRESULT XmlNode::get_url(BSTR* urlString)
{
    if (!urlString)
        return E_INVALIDARG;
    if (Data().url.empty()) {
        *urlString = nullptr;
        return S_FALSE;
    }
    *urlString = AllocBstr(Data().url);
    return S_OK;
}

HRESULT XmlNode::get_async(VARIANT_BOOL* isAsync)
{
    if (!isAsync)
        return E_INVALIDARG;
    *isAsync = Data().async ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT XmlNode::put_async(VARIANT_BOOL isAsync)
{
    Data().async = isAsync != VARIANT_FALSE;
    return S_OK;
}

HRESULT XmlNode::abort()
{
    return S_OK;
}

HRESULT XmlNode::loadXML(BSTR bstrXML, VARIANT_BOOL* isSuccessful)
{
    const bool loaded = LoadText(ToUtf8(bstrXML), false, std::string());
    if (isSuccessful)
        *isSuccessful = loaded ? VARIANT_TRUE : VARIANT_FALSE;
    return loaded ? S_OK : S_FALSE;
}

HRESULT XmlNode::save(VARIANT destination)
{
    const auto path = PathOf(destination);
    if (!path || path->empty())
        return E_INVALIDARG;
    std::string encoding;
    for (xmlNodePtr node = m_node->children; node; node = node->next) {
        if (node->type == XML_PI_NODE && xmlStrEqual(node->name, BAD_CAST "xml")) {
            encoding = PseudoAttribute(
                reinterpret_cast<const char*>(node->content ? node->content : BAD_CAST ""),
                "encoding");
            break;
        }
    }
    WriteOptions options;
    options.keepEncoding = true;
    // Written as UTF-8 when the declaration names nothing, and then named there.
    options.defaultEncoding = encoding.empty() ? "UTF-8" : nullptr;
    options.implicitNamespaces = &Data().implicitNamespaces;
    const auto bytes = Encode(WriteXml(m_node, options), encoding);
    if (!bytes)
        return E_FAIL;
    // Written beside the target and renamed over it, so a failed save keeps the old file.
    std::string temporary = *path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return E_ACCESSDENIED;
    struct stat existing;
    if (::stat(path->c_str(), &existing) == 0) {
        fchmod(fd, existing.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    const bool written = WriteAll(fd, *bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path->c_str()) != 0) {
        std::remove(temporary.c_str());
        return E_FAIL;
    }
    return S_OK;
}

HRESULT XmlNode::get_validateOnParse(VARIANT_BOOL* isValidating)
{
    if (!isValidating)
        return E_INVALIDARG;
    *isValidating = Data().validateOnParse ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT XmlNode::put_validateOnParse(VARIANT_BOOL isValidating)
{
    Data().validateOnParse = isValidating != VARIANT_FALSE;
    return S_OK;
}

HRESULT XmlNode::get_resolveExternals(VARIANT_BOOL* isResolving)
{
    if (!isResolving)
        return E_INVALIDARG;
    *isResolving = Data().resolveExternals ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT XmlNode::put_resolveExternals(VARIANT_BOOL isResolving)
{
    // Kept for callers to read back; external resources are never fetched.
    Data().resolveExternals = isResolving != VARIANT_FALSE;
    return S_OK;
}

HRESULT XmlNode::get_preserveWhiteSpace(VARIANT_BOOL* isPreserving)
{
    if (!isPreserving)
        return E_INVALIDARG;
    *isPreserving = Data().preserveWhiteSpace ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT XmlNode::put_preserveWhiteSpace(VARIANT_BOOL isPreserving)
{
    Data().preserveWhiteSpace = isPreserving != VARIANT_FALSE;
    return S_OK;
}

HRESULT XmlNode::put_onreadystatechange(VARIANT)
{
    return S_OK;
}

HRESULT XmlNode::put_ondataavailable(VARIANT)
{
    return S_OK;
}

HRESULT XmlNode::put_ontransformnode(VARIANT)
{
    return S_OK;
}

HRESULT XmlNode::get_namespaces(IXMLDOMSchemaCollection** collection)
{
    if (collection)
        *collection = nullptr;
    return E_NOTIMPL;
}

HRESULT XmlNode::get_schemas(VARIANT* otherCollection)
{
    if (!otherCollection)
        return E_INVALIDARG;
    VariantInit(otherCollection);
    otherCollection->vt = VT_NULL;
    return S_FALSE;
}

HRESULT XmlNode::putref_schemas(VARIANT)
{
    return E_NOTIMPL;
}

HRESULT XmlNode::validate(IXMLDOMParseError** errorObj)
{
    if (errorObj)
        *errorObj = nullptr;
    return E_NOTIMPL;
}

HRESULT XmlNode::setProperty(BSTR name, VARIANT value)
{
    const std::string property = ToUtf8(name);
    const auto text = VariantToText(value);
    if (!text)
        return E_INVALIDARG;
    if (property == "SelectionLanguage")
        return *text == "XPath" ? S_OK : E_FAIL; // the only language offered
    if (property == "SelectionNamespaces") {
        Data().selectionNamespaces = *text;
        return S_OK;
    }
    if (property == "ServerHTTPRequest" || property == "NewParser" || property == "ProhibitDTD"
        || property == "AllowDocumentFunction" || property == "AllowXsltScript"
        || property == "ResolveExternals" || property == "ValidateOnParse")
        return S_OK;
    return E_INVALIDARG;
}

HRESULT XmlNode::getProperty(BSTR name, VARIANT* value)
{
    if (!value)
        return E_INVALIDARG;
    VariantInit(value);
    const std::string property = ToUtf8(name);
    std::string text;
    if (property == "SelectionLanguage")
        text = "XPath";
    else if (property == "SelectionNamespaces")
        text = Data().selectionNamespaces;
    else
        return E_INVALIDARG;
    value->vt = VT_BSTR;
    value->bstrVal = AllocBstr(text);
    return S_OK;
}

namespace {

// Sheets written for the processor call msxsl:node-set to walk a result tree fragment.
void RegisterExtensions()
{
    static const bool registered = [] {
        xsltRegisterExtModuleFunction(
            BAD_CAST "node-set", BAD_CAST "urn:schemas-microsoft-com:xslt", xsltFunctionNodeSet);
        return true;
    }();
    (void)registered;
}

// The output as the transformation's method writes it; nullopt when the sheet is no XSLT.
std::optional<std::string> Transform(xmlNodePtr source, xmlDocPtr sourceDoc, xmlNodePtr sheet,
                                     xmlDocPtr sheetDoc, xmlDocPtr* resultTree)
{
    SilenceLibxml();
    RegisterExtensions();
    xmlDocPtr sheetCopy = CopyAsDocument(sheet, sheetDoc);
    if (!sheetCopy)
        return std::nullopt;
    xsltStylesheetPtr style = xsltParseStylesheetDoc(sheetCopy);
    if (!style) {
        xmlFreeDoc(sheetCopy);
        return std::nullopt;
    }
    xmlDocPtr input = CopyAsDocument(source, sourceDoc);
    xmlDocPtr result = input ? xsltApplyStylesheet(style, input, nullptr) : nullptr;
    std::optional<std::string> text;
    if (result) {
        const xmlChar* method = nullptr;
        XSLT_GET_IMPORT_PTR(method, style, method);
        int omitDeclaration = 0;
        XSLT_GET_IMPORT_INT(omitDeclaration, style, omitXmlDeclaration);
        if (xmlStrEqual(method, BAD_CAST "text")) {
            text = TextOf(reinterpret_cast<xmlNodePtr>(result));
        } else if (xmlStrEqual(method, BAD_CAST "html") || result->type == XML_HTML_DOCUMENT_NODE) {
            xmlChar* buffer = nullptr;
            int length = 0;
            if (xsltSaveResultToString(&buffer, &length, result, style) == 0)
                text = std::string(reinterpret_cast<const char*>(buffer ? buffer : BAD_CAST ""),
                                   static_cast<std::size_t>(std::max(length, 0)));
            xmlFree(buffer);
        } else {
            // The output is UTF-16 text, so the declaration names that encoding.
            text = omitDeclaration == 1 ? "" : "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n";
            *text += WriteXml(reinterpret_cast<xmlNodePtr>(result), WriteOptions());
        }
        if (resultTree) {
            *resultTree = result;
            result = nullptr;
        }
        xmlFreeDoc(result);
    }
    xmlFreeDoc(input);
    xsltFreeStylesheet(style);
    return text;
}

} // namespace

HRESULT XmlNode::transformNode(IXMLDOMNode* stylesheet, BSTR* xmlString)
{
    if (!xmlString)
        return E_INVALIDARG;
    *xmlString = nullptr;
    XmlNode* sheet = FromInterface(stylesheet);
    if (!sheet)
        return E_INVALIDARG;
    const auto text =
        Transform(m_node, Data().current, sheet->m_node, sheet->Data().current, nullptr);
    if (!text)
        return E_FAIL;
    *xmlString = AllocBstr(*text);
    return *xmlString ? S_OK : E_OUTOFMEMORY;
}

HRESULT XmlNode::transformNodeToObject(IXMLDOMNode* stylesheet, VARIANT outputObject)
{
    XmlNode* sheet = FromInterface(stylesheet);
    const VARIANT* v = &outputObject;
    if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal)
        v = v->pvarVal;
    IUnknown* target = v->vt == VT_UNKNOWN    ? v->punkVal
                       : v->vt == VT_DISPATCH ? v->pdispVal
                                              : nullptr;
    XmlNode* output = FromInterface(target);
    if (!sheet || !output || !output->IsDocument())
        return E_INVALIDARG;
    xmlDocPtr result = nullptr;
    const auto text =
        Transform(m_node, Data().current, sheet->m_node, sheet->Data().current, &result);
    if (!text || !result)
        return E_FAIL;
    ClearPrivate(reinterpret_cast<xmlNodePtr>(result));
    output->ReplaceTree(result);
    output->Data().parseError = ParseErrorInfo();
    return S_OK;
}

} // namespace platform::xml
