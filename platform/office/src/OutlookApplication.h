#pragma once

#include <msoutlook.h>

#include <string>

#pragma GCC visibility push(default)

namespace platform::office {

/// A new application over the task store in folder (the user's store when it is empty), with
/// its creator's reference.
Outlook::_Application* NewOutlookApplication(const std::string& folder = std::string());

} // namespace platform::office

#pragma GCC visibility pop
