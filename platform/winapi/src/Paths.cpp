/*
 * Maps path names written with either separator and in any letter case to names on a
 * case-sensitive file system, and finds the configuration and install folders. ResolvePath asks
 * the disk first and turns to the shared FolderNameIndex only for components missing as written.
 * The install folder is worked out once and kept, but an override set for tests takes precedence
 * at each call.
 */
#include "internal/FolderNameIndex.h"

#include <unistd.h>

#include <platform/Paths.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>

namespace platform {

namespace {

// lstat does not follow links, so a link counts as existing even if its target is gone.
bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool HasDriveLetter(const std::string& path)
{
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::string& InstallOverride()
{
    static std::string folder;
    return folder;
}

std::string HomeFolder()
{
    const char* home = getenv("HOME");
    return home && *home ? home : "/";
}

} // namespace

std::string ToSlashes(const char* path)
{
    std::string result = path ? path : "";
    for (char& c : result)
        if (c == '\\')
            c = '/';
    return result;
}

// If "/data/maps" exists, "/Data/Maps/new.txt" becomes "/data/maps/new.txt": the folders are
// matched, and the unmatched name stays as written, so a new file lands in the existing folder.
// Paths with a drive letter are returned unresolved.
std::string ResolvePath(const char* path)
{
    std::string written = ToSlashes(path);
    if (written.empty() || Exists(written) || HasDriveLetter(written))
        return written;

    // Walk the path, keeping each component that exists as written and replacing the others by
    // their case-insensitive match; the rest stays as written once nothing matches.
    std::string result;
    size_t pos = 0;
    if (written[0] == '/') {
        result = "/";
        pos = written.find_first_not_of('/');
        if (pos == std::string::npos)
            return written;
    }
    while (pos < written.size()) {
        size_t end = written.find('/', pos);
        if (end == std::string::npos)
            end = written.size();
        const std::string name = written.substr(pos, end - pos);
        const std::string folder = result;
        std::string candidate = folder + name;
        // "." and ".." are navigation, not stored names, so they skip the lookup.
        if (!name.empty() && name != "." && name != ".." && !Exists(candidate)) {
            const std::string match = internal::FolderNameIndex::Shared().FindNoCase(folder, name);
            if (match.empty())
                return folder + written.substr(pos);
            candidate = folder + match;
        }
        result = candidate;
        if (end < written.size())
            result += '/';
        // Skips repeated slashes, so they collapse into one.
        pos = written.find_first_not_of('/', end);
        if (pos == std::string::npos)
            break;
    }
    return result;
}

std::string ConfigFolder()
{
    const char* config = getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored in favour of ".config" in the home folder.
    std::string base = config && *config == '/' ? config : HomeFolder() + "/.config";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/Nodara";
}

void SetInstallFolderForTests(const std::string& folder)
{
    InstallOverride() = folder;
}

std::string InstallFolder()
{
    // Checked before the cached value, so an override works even after the first call, and an
    // empty one restores the real folder.
    if (!InstallOverride().empty())
        return InstallOverride();
    // The program's file stays where it was started from: asked once, not at each settings read.
    static const std::string folder = [] {
        char buffer[4096];
        const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n <= 0)
            return std::string("/");
        // readlink writes no terminator, so the length must come from n.
        std::string exe(buffer, static_cast<size_t>(n));
        auto slash = exe.rfind('/'); // the program's folder (bin/)
        if (slash == std::string::npos || slash == 0)
            return std::string("/");
        exe.resize(slash);
        slash = exe.rfind('/');
        if (slash == std::string::npos || slash == 0)
            return std::string("/");
        // The second cut leaves the parent of the program's folder: "/opt/app/bin/tool" gives
        // "/opt/app".
        exe.resize(slash);
        return exe;
    }();
    return folder;
}

} // namespace platform
