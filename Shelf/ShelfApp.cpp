#include "ShelfApp.h"

#include <shlobj.h>

CShelfApp* CShelfApp::m_pThis = nullptr;

CShelfApp::CShelfApp()
    : EApplication(nullptr)
{
    m_pThis = this;
}

CShelfApp::~CShelfApp()
{
    if (m_pThis == this)
        m_pThis = nullptr;
}

CShelfApp* CShelfApp::GetThis()
{
    // Made on first use rather than when the library loads: a program without an application
    // object of its own, such as a test, would otherwise take the catalogue's for its own.
    static CShelfApp module;
    return m_pThis ? m_pThis : &module;
}

BOOL CShelfApp::InitInstance()
{
    EApplication::InitInstance();
    SetRegistryKey("Tarnvale");
    return TRUE;
}

int CShelfApp::ExitInstance()
{
    return EApplication::ExitInstance();
}

void CShelfApp::InitShelfModule(LPCTSTR appEntry, int helpContext)
{
    // The layer runs no library's InitInstance, so the maker's key is set here when missing.
    if (!m_pszRegistryKey)
        SetRegistryKey("Tarnvale");
    SetAppRegEntry(appEntry);
    InitLanguageModule("LShelf");
    m_nHelpContext = helpContext;
}

CString CShelfApp::GetAppDataPath()
{
    char path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path)))
        return CString();
    return path;
}
