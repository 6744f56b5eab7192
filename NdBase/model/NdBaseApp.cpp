/*
 * Sets up the library's module object, of which this module holds one static instance, and hands
 * it to the library's code.
 */
#include "NdBaseApp.h"

#include "internal/LibraryStrings.h"

BEGIN_MESSAGE_MAP(CNdBaseApp, EApplication)
END_MESSAGE_MAP()

CNdBaseApp::CNdBaseApp() = default;

BOOL CNdBaseApp::InitInstance()
{
    EApplication::InitInstance();
    SetRegistryKey("Tarnvale");
    SetAppRegEntry("Nodara 2.0 BE");
    InitLanguageModule("LNdBase");
    return TRUE;
}

namespace {

CNdBaseApp theApp;

} // namespace

CNdBaseApp& ndbase::internal::LibraryApp()
{
    return theApp;
}
