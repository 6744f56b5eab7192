/*
 * Maps CSIDL folder numbers to XDG directories and runs shell copy, move, rename and delete
 * requests on the local file system. Folder queries meet in FolderFor; SHGetFolderPathA adds the
 * length check, the existence check and optional creation, and SHGetSpecialFolderPathA wraps it.
 * RunShellFileOperation turns its lists and wildcards into a flat source list before it changes
 * anything, then works item by item and returns at the first error, so earlier items stay done.
 * Deletes that allow undo go through MoveToTrash. Errno values are turned into Win32 codes before
 * they reach the caller.
 */
#include "FileOperationSeam.h"
#include "internal/FileUtil.h"

#include <fcntl.h>
#include <fileapi.h>
#include <shlobj.h>
#include <unistd.h>

#include <platform/Paths.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// An unset or empty HOME gives "/", so callers can append to the result without a check.
std::string Home()
{
    const char* home = getenv("HOME");
    return home && *home ? home : "/";
}

// The fallback is appended to Home() as it stands, so it must begin with a slash.
std::string XdgBase(const char* variable, const char* fallback)
{
    const char* value = getenv(variable);
    // A relative value is ignored, as the XDG base directory rules ask; the fallback is used
    // instead.
    if (value && *value == '/')
        return value;
    return Home() + fallback;
}

// A folder named in user-dirs.dirs ("XDG_DOCUMENTS_DIR=\"$HOME/Documents\""), else the default.
std::string UserDir(const char* key, const char* fallback)
{
    std::string text;
    const std::string file = XdgBase("XDG_CONFIG_HOME", "/.config") + "/user-dirs.dirs";
    if (platform::internal::ReadWholeFile(file, text)) {
        size_t pos = 0;
        // The first line for the key that yields an absolute path wins. A last line without a
        // newline is still read: end becomes the text size, and pos one past it ends the loop.
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(pos, end - pos);
            pos = end + 1;
            const std::string prefix = std::string(key) + "=";
            // Matches at position 0 alone, so lines that start with "#" or a blank are passed
            // over.
            if (line.rfind(prefix, 0) != 0)
                continue;
            std::string value = line.substr(prefix.size());
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            // "$HOME" is five characters: with HOME=/home/u, "$HOME/Music" becomes "/home/u" plus
            // "/Music".
            if (value.rfind("$HOME", 0) == 0)
                value = Home() + value.substr(5);
            // A value that is still relative is dropped and the search goes on with the next line.
            if (!value.empty() && value[0] == '/')
                return value;
        }
    }
    // The slash is added here, so this fallback is a bare name, unlike the one XdgBase takes.
    return Home() + "/" + fallback;
}

// Expects the number without its flag bits. The path is set only when the result is true; a number
// with no counterpart here gives false.
bool FolderFor(int csidl, std::string& path)
{
    const std::string data = XdgBase("XDG_DATA_HOME", "/.local/share");
    switch (csidl) {
    // Roaming and local data share one folder, so a file saved under one is found under the other.
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
        path = data;
        return true;
    case CSIDL_COMMON_APPDATA: {
        const std::string shared = platform::InstallFolder() + "/share";
        struct stat st;
        // The shared folder counts only if it already exists as a directory; otherwise the user's
        // own data folder stands in for it.
        path = stat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? shared : data;
        return true;
    }
    case CSIDL_PERSONAL:
    case CSIDL_COMMON_DOCUMENTS:
        path = UserDir("XDG_DOCUMENTS_DIR", "Documents");
        return true;
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        path = UserDir("XDG_DESKTOP_DIR", "Desktop");
        return true;
    case CSIDL_TEMPLATES:
    case CSIDL_COMMON_TEMPLATES:
        path = UserDir("XDG_TEMPLATES_DIR", "Templates");
        return true;
    case CSIDL_MYMUSIC:
        path = UserDir("XDG_MUSIC_DIR", "Music");
        return true;
    case CSIDL_MYPICTURES:
        path = UserDir("XDG_PICTURES_DIR", "Pictures");
        return true;
    case CSIDL_MYVIDEO:
        path = UserDir("XDG_VIDEOS_DIR", "Videos");
        return true;
    case CSIDL_FONTS:
        path = data + "/fonts";
        return true;
    case CSIDL_INTERNET_CACHE:
        path = XdgBase("XDG_CACHE_HOME", "/.cache");
        return true;
    case CSIDL_PROFILE:
        path = Home();
        return true;
    case CSIDL_PROGRAM_FILES:
    case CSIDL_PROGRAM_FILES_COMMON:
    case CSIDL_WINDOWS:
    case CSIDL_SYSTEM:
        path = platform::InstallFolder();
        return true;
    default:
        return false;
    }
}

