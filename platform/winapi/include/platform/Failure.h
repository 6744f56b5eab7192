#pragma once

#pragma GCC visibility push(default)

namespace platform {

/// Reports a failure that was caught and goes no further, on the logging category
/// "nodara.failure": `where` names what failed; inside a handler, what was thrown is added.
/// Never throws, so a last-resort handler may call it.
void ReportFailure(const char* where) noexcept;

} // namespace platform

#pragma GCC visibility pop
