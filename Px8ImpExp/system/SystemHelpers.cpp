#include "SystemHelpers.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

bool SystemHelpersIsSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::vector<std::string> SystemHelpersKeyParts(LPCSTR pszPath)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = pszPath ? pszPath : ""; *p; ++p) {
        if (*p == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += *p;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// Opens (or makes) one part at a time, closing the keys passed on the way.
HKEY SystemHelpersWalk(HKEY hRoot, LPCSTR pszPath, REGSAM access, bool bCreate)
{
    HKEY hKey = hRoot;
    for (const std::string& part : SystemHelpersKeyParts(pszPath)) {
        HKEY hNext = nullptr;
        const LSTATUS status =
            bCreate ? RegCreateKeyExA(hKey, part.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                      access, nullptr, &hNext, nullptr)
                    : RegOpenKeyExA(hKey, part.c_str(), 0, access, &hNext);
        if (hKey != hRoot)
            RegCloseKey(hKey);
        if (status != ERROR_SUCCESS)
            return nullptr;
        hKey = hNext;
    }
    if (hKey == hRoot) {
        HKEY hSame = nullptr;
        return RegOpenKeyExA(hRoot, nullptr, 0, access, &hSame) == ERROR_SUCCESS ? hSame : nullptr;
    }
    return hKey;
}

} // namespace

namespace pravex {

bool FileExists(LPCSTR pszPath)
{
    if (!pszPath || !*pszPath)
        return false;
    WIN32_FIND_DATAA data;
    const HANDLE hFind = FindFirstFileA(pszPath, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return false;
    FindClose(hFind);
    return !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(LPCSTR pszPath)
{
    if (!pszPath || !*pszPath || std::strlen(pszPath) >= MAX_PATH)
        return false;
    std::string path = pszPath;
    if (path == "\\")
        return false;
    while (path.size() > 1 && SystemHelpersIsSeparator(path.back()))
        path.pop_back();
    if (path == "/")
        return GetDriveTypeA("/") != DRIVE_NO_ROOT_DIR;
    WIN32_FIND_DATAA data;
    const HANDLE hFind = FindFirstFileA(path.c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return false;
    FindClose(hFind);
    return data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
}

bool CanCreateDirectoryPath(LPCSTR pszPath)
{
    if (!pszPath || !*pszPath)
        return false;
    const std::string path = pszPath;
    // A path from the root of the current drive names no folder here.
    if (path[0] == '\\' && (path.size() < 2 || path[1] != '\\'))
        return false;
    std::vector<std::string> created;
    bool bPossible = true;
    size_t at = path[0] == '/' ? 1 : 0;
    while (at <= path.size()) {
        size_t end = at;
        while (end < path.size() && !SystemHelpersIsSeparator(path[end]))
            ++end;
        if (end > at) {
            const std::string folder = path.substr(0, end);
            if (!DirectoryExists(folder.c_str())) {
                if (!CreateDirectoryA(folder.c_str(), nullptr)) {
                    bPossible = false;
                    break;
                }
                created.push_back(folder);
            }
        }
        at = end + 1;
    }
    for (auto it = created.rbegin(); it != created.rend(); ++it)
        RemoveDirectoryA(it->c_str());
    return bPossible;
}

bool IsHttpUrl(LPCSTR pszText)
{
    return pszText && std::strlen(pszText) > 5 && _strnicmp(pszText, "http:", 5) == 0;
}

DWORD GetFileSizeByName(LPCSTR pszPath)
{
    const HANDLE hFile = CreateFileA(pszPath, 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return 0;
    const DWORD nSize = GetFileSize(hFile, nullptr);
    CloseHandle(hFile);
    return nSize == INVALID_FILE_SIZE ? 0 : nSize;
}

bool IsDirectoryEmpty(LPCSTR pszPath)
{
    if (!pszPath || !*pszPath)
        return true;
    std::string pattern = pszPath;
    if (!SystemHelpersIsSeparator(pattern.back()))
        pattern += '/';
    pattern += '*';
    WIN32_FIND_DATAA data;
    const HANDLE hFind = FindFirstFileA(pattern.c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return true;
    bool bEmpty = true;
    do {
        if (std::strcmp(data.cFileName, ".") != 0 && std::strcmp(data.cFileName, "..") != 0) {
            bEmpty = false;
            break;
        }
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    return bEmpty;
}

HKEY GetRegistryKey(HKEY hRoot, LPCSTR pszPath, REGSAM access)
{
    return SystemHelpersWalk(hRoot, pszPath, access, false);
}

HKEY CreateRegistryKey(HKEY hRoot, LPCSTR pszPath, REGSAM access)
{
    return SystemHelpersWalk(hRoot, pszPath, access, true);
}

int GetRegistryString(HKEY hRoot, LPCSTR pszPath, LPCSTR pszName, LPCSTR pszDefault,
                      LPSTR pszBuffer, DWORD nSize)
{
    if (!pszBuffer || nSize == 0)
        return 0;
    bool bRead = false;
    if (HKEY hKey = GetRegistryKey(hRoot, pszPath, KEY_READ)) {
        DWORD nBytes = nSize;
        DWORD nType = 0;
        bRead = RegQueryValueExA(hKey, pszName, nullptr, &nType, reinterpret_cast<BYTE*>(pszBuffer),
                                 &nBytes)
                    == ERROR_SUCCESS
                && (nType == REG_SZ || nType == REG_EXPAND_SZ);
        RegCloseKey(hKey);
    }
    if (!bRead) {
        const char* pszText = pszDefault ? pszDefault : "";
        std::strncpy(pszBuffer, pszText, nSize);
    }
    pszBuffer[nSize - 1] = '\0'; // a value or default as long as the buffer is cut
    return static_cast<int>(std::strlen(pszBuffer));
}

int SetRegistryString(HKEY hRoot, LPCSTR pszPath, LPCSTR pszName, LPCSTR pszText)
{
    HKEY hKey = CreateRegistryKey(hRoot, pszPath, KEY_WRITE);
    if (!hKey)
        return 0;
    const char* pszValue = pszText ? pszText : "";
    const DWORD nLength = static_cast<DWORD>(std::strlen(pszValue));
    const LSTATUS status = RegSetValueExA(hKey, pszName, 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(pszValue), nLength + 1);
    RegCloseKey(hKey);
    return status == ERROR_SUCCESS ? static_cast<int>(nLength) : 0;
}

DWORD GetRegistryInt(HKEY hRoot, LPCSTR pszPath, LPCSTR pszName, DWORD nDefault)
{
    HKEY hKey = GetRegistryKey(hRoot, pszPath, KEY_READ);
    if (!hKey)
        return nDefault;
    DWORD nValue = 0;
    DWORD nBytes = sizeof(nValue);
    const LSTATUS status = RegQueryValueExA(hKey, pszName, nullptr, nullptr,
                                            reinterpret_cast<BYTE*>(&nValue), &nBytes);
    RegCloseKey(hKey);
    return status == ERROR_SUCCESS && nBytes == sizeof(nValue) ? nValue : nDefault;
}

bool SetRegistryInt(HKEY hRoot, LPCSTR pszPath, LPCSTR pszName, DWORD nValue)
{
    HKEY hKey = GetRegistryKey(hRoot, pszPath, KEY_WRITE);
    if (!hKey)
        return false;
    const LSTATUS status = RegSetValueExA(hKey, pszName, 0, REG_DWORD,
                                          reinterpret_cast<const BYTE*>(&nValue), sizeof(nValue));
    RegCloseKey(hKey);
    return status == ERROR_SUCCESS;
}

} // namespace pravex
