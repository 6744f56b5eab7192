#pragma once

#include <winuser_menu.h>

namespace platform::menu {

/// Runs the modal menu loop over hwnd's menu bar (GetMenu(hwnd)). item: the bar item to open
/// (-1: only select the first item, nothing open, as Alt or F10 does); keyboard: opened from the
/// keyboard (the first popup item is then selected). Sends the loop's notifications to hwnd and
/// WM_COMMAND (or WM_SYSCOMMAND for a system item) for the chosen item when the loop ends.
void TrackMenuBar(HWND hwnd, int item, bool keyboard);

} // namespace platform::menu
