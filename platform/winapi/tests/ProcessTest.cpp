// Starting other programs: redirected standard handles, waits and exit codes, and ShellExecute
// with and without its recording hook.

#include <processenv.h>
#include <shellapi.h>
#include <shellexec.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/DialogTest.h>
#include <platform/Paths.h>
#include <platform/ShellExecuteTest.h>
#include <platform/WindowTest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Gathers output until ReadFile fails or delivers zero bytes. On a pipe that happens when the last
// write handle is gone, so a caller must close its own copy of the write end first or this never
// returns.
std::string ReadAll(HANDLE hRead)
{
    std::string text;
    char buffer[256];
    DWORD n = 0;
    // The length from n goes to append because ReadFile adds no terminating NUL; output longer
    // than 256 bytes simply takes several rounds.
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
    // Without this flag the three hStd fields below are ignored.
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = inRead;
    si.hStdOutput = outWrite;
    // Output and error share one pipe, so the two echoes arrive in the order in which the shell
    // writes them and one read loop collects both.
    si.hStdError = outWrite;
    PROCESS_INFORMATION pi{};
    // An array and not a string literal, because CreateProcess takes a writable command line. The
    // double quotes make the whole script one argument of sh -c; the script reads a line, writes
    // to both streams and exits with 3.
    char command[] = "sh -c \"read x; echo got $x; echo oops >&2; exit 3\"";
    ASSERT_TRUE(CreateProcess(nullptr, command, nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                              nullptr, &si, &pi));
    // Only the child keeps its ends, so the output ends when it does.
    CloseHandle(inRead);
    CloseHandle(outWrite);
    DWORD written = 0;
    // Six bytes: the five letters and the newline that completes the child's "read x".
    ASSERT_TRUE(WriteFile(inWrite, "hello\n", 6, &written, nullptr));
    CloseHandle(inWrite);
    // The pipe is drained before the wait. In the other order a child with more output than the
    // pipe holds would block on writing while the parent waits for its end.
    EXPECT_EQ(ReadAll(outRead), "got hello\noops\n");
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 3U);
    // A timeout of zero only polls: once the process has ended, its main thread must already count
    // as ended too.
    EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(outRead);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

// Follows one process through both states. The sleep lasts far longer than the checks need, so it
// cannot end by itself before TerminateProcess.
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
    // Asking a running process for its code succeeds and gives STILL_ACTIVE, which is 259 and so
    // lies outside the 8-bit range of ordinary exit statuses.
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // Termination need not be complete when the call returns, hence the wait before the code is
    // read again. The 7 can come from nowhere but this call.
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
    // The error is read straight after the failed call, before another call can replace it. No
    // process was started, so there are no handles in pi to close.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Converters report failures as negative codes from main; the upper half of the 8-bit status
