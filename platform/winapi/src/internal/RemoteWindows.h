#pragma once

#include <windows.h>

namespace platform::internal {

// Windows of other instances of the program. Each process that has windows listens on a local
// socket in the user's runtime folder; a window found in another process gets a handle of this
// process from a range no local window uses, and the layer remembers which peer and which of
// the peer's windows it stands for.

/// Starts this process's listener once, so other instances can find its windows.
void EnsureWindowListener();
bool IsRemoteWindow(HWND hWnd);
/// The first top-level window of another process matching class and title; null when none.
HWND FindRemoteWindow(LPCSTR lpszClass, LPCSTR lpszWindow);
/// Delivers msg (only WM_COPYDATA carries across) to the peer's window procedure and waits at
/// most timeoutMs for its result; false with the last error set when it could not.
bool SendRemoteMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
                       LRESULT* pResult);
BOOL SetRemoteForegroundWindow(HWND hWnd);

} // namespace platform::internal
