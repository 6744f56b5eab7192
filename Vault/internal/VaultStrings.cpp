#include "VaultStrings.h"

#include "../ModuleString.h"

#include <libloaderapi.h>
#include <winreg.h>

#include <cstring>
#include <mutex>

namespace vault::internal {

namespace {

// The profile the program and its libraries share.
constexpr const char* kOptions = "Software/Tarnvale/Nodara 2.0 BE/Options";
constexpr int kLanguageSize = 260;
constexpr DWORD kModulePathSize = 4096;

// The profile's "Language" under one root; empty when it has none.
CString RootLanguage(HKEY hRoot)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(hRoot, kOptions, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return CString();
    char language[kLanguageSize] = {};
    DWORD size = kLanguageSize - 1; // room for a zero the stored value may lack
    DWORD type = REG_NONE;
    const LSTATUS status = RegQueryValueExA(hKey, "Language", nullptr, &type,
                                            reinterpret_cast<BYTE*>(language), &size);
    RegCloseKey(hKey);
    return status == ERROR_SUCCESS && type == REG_SZ ? CString(language) : CString();
}

// The user's language, or the machine's when the user has none.
CString ProfileLanguage()
{
    const CString language = RootLanguage(HKEY_CURRENT_USER);
    return language.IsEmpty() ? RootLanguage(HKEY_LOCAL_MACHINE) : language;
}

HMODULE LibraryModule()
{
    return GetModuleHandleA("Vault.dll");
}

// The library's folder, ending in a separator; empty when unknown.
CString LibraryDir(HMODULE hModule)
{
    char path[kModulePathSize + 1] = {};
    const DWORD length = GetModuleFileNameA(hModule, path, kModulePathSize);
    if (length == 0 || length >= kModulePathSize)
        return CString();
    char* slash = std::strrchr(path, '/');
    if (!slash)
        return CString();
    slash[1] = '\0';
    return CString(path);
}

// The library has no module object to hold its language module: it is loaded on the first
// text asked for and exchanged when the profile's language has changed since.
struct LanguageModule
{
    std::mutex mutex;
    CString language;
    HMODULE hModule = nullptr;
};

LanguageModule& Language()
{
    static auto* language = new LanguageModule; // in use until the process ends
    return *language;
}

} // namespace

CString VaultString(UINT id)
{
    const HMODULE hLibrary = LibraryModule();
    const CString language = ProfileLanguage();
    LanguageModule& state = Language();
    std::lock_guard lock(state.mutex);
    if (language != state.language) {
        if (state.hModule)
            FreeLibrary(state.hModule);
        state.hModule = nullptr;
        const CString folder = LibraryDir(hLibrary);
        if (!language.IsEmpty() && !folder.IsEmpty())
            state.hModule = LoadLibraryA(folder + "Lan" + language + "/LVault.DLL");
        state.language = language;
    }
    return LoadModuleString(state.hModule, hLibrary, id);
}

} // namespace vault::internal