// must read back as those codes.
TEST(Process, ExitStatusesAboveOneHundredTwentySevenReadAsNegativeCodes)
{
    // The pairs sit on both sides of the boundary: 127 is the last status kept as it is, and from
    // 128 on 256 is subtracted, so 128 gives -128 and 253 gives -3.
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
        // Starts at 1, which none of the cases expects, so a call that left the variable untouched
        // would be noticed.
        DWORD code = 1;
        ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
        // The step through LONG restores the sign: 0xFFFFFFFD becomes -3. Cast directly to a
        // 64-bit long, the unsigned value would stay 4294967293.
        EXPECT_EQ(static_cast<long>(static_cast<LONG>(code)), expected);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

// The converter protocol: standard output into an inherited file, no input or error, hidden,
// and a quoted program path split from its argument.
TEST(Process, StandardOutputGoesIntoAnInheritedFile)
{
    // The blank in the folder name is what makes the quotes around the program path necessary; the
    // process id keeps parallel runs apart.
    const std::string dir = ::testing::TempDir() + "nodara-out " + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::string script = dir + "/conv.sh";
    // The brackets show where the first argument starts and ends, "input" appears only if a line
    // could be read, and "err" goes to standard error. The temporary stream closes at the end of
    // the statement, so the script is complete before it is started.
    std::ofstream(script) << "#!/bin/sh\necho \"[$1]\"\nread x && echo input\necho err >&2\n";
    chmod(script.c_str(), 0755);
    const std::string out = dir + "/out.xml";
    // TRUE makes the file's handle inheritable. CreateProcess must be told to inherit as well,
    // which is the TRUE in its call below.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE file = CreateFile(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    STARTUPINFO si{};
    si.cb = sizeof si;
    // hStdInput and hStdError stay null although the flag announces all three handles; this is the
    // "no input or error" case.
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
    // One line proves several things: the argument came through whole and without its quotes, the
    // read found no input, and the error text did not slip into the output file.
    EXPECT_EQ(text, "[a map.mmap]\n");
    std::filesystem::remove_all(dir);
}

// The folder itself goes to the desktop's opener (see the opener table); the hook, standing in
// for the desktop, sees the request as it was made.
TEST(ShellExecuteHook, ExplorerSelectIsRecordedAsAsked)
{
    std::vector<platform::ShellExecuteRequest> requests;
    platform::SetShellExecuteHook([&](const platform::ShellExecuteRequest& request) {
        requests.push_back(request);
        return true;
    });
    // ShellExecute returns a number dressed as a handle: values above 32 mean success, values up
    // to 32 are error codes. The hook's true must come out as success.
    EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", "explorer.exe",
                                                     "/select,/maps/out/plan.xml", nullptr,
                                                     SW_SHOWNORMAL)),
              32);
    // The hook holds a reference to the local vector, so it has to go before the function ends,
    // and before the ASSERT below, which may return early.
    platform::SetShellExecuteHook(nullptr);
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].file, "explorer.exe");
    EXPECT_EQ(requests[0].parameters, "/select,/maps/out/plan.xml");
}

// The hook's return value decides the result of the call: true gives a value above 32, false gives
// SE_ERR_NOASSOC. The request is recorded in both cases, since the push comes before the answer.
TEST(ShellExecuteHook, RecordsTheRequestAndAnswersForTheDesktop)
{
    std::vector<platform::ShellExecuteRequest> requests;
    // Captured by reference, so changing it between the calls changes the answer without
    // installing the hook again.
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
    // The blank in the address is handed over as it is, not escaped.
    EXPECT_EQ(requests[0].file, "https://example.org/a b");
    // A null verb reaches the hook as an empty string.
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
    // out.txt is a relative name, so it lands in the test folder only if the directory passed to
    // ShellExecute becomes the script's working folder.
    std::ofstream(script) << "#!/bin/sh\necho \"$1\" > out.txt\n";
    chmod(script.c_str(), 0755);
    ASSERT_GT(reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", script.c_str(), "marker",
                                                     dir.c_str(), SW_SHOWNORMAL)),
              32);
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // ShellExecute gives back no process to wait for, so the file is polled. Empty text covers
    // both a file that does not exist yet and one that the shell has created but not filled.
    while (text.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(dir + "/out.txt");
        std::getline(in, text);
    }
    EXPECT_EQ(text, "marker");
    std::filesystem::remove_all(dir);
}

// A stand-in for the desktop's opener that records what it was asked to open.
class DesktopOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir + "/bin");
        std::filesystem::create_directories(m_dir + "/docs/sub");
        // The script writes to opened.part and then renames it, so Opened() finds either no
        // opened.txt or a complete one, never half a line.
        std::ofstream(m_dir + "/bin/xdg-open")
            << "#!/bin/sh\necho \"$1\" > \"" << m_dir << "/opened.part\"\nmv \"" << m_dir
            << "/opened.part\" \"" << m_dir << "/opened.txt\"\n";
        chmod((m_dir + "/bin/xdg-open").c_str(), 0755);
        // A desktop that associates no program with any type, unless a test says otherwise.
        std::ofstream(m_dir + "/bin/xdg-mime") << "#!/bin/sh\nexit 0\n";
        chmod((m_dir + "/bin/xdg-mime").c_str(), 0755);
        std::ofstream(m_dir + "/docs/sub/report.rtf") << "{\\rtf1}";
        setenv("PATH", (m_dir + "/bin:" + m_oldPath).c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", m_oldPath.c_str(), 1);
        std::filesystem::remove_all(m_dir);
    }
    // Waits up to ten seconds for the opener's record, since the opener runs on its own. The
    // record is deleted once read, so the next call cannot pick up the previous answer. On a
    // timeout the marker text makes the comparison fail legibly.
    std::string Opened()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(m_dir + "/opened.txt");
            std::string line;
            if (std::getline(in, line)) {
                std::filesystem::remove(m_dir + "/opened.txt");
                return line;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "<nothing>";
    }

    std::string m_dir = ::testing::TempDir() + "nodara-opener-" + std::to_string(getpid());
    // Read while the fixture is constructed, before SetUp changes PATH.
    std::string m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
};

