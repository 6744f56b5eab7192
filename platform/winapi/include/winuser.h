#pragma once

#pragma GCC visibility push(default)

// Windows, messages, painting, dialogs and controls, as <winuser.h> gathers them.

#include "winuser_clipboard.h"
#include "winuser_controls.h"
#include "winuser_dialog.h"
#include "winuser_draw.h"
#include "winuser_menu.h"
#include "winuser_window.h"

#pragma GCC visibility pop
