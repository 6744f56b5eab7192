#include <dlfcn.h>
#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <link.h>
#include <unistd.h>

#include <platform/Paths.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

enum class Target {
    Layer,        // the layer itself: GetProcAddress finds its functions of those names
    Windowing,    // the layer's windowing part, whose lookups also reach the system part
    System,       // a system library loaded by its soname
    ProgramFolder // one of our libraries in the program's folder
};

struct KnownLibrary
{
    const char* windowsName;
    Target target;
    const char* file;
};

// Windows system libraries that our modules load by name.
const KnownLibrary kKnownLibraries[] = {
    {"kernel32", Target::Layer, nullptr},
    // The process-status functions, which older systems keep apart from kernel32.
    {"psapi", Target::Layer, nullptr},
    {"user32", Target::Windowing, nullptr},
    {"gdi32", Target::Windowing, nullptr},
    {"advapi32", Target::Layer, nullptr},
    {"shell32", Target::Windowing, nullptr},
    {"secur32", Target::Layer, nullptr},
    {"shlwapi", Target::Windowing, nullptr},
    {"ole32", Target::Layer, nullptr},
    {"oleaut32", Target::Layer, nullptr},
    {"comctl32", Target::Windowing, nullptr},
    {"winmm", Target::Windowing, nullptr},
    {"odbc32", Target::System, "libodbc.so.2"},
    {"odbccp32", Target::System, "libodbcinst.so.2"},
    {"gdiplus", Target::ProgramFolder, "libgdiplus.so"},
    // The rich-edit control; found beside the layer's own libraries.
    {"riched20", Target::System, "librichtext.so"},
    // The ordinal rich-text control lives in the same library; its HTML add-on in its own.
    {"ter32ex", Target::System, "librichtext.so"},
    {"hts32", Target::System, "libhts32.so"},
    // Debug and image help: symbols, lines and images of a process's modules.
    {"dbghelp", Target::System, "libdbghelp.so"},
    {"imagehlp", Target::System, "libdbghelp.so"},
    // The messaging interface over the user's address book.
    {"mapi32", Target::System, "libmapi32.so"},
};

bool EqualNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

bool EndsWithNoCase(const std::string& text, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

std::string ProgramPath()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string ProgramFolder()
{
    return FolderOf(ProgramPath());
}

std::string CurrentFolder()
{
    char path[4096];
    return getcwd(path, sizeof(path)) ? std::string(path) : std::string(".");
}

std::string LayerPath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LoadLibraryA), &info) && info.dli_fname)
        return info.dli_fname;
    return {};
}

bool IsFile(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void* ProgramHandle()
{
    static void* handle = dlopen(nullptr, RTLD_LAZY);
    return handle;
}

// Only a handle of a loaded object reaches the loader: a stale or made-up one is refused
// instead of crashing inside it. The loader's handles are its link maps.
bool IsLoaded(void* handle)
{
    link_map* map = nullptr;
    if (!handle || dlinfo(ProgramHandle(), RTLD_DI_LINKMAP, &map) != 0)
        return false;
    while (map && map->l_prev)
        map = map->l_prev;
    for (; map; map = map->l_next)
        if (map == handle)
            return true;
    return false;
}

const KnownLibrary* FindKnown(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return nullptr;
    std::string stem = name;
    if (EndsWithNoCase(stem, ".dll"))
        stem.resize(stem.size() - 4);
    for (const KnownLibrary& known : kKnownLibraries)
        if (EqualNoCase(stem, known.windowsName))
            return &known;
    return nullptr;
}

struct Candidates
{
    std::vector<std::string> files; // full paths, in the order they are tried
    std::string searchName;         // a name for the system's search, or ""
};

Candidates Map(const std::string& name)
{
    Candidates result;
    if (const KnownLibrary* known = FindKnown(name)) {
        switch (known->target) {
        case Target::Layer:
            result.files.push_back(LayerPath());
            break;
        case Target::Windowing: {
            // A program without windows has only the system part; its names are found there.
            const std::string windowing = FolderOf(LayerPath()) + "/libwinapi.so";
            result.files.push_back(IsFile(windowing) ? windowing : LayerPath());
            break;
        }
        case Target::System: {
            // The layer's own stand-ins (the rich-edit control) lie beside it. The system's
            // search cannot be relied on to find them there: it follows the run path of the
            // object that calls dlopen, and a sanitizer's interceptor is that object.
            const std::string beside = FolderOf(LayerPath()) + "/" + known->file;
            if (IsFile(beside))
                result.files.push_back(beside);
            result.searchName = known->file;
            break;
        }
        case Target::ProgramFolder:
            result.files.push_back(ProgramFolder() + "/" + known->file);
            break;
        }
        return result;
    }

    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash);
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    if (file.empty())
        return result;

    std::vector<std::string> files;
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos || EndsWithNoCase(file, ".dll")) {
        const std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
        files = {"lib" + stem + ".so", stem + ".so"};
    } else {
        files = {file};
        if (folder.empty())
            result.searchName = file;
    }

    std::vector<std::string> folders;
    if (!folder.empty() && folder[0] == '/')
        folders = {folder};
    else if (!folder.empty())
        folders = {ProgramFolder() + "/" + folder, CurrentFolder() + "/" + folder};
    else
        folders = {ProgramFolder()};

    for (const std::string& where : folders)
        for (const std::string& candidate : files) {
            const std::string path = platform::ResolvePath((where + "/" + candidate).c_str());
            if (IsFile(path))
                result.files.push_back(path);
        }
    return result;
}

} // namespace

