/*
 * Tests and creates paths, asks Windows about its version and user, and starts the program
 * registered for web pages. The folder functions work from the root downward: RootLength finds
 * where the folders begin, and FolderPrefixes lists every step below it for CanCreateDirectoryPath
 * and CreateDirectoryPath. Both helpers see only parts that are followed by a separator, so these
 * callers first make sure the path ends in one. The version tests query the system anew on each
 * call through GetVersionInfo and answer false when that query fails.
 */
#include "app/FileHelpers.h"

#include <objbase.h>
#include <processenv.h>

#include <cstring>
#include <vector>

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Only the first match matters, so the search handle is closed at once. FindFirstFile finds
// nothing for a path that ends in a separator, which is why DirectoryExists strips one before it
// calls this.
bool FindEntry(const CString& path, WIN32_FIND_DATAA& data)
{
    const HANDLE hFind = FindFirstFileA(path, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return false;
    FindClose(hFind);
    return true;
}

bool IsFolderEntry(const WIN32_FIND_DATAA& data)
{
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// An empty path comes back as "/", the root, and not as the current folder, so callers rule out
// empty input first.
CString WithTrailingSeparator(CString path)
{
    if (path.IsEmpty() || !IsSeparator(path[path.GetLength() - 1]))
        path += '/';
    return path;
}

// Length of the part that names a root: "//server/share/", a drive "C:/", or "/".
int RootLength(const CString& path)
{
    const int length = path.GetLength();
    // "//srv/data/x" stops at index 5 after the server and at 10 after the share, giving 11.
    // "//srv/data" has no separator after the share and gives -1, which callers treat as an
    // unusable path.
    if (length >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        int i = 2;
        while (i < length && !IsSeparator(path[i]))
            ++i;
        if (i >= length)
            return -1;
        ++i;
        while (i < length && !IsSeparator(path[i]))
            ++i;
        return i < length ? i + 1 : -1;
    }
    // "C:/x" gives 3, while the drive-relative "C:x" gives 2.
    if (length >= 2 && path[1] == ':')
        return (length >= 3 && IsSeparator(path[2])) ? 3 : 2;
    if (length >= 1 && IsSeparator(path[0]))
        return 1;
    // Zero marks a relative path, whose folders start at the first character.
    return 0;
}

// The prefixes of path after its root, each ending before a separator.
std::vector<CString> FolderPrefixes(const CString& path, int start)
{
    // "C:/a//b/" with start 3 gives "C:/a" and "C:/a//b": the second of two adjacent separators
    // adds no prefix. A last part without a separator behind it is left out.
    std::vector<CString> prefixes;
    for (int i = start; i < path.GetLength(); ++i) {
        if (IsSeparator(path[i]) && i > start && !IsSeparator(path[i - 1]))
            prefixes.push_back(path.Left(i));
    }
    return prefixes;
}

bool GetVersionInfo(OSVERSIONINFOA& info)
{
    // GetVersionEx rejects a structure whose size field is not set beforehand.
    std::memset(&info, 0, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(info);
    return GetVersionExA(&info) != FALSE;
}

} // namespace

bool FileExists(LPCTSTR path)
{
    if (!path || !*path)
        return false;
    WIN32_FIND_DATAA data;
    return FindEntry(path, data) && !IsFolderEntry(data);
}

bool DirectoryExists(LPCTSTR path)
{
    if (!path || !*path)
        return false;
    CString text(path);
    if (text.GetLength() >= MAX_PATH || text == "\\")
        return false;
    if (text == "/")
        return GetDriveTypeA("/") != DRIVE_NO_ROOT_DIR;
    // Roots have no entry of their own to find: ask for their drive type instead.
    const bool share = text.GetLength() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1]);
    // "//srv" and "//srv/" name a server alone and are refused. "//srv/data", with or without a
    // final separator, is a share root and is judged by its drive type. "//srv/data/x" goes on to
    // the ordinary search below.
    if (share) {
        int server = 2;
        while (server < text.GetLength() && !IsSeparator(text[server]))
            ++server;
        if (server >= text.GetLength() - 1)
            return false;
        int share = server + 1;
        while (share < text.GetLength() && !IsSeparator(text[share]))
            ++share;
        if (share >= text.GetLength() - 1)
            return GetDriveTypeA(WithTrailingSeparator(text)) != DRIVE_NO_ROOT_DIR;
    } else if (text.GetLength() >= 2 && text[1] == ':'
               && (text.GetLength() == 2 || (text.GetLength() == 3 && IsSeparator(text[2])))) {
        // "C:" gains its separator here, so it is tested as the drive's root and not as the
        // current folder on that drive.
        return GetDriveTypeA(WithTrailingSeparator(text)) != DRIVE_NO_ROOT_DIR;
    }
    // Just one trailing separator is removed; with it in place the search would fail even for a
    // folder that exists.
    if (IsSeparator(text[text.GetLength() - 1]))
        text.Delete(text.GetLength() - 1);
    if (text.IsEmpty())
        return false;
    WIN32_FIND_DATAA data;
    return FindEntry(text, data) && IsFolderEntry(data);
}

