// The end of the session: SIGTERM becomes WM_QUERYENDSESSION and WM_ENDSESSION, as log-off
// sends them on Windows, so a program closes its documents the way its framework does there.

#include "WindowState.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <platform/SessionEnd.h>

#include <csignal>
#include <cstdio>
#include <vector>

namespace platform {

namespace {

// WM_ENDSESSION's lParam for a log-off (ENDSESSION_LOGOFF).
constexpr LPARAM kEndSessionLogOff = static_cast<LPARAM>(0x80000000u);

int g_signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    // Only what is safe in a signal handler: the loop reads the byte.
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

std::vector<HWND> TopLevelWindowsOfThisThread()
{
    std::vector<HWND> list;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM l) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&list));
    return list;
}

} // namespace

bool EndSession(bool exitProcess)
{
    const std::vector<HWND> windows = TopLevelWindowsOfThisThread();
    bool agreed = true;
    for (HWND h : windows)
        if (IsWindow(h) && !SendMessageA(h, WM_QUERYENDSESSION, 0, kEndSessionLogOff)) {
            agreed = false;
            break;
        }
    for (HWND h : windows)
        if (IsWindow(h))
            SendMessageA(h, WM_ENDSESSION, agreed ? TRUE : FALSE, kEndSessionLogOff);
    if (agreed && exitProcess) {
        // Windows ends the process once every window has heard WM_ENDSESSION: nothing of the
        // program runs after it, not even its static destructors.
        std::fflush(nullptr);
        ::_exit(0);
    }
    return agreed;
}

void EndSessionOnTerminate()
{
    if (g_signalPipe[0] >= 0)
        return;
    internal::EnsureApplication();
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char buffer[16];
        while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        static bool ending = false;
        if (ending)
            return; // a second signal while the windows are still being asked
        ending = true;
        EndSession();
        ending = false;
    });
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

} // namespace platform
