/*
 * Answers the tool-help calls from the loader's own list and from /proc. CreateToolhelp32Snapshot
 * gathers one process's modules, thread ids, program path and parent into a Snapshot and returns
 * it as a handle. The module and thread calls then copy out one record at a time and move a cursor
 * kept in that snapshot, which the First calls set back to the start. Nothing here takes a lock,
 * so threads that walk the same handle share its cursors.
 */
#include <dirent.h>
#include <dlfcn.h>
#include <errhandlingapi.h>
#include <fileapi.h>
#include <link.h>
#include <tlhelp32.h>
#include <unistd.h>
#include <winerror.h>

#include <platform/KernelObject.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ModuleRecord
{
    std::string path;
    uintptr_t base = 0;
    uintptr_t end = 0;
    HMODULE handle = nullptr;
};

// The lists are filled once, at creation, so modules and threads that come or go later do not
// change a walk.
struct Snapshot : platform::KernelObject
{
    DWORD processId = 0;
    std::vector<ModuleRecord> modules;
    std::vector<DWORD> threads;
    std::string exePath;
    DWORD parentId = 0;
    size_t nextModule = 0;
    size_t nextThread = 0;
    bool processListed = false;
};

std::string ExePath(DWORD pid)
{
    char path[MAX_PATH] = {};
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    // readlink adds no closing zero, so the returned length decides where the text ends. A link
    // that cannot be read gives an empty path.
    const ssize_t n = readlink(link.c_str(), path, sizeof(path) - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// The loader knows this process's objects and where each begins.
std::vector<ModuleRecord> OwnModules()
{
    std::vector<ModuleRecord> modules;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& list = *static_cast<std::vector<ModuleRecord>*>(data);
            ModuleRecord record;
            const bool program = !info->dlpi_name || !*info->dlpi_name;
            if (program && !list.empty())
                return 0; // the kernel's own object, which has no file
            // The loader gives the program itself an empty name, so its path comes from /proc.
            record.path = program ? ExePath(getpid()) : info->dlpi_name;
            if (record.path.find('/') == std::string::npos)
                return 0;
            // A module spans from its lowest loaded segment, rounded down to that segment's
            // alignment, to its highest end. A lowest segment at 0x1234 with alignment 0x1000
            // starts at 0x1000. The load address is added to both ends afterwards.
            uintptr_t low = UINTPTR_MAX, high = 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& header = info->dlpi_phdr[i];
                if (header.p_type != PT_LOAD)
                    continue;
                low = std::min<uintptr_t>(low, header.p_vaddr & ~uintptr_t(header.p_align - 1));
                high = std::max<uintptr_t>(high, header.p_vaddr + header.p_memsz);
            }
            if (low == UINTPTR_MAX)
                return 0;
            record.base = info->dlpi_addr + low;
            record.end = info->dlpi_addr + high;
            list.push_back(record);
            return 0;
        },
        &modules);
    for (ModuleRecord& record : modules) {
        // RTLD_NOLOAD finds only what is already loaded, so the probe loads nothing. The program
        // may not be found under its path; a null name asks for it directly.
        void* handle = dlopen(record.path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (!handle && record.path == ExePath(getpid()))
            handle = dlopen(nullptr, RTLD_LAZY);
        if (handle) {
            // Kept after its reference is dropped, so the handle is good only as long as something
            // else keeps the module loaded.
            record.handle = static_cast<HMODULE>(handle);
            dlclose(handle); // the probe's reference, not the module's
        }
    }
    return modules;
}

// Another process's files as its mappings show them; the mapping of a file's start is where
// the file begins.
bool OtherModules(DWORD pid, std::vector<ModuleRecord>& modules)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    if (!maps)
        return false;
    std::set<std::string> executable;
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long long start = 0, end = 0, offset = 0;
        char perms[8] = {};
        // Stays 0 if the line ends before %n is reached. %n does not count as a conversion, so
        // four results make a full line: in "1000-3000 r-xp 0 08:01 42 /lib/a.so" they are 0x1000,
        // 0x3000, the permissions and offset 0, and pathAt is where the slash stands.
        int pathAt = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx %7s %llx %*s %*s %n", &start, &end, perms, &offset,
                        &pathAt)
                < 4
            || pathAt <= 0)
            continue;
        const std::string path = line.substr(static_cast<size_t>(pathAt));
        // Anonymous memory has no path, and entries such as [heap] or [stack] are not files.
        if (path.empty() || path[0] != '/')
            continue;
        auto known = std::find_if(modules.begin(), modules.end(),
                                  [&](const ModuleRecord& m) { return m.path == path; });
        if (known == modules.end()) {
            if (offset != 0)
                continue; // a file mapped from its middle only is data, not a module
            ModuleRecord record;
            record.path = path;
            record.base = start;
            record.end = end;
            // There is no dlopen handle for another process, so the start address serves as the
            // module's handle.
            record.handle = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(start));
            modules.push_back(record);
            known = modules.end() - 1;
        } else {
            // Later mappings of the file only push the end out: 0x1000-0x3000 followed by
            // 0x3000-0x8000 makes one module from 0x1000 to 0x8000.
            known->end = std::max<uintptr_t>(known->end, end);
        }
        if (perms[2] == 'x')
            executable.insert(path);
    }
    // Only files with code are modules; fonts' caches and other mapped data are not.
    modules.erase(std::remove_if(modules.begin(), modules.end(),
                                 [&](const ModuleRecord& m) { return !executable.count(m.path); }),
                  modules.end());
    return true;
}

