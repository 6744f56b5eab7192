/*
 * Checks and repairs names under two rule sets, and finds a folder for temporary files. The
 * ordinary rules refuse a list of characters and so let bytes such as accented letters through,
 * while the strict rules admit a fixed ASCII set. Repairs replace one character by one underscore,
 * so the length stays the same unless MakeValidName empties the name.
 */
#include "ValidName.h"

#include "StringEx.h"

#include <sysinfoapi.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Byte 0xA4 is the currency sign of the ANSI code page.
const char kForbidden[] = " ,-+*/\\@#()[]{}!&.?$%|^~;:<>\xA4=";

bool IsForbidden(char c)
{
    // strchr also finds the terminating null of the list, so a null character has to be excluded
    // first.
    return c != 0 && std::strchr(kForbidden, c) != nullptr;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WithoutTrailingSeparator(std::string path)
{
    // The last character is kept, so "/" stays the root, while "/tmp//" becomes "/tmp".
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

} // namespace

int ValidName(const char* text)
{
    if (!text || !*text || IsDigit(*text))
        return 0;
    for (const char* p = text; *p; ++p) {
        if (IsForbidden(*p))
            return 0;
    }
    return 1;
}

void MakeValidName(CStringEx& name)
{
    bool onlyUnderscores = true;
    for (int i = 0; i < name.GetLength(); ++i) {
        const char c = name.GetAt(i);
        if ((i == 0 && IsDigit(c)) || IsForbidden(c))
            name.SetAt(i, '_');
        if (name.GetAt(i) != '_')
            onlyUnderscores = false;
    }
    // "1st" becomes "_st" and is kept; "-+" becomes "__", which holds nothing of the original and
    // is emptied.
    if (onlyUnderscores)
        name.Empty();
}

void MakeValidNameStrict(char* name)
{
    if (!name)
        return;
    for (char* p = name; *p; ++p) {
        if ((p == name && IsDigit(*p)) || !(IsAsciiLetter(*p) || IsDigit(*p) || *p == '_'))
            *p = '_';
    }
}

int IsStrictName(const char* text)
{
    if (!text || !(IsAsciiLetter(*text) || *text == '_'))
        return 0;
    // The first character is known not to be the terminator, so text + 1 still lies within the
    // string.
    for (const char* p = text + 1; *p; ++p) {
        if (!(IsAsciiLetter(*p) || IsDigit(*p) || *p == '_'))
            return 0;
    }
    return 1;
}

void GetTempFolder(char* buffer, int length)
{
    if (!buffer || length <= 0)
        return;
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    std::string folder;
    // TMP goes before TEMP, and a variable that names no existing folder is passed over.
    for (const char* variable : {"TMP", "TEMP"}) {
        const char* value = std::getenv(variable);
        if (value && IsFolder(WithoutTrailingSeparator(value))) {
            folder = WithoutTrailingSeparator(value);
            break;
        }
    }
    if (folder.empty()) {
        const std::string temp = WithoutTrailingSeparator(windows) + "/temp";
        folder = IsFolder(temp) ? temp : WithoutTrailingSeparator(windows);
    }
    // Trailing separators were stripped above, so one is added here, except for the root "/",
    // which already ends in it.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    // Cut to the buffer, but always terminated.
    const std::size_t copied = std::min<std::size_t>(folder.size(), length - 1);
    std::memcpy(buffer, folder.data(), copied);
    buffer[copied] = 0;
}