TEST_F(DesktopOpenerTest, TheOtherDesktopsExplorerAndBrowserOpenThroughTheOpener)
{
    const std::string docs = m_dir + "/docs";
    // With /select the folder holding the item is opened: docs/sub/report.rtf gives docs/sub, and
    // docs/sub itself gives docs. Quotes are removed, the program name is matched without regard
    // to case, and a web address keeps its query string unchanged.
    const struct
    {
        const char* program;
        std::string parameters;
        std::string opened;
    } cases[] = {
        {"explorer.exe", docs, docs},
        {"explorer.exe", "\"" + docs + "\"", docs},
        {"EXPLORER.EXE", "/select," + docs + "/sub/report.rtf", docs + "/sub"},
        {"explorer.exe", "/select,\"" + docs + "/sub\"", docs},
        {"iexplore.exe", "https://example.org/?a=1&b=2", "https://example.org/?a=1&b=2"},
        {"iexplore.exe", docs + "/sub/report.rtf", docs + "/sub/report.rtf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program + (" " + c.parameters));
        ASSERT_GT(reinterpret_cast<INT_PTR>(ShellExecute(
                      nullptr, "open", c.program, c.parameters.c_str(), nullptr, SW_SHOWNORMAL)),
                  32);
        EXPECT_EQ(Opened(), c.opened);
    }
    // A missing folder is refused by the call itself.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", "explorer.exe",
                                                     (docs + "/missing").c_str(), nullptr,
                                                     SW_SHOWNORMAL)),
              SE_ERR_FNF);
}

