#pragma once

// Test-only: see the failures the program reports instead of logging them.

#include <functional>

namespace platform {

/// Called with what ReportFailure got (`what` is empty outside a handler) instead of logging
/// it; an empty hook logs again. Applies to every thread.
using FailureHook = std::function<void(const char* where, const char* what)>;
void SetFailureHook(FailureHook hook);

} // namespace platform
