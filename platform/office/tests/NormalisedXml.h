#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

namespace officetest {

/// The XML laid out one element a line, so that two writings of the same tree compare equal.
inline std::string NormalisedXml(const std::string& xml)
{
    xmlDocPtr pDoc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                   XML_PARSE_NOBLANKS | XML_PARSE_NONET);
    if (!pDoc)
        return "not well-formed";
    xmlChar* pText = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(pDoc, &pText, &size, "UTF-8", 1);
    std::string result(reinterpret_cast<const char*>(pText), static_cast<size_t>(size));
    xmlFree(pText);
    xmlFreeDoc(pDoc);
    return result;
}

} // namespace officetest
