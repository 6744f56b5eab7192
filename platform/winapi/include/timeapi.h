#pragma once

#pragma GCC visibility push(default)

// Multimedia timers: callbacks or events at a period of milliseconds, on threads of their own.

#include "mmsystem.h"

#define TIME_ONESHOT 0x0000
#define TIME_PERIODIC 0x0001
#define TIME_CALLBACK_FUNCTION 0x0000
#define TIME_CALLBACK_EVENT_SET 0x0010
#define TIME_CALLBACK_EVENT_PULSE 0x0020
#define TIME_KILL_SYNCHRONOUS 0x0100

typedef void(CALLBACK* LPTIMECALLBACK)(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1,
                                       DWORD_PTR dw2);

extern "C" {
/// Calls fptc (or, by fuEvent, sets or pulses the event it names) after uDelay milliseconds, once
/// or every uDelay, on a timer thread of its own. Returns the timer's id, or 0 when uDelay is 0
/// or the callback is missing. uResolution is accepted and ignored.
MMRESULT timeSetEvent(UINT uDelay, UINT uResolution, LPTIMECALLBACK fptc, DWORD_PTR dwUser,
                      UINT fuEvent);
/// Stops the timer: once it returns the callback no longer runs, unless it was called from that
/// callback, which then finishes. MMSYSERR_INVALPARAM for an unknown timer.
MMRESULT timeKillEvent(UINT uTimerID);
}

#pragma GCC visibility pop
