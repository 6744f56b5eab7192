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
#include <QStandardPaths>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

// The desktop's answer to an xdg-mime query; empty when it has none.
std::string AskDesktopMime(const std::vector<std::string>& arguments)
{
    std::string command = "xdg-mime";
    for (const std::string& argument : arguments) {
        command += " '";
        for (char ch : argument)
            command += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
        command += "'";
    }
    command += " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::string();
    std::string answer;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        answer += buffer;
    if (::pclose(pipe) != 0)
        return std::string();
    while (!answer.empty() && std::isspace(static_cast<unsigned char>(answer.back())))
        answer.pop_back();
    return answer;
}

// The folders that hold desktop entries, the user's first.
std::vector<std::string> DesktopEntryFolders()
{
    std::vector<std::string> folders;
    const char* home = std::getenv("XDG_DATA_HOME");
    if (home && *home == '/')
        folders.push_back(home);
    else if (const char* user = std::getenv("HOME"))
        folders.push_back(std::string(user) + "/.local/share");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    for (size_t from = 0; from <= list.size();) {
        const size_t colon = list.find(':', from);
        const std::string folder =
            list.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
        if (!folder.empty())
            folders.push_back(folder);
        if (colon == std::string::npos)
            break;
        from = colon + 1;
    }
    for (std::string& folder : folders)
        folder += "/applications/";
    return folders;
}

// The program a desktop entry ("writer.desktop") starts: the first word of its Exec line,
// found on the path; empty when no entry of that name says.
std::string DesktopEntryProgram(const std::string& id)
{
    if (id.empty() || id.find('/') != std::string::npos)
        return std::string();
    for (const std::string& folder : DesktopEntryFolders()) {
        std::ifstream entry(folder + id);
        if (!entry)
            continue;
        bool inEntry = false;
        for (std::string line; std::getline(entry, line);) {
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
                line.pop_back();
            if (!line.empty() && line[0] == '[') {
                inEntry = line == "[Desktop Entry]";
            } else if (inEntry && line.rfind("Exec=", 0) == 0) {
                const std::vector<std::string> words =
                    platform::SplitCommandLine(line.substr(5).c_str());
                if (words.empty() || words[0].empty())
                    return std::string();
                if (words[0][0] == '/')
                    return words[0];
                return QStandardPaths::findExecutable(QString::fromStdString(words[0]))
                    .toStdString();
            }
        }
        return std::string();
    }
    return std::string();
}

// The program the desktop opens a file with, by its MIME type; without one, the desktop's
// opener, which asks the person or tells that nothing opens it.
std::string DesktopProgramFor(const std::string& file)
{
    const std::string type = AskDesktopMime({"query", "filetype", file});
    if (!type.empty()) {
        const std::string program = DesktopEntryProgram(AskDesktopMime({"query", "default", type}));
        if (!program.empty())
            return program;
    }
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open")).toStdString();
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
            || !*fileClass)
            return Result(SE_ERR_NOASSOC);
        if (std::strcmp(fileClass, "DesktopDefaultOpener") == 0) {
            // An extension nobody registered is the desktop's: its MIME associations name the
            // program, and its opener stands in where they name none.
            program = DesktopProgramFor(file);
        } else {
            if (RegQueryValueA(HKEY_CLASSES_ROOT,
                               (std::string(fileClass) + "\\shell\\open\\command").c_str(), command,
                               &commandSize)
                != ERROR_SUCCESS)
                return Result(SE_ERR_NOASSOC);
            const std::vector<std::string> words = platform::SplitCommandLine(command);
            if (!words.empty())
                program = words[0];
        }
        if (program.empty())
            return Result(SE_ERR_NOASSOC);
    }
    if (program.size() >= MAX_PATH)
        return Result(SE_ERR_NOASSOC);
    std::memcpy(lpResult, program.c_str(), program.size() + 1);
    return Result(42);
}
