#pragma once

#include <libxml/tree.h>

#include <string>
#include <string_view>

// Tree surgery that libxml2's own linking calls would get wrong for a DOM: they merge
// adjacent text nodes and free one of them, which would leave a held node dangling.
namespace platform::xml {

/// libxml2's text as ours, null as empty.
inline const char* Str(const xmlChar* s)
{
    return s ? reinterpret_cast<const char*>(s) : "";
}

inline const xmlChar* X(const std::string& s)
{
    return reinterpret_cast<const xmlChar*>(s.c_str());
}

/// Links a detached node into parent before `before` (null: at the end).
void LinkChild(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr before);
/// Links a detached attribute into element in place of `replaced` (null: at the end).
void LinkAttribute(xmlNodePtr element, xmlAttrPtr attribute, xmlAttrPtr replaced);
/// A detached attribute whose value is taken literally (libxml2's own call reads entities).
xmlAttrPtr NewAttribute(xmlDocPtr doc, const std::string& name, const std::string& value);
/// Forgets any wrapper pointer a copy took over from its original.
void ClearPrivate(xmlNodePtr root);
bool IsWhiteSpace(std::string_view text);
/// The value of a pseudo-attribute ("encoding") of a declaration's data; empty when absent.
std::string PseudoAttribute(std::string_view data, std::string_view name);
/// Silences libxml2's and libxslt's printing on this thread; errors are read from contexts.
void SilenceLibxml();

} // namespace platform::xml
