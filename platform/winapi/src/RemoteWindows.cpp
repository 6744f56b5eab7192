// FindWindow, WM_COPYDATA and SetForegroundWindow between instances over per-user local sockets.

#include "internal/RemoteWindows.h"

#include "internal/NamedObjectFile.h"
#include "window/WindowState.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform::internal {

namespace {

using Clock = std::chrono::steady_clock;

// Local handles count up from 0x10010; remote ones live far above them.
constexpr uintptr_t kRemoteBase = uintptr_t{0x7E} << 40;
// The range is half-open, so a handle is remote only from kRemoteBase up to, but not including,
// this value. The shifts need a 64-bit uintptr_t.
constexpr uintptr_t kRemoteEnd = uintptr_t{0x7F} << 40;
// A peer that does not answer a lookup within this time counts as absent.
constexpr DWORD kLookupTimeoutMs = 2000;
// SendMessage has no timeout of its own; a hung peer must still not hang the sender for ever.
constexpr DWORD kSendTimeoutMs = 10000;

// The first byte of a request, which decides how Serve reads the rest: two names after F, window,
// dwData, size and data after C, a window after A. An unknown byte gets no reply, only a closed
// connection.
enum Request : uint8_t {
    kFind = 'F',
    kCopyData = 'C',
    kActivate = 'A',
};

// Identifies a window across processes: a handle value means something only together with the
// process that issued it.
struct Peer
{
    pid_t m_pid = 0;
    uint64_t m_hwnd = 0; // the window's handle in the peer
};

// Maps the handles given out here for peers' windows to their owners. The mutex guards both the
// map and the counter, and the counter never steps back, so a forgotten handle's value is not
// given to another window.
struct RemoteTable
{
    std::mutex m_mutex;
    std::map<uintptr_t, Peer> m_handles;
    uintptr_t m_next = kRemoteBase;
};

RemoteTable& Remotes()
{
    // Allocated and never freed, because detached threads may still look handles up while static
    // objects are being destroyed at exit.
    static auto* table = new RemoteTable;
    return *table;
}

std::string SocketFolder()
{
    std::string folder = SessionFolder() + "/windows";
    // The result is ignored because the folder usually exists already. Mode 0700 keeps other users
    // out.
    mkdir(folder.c_str(), 0700);
    return folder;
}

std::string SocketPath(pid_t pid)
{
    return SocketFolder() + "/" + std::to_string(pid) + ".sock";
}

bool MakeAddress(const std::string& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // The path must be shorter than the array, not equal to it: the byte left over from the
    // zeroing above is its terminator.
    if (path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    return true;
}

// Whole milliseconds left, rounded down, so 2.7 ms gives 2. A passed deadline gives 0, since poll
// would take a negative number as waiting without limit.
int RemainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Set while this thread waits for a peer: that peer may be sending to this thread's windows or
// looking them up at the same moment, and must be served, or both wait for their time-out.
thread_local bool t_serveSends = false;
// Set while this thread looks a peer's window up: only peers' lookups are served meanwhile, as
// they change nothing.
thread_local bool t_serveLookups = false;

// Peers' lookups and activations waiting for the GUI thread. The event loop runs them, and so
// does the GUI thread while it waits for a peer itself.
struct GuiWork
{
    struct Item
    {
        std::function<void()> m_run;
        // True for work that changes nothing and so may run even while the GUI thread is in the
        // middle of a lookup of its own.
        bool m_lookup = false;
    };
    std::mutex m_mutex;
    std::deque<Item> m_queue;
};

GuiWork& PendingGuiWork()
{
    static auto* work = new GuiWork;
    return *work;
}

// Runs queued items one by one until none qualifies. Each is removed before it runs, so a nested
// call cannot run it twice, and the lock is released first, so other threads can add work
// meanwhile and the item itself may lead back here.
void RunPendingGuiWork(bool lookupsOnly)
{
    for (;;) {
        std::function<void()> f;
        {
            GuiWork& w = PendingGuiWork();
            std::lock_guard lock(w.m_mutex);
            // Takes the oldest item that is allowed now. With lookupsOnly and a queue of
            // activation, lookup, the lookup runs and the activation stays for a later call.
            auto it = std::find_if(w.m_queue.begin(), w.m_queue.end(), [&](const GuiWork::Item& i) {
                return i.m_lookup || !lookupsOnly;
            });
            if (it == w.m_queue.end())
                return;
            f = std::move(it->m_run);
            w.m_queue.erase(it);
        }
        f();
    }
}

// poll() on one socket; a sender keeps running what other threads send to its windows.
int PollOne(pollfd& pfd, std::optional<Clock::time_point> deadline)
{
    // A thread with nothing to serve sleeps in a single poll; without a deadline, -1 makes that
    // wait unlimited.
    if (!t_serveSends && !t_serveLookups)
        return poll(&pfd, 1, deadline ? RemainingMs(*deadline) : -1);
    // Work that arrives during a slice waits at most about this long before the loop turns to it.
    constexpr int kSliceMs = 5;
    const bool gui = IsGuiThread();
    for (;;) {
        if (t_serveSends)
            ProcessIncomingSends(CurrentQueue());
        // During a send, activations run as well; during a lookup alone, the argument is true and
        // only lookups do.
        if (gui)
            RunPendingGuiWork(!t_serveSends);
        const int left = deadline ? RemainingMs(*deadline) : kSliceMs;
        const int r = poll(&pfd, 1, std::min(left, kSliceMs));
        // Zero is returned only once the last slice has run out. With 12 ms left the slices are 5,
        // 5 and 2, leaving aside the time spent serving. Errors are passed on at once, so the
        // callers handle EINTR.
        if (r != 0 || (deadline && left <= kSliceMs))
            return r;
    }
}

// The deadline covers the whole transfer, however many pieces it takes. A size of zero succeeds
// without touching the socket.
bool WriteAll(int fd, const void* data, size_t size, Clock::time_point deadline)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        pollfd pfd{fd, POLLOUT, 0};
        int r = PollOne(pfd, deadline);
        if (r < 0 && errno == EINTR)
            continue;
        // poll does not set errno on a time-out. Ask relies on this value to tell a slow peer from
        // one that is gone.
        if (r == 0)
            errno = ETIMEDOUT;
        if (r <= 0)
            return false;
        // Without MSG_NOSIGNAL, a peer that has closed its end would raise SIGPIPE, which by
        // default ends the process.
        ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, void* data, size_t size, std::optional<Clock::time_point> deadline)
{
    char* p = static_cast<char*>(data);
    while (size > 0) {
        pollfd pfd{fd, POLLIN, 0};
        int r = PollOne(pfd, deadline);
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0)
            errno = ETIMEDOUT;
        if (r <= 0)
            return false;
        ssize_t n = recv(fd, p, size, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Zero means the peer closed the connection before all the bytes came, so a partial
        // message counts as a failure.
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Appends the value's bytes in native order, which suffices as both ends of a local socket run on
// one machine. T fixes the width on the wire, so it must match what the reader expects.
template <typename T> bool Put(std::string& out, T value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
    return true;
}

// Writes a presence byte, a four-byte length and the text without its terminator: "Edit" takes 1 +
// 4 + 4 = 9 bytes. The presence byte keeps null, which matches any name in a search, apart from an
// empty string.
void PutName(std::string& out, LPCSTR name)
{
    Put<uint8_t>(out, name ? 1 : 0);
    const uint32_t size = name ? static_cast<uint32_t>(std::strlen(name)) : 0;
    Put(out, size);
    if (name)
        out.append(name, size);
}

bool ReadName(int fd, std::optional<std::string>& name, Clock::time_point deadline)
{
    uint8_t present = 0;
    uint32_t size = 0;
    if (!ReadAll(fd, &present, 1, deadline) || !ReadAll(fd, &size, 4, deadline))
        return false;
    // Checked before the string is allocated, as the length comes from the other process. Exactly
    // 65536 is still accepted.
    if (size > 64 * 1024)
        return false;
    std::string text(size, '\0');
    if (!ReadAll(fd, text.data(), size, deadline))
        return false;
    // An absent name leaves the optional empty, which Serve turns back into a null pointer.
    if (present)
        name = std::move(text);
    return true;
}

// Runs f on the GUI thread, where the windows live, and waits at most timeoutMs for its result.
template <typename R, typename F> std::optional<R> OnGuiThread(F f, bool lookup, DWORD timeoutMs)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return std::nullopt;
    struct State
    {
        std::mutex m_mutex;
        std::condition_variable m_done;
        std::optional<R> m_result;
    };
    // Shared with the queued item, because this call may time out and return before the item runs;
    // the item then still has a live state to write to.
    auto state = std::make_shared<State>();
    {
        GuiWork& w = PendingGuiWork();
        std::lock_guard lock(w.m_mutex);
        w.m_queue.push_back({[state, f] {
                                 R r = f();
                                 std::lock_guard lock(state->m_mutex);
                                 state->m_result = r;
                                 state->m_done.notify_all();
                             },
                             lookup});
    }
    // Wakes the event loop in case the GUI thread is idle there. If a waiting GUI thread has
    // already emptied the queue, this call finds nothing and returns.
    QMetaObject::invokeMethod(
        app, [] { RunPendingGuiWork(false); }, Qt::QueuedConnection);
    std::unique_lock lock(state->m_mutex);
    // The predicate also covers a result that was stored before the wait began.
    state->m_done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return state->m_result.has_value(); });
    return state->m_result;
}

