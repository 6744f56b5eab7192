#include <fileapi.h>
#include <libloaderapi.h>
#include <processenv.h>
#include <processthreadsapi.h>
#include <signal.h>
#include <tlhelp32.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

namespace {

struct Module
{
    std::string name, path;
    HMODULE handle;
    uintptr_t base;
};

std::vector<Module> ModulesOf(DWORD pid)
{
    std::vector<Module> modules;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
    EXPECT_NE(snapshot, INVALID_HANDLE_VALUE);
    if (snapshot == INVALID_HANDLE_VALUE)
        return modules;
    MODULEENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Module32First(snapshot, &entry); more; more = Module32Next(snapshot, &entry))
        modules.push_back({entry.szModule, entry.szExePath, entry.hModule,
                           reinterpret_cast<uintptr_t>(entry.modBaseAddr)});
    CloseHandle(snapshot);
    return modules;
}

const Module* Named(const std::vector<Module>& modules, const std::string& name)
{
    for (const Module& module : modules)
        if (module.name == name)
            return &module;
    return nullptr;
}

} // namespace

TEST(Toolhelp, ThisProcessesModulesAreTheLoadersWithTheirHandles)
{
    const std::vector<Module> modules = ModulesOf(0);
    const Module* program = Named(modules, "winapiTests");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->path.front(), '/');
    const Module* layer = Named(modules, "libwinbase.so");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->handle, GetModuleHandleA("kernel32"));
    EXPECT_NE(layer->base, 0u);
}

TEST(Toolhelp, AnotherProcessesModulesAreReadWhileItRuns)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pause();
        _exit(0);
    }
    // The child has this program's mappings from the start.
    const std::vector<Module> mine = ModulesOf(0);
    const std::vector<Module> theirs = ModulesOf(static_cast<DWORD>(child));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const Module* layer = Named(theirs, "libwinbase.so");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->base, Named(mine, "libwinbase.so")->base);
    // In another process the handle is where the module begins.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(layer->handle), layer->base);
    // Mapped data (here: the locale archive, where the system has one) is no module.
    for (const Module& module : theirs)
        EXPECT_EQ(module.path.find("locale-archive"), std::string::npos) << module.path;

    EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, static_cast<DWORD>(child)),
              INVALID_HANDLE_VALUE);
}

TEST(Toolhelp, TheSnapshotListsItsProcessAndThreads)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    PROCESSENTRY32 process{};
    process.dwSize = sizeof(process);
    ASSERT_TRUE(Process32First(snapshot, &process));
    EXPECT_EQ(process.th32ProcessID, static_cast<DWORD>(getpid()));
    EXPECT_STREQ(process.szExeFile, "winapiTests");
    EXPECT_FALSE(Process32Next(snapshot, &process));
    THREADENTRY32 thread{};
    thread.dwSize = sizeof(thread);
    ASSERT_TRUE(Thread32First(snapshot, &thread));
    EXPECT_EQ(thread.th32OwnerProcessID, static_cast<DWORD>(getpid()));
    CloseHandle(snapshot);
    // Every name the report's collectors take from the layer is exported.
    HMODULE kernel = GetModuleHandleA("kernel32");
    for (const char* name : {"CreateToolhelp32Snapshot", "Module32First", "Module32Next",
                             "Process32First", "Process32Next", "Thread32First", "Thread32Next"})
        EXPECT_NE(GetProcAddress(kernel, name), nullptr) << name;
}

TEST(ProcessStatus, ListsTheToolhelpModulesWithTheSameNamesPathsAndHandles)
{
    HMODULE library = LoadLibraryA("PSAPI.DLL");
    ASSERT_NE(library, nullptr);
    using Enumerate = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, LPDWORD);
    using Text = DWORD(WINAPI*)(HANDLE, HMODULE, LPSTR, DWORD);
    auto enumerate = reinterpret_cast<Enumerate>(
        reinterpret_cast<void*>(GetProcAddress(library, "EnumProcessModules")));
    auto baseName = reinterpret_cast<Text>(
        reinterpret_cast<void*>(GetProcAddress(library, "GetModuleBaseNameA")));
    auto fileName = reinterpret_cast<Text>(
        reinterpret_cast<void*>(GetProcAddress(library, "GetModuleFileNameExA")));
    ASSERT_TRUE(enumerate && baseName && fileName);

    HANDLE process =
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, GetCurrentProcessId());
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(GetProcessId(process), GetCurrentProcessId());
    const std::vector<Module> expected = ModulesOf(0);
    ASSERT_GT(expected.size(), 2u);
    for (HANDLE handle : {process, GetCurrentProcess()}) {
        // Too small a buffer is filled as far as it goes and the whole size is reported.
        HMODULE first = nullptr;
        DWORD needed = 0;
        ASSERT_TRUE(enumerate(handle, &first, sizeof first, &needed));
        EXPECT_EQ(needed, expected.size() * sizeof(HMODULE));
        EXPECT_EQ(first, expected[0].handle);
        std::vector<HMODULE> handles(needed / sizeof(HMODULE));
        ASSERT_TRUE(enumerate(handle, handles.data(), needed, &needed));
        ASSERT_EQ(handles.size(), expected.size());
        for (size_t i = 0; i < handles.size(); ++i) {
            SCOPED_TRACE(expected[i].path);
            EXPECT_EQ(handles[i], expected[i].handle);
            char text[MAX_PATH] = {};
            EXPECT_EQ(baseName(handle, handles[i], text, sizeof text), expected[i].name.size());
            EXPECT_EQ(text, expected[i].name);
            EXPECT_EQ(fileName(handle, handles[i], text, sizeof text), expected[i].path.size());
            EXPECT_EQ(text, expected[i].path);
        }
    }
    // No module: the program's; a short buffer: the name cut with its terminator.
    char text[MAX_PATH] = {};
    EXPECT_GT(fileName(process, nullptr, text, sizeof text), 0u);
    EXPECT_EQ(text, expected[0].path);
    char shortName[4] = {};
    EXPECT_EQ(baseName(process, nullptr, shortName, sizeof shortName), 3u);
    EXPECT_EQ(std::string(shortName), expected[0].name.substr(0, 3));
    // A handle that names no module, and no process, fail.
    int notAModule = 0;
    EXPECT_EQ(baseName(process, reinterpret_cast<HMODULE>(&notAModule), text, sizeof text), 0u);
    DWORD needed = 0;
    EXPECT_FALSE(enumerate(nullptr, nullptr, 0, &needed));
    CloseHandle(process);
    EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, 0), nullptr);
}
