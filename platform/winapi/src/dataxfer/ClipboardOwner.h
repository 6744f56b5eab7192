#pragma once

// The clipboard's owner letting it go: its window being destroyed, or the OLE clipboard flushed.

#include <minwindef.h>

namespace platform::dataxfer {

/// When hwnd owns the clipboard with formats still promised, asks it to render them all
/// (WM_RENDERALLFORMATS) and drops what it leaves unrendered; the clipboard then keeps its
/// content without an owner. Does nothing for a window that is not the owner.
void ReleaseClipboardOwner(HWND hwnd);

} // namespace platform::dataxfer
