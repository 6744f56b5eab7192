#pragma once

#include <windows.h>

#include <vector>

namespace platform::menu {

/// Where the items of a popup sit, in the popup window's client coordinates (the window has no
/// non-client area: the frame is drawn in the client area).
struct PopupLayout
{
    std::vector<RECT> items;    // one per item, separators included
    std::vector<int> barBreaks; // x of the line before each MFT_MENUBARBREAK column
    SIZE size{};                // of the whole window
    int checkWidth = 0;         // the column of check marks and item bitmaps
    int arrowWidth = 0;         // the column of submenu arrows
};

/// Width of the frame drawn around a popup's items.
inline constexpr int kPopupFrame = 3;

/// Lays hMenu's items out as a popup. Owner-drawn items are measured by owner with one
/// WM_MEASUREITEM each.
PopupLayout LayoutPopup(HMENU hMenu, HWND owner);

/// Paints the frame and all items; owner-drawn items get WM_DRAWITEM with ODA_DRAWENTIRE.
void PaintPopup(HDC dc, HMENU hMenu, const PopupLayout& layout, HWND owner);

/// Paints one item in its current state (MFS_HILITE: selected); owner-drawn items get
/// WM_DRAWITEM with action.
void PaintPopupItem(HDC dc, HMENU hMenu, const PopupLayout& layout, int index, UINT action,
                    HWND owner);

/// The menu font, bold for a default item. Shared: callers never delete it.
HFONT MenuFont(bool bold);

} // namespace platform::menu
