// Reads arbitrary text as the PowerPoint import reads names: a slide's name, a shape's name and
// its tag's numbers, a hyperlink's slide sub-address.
#include "exchange/PowerPointImport.h"

#include <cstddef>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const CString text(std::string(reinterpret_cast<const char*>(data), size).c_str());
    GUID node{}, parent{};
    CPowerPointImport::ParseSlideName(text, node, parent);
    const CString tag = CPowerPointImport::GetShapeTag(text);
    int numbers[4] = {0, 0, 100, 100};
    CPowerPointImport::TagNumbers(tag, "floating_", numbers, 4);
    CPowerPointImport::TagNumbers(tag, "branch_", numbers, 2);
    CPowerPointImport::TagNumbers(tag, "", numbers, 2);
    long slideId = 0;
    CString title;
    CPowerPointImport::ParseSubAddress(text, slideId, title);
    return 0;
}
