#pragma once

#include <windows.h>

namespace winext::internal {

/// winext's own module: its stock icons and cursor live there wherever the program keeps it.
HINSTANCE WinextModule();

} // namespace winext::internal
