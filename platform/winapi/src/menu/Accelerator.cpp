#include "MenuState.h"

#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser_menu.h>

#include <vector>

namespace {

bool Down(int vk)
{
    return (GetKeyState(vk) & 0x8000) != 0;
}

/// Whether the entry's modifiers are exactly those held now. A character entry ignores Shift,
/// which the character itself already tells.
bool ModifiersMatch(const ACCEL& entry)
{
    if (((entry.fVirt & FCONTROL) != 0) != Down(VK_CONTROL))
        return false;
    if (((entry.fVirt & FALT) != 0) != Down(VK_MENU))
        return false;
    if ((entry.fVirt & FVIRTKEY) && ((entry.fVirt & FSHIFT) != 0) != Down(VK_SHIFT))
        return false;
    return true;
}

/// The bar item whose popup holds the command, or -1.
int BarItemHolding(HMENU bar, UINT cmd)
{
    const int count = GetMenuItemCount(bar);
    for (int i = 0; i < count; ++i)
        if (HMENU sub = GetSubMenu(bar, i); sub && platform::menu::FindItem(sub, cmd, MF_BYCOMMAND))
            return i;
    return -1;
}

/// Sends the command of an entry as choosing it from the window's menus would: the system menu's
/// commands as WM_SYSCOMMAND, and nothing for an item that is disabled once the menus were
/// brought up to date.
void SendCommand(HWND hWnd, UINT cmd)
{
    HMENU system =
        (GetWindowLongA(hWnd, GWL_STYLE) & WS_SYSMENU) ? GetSystemMenu(hWnd, FALSE) : nullptr;
    HMENU bar = GetMenu(hWnd);
    HMENU menu = nullptr;
    if (system && platform::menu::FindItem(system, cmd, MF_BYCOMMAND))
        menu = system;
    else if (bar && platform::menu::FindItem(bar, cmd, MF_BYCOMMAND))
        menu = bar;
    if (menu) {
        // The owner updates the menus it knows the command from before it is asked to run it.
        if (!GetCapture()) {
            SendMessageA(hWnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
            if (menu == system) {
                SendMessageA(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system),
                             MAKELPARAM(0, TRUE));
            } else if (int item = BarItemHolding(bar, cmd); item >= 0) {
                SendMessageA(hWnd, WM_INITMENUPOPUP,
                             reinterpret_cast<WPARAM>(GetSubMenu(bar, item)),
                             MAKELPARAM(item, FALSE));
            }
            if (!IsWindow(hWnd))
                return;
        }
        const platform::menu::Item* item = platform::menu::FindItem(menu, cmd, MF_BYCOMMAND);
        if (item && (item->state & (MF_GRAYED | MF_DISABLED)))
            return;
        if (menu == system) {
            SendMessageA(hWnd, WM_SYSCOMMAND, cmd, 0);
            return;
        }
    }
    SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(cmd, 1), 0);
}

} // namespace

int TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg)
{
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const UINT msg = lpMsg->message;
    const bool keyDown = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
    const bool character = msg == WM_CHAR || msg == WM_SYSCHAR;
    if (!keyDown && !character)
        return 0;
    const int count = CopyAcceleratorTableA(hAccTable, nullptr, 0);
    if (count <= 0)
        return 0;
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::vector<ACCEL> entries(static_cast<size_t>(count));
    CopyAcceleratorTableA(hAccTable, entries.data(), count);
    for (const ACCEL& entry : entries) {
        const bool virtualKey = (entry.fVirt & FVIRTKEY) != 0;
        if (virtualKey != keyDown || entry.key != static_cast<WORD>(lpMsg->wParam))
            continue;
        if (!ModifiersMatch(entry))
            continue;
        SendCommand(hWnd, entry.cmd);
        return 1; // the key is taken even when its command is disabled
    }
    return 0;
}
