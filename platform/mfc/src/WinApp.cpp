/*
 * Keeps the process-wide list of application objects and gives each one its names, module handle
 * and stored settings. Construction enters an object in the list and destruction takes it out; the
 * Afx functions read the same list under one mutex, which a thread must not lock twice. Settings
 * go through the profile methods to an INI file or, when UsesRegistry() is true, to a registry key
 * per section. SetRegistryKey belongs before the first profile read or write, because it replaces
 * the name under which both kinds of storage are found.
 */
#include "afxwinapp.h"
#include "internal/AppServices.h"

#include <afxdocview.h>
#include <dlfcn.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// The pointers are not owned: an application object adds itself in its constructor and stays
// listed until its destructor removes it, both under the mutex.
struct Applications
{
    std::mutex mutex;
    std::vector<CWinApp*> live; // in construction order
    // Those of `live` whose objects lie in a shared library. Known once, at construction: the
    // test resolves the module's path, far too slow for every resource look-up.
    std::vector<CWinApp*> libraries;
    // What AfxGetApp returns; null while no application object exists.
    CWinApp* current = nullptr;
    // Override set by AfxSetResourceHandle; null means that AfxGetResourceHandle falls back to the
    // application's module.
    HINSTANCE resources = nullptr;
};

// Created on the first call, because a global application object may be constructed before the
// statics of this file. It is not deleted, so destructors that run at exit still find a working
// mutex and lists.
Applications& Apps()
{
    static Applications* apps = new Applications; // application objects die during exit
    return *apps;
}

std::string ProgramPath()
{
    char path[4096];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    // A length equal to the buffer size means the path was cut off, so that counts as a failure
    // and gives an empty string.
    return n > 0 && n < sizeof path ? std::string(path, n) : std::string();
}

// True when address lies in the program itself rather than in a shared library.
bool InProgram(const void* address)
{
    Dl_info info;
    // An address that the loader can't place in any loaded file counts as the program's.
    if (!dladdr(address, &info) || !info.dli_fname)
        return true;
    char resolved[4096];
    // The loader may report a file by a relative name or through a symbolic link, so the name is
    // resolved before the two paths are compared.
    const std::string program = ProgramPath();
    if (!realpath(info.dli_fname, resolved))
        return program == info.dli_fname;
    return program == resolved;
}

// Falls back to the program's handle both for addresses in the program and for a library that
// GetModuleHandleA doesn't know by its file name.
HINSTANCE ModuleOf(const void* address)
{
    Dl_info info;
    if (!InProgram(address) && dladdr(address, &info) && info.dli_fname) {
        if (HMODULE module = GetModuleHandleA(info.dli_fname))
            return module;
    }
    return GetModuleHandleA(nullptr);
}

// The copy comes from malloc through strdup, so it must go back through free, as Release does, and
// not through delete.
LPTSTR Duplicate(const std::string& text)
{
    return strdup(text.c_str());
}

// Clears the pointer as well, so that a second Release is harmless: free accepts null.
void Release(LPCTSTR& text)
{
    free(const_cast<LPTSTR>(text));
    text = nullptr;
}

// MFC's INI form of binary data: two letters per byte, 'A' + low nibble, then 'A' + high.
CString EncodeBinary(const BYTE* data, UINT bytes)
{
    // For example, the byte 0x3A has low nibble 10 and high nibble 3 and becomes "KD".
    std::string text;
    text.reserve(bytes * 2);
    for (UINT i = 0; i < bytes; ++i) {
        text += static_cast<char>('A' + (data[i] & 0x0F));
        text += static_cast<char>('A' + ((data[i] >> 4) & 0x0F));
    }
    return CString(text.c_str());
}

// Reverses EncodeBinary: "KD" gives 10 and 3, and (3 << 4) | 10 is 0x3A again. Odd lengths and
// letters outside 'A' to 'P' are refused; bytes may then hold the part decoded so far, so callers
// must drop it on false.
bool DecodeBinary(const CString& text, std::vector<BYTE>& bytes)
{
    const int length = text.GetLength();
    if (length % 2)
        return false;
    bytes.clear();
    for (int i = 0; i < length; i += 2) {
        const int low = text[i] - 'A';
        const int high = text[i + 1] - 'A';
        if (low < 0 || low > 15 || high < 0 || high > 15)
            return false;
        bytes.push_back(static_cast<BYTE>((high << 4) | low));
    }
    return true;
}

} // namespace