// With no browser or viewer the desktop's opener gives up (status 3); the person is told which
// file found no program, as Windows tells them itself.
TEST_F(DesktopOpenerTest, NoProgramForTheFileIsToldInAMessage)
{
    // Replaces only the content of the script from SetUp; the file keeps its executable mode, so
    // no chmod is needed.
    std::ofstream(m_dir + "/bin/xdg-open") << "#!/bin/sh\nexit 3\n";
    // A program with windows, whose loop runs before the opener ends.
    HWND hWindow = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(hWindow, nullptr);
    std::vector<std::string> told;
    // Answering IDOK takes the place of a real dialog, which would wait for a click.
    platform::SetMessageBoxHook([&told](HWND, const char* text, const char*, UINT) {
        told.emplace_back(text ? text : "");
        return IDOK;
    });
    const std::string page = m_dir + "/docs/sub/report.rtf";
    // Starting the opener counts as success; that it found no program is known only when it exits,
    // after this call has returned.
    EXPECT_GT(reinterpret_cast<INT_PTR>(
                  ShellExecute(nullptr, "open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
              32);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // Messages are pumped until the report arrives. The two minutes are a limit for the failing
    // case, not a normal waiting time.
    while (told.empty() && std::chrono::steady_clock::now() < giveUp) {
        platform::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Cleared before the assertions, because the hook refers to told and a failing ASSERT leaves
    // the function at once.
    platform::SetMessageBoxHook({});
    DestroyWindow(hWindow);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(page), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("No program"), std::string::npos) << told[0];
}

// An extension the registry does not know is the desktop's: its MIME type's default entry
// names the program, and without one the desktop's opener stands in.
TEST_F(DesktopOpenerTest, FindExecutableFollowsTheDesktopsMimeAssociations)
{
    platform::ResetRegistryForTests();
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    // A copy is needed because setenv may invalidate the pointer from getenv. Later the old
    // pointer is only compared with null, to tell an unset variable from an empty one.
    const std::string savedConfig = oldConfig ? oldConfig : "";
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::string savedData = oldData ? oldData : "";
    setenv("XDG_CONFIG_HOME", (m_dir + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_dir + "/data").c_str(), 1);
    std::filesystem::create_directories(m_dir + "/data/applications");
    // $2 is the word after the first argument: "query filetype FILE" prints application/rtf, and
    // "query default application/rtf" prints writer.desktop. Any other type gets no answer.
    std::ofstream(m_dir + "/bin/xdg-mime")
        << "#!/bin/sh\ncase \"$2\" in\n filetype) echo application/rtf ;;\n default) [ \"$3\" = "
           "application/rtf ] && echo writer.desktop ;;\nesac\nexit 0\n";
    chmod((m_dir + "/bin/xdg-mime").c_str(), 0755);
    std::ofstream(m_dir + "/bin/writer") << "#!/bin/sh\n";
    chmod((m_dir + "/bin/writer").c_str(), 0755);
    const std::string entry = m_dir + "/data/applications/writer.desktop";
    // The Exec line of the action group comes first on purpose: "other" must be passed over for
    // the one under [Desktop Entry]. From "writer --view %U" only the program counts, found
    // through PATH as bin/writer.
    std::ofstream(entry) << "[Desktop Action New]\nExec=other\n[Desktop Entry]\nType=Application\n"
                            "Name=Writer\nExec=writer --view %U\nMimeType=application/rtf;\n";
    char program[MAX_PATH] = {};
    const std::string report = m_dir + "/docs/sub/report.rtf";
    EXPECT_GT(reinterpret_cast<INT_PTR>(FindExecutable(report.c_str(), nullptr, program)), 32);
    EXPECT_EQ(std::string(program), m_dir + "/bin/writer");
    // No entry for the type: the opener.
    std::filesystem::remove(entry);
    // xdg-mime still answers writer.desktop here; it is the missing entry file that leads to the
    // opener.
    EXPECT_GT(reinterpret_cast<INT_PTR>(FindExecutable(report.c_str(), nullptr, program)), 32);
    EXPECT_EQ(std::string(program), m_dir + "/bin/xdg-open");
    platform::ResetRegistryForTests();
    if (oldConfig)
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    if (oldData)
        setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// The order of the steps matters: .rtf is looked up first while unregistered and then again after
// a class is registered, so the same extension gives two different answers.
TEST_F(DesktopOpenerTest, FindExecutableNamesTheProgramOfTheFile)
{
    platform::ResetRegistryForTests();
    const std::string config = m_dir + "/config";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig ? oldConfig : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    char program[MAX_PATH] = {};
    // An extension nobody registered: the desktop's opener.
    EXPECT_GT(reinterpret_cast<INT_PTR>(
                  FindExecutable((m_dir + "/docs/sub/report.rtf").c_str(), nullptr, program)),
              32);
    EXPECT_EQ(std::string(program), m_dir + "/bin/xdg-open");
    // Relative to the folder given; a program is its own.
    EXPECT_GT(
        reinterpret_cast<INT_PTR>(FindExecutable("xdg-open", (m_dir + "/bin").c_str(), program)),
        32);
    EXPECT_EQ(std::string(program), m_dir + "/bin/xdg-open");
    // A registered class names its program.
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, ".rtf", REG_SZ, "Writer.Document", 0), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Writer.Document\\shell\\open\\command", REG_SZ,
                           "\"/opt/writer/bin/writer\" \"%1\"", 0),
              ERROR_SUCCESS);
    EXPECT_GT(reinterpret_cast<INT_PTR>(
                  FindExecutable("report.rtf", (m_dir + "/docs/sub").c_str(), program)),
              32);
    EXPECT_STREQ(program, "/opt/writer/bin/writer");
    // A registered extension is not enough, the file must exist too. The buffer still holds the
    // previous program at this point, so the check below shows that a failure empties it.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(
                  FindExecutable((m_dir + "/docs/none.rtf").c_str(), nullptr, program)),
              SE_ERR_FNF);
    EXPECT_STREQ(program, "");
    EXPECT_EQ(
        reinterpret_cast<INT_PTR>(FindExecutable((m_dir + "/docs").c_str(), nullptr, program)),
        SE_ERR_NOASSOC);
    platform::ResetRegistryForTests();
    if (oldConfig)
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

} // namespace
