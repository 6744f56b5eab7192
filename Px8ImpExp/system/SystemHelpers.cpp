/*
 * Wraps Win32 calls for files, folders, the registry, shell links, system checks and Windows
 * metafiles, turning most failures into plain results such as false, 0, null or a default.
 * Registry reads and writes go through SystemHelpersWalk, which opens a path part by part and
 * returns a key for its caller to close. The version tests share SystemHelpersVersion.
 * MakePaletteRelativeMetafile plays a metafile into a recorder through
 * SystemHelpersPaletteRelative, which alters colour records on the way.
 */
#include "SystemHelpers.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif
#include <secext.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool SystemHelpersIsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Splits at "/" and drops empty parts, so "/a//b/" gives "a" and "b". A backslash stays inside its
// part, and a null path gives no parts.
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
    // The same access is asked for at each level, not just the last. Keys made before a failing
    // part stay in the registry.
    HKEY hKey = hRoot;
    for (const std::string& part : SystemHelpersKeyParts(pszPath)) {
        HKEY hNext = nullptr;
        const LSTATUS status =
            bCreate ? RegCreateKeyExA(hKey, part.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                      access, nullptr, &hNext, nullptr)
                    : RegOpenKeyExA(hKey, part.c_str(), 0, access, &hNext);
        // Closed before the status is tested, so a failure leaks no key; hRoot belongs to the
        // caller and stays open.
        if (hKey != hRoot)
            RegCloseKey(hKey);
        if (status != ERROR_SUCCESS)
            return nullptr;
        hKey = hNext;
    }
    // With no parts the loop never ran, so the root itself is opened with the wanted access.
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
    // FindFirstFileA fails on a name with a trailing separator, so "work//" is looked up as
    // "work". One character is kept: "///" becomes "/".
    while (path.size() > 1 && SystemHelpersIsSeparator(path.back()))
        path.pop_back();
    // The root has no entry of its own that a search could find, so the drive is asked instead.
    if (path == "/")
        return GetDriveTypeA("/") != DRIVE_NO_ROOT_DIR;
    WIN32_FIND_DATAA data;
    const HANDLE hFind = FindFirstFileA(path.c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return false;
    FindClose(hFind);
    return data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
}

// Tries each prefix in turn, since CreateDirectoryA makes one level at a time. For "a/b/c" with
// only "a" present it makes "a/b" and "a/b/c", then removes them in the opposite order, because
// RemoveDirectoryA takes only empty folders.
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
                    // Leaves the loop, not the function, so the folders made so far are still
                    // removed.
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
    // "https:" does not match, as its fifth character is not a colon.
    return pszText && std::strlen(pszText) > 5 && _strnicmp(pszText, "http:", 5) == 0;
}

DWORD GetFileSizeByName(LPCSTR pszPath)
{
    // Access 0 asks only for the file's attributes, so no right to read the contents is needed.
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
        // Goes in as the room in the buffer. A longer value makes the query fail, so the default
        // is used, not the start of the value. REG_EXPAND_SZ text comes back with its variables
        // unexpanded.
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
        // strncpy adds no terminator when the text fills the buffer: "hello" into 4 bytes leaves
        // "hell", which the cut below turns into "hel", and the result is 3.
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
    // The stored size counts the terminator, the returned length does not; storing an empty text
    // therefore gives 0, just as a failure does.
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
    // A value larger than four bytes makes the query fail and a shorter one fails the size test;
    // both give the default.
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

bool HasLongFileName(LPCSTR pszPath)
{
    char shortPath[MAX_PATH];
    const DWORD n = GetShortPathNameA(pszPath, shortPath, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return false;
    char longName[_MAX_FNAME + _MAX_EXT];
    char longExt[_MAX_EXT];
    char shortName[_MAX_FNAME + _MAX_EXT];
    char shortExt[_MAX_EXT];
    _splitpath(pszPath, nullptr, nullptr, longName, longExt);
    _splitpath(shortPath, nullptr, nullptr, shortName, shortExt);
    // Only the last part of the path counts: "presentation.ppt" against "PRESEN~1.PPT" differs,
    // "a.txt" against "A.TXT" does not.
    return lstrcmpiA(longName, shortName) != 0 || lstrcmpiA(longExt, shortExt) != 0;
}

// Loads the link through IPersistFile, then resolves it and reads its target through IShellLinkA.
// COM must already be initialised on the calling thread. Each step runs only if the one before
// succeeded, while the interfaces obtained are released either way.
HRESULT ResolveShortcut(HWND hWnd, LPCSTR pszLink, LPSTR pszPath)
{
    if (!pszPath)
        return E_POINTER;
    *pszPath = '\0';
    if (!pszLink)
        return E_INVALIDARG;
    IShellLinkA* pLink = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                  reinterpret_cast<void**>(&pLink));
    if (FAILED(hr))
        return hr;
    IPersistFile* pFile = nullptr;
    hr = pLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pFile));
    if (SUCCEEDED(hr)) {
        WCHAR wide[MAX_PATH];
        if (MultiByteToWideChar(CP_ACP, 0, pszLink, -1, wide, MAX_PATH) == 0)
            hr = E_INVALIDARG;
        if (SUCCEEDED(hr))
            hr = pFile->Load(wide, STGM_READ);
        // With no flags the shell may search for a moved target and show a dialog owned by hWnd.
        if (SUCCEEDED(hr))
            hr = pLink->Resolve(hWnd, 0);
        if (SUCCEEDED(hr)) {
            WIN32_FIND_DATAA data{};
            hr = pLink->GetPath(pszPath, MAX_PATH, &data, SLGP_SHORTPATH);
        }
        pFile->Release();
    }
    pLink->Release();
    return hr;
}

