#include "LibraryStrings.h"

#include "NdBaseApp.h"

namespace ndbase::internal {

CString LibraryString(UINT id)
{
    // The library's own table, not the resource chain: the application's table answers the
    // same ids with texts of its own.
    CNdBaseApp& app = LibraryApp();
    CString text;
    if (HMODULE hLanguage = app.GetLanguageModule();
        hLanguage && text.LoadString(hLanguage, id) && !text.IsEmpty())
        return text;
    if (!text.LoadString(app.m_hInstance, id))
        text.Empty();
    return text;
}

} // namespace ndbase::internal
