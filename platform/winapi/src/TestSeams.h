#pragma once

// What the test-support library reaches inside the layer: a manual clock, and stand-ins for a
// person answering message boxes and common dialogs. Production code only reads them.
// Exported for that library alone.

#include "FailureSeam.h"

#include <windows.h>

#include <platform/CommonDialogTest.h>
#include <platform/ShellExecuteTest.h>
#include <platform/SoundTest.h>

#include <functional>

#pragma GCC visibility push(default)

namespace platform::internal {

/// Message times, timers, double clicks and hover follow a clock that moves only when told.
void UseManualClock(DWORD startMs);
void AdvanceManualClock(DWORD ms);
void UseRealClock();

/// Answers message boxes instead of showing them; an empty function shows them again.
void SetMessageBoxHook(std::function<int(HWND, const char*, const char*, UINT)> hook);
/// Answers the common dialogs instead of showing them; an empty function shows them again.
void SetCommonDialogHook(CommonDialogHook hook);
/// Records ShellExecute's requests instead of starting programs; an empty function starts them.
void SetShellExecuteHook(ShellExecuteHook hook);
/// Records the sounds PlaySound and MessageBeep start instead of playing them.
void SetSoundHook(SoundHook hook);

} // namespace platform::internal

#pragma GCC visibility pop
