#pragma once

#include <windows.h>

namespace platform::internal {

struct LayeredAttributes
{
    DWORD flags = 0; // LWA_ bits
    COLORREF key = 0;
    BYTE alpha = 255;
};

/// False when SetLayeredWindowAttributes set nothing on the window.
bool GetLayered(HWND hwnd, LayeredAttributes* attributes);

} // namespace platform::internal
