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

constexpr const char* kHandOverRoleVariable = "NODARA_HANDOVER_CHILD";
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

// Both instances act at one agreed moment, which the first writes to a file once it has found
// this one's window. role: "<own title>|<peer title>|<file of the moment>". Returns at that
// moment, with g_peer set; false when the peer never came.
bool MeetThePeer(const std::string& role)
{
    const size_t bar1 = role.find('|'), bar2 = role.rfind('|');
    const std::string own = role.substr(0, bar1);
    const std::string peer = role.substr(bar1 + 1, bar2 - bar1 - 1);
    const std::string momentFile = role.substr(bar2 + 1);
    if (!CreateReceiver(own) || !(g_peer = FindWithin(peer, 20000)))
        return false;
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
    return true;
}

/// Tells the first instance how this one's part went, then serves until it is killed.
int Report(std::string outcome)
{
    COPYDATASTRUCT report{kResult, static_cast<DWORD>(outcome.size()), outcome.data()};
    SendMessageA(g_peer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&report));
    Pump(20000);
    return 0;
}

// Both instances send to each other at the agreed moment.
int CrossSend(const std::string& role)
{
    if (!MeetThePeer(role))
        return 2;
    std::string text = "from/child";
    COPYDATASTRUCT cds{kOpenFile, static_cast<DWORD>(text.size()), text.data()};
    const auto sent = Clock::now();
    const LRESULT answer = SendMessageA(g_peer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    return Report(std::to_string(answer) + " " + std::to_string(ElapsedSince(sent).count()));
}

constexpr int kLookups = 10;

// Both instances look each other's window up, again and again, from the agreed moment on; the
// report is how many lookups found it.
int CrossFind(const std::string& role)
{
    if (!MeetThePeer(role))
        return 2;
    const std::string peer = role.substr(role.find('|') + 1, role.rfind('|') - role.find('|') - 1);
    int found = 0;
    for (int i = 0; i < kLookups; ++i)
        found += FindWindowA(kClass, peer.c_str()) == g_peer;
    return Report(std::to_string(found));
}

// An instance that keeps a window up until it is killed.
int ServeAWindow(const std::string& title)
{
    if (!CreateReceiver(title))
        return 2;
    Pump(20000);
    return 0;
}

// A first instance on its display: its window and its named mutex.
int ServeASession(const std::string& title)
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, title.c_str());
    if (!mutex || !CreateReceiver(title))
        return 2;
    Pump(20000);
    CloseHandle(mutex);
    return 0;
}

TEST(HandOverChildProcess, Run)
{
    const char* role = std::getenv(kHandOverRoleVariable);
    if (!role)
        GTEST_SKIP() << "runs only as the other instance of InstanceHandOverTest";
    const std::string value = role;
    const std::string title = value.substr(value.find(':') + 1);
    if (value.rfind("cross:", 0) == 0)
        std::_Exit(CrossSend(title));
    if (value.rfind("crossfind:", 0) == 0)
        std::_Exit(CrossFind(title));
    if (value.rfind("session:", 0) == 0)
        std::_Exit(ServeASession(title));
    std::_Exit(value.rfind("send:", 0) == 0 ? SendTheFile(title) : ServeAWindow(title));
}

pid_t SpawnHandOverChild(const std::string& role)
{
    std::string filter = "--gtest_filter=HandOverChildProcess.Run";
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), filter.data(), nullptr};
    std::string variable = kHandOverRoleVariable;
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

    const pid_t child = SpawnHandOverChild("send:" + title);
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

