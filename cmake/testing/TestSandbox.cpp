// Linked into every test program: before anything else runs, the user's settings, data and
// cache folders point into a fresh temporary folder, so no test reads or writes the real ones
// (~/.config and the profile and registry files in it), however the program is started. A
// process started from a test program inherits its folder.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr const char* kSandboxVariable = "NODARA_TEST_SANDBOX";

// Made by this process, removed at its exit. A plain array: a string's destructor would run
// before the removal, which is registered earlier.
char g_sandbox[4096] = {};
pid_t g_owner = 0;

void RemoveSandbox()
{
    if (getpid() != g_owner || !*g_sandbox)
        return; // a forked child leaves its parent's folder alone
    std::error_code error;
    std::filesystem::remove_all(g_sandbox, error);
}

__attribute__((constructor(101))) void EnterSandbox()
{
    if (const char* inherited = getenv(kSandboxVariable); inherited && *inherited)
        return;
    std::error_code error;
    std::string folder = (std::filesystem::temp_directory_path(error) / "nodara-test-XXXXXX");
    if (error || folder.size() >= sizeof g_sandbox || !mkdtemp(folder.data()))
        return;
    folder.copy(g_sandbox, folder.size());
    g_owner = getpid();
    for (const char* name : {"config", "data", "cache"})
        std::filesystem::create_directory(folder + "/" + name, error);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    setenv(kSandboxVariable, g_sandbox, 1);
    // A crash in a test goes to the system's (or the sanitizer's) handling, which tells where it
    // happened, instead of to a report dialog nobody is there to close.
    setenv("NODARA_CRASHGUARD_OFF", "1", 0);
    atexit(RemoveSandbox);
}

} // namespace
