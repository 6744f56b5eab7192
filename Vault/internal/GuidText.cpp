#include "GuidText.h"

#include <objbase.h>

#include <cstring>

namespace vault {

CString GuidToString(const GUID& id)
{
    OLECHAR wide[40] = {};
    const int nWritten = StringFromGUID2(id, wide, 40);
    char text[40] = {};
    // The registry form is ASCII.
    for (int i = 0; i + 1 < nWritten && i < 39; ++i)
        text[i] = static_cast<char>(wide[i]);
    return CString(text);
}

bool GuidFromString(const char* pszText, GUID& id)
{
    if (!pszText)
        return false;
    const size_t nLength = std::strlen(pszText);
    if (nLength >= 64)
        return false;
    OLECHAR wide[64] = {};
    for (size_t i = 0; i < nLength; ++i)
        wide[i] = static_cast<unsigned char>(pszText[i]);
    GUID parsed;
    if (FAILED(IIDFromString(wide, &parsed)))
        return false;
    id = parsed;
    return true;
}

} // namespace vault
