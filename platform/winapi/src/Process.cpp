// Other processes: posix_spawn with the standard handles redirected, waits through a pidfd,
// exit codes, and pipes as file handles.

#include "internal/FileUtil.h"
#include "platform/CommandLine.h"
#include "platform/KernelObject.h"
#include "platform/Paths.h"
#include "processenv.h"
#include "windows.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <sys/syscall.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// A program that returns -1 from main leaves the status 255; callers compare against the
// negative code they returned, so the upper half reads back as that code sign-extended.
DWORD ExitCodeOfStatus(int status)
{
    // The status lies between 0 and 255 here: 255 becomes -1, or 0xFFFFFFFF as a DWORD, 128
    // becomes -128, and 127 stays 127.
    return static_cast<DWORD>(status >= 128 ? status - 256 : status);
}

// One child's state, shared by its handles or by the thread that reaps it, so the pidfd closes
// when the last owner goes. The mutex covers the exit and termination fields; pid and pidfd are
// set before sharing and then only read.
struct ProcessState
{
    std::mutex mutex;
    pid_t pid = 0;
    int pidfd = -1;
    bool exited = false;
    DWORD exitCode = STILL_ACTIVE;
    bool terminated = false;
    DWORD terminateCode = 0;

    ~ProcessState()
    {
        if (pidfd >= 0)
            ::close(pidfd);
    }

    // Reaps the child when it has ended; true once it has.
    bool Poll()
    {
        // waitpid hands out a child's status once. Under the lock the first caller stores it, and
        // later callers on either handle find exited set instead of asking again.
        std::lock_guard lock(mutex);
        if (exited)
            return true;
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r != pid)
            return false;
        exited = true;
        // A requested code goes before the real status, which after SIGKILL would read 128 + 9 =
        // 137.
        if (terminated)
            exitCode = terminateCode;
        else if (WIFEXITED(status))
            exitCode = ExitCodeOfStatus(WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            exitCode = 128 + static_cast<DWORD>(WTERMSIG(status));
        return true;
    }
};

// Both the process and its "thread" handle wait for the same child.
struct ProcessObject : platform::KernelObject
{
    explicit ProcessObject(std::shared_ptr<ProcessState> s)
        : state(std::move(s))
    {}

    // Poll alone decides whether the child has ended; the pidfd only cuts a sleep short. With ms 0
    // the child is checked once and the call then times out, and with ms 120 the sleeps are at
    // most 50, 50 and 20 ms.
    DWORD Wait(DWORD ms) override
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            if (state->Poll())
                return WAIT_OBJECT_0;
            int timeout = 50;
            if (ms != INFINITE) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count();
                if (left <= 0)
                    return WAIT_TIMEOUT;
                timeout = static_cast<int>(std::min<long long>(left, 50));
            }
            if (state->pidfd >= 0) {
                pollfd p{state->pidfd, POLLIN, 0};
                ::poll(&p, 1, timeout);
            } else {
                ::usleep(static_cast<useconds_t>(timeout) * 1000);
            }
        }
    }

    std::shared_ptr<ProcessState> state;
};

// A process this one did not start: it is watched, never reaped.
struct OpenedProcessObject : platform::KernelObject
{
    // The pidfd is opened at once so that later waits stay with this process even if its number is
    // reused.
    explicit OpenedProcessObject(pid_t p)
        : pid(p)
        , pidfd(static_cast<int>(::syscall(SYS_pidfd_open, p, 0)))
    {}
    ~OpenedProcessObject() override
    {
        if (pidfd >= 0)
            ::close(pidfd);
    }

    DWORD Wait(DWORD ms) override
    {
        if (pidfd < 0)
            return WAIT_FAILED;
        pollfd p{pidfd, POLLIN, 0};
        const int r = ::poll(&p, 1, ms == INFINITE ? -1 : static_cast<int>(ms));
        return r > 0 ? WAIT_OBJECT_0 : r == 0 ? WAIT_TIMEOUT : WAIT_FAILED;
    }

    pid_t pid;
    int pidfd;
};

int DescriptorOr(HANDLE h, int fallback)
{
    if (!h || h == INVALID_HANDLE_VALUE)
        return fallback;
    const int fd = platform::internal::FileDescriptorOf(h);
    return fd >= 0 ? fd : fallback;
}

} // namespace

