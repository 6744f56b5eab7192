#pragma once

// The file operation's work, in the system part, for the windowing part's SHFileOperationA,
// which shows its progress.

#include <shlobj.h>

#include <cstddef>
#include <functional>
#include <string>

#pragma GCC visibility push(default)

namespace platform::internal {

/// Told before each item with its path, its place and how many there are, and once more with
/// an empty path and the count when all are done.
using FileOperationStep = std::function<void(const std::string& item, size_t index, size_t count)>;

/// Does what SHFileOperationA does, without a window; returns 0 or the first item's error.
int RunShellFileOperation(LPSHFILEOPSTRUCTA op, const FileOperationStep& step);

} // namespace platform::internal

#pragma GCC visibility pop