// Derives the names from the program's path, even for an object that lives in a library; only the
// module handle depends on where the object lies. For "/opt/app/demo.bin" the title is "demo", the
// help file "/opt/app/demo.hlp" and the profile "demo.INI".
CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    const std::string program = ProgramPath();
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole string is taken.
    std::string title = program.substr(program.rfind('/') + 1);
    const auto dot = title.rfind('.');
    // A dot in first place belongs to the name, as in ".demo", and does not start an extension.
    if (dot != std::string::npos && dot > 0)
        title.resize(dot);
    m_pszExeName = Duplicate(title);
    m_pszAppName = Duplicate(lpszAppName ? lpszAppName : title);
    std::string help = program;
    const auto slash = help.rfind('/');
    const auto helpDot = help.rfind('.');
    // The dot must come after the last slash; in "/opt/demo.d/tool" it belongs to a folder and has
    // to stay.
    if (helpDot != std::string::npos && (slash == std::string::npos || helpDot > slash))
        help.resize(helpDot);
    m_pszHelpFilePath = Duplicate(help + ".hlp");
    m_pszProfileName = Duplicate(title + ".INI");
    m_hInstance = ModuleOf(this);

    // Worked out before the lock is taken, as resolving paths is slow and needs nothing from the
    // shared record.
    const bool bInProgram = InProgram(this);
    Applications& apps = Apps();
    std::lock_guard lock(apps.mutex);
    apps.live.push_back(this);
    if (!bInProgram)
        apps.libraries.push_back(this);
    // The program's own application object outranks those of its libraries.
    if (!apps.current || bInProgram)
        apps.current = this;
}

CWinApp::~CWinApp()
{
    // Both are deleted while this object is still listed, so code run by their destructors can
    // still reach it through AfxGetApp if it is the current one.
    delete m_pDocManager;
    m_pDocManager = nullptr;
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    Applications& apps = Apps();
    {
        std::lock_guard lock(apps.mutex);
        apps.live.erase(std::remove(apps.live.begin(), apps.live.end(), this), apps.live.end());
        std::erase(apps.libraries, this);
        // Chooses a successor by the constructor's rule: the first live object stands unless one
        // in the program replaces it. With a library's object, the program's and another library's
        // left in that order, the program's is chosen.
        if (apps.current == this) {
            apps.current = nullptr;
            for (CWinApp* app : apps.live)
                if (!apps.current || InProgram(app))
                    apps.current = app;
        }
    }
    Release(m_pszAppName);
    Release(m_pszExeName);
    Release(m_pszHelpFilePath);
    Release(m_pszRegistryKey);
    Release(m_pszProfileName);
    // Plain free, so the command line must have been allocated with malloc or strdup.
    free(m_lpCmdLine);
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

// Also renames the profile from the INI file name to the application name, which GetAppRegistryKey
// uses as the key below the company's. A null key changes nothing.
void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    if (!lpszRegistryKey)
        return;
    Release(m_pszRegistryKey);
    m_pszRegistryKey = Duplicate(lpszRegistryKey);
    Release(m_pszProfileName);
    m_pszProfileName = Duplicate(m_pszAppName ? m_pszAppName : "");
}

// Opens Software, then the company key, then the application key, creating what is absent. The
// caller must close the result, which is null if any level fails. The parent keys can be closed
// here because an open subkey does not depend on them.
HKEY CWinApp::GetAppRegistryKey()
{
    if (!UsesRegistry() || !m_pszProfileName)
        return nullptr;
    // MFC opens "Software" without creating it, as Windows always has one; a new registry here
    // may not, so it is created like the keys below it.
    HKEY software = nullptr, company = nullptr, app = nullptr;
    DWORD disposition;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE | KEY_READ, nullptr, &software, &disposition)
        == ERROR_SUCCESS) {
        if (RegCreateKeyExA(software, m_pszRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_WRITE | KEY_READ, nullptr, &company, &disposition)
            == ERROR_SUCCESS) {
            RegCreateKeyExA(company, m_pszProfileName, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_WRITE | KEY_READ, nullptr, &app, &disposition);
        }
    }
    if (software)
        RegCloseKey(software);
    if (company)
        RegCloseKey(company);
    return app;
}