namespace {

bool SystemHelpersVersion(OSVERSIONINFOA& info)
{
    info = OSVERSIONINFOA{};
    // GetVersionExA fails unless the size is filled in first.
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExA(&info) != FALSE;
}

bool SystemHelpersIsNt(DWORD major, DWORD minor)
{
    OSVERSIONINFOA info;
    return SystemHelpersVersion(info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT
           && info.dwMajorVersion == major && info.dwMinorVersion == minor;
}

} // namespace

bool IsWindows9x()
{
    OSVERSIONINFOA info;
    return SystemHelpersVersion(info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

bool IsWindows98OrLater()
{
    OSVERSIONINFOA info;
    // The platform test keeps the NT family out, whatever its version. Windows 95 reports 4.0 and
    // fails on the minor number; Windows 98 reports 4.10 and passes.
    return SystemHelpersVersion(info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS
           && (info.dwMajorVersion > 4 || (info.dwMajorVersion > 2 && info.dwMinorVersion > 9));
}

bool IsWindowsMeOrLater()
{
    OSVERSIONINFOA info;
    // Windows Me reports 4.90, so Windows 98 with its 4.10 fails here.
    return SystemHelpersVersion(info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS
           && (info.dwMajorVersion > 4 || (info.dwMajorVersion > 2 && info.dwMinorVersion >= 90));
}

bool IsWindowsNT4OrEarlier()
{
    OSVERSIONINFOA info;
    return SystemHelpersVersion(info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT
           && info.dwMajorVersion < 5;
}

bool IsWindows2000()
{
    return SystemHelpersIsNt(5, 0);
}

bool IsWindowsXP()
{
    return SystemHelpersIsNt(5, 1);
}

bool IsWindows2003()
{
    return SystemHelpersIsNt(5, 2);
}

bool IsUserAdmin()
{
    // IsUserAnAdmin is looked up by name, so this also runs where the shell does not export it;
    // the answer is then the initial true.
    HMODULE hShell = LoadLibraryA("shell32.dll");
    if (!hShell)
        return true;
    bool bAdmin = true;
    using IsUserAnAdminFn = BOOL (*)();
    if (const FARPROC proc = GetProcAddress(hShell, "IsUserAnAdmin"))
        bAdmin = reinterpret_cast<IsUserAnAdminFn>(reinterpret_cast<void*>(proc))() != FALSE;
    FreeLibrary(hShell);
    return bAdmin;
}

void GetCurrentUserName(LPSTR pszBuffer, LPDWORD pnSize)
{
    HMODULE hSecurity = LoadLibraryA("Secur32.dll");
    if (!hSecurity || !pnSize)
        return;
    const auto getUserNameEx = reinterpret_cast<PFN_GetUserNameExA>(
        reinterpret_cast<void*>(GetProcAddress(hSecurity, "GetUserNameExA")));
    // A separate copy, because a failed GetUserNameExA may change the size, and GetUserNameA needs
    // the caller's own.
    ULONG size = *pnSize;
    if (getUserNameEx && getUserNameEx(NameDisplay, pszBuffer, &size))
        *pnSize = size;
    else
        GetUserNameA(pszBuffer, pnSize);
    FreeLibrary(hSecurity);
}

bool HasMMX()
{
#if defined(__i386__) || defined(__x86_64__)
    // __get_cpuid answers false when the processor has no CPUID or no leaf 1.
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Bit 23 of EDX in leaf 1 is the MMX flag.
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (edx & (1u << 23)) != 0;
#else
    return false;
#endif
}

namespace {

constexpr DWORD kSystemHelpersPlaceableKey = 0x9AC6CDD7;
constexpr size_t kSystemHelpersPlaceableSize = 22;

short SystemHelpersShortAt(const BYTE* p)
{
    // Low byte first, and signed: FF FF gives -1, so a box may reach left of or above the origin.
    return static_cast<short>(p[0] | (p[1] << 8));
}

// Colours recorded as palette-relative: pens and brushes come in a record raised to the
// length the recorder expects of them.
int CALLBACK SystemHelpersPaletteRelative(HDC hdc, HANDLETABLE* pTable, METARECORD* pRecord,
                                          int nObjects, LPARAM)
{
    size_t colour = 0; // the parameter word of the colour's high half
    DWORD minWords = 0;
    switch (pRecord->rdFunction) {
    case META_SETBKCOLOR:
    case META_SETTEXTCOLOR:
        colour = 1;
        break;
    case META_CREATEPENINDIRECT:
        colour = 4; // style, width x, width y, then the colour
        minWords = 12;
        break;
    case META_CREATEBRUSHINDIRECT:
        colour = 2; // style, then the colour
        minWords = 8;
        break;
    default:
        return PlayMetaFileRecord(hdc, pTable, pRecord, static_cast<UINT>(nObjects));
    }
    // Records are packed to 2 bytes: the size is read by value, never bound to a reference.
    const DWORD size = pRecord->rdSize;
    const DWORD words = std::max(size, minWords);
    std::vector<WORD> buffer(words, 0);
    // rdSize counts 16-bit words, hence the doubling; words added to reach minWords stay 0.
    // Working on a copy leaves the source metafile's record unchanged.
    std::memcpy(buffer.data(), pRecord, static_cast<size_t>(size) * 2);
    auto* pCopy = reinterpret_cast<METARECORD*>(buffer.data());
    pCopy->rdSize = words;
    // rdParm starts at word 3; the colour's high word gets the palette-relative flag.
    const size_t high = 3 + colour;
    // The high word holds blue in its low byte and the flag byte above it. White text, 0x00FFFFFF,
    // has 0x00FF here and becomes 0x02FF, so the colour is 0x02FFFFFF. For text this is word 3 + 1
    // = 4, for a pen word 3 + 4 = 7.
    if (high < words)
        buffer[high] = static_cast<WORD>(buffer[high] + 0x0200);
    return PlayMetaFileRecord(hdc, pTable, pCopy, static_cast<UINT>(nObjects));
}

} // namespace

HMETAFILE LoadMetafileFile(LPCSTR pszPath, RECT* pRect)
{
    if (pRect)
        SetRectEmpty(pRect);
    HANDLE hFile = CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return nullptr;
    HMETAFILE hMetafile = nullptr;
    BYTE head[kSystemHelpersPlaceableSize];
    DWORD read = 0;
    const DWORD size = GetFileSize(hFile, nullptr);
    // The first 22 bytes are read whichever kind of file it is, so a shorter file gives null.
    if (size != INVALID_FILE_SIZE && ReadFile(hFile, head, sizeof head, &read, nullptr)
        && read == sizeof head) {
        // The top byte is widened before the shift, as 0x9A << 24 does not fit an int.
        const DWORD key =
            head[0] | (head[1] << 8) | (head[2] << 16) | (static_cast<DWORD>(head[3]) << 24);
        const bool bPlaceable = key == kSystemHelpersPlaceableKey;
        const DWORD length = bPlaceable ? size - kSystemHelpersPlaceableSize : size;
        // The read position is now past the placeable header, where the metafile proper starts.
        // Without that header the bytes just read belong to the metafile and must be read again.
        if (!bPlaceable)
            SetFilePointer(hFile, 0, nullptr, FILE_BEGIN);
        HGLOBAL hMemory = length ? GlobalAlloc(GMEM_MOVEABLE, length) : nullptr;
        if (auto* pBits = hMemory ? static_cast<BYTE*>(GlobalLock(hMemory)) : nullptr) {
            if (ReadFile(hFile, pBits, length, &read, nullptr) && read == length)
                hMetafile = SetMetaFileBitsEx(length, pBits);
            GlobalUnlock(hMemory);
        }
        if (hMemory)
            GlobalFree(hMemory);
        // The box lies in bytes 6 to 13 as left, top, right and bottom. For a file without the
        // placeable header the rectangle stays empty.
        if (hMetafile && bPlaceable && pRect)
            SetRect(pRect, SystemHelpersShortAt(head + 6), SystemHelpersShortAt(head + 8),
                    SystemHelpersShortAt(head + 10), SystemHelpersShortAt(head + 12));
    }
    CloseHandle(hFile);
    return hMetafile;
}

HMETAFILE MakePaletteRelativeMetafile(HMETAFILE hMetafile)
{
    // A null name records in memory. Playing the source into this context writes its records to a
    // new metafile, which the caller must delete; the source stays as it was.
    HDC hRecorder = CreateMetaFileA(nullptr);
    if (!hRecorder)
        return nullptr;
    EnumMetaFile(hRecorder, hMetafile, SystemHelpersPaletteRelative, 0);
    return CloseMetaFile(hRecorder);
}

} // namespace pravex
