#pragma once

#include <stdexcept>
#include <string>

namespace platform::rc {

/// A fault in a script, reported as "file:line: message".
class RcError : public std::runtime_error
{
public:
    RcError(const std::string& file, int line, const std::string& message)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + message)
    {}
};

} // namespace platform::rc
