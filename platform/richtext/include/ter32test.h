#pragma once

// What tests read of the rich-text control beyond its operations.

#include <windows.h>

#include <array>
#include <utility>
#include <vector>

namespace platform::richtext {

/// The spelling marks of a line as (first, last) columns; empty for no control or line.
__attribute__((visibility("default"))) std::vector<std::pair<int, int>> TerSpellingMarks(HWND hWnd,
                                                                                         LONG line);

/// The border widths in twips (top, bottom, left, right) of the caret's table cell; -1 each
/// outside a table.
__attribute__((visibility("default"))) std::array<int, 4> TerCellBorders(HWND hWnd);

} // namespace platform::richtext
