#include <signal.h>
#include <unhandledexception.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>

namespace {

const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
// Once a fault went on to the system's handling, what follows (the abort of the terminate
// handler, the fault repeated) goes there directly.
std::atomic<bool> g_handedOn{false};
std::mutex g_installMutex;
bool g_installed = false;
struct sigaction g_previous[kSignalCount];
std::terminate_handler g_previousTerminate = nullptr;

int IndexOf(int sig)
{
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == sig)
            return i;
    return -1;
}

DWORD CodeOf(int sig, const siginfo_t* info)
{
    switch (sig) {
    case SIGSEGV:
    case SIGBUS:
        return EXCEPTION_ACCESS_VIOLATION;
    case SIGILL:
        return EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE:
        return info && (info->si_code == FPE_INTDIV || info->si_code == FPE_INTOVF)
                   ? EXCEPTION_INT_DIVIDE_BY_ZERO
                   : EXCEPTION_FLT_INVALID_OPERATION;
    case SIGTRAP:
        return EXCEPTION_BREAKPOINT;
    default:
        return STATUS_FATAL_APP_EXIT;
    }
}

// The fault goes on as if no filter had been there.
void HandOn(int sig, siginfo_t* info, void* context)
{
    g_handedOn = true;
    const int index = IndexOf(sig);
    const struct sigaction previous = g_previous[index];
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(sig, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler) {
        previous.sa_handler(sig);
        return;
    }
    sigaction(sig, &previous, nullptr);
    raise(sig);
}

void OnSignal(int sig, siginfo_t* info, void* context)
{
    const LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
    if (!filter || g_handedOn) {
        HandOn(sig, info, context);
        return;
    }
    EXCEPTION_RECORD record{};
    record.ExceptionCode = CodeOf(sig, info);
    record.ExceptionAddress = info ? info->si_addr : nullptr;
    if (sig == SIGSEGV || sig == SIGBUS) {
        record.NumberParameters = 2;
        record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(info ? info->si_addr : 0);
    }
    EXCEPTION_POINTERS pointers{&record, nullptr};
    if (filter(&pointers) == EXCEPTION_EXECUTE_HANDLER)
        _exit(128 + sig);
    HandOn(sig, info, context);
}

void OnTerminate()
{
    const LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
    if (filter && !g_handedOn) {
        EXCEPTION_RECORD record{};
        record.ExceptionCode = EXCEPTION_CPP_UNHANDLED;
        EXCEPTION_POINTERS pointers{&record, nullptr};
        if (filter(&pointers) == EXCEPTION_EXECUTE_HANDLER)
            _exit(128 + SIGABRT);
        g_handedOn = true;
    }
    if (g_previousTerminate)
        g_previousTerminate();
    std::abort();
}

// The handlers stay once installed; a null filter makes them hand every fault on.
void Install()
{
    std::lock_guard lock(g_installMutex);
    if (g_installed)
        return;
    g_installed = true;
    // A stack overflow leaves no stack for the handler: it runs on one of its own.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    sigaltstack(&stack, nullptr);
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction action
        {
        };
        action.sa_sigaction = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigaction(kSignals[i], &action, &g_previous[i]);
    }
    g_previousTerminate = std::set_terminate(OnTerminate);
}

} // namespace

LPTOP_LEVEL_EXCEPTION_FILTER WINAPI
SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER lpTopLevelExceptionFilter)
{
    if (lpTopLevelExceptionFilter)
        Install();
    return g_filter.exchange(lpTopLevelExceptionFilter);
}

LONG WINAPI UnhandledExceptionFilter(EXCEPTION_POINTERS* pExceptionInfo)
{
    const LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
    return filter ? filter(pExceptionInfo) : EXCEPTION_CONTINUE_SEARCH;
}
