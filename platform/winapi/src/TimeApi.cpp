#include <mmsystem.h>
#include <sysinfoapi.h>

#include <atomic>

namespace {

constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 1000000;

std::atomic<int> g_periods{0};

} // namespace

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
