#pragma once

#pragma GCC visibility push(default)

#include <winuser_menu.h>

namespace platform::menu {

/// Runs the modal menu loop over hwnd's menu bar (GetMenu(hwnd)). item: the bar item to open
/// (-1: only select the first item, nothing open, as Alt or F10 does); keyboard: opened from the
/// keyboard (the first popup item is then selected). Sends the loop's notifications to hwnd and
/// WM_COMMAND (or WM_SYSCOMMAND for a system item) for the chosen item when the loop ends.
void TrackMenuBar(HWND hwnd, int item, bool keyboard);

/// Runs the loop of a popup menu shown at (x, y) as TrackPopupMenuEx does, outside exclude
/// (screen coordinates, may be null). Returns what TrackPopupMenuEx returns.
BOOL TrackPopup(HMENU hMenu, UINT flags, int x, int y, HWND owner, const RECT* exclude);

/// Ends the thread's innermost running loop as a cancel; false when none runs.
bool EndRunningLoop();

/// The screen rectangle of an item of a popup that a running loop of this thread shows.
bool OpenItemRect(HMENU hMenu, UINT item, RECT* rect);

} // namespace platform::menu

#pragma GCC visibility pop
