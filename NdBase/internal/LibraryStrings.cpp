#include "LibraryStrings.h"

#include "NdBaseApp.h"

#include <Vault/ModuleString.h>

namespace ndbase::internal {

CString LibraryString(UINT id)
{
    CNdBaseApp& app = LibraryApp();
    return LoadModuleString(app.GetLanguageModule(), app.m_hInstance, id);
}

} // namespace ndbase::internal
