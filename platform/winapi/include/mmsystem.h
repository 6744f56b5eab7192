#pragma once

// The multimedia clock. Multimedia timers and sounds are not here yet.

#include "minwindef.h"

typedef UINT MMRESULT;

#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_INVALPARAM 11
#define TIMERR_BASE 96
#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO (TIMERR_BASE + 1)
#define TIMERR_STRUCT (TIMERR_BASE + 33)

typedef struct timecaps_tag
{
    UINT wPeriodMin; // milliseconds
    UINT wPeriodMax;
} TIMECAPS, *PTIMECAPS, *LPTIMECAPS;

extern "C" {
/// Milliseconds on a monotonic clock; wraps at 2^32 as Windows' does.
DWORD timeGetTime();
/// Accepted and counted; the clock's resolution is already 1 ms.
MMRESULT timeBeginPeriod(UINT uPeriod);
MMRESULT timeEndPeriod(UINT uPeriod);
MMRESULT timeGetDevCaps(LPTIMECAPS ptc, UINT cbtc);
}