// Finds the answer by really creating the missing folders, so the disk changes for a moment while
// it runs.
bool CanCreateDirectoryPath(LPCTSTR path)
{
    if (!path || !*path)
        return false;
    // The added separator makes the last folder a prefix too; without it "C:/a/b" would be tested
    // only up to "C:/a".
    const CString text = WithTrailingSeparator(path);
    const int root = RootLength(text);
    if (root < 0)
        return false;
    // A path from the current drive's root ("\dir") names no drive of its own.
    if (root == 1 && text[0] == '\\')
        return false;
    if (root >= text.GetLength())
        return root == 0 ? false : DirectoryExists(text);
    // Only folders made by this call are recorded, so those that stood before are left alone in
    // the clean-up.
    std::vector<CString> created;
    bool result = true;
    for (const CString& prefix : FolderPrefixes(text, root)) {
        if (DirectoryExists(prefix))
            continue;
        if (!CreateDirectoryA(prefix, nullptr)) {
            result = false;
            break;
        }
        created.push_back(prefix);
    }
    // RemoveDirectory takes only empty folders, so the deepest goes first: if "C:/a/b" and
    // "C:/a/b/c" were made, c is removed before b. The clean-up also runs after a failure halfway.
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
        if (!RemoveDirectoryA(*it))
            break;
    }
    return result;
}

bool IsHttpUrl(LPCTSTR text)
{
    if (!text)
        return false;
    const CString value(text);
    return value.GetLength() > 5 && value.Left(5).CompareNoCase("http:") == 0;
}

bool HasDistinctShortName(LPCTSTR path)
{
    if (!path || !*path)
        return false;
    char shortPath[MAX_PATH] = {};
    // The short name is looked up on disk, so a path that does not exist ends here with false.
    if (!GetShortPathNameA(path, shortPath, MAX_PATH))
        return false;
    // Only the last part of each path is compared: "C:/Program Files/a.txt" against
    // "C:/PROGRA~1/a.txt" counts as not distinct, because both end in "a.txt".
    const auto nameOf = [](const CString& p) {
        int cut = -1;
        for (int i = 0; i < p.GetLength(); ++i) {
            if (IsSeparator(p[i]))
                cut = i;
        }
        return p.Mid(cut + 1);
    };
    return nameOf(path).CompareNoCase(nameOf(shortPath)) != 0;
}

