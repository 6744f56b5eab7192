#include "FilePaths.h"

#include <fileapi.h>

#include <platform/Paths.h>

#include <string>

namespace ndbase::internal {

namespace {

constexpr DWORD kFullPathBuffer = 260;

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

bool FileExistsAt(const CString& path)
{
    if (path.IsEmpty())
        return false;
    const DWORD attributes = GetFileAttributesA(path.GetString());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExistsAt(const CString& path)
{
    if (path.IsEmpty())
        return false;
    const DWORD attributes = GetFileAttributesA(path.GetString());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

CString ExistingSpelling(const CString& path)
{
    return CString(platform::ResolvePath(path.GetString()).c_str());
}

CString FullPathName(const CString& path)
{
    if (!FileExistsAt(path) && !FolderExistsAt(path))
        return path;
    const std::string existing = platform::ResolvePath(path.GetString());
    char buffer[kFullPathBuffer + 1] = {};
    const DWORD length = GetFullPathNameA(existing.c_str(), kFullPathBuffer, buffer, nullptr);
    if (length == 0 || length >= kFullPathBuffer)
        return CString(existing.c_str());
    return CString(buffer);
}

CString JoinPath(const CString& folder, const CString& name)
{
    if (folder.IsEmpty())
        return name;
    std::string result = platform::ToSlashes(folder.GetString());
    std::string rest = platform::ToSlashes(name.GetString());
    if (result.back() != '/')
        result += '/';
    while (!rest.empty() && IsSeparator(rest.front()))
        rest.erase(0, 1);
    return CString((result + rest).c_str());
}

} // namespace ndbase::internal
