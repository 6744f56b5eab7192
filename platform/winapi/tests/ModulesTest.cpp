/*
 * Loads shared libraries under Windows-style names, looks up functions in them, and checks
 * handles, file names and error codes. Proc turns a looked-up address into a typed function
 * pointer, and ModuleName uses it to ask a library for its own name, which shows which file a name
 * really led to. Loaded libraries are state shared by the whole process, so tests pair their loads
 * with FreeLibrary. The file name test depends on that, as it expects NdTestModule not to be
 * loaded when it starts.
 */
#include <dlfcn.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using NameFunction = const char* (*)();
using AddFunction = int (*)(int, int);

// FARPROC stands for any function: going through void* says so to the compiler.
template <class F> F Proc(HMODULE module, LPCSTR name)
{
    // A failed lookup stays null through both casts, so callers can test the result. F has to
    // match the function's real signature, as the compiler cannot check it.
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

std::string ModuleName(HMODULE module)
{
    // A library without this export yields an empty string, so the caller's comparison fails
    // instead of calling a null pointer.
    auto name = Proc<NameFunction>(module, "NdTestModuleName");
    return name ? name() : "";
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    // The length test has to come first: for a text shorter than the suffix the unsigned
    // subtraction would wrap, and compare would throw out_of_range.
    return text.size() >= suffix.size()
           && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST(Modules, LoadCallAndFree)
{
    HMODULE module = LoadLibrary("NdTestModule.dll");
    ASSERT_NE(module, nullptr) << GetLastError();
    auto add = Proc<AddFunction>(module, "NdTestAdd");
    ASSERT_NE(add, nullptr);
    // The pointer is good only while the library is loaded, so the call comes before FreeLibrary.
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(Modules, WindowsNamesMapToTheLibrariesBesideTheProgram)
{
    // The cases vary the extension's letter case, leave it out, put a folder in front with either
    // separator, and use an extension other than .dll.
    const std::pair<const char*, const char*> cases[] = {
        {"NdTestModule.dll", "NdTestModule"},
        {"NdTestModule.DLL", "NdTestModule"},
        {"NdTestModule", "NdTestModule"},
        {"NDTESTMODULE.DLL", "NdTestModule"}, // names are looked up ignoring case
        {"NdPlainModule.dll", "NdPlainModule"},
        {"LanDeu\\LNdTest.dll", "LNdTest"},
        {"LanDeu/LNdTest.dll", "LNdTest"},
        {"NdSample.pc2", "NdSample"},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        HMODULE module = LoadLibrary(name);
        ASSERT_NE(module, nullptr) << GetLastError();
        EXPECT_EQ(ModuleName(module), expected);
        // Freeing in each round keeps one spelling from passing merely because the previous one
        // left the library loaded.
        EXPECT_TRUE(FreeLibrary(module));
    }
}

TEST(Modules, UnknownNamesFailWithModNotFound)
{
    for (const char* name :
         {"NoSuchModule.dll", "LanXyz/LNdTest.dll", "NoSuch.pc2", "/no/such/folder/X.dll"}) {
        SCOPED_TRACE(name);
        // The reset in each round ties the error code to this name rather than to the one before.
        SetLastError(0);
        EXPECT_EQ(LoadLibrary(name), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    }
    SetLastError(0);
    EXPECT_EQ(LoadLibrary(""), nullptr);
    EXPECT_NE(GetLastError(), 0u);
}

TEST(Modules, ExtraFlagsStillLoad)
{
    HMODULE module = LoadLibraryEx("NdTestModule.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(FreeLibrary(module));
    module = LoadLibraryEx("NdTestModule.dll", nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(Modules, ProcAddressByNameAndOrdinal)
{
    HMODULE module = LoadLibrary("NdTestModule.dll");
    ASSERT_NE(module, nullptr);
    // An ordinal travels in the name argument as a small number in place of a pointer, here 1.
    auto ordinal = Proc<int (*)()>(module, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(1)));
    ASSERT_NE(ordinal, nullptr);
    EXPECT_EQ(ordinal(), 1);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(Modules, SystemNamesReachTheLayer)
{
    for (const char* name : {"kernel32.dll", "USER32.DLL", "shlwapi.dll"}) {
        SCOPED_TRACE(name);
        HMODULE module = LoadLibrary(name);
        ASSERT_NE(module, nullptr);
        // GetTickCount is looked up under all three names, though on Windows it belongs to
        // kernel32, so the names have to lead to a common set of functions.
        auto tick = Proc<DWORD (*)()>(module, "GetTickCount");
        ASSERT_NE(tick, nullptr);
        EXPECT_GT(tick(), 0u);
        EXPECT_TRUE(FreeLibrary(module));
    }
    EXPECT_NE(GetModuleHandle("kernel32.dll"), nullptr);

    // The windowing part's functions are found under the windowing libraries' names.
    const std::pair<const char*, const char*> windowing[] = {
        {"USER32.DLL", "SetLayeredWindowAttributes"},
        {"SHLWAPI.DLL", "SHAutoComplete"},
        {"shlwapi.dll", "GetTickCount"}, // the system part, through the windowing one
    };
    for (const auto& [library, function] : windowing) {
        SCOPED_TRACE(function);
        HMODULE module = LoadLibrary(library);
        ASSERT_NE(module, nullptr);
        // Only the presence of the function is checked; it is not called.
        EXPECT_NE(GetProcAddress(module, function), nullptr);
        EXPECT_TRUE(FreeLibrary(module));
    }
}

TEST(Modules, OdbcMapsToTheSystemDriverManager)
{
    for (const auto& [windowsName, file] :
         {std::pair<const char*, const char*>{"odbc32.dll", "libodbc.so.2"},
          {"odbccp32.dll", "libodbcinst.so.2"}}) {
        SCOPED_TRACE(windowsName);
        // The driver manager may not be installed on the machine running the tests. Opening it
        // directly first decides which outcome to expect: a module, or ERROR_MOD_NOT_FOUND.
        void* system = dlopen(file, RTLD_LAZY);
        HMODULE module = LoadLibrary(windowsName);
        if (system) {
            EXPECT_NE(module, nullptr);
            dlclose(system);
        } else {
            EXPECT_EQ(module, nullptr);
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
        }
        if (module)
            FreeLibrary(module);
    }
}

TEST(Modules, ModuleHandlesAndFileNames)
{
    char path[MAX_PATH];
    // A null module means the running program, so the expected ending is the name of the test
    // executable.
    ASSERT_GT(GetModuleFileName(nullptr, path, MAX_PATH), 0u);
    EXPECT_TRUE(EndsWith(path, "/winapiTests")) << path;
    ASSERT_NE(GetModuleHandle(nullptr), nullptr);
    EXPECT_GT(GetModuleFileName(GetModuleHandle(nullptr), path, MAX_PATH), 0u);
    EXPECT_TRUE(EndsWith(path, "/winapiTests")) << path;

    EXPECT_EQ(GetModuleHandle("NdTestModule.dll"), nullptr); // not loaded yet
    HMODULE module = LoadLibrary("NdTestModule.dll");
    ASSERT_NE(module, nullptr);
    // GetModuleHandle finds a loaded library without adding a reference, so the single FreeLibrary
    // at the end is enough.
    EXPECT_EQ(GetModuleHandle("NdTestModule.dll"), module);
    const DWORD length = GetModuleFileName(module, path, MAX_PATH);
    EXPECT_EQ(length, std::string(path).size());
    EXPECT_TRUE(EndsWith(path, "/libNdTestModule.so")) << path;

    char small[8];
    SetLastError(0);
    // Eight bytes hold seven characters and the null. A cut path is reported by returning the full
    // buffer size, 8, not the 7 characters copied, together with the error code.
    EXPECT_EQ(GetModuleFileName(module, small, sizeof(small)), sizeof(small));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(small), std::string(path).substr(0, 7));
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(Modules, MadeUpHandlesAreRefused)
{
    // The address of a local variable is neither null nor a handle from a load, so the calls have
    // to recognise their own modules rather than just test for null.
    int notAModule = 0;
    auto bogus = reinterpret_cast<HMODULE>(&notAModule);
    EXPECT_FALSE(FreeLibrary(bogus));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetProcAddress(bogus, "NdTestAdd"), nullptr);
    char path[MAX_PATH];
    EXPECT_EQ(GetModuleFileName(bogus, path, MAX_PATH), 0u);
}

} // namespace