HRESULT ResolveShortcut(HWND, LPCTSTR, LPTSTR buffer)
{
    if (buffer)
        buffer[0] = '\0';
    // The shell-link object; a system without one answers the creation's failure.
    static const CLSID clsidShellLink = {
        0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    IUnknown* pLink = nullptr;
    HRESULT hr = CoCreateInstance(clsidShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(&pLink));
    if (FAILED(hr))
        return hr;
    pLink->Release();
    return E_NOINTERFACE;
}

DWORD GetFileLength(LPCTSTR path)
{
    if (!FileExists(path))
        return 0;
    // An access of 0 requests neither reading nor writing, which is enough to query the size.
    const HANDLE hFile = CreateFileA(path, 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return 0;
    const DWORD size = GetFileSize(hFile, nullptr);
    CloseHandle(hFile);
    // The failure value would otherwise pass for a size of nearly 4 GB. A result of 0 can
    // therefore mean an empty file, a missing one or a failed query.
    return size == INVALID_FILE_SIZE ? 0 : size;
}

bool IsDirectoryEmpty(LPCTSTR path)
{
    if (!path || !*path)
        return true;
    WIN32_FIND_DATAA data;
    // On Windows "*.*" also matches names without a dot.
    const HANDLE hFind = FindFirstFileA(WithTrailingSeparator(path) + "*.*", &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return true;
    bool empty = true;
    do {
        // Ordinary folders list themselves and their parent as "." and "..", so these two do not
        // count as content.
        if (strcmp(data.cFileName, ".") != 0 && strcmp(data.cFileName, "..") != 0) {
            empty = false;
            break;
        }
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    return empty;
}

bool CreateDirectoryPath(LPCTSTR path)
{
    if (DirectoryExists(path))
        return true;
    if (!path || !*path)
        return false;
    CString text(path);
    // Reduces any run of trailing separators to the single one that FolderPrefixes needs to
    // include the last folder.
    while (!text.IsEmpty() && IsSeparator(text[text.GetLength() - 1]))
        text.Delete(text.GetLength() - 1);
    text += '/';
    const int root = RootLength(text);
    if (root < 0)
        return false;
    for (const CString& prefix : FolderPrefixes(text, root)) {
        // CreateDirectory makes one level at a time, so parents must come first. Unlike in
        // CanCreateDirectoryPath, folders already made stay when a later one fails.
        if (!DirectoryExists(prefix) && !CreateDirectoryA(prefix, nullptr))
            return false;
    }
    return true;
}

bool IsWindows9x()
{
    OSVERSIONINFOA info;
    return GetVersionInfo(info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

bool IsWindows98OrLater()
{
    // Windows 95 is 4.0 and Windows 98 is 4.10, so a minor version above 9 tells them apart. The
    // platform test keeps the NT line out, whatever its number.
    OSVERSIONINFOA info;
    return GetVersionInfo(info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS
           && (info.dwMajorVersion > 4 || (info.dwMajorVersion > 2 && info.dwMinorVersion > 9));
}

bool IsWindowsMeOrLater()
{
    // Windows Me reports itself as 4.90.
    OSVERSIONINFOA info;
    return GetVersionInfo(info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS
           && (info.dwMajorVersion > 4 || (info.dwMajorVersion > 2 && info.dwMinorVersion >= 90));
}

bool IsWindowsNT4OrEarlier()
{
    OSVERSIONINFOA info;
    return GetVersionInfo(info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT
           && info.dwMajorVersion < 5;
}

// Windows 2000, XP and Server 2003 share major version 5 and differ in the minor version: 0, 1 and
// 2.
static bool IsNT5(DWORD minor)
{
    OSVERSIONINFOA info;
    return GetVersionInfo(info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT
           && info.dwMajorVersion == 5 && info.dwMinorVersion == minor;
}

bool IsWindows2000()
{
    return IsNT5(0);
}

bool IsWindowsXP()
{
    return IsNT5(1);
}

bool IsWindowsServer2003()
{
    return IsNT5(2);
}

bool IsCurrentUserAdmin()
{
    // The function is looked up at run time, so the program still starts where shell32 does not
    // export it. A missing library or function counts as administrator.
    const HMODULE hShell = LoadLibraryA("shell32.dll");
    if (!hShell)
        return true;
    using IsUserAnAdminFn = BOOL (*)();
    const auto isAdmin = reinterpret_cast<IsUserAnAdminFn>(
        reinterpret_cast<void*>(GetProcAddress(hShell, "IsUserAnAdmin")));
    const bool result = isAdmin ? isAdmin() != FALSE : true;
    FreeLibrary(hShell);
    return result;
}

void GetCurrentUserName(LPTSTR buffer, LPDWORD size)
{
    const HMODULE hSecur = LoadLibraryA("Secur32.dll");
    if (hSecur) {
        using GetUserNameExFn = BOOLEAN (*)(int, LPSTR, PULONG);
        const auto getName = reinterpret_cast<GetUserNameExFn>(
            reinterpret_cast<void*>(GetProcAddress(hSecur, "GetUserNameExA")));
        // Works on a copy, so that a failed attempt leaves *size holding the buffer's size for the
        // GetUserNameA call below.
        ULONG length = *size;
        const bool done = getName && getName(3, buffer, &length);
        FreeLibrary(hSecur);
        if (done) {
            *size = length;
            return;
        }
    }
    GetUserNameA(buffer, size);
}

CString BuildHtmlHandlerCommand(const CString& registeredCommand, LPCTSTR argument)
{
    // With the argument "a b.htm", the command C:\App\view.exe -open %1 splits into the program
    // and " -open %1", and becomes "C:\App\view.exe" -open "a b.htm". A command without a
    // placeholder gets the quoted argument at its end.
    CString command(registeredCommand);
    command.Trim();
    if (command.IsEmpty())
        return command;
    // Split off the program path, quoted or up to the first blank, so it can be quoted again.
    CString program;
    CString rest;
    if (command[0] == '"') {
        const int close = command.Find('"', 1);
        // When the closing quote is missing, everything after the opening one is taken as the
        // program and no arguments remain.
        program = close < 0 ? command.Mid(1) : command.Mid(1, close - 1);
        rest = close < 0 ? CString() : command.Mid(close + 1);
    } else {
        const int blank = command.Find(' ');
        program = blank < 0 ? command : command.Left(blank);
        rest = blank < 0 ? CString() : command.Mid(blank);
    }
    const CString quotedArgument = CString("\"") + (argument ? argument : "") + "\"";
    // A placeholder the registration quoted already keeps its own quotes.
    if (rest.Find("\"%1\"") >= 0)
        rest.Replace("%1", argument ? argument : "");
    else if (rest.Find("%1") >= 0)
        rest.Replace("%1", quotedArgument);
    else
        rest += " " + quotedArgument;
    return "\"" + program + "\"" + rest;
}

void OpenWithHtmlHandler(LPCTSTR argument)
{
    char className[MAX_PATH + 1] = {};
    LONG size = sizeof(className);
    // The lookup takes two steps: the default value of ".htm" names a class, and that class's open
    // command names the program.
    if (RegQueryValueA(HKEY_CLASSES_ROOT, ".htm", className, &size) != ERROR_SUCCESS)
        return;
    const CString commandKey = CString(className) + "\\shell\\open\\command";
    char command[MAX_PATH + 1] = {};
    // The first query overwrote size with the length it returned, so it must be set to the
    // buffer's size again.
    size = sizeof(command);
    if (RegQueryValueA(HKEY_CLASSES_ROOT, commandKey, command, &size) != ERROR_SUCCESS)
        return;
    CString commandLine = BuildHtmlHandlerCommand(command, argument);
    if (commandLine.IsEmpty())
        return;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // With no separate program name given, CreateProcess takes it from the start of the command
    // line, so the quotes around the path matter.
    if (CreateProcessA(nullptr, commandLine.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &startup, &process)) {
        // Closing the handles does not end the started program; it only gives up this process's
        // hold on it.
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    commandLine.ReleaseBuffer();
}
