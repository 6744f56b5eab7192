#pragma once

#include <windows.h>

namespace platform::internal {

/// Hands an ODT_MENU item to the CMenu object attached to its menu; FALSE when there is none or
/// the item is no menu item.
BOOL DrawMenuItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
/// Finds the attached CMenu holding the item among the menu TrackPopupMenu runs and hWnd's bar,
/// and lets it measure; FALSE when there is none or the item is no menu item.
BOOL MeasureMenuItem(HWND hWnd, LPMEASUREITEMSTRUCT lpMeasureItemStruct);

} // namespace platform::internal
