// Feeds arbitrary text to loadXML and writes back whatever loaded.
#include "../src/XmlConvert.h"

#include <msxml2.h>

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    IXMLDOMDocument2* document = platform::CreateXmlDocument();
    if (!document)
        return 0;
    BSTR text =
        platform::xml::AllocBstr(std::string_view(reinterpret_cast<const char*>(data), size));
    VARIANT_BOOL loaded = VARIANT_FALSE;
    document->loadXML(text, &loaded);
    SysFreeString(text);
    BSTR xml = nullptr;
    if (SUCCEEDED(document->get_xml(&xml)))
        SysFreeString(xml);
    IXMLDOMParseError* error = nullptr;
    if (SUCCEEDED(document->get_parseError(&error)) && error) {
        BSTR reason = nullptr;
        error->get_reason(&reason);
        SysFreeString(reason);
        error->Release();
    }
    document->Release();
    return 0;
}
