#include "FileSystem.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace vault::internal {

int FileExists(const char* pszPath)
{
    if (!pszPath || !*pszPath)
        return 0;
    struct stat info;
    return ::stat(pszPath, &info) == 0 && !S_ISDIR(info.st_mode) ? 1 : 0;
}

int DirectoryExists(const char* pszPath)
{
    if (!pszPath || !*pszPath || std::strcmp(pszPath, "\\") == 0
        || std::strlen(pszPath) >= MAX_PATH)
        return 0;
    struct stat info;
    return ::stat(pszPath, &info) == 0 && S_ISDIR(info.st_mode) ? 1 : 0;
}

DWORD GetFileSizeOfPath(const char* pszPath)
{
    if (!pszPath || !*pszPath)
        return 0;
    // Opened for reading, as the size is of a file that can be read.
    std::FILE* pFile = std::fopen(pszPath, "rb");
    if (!pFile)
        return 0;
    struct stat info;
    DWORD nSize = 0;
    if (::fstat(fileno(pFile), &info) == 0 && S_ISREG(info.st_mode))
        nSize = info.st_size >= 0xFFFFFFFFLL ? 0xFFFFFFFF : static_cast<DWORD>(info.st_size);
    std::fclose(pFile);
    return nSize;
}

} // namespace vault::internal
