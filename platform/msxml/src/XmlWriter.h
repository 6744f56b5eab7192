#pragma once

#include <libxml/tree.h>

#include <string>
#include <unordered_set>

namespace platform::xml {

struct WriteOptions
{
    /// Keeps the encoding of the XML declaration (saving) or drops it (the xml property).
    bool keepEncoding = false;
    /// Named in a kept declaration that names no encoding: the file says what it is written in.
    const char* defaultEncoding = nullptr;
    /// Namespace declarations we made ourselves: written only where not already in scope.
    const std::unordered_set<xmlNsPtr>* implicitNamespaces = nullptr;
};

/// The node as UTF-8 text: "<a/>" for an element without children, "\r\n" after each
/// top-level node of a document, "&lt; &gt; &amp;" escaped in text and "&quot;" too in
/// attribute values.
std::string WriteXml(xmlNodePtr node, const WriteOptions& options);

/// The text of a node as the text property gives it: all text below an element or document.
std::string TextOf(xmlNodePtr node);

/// The qualified name (prefix:local) of an element or attribute.
std::string QualifiedName(xmlNodePtr node);

} // namespace platform::xml
