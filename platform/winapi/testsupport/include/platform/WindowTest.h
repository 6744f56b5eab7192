#pragma once

// Test-only calls of the window layer: drive the message loop, the clock and the input devices
// as a person and time would, and look at what a window shows.

#include <minwindef.h>

namespace platform {

/// Dispatches every message the thread's queue holds or generates (sent, posted, input, paint,
/// due timers), with TranslateMessage, and lets Qt deliver its pending events, until nothing is
/// left or a WM_QUIT was taken. Returns the number of messages retrieved. A guard stops a queue
/// that never empties (a window that never validates its update region) after 100000 messages.
int PumpMessages();

/// Replaces the real clock of message times, timers, double clicks and hover with a manual one
/// starting at startMs; AdvanceTestClock moves it. UseRealClock restores the real clock.
void UseTestClock(DWORD startMs);
void AdvanceTestClock(DWORD ms);
void UseRealClock();

/// Sets the key-state table that GetKeyState and GetAsyncKeyState read: down, and the toggle bit
/// (Caps Lock and the like).
void SetTestKeyState(int vk, bool down, bool toggled = false);
/// Releases every key and mouse button in the table.
void ResetTestKeyState();

enum class TestMouse { Move, Press, Release, Wheel };
enum class TestButton { None, Left, Right, Middle };

/// Gives hWnd's host the Qt mouse event a person's mouse would produce at (x, y) in hWnd's
/// window coordinates (0,0 is the top-left of its frame). wheelDelta is in eighths of a degree
/// (120 = one notch). Modifiers come from the key-state table (VK_SHIFT, VK_CONTROL, VK_MENU).
/// FALSE when hWnd is no window.
BOOL SendTestMouse(HWND hWnd, TestMouse kind, TestButton button, int x, int y, int wheelDelta = 0);
/// Moves the cursor to (x, y) in hWnd's window coordinates and presses and releases a button.
BOOL SendTestClick(HWND hWnd, TestButton button, int x, int y);

/// Gives the focus window's host (or hWnd's, when focus is elsewhere) the Qt key press or
/// release for a virtual key, with text (UTF-8, may be empty) as the keyboard layout would give
/// it. Modifiers come from the key-state table. autoRepeat marks a repeated press.
BOOL SendTestKey(HWND hWnd, int vk, bool press, const char* text = nullptr,
                 bool autoRepeat = false);
/// Press and release of vk, with the text a US layout gives it (shifted when VK_SHIFT is down).
BOOL SendTestKeyStroke(HWND hWnd, int vk);
/// Types each character of UTF-8 text as a press and release.
BOOL SendTestText(HWND hWnd, const char* text);

/// Saves what hWnd shows (its back buffer with its children's drawn over it) as a PNG file.
BOOL SaveWindowImage(HWND hWnd, const char* path);
/// The colour of a pixel of hWnd's own back buffer at (x, y) in client coordinates, or
/// CLR_INVALID outside it.
COLORREF GetBackBufferPixel(HWND hWnd, int x, int y);

} // namespace platform
