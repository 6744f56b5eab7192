/*
 * Lists the modules of a process and answers for one module's name or path. Both kinds of request
 * go through ProcessStatusModules, which turns the handle into a process id and copies the
 * toolhelp snapshot into a vector. Nothing is kept between calls, so each takes a fresh snapshot.
 * The text calls then pick one module and cut its text to the caller's buffer.
 */
#include <errhandlingapi.h>
#include <fileapi.h>
#include <processenv.h>
#include <processthreadsapi.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <winerror.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct ProcessStatusModule
{
    HMODULE handle;
    std::string path;
};

// The snapshot's list, so both ways of listing modules agree on names, paths and handles.
bool ProcessStatusModules(HANDLE hProcess, std::vector<ProcessStatusModule>& modules)
{
    // The current process's handle is recognised here and its id taken directly; for others an id
    // of 0 means failure.
    const DWORD pid =
        hProcess == GetCurrentProcess() ? GetCurrentProcessId() : GetProcessId(hProcess);
    if (!pid) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    MODULEENTRY32 entry{};
    // Toolhelp calls require dwSize to be set before Module32First, which otherwise fails.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Module32First(snapshot, &entry); more; more = Module32Next(snapshot, &entry))
        modules.push_back({entry.hModule, entry.szExePath});
    CloseHandle(snapshot);
    return true;
}

DWORD ProcessStatusCopy(const std::string& text, LPSTR target, DWORD size)
{
    if (!target || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // One byte is kept for the NUL: "libc.so" in 4 bytes becomes "lib" and returns 3.
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
    return static_cast<DWORD>(n);
}

// hModule null names the program, which the snapshot lists first.
DWORD ProcessStatusModuleText(HANDLE hProcess, HMODULE hModule, LPSTR target, DWORD size,
                              bool nameOnly)
{
    std::vector<ProcessStatusModule> modules;
    if (!ProcessStatusModules(hProcess, modules))
        return 0;
    for (const ProcessStatusModule& module : modules) {
        if (hModule && module.handle != hModule)
            continue;
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the
        // name.
        const size_t slash = module.path.rfind('/');
        return ProcessStatusCopy(nameOnly ? module.path.substr(slash + 1) : module.path, target,
                                 size);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
}

} // namespace

extern "C" {

BOOL WINAPI EnumProcessModules(HANDLE hProcess, HMODULE* lphModule, DWORD cb, LPDWORD lpcbNeeded)
{
    if (!lpcbNeeded || (cb && !lphModule)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<ProcessStatusModule> modules;
    if (!ProcessStatusModules(hProcess, modules))
        return FALSE;
    *lpcbNeeded = static_cast<DWORD>(modules.size() * sizeof(HMODULE));
    // The needed size covers all modules even when fewer fit, so a caller can call with cb 0 first
    // and then with enough room.
    const size_t room = cb / sizeof(HMODULE);
    for (size_t i = 0; i < modules.size() && i < room; ++i)
        lphModule[i] = modules[i].handle;
    return TRUE;
}

DWORD WINAPI GetModuleBaseNameA(HANDLE hProcess, HMODULE hModule, LPSTR lpBaseName, DWORD nSize)
{
    return ProcessStatusModuleText(hProcess, hModule, lpBaseName, nSize, true);
}

DWORD WINAPI GetModuleFileNameExA(HANDLE hProcess, HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    return ProcessStatusModuleText(hProcess, hModule, lpFilename, nSize, false);
}
}
