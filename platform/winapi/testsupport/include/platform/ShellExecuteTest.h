#pragma once

// Test-only: divert ShellExecute to a recording hook instead of starting programs.

#include <minwindef.h>

#include <functional>
#include <string>

namespace platform {

struct ShellExecuteRequest
{
    std::string verb; // empty for the default
    std::string file;
    std::string parameters;
    std::string directory;
    int showCmd = 0;
};

/// Called instead of starting a program; true reports success (ShellExecute returns 42),
/// false reports SE_ERR_NOASSOC. An empty hook starts programs again. Applies to every thread.
using ShellExecuteHook = std::function<bool(const ShellExecuteRequest& request)>;
void SetShellExecuteHook(ShellExecuteHook hook);

} // namespace platform