// One request of a peer, on its own thread so a window procedure that takes its time holds up
// nobody else.
void Serve(int fd)
{
    // Limits reading the request only. The reply gets its own two seconds below, since a window
    // procedure may run past this deadline.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kSendTimeoutMs);
    uint8_t kind = 0;
    std::string reply;
    if (ReadAll(fd, &kind, 1, deadline)) {
        if (kind == kFind) {
            std::optional<std::string> cls, title;
            if (ReadName(fd, cls, deadline) && ReadName(fd, title, deadline)) {
                // The names are captured by copy, as the item can run after this thread has
                // stopped waiting and left.
                auto found = OnGuiThread<uint64_t>(
                    [cls, title] {
                        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(
                            FindWindowExA(nullptr, nullptr, cls ? cls->c_str() : nullptr,
                                          title ? title->c_str() : nullptr)));
                    },
                    true, kLookupTimeoutMs);
                // A time-out is answered with 0, just like no match, so the asking process goes on
                // to its next peer.
                Put<uint64_t>(reply, found.value_or(0));
            }
        } else if (kind == kCopyData) {
            uint64_t hwnd = 0, dwData = 0;
            uint32_t cbData = 0;
            // These 20 bytes are read in the order SendRemoteMessage writes them: window, dwData,
            // data size.
            if (ReadAll(fd, &hwnd, 8, deadline) && ReadAll(fd, &dwData, 8, deadline)
                && ReadAll(fd, &cbData, 4, deadline)) {
                std::vector<char> data(cbData);
                if (ReadAll(fd, data.data(), cbData, deadline)) {
                    HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(hwnd));
                    COPYDATASTRUCT cds{static_cast<ULONG_PTR>(dwData), cbData,
                                       cbData ? data.data() : nullptr};
                    // No timeout here: the data must outlive the procedure, and the sender
                    // keeps its own.
                    const bool live = IsWindow(h) && !IsRemoteWindow(h);
                    LRESULT result =
                        live ? SendMessageA(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)) : 0;
                    // The reply is nine bytes, a flag and then the result. The flag is needed
                    // because 0 is also a valid result of a window procedure.
                    Put<uint8_t>(reply, live ? 1 : 0);
                    Put<int64_t>(reply, static_cast<int64_t>(result));
                }
            }
        } else if (kind == kActivate) {
            uint64_t hwnd = 0;
            if (ReadAll(fd, &hwnd, 8, deadline)) {
                HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(hwnd));
                // A handle that stands for another process's window is refused here, so an
                // activation is not relayed onwards.
                auto done = OnGuiThread<BOOL>(
                    [h] { return IsRemoteWindow(h) ? FALSE : SetForegroundWindow(h); }, false,
                    kLookupTimeoutMs);
                Put<uint8_t>(reply, done.value_or(FALSE) ? 1 : 0);
            }
        }
    }
    // An empty reply means the request was incomplete or unknown. Closing without an answer makes
    // the peer's read fail.
    if (!reply.empty())
        WriteAll(fd, reply.data(), reply.size(), Clock::now() + std::chrono::seconds(2));
    close(fd);
}

