/*
 * Turns a libxml2 tree into UTF-8 text, and also supplies a node's plain text and qualified name.
 * WriteXml hands nodes to a Writer, whose Subtree walks them without recursion, calling Start on
 * the way down and End on the way up. Those two share a stack of namespace declarations in force
 * and a stack of marks that says where each open element's share begins. Text passes through
 * Escape, and an XML declaration through DeclarationData. The tree must not change during a write,
 * because the namespace stack holds pointers into it.
 */
#include "XmlWriter.h"

#include "XmlTree.h"

#include <libxml/entities.h>

#include <cstring>
#include <utility>
#include <vector>

namespace platform::xml {

namespace {

// Stops at the first NUL. With attribute set, quotes, newlines and tabs become references too:
// a<b>&"c" gives a&lt;b&gt;&amp;&quot;c&quot;, whereas in text the quotes stay as they are.
void Escape(std::string& out, const char* text, bool attribute)
{
    for (const char* p = text; *p; ++p) {
        switch (*p) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        // Parsers normalise these characters away; references keep them through a reload.
        case '\r':
            out += "&#13;";
            break;
        case '\n':
            out += attribute ? "&#10;" : "\n";
            break;
        case '\t':
            out += attribute ? "&#9;" : "\t";
            break;
        default:
            out += *p;
        }
    }
}

// Either completes the declaration's data with defaultEncoding or cuts the encoding out of it.
// Data in which no quoted value can be found after "encoding" comes back unchanged.
std::string DeclarationData(const char* data, bool keepEncoding, const char* defaultEncoding)
{
    std::string text = data;
    if (keepEncoding) {
        // An encoding already named wins over the default, and a null default adds nothing.
        if (!defaultEncoding || text.find("encoding") != std::string::npos)
            return text;
        // The encoding follows the version and comes before "standalone".
        std::string::size_type at = text.find("standalone");
        // Stepping back over the blanks puts the insertion right after the version. In
        // version="1.0" standalone="yes" the position goes from 14 to 13, and the blank left there
        // still parts the new encoding from standalone.
        while (at != std::string::npos && at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\t'))
            --at;
        const std::string named = std::string("encoding=\"") + defaultEncoding + "\"";
        if (at == std::string::npos)
            text += (text.empty() ? "" : " ") + named;
        else
            text.insert(at, " " + named);
        return text;
    }
    const auto at = text.find("encoding");
    if (at == std::string::npos)
        return text;
    // XML allows either kind of quote, so the one found here is also the one searched for as the
    // end of the value.
    auto end = text.find_first_of("\"'", at);
    if (end == std::string::npos)
        return text;
    end = text.find(text[end], end + 1);
    if (end == std::string::npos)
        return text;
    auto begin = at;
    // The blanks before go with the encoding, those after it stay. For version="1.0"
    // encoding="UTF-8", begin is 13 and end 29, so 17 characters go and version="1.0" remains.
    while (begin > 0 && (text[begin - 1] == ' ' || text[begin - 1] == '\t'))
        --begin;
    text.erase(begin, end + 1 - begin);
    return text;
}

class Writer
{
public:
    Writer(std::string& out, const WriteOptions& options)
        : m_out(out)
        , m_options(options)
    {}

    // Depth costs no call stack. For <r><a/><b/></r> the order is Start(r), Start(a), Start(b),
    // End(r).
    void Subtree(xmlNodePtr root)
    {
        xmlNodePtr node = root;
        for (;;) {
            // Start returns true only for an element with children, so the step down cannot reach
            // null.
            const bool open = Start(node);
            if (open) {
                node = node->children;
                continue;
            }
            // Climbs past last children, closing each parent. Stopping at root keeps root's own
            // siblings out of the text.
            while (node != root && node->next == nullptr) {
                node = node->parent;
                End(node);
            }
            if (node == root)
                break;
            node = node->next;
        }
    }

private:
    // Searches from the innermost declaration outwards, and the first with this prefix decides: a
    // prefix bound again deeper down hides the outer binding. A null prefix stands for the default
    // namespace and matches another null.
    bool InScope(const xmlChar* prefix, const xmlChar* href) const
    {
        for (auto it = m_scope.rbegin(); it != m_scope.rend(); ++it) {
            if (xmlStrEqual(it->first, prefix))
                return xmlStrEqual(it->second, href);
        }
        return false;
    }

    // Must run while the start tag is still open, since it writes into it. The new entry holds
    // until the element's mark cuts it off.
    void Declare(const xmlChar* prefix, const xmlChar* href)
    {
        m_out += prefix ? " xmlns:" : " xmlns";
        if (prefix)
            m_out += Str(prefix);
        m_out += "=\"";
        Escape(m_out, Str(href), true);
        m_out += '"';
        m_scope.emplace_back(prefix, href);
    }

    // Declares a namespace that the node uses but nothing written so far declares, as when a
    // subtree is written without the ancestor that holds the declaration. The xml prefix is bound
    // by the standard and needs none.
    void Need(xmlNsPtr ns)
    {
        if (!ns || !ns->href || xmlStrEqual(ns->prefix, BAD_CAST "xml"))
            return;
        if (!InScope(ns->prefix, ns->href))
            Declare(ns->prefix, ns->href);
    }

    // Writes the node or the opening of an element; true when its children follow.
    bool Start(xmlNodePtr node)
    {
        switch (node->type) {
        case XML_ELEMENT_NODE: {
            // Taken before the element's own declarations, so that cutting back to it restores the
            // parent's scope.
            m_marks.push_back(m_scope.size());
            m_out += '<';
            m_out += QualifiedName(node);
            for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next) {
                // Declarations from the source are repeated even where redundant; ones listed as
                // implicit are left out when the same binding is in force.
                const bool implicit =
                    m_options.implicitNamespaces && m_options.implicitNamespaces->count(ns) != 0;
                if (implicit && InScope(ns->prefix, ns->href))
                    continue;
                Declare(ns->prefix, ns->href);
            }
            // Follows the element's own declarations, which may already cover these namespaces.
            Need(node->ns);
            for (xmlAttrPtr a = node->properties; a; a = a->next)
                Need(a->ns);
            // A second pass, so that the namespace declarations precede the ordinary attributes.
            for (xmlAttrPtr a = node->properties; a; a = a->next) {
                m_out += ' ';
                // The cast works because xmlAttr and xmlNode share their leading members up to ns,
                // and no later ones are read for an attribute.
                m_out += QualifiedName(reinterpret_cast<xmlNodePtr>(a));
                m_out += "=\"";
                Escape(m_out, TextOf(reinterpret_cast<xmlNodePtr>(a)).c_str(), true);
                m_out += '"';
            }
            if (node->children) {
                m_out += '>';
                return true;
            }
            m_out += "/>";
            // End is not called for an element without children, so its scope is undone here.
            m_scope.resize(m_marks.back());
            m_marks.pop_back();
            return false;
        }
        case XML_TEXT_NODE:
            Escape(m_out, Str(node->content), false);
            return false;
        case XML_CDATA_SECTION_NODE:
            m_out += "<![CDATA[";
            m_out += Str(node->content);
            m_out += "]]>";
            return false;
        case XML_COMMENT_NODE:
            m_out += "<!--";
            m_out += Str(node->content);
            m_out += "-->";
            return false;
        case XML_PI_NODE: {
            m_out += "<?";
            m_out += Str(node->name);
            const bool declaration = xmlStrEqual(node->name, BAD_CAST "xml");
            const std::string data =
                declaration ? DeclarationData(Str(node->content), m_options.keepEncoding,
                                              m_options.defaultEncoding)
                            : std::string(Str(node->content));
            if (!data.empty()) {
                m_out += ' ';
                m_out += data;
            }
            m_out += "?>";
            return false;
        }
        // Written by name, not expanded, so the reference survives a reload.
        case XML_ENTITY_REF_NODE:
            m_out += '&';
            m_out += Str(node->name);
            m_out += ';';
            return false;
        case XML_DTD_NODE: {
            xmlBufferPtr buffer = xmlBufferCreate();
            if (buffer) {
                // libxml2 writes the DTD itself, without indentation, into a buffer that is freed
                // here.
                xmlNodeDump(buffer, node->doc, node, 0, 0);
                m_out.append(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                             xmlBufferLength(buffer));
                xmlBufferFree(buffer);
            }
            return false;
        }
        case XML_ATTRIBUTE_NODE:
            m_out += QualifiedName(node);
            m_out += "=\"";
            Escape(m_out, TextOf(node).c_str(), true);
            m_out += '"';
            return false;
        default:
            return false;
        }
    }

    // Pairs with a Start that returned true, and drops the declarations that element added.
    void End(xmlNodePtr element)
    {
        m_out += "</";
        m_out += QualifiedName(element);
        m_out += '>';
        m_scope.resize(m_marks.back());
        m_marks.pop_back();
    }

    std::string& m_out;
    const WriteOptions& m_options;
    // Prefix and URI pairs, outermost first, borrowed from the tree.
    std::vector<std::pair<const xmlChar*, const xmlChar*>> m_scope;
    std::vector<std::size_t> m_marks;
};

// Joins the text, CDATA and entity contents below root in document order; comments and processing
// instructions add nothing.
void AppendText(std::string& out, xmlNodePtr root)
{
    xmlNodePtr node = root->children;
    while (node) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            out += Str(node->content);
        } else if (node->type == XML_ENTITY_REF_NODE) {
            xmlEntityPtr entity = xmlGetDocEntity(node->doc, node->name);
            // An external entity that was not read has no content and adds nothing.
            if (entity && entity->content)
                out += Str(entity->content);
        } else if (node->type == XML_ELEMENT_NODE && node->children) {
            // Entity references are not entered: libxml2 points their children at the entity's
            // declaration, from which the parent links do not lead back here.
            node = node->children;
            continue;
        }
        while (node && node->next == nullptr) {
            node = node->parent;
            if (node == root)
                return;
        }
        if (node)
            node = node->next;
    }
}

} // namespace

