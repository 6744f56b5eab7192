#pragma once

#include <filesystem>
#include <string>

namespace platform::rc {

/// The regular file `relative` (either separator) names under `dir`: as written, else matched
/// without case one folder at a time, since scripts written on Windows ignore case. Empty when
/// there is none; `dir` may be empty for the current folder or an absolute `relative`.
std::filesystem::path FindFile(const std::filesystem::path& dir, std::string relative);

} // namespace platform::rc