// /proc shows each thread as a folder named by its id; the names that begin with a dot are the
// folder itself and its parent. If the folder cannot be opened, the list is empty.
std::vector<DWORD> Threads(DWORD pid)
{
    std::vector<DWORD> threads;
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                threads.push_back(static_cast<DWORD>(std::strtoul(entry->d_name, nullptr, 10)));
        closedir(dir);
    }
    return threads;
}

// rfind with position 0 tests only the start of the line, and strtoul skips the blank after the
// colon, so "PPid: 42" gives 42. Zero means no such line was read.
DWORD ParentOf(DWORD pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("PPid:", 0) == 0)
            return static_cast<DWORD>(std::strtoul(line.c_str() + 5, nullptr, 10));
    return 0;
}

// snprintf cuts a text that is too long and still ends it with a zero.
void CopyOut(char* target, size_t size, const std::string& text)
{
    std::snprintf(target, size, "%s", text.c_str());
}

// The caller must set dwSize before the call. The end of the list gives ERROR_NO_MORE_FILES, so a
// loop can tell it from bad arguments.
bool NextModule(HANDLE hSnapshot, LPMODULEENTRY32 lpme, bool first)
{
    auto* snapshot = platform::FromHandleAs<Snapshot>(hSnapshot);
    if (!snapshot || !lpme || lpme->dwSize < sizeof(MODULEENTRY32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (first)
        snapshot->nextModule = 0;
    if (snapshot->nextModule >= snapshot->modules.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return false;
    }
    const ModuleRecord& record = snapshot->modules[snapshot->nextModule++];
    lpme->th32ModuleID = 1;
    lpme->th32ProcessID = snapshot->processId;
    lpme->GlblcntUsage = lpme->ProccntUsage = 0xFFFF;
    lpme->modBaseAddr = reinterpret_cast<BYTE*>(record.base);
    lpme->modBaseSize = static_cast<DWORD>(record.end - record.base);
    lpme->hModule = record.handle;
    // Both ways of listing modules keep only paths with a slash, so one is found here.
    const size_t slash = record.path.rfind('/');
    CopyOut(lpme->szModule, sizeof(lpme->szModule), record.path.substr(slash + 1));
    CopyOut(lpme->szExePath, sizeof(lpme->szExePath), record.path);
    return true;
}

} // namespace

extern "C" {

// Process id 0 stands for the calling process. Ownership passes to the handle in the last line; on
// the failure path the unique_ptr frees the snapshot.
HANDLE WINAPI CreateToolhelp32Snapshot(DWORD dwFlags, DWORD th32ProcessID)
{
    auto snapshot = std::make_unique<Snapshot>();
    const DWORD self = static_cast<DWORD>(getpid());
    snapshot->processId = th32ProcessID ? th32ProcessID : self;
    if (dwFlags & TH32CS_SNAPMODULE) {
        if (snapshot->processId == self)
            snapshot->modules = OwnModules();
        else if (!OtherModules(snapshot->processId, snapshot->modules)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
    }
    if (dwFlags & TH32CS_SNAPTHREAD)
        snapshot->threads = Threads(snapshot->processId);
    // Filled whatever the flags say, so Process32First does not depend on them.
    snapshot->exePath = ExePath(snapshot->processId);
    snapshot->parentId = ParentOf(snapshot->processId);
    return platform::MakeHandle(snapshot.release());
}

BOOL WINAPI Module32First(HANDLE hSnapshot, LPMODULEENTRY32 lpme)
{
    return NextModule(hSnapshot, lpme, true);
}

BOOL WINAPI Module32Next(HANDLE hSnapshot, LPMODULEENTRY32 lpme)
{
    return NextModule(hSnapshot, lpme, false);
}

BOOL WINAPI Process32First(HANDLE hSnapshot, LPPROCESSENTRY32 lppe)
{
    auto* snapshot = platform::FromHandleAs<Snapshot>(hSnapshot);
    if (!snapshot || !lppe)
        return FALSE;
    snapshot->processListed = true;
    lppe->cntUsage = 0;
    lppe->th32ProcessID = snapshot->processId;
    lppe->th32ParentProcessID = snapshot->parentId;
    // Counted anew from /proc, as the snapshot's list is empty without TH32CS_SNAPTHREAD; the
    // number can therefore differ from the threads a walk lists.
    lppe->cntThreads = static_cast<DWORD>(Threads(snapshot->processId).size());
    // An empty path has no slash: npos + 1 wraps to 0, and the name comes out empty too.
    const size_t slash = snapshot->exePath.rfind('/');
    CopyOut(lppe->szExeFile, sizeof(lppe->szExeFile), snapshot->exePath.substr(slash + 1));
    return TRUE;
}

BOOL WINAPI Process32Next(HANDLE hSnapshot, LPPROCESSENTRY32)
{
    // A snapshot lists the one process it was taken of.
    if (!platform::FromHandleAs<Snapshot>(hSnapshot))
        return FALSE;
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
}

BOOL WINAPI Thread32First(HANDLE hSnapshot, LPTHREADENTRY32 lpte)
{
    auto* snapshot = platform::FromHandleAs<Snapshot>(hSnapshot);
    if (!snapshot || !lpte)
        return FALSE;
    snapshot->nextThread = 0;
    // The first entry is taken the same way as the others, so an empty list fails just as the end
    // of a walk does.
    return Thread32Next(hSnapshot, lpte);
}

BOOL WINAPI Thread32Next(HANDLE hSnapshot, LPTHREADENTRY32 lpte)
{
    auto* snapshot = platform::FromHandleAs<Snapshot>(hSnapshot);
    if (!snapshot || !lpte || snapshot->nextThread >= snapshot->threads.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    lpte->th32ThreadID = snapshot->threads[snapshot->nextThread++];
    lpte->th32OwnerProcessID = snapshot->processId;
    return TRUE;
}
}
