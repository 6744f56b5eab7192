#pragma once

#include <string>
#include <string_view>

namespace platform::zipkit {

/// "/" for every "\", as the archive format stores names.
std::string ForwardSlashes(std::string_view name);
/// Names stored by tools that wrote 8-bit Windows text are read as Windows-1252.
std::string NameToUtf8(std::string_view stored, bool markedUtf8);
/// True when writing the relative path could leave its folder: a ".." part, a root, a drive
/// letter.
bool ClimbsOut(std::string_view path);

} // namespace platform::zipkit
