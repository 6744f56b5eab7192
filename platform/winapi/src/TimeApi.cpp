#include <mmsystem.h>
#include <synchapi.h>
#include <sysinfoapi.h>
#include <timeapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 1000000;

std::atomic<int> g_periods{0};

// One thread per multimedia timer, as the callbacks may take their time and must not hold up
// one another.
struct MmTimer
{
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_killed = false;
    std::thread m_thread;
};

struct MmTimers
{
    std::mutex m_mutex;
    std::map<UINT, std::shared_ptr<MmTimer>> m_timers;
    UINT m_next = 1;
};

MmTimers& Timers()
{
    static auto* timers = new MmTimers;
    return *timers;
}

thread_local UINT t_runningTimer = 0; // the timer whose callback this thread runs

void RunTimer(std::shared_ptr<MmTimer> timer, UINT id, UINT delay, LPTIMECALLBACK callback,
              DWORD_PTR user, UINT flags)
{
    t_runningTimer = id;
    auto due = std::chrono::steady_clock::now();
    for (;;) {
        due += std::chrono::milliseconds(delay);
        {
            std::unique_lock lock(timer->m_mutex);
            if (timer->m_wake.wait_until(lock, due, [&] { return timer->m_killed; }))
                return;
        }
        if (flags & TIME_CALLBACK_EVENT_SET)
            SetEvent(reinterpret_cast<HANDLE>(callback));
        else if (flags & TIME_CALLBACK_EVENT_PULSE)
            PulseEvent(reinterpret_cast<HANDLE>(callback));
        else
            callback(id, 0, user, 0, 0);
        if (!(flags & TIME_PERIODIC))
            break;
        // A callback that overran its period is not called again to catch up.
        due = std::max(due, std::chrono::steady_clock::now());
    }
    // A one-shot timer is gone once it has fired.
    std::shared_ptr<MmTimer> self;
    {
        std::lock_guard lock(Timers().m_mutex);
        auto it = Timers().m_timers.find(id);
        if (it != Timers().m_timers.end() && it->second == timer) {
            self = std::move(it->second);
            Timers().m_timers.erase(it);
        }
    }
    if (self)
        self->m_thread.detach();
}

} // namespace

MMRESULT timeSetEvent(UINT uDelay, UINT, LPTIMECALLBACK fptc, DWORD_PTR dwUser, UINT fuEvent)
{
    if (!uDelay || !fptc)
        return 0;
    auto timer = std::make_shared<MmTimer>();
    std::lock_guard lock(Timers().m_mutex);
    UINT id = Timers().m_next++;
    if (!id)
        id = Timers().m_next++;
    Timers().m_timers[id] = timer;
    timer->m_thread = std::thread(RunTimer, timer, id, uDelay, fptc, dwUser, fuEvent);
    return id;
}

MMRESULT timeKillEvent(UINT uTimerID)
{
    std::shared_ptr<MmTimer> timer;
    {
        std::lock_guard lock(Timers().m_mutex);
        auto it = Timers().m_timers.find(uTimerID);
        if (it == Timers().m_timers.end())
            return MMSYSERR_INVALPARAM;
        timer = std::move(it->second);
        Timers().m_timers.erase(it);
    }
    {
        std::lock_guard lock(timer->m_mutex);
        timer->m_killed = true;
    }
    timer->m_wake.notify_all();
    // Killed from its own callback, the thread ends by itself once the callback returns.
    if (t_runningTimer == uTimerID)
        timer->m_thread.detach();
    else if (timer->m_thread.joinable())
        timer->m_thread.join();
    return TIMERR_NOERROR;
}

DWORD timeGetTime()
{
    return static_cast<DWORD>(GetTickCount64());
}

MMRESULT timeBeginPeriod(UINT uPeriod)
{
    if (uPeriod < kPeriodMin || uPeriod > kPeriodMax)
        return TIMERR_NOCANDO;
    ++g_periods;
    return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT uPeriod)
{
    if (uPeriod < kPeriodMin || uPeriod > kPeriodMax)
        return TIMERR_NOCANDO;
    // An end without its begin is a caller's slip that must not drive the count negative.
    int current = g_periods.load();
    while (current > 0 && !g_periods.compare_exchange_weak(current, current - 1)) {
    }
    return current > 0 ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

MMRESULT timeGetDevCaps(LPTIMECAPS ptc, UINT cbtc)
{
    if (!ptc || cbtc < sizeof(TIMECAPS))
        return TIMERR_STRUCT;
    ptc->wPeriodMin = kPeriodMin;
    ptc->wPeriodMax = kPeriodMax;
    return TIMERR_NOERROR;
}
