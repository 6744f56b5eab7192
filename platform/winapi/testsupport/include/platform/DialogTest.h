#pragma once

// Test-only calls of the dialog manager: answer message boxes without a person.

#include <minwindef.h>

#include <functional>

namespace platform {

/// Called instead of showing a message box, with the owner, text, caption ("Error" for none)
/// and type as MessageBox got them; its answer is MessageBox's return value.
using MessageBoxHook =
    std::function<int(HWND owner, const char* text, const char* caption, UINT type)>;

/// An empty hook lets message boxes show again. The hook applies to every thread.
void SetMessageBoxHook(MessageBoxHook hook);

} // namespace platform
