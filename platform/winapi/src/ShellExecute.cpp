// ShellExecute: documents and addresses open with the desktop's default program (xdg-open);
// executables start directly. "explorer.exe" and "iexplore.exe", asked for by name, stand for
// the desktop's opener of the folder or address in the parameters. Children are reaped in the
// background so none is left a zombie.

#include "TestSeams.h"
#include "platform/CommandLine.h"
#include "platform/Paths.h"
#include "shellapi.h"
#include "shellexec.h"
#include "windows.h"

#include <spawn.h>
#include <strings.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

// xdg-open's status when the desktop has no program at all for the file or address (its
// "operation impossible"): no browser for a page, no viewer for a document.
constexpr int kOpenerFoundNoProgram = 3;

// Windows tells the person itself when no program opens what was asked; here the desktop's
// opener gives up on its own time, and the message shows as soon as it has.
void TellNoProgramOpens(const std::string& file)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [file] {
            const std::string text = "No program on this computer can open\n" + file
                                     + "\n\nInstall a web browser, or choose a program for "
                                       "files of this kind in the desktop's settings.";
            MessageBoxA(GetActiveWindow(), text.c_str(), "Open", MB_OK | MB_ICONEXCLAMATION);
        },
        Qt::QueuedConnection);
}

bool IsAddress(const std::string& file)
{
    const auto colon = file.find("://");
    return (colon != std::string::npos && colon > 0) || file.rfind("mailto:", 0) == 0;
}

std::string Unquoted(std::string text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.erase(0, 1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

bool IsProgramNamed(const std::string& file, const char* name)
{
    const size_t slash = file.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    return strcasecmp(base.c_str(), name) == 0
           || strcasecmp(base.c_str(), (std::string(name) + ".exe").c_str()) == 0;
}

// The file explorer and the web browser of the other desktop are asked for by name: what they
// were to show goes to the desktop's opener instead. Empty when lpFile is neither.
std::string DesktopTargetOf(const std::string& file, const char* parameters)
{
    std::string target = Unquoted(parameters ? parameters : "");
    if (IsProgramNamed(file, "explorer")) {
        if (strncasecmp(target.c_str(), "/select,", 8) == 0) {
            target = platform::ResolvePath(Unquoted(target.substr(8)).c_str());
            const size_t slash = target.find_last_of('/');
            target = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
        } else if (target.empty()) {
            const char* home = std::getenv("HOME");
            target = home ? home : "/";
        }
        return target;
    }
    if (IsProgramNamed(file, "iexplore"))
        return target.empty() ? "about:blank" : target;
    return {};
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
    {
        std::lock_guard lock(ShellExecuteHookMutex());
        if (CurrentShellExecuteHook()) {
            platform::ShellExecuteRequest request{lpOperation ? lpOperation : "", lpFile,
                                                  lpParameters ? lpParameters : "",
                                                  lpDirectory ? lpDirectory : "", nShowCmd};
            return Result(CurrentShellExecuteHook()(request) ? 42 : SE_ERR_NOASSOC);
        }
    }
    std::string file = lpFile;
    if (std::string target = DesktopTargetOf(file, lpParameters); !target.empty()) {
        file = std::move(target);
        lpParameters = nullptr;
    }
    if (!IsAddress(file) && file != "about:blank") {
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
        for (std::string& arg : platform::SplitCommandLine(lpParameters))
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
    std::thread([pid, opener = executable ? std::string() : file] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!opener.empty() && WIFEXITED(status) && WEXITSTATUS(status) == kOpenerFoundNoProgram)
            TellNoProgramOpens(opener);
    }).detach();
    return Result(42);
}

HINSTANCE WINAPI FindExecutableA(LPCSTR lpFile, LPCSTR lpDirectory, LPSTR lpResult)
{
    if (lpResult)
        *lpResult = 0;
    if (!lpFile || !*lpFile || !lpResult)
        return Result(SE_ERR_FNF);
    std::string file = platform::ResolvePath(lpFile);
    if (!file.empty() && file[0] != '/' && lpDirectory && *lpDirectory)
        file = platform::ResolvePath((std::string(lpDirectory) + "/" + lpFile).c_str());
    struct stat st
    {
    };
    if (::stat(file.c_str(), &st) != 0)
        return Result(SE_ERR_FNF);
    std::string program;
    if (S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0) {
        program = file;
    } else {
        const size_t slash = file.find_last_of('/');
        const size_t dot = file.find_last_of('.');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            return Result(SE_ERR_NOASSOC);
        char fileClass[MAX_PATH] = {};
        LONG size = sizeof(fileClass);
        char command[MAX_PATH] = {};
        LONG commandSize = sizeof(command);
        if (RegQueryValueA(HKEY_CLASSES_ROOT, file.substr(dot).c_str(), fileClass, &size)
                != ERROR_SUCCESS
            || !*fileClass
            || RegQueryValueA(HKEY_CLASSES_ROOT,
                              (std::string(fileClass) + "\\shell\\open\\command").c_str(), command,
                              &commandSize)
                   != ERROR_SUCCESS)
            return Result(SE_ERR_NOASSOC);
        const std::vector<std::string> words = platform::SplitCommandLine(command);
        if (words.empty() || words[0].empty())
            return Result(SE_ERR_NOASSOC);
        program = words[0];
    }
    if (program.size() >= MAX_PATH)
        return Result(SE_ERR_NOASSOC);
    std::memcpy(lpResult, program.c_str(), program.size() + 1);
    return Result(42);
}
