#pragma once

#pragma GCC visibility push(default)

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

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010
#define SND_PURGE 0x0040
#define SND_APPLICATION 0x0080
#define SND_NOWAIT 0x00002000L
#define SND_ALIAS 0x00010000L
#define SND_FILENAME 0x00020000L
#define SND_RESOURCE 0x00040004L

extern "C" {
/// Plays a wave file, a wave resource, a wave in memory or an event sound of the user's scheme;
/// FALSE when there is nothing to play or no sound device.
BOOL PlaySoundA(LPCSTR pszSound, HMODULE hmod, DWORD fdwSound);
}
inline BOOL PlaySound(LPCSTR pszSound, HMODULE hmod, DWORD fdwSound)
{
    return PlaySoundA(pszSound, hmod, fdwSound);
}

// Multimedia timers come with the sounds.
#include "timeapi.h"

#pragma GCC visibility pop