extern "C" {

// Builds argv, the environment and the child's file actions, spawns, and wraps the pid in a
// ProcessState. The unnamed parameters, for security, inheritance and creation flags, have no
// effect.
BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                    LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID lpEnvironment,
                    LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                    LPPROCESS_INFORMATION lpProcessInformation)
{
    std::vector<std::string> args = platform::SplitCommandLine(lpCommandLine);
    std::string program;
    if (lpApplicationName && *lpApplicationName) {
        program = platform::ResolvePath(lpApplicationName);
        if (args.empty())
            args.push_back(program);
    } else if (!args.empty()) {
        program = args[0];
        // A bare name is left alone so that posix_spawnp searches PATH for it; a name with a slash
        // of either kind is a path and is resolved first.
        if (program.find('/') != std::string::npos || program.find('\\') != std::string::npos)
            program = platform::ResolvePath(program.c_str());
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // These pointers lead into the strings of args, so args must not change until the spawn has
    // returned.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // An environment block is "name=value\0" entries ending in an empty one.
    std::vector<char*> envp;
    if (lpEnvironment) {
        // For "A=1\0B=22\0\0" the steps are 4 and 5 bytes, and the empty entry then stops the
        // loop.
        for (char* p = static_cast<char*>(lpEnvironment); *p; p += std::strlen(p) + 1)
            envp.push_back(p);
        envp.push_back(nullptr);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Close-on-exec keeps this descriptor itself out of the program; the copies dup2 makes on 0 to
    // 2 lack that flag and survive.
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (lpStartupInfo && (lpStartupInfo->dwFlags & STARTF_USESTDHANDLES)) {
        const int fds[3] = {DescriptorOr(lpStartupInfo->hStdInput, devNull),
                            DescriptorOr(lpStartupInfo->hStdOutput, devNull),
                            DescriptorOr(lpStartupInfo->hStdError, devNull)};
        for (int i = 0; i < 3; ++i) {
            if (fds[i] >= 0)
                posix_spawn_file_actions_adddup2(&actions, fds[i], i);
        }
    }
    if (lpCurrentDirectory && *lpCurrentDirectory)
        posix_spawn_file_actions_addchdir_np(&actions,
                                             platform::ResolvePath(lpCurrentDirectory).c_str());
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(),
                                lpEnvironment ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    if (devNull >= 0)
        ::close(devNull);
    // posix_spawnp returns the error number itself, so rc is translated and errno is not read.
    if (rc != 0) {
        SetLastError(rc == ENOENT ? ERROR_FILE_NOT_FOUND : platform::internal::ErrnoToError(rc));
        return FALSE;
    }
    auto state = std::make_shared<ProcessState>();
    state->pid = pid;
    // An ended child keeps its pid until it is reaped, and only Poll does that, so the pid still
    // means this child here.
    state->pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (lpProcessInformation) {
        lpProcessInformation->hProcess = platform::MakeHandle(new ProcessObject(state));
        lpProcessInformation->hThread = platform::MakeHandle(new ProcessObject(state));
        lpProcessInformation->dwProcessId = static_cast<DWORD>(pid);
        lpProcessInformation->dwThreadId = static_cast<DWORD>(pid);
    } else {
        // Nobody will wait: reap it when it ends.
        std::thread([state] {
            ProcessObject waiter(state);
            waiter.Wait(INFINITE);
        }).detach();
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode)
{
    auto* process = platform::FromHandleAs<ProcessObject>(hProcess);
    if (!process || !lpExitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Notices an exit nobody has waited for. It must come before the lock below, since Poll takes
    // the same mutex and std::mutex is not recursive.
    process->state->Poll();
    std::lock_guard lock(process->state->mutex);
    *lpExitCode = process->state->exitCode;
    return TRUE;
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode)
{
    auto* process = platform::FromHandleAs<ProcessObject>(hProcess);
    if (!process) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    {
        std::lock_guard lock(process->state->mutex);
        // A reaped child's pid may already belong to another process, so it must not be signalled.
        if (process->state->exited) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // Set before the signal is sent, so that whichever thread reaps the child finds the code.
        // The call does not wait for the end.
        process->state->terminated = true;
        process->state->terminateCode = uExitCode;
    }
    return ::kill(process->state->pid, SIGKILL) == 0;
}

DWORD GetProcessId(HANDLE Process)
{
    if (auto* opened = dynamic_cast<OpenedProcessObject*>(platform::FromHandle(Process)))
        return static_cast<DWORD>(opened->pid);
    auto* process = platform::FromHandleAs<ProcessObject>(Process);
    return process ? static_cast<DWORD>(process->state->pid) : 0;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD dwProcessId)
{
    const auto pid = static_cast<pid_t>(dwProcessId);
    // Signal 0 only tests for existence. EPERM still means the process is there, so just ESRCH is
    // refused; ids of 0 or below would address process groups.
    if (pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return platform::MakeHandle(new OpenedProcessObject(pid));
}

BOOL CreatePipe(PHANDLE hReadPipe, PHANDLE hWritePipe, LPSECURITY_ATTRIBUTES, DWORD)
{
    if (!hReadPipe || !hWritePipe) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int fds[2];
    // Without close-on-exec a spawned child would also hold the write end, and a reader would not
    // see the end of the data until that child ended too.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        SetLastError(platform::internal::ErrnoToError(errno));
        return FALSE;
    }
    *hReadPipe = platform::internal::MakeFileHandle(fds[0], true, false);
    *hWritePipe = platform::internal::MakeFileHandle(fds[1], false, true);
    return TRUE;
}
}

namespace platform {

// Quotes switch blank-splitting off and on and are dropped; a backslash is an ordinary character.
// The line a "b c" x"y z" gives a, b c and xy z. Null gives no arguments.
std::vector<std::string> SplitCommandLine(const char* line)
{
    std::vector<std::string> args;
    std::string current;
    bool quoted = false;
    // Tells an argument that is empty, written "", from no argument at all.
    bool any = false;
    for (const char* p = line ? line : ""; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            any = true;
        } else if ((*p == ' ' || *p == '\t') && !quoted) {
            if (any)
                args.push_back(current);
            current.clear();
            any = false;
        } else {
            current += *p;
            any = true;
        }
    }
    if (any)
        args.push_back(current);
    return args;
}

} // namespace platform
