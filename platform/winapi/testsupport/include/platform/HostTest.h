#pragma once

// Test-only: what a window's host widget shows, which differs from its back buffer where the
// host composes it (layered windows).

#include <minwindef.h>

namespace platform {

/// The pixel as hWnd's host shows it, alpha in the top byte (0xAARRGGBB), at (x, y) in window
/// coordinates; 0 outside it.
DWORD GetShownPixel(HWND hWnd, int x, int y);

} // namespace platform
