#pragma once

#include <winuser_menu.h>

#include <string>
#include <vector>

namespace platform::menu {

struct Item
{
    UINT type = MFT_STRING; // MFT_ flags
    UINT state = 0;         // MFS_ flags
    UINT id = 0;
    HMENU subMenu = nullptr;
    HBITMAP checked = nullptr;
    HBITMAP unchecked = nullptr;
    HBITMAP bitmap = nullptr;
    ULONG_PTR data = 0;
    std::string text;
};

struct Menu
{
    bool popup = false;
    std::vector<Item> items;
};

/// The menu a handle names, or null (with ERROR_INVALID_MENU_HANDLE set) when it names none.
/// Menus belong to the thread that uses them; the pointer is good until the menu is destroyed.
Menu* FromHandle(HMENU hMenu);

/// The item uPosition names by MF_BYPOSITION or by command (searching submenus); its menu goes
/// to owner. Null when there is none.
Item* FindItem(HMENU hMenu, UINT uPosition, UINT uFlags, HMENU* owner = nullptr,
               int* index = nullptr);

/// The text without the '&' marks and the character after the first single '&' (0 if none),
/// lower-cased.
char32_t Mnemonic(const std::string& text);

} // namespace platform::menu