// A start on another display is another desktop session: it must not hand its file to the
// instance there, nor see that instance's named objects, as Windows keeps both per session.
TEST(InstanceHandOver, WindowsAndNamedObjectsBelongToTheSessionOfTheirDisplay)
{
    UseOwnRuntimeFolder();
    const char* before = std::getenv("DISPLAY");
    const std::string saved = before ? before : "";
    const std::string title = "Nodara session " + std::to_string(getpid());
    setenv("DISPLAY", ":7", 1);
    const pid_t child = SpawnHandOverChild("session:" + title);
    ASSERT_GT(child, 0);
    ASSERT_NE(FindWithin(title, 10000), nullptr);
    struct Case
    {
        const char* display;
        bool sameSession;
    };
    const Case cases[] = {{":7", true}, {":7.0", true}, {":8", false}, {"otherhost:7", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        setenv("DISPLAY", c.display, 1);
        EXPECT_EQ(FindWindowA(kClass, title.c_str()) != nullptr, c.sameSession);
        HANDLE mutex = CreateMutexA(nullptr, FALSE, title.c_str());
        ASSERT_NE(mutex, nullptr);
        EXPECT_EQ(GetLastError() == ERROR_ALREADY_EXISTS, c.sameSession);
        CloseHandle(mutex);
    }
    if (before)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
}

TEST(InstanceHandOver, AHungPeerTimesOutAndADeadOneLeavesNothingBehind)
{
    UseOwnRuntimeFolder();
    const std::string title = "Nodara peer " + std::to_string(getpid());
    EXPECT_EQ(FindWindowA(kClass, title.c_str()), nullptr);
    const pid_t child = SpawnHandOverChild("serve:" + title);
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

// The first instance's side of MeetThePeer: its window, the other instance of the kind given,
// and the moment both act at.
class PeerPair
{
public:
    PeerPair(const std::string& kind, const std::string& name)
        : m_own("Nodara " + name + " " + std::to_string(getpid()))
        , m_peer(m_own + " peer")
        , m_momentFile(::testing::TempDir() + name + "-moment-" + std::to_string(getpid()))
    {
        UseOwnRuntimeFolder();
        std::filesystem::remove(m_momentFile);
        m_target = CreateReceiver(m_own);
        g_peerOutcome.clear();
        if (m_target)
            m_child = SpawnHandOverChild(kind + ":" + m_peer + "|" + m_own + "|" + m_momentFile);
    }
    ~PeerPair()
    {
        if (m_child > 0) {
            kill(m_child, SIGKILL);
            int status = 0;
            waitpid(m_child, &status, 0);
        }
        std::filesystem::remove(m_momentFile);
        if (m_target)
            DestroyWindow(m_target);
    }

    /// The other instance's window, returned at the agreed moment; null when it never came.
    HWND Meet()
    {
        if (m_child <= 0)
            return nullptr;
        // One looks the other up at a time, while the other serves lookups.
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (g_peerOutcome != "ready" && Clock::now() < deadline)
            Pump(10);
        if (g_peerOutcome != "ready")
            return nullptr;
        g_peerOutcome.clear();
        HWND h = FindWindowA(kClass, m_peer.c_str());
        if (!h)
            return nullptr;
        const auto moment = std::chrono::system_clock::now() + std::chrono::milliseconds(300);
        {
            std::ofstream out(m_momentFile + ".part");
            out << EpochMs(moment) << '\n';
        }
        std::filesystem::rename(m_momentFile + ".part", m_momentFile);
        std::this_thread::sleep_until(moment);
        return h;
    }

    /// What the other instance reported, waiting for it at most 15 seconds.
    static std::string Outcome()
    {
        const auto deadline = Clock::now() + std::chrono::seconds(15);
        while (g_peerOutcome.empty() && Clock::now() < deadline)
            Pump(10);
        return g_peerOutcome;
    }

    const std::string m_own;
    const std::string m_peer;
    const std::string m_momentFile;
    HWND m_target = nullptr;
    pid_t m_child = -1;
};

TEST(InstanceHandOver, TwoInstancesSendingToEachOtherAtOnceBothGetThrough)
{
    Got() = Received{};
    PeerPair pair("cross", "cross");
    HWND h = pair.Meet();
    ASSERT_NE(h, nullptr);

    // Each waits for the other's procedure while the other waits for its: each must serve.
    std::string text = "from/parent/x";
    COPYDATASTRUCT cds{kOpenFile, static_cast<DWORD>(text.size()), text.data()};
    const auto sent = Clock::now();
    EXPECT_EQ(SendMessageA(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), Answer(text));
    EXPECT_LT(ElapsedSince(sent), std::chrono::seconds(5));
    const std::string outcome = PeerPair::Outcome();
    EXPECT_EQ(Got().data, "from/child");
    ASSERT_FALSE(outcome.empty()) << "the other instance never reported";
    EXPECT_EQ(std::stoi(outcome), Answer("from/child")) << outcome;
    EXPECT_LT(std::stoi(outcome.substr(outcome.find(' '))), 5000) << outcome;

    // A procedure that sends back to its sender before it answers.
    COPYDATASTRUCT ping{kPing, 0, nullptr};
    const auto pinged = Clock::now();
    EXPECT_EQ(SendMessageA(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&ping)),
              Answer("pong/back") + 1);
    EXPECT_LT(ElapsedSince(pinged), std::chrono::seconds(5));
    EXPECT_EQ(Got().data, "pong/back");
}

// A peer that does not answer a lookup in time counts as absent: two instances looking each
// other up at once must each answer the other while they wait.
TEST(InstanceHandOver, TwoInstancesLookingEachOtherUpAtOnceBothFindTheOther)
{
    PeerPair pair("crossfind", "lookup");
    HWND h = pair.Meet();
    ASSERT_NE(h, nullptr);
    int found = 0;
    for (int i = 0; i < kLookups; ++i)
        found += FindWindowA(kClass, pair.m_peer.c_str()) == h;
    EXPECT_EQ(found, kLookups);
    EXPECT_EQ(PeerPair::Outcome(), std::to_string(kLookups)) << "lookups of the other instance";
}

} // namespace
