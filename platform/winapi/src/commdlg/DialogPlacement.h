#pragma once

#pragma GCC visibility push(default)

#include <windows.h>

namespace platform::internal {

/// Places hDlg as a dialog that does not place itself: centred on its owner, on the screen.
void CentreOnOwner(HWND hDlg);

} // namespace platform::internal

#pragma GCC visibility pop