// stat follows links, so a link to a directory counts as a folder and a dangling link does not.
bool IsShellFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads strings laid end to end and closed by an empty one. The list must end in two nulls, since
// nothing else stops the walk; a null pointer gives no items.
std::vector<std::string> List(LPCSTR list)
{
    std::vector<std::string> items;
    if (!list)
        return items;
    // For "ab\0c\0\0" p moves by 3 to "c", then by 2 to the closing null.
    for (const char* p = list; *p; p += std::strlen(p) + 1)
        items.push_back(platform::ResolvePath(p));
    return items;
}

// Sources with wildcards in their last part expand to the matching entries.
std::vector<std::string> Expand(const std::string& source)
{
    const auto slash = source.rfind('/');
    const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
    // A source without wildcards is returned unchecked; RunShellFileOperation tests later whether
    // it exists.
    if (name.find_first_of("*?") == std::string::npos)
        return {source};
    std::vector<std::string> matches;
    const std::string folder = slash == std::string::npos ? "" : source.substr(0, slash + 1);
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(source.c_str(), &data);
    // A pattern without matches adds no sources, which is an error only if the whole list ends up
    // empty.
    if (find == INVALID_HANDLE_VALUE)
        return matches;
    do {
        // Without this test a delete of "*" would also take in the folder itself and its parent.
        if (std::strcmp(data.cFileName, ".") != 0 && std::strcmp(data.cFileName, "..") != 0)
            matches.push_back(folder + data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return matches;
}

DWORD ErrorOf(const std::error_code& ec)
{
    return ec ? platform::internal::ErrnoToError(ec.value()) : ERROR_SUCCESS;
}

// A path as the trash's info files store it: bytes outside a URL's unreserved set escaped.
std::string EscapeTrashPath(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: isalnum needs a non-negative value and the shift below must stay
    // within 0 to 15. A space (0x20) becomes "%20", and the UTF-8 bytes C3 A9 become "%C3%A9".
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-_.~!$&'()*+,;=:@", c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

/// Moves an item to the desktop's trash in the user's data folder, with the info file that lets
/// the file manager put it back. Nothing is deleted when the trash cannot take it.
DWORD MoveToTrash(const std::string& source)
{
    namespace fs = std::filesystem;
    const fs::path trash = fs::path(XdgBase("XDG_DATA_HOME", "/.local/share")) / "Trash";
    std::error_code ec;
    // Permissions are set just when the folder is newly made; an existing trash keeps its own. A
    // failure here is cleared, because the next two calls show whether the trash is usable.
    if (!fs::exists(trash, ec) && fs::create_directories(trash, ec))
        fs::permissions(trash, fs::perms::owner_all, fs::perm_options::replace, ec);
    ec.clear();
    fs::create_directories(trash / "files", ec);
    if (!ec)
        fs::create_directories(trash / "info", ec);
    if (ec)
        return ErrorOf(ec);
    // The path is made absolute and tidied as text, without following links, so a link is trashed
    // as itself and not as its target.
    const fs::path absolute = fs::absolute(source, ec).lexically_normal();
    std::string name = absolute.filename().string();
    // A path with a trailing slash has an empty file name: "/home/u/dir/" takes "dir" from its
    // parent path.
    if (name.empty())
        name = absolute.parent_path().filename().string();
    const std::string stem = fs::path(name).stem().string();
    const std::string ext = fs::path(name).extension().string();

    char date[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string info = "[Trash Info]\nPath=" + EscapeTrashPath(absolute.string())
                             + "\nDeletionDate=" + date + "\n";

    // The info file, made exclusively, claims the name; the item follows under it.
    for (int n = 1; n < 10000; ++n) {
        // "report.txt" is tried first as it is, then as "report.2.txt", "report.3.txt" and so on.
        const std::string candidate =
            n == 1 ? name : (stem.empty() ? name : stem) + "." + std::to_string(n) + ext;
        const fs::path infoPath = trash / "info" / (candidate + ".trashinfo");
        // With O_EXCL the open fails with EEXIST if the name is taken, even by another process at
        // the same moment, so two items cannot get the same info file.
        const int fd = open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return platform::internal::ErrnoToError(errno);
        }
        const bool written = write(fd, info.data(), info.size()) == (ssize_t)info.size();
        const bool closed = close(fd) == 0;
        const fs::path target = trash / "files" / candidate;
        // An item may lie in "files" without an info file; its name is then given up and the next
        // one tried. symlink_status makes a dangling link count as taken too.
        if (!written || !closed || fs::exists(fs::symlink_status(target, ec))) {
            fs::remove(infoPath, ec);
            if (!written || !closed)
                return ERROR_WRITE_FAULT;
            continue;
        }
        ec.clear();
        fs::rename(absolute, target, ec);
        // A rename cannot cross file systems and reports EXDEV; other errors skip the copy and go
        // to the clean-up below.
        if (ec && ec.value() == EXDEV) {
            // Another file system: a copy in the home trash, then the original goes.
            ec.clear();
            fs::copy(absolute, target,
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
            if (!ec) {
                // If removing the original fails, the error is returned but the info file stays,
                // because it describes a complete copy.
                fs::remove_all(absolute, ec); // the copy in the trash stays whole either way
                return ErrorOf(ec);
            }
            // A half-made copy is removed with a separate error code, so that the copy's own error
            // is the one returned.
            std::error_code ignored;
            fs::remove_all(target, ignored);
        }
        if (ec) {
            std::error_code ignored;
            // Frees the claimed name; otherwise the trash would list an item that is not there.
            fs::remove(infoPath, ignored);
            return ErrorOf(ec);
        }
        return ERROR_SUCCESS;
    }
    return ERROR_FILE_EXISTS;
}

} // namespace

HRESULT SHGetFolderPathA(HWND, int csidl, HANDLE, DWORD, LPSTR pszPath)
{
    if (!pszPath)
        return E_INVALIDARG;
    // Emptied first, so a failed call leaves an empty string in the buffer.
    pszPath[0] = 0;
    std::string path;
    if (!FolderFor(csidl & ~CSIDL_FLAG_MASK, path))
        return E_INVALIDARG;
    // The caller's buffer must hold MAX_PATH characters; a path of MAX_PATH - 1 plus its null just
    // fits.
    if (path.size() >= MAX_PATH)
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    // Copied before the existence check, so the caller has the path even when the result is
    // S_FALSE or creation fails.
    std::memcpy(pszPath, path.c_str(), path.size() + 1);
    if (IsShellFolder(path))
        return S_OK;
    if (csidl & CSIDL_FLAG_CREATE) {
        if (!platform::internal::MakeFolders(path))
            return HRESULT_FROM_WIN32(platform::internal::ErrnoToError(errno));
        return S_OK;
    }
    // The folder is known but does not exist, and creation was not asked for.
    return S_FALSE;
}

BOOL SHGetSpecialFolderPathA(HWND hwnd, LPSTR pszPath, int csidl, BOOL fCreate)
{
    const HRESULT hr =
        SHGetFolderPathA(hwnd, csidl | (fCreate ? CSIDL_FLAG_CREATE : 0), nullptr, 0, pszPath);
    // S_FALSE would pass a SUCCEEDED test, so the comparison is with S_OK: a folder that does not
    // exist gives FALSE, though the buffer holds its path.
    return hr == S_OK;
}

// Returns a Win32 error code, not an HRESULT. Missing parents are made too, and the resolved path
// must be absolute.
int SHCreateDirectoryExA(HWND, LPCSTR pszPath, const SECURITY_ATTRIBUTES*)
{
    if (!pszPath || !*pszPath)
        return ERROR_BAD_PATHNAME;
    const std::string path = platform::ResolvePath(pszPath);
    if (path.empty() || path[0] != '/')
        return ERROR_BAD_PATHNAME;
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? ERROR_ALREADY_EXISTS : ERROR_FILE_EXISTS;
    // ENOTDIR means that a parent in the path is a file, which is reported as a path not found.
    if (!platform::internal::MakeFolders(path))
        return static_cast<int>(errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                 : platform::internal::ErrnoToError(errno));
    return ERROR_SUCCESS;
}

int platform::internal::RunShellFileOperation(LPSHFILEOPSTRUCTA op, const FileOperationStep& step)
{
    namespace fs = std::filesystem;
    if (!op || !op->pFrom)
        return ERROR_INVALID_PARAMETER;
    op->fAnyOperationsAborted = FALSE;
    // Wildcards are expanded before the first change, so files made or removed by the operation
    // cannot alter the list.
    std::vector<std::string> sources;
    for (const auto& item : List(op->pFrom))
        for (auto& match : Expand(item))
            sources.push_back(std::move(match));
    const std::vector<std::string> targets = List(op->pTo);
    if (sources.empty())
        return ERROR_FILE_NOT_FOUND;
    if (op->wFunc != FO_DELETE && targets.empty())
        return ERROR_INVALID_PARAMETER;
    // Targets pair up with sources only when the counts match after expansion; otherwise the first
    // target serves for every source.
    const bool multi = (op->fFlags & FOF_MULTIDESTFILES) && targets.size() == sources.size();
    for (size_t i = 0; i < sources.size(); ++i) {
        const std::string& source = sources[i];
        // Called before the item is touched, with an index from 0; for three sources the calls
        // carry 0, 1, 2 and, after the loop, 3 with an empty source.
        if (step)
            step(source, i, sources.size());
        std::error_code ec;
        // Looks at the link itself, so a dangling link can still be deleted or moved.
        if (!fs::exists(fs::symlink_status(source, ec)))
            return ERROR_FILE_NOT_FOUND;
        // The flag matters for deletes alone: folders are skipped without an error.
        if ((op->fFlags & FOF_FILESONLY) && fs::is_directory(source, ec) && op->wFunc == FO_DELETE)
            continue;
        if (op->wFunc == FO_DELETE && (op->fFlags & FOF_ALLOWUNDO)) {
            if (const DWORD error = MoveToTrash(source))
                return static_cast<int>(error);
            continue;
        }
        if (op->wFunc == FO_DELETE) {
            // Takes folders with their contents; a link is removed without following it.
            fs::remove_all(source, ec);
            if (ec)
                return static_cast<int>(ErrorOf(ec));
            continue;
        }
        std::string target = multi ? targets[i] : targets[0];
        // Copying or moving onto a folder puts the item into it.
        if (op->wFunc != FO_RENAME && !multi && (sources.size() > 1 || IsShellFolder(target)))
            target += "/" + fs::path(source).filename().string();
        // Stops an item from being copied or moved onto itself. A target that does not exist yet
        // makes this false and sets ec, hence the clear below.
        if (fs::equivalent(source, target, ec))
            return ERROR_INVALID_PARAMETER;
        ec.clear();
        if (op->wFunc == FO_COPY) {
            fs::create_directories(fs::path(target).parent_path(), ec);
            // The result of making the parents is dropped, because the copy that follows fails by
            // itself if they are missing.
            ec.clear();
            fs::copy(source, target,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        } else {
            // A rename does not replace an existing target, whereas a move of a file asks for
            // replacement.
            if (op->wFunc == FO_RENAME && fs::exists(target, ec))
                return ERROR_ALREADY_EXISTS;
            ec.clear();
            if (op->wFunc == FO_MOVE)
                fs::create_directories(fs::path(target).parent_path(), ec);
            ec.clear();
            // Folders go straight to rename; files try MoveFileExA first and come here only if it
            // fails. When it succeeds, ec is still clear from the line above.
            if (IsShellFolder(source)
                || !MoveFileExA(source.c_str(), target.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
                fs::rename(source, target, ec);
                if (ec && ec.value() == EXDEV) {
                    ec.clear();
                    fs::copy(source, target, fs::copy_options::recursive, ec);
                    // The source is removed only after a complete copy, so a failed copy leaves it
                    // in place.
                    if (!ec)
                        fs::remove_all(source, ec);
                }
            }
        }
        if (ec)
            return static_cast<int>(ErrorOf(ec));
    }
    if (step)
        step({}, sources.size(), sources.size());
    return 0;
}

BOOL IsUserAnAdmin()
{
    // Goes by the effective user id, so a program started through sudo counts as an administrator.
    return geteuid() == 0 ? TRUE : FALSE;
}
