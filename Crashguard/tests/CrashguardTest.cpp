#include <Crashguard/Crashguard.h>

#include <fileapi.h>
#include <signal.h>
#include <stdlib.h>
#include <unhandledexception.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string TempFolder()
{
    char folder[MAX_PATH + 1] = {};
    GetTempPathA(MAX_PATH, folder);
    return folder;
}

std::string ReadReportFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void CrashAfterStart()
{
    unsetenv("NODARA_CRASHGUARD_OFF");
    InitializeCrashguard("Nodara", "2", 190);
    // Raised, not provoked: the sanitized build stops at a null store before it faults.
    raise(SIGSEGV);
}

} // namespace

TEST(CrashguardTest, StartingTheReporterInstallsItsFilter)
{
    // Test programs leave crashes to the system; this one is about the reporter.
    unsetenv("NODARA_CRASHGUARD_OFF");
    InitializeCrashguard("Nodara", "2", 190);
    const LPTOP_LEVEL_EXCEPTION_FILTER filter = SetUnhandledExceptionFilter(nullptr);
    EXPECT_NE(filter, nullptr);
    // A name longer than its buffer is cut, not written past it.
    const std::string longName(500, 'n');
    InitializeCrashguard(longName.c_str(), "2", 190);
    EXPECT_EQ(SetUnhandledExceptionFilter(nullptr), filter);

    // Asked to stay out of the way, it installs nothing.
    setenv("NODARA_CRASHGUARD_OFF", "1", 1);
    InitializeCrashguard("Nodara", "2", 190);
    EXPECT_EQ(SetUnhandledExceptionFilter(nullptr), nullptr);
}

// The whole road of a crash: the reporter program shows the report, its prepare button (pressed
// for the test once the report is there) writes the page and hands it to the desktop's browser,
// and the crashed process ends with a failure.
TEST(CrashguardDeathTest, ACrashEndsInTheReportAndAFailedExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A folder of its own: the page's name is fixed, and other test programs run beside. The
    // death test's child runs this test again from the start and finds the folder in its
    // environment.
    char own[] = "/tmp/crashguard-XXXXXX";
    if (const char* inherited = getenv("CRASHGUARD_TEST_FOLDER"))
        std::snprintf(own, sizeof(own), "%s", inherited);
    else
        ASSERT_TRUE(mkdtemp(own));
    setenv("CRASHGUARD_TEST_FOLDER", own, 1);
    setenv("TMPDIR", own, 1);
    const std::string folder = TempFolder();
    const std::string page = folder + "BugReport.htm";
    const std::string opened = folder + "opened-with-browser";
    std::remove(page.c_str());
    std::remove(opened.c_str());
    // The desktop's opener, as the layer finds it, records what it was given.
    const std::string bin = folder + "fake-desktop-bin";
    std::filesystem::create_directories(bin);
    {
        std::ofstream opener(bin + "/xdg-open");
        opener << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened << "'\n";
    }
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string before = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    // The child inherits the opener's folder first in its path; it is not added twice.
    setenv("PATH", (bin + ":" + before).c_str(), 1);
    setenv("NODARA_CRASHGUARD_PRESS", "1322", 1);

    EXPECT_EXIT(CrashAfterStart(), testing::ExitedWithCode(128 + SIGSEGV), "");

    unsetenv("NODARA_CRASHGUARD_PRESS");
    setenv("PATH", before.c_str(), 1);
    const std::string report = ReadReportFile(page);
    EXPECT_NE(report.find("VALUE=\"EXCEPTION_ACCESS_VIOLATION\""), std::string::npos);
    EXPECT_NE(report.find("VALUE=\"Nodara\""), std::string::npos);
    EXPECT_NE(report.find("VALUE=\"190\""), std::string::npos);
    EXPECT_NE(report.find("RIP="), std::string::npos) << "the registers came over";
    EXPECT_NE(report.find("VALUE=\"CrashguardTests\""), std::string::npos)
        << "the crashed program is named, not the reporter";
    // The stack names the function that crashed, its file and line; the modules are listed.
    EXPECT_NE(report.find(", raise()+"), std::string::npos) << report;
    EXPECT_NE(report.find("ACrashEndsInTheReportAndAFailedExit_Test::TestBody()+"),
              std::string::npos);
    EXPECT_NE(report.find("CrashguardTest.cpp, line "), std::string::npos);
    EXPECT_NE(report.find("libwinbase.so  /"), std::string::npos);
    EXPECT_EQ(ReadReportFile(opened), page);
    unsetenv("TMPDIR");
    unsetenv("CRASHGUARD_TEST_FOLDER");
    std::filesystem::remove_all(own);
}

// The reporter crashing in turn (here: it can reach no display) ends in the message and the
// crashed process's failure, with no report written.
TEST(CrashguardDeathTest, ACrashWhileReportingEndsWithoutAReport)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char own[] = "/tmp/crashguard-XXXXXX";
    if (const char* inherited = getenv("CRASHGUARD_TEST_FOLDER"))
        std::snprintf(own, sizeof(own), "%s", inherited);
    else
        ASSERT_TRUE(mkdtemp(own));
    setenv("CRASHGUARD_TEST_FOLDER", own, 1);
    setenv("TMPDIR", own, 1);
    const char* platform = getenv("QT_QPA_PLATFORM");
    const std::string before = platform ? platform : "";
    setenv("QT_QPA_PLATFORM", "no-such-display", 1);

    EXPECT_EXIT(CrashAfterStart(), testing::ExitedWithCode(128 + SIGSEGV), "");

    if (platform)
        setenv("QT_QPA_PLATFORM", before.c_str(), 1);
    else
        unsetenv("QT_QPA_PLATFORM");
    EXPECT_FALSE(std::filesystem::exists(std::string(own) + "/BugReport.htm"));
    unsetenv("TMPDIR");
    unsetenv("CRASHGUARD_TEST_FOLDER");
    std::filesystem::remove_all(own);
}
