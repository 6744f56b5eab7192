// The RTF text of a text object, converted into the page the web export puts in a cell. The
// page's body must stay ASCII: everything else travels as character references.
#include "web/RTF_HTMLConverter.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 0x10000)
        return 0;
    const std::string text(reinterpret_cast<const char*>(pData), nSize);
    CRTF_HTMLConverter converter(0);
    converter.SetTitle("Fuzz");
    CString html;
    for (int pass = 0; pass < 2; ++pass) {
        // Twice through one converter: the second run starts from what the first left.
        ConvertRtfText(CString(text.c_str(), static_cast<int>(text.size())), converter);
        GetConvertedHtml(html, converter);
    }
    const std::string page(html.GetString(), static_cast<std::size_t>(html.GetLength()));
    if (page.empty())
        return 0;
    const std::string open = "  <body>\r\n";
    const std::string close = "  </body>\r\n</html>\r\n";
    const auto body = page.find(open);
    if (body == std::string::npos || page.size() < close.size()
        || page.compare(page.size() - close.size(), close.size(), close) != 0)
        __builtin_trap();
    for (std::size_t i = body; i < page.size(); ++i)
        if (static_cast<unsigned char>(page[i]) >= 0x80 || page[i] == '\0')
            __builtin_trap();
    return 0;
}
