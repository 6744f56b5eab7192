/*
 * Implements Windows shell path and string calls, and the C runtime's path splitting and joining,
 * as text work on top of a POSIX file system. Input may use either separator, and paths that are
 * rebuilt come out with "/". RootLength and Canonical decide what counts as a root and how dots
 * resolve, and the combining, comparing and relative-path calls build on them. The disk is
 * consulted just to test existence or folder type, after platform::ResolvePath has mapped the
 * name. Calls that edit a path in place get no buffer size, so callers must pass MAX_PATH
 * characters wherever the text can grow.
 */
#include "internal/FileUtil.h"

#include <shlwapi.h>
#include <sysinfoapi.h>

#include <platform/Paths.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool IsSep(char c)
{
    return c == '/' || c == '\\';
}

// The tests run in order, so p[1] is read only once p[0] is known to be a letter; an empty string
// stops at its terminator. The cast is needed because isalpha is undefined for negative char
// values.
bool HasDrive(const char* p)
{
    return p && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
}

// Length of the root at the start of p: "/", "C:/", "C:" or 0 for a relative path.
size_t RootLength(const std::string& p)
{
    // The drive is tested before the plain separator. "C:/x" gives 3 and "C:x" gives 2, so the
    // separator belongs to the root only when it is really there.
    if (HasDrive(p.c_str()))
        return p.size() > 2 && IsSep(p[2]) ? 3 : 2;
    return !p.empty() && IsSep(p[0]) ? 1 : 0;
}

// The size counts the terminator, so at most size - 1 characters fit: 259 for a MAX_PATH of 260.
bool Fits(const std::string& s, size_t size = MAX_PATH)
{
    return s.size() < size;
}

// Copies all or nothing: when the text does not fit, the output keeps its old content, and callers
// that promise an empty buffer on failure must clear it themselves.
bool Store(LPSTR out, const std::string& s, size_t size = MAX_PATH)
{
    if (!out || !Fits(s, size))
        return false;
    std::memcpy(out, s.c_str(), s.size() + 1);
    return true;
}

// "." and ".." parts resolved by text alone; ".." above a root is dropped, at the start of a
// relative path kept.
std::string Canonical(const std::string& input)
{
    // Converting first lets the loop below search for "/" alone.
    const std::string path = platform::ToSlashes(input.c_str());
    const size_t root = RootLength(path);
    std::vector<std::string> parts;
    size_t pos = root;
    // The "<=" lets a last, empty part through after a trailing slash; pos then becomes size + 1
    // and ends the loop.
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(pos, end - pos);
        if (part == "..") {
            // A ".." cancels the part before it unless that part is itself a kept "..". So
            // "a/../../b" becomes "../b": the first ".." removes "a", the second finds nothing to
            // remove and stays because there is no root. With a root, "/../b" becomes "/b".
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (root == 0)
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = end + 1;
    }
    std::string result = path.substr(0, root);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            result += '/';
        result += parts[i];
    }
    // A trailing slash survives if a part remains, so "a/b/" stays as it is; a bare root already
    // has its own and gets no second one.
    if (!parts.empty() && IsSep(path.back()))
        result += '/';
    // Reached only without a root, for an empty path or one that cancels out, such as "a/..": the
    // answer is then "/".
    if (result.empty())
        result = root ? path.substr(0, root) : "/";
    return result;
}

