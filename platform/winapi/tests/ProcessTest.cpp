// Starting other programs: redirected standard handles, waits and exit codes, and ShellExecute
// with and without its recording hook.

#include <processenv.h>
#include <shellapi.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/ShellExecuteTest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::string ReadAll(HANDLE hRead)
{
    std::string text;
    char buffer[256];
    DWORD n = 0;
    while (ReadFile(hRead, buffer, sizeof buffer, &n, nullptr) && n > 0)
        text.append(buffer, n);
    return text;
}

TEST(Process, RedirectedHandlesCarryInputOutputAndErrorAndTheExitCodeComesBack)
{
    HANDLE inRead = nullptr;
    HANDLE inWrite = nullptr;
    HANDLE outRead = nullptr;
    HANDLE outWrite = nullptr;
    ASSERT_TRUE(CreatePipe(&inRead, &inWrite, nullptr, 0));
    ASSERT_TRUE(CreatePipe(&outRead, &outWrite, nullptr, 0));
    STARTUPINFO si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = inRead;
    si.hStdOutput = outWrite;
    si.hStdError = outWrite;
    PROCESS_INFORMATION pi{};
    char command[] = "sh -c \"read x; echo got $x; echo oops >&2; exit 3\"";
    ASSERT_TRUE(CreateProcess(nullptr, command, nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                              nullptr, &si, &pi));
    // Only the child keeps its ends, so the output ends when it does.
    CloseHandle(inRead);
    CloseHandle(outWrite);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(inWrite, "hello\n", 6, &written, nullptr));
    CloseHandle(inWrite);
    EXPECT_EQ(ReadAll(outRead), "got hello\noops\n");
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 3U);
    EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(outRead);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

TEST(Process, ARunningProcessIsStillActiveUntilTerminated)
{
    STARTUPINFO si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    char command[] = "sleep 30";
    ASSERT_TRUE(
        CreateProcess(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(TerminateProcess(pi.hProcess, 7));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 7U);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

TEST(Process, AMissingProgramIsNotFound)
{
    STARTUPINFO si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    char command[] = "nodara-no-such-program --flag";
    EXPECT_FALSE(
        CreateProcess(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Converters report failures as negative codes from main; the upper half of the 8-bit status
// must read back as those codes.
TEST(Process, ExitStatusesAboveOneHundredTwentySevenReadAsNegativeCodes)
{
    const std::pair<int, long> cases[] = {{0, 0},    {3, 3},    {127, 127}, {128, -128},
                                          {253, -3}, {254, -2}, {255, -1}};
    for (const auto& [status, expected] : cases) {
        SCOPED_TRACE(status);
        STARTUPINFO si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        std::string command = "sh -c \"exit " + std::to_string(status) + "\"";
        ASSERT_TRUE(CreateProcess(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &si, &pi));
        EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
        DWORD code = 1;
        ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
        EXPECT_EQ(static_cast<long>(static_cast<LONG>(code)), expected);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

// The converter protocol: standard output into an inherited file, no input or error, hidden,
// and a quoted program path split from its argument.
TEST(Process, StandardOutputGoesIntoAnInheritedFile)
{
    const std::string dir = ::testing::TempDir() + "nodara-out " + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::string script = dir + "/conv.sh";
    std::ofstream(script) << "#!/bin/sh\necho \"[$1]\"\nread x && echo input\necho err >&2\n";
    chmod(script.c_str(), 0755);
    const std::string out = dir + "/out.xml";
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE file = CreateFile(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    STARTUPINFO si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    si.hStdOutput = file;
    PROCESS_INFORMATION pi{};
    std::string command = "\"" + script + "\" \"a map.mmap\"";
    ASSERT_TRUE(CreateProcess(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                              nullptr, nullptr, &si, &pi));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(file);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "[a map.mmap]\n");
    std::filesystem::remove_all(dir);
}

TEST(ShellExecuteHook, ExplorerSelectOpensTheFilesFolder)
{
    std::vector<platform::ShellExecuteRequest> requests;
    platform::SetShellExecuteHook([&](const platform::ShellExecuteRequest& request) {
        requests.push_back(request);
        return true;
    });
    EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", "explorer.exe",
                                                     "/select,/maps/out/plan.xml", nullptr,
                                                     SW_SHOWNORMAL)),
              32);
    platform::SetShellExecuteHook(nullptr);
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].file, "/maps/out/");
    EXPECT_EQ(requests[0].parameters, "");
}

TEST(ShellExecuteHook, RecordsTheRequestAndAnswersForTheDesktop)
{
    std::vector<platform::ShellExecuteRequest> requests;
    bool accept = true;
    platform::SetShellExecuteHook([&](const platform::ShellExecuteRequest& request) {
        requests.push_back(request);
        return accept;
    });
    EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", "https://example.org/a b",
                                                     nullptr, nullptr, SW_SHOWNORMAL)),
              32);
    accept = false;
    EXPECT_EQ(reinterpret_cast<INT_PTR>(
                  ShellExecute(nullptr, nullptr, "plan.ndp", "-x", "/maps", SW_SHOWNORMAL)),
              SE_ERR_NOASSOC);
    platform::SetShellExecuteHook(nullptr);
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0].verb, "open");
    EXPECT_EQ(requests[0].file, "https://example.org/a b");
    EXPECT_EQ(requests[1].verb, "");
    EXPECT_EQ(requests[1].parameters, "-x");
    EXPECT_EQ(requests[1].directory, "/maps");
}

TEST(ShellExecuteHook, WithoutTheHookAMissingFileFailsAndAProgramRuns)
{
    const std::string dir = ::testing::TempDir() + "nodara-shell-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    EXPECT_EQ(
        reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", (dir + "/missing.txt").c_str(),
                                               nullptr, nullptr, SW_SHOWNORMAL)),
        SE_ERR_FNF);
    const std::string script = dir + "/run.sh";
    std::ofstream(script) << "#!/bin/sh\necho \"$1\" > out.txt\n";
    chmod(script.c_str(), 0755);
    ASSERT_GT(reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", script.c_str(), "marker",
                                                     dir.c_str(), SW_SHOWNORMAL)),
              32);
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (text.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(dir + "/out.txt");
        std::getline(in, text);
    }
    EXPECT_EQ(text, "marker");
    std::filesystem::remove_all(dir);
}

} // namespace
