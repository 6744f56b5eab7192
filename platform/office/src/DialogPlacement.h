#pragma once

#include <windows.h>

namespace platform::office {

/// Puts a dialog in the middle of its owner, or of the screen's work area without one, kept on
/// the work area.
inline void CentreOnOwner(HWND hDlg)
{
    RECT dialog{};
    GetWindowRect(hDlg, &dialog);
    RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT around = work;
    if (HWND hOwner = GetWindow(hDlg, GW_OWNER); hOwner && IsWindowVisible(hOwner))
        GetWindowRect(hOwner, &around);
    const int width = dialog.right - dialog.left, height = dialog.bottom - dialog.top;
    int x = around.left + (around.right - around.left - width) / 2;
    int y = around.top + (around.bottom - around.top - height) / 2;
    if (x + width > work.right)
        x = work.right - width;
    if (y + height > work.bottom)
        y = work.bottom - height;
    if (x < work.left)
        x = work.left;
    if (y < work.top)
        y = work.top;
    SetWindowPos(hDlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace platform::office