// Creates the section if it is absent, so even a look-up leaves an empty key behind. The caller
// closes the result.
HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection)
{
    if (!lpszSection)
        return nullptr;
    HKEY app = GetAppRegistryKey();
    if (!app)
        return nullptr;
    HKEY section = nullptr;
    DWORD disposition;
    RegCreateKeyExA(app, lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ,
                    nullptr, &section, &disposition);
    RegCloseKey(app);
    return section;
}

LONG CWinApp::DelRegTree(HKEY hParentKey, const CString& strKeyName)
{
    return RegDeleteTreeA(hParentKey, strKeyName);
}

// Negative numbers survive the round trip as bit patterns: WriteProfileInt stores -1 as
// 0xFFFFFFFF, and the caller gets -1 back by casting the result to int.
UINT CWinApp::GetProfileIntA(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (!lpszSection || !lpszEntry)
        return static_cast<UINT>(nDefault);
    if (!UsesRegistry())
        return GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    HKEY section = GetSectionKey(lpszSection);
    if (!section)
        return static_cast<UINT>(nDefault);
    DWORD value = 0, type = 0, size = sizeof value;
    const LONG result = RegQueryValueExA(section, lpszEntry, nullptr, &type,
                                         reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(section);
    // A value of another type is someone else's: the default stands, as for a missing one.
    if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value)
        return static_cast<UINT>(nDefault);
    return value;
}

CString CWinApp::GetProfileStringA(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    // Copied first, so that a null default becomes an empty string on each path that returns it.
    const CString fallback(lpszDefault ? lpszDefault : "");
    if (!lpszSection || !lpszEntry)
        return fallback;
    if (!UsesRegistry()) {
        std::vector<char> buffer(4096);
        for (;;) {
            const DWORD n =
                GetPrivateProfileStringA(lpszSection, lpszEntry, fallback, buffer.data(),
                                         static_cast<DWORD>(buffer.size()), m_pszProfileName);
            // A truncated read returns the buffer size less one, so 4095 characters in a buffer of
            // 4096 may be incomplete and the read is repeated with 8192.
            if (n + 1 < buffer.size())
                return CString(buffer.data());
            buffer.resize(buffer.size() * 2);
        }
    }
    HKEY section = GetSectionKey(lpszSection);
    if (!section)
        return fallback;
    DWORD type = 0, size = 0;
    LONG result = RegQueryValueExA(section, lpszEntry, nullptr, &type, nullptr, &size);
    CString value;
    if (result == ERROR_SUCCESS && type == REG_SZ) {
        // The registry may hold a string without its final null. The extra zero byte ends it:
        // three stored bytes "abc" are read into four.
        std::vector<BYTE> data(size + 1, 0);
        result = RegQueryValueExA(section, lpszEntry, nullptr, &type, data.data(), &size);
        value = reinterpret_cast<const char*>(data.data());
    }
    RegCloseKey(section);
    // If the value grew between the two queries, the second one fails and the default is returned
    // rather than a partial text.
    return result == ERROR_SUCCESS && type == REG_SZ ? value : fallback;
}

