// Makes the applications known to CoCreateInstance under their ProgIDs.
#include "ProjectApplication.h"

#include <msproject.h>

namespace {

int OfficeRegisterProject()
{
    platform::RegisterComClass(CLSID_MSProjectApplication, "MSProject.Application",
                               platform::CreateProjectApplication);
    return 0;
}

} // namespace

namespace platform {

HRESULT CreateProjectApplication(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    office::ProjectApplication* pApplication = office::ProjectApplication::Start();
    const HRESULT hr = pApplication->QueryInterface(riid, ppv);
    pApplication->Release();
    return hr;
}

int RegisterProjectClasses()
{
    static const int registered = OfficeRegisterProject();
    return registered;
}

// Also when the library is loaded by name rather than through its header.
const int g_projectRegisteredOnLoad = RegisterProjectClasses();

} // namespace platform
