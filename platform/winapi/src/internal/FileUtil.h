#pragma once

#include <minwindef.h>

#include <string>

namespace platform::internal {

/// The Windows error code for a POSIX errno value.
DWORD ErrnoToError(int err);

/// Like ErrnoToError, but ENOENT becomes ERROR_PATH_NOT_FOUND when path's folder is missing.
DWORD MissingPathError(int err, const std::string& path);

/// Replaces path's content in one step: a temporary file beside it is written, flushed to disk
/// and renamed over it, so readers see the old or the new file, never a part. The file keeps the
/// old file's permissions (new files get mode & ~umask). Returns ERROR_SUCCESS or the error;
/// the old file is untouched on failure.
DWORD WriteFileAtomically(const std::string& path, const std::string& data, unsigned mode = 0666);

/// Reads a whole file; false (errno set) when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& data);

/// Creates path and its missing parents; false (errno set) on failure.
bool MakeFolders(const std::string& path);

/// ASCII-only case-insensitive comparison, as Windows' names compare for the ASCII letters.
int CompareNoCase(const std::string& a, const std::string& b);
bool EqualNoCase(const std::string& a, const std::string& b);

/// A name the file system keeps out of sight: a dot file, or an owner file ("~$" and the name
/// of the file it guards), which Windows creates with the hidden attribute.
inline bool IsHiddenFileName(const std::string& name)
{
    if (name.size() > 1 && name[0] == '.' && name != "..")
        return true;
    return name.size() > 2 && name.compare(0, 2, "~$") == 0;
}

/// Windows-1252 text turned into UTF-8; valid UTF-8 passes unchanged.
std::string ToUtf8From1252IfNeeded(const std::string& text);
bool IsValidUtf8(const std::string& text);

/// A file handle that owns fd (a pipe's end, say); null when no handle can be made.
HANDLE MakeFileHandle(int fd, bool canRead, bool canWrite);
/// The descriptor behind a file handle, or -1 (ERROR_INVALID_HANDLE).
int FileDescriptorOf(HANDLE h);

} // namespace platform::internal
