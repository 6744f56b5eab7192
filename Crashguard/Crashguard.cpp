#include "Crashguard.h"

#include "internal/CrashHandoff.h"
#include "internal/DebugHelp.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <fileapi.h>
#include <unhandledexception.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// Everything the filter needs is ready before a fault: the filter itself runs inside a signal
// handler, where only the simplest calls are safe.
char g_szAppName[128];
char g_szAppVersion[36];
char g_szAppBuild[12];
char g_szReporter[4096];
char g_szTempFolder[MAX_PATH + 1];
std::atomic<bool> g_reporting{false};

void CopyText(char* target, size_t size, const char* text)
{
    size_t i = 0;
    for (; text && text[i] && i + 1 < size; ++i)
        target[i] = text[i];
    target[i] = 0;
}

void AppendText(char* target, size_t size, const char* text)
{
    const size_t used = std::strlen(target);
    CopyText(target + used, size - used, text);
}

void AppendNumber(char* target, size_t size, long long value)
{
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(value)
                                       : static_cast<unsigned long long>(value);
    do {
        digits[n++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest);
    char text[26];
    int at = 0;
    if (negative)
        text[at++] = '-';
    while (n)
        text[at++] = digits[--n];
    text[at] = 0;
    AppendText(target, size, text);
}

// The reporter program lies beside this library.
bool FindReporter()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&InitializeCrashguard), &info) || !info.dli_fname)
        return false;
    CopyText(g_szReporter, sizeof(g_szReporter), info.dli_fname);
    char* slash = std::strrchr(g_szReporter, '/');
    if (!slash)
        return false;
    slash[1] = 0;
    AppendText(g_szReporter, sizeof(g_szReporter), "CrashguardReporter");
    return access(g_szReporter, X_OK) == 0;
}

// Runs the reporter with one argument and waits for it; its wait status, or -1 when it
// could not be started.
int RunReporter(const char* argument)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        char* const argv[] = {g_szReporter, const_cast<char*>(argument), nullptr};
        execve(g_szReporter, argv, environ);
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

bool WriteHandoff(const char* path, const EXCEPTION_POINTERS* pException)
{
    static crashguard::internal::CrashHandoff handoff; // no room for it on the fault's stack
    std::memset(&handoff, 0, sizeof(handoff));
    std::memcpy(handoff.magic, crashguard::internal::CrashHandoff::kMagic, sizeof(handoff.magic));
    handoff.size = sizeof(handoff);
    handoff.processId = getpid();
    if (pException && pException->ExceptionRecord) {
        handoff.exceptionCode = pException->ExceptionRecord->ExceptionCode;
        handoff.exceptionAddress =
            reinterpret_cast<uintptr_t>(pException->ExceptionRecord->ExceptionAddress);
    }
    if (pException && pException->ContextRecord) {
        handoff.hasContext = 1;
        handoff.context = *pException->ContextRecord;
    }
    const ssize_t length =
        readlink("/proc/self/exe", handoff.processPath, sizeof(handoff.processPath) - 1);
    handoff.processPath[length > 0 ? length : 0] = 0;
    CopyText(handoff.applicationName, sizeof(handoff.applicationName), g_szAppName);
    CopyText(handoff.applicationVersion, sizeof(handoff.applicationVersion), g_szAppVersion);
    CopyText(handoff.applicationBuild, sizeof(handoff.applicationBuild), g_szAppBuild);

    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const auto* bytes = reinterpret_cast<const char*>(&handoff);
    size_t written = 0;
    while (written < sizeof(handoff)) {
        const ssize_t n = write(fd, bytes + written, sizeof(handoff) - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    close(fd);
    return written == sizeof(handoff);
}

// A dialog cannot run inside a signal handler: the reporter program shows it while this
// process waits, and the process ends after it.
LONG WINAPI CrashFilter(EXCEPTION_POINTERS* pExceptionInfo)
{
    if (g_reporting.exchange(true)) {
        // A second fault while the first is reported: no report, only the message.
        RunReporter("--unable");
        return EXCEPTION_EXECUTE_HANDLER;
    }
    char path[sizeof(g_szTempFolder) + 40];
    CopyText(path, sizeof(path), g_szTempFolder);
    AppendText(path, sizeof(path), "crashguard-");
    AppendNumber(path, sizeof(path), getpid());
    AppendText(path, sizeof(path), ".crash");
    if (!WriteHandoff(path, pExceptionInfo)) {
        unlink(path);
        g_reporting = false;
        return EXCEPTION_CONTINUE_SEARCH;
    }
    const int status = RunReporter(path);
    unlink(path);
    if (status != -1 && WIFSIGNALED(status)) {
        // The report itself crashed.
        RunReporter("--unable");
        return EXCEPTION_EXECUTE_HANDLER;
    }
    if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return EXCEPTION_EXECUTE_HANDLER;
    // The dialog could not be shown: the system's handling follows.
    g_reporting = false;
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

extern "C" void InitializeCrashguard(const char* pszAppName, const char* pszAppVersion, int nBuild)
{
    CopyText(g_szAppName, sizeof(g_szAppName), pszAppName);
    CopyText(g_szAppVersion, sizeof(g_szAppVersion), pszAppVersion);
    g_szAppBuild[0] = 0;
    AppendNumber(g_szAppBuild, sizeof(g_szAppBuild), nBuild);
    if (!GetTempPathA(sizeof(g_szTempFolder), g_szTempFolder))
        CopyText(g_szTempFolder, sizeof(g_szTempFolder), "/tmp/");
    // Without its reporter or the debug help nothing is installed, and a fault gets the
    // system's handling; test programs ask for that too.
    if (!getenv("NODARA_CRASHGUARD_OFF") && FindReporter() && crashguard::internal::LoadDebugHelp())
        ::SetUnhandledExceptionFilter(CrashFilter);
}
