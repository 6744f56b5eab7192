#include <Crashguard/Crashguard.h>

#include <signal.h>
#include <unhandledexception.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

void SystemHandling(int)
{
    std::fprintf(stderr, "system handling\n");
    std::fflush(stderr);
    _exit(3);
}

void CrashAfterStart()
{
    signal(SIGSEGV, SystemHandling);
    InitializeCrashguard("Nodara", "2", 190);
    // Raised, not provoked: the sanitized build stops at a null store before it faults.
    raise(SIGSEGV);
}

} // namespace

TEST(CrashguardTest, StartingTheReporterInstallsItsFilter)
{
    InitializeCrashguard("Nodara", "2", 190);
    const LPTOP_LEVEL_EXCEPTION_FILTER filter = SetUnhandledExceptionFilter(nullptr);
    EXPECT_NE(filter, nullptr);
    // A name longer than its buffer is cut, not written past it.
    const std::string longName(500, 'n');
    InitializeCrashguard(longName.c_str(), "2", 190);
    EXPECT_EQ(SetUnhandledExceptionFilter(nullptr), filter);
}

// Without the report to show, a crash goes on to the system's handling.
TEST(CrashguardDeathTest, ACrashWithoutAReportFallsThroughToTheSystem)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CrashAfterStart(), testing::ExitedWithCode(3), "system handling");
}
