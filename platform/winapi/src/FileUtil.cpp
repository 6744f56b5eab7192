/*
 * Gives the file code its common helpers: errno to Windows error translation, whole-file reads and
 * writes, folder creation, caseless comparison and conversion of 1252 text to UTF-8. Functions
 * that return a DWORD pass their errno through ErrnoToError, while ReadWholeFile and MakeFolders
 * return false and leave the cause in errno, so a caller must read it before its next system call.
 * No state is kept between calls, though WriteFileAtomically briefly changes the process umask.
 */
#include "internal/FileUtil.h"

#include <fcntl.h>
#include <unistd.h>
#include <winerror.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::internal {

namespace {

// The 1252 code points of 0x80..0x9F; the rest of the upper half is Latin-1.
const char16_t k1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes one to three bytes, which covers code points up to U+FFFF; the only caller passes table
// entries and single bytes. 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".", so the result can always be passed to
// stat or open.
std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

DWORD ErrnoToError(int err)
{
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case EBUSY:
    case ETXTBSY:
        return ERROR_BUSY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EAGAIN:
        return ERROR_LOCK_VIOLATION;
    case EIO:
        return ERROR_GEN_FAILURE;
    case EINVAL:
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

// ENOENT does not tell a missing file from a missing folder, which Windows reports apart. For
// "a/b" the result is ERROR_PATH_NOT_FOUND if "a" is absent or no folder, and ERROR_FILE_NOT_FOUND
// if only "b" is absent.
DWORD MissingPathError(int err, const std::string& path)
{
    if (err == ENOENT) {
        struct stat st;
        const std::string folder = FolderOf(path);
        if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return ERROR_PATH_NOT_FOUND;
    }
    return ErrnoToError(err);
}

// Writes a temporary file beside the target and renames it over the target, so a reader sees the
// old content or the new, never a part. The same folder matters because rename cannot cross file
// systems.
DWORD WriteFileAtomically(const std::string& path, const std::string& data, unsigned mode)
{
    const std::string folder = FolderOf(path);
    std::string tmp = path + ".XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0)
        return ErrnoToError(errno);
    struct stat old;
    // mkstemp creates the file with mode 0600, so the replaced file's permissions are copied over;
    // 07777 leaves out the file type bits.
    if (stat(path.c_str(), &old) == 0) {
        fchmod(fd, old.st_mode & 07777);
    } else {
        // The umask can only be read by setting it, so it is put back at once. Mode 0666 with mask
        // 022 gives 0644.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, mode & ~mask);
    }
    int err = 0;
    const char* p = data.data();
    size_t left = data.size();
    // write may take fewer bytes than offered, so the loop goes on from where it stopped; an
    // interrupted call is repeated.
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the name pointing at an
    // incomplete file.
    if (!err && fsync(fd) != 0)
        err = errno;
    // Closed even after an error, but the first error is the one reported.
    if (close(fd) != 0 && !err)
        err = errno;
    if (!err && rename(tmp.c_str(), path.c_str()) != 0)
        err = errno;
    if (err) {
        unlink(tmp.c_str());
        return ErrnoToError(err);
    }
    // The rename itself must reach the disk before a later change counts as committed.
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failures here are not reported, since the new content is already in place under its name.
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return ERROR_SUCCESS;
}

// Replaces the content of data. After a failed read, data may hold the part read so far.
bool ReadWholeFile(const std::string& path, std::string& data)
{
    data.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // close can overwrite errno, so the read error is saved across it.
            const int err = errno;
            close(fd);
            errno = err;
            return false;
        }
        if (n == 0)
            break;
        data.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

// Creates missing parents first by calling itself on the path before the last name. An existing
// folder or an empty path counts as success.
bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return true;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    // Trailing slashes are skipped before the parent is looked for: "a/b//" has its last name at
    // "b" and so the parent "a". A path of slashes alone has no parent.
    const auto slash = path.find_last_not_of('/') == std::string::npos
                           ? std::string::npos
                           : path.rfind('/', path.find_last_not_of('/'));
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash)))
        return false;
    // EEXIST is accepted because another process may have made the folder since the stat above.
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        return false;
    return true;
}

// Folds only A to Z, so other UTF-8 letters must match exactly. Bytes compare as unsigned, and a
// shorter text sorts before a longer one it begins: "File" against "file2" gives -1.
int CompareNoCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

bool IsValidUtf8(const std::string& text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        size_t len;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence would run past the end, so the text stops inside a character.
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Refuses overlong forms (C0 80 decodes to 0, which needs one byte), surrogates and values
        // above U+10FFFF.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)
            || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// Valid UTF-8, plain ASCII included, comes back unchanged. One invalid sequence makes the whole
// text count as 1252, where E9 becomes C3 A9.
std::string ToUtf8From1252IfNeeded(const std::string& text)
{
    if (IsValidUtf8(text))
        return text;
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else if (c < 0xA0)
            AppendUtf8(out, k1252High[c - 0x80]);
        else
            AppendUtf8(out, c);
    }
    return out;
}

} // namespace platform::internal
