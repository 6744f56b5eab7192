#include "FileString.h"

#include <fileapi.h>
#include <shlwapi.h>

#include <sys/stat.h>

#include <string>

namespace {

constexpr DWORD kPathBuffer = 255;

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Separators become '/', runs of them one.
std::string Normalise(const CString& path)
{
    std::string result;
    result.reserve(path.GetLength());
    for (int i = 0; i < path.GetLength(); ++i) {
        const char c = IsSeparator(path[i]) ? '/' : path[i];
        if (c == '/' && !result.empty() && result.back() == '/')
            continue;
        result += c;
    }
    return result;
}

void EndWithSeparator(std::string& path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

bool HasDrive(const std::string& path)
{
    return path.size() >= 2 && path[1] == ':';
}

bool IsRoot(const std::string& path)
{
    return path == "/" || (path.find(':') != std::string::npos && path.size() <= 3);
}

// Expects a normalised path. A single relative folder leaves nothing; an absolute path keeps
// its root.
void RemoveOneFolder(std::string& path)
{
    if (path.empty())
        return;
    EndWithSeparator(path);
    if (IsRoot(path))
        return;
    path.pop_back();
    if (path.find('/') == std::string::npos) {
        path.clear();
        return;
    }
    while (!path.empty() && path.back() != '/')
        path.pop_back();
}

struct SplitPath
{
    std::string drive;
    std::string folder;
    std::string name;
    std::string ext; // with its dot
};

SplitPath Split(const CString& path)
{
    const std::string text(path.GetString(), path.GetLength());
    SplitPath result;
    size_t start = 0;
    if (HasDrive(text)) {
        result.drive = text.substr(0, 2);
        start = 2;
    }
    size_t lastSeparator = std::string::npos;
    for (size_t i = start; i < text.size(); ++i)
        if (IsSeparator(text[i]))
            lastSeparator = i;
    const size_t nameStart = lastSeparator == std::string::npos ? start : lastSeparator + 1;
    result.folder = text.substr(start, nameStart - start);
    const std::string last = text.substr(nameStart);
    const size_t dot = last.rfind('.');
    result.name = dot == std::string::npos ? last : last.substr(0, dot);
    result.ext = dot == std::string::npos ? "" : last.substr(dot);
    return result;
}

} // namespace

CString CFileString::GetLongFileName(CString path)
{
    char buffer[kPathBuffer + 1] = {};
    const DWORD length = GetLongPathNameA(path.GetString(), buffer, kPathBuffer);
    return length == 0 || length >= kPathBuffer ? path : CString(buffer);
}

CString CFileString::GetShortFileName(CString path)
{
    char buffer[kPathBuffer + 1] = {};
    const DWORD length = GetShortPathNameA(path.GetString(), buffer, kPathBuffer);
    return length == 0 || length >= kPathBuffer ? path : CString(buffer);
}

CString CFileString::GetFilePath(CString path)
{
    const SplitPath split = Split(path);
    return CString((split.drive + split.folder).c_str());
}

CString CFileString::GetHoleFileName(CString path)
{
    const SplitPath split = Split(path);
    return CString((split.name + split.ext).c_str());
}

CString CFileString::GetFileName(CString path)
{
    return CString(Split(path).name.c_str());
}

CString CFileString::GetFileExt(CString path)
{
    const std::string ext = Split(path).ext;
    return CString(ext.empty() ? "" : ext.c_str() + 1);
}

bool CFileString::IsFolder(CString path)
{
    if (path.GetLength() == 3)
        return path[1] == ':' && IsSeparator(path[2]);
    std::string name = Normalise(path);
    if (name.size() > 1 && name.back() == '/')
        name.pop_back();
    if (name.empty())
        return false;
    struct stat st
    {
    };
    return stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void CFileString::Remove1Folder(CString& path)
{
    std::string text = Normalise(path);
    RemoveOneFolder(text);
    path = text.c_str();
}

CString CFileString::GetRelativePath(CString folder, CString baseFolder)
{
    std::string target = Normalise(folder);
    std::string base = Normalise(baseFolder);
    EndWithSeparator(target);
    EndWithSeparator(base);
    if (target.size() < 3 || base.size() < 3)
        return CString();
    if ((HasDrive(target) || HasDrive(base))
        && !EqualNoCase(target.substr(0, 3), base.substr(0, 3)))
        return CString(target.c_str());
    if (EqualNoCase(target, base))
        return CString();

    size_t common = 0;
    while (common < target.size() && common < base.size()
           && LowerAscii(target[common]) == LowerAscii(base[common]))
        ++common;
    // Only whole folders are shared.
    while (common > 0 && target[common - 1] != '/')
        --common;
    target.erase(0, common);
    base.erase(0, common);

    std::string result;
    while (!base.empty()) {
        const std::string before = base;
        RemoveOneFolder(base);
        result += "../";
        if (base == before)
            break; // a root is left when only one of the two is absolute
    }
    return CString((result + target).c_str());
}

CString CFileString::GetFixedPath(CString relativeFolder, CString baseFolder)
{
    std::string relative = Normalise(relativeFolder);
    std::string base = Normalise(baseFolder);
    if (base.empty())
        return CString();
    EndWithSeparator(base);
    if (relative.empty())
        return CString(base.c_str());
    EndWithSeparator(relative);
    // Absolute on this system or on a drive of another.
    if (relative.find(':') != std::string::npos || relative[0] == '/')
        return CString(relative.c_str());

    std::string result = base;
    while (!relative.empty()) {
        relative.erase(0, relative.find_first_not_of('/'));
        if (relative.empty())
            break;
        if (relative.compare(0, 2, "..") == 0) {
            relative.erase(0, 2);
            RemoveOneFolder(result);
        } else {
            const size_t slash = relative.find('/');
            result += relative.substr(0, slash + 1);
            relative.erase(0, slash + 1);
        }
    }
    return CString(result.c_str());
}
