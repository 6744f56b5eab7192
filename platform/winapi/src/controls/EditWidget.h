#pragma once

// The widget behind an edit window, for the shell pieces that extend what it offers.

#include "windows.h"

class QLineEdit;

namespace platform::internal {

/// The widget of a single-line "EDIT" window; null for any other window.
QLineEdit* SingleLineEditOf(HWND hWnd);

} // namespace platform::internal
