#pragma once

#include <windows.h>

namespace vault::internal {

/// 1 for an existing file that is not a folder; 0 for a null or empty path and anything else.
int FileExists(const char* pszPath);
/// 1 for an existing folder; 0 for an empty path, "\", a path of MAX_PATH characters or more,
/// or anything that is not a folder.
int DirectoryExists(const char* pszPath);
/// The size in bytes, 0 when the file cannot be opened: a missing file and an empty one alike.
/// Sizes of 4 GiB and more give 0xFFFFFFFF.
DWORD GetFileSizeOfPath(const char* pszPath);

} // namespace vault::internal
