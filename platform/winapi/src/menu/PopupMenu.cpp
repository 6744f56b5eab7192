/*
 * Forwards the Win32 popup menu calls to the loop in platform::menu; TrackPopupMenuEx alone can
 * pass a rectangle to keep clear, the plain call ignores its own.
 */
#include "MenuLoop.h"
#include "MenuState.h"

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*)
{
    return platform::menu::TrackPopup(hMenu, uFlags, x, y, hWnd, nullptr);
}

BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS lptpm)
{
    const RECT* exclude = lptpm && lptpm->cbSize >= sizeof(TPMPARAMS) ? &lptpm->rcExclude : nullptr;
    return platform::menu::TrackPopup(hMenu, uFlags, x, y, hwnd, exclude);
}

BOOL EndMenu()
{
    return platform::menu::EndRunningLoop() ? TRUE : FALSE;
}