// A null entry deletes the whole section and a null value deletes the entry. The INI function
// gives nulls the same meaning, so they are passed on to it unchanged.
BOOL CWinApp::WriteProfileStringA(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (!lpszSection)
        return FALSE;
    if (!UsesRegistry())
        return WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
    if (!lpszEntry) {
        // Works from the application key, since GetSectionKey would first create the very section
        // that is to be deleted.
        HKEY app = GetAppRegistryKey();
        if (!app)
            return FALSE;
        const LONG result = RegDeleteKeyA(app, lpszSection);
        RegCloseKey(app);
        return result == ERROR_SUCCESS;
    }
    HKEY section = GetSectionKey(lpszSection);
    if (!section)
        return FALSE;
    LONG result;
    if (!lpszValue)
        result = RegDeleteValueA(section, lpszEntry);
    else
        result =
            RegSetValueExA(section, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                           static_cast<DWORD>(std::strlen(lpszValue) + 1));
    RegCloseKey(section);
    return result == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (!lpszSection || !lpszEntry)
        return FALSE;
    if (!UsesRegistry())
        return WritePrivateProfileStringA(lpszSection, lpszEntry, std::to_string(nValue).c_str(),
                                          m_pszProfileName);
    HKEY section = GetSectionKey(lpszSection);
    if (!section)
        return FALSE;
    const DWORD value = static_cast<DWORD>(nValue);
    const LONG result = RegSetValueExA(section, lpszEntry, 0, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(section);
    return result == ERROR_SUCCESS;
}

// On success the caller owns *ppData and must free it with delete[]. On failure the outputs are
// null and 0, provided that both pointers were given.
BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    if (!ppData || !pBytes)
        return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    if (!lpszSection || !lpszEntry)
        return FALSE;
    std::vector<BYTE> bytes;
    if (!UsesRegistry()) {
        const CString text = GetProfileStringA(lpszSection, lpszEntry, nullptr);
        // In an INI file an empty text can't be told from a missing entry, so both fail here.
        if (text.IsEmpty() || !DecodeBinary(text, bytes))
            return FALSE;
    } else {
        HKEY section = GetSectionKey(lpszSection);
        if (!section)
            return FALSE;
        DWORD type = 0, size = 0;
        LONG result = RegQueryValueExA(section, lpszEntry, nullptr, &type, nullptr, &size);
        if (result == ERROR_SUCCESS && type == REG_BINARY) {
            bytes.resize(size);
            result = RegQueryValueExA(section, lpszEntry, nullptr, &type, bytes.data(), &size);
        }
        RegCloseKey(section);
        if (result != ERROR_SUCCESS || type != REG_BINARY)
            return FALSE;
        // The second query reports the bytes it really wrote, which may be fewer than the first
        // one announced.
        bytes.resize(size);
    }
    *ppData = new BYTE[bytes.size() ? bytes.size() : 1];
    // An empty registry value still succeeds: it yields a one-byte block and a count of 0, so the
    // pointer is not null.
    std::copy(bytes.begin(), bytes.end(), *ppData);
    *pBytes = static_cast<UINT>(bytes.size());
    return TRUE;
}

// Null data is accepted when the count is 0.
BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    if (!lpszSection || !lpszEntry || (!pData && nBytes))
        return FALSE;
    if (!UsesRegistry())
        return WriteProfileStringA(lpszSection, lpszEntry, EncodeBinary(pData, nBytes));
    HKEY section = GetSectionKey(lpszSection);
    if (!section)
        return FALSE;
    const LONG result = RegSetValueExA(section, lpszEntry, 0, REG_BINARY, pData, nBytes);
    RegCloseKey(section);
    return result == ERROR_SUCCESS;
}

CWinApp* AFXAPI AfxGetApp()
{
    Applications& apps = Apps();
    std::lock_guard lock(apps.mutex);
    return apps.current;
}

// The text belongs to the application object and is valid until that object frees or replaces it.
LPCTSTR AFXAPI AfxGetAppName()
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_pszAppName : nullptr;
}

HINSTANCE AFXAPI AfxGetInstanceHandle()
{
    CWinApp* app = AfxGetApp();
    return app && app->m_hInstance ? app->m_hInstance : GetModuleHandleA(nullptr);
}

HINSTANCE AfxFindLibraryResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType)
{
    // The handles are copied under the lock and searched after it is released, so that resource
    // look-ups don't hold up other threads.
    std::vector<HINSTANCE> modules;
    {
        Applications& apps = Apps();
        std::lock_guard lock(apps.mutex);
        for (CWinApp* app : apps.libraries) {
            if (app->m_hInstance)
                modules.push_back(app->m_hInstance);
        }
    }
    // Libraries are tried in the order in which their application objects were constructed; the
    // first with a match wins.
    for (HINSTANCE module : modules) {
        if (::FindResource(module, lpszName, lpszType))
            return module;
    }
    return nullptr;
}

HINSTANCE AFXAPI AfxGetResourceHandle()
{
    {
        // The inner block ends the lock before AfxGetInstanceHandle runs, since that takes the
        // same mutex through AfxGetApp and would otherwise deadlock.
        Applications& apps = Apps();
        std::lock_guard lock(apps.mutex);
        if (apps.resources)
            return apps.resources;
    }
    return AfxGetInstanceHandle();
}

// Passing null removes the override.
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource)
{
    Applications& apps = Apps();
    std::lock_guard lock(apps.mutex);
    apps.resources = hInstResource;
}
