#pragma once

// What tests read of the rich-text control beyond its operations.

#include <windows.h>

#include <utility>
#include <vector>

namespace platform::richtext {

/// The spelling marks of a line as (first, last) columns; empty for no control or line.
__attribute__((visibility("default"))) std::vector<std::pair<int, int>> TerSpellingMarks(HWND hWnd,
                                                                                         LONG line);

} // namespace platform::richtext
