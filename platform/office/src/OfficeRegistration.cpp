// Makes the applications known to CoCreateInstance under their ProgIDs.
#include "ObjectPicker.h"
#include "OutlookApplication.h"
#include "ProjectApplication.h"

#include <msoutlook.h>
#include <msppt.h>
#include <msproject.h>
#include <msword.h>

namespace {

int OfficeRegisterProject()
{
    platform::RegisterComClass(CLSID_MSProjectApplication, "MSProject.Application",
                               platform::CreateProjectApplication);
    return 0;
}

int OfficeRegisterOutlook()
{
    platform::RegisterComClass(CLSID_OutlookApplication, "Outlook.Application",
                               platform::CreateOutlookApplication);
    return 0;
}

int OfficeRegisterWord()
{
    platform::RegisterComClass(CLSID_WordApplication, "Word.Application",
                               platform::CreateWordApplication);
    return 0;
}

int OfficeRegisterPowerPoint()
{
    platform::RegisterComClass(CLSID_PowerPointApplication, "PowerPoint.Application",
                               platform::CreatePowerPointApplication);
    return 0;
}

// Registered without a ProgID, so the picker is found by its class id alone.
int OfficeRegisterObjectPicker()
{
    platform::RegisterComClass(CLSID_DsObjectPicker, nullptr, platform::office::CreateObjectPicker);
    return 0;
}

} // namespace

namespace platform {

// The new object arrives with one reference. QueryInterface adds the caller's and Release drops
// the first, so the object lives on with the caller alone, or is given up here when the interface
// is refused.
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

// The function's static makes the registration run once, at the first call, however many callers
// there are. C++ also makes that first call thread-safe. The other Register functions below work
// the same way.
int RegisterProjectClasses()
{
    static const int registered = OfficeRegisterProject();
    return registered;
}

// Follows the same reference steps as CreateProjectApplication. The application is started without
// naming a folder, so it works on the default task folder.
HRESULT CreateOutlookApplication(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    Outlook::_Application* pApplication = office::NewOutlookApplication();
    const HRESULT hr = pApplication->QueryInterface(riid, ppv);
    pApplication->Release();
    return hr;
}

int RegisterOutlookClasses()
{
    static const int registered = OfficeRegisterOutlook();
    return registered;
}

int RegisterWordClasses()
{
    static const int registered = OfficeRegisterWord();
    return registered;
}

int RegisterPowerPointClasses()
{
    static const int registered = OfficeRegisterPowerPoint();
    return registered;
}

// Being initialised on first use, the static is also ready when another static initialiser calls
// this before the constants below are set.
int RegisterObjectPickerClasses()
{
    static const int registered = OfficeRegisterObjectPicker();
    return registered;
}

// Also when the library is loaded by name rather than through its header.
const int g_projectRegisteredOnLoad = RegisterProjectClasses();
// These constants exist for their initialisers, which run the registrations while the library
// loads; removing one would leave its class unregistered until its Register function is called.
const int g_outlookRegisteredOnLoad = RegisterOutlookClasses();
const int g_wordRegisteredOnLoad = RegisterWordClasses();
const int g_powerPointRegisteredOnLoad = RegisterPowerPointClasses();
const int g_objectPickerRegisteredOnLoad = RegisterObjectPickerClasses();

} // namespace platform
