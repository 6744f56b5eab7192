#include <signal.h>
#include <unhandledexception.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

LONG g_answer = EXCEPTION_CONTINUE_SEARCH;

LONG WINAPI ReportingFilter(EXCEPTION_POINTERS* pInfo)
{
    std::fprintf(stderr, "filter saw %08X\n", pInfo->ExceptionRecord->ExceptionCode);
    std::fflush(stderr);
    return g_answer;
}

LONG WINAPI OtherFilter(EXCEPTION_POINTERS*)
{
    return EXCEPTION_EXECUTE_HANDLER;
}

void Fault(int sig)
{
    // Raised, not provoked: the sanitized build stops at a null store before it faults.
    SetUnhandledExceptionFilter(ReportingFilter);
    raise(sig);
}

// What a crash report reads of the processor: the instruction and stack pointers and the
// code segment are never zero in a user-mode thread.
LONG WINAPI RegisterFilter(EXCEPTION_POINTERS* pInfo)
{
    const CONTEXT* c = pInfo->ContextRecord;
    // The frames walked at the fault start where it happened and lead out to the caller.
    std::fprintf(
        stderr, "context %s\n",
        c && c->Rip && c->Rsp && c->SegCs
                && reinterpret_cast<DWORD64>(pInfo->ExceptionRecord->ExceptionAddress) == c->Rip
                && c->FrameCount > 2 && c->Frames[0].Pc == c->Rip && c->Frames[0].Sp == c->Rsp
            ? "read"
            : "missing");
    std::fflush(stderr);
    return EXCEPTION_EXECUTE_HANDLER;
}

void FaultWithRegisters()
{
    SetUnhandledExceptionFilter(RegisterFilter);
    raise(SIGSEGV);
}

void Throw()
{
    throw std::runtime_error("nobody catches this");
}

// The exception leaves a function that lets none through, so nothing can catch it.
void ThrowUncaught() noexcept
{
    SetUnhandledExceptionFilter(ReportingFilter);
    void (*volatile pThrow)() = Throw;
    pThrow();
}

} // namespace

TEST(UnhandledExceptionDeathTest, TheFilterSeesEachFatalFaultByItsCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    g_answer = EXCEPTION_EXECUTE_HANDLER;
    const struct
    {
        int sig;
        const char* seen;
    } cases[] = {
        {SIGSEGV, "filter saw C0000005"},
        {SIGBUS, "filter saw C0000005"},
        {SIGILL, "filter saw C000001D"},
        {SIGABRT, "filter saw 40000015"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sig);
        // Handled: the process ends at once.
        EXPECT_EXIT(Fault(c.sig), testing::ExitedWithCode(128 + c.sig), c.seen);
    }
    EXPECT_EXIT(ThrowUncaught(), testing::ExitedWithCode(128 + SIGABRT), "filter saw E06D7363");
}

// What handled the faults before the filter came.
void PreviousHandler(int)
{
    std::fprintf(stderr, "previous handler ran\n");
    std::fflush(stderr);
    _exit(3);
}

void FaultAfterOwnHandler()
{
    signal(SIGSEGV, PreviousHandler);
    Fault(SIGSEGV);
}

void ThrowAfterOwnTerminate()
{
    std::set_terminate([] { PreviousHandler(0); });
    ThrowUncaught();
}

TEST(UnhandledExceptionDeathTest, ContinueSearchLeavesTheFaultToWhatCameBefore)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    g_answer = EXCEPTION_CONTINUE_SEARCH;
    EXPECT_EXIT(FaultAfterOwnHandler(), testing::ExitedWithCode(3),
                "filter saw C0000005\nprevious handler ran");
    EXPECT_EXIT(ThrowAfterOwnTerminate(), testing::ExitedWithCode(3),
                "filter saw E06D7363\nprevious handler ran");
}

TEST(UnhandledExceptionTest, SettingAFilterReturnsTheOneItReplaces)
{
    EXPECT_EQ(SetUnhandledExceptionFilter(ReportingFilter), nullptr);
    EXPECT_EQ(SetUnhandledExceptionFilter(OtherFilter), ReportingFilter);
    EXCEPTION_RECORD record{};
    EXCEPTION_POINTERS pointers{&record, nullptr};
    EXPECT_EQ(UnhandledExceptionFilter(&pointers), EXCEPTION_EXECUTE_HANDLER);
    EXPECT_EQ(SetUnhandledExceptionFilter(nullptr), OtherFilter);
    EXPECT_EQ(UnhandledExceptionFilter(&pointers), EXCEPTION_CONTINUE_SEARCH);
}

#if defined(__x86_64__)
TEST(UnhandledExceptionDeathTest, TheFilterGetsTheRegistersAtTheFault)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FaultWithRegisters(), testing::ExitedWithCode(128 + SIGSEGV), "context read");
}
#endif
