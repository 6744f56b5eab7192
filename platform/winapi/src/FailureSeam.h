#pragma once

// The test-support library's way into ReportFailure, which lives in the system part.

#include <functional>

#pragma GCC visibility push(default)

namespace platform::internal {

/// Takes the failures ReportFailure would log, with where and what; an empty function logs
/// them again.
void SetFailureHook(std::function<void(const char* where, const char* what)> hook);

} // namespace platform::internal

#pragma GCC visibility pop