HMODULE LoadLibraryA(LPCSTR lpLibFileName)
{
    return LoadLibraryExA(lpLibFileName, nullptr, 0);
}

HMODULE LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags)
{
    if (!lpLibFileName || !*lpLibFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A library opened for its resources or unresolved still needs its symbols bound lazily.
    const int mode = (dwFlags
                      & (DONT_RESOLVE_DLL_REFERENCES | LOAD_LIBRARY_AS_DATAFILE
                         | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
                         ? RTLD_LAZY | RTLD_LOCAL
                         : RTLD_NOW | RTLD_LOCAL;
    const Candidates candidates = Map(platform::ToSlashes(lpLibFileName));
    bool found = false;
    for (const std::string& path : candidates.files) {
        found = true;
        if (void* handle = dlopen(path.c_str(), mode))
            return static_cast<HMODULE>(handle);
    }
    if (!candidates.searchName.empty()) {
        if (void* handle = dlopen(candidates.searchName.c_str(), mode))
            return static_cast<HMODULE>(handle);
    }
    SetLastError(found ? ERROR_BAD_EXE_FORMAT : ERROR_MOD_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE hLibModule)
{
    if (!IsLoaded(hLibModule)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (hLibModule == ProgramHandle())
        return TRUE; // the program's handle is never released
    return dlclose(hLibModule) == 0;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    void* handle = hModule ? static_cast<void*>(hModule) : ProgramHandle();
    if (!IsLoaded(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!lpProcName) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    std::string symbol;
    const auto value = reinterpret_cast<ULONG_PTR>(lpProcName);
    if (value < 0x10000)
        symbol = "Ordinal" + std::to_string(value); // exports by ordinal are named so
    else
        symbol = lpProcName;
    void* address = dlsym(handle, symbol.c_str());
    if (!address) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(address);
}

HMODULE GetModuleHandleA(LPCSTR lpModuleName)
{
    if (!lpModuleName)
        return static_cast<HMODULE>(ProgramHandle());
    const std::string name = platform::ToSlashes(lpModuleName);
    const Candidates candidates = Map(name);
    std::vector<std::string> tries = candidates.files;
    if (!candidates.searchName.empty())
        tries.push_back(candidates.searchName);
    // A library the program links is known to the loader by its soname wherever it lies.
    const std::string file =
        name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    if (EndsWithNoCase(file, ".dll"))
        tries.push_back("lib" + file.substr(0, file.size() - 4) + ".so");
    else if (file.find('.') == std::string::npos)
        tries.push_back("lib" + file + ".so");
    for (const std::string& path : tries) {
        if (void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
            dlclose(handle); // the probe's reference, not the module's
            return static_cast<HMODULE>(handle);
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    std::string path;
    if (!hModule || hModule == ProgramHandle()) {
        path = ProgramPath();
    } else {
        link_map* map = nullptr;
        if (!IsLoaded(hModule) || dlinfo(hModule, RTLD_DI_LINKMAP, &map) != 0 || !map) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path = map->l_name && *map->l_name ? map->l_name : ProgramPath();
        char resolved[4096];
        if (realpath(path.c_str(), resolved))
            path = resolved;
    }
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() + 1 > nSize) {
        std::memcpy(lpFilename, path.data(), nSize - 1);
        lpFilename[nSize - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

BOOL DisableThreadLibraryCalls(HMODULE hLibModule)
{
    return TRUE;
}
