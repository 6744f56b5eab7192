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
#include <fstream>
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
constexpr ULONG_PTR kPing = 0x50494E47;   // answered by sending back to the peer meanwhile
constexpr ULONG_PTR kResult = 0x52534C54; // the other instance's outcome, as text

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

HWND g_peer = nullptr;     // the other instance's window, for kPing
std::string g_peerOutcome; // what kResult brought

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
        if (cds->dwData == kResult) {
            g_peerOutcome.assign(static_cast<const char*>(cds->lpData), cds->cbData);
            return 0;
        }
        if (cds->dwData == kPing) {
            // The sender still waits for this answer while its window gets a message of ours.
            std::string pong = "pong/back";
            COPYDATASTRUCT back{kOpenFile, static_cast<DWORD>(pong.size()), pong.data()};
            return SendMessageA(g_peer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&back)) + 1;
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

std::chrono::milliseconds ElapsedSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

long long EpochMs(std::chrono::system_clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// Both instances send to each other at one agreed moment, which the first writes to a file once
// it has found this one's window; this one then reports how its own send went and serves until
// it is killed.
int CrossSend(const std::string& role)
{
    // role: "<own title>|<peer title>|<file of the moment>"
    const size_t bar1 = role.find('|'), bar2 = role.rfind('|');
    const std::string own = role.substr(0, bar1);
    const std::string peer = role.substr(bar1 + 1, bar2 - bar1 - 1);
    const std::string momentFile = role.substr(bar2 + 1);
    if (!CreateReceiver(own) || !(g_peer = FindWithin(peer, 20000)))
        return 2;
    std::string ready = "ready";
    COPYDATASTRUCT hello{kResult, static_cast<DWORD>(ready.size()), ready.data()};
    SendMessageA(g_peer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&hello));
    long long moment = 0;
    for (int i = 0; i < 10000 && !moment; ++i) {
        Pump(2);
        std::ifstream in(momentFile);
        in >> moment;
    }
    std::this_thread::sleep_until(
        std::chrono::system_clock::time_point(std::chrono::milliseconds(moment)));
    std::string text = "from/child";
    COPYDATASTRUCT cds{kOpenFile, static_cast<DWORD>(text.size()), text.data()};
    const auto sent = Clock::now();
    const LRESULT answer = SendMessageA(g_peer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    std::string outcome = std::to_string(answer) + " " + std::to_string(ElapsedSince(sent).count());
    COPYDATASTRUCT report{kResult, static_cast<DWORD>(outcome.size()), outcome.data()};
    SendMessageA(g_peer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&report));
    Pump(20000);
    return 0;
}

constexpr int kLookups = 10;

// Both instances look each other's window up, again and again, from one agreed moment on (as
// CrossSend meets); this one reports how many lookups found it and serves until it is killed.
int CrossFind(const std::string& role)
{
    const size_t bar1 = role.find('|'), bar2 = role.rfind('|');
    const std::string own = role.substr(0, bar1);
    const std::string peer = role.substr(bar1 + 1, bar2 - bar1 - 1);
    const std::string momentFile = role.substr(bar2 + 1);
    if (!CreateReceiver(own) || !(g_peer = FindWithin(peer, 20000)))
        return 2;
    std::string ready = "ready";
    COPYDATASTRUCT hello{kResult, static_cast<DWORD>(ready.size()), ready.data()};
    SendMessageA(g_peer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&hello));
    long long moment = 0;
    for (int i = 0; i < 10000 && !moment; ++i) {
        Pump(2);
        std::ifstream in(momentFile);
        in >> moment;
    }
    std::this_thread::sleep_until(
        std::chrono::system_clock::time_point(std::chrono::milliseconds(moment)));
    int found = 0;
    for (int i = 0; i < kLookups; ++i)
        found += FindWindowA(kClass, peer.c_str()) == g_peer;
    std::string outcome = std::to_string(found);
    COPYDATASTRUCT report{kResult, static_cast<DWORD>(outcome.size()), outcome.data()};
    SendMessageA(g_peer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&report));
    Pump(20000);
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
    if (value.rfind("cross:", 0) == 0)
        std::_Exit(CrossSend(title));
    if (value.rfind("crossfind:", 0) == 0)
        std::_Exit(CrossFind(title));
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

