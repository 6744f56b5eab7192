// Feeds arbitrary text to loadXML and writes back whatever loaded.
#include <msxml2.h>
#include <windows.h>

#include <climits>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size > INT_MAX)
        return 0;
    // Through the public calls only: the library's own converters are not exported.
    const char* utf8 = reinterpret_cast<const char*>(data);
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8, int(size), nullptr, 0);
    BSTR text = SysAllocStringLen(nullptr, UINT(length));
    if (!text)
        return 0;
    MultiByteToWideChar(CP_UTF8, 0, utf8, int(size), text, length);
    IXMLDOMDocument2* document = platform::CreateXmlDocument();
    if (!document) {
        SysFreeString(text);
        return 0;
    }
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
