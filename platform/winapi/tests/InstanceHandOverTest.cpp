// Windows of another instance: FindWindow, WM_COPYDATA and SetForegroundWindow across processes.
// The test runs itself as the other instance (the HandOverChildProcess test, which does nothing
// unless the parent asks for it).

#include <signal.h>
#include <spawn.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kRoleVariable = "NODARA_HANDOVER_CHILD";
constexpr const char* kClass = "NodaraHandOverTest";
constexpr ULONG_PTR kOpenFile = 0x4F50454E;
constexpr ULONG_PTR kHang = 0x48414E47;

struct Received
{
    ULONG_PTR dwData = 0;
    std::string data;
    int count = 0;
};

Received& Got()
{
    static Received received;
    return received;
}

// The answer proves the procedure saw all of it: the number of separators in the data.
LRESULT Answer(const std::string& data)
{
    return 1000 + std::count(data.begin(), data.end(), '/');
}

LRESULT CALLBACK ReceiverProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_COPYDATA) {
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
        if (cds->dwData == kHang) {
            std::this_thread::sleep_for(std::chrono::seconds(3));
            return 0;
        }
        Received& r = Got();
        r.dwData = cds->dwData;
        r.data.assign(static_cast<const char*>(cds->lpData), cds->cbData);
        ++r.count;
        return Answer(r.data);
    }
    return DefWindowProcA(h, m, w, l);
}

void RegisterReceiver()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = ReceiverProc;
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
}

HWND CreateReceiver(const std::string& title)
{
    RegisterReceiver();
    return CreateWindowExA(0, kClass, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                           nullptr, nullptr, nullptr);
}

// Far longer than a socket's buffer, with characters outside ASCII and the terminating zero.
std::string LongPath()
{
    std::string path = "/home/user";
    while (path.size() < 600 * 1024)
        path += "/Projekte-Übersicht-" + std::to_string(path.size());
    return path + "/Plan.nmap";
}

void Pump(DWORD ms)
{
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (Clock::now() < until);
}

HWND FindWithin(const std::string& title, int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    HWND h = nullptr;
    while (!(h = FindWindowA(kClass, title.c_str())) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return h;
}

// The second instance hands its file to the first, then brings the first to the front.
int SendTheFile(const std::string& title)
{
    HWND h = FindWithin(title, 10000);
    if (!h)
        return 2;
    std::string path = LongPath();
    COPYDATASTRUCT cds{kOpenFile, static_cast<DWORD>(path.size() + 1), path.data()};
    std::string data(path.c_str(), path.size() + 1);
    if (SendMessageA(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)) != Answer(data))
        return 3;
    if (!SetForegroundWindow(h))
        return 4;
    return 0;
}

// An instance that keeps a window up until it is killed.
int ServeAWindow(const std::string& title)
{
    if (!CreateReceiver(title))
        return 2;
    Pump(20000);
    return 0;
}

TEST(HandOverChildProcess, Run)
{
    const char* role = std::getenv(kRoleVariable);
    if (!role)
        GTEST_SKIP() << "runs only as the other instance of InstanceHandOverTest";
    const std::string value = role;
    const std::string title = value.substr(value.find(':') + 1);
    std::_Exit(value.rfind("send:", 0) == 0 ? SendTheFile(title) : ServeAWindow(title));
}

pid_t SpawnChild(const std::string& role)
{
    std::string filter = "--gtest_filter=HandOverChildProcess.Run";
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), filter.data(), nullptr};
    std::string variable = kRoleVariable;
    variable += '=';
    variable += role;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(variable.data());
    env.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, env.data()) != 0)
        return -1;
    return pid;
}

// Other test processes running beside this pair have windows too and would be asked at every
// lookup, each within its own time-out: the pair meets in a runtime folder of its own.
void UseOwnRuntimeFolder()
{
    const std::string folder = ::testing::TempDir() + "handover-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

TEST(InstanceHandOver, ASecondInstanceHandsItsFileToTheFirstWindow)
{
    UseOwnRuntimeFolder();
    const std::string title = "Nodara hand-over " + std::to_string(getpid());
    HWND target = CreateReceiver(title);
    ASSERT_NE(target, nullptr);
    HWND other = CreateReceiver("another window");
    ShowWindow(target, SW_SHOW);
    ShowWindow(other, SW_SHOW);
    SetActiveWindow(other);
    Got() = Received{};

    const pid_t child = SpawnChild("send:" + title);
    ASSERT_GT(child, 0);
    int status = 0;
    pid_t done = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < deadline)
        Pump(10);
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the second instance did not finish";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: not found, 3: wrong answer, 4: not brought forward";

    const std::string path = LongPath();
    EXPECT_EQ(Got().count, 1);
    EXPECT_EQ(Got().dwData, kOpenFile);
    ASSERT_EQ(Got().data.size(), path.size() + 1);
    EXPECT_TRUE(Got().data == std::string(path.c_str(), path.size() + 1));
    EXPECT_EQ(GetForegroundWindow(), target);

    DestroyWindow(other);
    DestroyWindow(target);
}

TEST(InstanceHandOver, AHungPeerTimesOutAndADeadOneLeavesNothingBehind)
{
    UseOwnRuntimeFolder();
    const std::string title = "Nodara peer " + std::to_string(getpid());
    EXPECT_EQ(FindWindowA(kClass, title.c_str()), nullptr);
    const pid_t child = SpawnChild("serve:" + title);
    ASSERT_GT(child, 0);
    HWND h = FindWithin(title, 10000);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(IsWindow(h));
    EXPECT_EQ(FindWindowA(kClass, title.c_str()), h) << "one peer window, one handle";
    EXPECT_EQ(FindWindowA(kClass, "no such title"), nullptr);

    // The other direction: the peer's procedure answers this process.
    std::string text = "/tmp/a b/ü";
    COPYDATASTRUCT cds{kOpenFile, static_cast<DWORD>(text.size()), text.data()};
    EXPECT_EQ(SendMessageA(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), Answer(text));
    EXPECT_EQ(SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")), 0)
        << "only WM_COPYDATA crosses";

    COPYDATASTRUCT hang{kHang, 0, nullptr};
    DWORD_PTR result = 99;
    const auto start = Clock::now();
    EXPECT_EQ(SendMessageTimeoutA(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&hang), SMTO_NORMAL,
                                  300, &result),
              0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_EQ(result, 99u);

    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(SendMessageTimeoutA(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL,
                                  1000, &result),
              0);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(FindWindowA(kClass, title.c_str()), nullptr);
    EXPECT_FALSE(SetForegroundWindow(h));
}

} // namespace