TEST(InstanceHandOver, TwoInstancesSendingToEachOtherAtOnceBothGetThrough)
{
    UseOwnRuntimeFolder();
    const std::string own = "Nodara cross " + std::to_string(getpid());
    const std::string peer = own + " peer";
    const std::string momentFile =
        ::testing::TempDir() + "cross-moment-" + std::to_string(getpid());
    std::filesystem::remove(momentFile);
    HWND target = CreateReceiver(own);
    ASSERT_NE(target, nullptr);
    Got() = Received{};
    g_peerOutcome.clear();
    const pid_t child = SpawnChild("cross:" + peer + "|" + own + "|" + momentFile);
    ASSERT_GT(child, 0);
    // One looks the other up at a time, while the other serves lookups.
    auto deadline = Clock::now() + std::chrono::seconds(30);
    while (g_peerOutcome != "ready" && Clock::now() < deadline)
        Pump(10);
    ASSERT_EQ(g_peerOutcome, "ready");
    g_peerOutcome.clear();
    HWND h = FindWindowA(kClass, peer.c_str());
    ASSERT_NE(h, nullptr);
    const auto moment = std::chrono::system_clock::now() + std::chrono::milliseconds(300);
    {
        std::ofstream out(momentFile + ".part");
        out << EpochMs(moment) << '\n';
    }
    std::filesystem::rename(momentFile + ".part", momentFile);
    std::this_thread::sleep_until(moment);

    // Each waits for the other's procedure while the other waits for its: each must serve.
    std::string text = "from/parent/x";
    COPYDATASTRUCT cds{kOpenFile, static_cast<DWORD>(text.size()), text.data()};
    const auto sent = Clock::now();
    EXPECT_EQ(SendMessageA(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), Answer(text));
    EXPECT_LT(ElapsedSince(sent), std::chrono::seconds(5));
    deadline = Clock::now() + std::chrono::seconds(15);
    while (g_peerOutcome.empty() && Clock::now() < deadline)
        Pump(10);
    EXPECT_EQ(Got().data, "from/child");
    ASSERT_FALSE(g_peerOutcome.empty()) << "the other instance never reported";
    EXPECT_EQ(std::stoi(g_peerOutcome), Answer("from/child")) << g_peerOutcome;
    EXPECT_LT(std::stoi(g_peerOutcome.substr(g_peerOutcome.find(' '))), 5000) << g_peerOutcome;

    // A procedure that sends back to its sender before it answers.
    COPYDATASTRUCT ping{kPing, 0, nullptr};
    const auto pinged = Clock::now();
    EXPECT_EQ(SendMessageA(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&ping)),
              Answer("pong/back") + 1);
    EXPECT_LT(ElapsedSince(pinged), std::chrono::seconds(5));
    EXPECT_EQ(Got().data, "pong/back");

    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::filesystem::remove(momentFile);
    DestroyWindow(target);
}

// A peer that does not answer a lookup in time counts as absent: two instances looking each
// other up at once must each answer the other while they wait.
TEST(InstanceHandOver, TwoInstancesLookingEachOtherUpAtOnceBothFindTheOther)
{
    UseOwnRuntimeFolder();
    const std::string own = "Nodara lookup " + std::to_string(getpid());
    const std::string peer = own + " peer";
    const std::string momentFile =
        ::testing::TempDir() + "lookup-moment-" + std::to_string(getpid());
    std::filesystem::remove(momentFile);
    HWND target = CreateReceiver(own);
    ASSERT_NE(target, nullptr);
    g_peerOutcome.clear();
    const pid_t child = SpawnChild("crossfind:" + peer + "|" + own + "|" + momentFile);
    ASSERT_GT(child, 0);
    auto deadline = Clock::now() + std::chrono::seconds(30);
    while (g_peerOutcome != "ready" && Clock::now() < deadline)
        Pump(10);
    ASSERT_EQ(g_peerOutcome, "ready");
    g_peerOutcome.clear();
    HWND h = FindWindowA(kClass, peer.c_str());
    ASSERT_NE(h, nullptr);
    const auto moment = std::chrono::system_clock::now() + std::chrono::milliseconds(300);
    {
        std::ofstream out(momentFile + ".part");
        out << EpochMs(moment) << '\n';
    }
    std::filesystem::rename(momentFile + ".part", momentFile);
    std::this_thread::sleep_until(moment);

    int found = 0;
    for (int i = 0; i < kLookups; ++i)
        found += FindWindowA(kClass, peer.c_str()) == h;
    EXPECT_EQ(found, kLookups);
    deadline = Clock::now() + std::chrono::seconds(30);
    while (g_peerOutcome.empty() && Clock::now() < deadline)
        Pump(10);
    EXPECT_EQ(g_peerOutcome, std::to_string(kLookups)) << "lookups of the other instance";

    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::filesystem::remove(momentFile);
    DestroyWindow(target);
}

} // namespace