// Set once by Listen before its thread starts, and kept for the removal at exit.
std::string g_listenPath;

void RemoveSocketFile()
{
    if (!g_listenPath.empty())
        unlink(g_listenPath.c_str());
}

// Failure is silent and not retried: peers then cannot reach this process, but its own requests to
// them still work, as Connect needs no listener.
void Listen()
{
    g_listenPath = SocketPath(getpid());
    sockaddr_un addr;
    if (!MakeAddress(g_listenPath, addr))
        return;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    unlink(g_listenPath.c_str()); // left by an earlier process of the same id
    // bind creates the socket file and fails if the path exists, hence the unlink first. The exit
    // handler is registered only after both calls succeed.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return;
    }
    chmod(g_listenPath.c_str(), 0600);
    std::atexit(RemoveSocketFile);
    std::thread([fd] {
        for (;;) {
            // An accepted socket does not inherit close-on-exec from the listener, so the flag is
            // given again.
            int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return;
            }
            // The new thread owns the client socket, and Serve closes it.
            std::thread(Serve, client).detach();
        }
    }).detach();
}

// Connects to the peer; a socket nobody listens on any more belongs to a process that died,
// and goes.
int Connect(pid_t pid)
{
    const std::string path = SocketPath(pid);
    sockaddr_un addr;
    if (!MakeAddress(path, addr))
        return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno == ECONNREFUSED)
            unlink(path.c_str());
        close(fd);
        return -1;
    }
    return fd;
}

