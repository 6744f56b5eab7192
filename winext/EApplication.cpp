#include "EApplication.h"

#include "Registry.h"

#include <libloaderapi.h>
#include <mmsystem.h>
#include <winreg.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kProfileTextSize = 4000;
constexpr DWORD kSoundFileSize = 260;
constexpr DWORD kModulePathSize = 4096;

CString OrEmpty(LPCTSTR text)
{
    return CString(text ? text : "");
}

} // namespace

IMPLEMENT_DYNCREATE(EApplication, CWinApp)

EApplication::EApplication(LPCTSTR appName)
    : CWinApp(appName)
{}

EApplication::~EApplication()
{
    FreeLanguageModule();
}

BOOL EApplication::PreTranslateMessage(MSG* pMsg)
{
    if (!m_bAcceleratorsEnabled)
        return FALSE;
    return CWinApp::PreTranslateMessage(pMsg);
}

CString EApplication::GetApplicationDir()
{
    std::vector<char> path(kModulePathSize + 1);
    const DWORD length = GetModuleFileNameA(m_hInstance, path.data(), kModulePathSize);
    if (length == 0 || length >= kModulePathSize)
        return CString();
    char* slash = std::strrchr(path.data(), '/');
    if (!slash)
        return CString();
    slash[1] = '\0';
    return CString(path.data());
}

void EApplication::SetAppRegEntry(LPCTSTR entry)
{
    free(const_cast<LPTSTR>(m_pszProfileName));
    m_pszProfileName = strdup(entry ? entry : "");
}

void EApplication::PlaySoundA(LPCTSTR event, DWORD flags)
{
    if (!event)
        return;
    // Level by level, so that a '/' in the event or profile name cannot reach a deeper key.
    const CString levels[] = {"AppEvents",    "Schemes", "Apps", OrEmpty(m_pszProfileName),
                              CString(event), ".current"};
    std::vector<HKEY> opened;
    HKEY current = HKEY_CURRENT_USER;
    for (const CString& level : levels) {
        HKEY next = nullptr;
        if (RegOpenKeyExA(current, level.GetString(), 0, KEY_READ, &next) != ERROR_SUCCESS)
            break;
        opened.push_back(next);
        current = next;
    }
    if (opened.size() == std::size(levels)) {
        char file[kSoundFileSize + 1] = {};
        DWORD size = kSoundFileSize;
        if (RegQueryValueExA(current, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(file),
                             &size)
            == ERROR_SUCCESS)
            ::PlaySoundA(file, nullptr, SND_FILENAME | SND_NOSTOP | SND_ASYNC | flags);
    }
    for (auto it = opened.rbegin(); it != opened.rend(); ++it)
        RegCloseKey(*it);
}

void EApplication::EnableAccelerator(BOOL enable)
{
    m_bAcceleratorsEnabled = enable;
}

CString EApplication::GetProfileStringA(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultText)
{
    const CString path = GetProfilePath(section);
    // A text of kProfileTextSize bytes or more, its zero included, counts as missing.
    std::vector<char> buffer(kProfileTextSize);
    const int size = kProfileTextSize - 1;
    if (GetRegistryString(HKEY_CURRENT_USER, path, entry, "", buffer.data(), size) == 0)
        GetRegistryString(HKEY_LOCAL_MACHINE, path, entry, defaultText, buffer.data(), size);
    return CString(buffer.data());
}

UINT EApplication::GetProfileIntA(LPCTSTR section, LPCTSTR entry, int nDefault)
{
    const CString path = GetProfilePath(section);
    const DWORD fallback = static_cast<DWORD>(nDefault);
    const DWORD value = GetRegistryInt(HKEY_CURRENT_USER, path, entry, fallback);
    if (value != fallback)
        return value;
    return GetRegistryInt(HKEY_LOCAL_MACHINE, path, entry, fallback);
}

HKEY EApplication::GetProfileKey(LPCTSTR section)
{
    const CString path = GetProfilePath(section);
    if (HKEY key = GetRegistryKey(HKEY_CURRENT_USER, path, KEY_READ))
        return key;
    return GetRegistryKey(HKEY_LOCAL_MACHINE, path, KEY_READ);
}

CString EApplication::GetLanguageDir()
{
    const CString language = GetProfileStringA("Options", "Language", "");
    if (language.IsEmpty())
        return CString();
    return GetApplicationDir() + "Lan" + language;
}

void EApplication::InitLanguageModule(LPCTSTR name)
{
    const CString folder = GetLanguageDir();
    if (folder.IsEmpty() || !name)
        return;
    FreeLanguageModule();
    m_hLanguageModule = LoadLibraryA(folder + "/" + name + ".DLL");
    if (m_hLanguageModule) {
        m_hReplacedResources = AfxGetResourceHandle();
        AfxSetResourceHandle(m_hLanguageModule);
    }
}

CString EApplication::GetProfilePath(LPCTSTR section) const
{
    return "Software/" + OrEmpty(m_pszRegistryKey) + "/" + OrEmpty(m_pszProfileName) + "/"
           + OrEmpty(section);
}

void EApplication::FreeLanguageModule()
{
    if (!m_hLanguageModule)
        return;
    // Nothing may go on loading resources from a library that is gone.
    if (AfxGetResourceHandle() == m_hLanguageModule)
        AfxSetResourceHandle(m_hReplacedResources);
    FreeLibrary(m_hLanguageModule);
    m_hLanguageModule = nullptr;
}
