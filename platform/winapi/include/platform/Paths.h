#pragma once

#pragma GCC visibility push(default)

#include <string>

namespace platform {

/// The path to open for a path as our modules give it: "\\" become "/", and a path that does
/// not exist as written is looked up case-insensitively one folder at a time (the first match
/// wins). A path with a drive letter ("C:\\maps\\a.ndp") names nothing here: it comes back with
/// its separators turned, so opening it fails as "not found". A null path gives "".
std::string ResolvePath(const char* path);

/// "\\" turned into "/"; nothing else changes.
std::string ToSlashes(const char* path);

/// The per-user settings folder: $XDG_CONFIG_HOME (default ~/.config) + "/Nodara", without a
/// trailing "/". Read at each call, so tests may change the variable.
std::string ConfigFolder();

/// The installation folder: the parent of the folder holding the running program, without a
/// trailing "/".
std::string InstallFolder();

/// The file the profile functions use for fileName: a name without a folder lies in
/// ConfigFolder(), as Windows keeps such files in its own folder.
std::string ProfilePath(const char* fileName);

/// Makes InstallFolder answer folder ("" goes back to the running program's).
void SetInstallFolderForTests(const std::string& folder);

} // namespace platform

#pragma GCC visibility pop
