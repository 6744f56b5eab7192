// ShellExecute: documents and addresses open with the desktop's default program (xdg-open);
// executables start directly. Children are reaped in the background so none is left a zombie.

#include "TestSeams.h"
#include "platform/CommandLine.h"
#include "platform/Paths.h"
#include "shellapi.h"
#include "windows.h"

#include <spawn.h>
#include <strings.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::mutex& ShellExecuteHookMutex()
{
    static std::mutex mutex;
    return mutex;
}

platform::ShellExecuteHook& CurrentShellExecuteHook()
{
    static auto* hook = new platform::ShellExecuteHook;
    return *hook;
}

HINSTANCE Result(INT_PTR code)
{
    return reinterpret_cast<HINSTANCE>(code);
}

bool IsAddress(const std::string& file)
{
    const auto colon = file.find("://");
    return (colon != std::string::npos && colon > 0) || file.rfind("mailto:", 0) == 0;
}

bool IsExplorerSelect(const std::string& file, const std::string& parameters)
{
    return strcasecmp(file.c_str(), "explorer.exe") == 0 && parameters.size() > 8
           && strncasecmp(parameters.c_str(), "/select,", 8) == 0;
}

} // namespace

namespace platform::internal {

void SetShellExecuteHook(ShellExecuteHook hook)
{
    std::lock_guard lock(ShellExecuteHookMutex());
    CurrentShellExecuteHook() = std::move(hook);
}

} // namespace platform::internal

HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                               LPCSTR lpDirectory, INT nShowCmd)
{
    if (!lpFile || !*lpFile)
        return Result(SE_ERR_FNF);
    std::string file = lpFile;
    std::string parameters = lpParameters ? lpParameters : "";
    // "explorer.exe /select,FILE" shows a file in its folder: the desktop's file manager opens
    // the folder, which is what every file manager offers for the request.
    if (IsExplorerSelect(file, parameters)) {
        std::string target = platform::ResolvePath(parameters.substr(8).c_str());
        const auto slash = target.find_last_of('/');
        file = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
        parameters.clear();
        lpDirectory = nullptr;
    }
    {
        std::lock_guard lock(ShellExecuteHookMutex());
        if (CurrentShellExecuteHook()) {
            platform::ShellExecuteRequest request{lpOperation ? lpOperation : "", file, parameters,
                                                  lpDirectory ? lpDirectory : "", nShowCmd};
            return Result(CurrentShellExecuteHook()(request) ? 42 : SE_ERR_NOASSOC);
        }
    }
    if (!IsAddress(file)) {
        file = platform::ResolvePath(file.c_str());
        if (!file.empty() && file[0] != '/' && lpDirectory && *lpDirectory)
            file = platform::ResolvePath((std::string(lpDirectory) + "/" + file).c_str());
        struct stat st
        {
        };
        if (::stat(file.c_str(), &st) != 0)
            return Result(errno == ENOENT ? SE_ERR_FNF : SE_ERR_ACCESSDENIED);
    }
    std::vector<std::string> args;
    struct stat st
    {
    };
    const bool executable = !IsAddress(file) && ::stat(file.c_str(), &st) == 0
                            && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0;
    if (executable) {
        args.push_back(file);
        for (std::string& arg : platform::SplitCommandLine(parameters.c_str()))
            args.push_back(std::move(arg));
    } else {
        args = {"xdg-open", file};
    }
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (lpDirectory && *lpDirectory)
        posix_spawn_file_actions_addchdir_np(&actions, platform::ResolvePath(lpDirectory).c_str());
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return Result(rc == ENOENT ? SE_ERR_NOASSOC : SE_ERR_OOM);
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return Result(42);
}
