#pragma once

#pragma GCC visibility push(default)

// The menu bar of a top-level window: laid out in rows across its non-client area below the
// caption, drawn with the frame, hit-tested as HTMENU.

#include <winuser_menu.h>

#include <vector>

namespace platform::menu {

/// Rectangles of the items of hwnd's menu bar, in screen coordinates; empty when it has none.
std::vector<RECT> MenuBarItemRects(HWND hwnd);
/// Redraws the bar with item `hot` (-1: none) highlighted, pressed when `open`.
void SetMenuBarHot(HWND hwnd, int hot, bool open);

/// The menu shown as hwnd's bar, or null for a child window or one without a menu.
HMENU BarMenu(HWND hwnd);
/// Lays the bar out across `width` pixels from (left, top) in window coordinates and returns
/// its height in pixels (0 without a menu). Owner-drawn items are measured here.
int LayoutMenuBar(HWND hwnd, int left, int top, int width);
/// Draws the bar into the window's frame; nothing without a menu.
void PaintMenuBar(HWND hwnd);
/// Whether (x, y) in window coordinates lies on the bar.
bool MenuBarContains(HWND hwnd, int x, int y);
/// The bar item under a screen point, or -1.
int MenuBarItemAt(HWND hwnd, POINT screen);
/// The bar item whose mnemonic is ch (any case), or -1.
int MenuBarMnemonicItem(HWND hwnd, char32_t ch);
/// Runs the menu loop over the bar from item (-1: only select the bar), or the tracker a test set.
void OpenMenuBar(HWND hwnd, int item, bool keyboard);
/// Makes OpenMenuBar call tracker instead of the menu loop; null restores the loop.
void SetMenuBarTracker(void (*tracker)(HWND hwnd, int item, bool keyboard));
/// Drops what the bar remembers of a window being destroyed.
void ForgetMenuBar(HWND hwnd);

} // namespace platform::menu

#pragma GCC visibility pop