// Matches "*" and "?" without regard to case and without recursion. Only the latest "*" has to be
// remembered: on a mismatch it takes one more character and matching restarts behind it. With
// "*.txt" and "a.b.txt", the first dot matches but "b" is not "t", so the star grows until it
// covers "a.b".
bool Wild(const char* pattern, const char* name)
{
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?'
                   || std::tolower(static_cast<unsigned char>(*pattern))
                          == std::tolower(static_cast<unsigned char>(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, which match nothing
    // here.
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

// Empty parts are skipped, so doubled, leading and trailing separators do not add components:
// "//server/share/" gives two.
std::vector<std::string> Components(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char c : path) {
        if (IsSep(c)) {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

} // namespace

// stat follows symbolic links, so a link whose target is gone counts as missing.
BOOL PathFileExistsA(LPCSTR pszPath)
{
    if (!pszPath || !*pszPath)
        return FALSE;
    struct stat st;
    return stat(platform::ResolvePath(pszPath).c_str(), &st) == 0;
}

// A folder gives 0x10 rather than TRUE, so callers must test for nonzero and not compare with
// TRUE.
BOOL PathIsDirectoryA(LPCSTR pszPath)
{
    if (!pszPath || !*pszPath)
        return FALSE;
    struct stat st;
    if (stat(platform::ResolvePath(pszPath).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return FALSE;
    return 0x10; // FILE_ATTRIBUTE_DIRECTORY
}

// Joins folder and file and resolves the dots: "C:/dir" with "../x" becomes "C:/x". Both inputs
// are copied into strings before the result is written, so pszDest may be the same buffer as
// pszDir. On failure pszDest is emptied, provided it is not null.
LPSTR PathCombineA(LPSTR pszDest, LPCSTR pszDir, LPCSTR pszFile)
{
    if (!pszDest)
        return nullptr;
    if ((!pszDir || !*pszDir) && (!pszFile || !*pszFile)) {
        pszDest[0] = 0;
        return nullptr;
    }
    std::string combined;
    const std::string dir = pszDir ? pszDir : "";
    const std::string file = pszFile ? pszFile : "";
    // A file with a root of its own replaces the folder entirely, and "C:x" counts as such since
    // its root length is 2.
    if (file.empty())
        combined = dir;
    else if (dir.empty() || RootLength(file) > 0)
        combined = file;
    else
        combined = dir + (IsSep(dir.back()) ? "" : "/") + file;
    const std::string result = Canonical(combined);
    if (!Store(pszDest, result)) {
        pszDest[0] = 0;
        return nullptr;
    }
    return pszDest;
}

BOOL PathAppendA(LPSTR pszPath, LPCSTR pszMore)
{
    if (!pszPath || !pszMore)
        return FALSE;
    // Leading separators are dropped because PathCombineA would otherwise take pszMore for a
    // rooted path and discard pszPath.
    while (IsSep(*pszMore))
        ++pszMore;
    // PathCombineA empties its destination on failure; working in a separate buffer keeps pszPath
    // intact when the result is too long.
    char buffer[MAX_PATH];
    if (!*pszPath) {
        if (!PathCombineA(buffer, nullptr, pszMore))
            return FALSE;
    } else if (!PathCombineA(buffer, pszPath, pszMore)) {
        return FALSE;
    }
    std::strcpy(pszPath, buffer);
    return TRUE;
}

// An empty path becomes "/". If the result does not fit in MAX_PATH, pszBuf is left unchanged.
BOOL PathCanonicalizeA(LPSTR pszBuf, LPCSTR pszPath)
{
    if (!pszBuf || !pszPath)
        return FALSE;
    return Store(pszBuf, Canonical(pszPath)) ? TRUE : FALSE;
}

// Cuts at the last separator behind the root, so "C:/dir/file" becomes "C:/dir" and "C:/file"
// becomes "C:/". A plain "file" becomes empty. FALSE means there was nothing to remove, as for
// "/".
BOOL PathRemoveFileSpecA(LPSTR pszPath)
{
    if (!pszPath || !*pszPath)
        return FALSE;
    const std::string path = pszPath;
    const size_t root = RootLength(path);
    std::string result = path.substr(0, root);
    // The index is compared before it is decremented, which lets the unsigned counter reach root
    // without wrapping.
    for (size_t i = path.size(); i-- > root;) {
        if (IsSep(path[i])) {
            result = path.substr(0, i);
            break;
        }
    }
    if (result == path)
        return FALSE;
    // The result is never longer than the path it came from, so it fits in the caller's buffer.
    std::strcpy(pszPath, platform::ToSlashes(result.c_str()).c_str());
    return TRUE;
}

// A separator counts only if a name follows it, so the last component of "/a/b/" is "b/", with its
// slash. A colon also starts a name: "C:file" gives "file". The pointer leads into the caller's
// string.
LPSTR PathFindFileNameA(LPCSTR pszPath)
{
    if (!pszPath)
        return nullptr;
    const char* name = pszPath;
    for (const char* p = pszPath; *p; ++p)
        if ((IsSep(*p) || *p == ':') && p[1] && !IsSep(p[1]))
            name = p + 1;
    return const_cast<LPSTR>(name);
}

// Returns the last dot of the last component, or the terminator when there is none, never null for
// a valid string. A separator or a space after a dot cancels it, so "dir.x/file" and "a.b c" have
// no extension. The callers below rely on being able to write at the returned place.
LPSTR PathFindExtensionA(LPCSTR pszPath)
{
    if (!pszPath)
        return nullptr;
    const char* dot = nullptr;
    const char* p = pszPath;
    for (; *p; ++p) {
        if (*p == '.')
            dot = p;
        else if (IsSep(*p) || *p == ' ')
            dot = nullptr;
    }
    return const_cast<LPSTR>(dot ? dot : p);
}

// Without an extension this writes a zero over the terminator, which changes nothing.
void PathRemoveExtensionA(LPSTR pszPath)
{
    if (pszPath)
        *PathFindExtensionA(pszPath) = 0;
}

// The new extension must bring its own dot, as none is added. A path without an extension gets
// pszExt appended, because PathFindExtensionA then points to the end.
BOOL PathRenameExtensionA(LPSTR pszPath, LPCSTR pszExt)
{
    if (!pszPath || !pszExt)
        return FALSE;
    char* ext = PathFindExtensionA(pszPath);
    if (static_cast<size_t>(ext - pszPath) + std::strlen(pszExt) >= MAX_PATH)
        return FALSE;
    std::strcpy(ext, pszExt);
    return TRUE;
}

// An existing extension is kept and still counts as success. A null or empty pszExt means ".exe".
BOOL PathAddExtensionA(LPSTR pszPath, LPCSTR pszExt)
{
    if (!pszPath)
        return FALSE;
    if (*PathFindExtensionA(pszPath))
        return TRUE;
    const char* ext = pszExt && *pszExt ? pszExt : ".exe";
    if (std::strlen(pszPath) + std::strlen(ext) >= MAX_PATH)
        return FALSE;
    std::strcat(pszPath, ext);
    return TRUE;
}

// Returns the position of the terminator, so callers can append there directly. Null means that
// the separator and the terminator would not both fit in MAX_PATH.
LPSTR PathAddBackslashA(LPSTR pszPath)
{
    if (!pszPath)
        return nullptr;
    const size_t length = std::strlen(pszPath);
    if (length && IsSep(pszPath[length - 1]))
        return pszPath + length;
    if (length + 1 >= MAX_PATH)
        return nullptr;
    pszPath[length] = '/';
    pszPath[length + 1] = 0;
    return pszPath + length + 1;
}

// The result tells what happened: it points to the terminator if a separator was removed,
// otherwise to the last character. Roots keep theirs, since "C:" and "C:/" are different places.
LPSTR PathRemoveBackslashA(LPSTR pszPath)
{
    if (!pszPath)
        return nullptr;
    const size_t length = std::strlen(pszPath);
    if (length == 0)
        return pszPath;
    if (IsSep(pszPath[length - 1]) && !PathIsRootA(pszPath)) {
        pszPath[length - 1] = 0;
        return pszPath + length - 1;
    }
    return pszPath + length - 1;
}

// "C:file" counts as not relative, because a drive is enough here even with no separator behind
// it.
BOOL PathIsRelativeA(LPCSTR pszPath)
{
    if (!pszPath || !*pszPath)
        return TRUE;
    return !(IsSep(pszPath[0]) || HasDrive(pszPath));
}

BOOL PathIsRootA(LPCSTR pszPath)
{
    if (!pszPath || !*pszPath)
        return FALSE;
    if (IsSep(pszPath[0]) && !pszPath[1])
        return TRUE;
    if (HasDrive(pszPath) && IsSep(pszPath[2]) && !pszPath[3])
        return TRUE;
    // "\\\\server\\share" is the root of a network share.
    if (IsSep(pszPath[0]) && IsSep(pszPath[1]))
        return Components(pszPath).size() <= 2;
    return FALSE;
}

void PathStripPathA(LPSTR pszPath)
{
    if (!pszPath)
        return;
    const char* name = PathFindFileNameA(pszPath);
    // Source and target overlap in the same buffer, hence memmove; the extra character carries the
    // terminator along.
    if (name != pszPath)
        std::memmove(pszPath, name, std::strlen(name) + 1);
}

// A relative path has no root: it is emptied and FALSE is returned.
BOOL PathStripToRootA(LPSTR pszPath)
{
    if (!pszPath)
        return FALSE;
    const std::string path = pszPath;
    const size_t root = RootLength(path);
    if (root == 0) {
        pszPath[0] = 0;
        return FALSE;
    }
    std::strcpy(pszPath, platform::ToSlashes(path.substr(0, root).c_str()).c_str());
    return TRUE;
}

// Builds the way from one path to the other. From the file "C:/a/b/f.txt" to "C:/a/c/g.txt", the
// folders are a, b against a, c, g.txt; one is common, so one step up gives "../c/g.txt". Both
// paths need the same root, compared ignoring case.
BOOL PathRelativePathToA(LPSTR pszPath, LPCSTR pszFrom, DWORD dwAttrFrom, LPCSTR pszTo,
                         DWORD dwAttrTo)
{
    if (!pszPath || !pszFrom || !pszTo)
        return FALSE;
    // Emptied first so that the early failures leave an empty result. The inputs must therefore be
    // in other buffers than the output.
    pszPath[0] = 0;
    const std::string from = Canonical(pszFrom);
    const std::string to = Canonical(pszTo);
    const size_t rootFrom = RootLength(from);
    const size_t rootTo = RootLength(to);
    if (!rootFrom || !rootTo
        || !platform::internal::EqualNoCase(from.substr(0, rootFrom), to.substr(0, rootTo)))
        return FALSE;
    auto fromParts = Components(from.substr(rootFrom));
    const auto toParts = Components(to.substr(rootTo));
    if (!(dwAttrFrom & 0x10) && !fromParts.empty()) // a file: relative to its folder
        fromParts.pop_back();
    size_t common = 0;
    while (common < fromParts.size() && common < toParts.size()
           && platform::internal::EqualNoCase(fromParts[common], toParts[common]))
        ++common;
    std::string result;
    for (size_t i = common; i < fromParts.size(); ++i)
        result += result.empty() ? ".." : "/..";
    // With no step up the result starts with ".", so a target in the same folder reads "./g.txt".
    if (result.empty())
        result = ".";
    for (size_t i = common; i < toParts.size(); ++i)
        result += "/" + toParts[i];
    if ((dwAttrTo & 0x10) && common == toParts.size() && result == ".")
        result = ".";
    return Store(pszPath, result) ? TRUE : FALSE;
}

// Shortens a path to cchMax - 1 characters, keeping the file name if possible. With cchMax 15
// there is room for 14: "C:/folder/sub/name.txt" keeps "/name.txt" (9) and three dots, which
// leaves 2 for the start, giving "C:.../name.txt".
BOOL PathCompactPathExA(LPSTR pszOut, LPCSTR pszSrc, UINT cchMax, DWORD)
{
    if (!pszOut || !pszSrc || cchMax == 0)
        return FALSE;
    const std::string src = platform::ToSlashes(pszSrc);
    const size_t room = cchMax - 1;
    std::string result = src;
    if (src.size() > room) {
        const size_t nameAt = static_cast<size_t>(PathFindFileNameA(src.c_str()) - src.c_str());
        const std::string name = src.substr(nameAt);
        const std::string file = nameAt ? src.substr(nameAt - 1) : name; // with its separator
        if (nameAt && file.size() + 3 <= room)
            result = src.substr(0, room - 3 - file.size()) + "..." + file;
        else if (room >= 3)
            result = name.substr(0, room - 3) + "..."; // not even the name fits
        else
            result = std::string(room, '.');
    }
    std::memcpy(pszOut, result.c_str(), result.size() + 1);
    return TRUE;
}

// TRUE only if quotes were added: text without spaces, already quoted or too long for two more
// characters is left alone.
BOOL PathQuoteSpacesA(LPSTR lpsz)
{
    if (!lpsz || !std::strchr(lpsz, ' '))
        return FALSE;
    const size_t length = std::strlen(lpsz);
    if (length >= 2 && lpsz[0] == '"' && lpsz[length - 1] == '"')
        return FALSE;
    if (length + 2 >= MAX_PATH)
        return FALSE;
    // The text is shifted before the quotes are written, or the first one would overwrite its
    // first character. The terminator is not moved along and is set last.
    std::memmove(lpsz + 1, lpsz, length);
    lpsz[0] = '"';
    lpsz[length + 1] = '"';
    lpsz[length + 2] = 0;
    return TRUE;
}

BOOL PathUnquoteSpacesA(LPSTR lpsz)
{
    if (!lpsz)
        return FALSE;
    const size_t length = std::strlen(lpsz);
    // The length test keeps a single quote character from passing as both the opening and the
    // closing one.
    if (length < 2 || lpsz[0] != '"' || lpsz[length - 1] != '"')
        return FALSE;
    std::memmove(lpsz, lpsz + 1, length - 2);
    lpsz[length - 2] = 0;
    return TRUE;
}

BOOL PathIsURLA(LPCSTR pszPath)
{
    if (!pszPath)
        return FALSE;
    // A scheme of two or more characters; one letter before ":" is a drive.
    size_t i = 0;
    if (!std::isalpha(static_cast<unsigned char>(pszPath[0])))
        return FALSE;
    while (std::isalnum(static_cast<unsigned char>(pszPath[i])) || pszPath[i] == '+'
           || pszPath[i] == '-' || pszPath[i] == '.')
        ++i;
    return i >= 2 && pszPath[i] == ':';
}

// Tries the patterns of a list such as "*.txt; *.doc" in turn, with the spaces around each
// removed. Empty entries match nothing.
BOOL PathMatchSpecA(LPCSTR pszFile, LPCSTR pszSpec)
{
    if (!pszFile || !pszSpec)
        return FALSE;
    const std::string specs = pszSpec;
    size_t pos = 0;
    while (pos <= specs.size()) {
        size_t end = specs.find(';', pos);
        if (end == std::string::npos)
            end = specs.size();
        std::string spec = specs.substr(pos, end - pos);
        const auto first = spec.find_first_not_of(' ');
        spec = first == std::string::npos ? "" : spec.substr(first);
        while (!spec.empty() && spec.back() == ' ')
            spec.pop_back();
        // "*.*" has to be handled apart, as Wild would demand a dot and miss names such as
        // "README".
        if (spec == "*.*" || spec == "*")
            return TRUE;
        if (!spec.empty()
            && (Wild(spec.c_str(), pszFile) || Wild(spec.c_str(), PathFindFileNameA(pszFile))))
            return TRUE;
        pos = end + 1;
    }
    return FALSE;
}

int PathCommonPrefixA(LPCSTR pszFile1, LPCSTR pszFile2, LPSTR achPath)
{
    if (achPath)
        achPath[0] = 0;
    if (!pszFile1 || !pszFile2)
        return 0;
    const std::string a = platform::ToSlashes(pszFile1);
    const std::string b = platform::ToSlashes(pszFile2);
    const size_t root = RootLength(a);
    // Different roots share nothing; two relative paths have equal, empty roots and go on.
    if (root != RootLength(b)
        || !platform::internal::EqualNoCase(a.substr(0, root), b.substr(0, root)))
        return 0;
    // Only whole folder names count, compared ignoring case.
    size_t lastEnd = root;
    // Advances both paths together and moves lastEnd only where both finish a name. "C:/dir/one"
    // and "C:/dir/two" share "C:/dir", length 6. For "C:/dir" and "C:/directory" just one name
    // ends at index 6, so only "C:/" remains.
    for (size_t i = root;; ++i) {
        const char ca = i < a.size() ? a[i] : 0;
        const char cb = i < b.size() ? b[i] : 0;
        const bool endA = ca == 0 || ca == '/';
        const bool endB = cb == 0 || cb == '/';
        if (endA && endB) {
            if (i > root)
                lastEnd = i;
            if (ca == 0 || cb == 0)
                break;
            continue;
        }
        if (endA || endB
            || std::tolower(static_cast<unsigned char>(ca))
                   != std::tolower(static_cast<unsigned char>(cb)))
            break;
    }
    const std::string prefix = a.substr(0, lastEnd);
    if (achPath)
        Store(achPath, prefix);
    return static_cast<int>(prefix.size());
}

// Separators are unified before comparing, so "C:\" equals "c:/", while "C:" and "C:/" stay
// different. Two relative paths have no root to share and give FALSE.
BOOL PathIsSameRootA(LPCSTR pszPath1, LPCSTR pszPath2)
{
    if (!pszPath1 || !pszPath2)
        return FALSE;
    const std::string a = pszPath1, b = pszPath2;
    const size_t rootA = RootLength(a), rootB = RootLength(b);
    return rootA && rootB
           && platform::internal::EqualNoCase(platform::ToSlashes(a.substr(0, rootA).c_str()),
                                              platform::ToSlashes(b.substr(0, rootB).c_str()));
}

// Null means that the path has no root; otherwise the pointer leads to the first character behind
// it, which may be the terminator.
LPSTR PathSkipRootA(LPCSTR pszPath)
{
    if (!pszPath)
        return nullptr;
    const size_t root = RootLength(pszPath);
    return root ? const_cast<LPSTR>(pszPath + root) : nullptr;
}

// Finds the first space outside quotes and returns what follows, so a quoted program path may
// contain spaces. Without arguments the result points to the terminator, not to null.
LPSTR PathGetArgsA(LPCSTR pszPath)
{
    if (!pszPath)
        return nullptr;
    bool quoted = false;
    const char* p = pszPath;
    for (; *p; ++p) {
        if (*p == '"')
            quoted = !quoted;
        else if (*p == ' ' && !quoted)
            return const_cast<LPSTR>(p + 1);
    }
    return const_cast<LPSTR>(p);
}

void PathRemoveArgsA(LPSTR pszPath)
{
    if (!pszPath)
        return;
    char* args = PathGetArgsA(pszPath);
    // With no arguments, args[-1] is the last character of the program itself, so it is cut only
    // if it is a space. The first test prevents reading in front of an empty string.
    if (args > pszPath && args[-1] == ' ')
        args[-1] = 0;
}

void PathRemoveBlanksA(LPSTR pszPath)
{
    if (!pszPath)
        return;
    char* start = pszPath;
    while (*start == ' ')
        ++start;
    size_t length = std::strlen(start);
    while (length && start[length - 1] == ' ')
        --length;
    std::memmove(pszPath, start, length);
    pszPath[length] = 0;
}

// A single lowercase letter means the case was chosen on purpose, and the path is left alone;
// otherwise everything is lowered.
BOOL PathMakePrettyA(LPSTR pszPath)
{
    if (!pszPath)
        return FALSE;
    for (const char* p = pszPath; *p; ++p)
        if (std::islower(static_cast<unsigned char>(*p)))
            return FALSE;
    for (char* p = pszPath; *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return TRUE;
}

// Tries "name.txt", then "name (2).txt" up to "name (999).txt", and returns the first that does
// not exist. Nothing is created, so the name is not reserved for the caller. pszFileSpec takes
// precedence over pszShort.
BOOL PathYetAnotherMakeUniqueName(LPSTR pszUniqueName, LPCSTR pszPath, LPCSTR pszShort,
                                  LPCSTR pszFileSpec)
{
    if (!pszUniqueName || !pszPath)
        return FALSE;
    const char* plate = pszFileSpec ? pszFileSpec : pszShort;
    if (!plate)
        return FALSE;
    std::string folder = platform::ToSlashes(pszPath);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::string name = plate;
    // ext points into the string held by name, which must stay unchanged while the loop uses it.
    const char* ext = PathFindExtensionA(name.c_str());
    const std::string stem = name.substr(0, static_cast<size_t>(ext - name.c_str()));
    for (int n = 1; n < 1000; ++n) {
        const std::string candidate =
            folder + (n == 1 ? name : stem + " (" + std::to_string(n) + ")" + ext);
        if (!PathFileExistsA(candidate.c_str()))
            return Store(pszUniqueName, candidate) ? TRUE : FALSE;
    }
    pszUniqueName[0] = 0;
    return FALSE;
}

int StrCmpIA(LPCSTR psz1, LPCSTR psz2)
{
    return platform::internal::CompareNoCase(psz1 ? psz1 : "", psz2 ? psz2 : "");
}

// At most nChar characters of each text are compared; null counts as empty, and a count of zero or
// less means equal.
int StrCmpNIA(LPCSTR psz1, LPCSTR psz2, int nChar)
{
    if (nChar <= 0)
        return 0;
    const std::string a = psz1 ? std::string(psz1).substr(0, static_cast<size_t>(nChar)) : "";
    const std::string b = psz2 ? std::string(psz2).substr(0, static_cast<size_t>(nChar)) : "";
    return platform::internal::CompareNoCase(a, b);
}

LPSTR StrStrIA(LPCSTR pszFirst, LPCSTR pszSrch)
{
    if (!pszFirst || !pszSrch)
        return nullptr;
    const size_t n = std::strlen(pszSrch);
    for (const char* p = pszFirst; *p; ++p)
        if (StrCmpNIA(p, pszSrch, static_cast<int>(n)) == 0)
            return const_cast<LPSTR>(p);
    // An empty search text is found at the start, even in an empty string, where the loop never
    // runs.
    return n == 0 ? const_cast<LPSTR>(pszFirst) : nullptr;
}

LPSTR StrChrA(LPCSTR pszStart, WORD wMatch)
{
    if (!pszStart)
        return nullptr;
    // The cast matters where char is signed: a character above 127 would be negative and never
    // equal the WORD. Searching for zero gives null, since the loop stops at the terminator.
    for (const char* p = pszStart; *p; ++p)
        if (static_cast<unsigned char>(*p) == wMatch)
            return const_cast<LPSTR>(p);
    return nullptr;
}

// pszEnd is exclusive: the search begins with the character before it. Null means the end of the
// string.
LPSTR StrRChrA(LPCSTR pszStart, LPCSTR pszEnd, WORD wMatch)
{
    if (!pszStart)
        return nullptr;
    if (!pszEnd)
        pszEnd = pszStart + std::strlen(pszStart);
    for (const char* p = pszEnd; p-- > pszStart;)
        if (static_cast<unsigned char>(*p) == wMatch)
            return const_cast<LPSTR>(p);
    return nullptr;
}

// The copy belongs to the caller and comes from LocalAlloc, so LocalFree releases it. Null input
// gives an empty copy; null comes back only if allocation fails.
LPSTR StrDupA(LPCSTR pszSrch)
{
    const char* text = pszSrch ? pszSrch : "";
    const size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<LPSTR>(LocalAlloc(LMEM_FIXED, size));
    if (copy)
        std::memcpy(copy, text, size);
    return copy;
}

// Reads an optional sign and digits up to the first other character: "12ab" gives 12, while " 5"
// gives 0 as blanks are not skipped.
int StrToIntA(LPCSTR pszSrc)
{
    if (!pszSrc)
        return 0;
    const char* p = pszSrc;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    // Unsigned arithmetic wraps on overflow, where a signed int would be undefined.
    unsigned value = 0;
    while (*p >= '0' && *p <= '9')
        value = value * 10 + static_cast<unsigned>(*p++ - '0');
    return static_cast<int>(negative ? 0u - value : value);
}

BOOL StrTrimA(LPSTR psz, LPCSTR pszTrimChars)
{
    if (!psz || !pszTrimChars)
        return FALSE;
    const size_t length = std::strlen(psz);
    size_t start = 0, end = length;
    // The bounds keep the terminator away from strchr, which would report it as found in any set.
    while (start < end && std::strchr(pszTrimChars, psz[start]))
        ++start;
    while (end > start && std::strchr(pszTrimChars, psz[end - 1]))
        --end;
    if (start == 0 && end == length)
        return FALSE;
    std::memmove(psz, psz + start, end - start);
    psz[end - start] = 0;
    return TRUE;
}

// Writes sizes below 1024, negative ones included, as plain bytes. The output is cut to cchBuf
// characters including the terminator.
LPSTR StrFormatByteSize64A(LONGLONG qdw, LPSTR pszBuf, UINT cchBuf)
{
    if (!pszBuf || cchBuf == 0)
        return pszBuf;
    char text[64];
    if (qdw < 1024) {
        std::snprintf(text, sizeof text, "%lld bytes", static_cast<long long>(qdw));
    } else {
        static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
        double value = static_cast<double>(qdw) / 1024.0;
        int unit = 0;
        // Stepping up at 1000 instead of 1024 avoids four digits: 1023 KB becomes 0.999 MB and is
        // shown as "0.99 MB". The unit limit is the last index of kUnits.
        while (value >= 1000.0 && unit < 5) {
            value /= 1024.0;
            ++unit;
        }
        // Three significant digits, cut as Windows does: 2047 bytes are "1.99 KB".
        if (value < 10.0)
            std::snprintf(text, sizeof text, "%.2f %s",
                          static_cast<double>(static_cast<long long>(value * 100.0)) / 100.0,
                          kUnits[unit]);
        else if (value < 100.0)
            std::snprintf(text, sizeof text, "%.1f %s",
                          static_cast<double>(static_cast<long long>(value * 10.0)) / 10.0,
                          kUnits[unit]);
        else
            std::snprintf(text, sizeof text, "%lld %s", static_cast<long long>(value),
                          kUnits[unit]);
    }
    std::snprintf(pszBuf, cchBuf, "%s", text);
    return pszBuf;
}

LPSTR StrFormatByteSizeA(DWORD dw, LPSTR pszBuf, UINT cchBuf)
{
    return StrFormatByteSize64A(dw, pszBuf, cchBuf);
}

namespace {

// The four pieces keep their punctuation: "C:/a/b.tar.gz" splits into "C:", "/a/", "b.tar" and
// ".gz". A missing piece is empty.
struct PathParts
{
    std::string drive, dir, fname, ext;
};

PathParts Split(const char* path)
{
    PathParts parts;
    std::string p = path ? path : "";
    if (HasDrive(p.c_str())) {
        parts.drive = p.substr(0, 2);
        p.erase(0, 2);
    }
    size_t slash = std::string::npos;
    for (size_t i = 0; i < p.size(); ++i)
        if (IsSep(p[i]))
            slash = i;
    if (slash != std::string::npos) {
        parts.dir = platform::ToSlashes(p.substr(0, slash + 1).c_str());
        p.erase(0, slash + 1);
    }
    // The folder has already been removed, so a dot in a folder name cannot be mistaken for the
    // extension.
    const size_t dot = p.rfind('.');
    if (dot != std::string::npos) {
        parts.ext = p.substr(dot);
        p.erase(dot);
    }
    parts.fname = p;
    return parts;
}

// A null output means that the caller does not want this piece and counts as success. A value that
// does not fit leaves an empty string, never a shortened one.
bool Put(char* out, size_t size, const std::string& value)
{
    if (!out)
        return true;
    if (value.size() >= size) {
        if (size)
            out[0] = 0;
        return false;
    }
    std::memcpy(out, value.c_str(), value.size() + 1);
    return true;
}

// Adds whatever punctuation is missing: only the first character of drive is used, so "C" and "C:"
// work alike, dir gets a closing slash and ext its dot.
std::string Make(const char* drive, const char* dir, const char* fname, const char* ext)
{
    std::string path;
    if (drive && *drive) {
        path += drive[0];
        path += ':';
    }
    if (dir && *dir) {
        path += platform::ToSlashes(dir);
        if (!IsSep(path.back()))
            path += '/';
    }
    if (fname)
        path += fname;
    if (ext && *ext) {
        if (*ext != '.')
            path += '.';
        path += ext;
    }
    return path;
}

} // namespace

// The results of Put are ignored, so a piece that exceeds its fixed limit simply comes back empty.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext)
{
    const PathParts parts = Split(path);
    Put(drive, _MAX_DRIVE, parts.drive);
    Put(dir, _MAX_DIR, parts.dir);
    Put(fname, _MAX_FNAME, parts.fname);
    Put(ext, _MAX_EXT, parts.ext);
}

errno_t _splitpath_s(const char* path, char* drive, size_t driveSize, char* dir, size_t dirSize,
                     char* fname, size_t fnameSize, char* ext, size_t extSize)
{
    // A wanted output must have a nonzero size, which also allows out[0] to be cleared below.
    if (!path || (drive && !driveSize) || (dir && !dirSize) || (fname && !fnameSize)
        || (ext && !extSize))
        return EINVAL;
    const PathParts parts = Split(path);
    // The chain stops at the first piece that does not fit, so later buffers may still be
    // unwritten when the loop below clears them.
    const bool fits = Put(drive, driveSize, parts.drive) && Put(dir, dirSize, parts.dir)
                      && Put(fname, fnameSize, parts.fname) && Put(ext, extSize, parts.ext);
    if (!fits) {
        // All outputs are emptied when one does not fit.
        for (char* out : {drive, dir, fname, ext})
            if (out)
                out[0] = 0;
        return ERANGE;
    }
    return 0;
}

// The caller's buffer must hold _MAX_PATH characters; a longer result leaves it empty without any
// error.
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext)
{
    if (path)
        Put(path, _MAX_PATH, Make(drive, dir, fname, ext));
}

errno_t _makepath_s(char* path, size_t sizeInCharacters, const char* drive, const char* dir,
                    const char* fname, const char* ext)
{
    if (!path || !sizeInCharacters)
        return EINVAL;
    return Put(path, sizeInCharacters, Make(drive, dir, fname, ext)) ? 0 : ERANGE;
}
