#include "InspectorApp.h"

#include <gdiplus.h>

CInspectorApp::CInspectorApp()
    : EApplication(nullptr)
{
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
}

CInspectorApp::~CInspectorApp()
{
    if (m_gdiplusToken)
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
}

BOOL CInspectorApp::InitInstance()
{
    EApplication::InitInstance();
    SetRegistryKey("Tarnvale");
    SetAppRegEntry("Nodara 2.0 BE");
    InitLanguageModule(CString("L") + m_pszAppName);
    return TRUE;
}
