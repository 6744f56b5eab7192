#define UNW_LOCAL_ONLY
#include <libunwind.h>
#include <signal.h>
#include <ucontext.h>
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

// The registers as the signal left them; the segment registers the kernel does not save are
// the same for every user-mode thread, so the handler's own serve.
void ReadContext(const void* signalContext, CONTEXT& context)
{
#if defined(__x86_64__)
    const auto* uc = static_cast<const ucontext_t*>(signalContext);
    if (!uc)
        return;
    const greg_t* r = uc->uc_mcontext.gregs;
    context.Rax = r[REG_RAX];
    context.Rbx = r[REG_RBX];
    context.Rcx = r[REG_RCX];
    context.Rdx = r[REG_RDX];
    context.Rsi = r[REG_RSI];
    context.Rdi = r[REG_RDI];
    context.Rbp = r[REG_RBP];
    context.Rsp = r[REG_RSP];
    context.Rip = r[REG_RIP];
    context.R8 = r[REG_R8];
    context.R9 = r[REG_R9];
    context.R10 = r[REG_R10];
    context.R11 = r[REG_R11];
    context.R12 = r[REG_R12];
    context.R13 = r[REG_R13];
    context.R14 = r[REG_R14];
    context.R15 = r[REG_R15];
    context.EFlags = static_cast<DWORD>(r[REG_EFL]);
    const auto segments = static_cast<unsigned long long>(r[REG_CSGSFS]);
    context.SegCs = static_cast<WORD>(segments);
    context.SegGs = static_cast<WORD>(segments >> 16);
    context.SegFs = static_cast<WORD>(segments >> 32);
    context.SegSs = static_cast<WORD>(segments >> 48);
    WORD ds = 0, es = 0, ss = 0;
    asm volatile("mov %%ds, %0" : "=r"(ds));
    asm volatile("mov %%es, %0" : "=r"(es));
    asm volatile("mov %%ss, %0" : "=r"(ss));
    context.SegDs = ds;
    context.SegEs = es;
    if (!context.SegSs)
        context.SegSs = ss; // older kernels leave this part of the word empty
#else
    (void)signalContext;
    (void)context;
#endif
}

// The frames from the fault outwards, walked through the signal's frame while the stack is
// still there.
void WalkFrames(void* signalContext, CONTEXT& context)
{
    unw_cursor_t cursor;
    if (!signalContext
        || unw_init_local2(&cursor, static_cast<unw_context_t*>(signalContext),
                           UNW_INIT_SIGNAL_FRAME)
               < 0)
        return;
    do {
        unw_word_t pc = 0, sp = 0;
        unw_get_reg(&cursor, UNW_REG_IP, &pc);
        unw_get_reg(&cursor, UNW_REG_SP, &sp);
        if (!pc)
            break;
        context.Frames[context.FrameCount++] = {pc, sp};
    } while (context.FrameCount < CONTEXT_MAXIMUM_FRAMES && unw_step(&cursor) > 0);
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
    CONTEXT registers{};
    ReadContext(context, registers);
    WalkFrames(context, registers);
    // Where the fault happened is the instruction's address; a faulting access also tells
    // the address it touched.
    record.ExceptionAddress =
        registers.Rip ? reinterpret_cast<void*>(registers.Rip) : (info ? info->si_addr : nullptr);
    if (sig == SIGSEGV || sig == SIGBUS) {
        record.NumberParameters = 2;
        record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(info ? info->si_addr : 0);
    }
    EXCEPTION_POINTERS pointers{&record, context ? &registers : nullptr};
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
