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
        SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        return 1;
    }
    return 0;
}
