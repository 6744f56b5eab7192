#pragma once

#pragma GCC visibility push(default)

#include <string>
#include <vector>

namespace platform {

/// Splits a command line as the shell quotes it: blanks separate, double quotes group; a pair of
/// quotes alone is an empty argument. A null line has no arguments.
std::vector<std::string> SplitCommandLine(const char* line);

} // namespace platform

#pragma GCC visibility pop
