/*
 * Low-level helpers for libxml2 trees: linking nodes and attributes by hand, clearing the back
 * pointers to wrappers, reading name="value" pairs out of plain text and muting the libraries'
 * messages. The linking functions change pointers alone; they free nothing and do not touch the
 * document's version, so both are left to the caller.
 */
#include "XmlTree.h"

#include <libxml/xmlerror.h>
#include <libxslt/xsltutils.h>

namespace platform::xml {

namespace {

// An empty function is needed, as passing null would bring back libxml2's default handler, which
// prints to stderr.
void IgnoreGeneric(void*, const char*, ...) {}

void IgnoreStructured(void*, xmlErrorPtr) {}

} // namespace

// Links by hand because xmlAddChild merges adjacent text nodes and frees the one passed in, which
// would leave a wrapper pointing at freed memory. The child must already be unlinked, since its
// old neighbours are not repaired; a null before appends.
void LinkChild(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr before)
{
    child->parent = parent;
    // A parent without a doc is taken to be the document itself. Descendants of the child keep the
    // doc they have.
    child->doc = parent->doc ? parent->doc : reinterpret_cast<xmlDocPtr>(parent);
    if (before) {
        child->next = before;
        child->prev = before->prev;
        if (before->prev)
            before->prev->next = child;
        else
            parent->children = child;
        before->prev = child;
    } else {
        child->next = nullptr;
        child->prev = parent->last;
        if (parent->last)
            parent->last->next = child;
        else
            parent->children = child;
        parent->last = child;
    }
}

// With replaced given, the new attribute takes its place: b replaced by x turns a, b, c into a, x,
// c. The old one comes out unlinked but not freed, so the caller has to keep or free it.
void LinkAttribute(xmlNodePtr element, xmlAttrPtr attribute, xmlAttrPtr replaced)
{
    attribute->parent = element;
    if (replaced) {
        attribute->prev = replaced->prev;
        attribute->next = replaced->next;
        if (replaced->prev)
            replaced->prev->next = attribute;
        else
            element->properties = attribute;
        if (replaced->next)
            replaced->next->prev = attribute;
        replaced->parent = nullptr;
        replaced->prev = nullptr;
        replaced->next = nullptr;
        return;
    }
    attribute->next = nullptr;
    attribute->prev = nullptr;
    if (!element->properties) {
        element->properties = attribute;
        return;
    }
    // An element has no pointer to its last attribute, so appending walks the list.
    xmlAttrPtr last = element->properties;
    while (last->next)
        last = last->next;
    last->next = attribute;
    attribute->prev = last;
}

xmlAttrPtr NewAttribute(xmlDocPtr doc, const std::string& name, const std::string& value)
{
    // Created without a value because libxml2 would parse one for entity references; the text node
    // below takes a value such as a&b literally.
    xmlAttrPtr attribute =
        xmlNewDocProp(doc, reinterpret_cast<const xmlChar*>(name.c_str()), nullptr);
    if (!attribute)
        return nullptr;
    xmlNodePtr text = xmlNewDocText(doc, reinterpret_cast<const xmlChar*>(value.c_str()));
    if (text)
        LinkChild(reinterpret_cast<xmlNodePtr>(attribute), text, nullptr);
    return attribute;
}

// Walks without recursion, so a deeply nested tree does not use up the stack. Wrappers are found
// through _private, and clearing it cuts each node's link to its wrapper.
void ClearPrivate(xmlNodePtr root)
{
    xmlNodePtr node = root;
    while (node) {
        node->_private = nullptr;
        if (node->type == XML_ELEMENT_NODE) {
            // Attributes hang off properties, not children, so the walk itself does not meet them.
            for (xmlAttrPtr a = node->properties; a; a = a->next) {
                a->_private = nullptr;
                for (xmlNodePtr t = a->children; t; t = t->next)
                    t->_private = nullptr;
            }
        }
        if (node->type == XML_ATTRIBUTE_NODE) {
            for (xmlNodePtr t = node->children; t; t = t->next)
                t->_private = nullptr;
            return;
        }
        const bool descend =
            node->children
            && (node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE
                || node->type == XML_DOCUMENT_FRAG_NODE || node->type == XML_HTML_DOCUMENT_NODE);
        if (descend) {
            node = node->children;
            continue;
        }
        // Climbs to the nearest ancestor with a next sibling. Stopping at root keeps the walk out
        // of root's own siblings.
        while (node != root && !node->next)
            node = node->parent;
        if (node == root)
            return;
        node = node->next;
    }
}

// Tests for XML's four white space characters; empty text counts as white space.
bool IsWhiteSpace(std::string_view text)
{
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

// For data type="text/xsl" href='a.xsl' and name href the result is a.xsl. An empty result can
// mean a missing name, a malformed value or a value that is itself empty.
std::string PseudoAttribute(std::string_view data, std::string_view name)
{
    std::size_t at = 0;
    while ((at = data.find(name, at)) != std::string_view::npos) {
        std::size_t p = at + name.size();
        // Keeps href from matching inside xhref; the search then goes on behind that match.
        const bool startsWord = at == 0 || data[at - 1] == ' ' || data[at - 1] == '\t'
                                || data[at - 1] == '\r' || data[at - 1] == '\n';
        while (p < data.size() && (data[p] == ' ' || data[p] == '\t'))
            ++p;
        if (startsWord && p < data.size() && data[p] == '=') {
            ++p;
            while (p < data.size() && (data[p] == ' ' || data[p] == '\t'))
                ++p;
            if (p < data.size() && (data[p] == '"' || data[p] == '\'')) {
                // The closing quote must be the same character as the opening one, so "it's"
                // yields it's.
                const auto end = data.find(data[p], p + 1);
                if (end != std::string_view::npos)
                    return std::string(data.substr(p + 1, end - p - 1));
            }
            return {};
        }
        at = p;
    }
    return {};
}

// libxslt has a message handler of its own, so silencing libxml2 alone would still let style sheet
// messages through.
void SilenceLibxml()
{
    xmlSetGenericErrorFunc(nullptr, IgnoreGeneric);
    xmlSetStructuredErrorFunc(nullptr, IgnoreStructured);
    xsltSetGenericErrorFunc(nullptr, IgnoreGeneric);
}

} // namespace platform::xml