// One request and its fixed-size reply; nullopt when the peer is gone or too slow.
std::optional<std::string> Ask(pid_t pid, const std::string& request, size_t replySize,
                               DWORD timeoutMs)
{
    int fd = Connect(pid);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return std::nullopt;
    }
    // One deadline spans sending the request and reading the reply, so the two together cannot use
    // the time twice.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string reply(replySize, '\0');
    const bool ok = WriteAll(fd, request.data(), request.size(), deadline)
                    && ReadAll(fd, reply.data(), replySize, deadline);
    // Taken before close, which may overwrite errno. On success errno holds nothing meaningful,
    // hence the test of ok.
    const bool timedOut = !ok && errno == ETIMEDOUT;
    close(fd);
    if (!ok) {
        SetLastError(timedOut ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE);
        return std::nullopt;
    }
    return reply;
}

// Returns a copy, so the caller can go on using it after the lock is released, even if another
// thread forgets the handle.
std::optional<Peer> PeerOf(HWND hWnd)
{
    auto& t = Remotes();
    std::lock_guard lock(t.m_mutex);
    auto it = t.m_handles.find(reinterpret_cast<uintptr_t>(hWnd));
    if (it == t.m_handles.end())
        return std::nullopt;
    return it->second;
}

void Forget(HWND hWnd)
{
    auto& t = Remotes();
    std::lock_guard lock(t.m_mutex);
    t.m_handles.erase(reinterpret_cast<uintptr_t>(hWnd));
}

// The same peer window gets the same handle for as long as it is known, so callers can compare
// handles. New ones go up by 4: 0x7E0000000000, then 0x7E0000000004.
HWND HandleFor(const Peer& peer)
{
    auto& t = Remotes();
    std::lock_guard lock(t.m_mutex);
    for (const auto& [handle, known] : t.m_handles)
        if (known.m_pid == peer.m_pid && known.m_hwnd == peer.m_hwnd)
            return reinterpret_cast<HWND>(handle);
    const uintptr_t handle = t.m_next;
    t.m_next += 4;
    t.m_handles[handle] = peer;
    return reinterpret_cast<HWND>(handle);
}

} // namespace

void EnsureWindowListener()
{
    static std::once_flag once;
    std::call_once(once, Listen);
}

bool IsRemoteWindow(HWND hWnd)
{
    const auto value = reinterpret_cast<uintptr_t>(hWnd);
    // The range test comes first, so local handles are ruled out without taking the table's lock.
    // A forgotten handle is in range but no longer remote.
    return value >= kRemoteBase && value < kRemoteEnd && PeerOf(hWnd).has_value();
}