// A node in a default namespace has a null prefix and gives its bare name.
std::string QualifiedName(xmlNodePtr node)
{
    std::string name;
    if (node->ns && node->ns->prefix) {
        name = Str(node->ns->prefix);
        name += ':';
    }
    name += Str(node->name);
    return name;
}

std::string WriteXml(xmlNodePtr node, const WriteOptions& options)
{
    std::string out;
    // Shares out with this function, which adds the line breaks between the writer's pieces.
    Writer writer(out, options);
    if (node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE) {
        for (xmlNodePtr child = node->children; child; child = child->next) {
            writer.Subtree(child);
            out += "\r\n";
        }
    } else if (node->type == XML_DOCUMENT_FRAG_NODE) {
        for (xmlNodePtr child = node->children; child; child = child->next)
            writer.Subtree(child);
    } else {
        writer.Subtree(node);
    }
    return out;
}

std::string TextOf(xmlNodePtr node)
{
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
    case XML_DOCUMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE: {
        std::string out;
        AppendText(out, node);
        return out;
    }
    case XML_ENTITY_REF_NODE: {
        xmlEntityPtr entity = xmlGetDocEntity(node->doc, node->name);
        return entity ? Str(entity->content) : "";
    }
    default:
        // Text, CDATA, comments and processing instructions hold their text in content.
        return Str(node->content);
    }
}

} // namespace platform::xml
