#pragma once

#pragma GCC visibility push(default)

// Pictures of the system's own that a menu item may name in place of a bitmap: the maximised MDI
// child's icon (its item data is the child's window) and its buttons in the frame's menu bar.

#include "minwindef.h"

#define HBMMENU_SYSTEM ((HBITMAP)1)
#define HBMMENU_MBAR_RESTORE ((HBITMAP)2)
#define HBMMENU_MBAR_MINIMIZE ((HBITMAP)3)
#define HBMMENU_MBAR_CLOSE ((HBITMAP)5)
#define HBMMENU_MBAR_CLOSE_D ((HBITMAP)6)
#define HBMMENU_MBAR_MINIMIZE_D ((HBITMAP)7)

#pragma GCC visibility pop