// Asks the peers one after another in directory order and returns the first match. The time-out
// applies to each peer, so three hung ones can cost about six seconds.
HWND FindRemoteWindow(LPCSTR lpszClass, LPCSTR lpszWindow)
{
    if (lpszClass && IS_INTRESOURCE(lpszClass))
        return nullptr; // atoms mean nothing in another process
    std::string request;
    Put<uint8_t>(request, kFind);
    PutName(request, lpszClass);
    PutName(request, lpszWindow);
    std::vector<pid_t> peers;
    if (DIR* dir = opendir(SocketFolder().c_str())) {
        while (dirent* e = readdir(dir)) {
            char* end = nullptr;
            const long pid = std::strtol(e->d_name, &end, 10);
            // "1234.sock" gives 1234 with ".sock" left over. Entries such as "." parse as 0 and
            // drop out, and so does this process's own socket.
            if (pid > 0 && end && std::strcmp(end, ".sock") == 0 && pid != getpid())
                peers.push_back(static_cast<pid_t>(pid));
        }
        closedir(dir);
    }
    // The old value is put back rather than false, because work served during the wait may itself
    // start a lookup inside an outer one.
    const bool wasServing = std::exchange(t_serveLookups, true);
    for (pid_t pid : peers) {
        auto reply = Ask(pid, request, 8, kLookupTimeoutMs);
        uint64_t hwnd = 0;
        if (reply)
            std::memcpy(&hwnd, reply->data(), 8);
        if (hwnd) {
            t_serveLookups = wasServing;
            return HandleFor(Peer{pid, hwnd});
        }
    }
    t_serveLookups = wasServing;
    // Clears what Ask may have set for a dead or slow peer, so that finding no window does not
    // look like a failure.
    SetLastError(ERROR_SUCCESS);
    return nullptr;
}

bool SendRemoteMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
                       LRESULT* pResult)
{
    (void)wParam; // the sender's window means nothing to the peer
    auto peer = PeerOf(hWnd);
    if (!peer) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (msg != WM_COPYDATA) {
        // Other messages carry pointers or handles that cannot cross.
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // A null pointer is accepted only with a size of zero.
    if (!cds || (cds->cbData && !cds->lpData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::string request;
    Put<uint8_t>(request, kCopyData);
    Put<uint64_t>(request, peer->m_hwnd);
    Put<uint64_t>(request, cds->dwData);
    Put<uint32_t>(request, cds->cbData);
    request.append(static_cast<const char*>(cds->lpData), cds->cbData);
    const bool wasServing = std::exchange(t_serveSends, true);
    // INFINITE is replaced by the ten-second limit. The nine bytes are the flag and the eight-byte
    // result that Serve writes.
    auto reply = Ask(peer->m_pid, request, 9, timeoutMs == INFINITE ? kSendTimeoutMs : timeoutMs);
    t_serveSends = wasServing;
    if (!reply) {
        // A peer that timed out may only be busy, so its handle stays valid. After other failures
        // the handle is dropped, and later calls fail without connecting.
        if (GetLastError() != ERROR_TIMEOUT)
            Forget(hWnd);
        return false;
    }
    if ((*reply)[0] == 0) { // the peer's window is gone
        Forget(hWnd);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    int64_t result = 0;
    // Copied because the result starts at offset 1, where an int64_t is not aligned.
    std::memcpy(&result, reply->data() + 1, 8);
    if (pResult)
        *pResult = static_cast<LRESULT>(result);
    return true;
}

BOOL SetRemoteForegroundWindow(HWND hWnd)
{
    auto peer = PeerOf(hWnd);
    if (!peer)
        return FALSE;
    std::string request;
    Put<uint8_t>(request, kActivate);
    Put<uint64_t>(request, peer->m_hwnd);
    // Only lookups are served during this wait, so a peer's activation cannot run in the middle of
    // this one.
    const bool wasServing = std::exchange(t_serveLookups, true);
    auto reply = Ask(peer->m_pid, request, 1, kLookupTimeoutMs);
    t_serveLookups = wasServing;
    if (!reply) {
        if (GetLastError() != ERROR_TIMEOUT)
            Forget(hWnd);
        return FALSE;
    }
    // FALSE here means the peer answered but did not activate the window, or did not manage it in
    // time; the handle is kept.
    return (*reply)[0] ? TRUE : FALSE;
}

} // namespace platform::internal
