/*
 * Implements the Win32 calls for files, folders, searches, byte locks and file times on top of
 * Linux system calls. CreateFileA resolves the path, opens a descriptor, checks and marks the
 * share mode, and wraps the result in a FileObject; later calls get that object back from the
 * handle through File. Share modes and byte locks are both open-file-description locks on the
 * object's descriptor, so closing it releases them. Several calls that change names ask
 * FolderNameIndex whether it is current before the change and report the change to it afterwards.
 * Failures are left in the last error, mostly translated from errno.
 */
#include "internal/FileUtil.h"
#include "internal/FolderNameIndex.h"

#include <dirent.h>
#include <errhandlingapi.h>
#include <fcntl.h>
#include <fileapi.h>
#include <unistd.h>

#include <platform/KernelObject.h>
#include <platform/Paths.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

using platform::internal::ErrnoToError;
using platform::internal::FolderNameIndex;
using platform::internal::MissingPathError;

namespace {

// Share modes are open-file-description locks on bytes far beyond any real file size, so they
// hold between processes. Each open takes a shared lock on the bytes that describe it; an open
// conflicts when a byte it must not meet is locked by another open.
constexpr off_t kShareBase = LLONG_MAX - 64;
constexpr off_t kSerialise = kShareBase; // held exclusively while an open checks and marks
// The two open marks say what an open does, and the three deny marks below say what it does not
// let others do. An open for reading with FILE_SHARE_READ alone holds kOpenRead, kDenyWrite and
// kDenyDelete; a later open for writing finds kDenyWrite locked and fails with
// ERROR_SHARING_VIOLATION.
constexpr off_t kOpenRead = kShareBase + 1;
constexpr off_t kOpenWrite = kShareBase + 2;
constexpr off_t kDenyRead = kShareBase + 3;
constexpr off_t kDenyWrite = kShareBase + 4;
// Held by an open without FILE_SHARE_DELETE. DeleteDenied looks for it before a delete, move or
// replace, and so does an open with FILE_FLAG_DELETE_ON_CLOSE.
constexpr off_t kDenyDelete = kShareBase + 5;

// 11,644,473,600 seconds of 10,000,000 ticks each.
constexpr long long kEpochDifference = 116444736000000000LL; // 1601 to 1970 in 100 ns

// Sets or clears a lock on one byte, as type says. These locks belong to the open file
// description, not the process, so two opens in one process conflict just as two processes do. The
// result is false when another open is in the way and wait is off, or when the descriptor's access
// mode does not allow the type: F_WRLCK needs a writable descriptor, F_RDLCK a readable one.
bool LockByte(int fd, off_t offset, short type, bool wait = false)
{
    // The zeroing is needed: the F_OFD commands demand that l_pid is 0.
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    while (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) != 0) {
        // A signal can interrupt the waiting form, which is no refusal, so the call is made again.
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Asks whether another open holds a lock on the byte, without taking one. The question is put as a
// write lock because that conflicts with shared and exclusive locks alike. Locks held through fd
// itself do not count, and a read-only descriptor may ask too, which DeleteDenied relies on. A
// failed query counts as not taken.
bool ByteTaken(int fd, off_t offset)
{
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return false;
    return fl.l_type != F_UNLCK;
}

// Tells whether another open's lock stands in the way of an access to the range. F_RDLCK as type
// stands for a read and meets exclusive locks only; F_WRLCK stands for a write and meets both
// kinds. The handle's own locks do not count.
bool RangeTaken(int fd, off_t offset, off_t length, short type)
{
    // To fcntl a length of 0 means everything up to the end of the file, so an empty read or write
    // must not reach it.
    if (length <= 0)
        return false;
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return false;
    return fl.l_type != F_UNLCK;
}

// Serialises share checks on one file between all processes. A handle whose descriptor cannot
// take a write lock (a file we may only read) holds the gate byte shared, which keeps writers'
// checks out, and an flock, which keeps other such readers out.
class ShareGate
{
public:
    // Blocks until the gate is free. The exclusive lock is tried first; it fails at once on a
    // descriptor opened for reading only, and then the shared lock and the flock are taken
    // together.
    explicit ShareGate(int fd)
        : m_fd(fd)
    {
        m_exclusive = LockByte(fd, kSerialise, F_WRLCK, true);
        if (!m_exclusive) {
            m_shared = LockByte(fd, kSerialise, F_RDLCK, true);
            // The loop stores the outcome in m_flock and repeats only after a signal. After
            // another error m_flock stays false, and the destructor leaves the flock alone.
            while (!(m_flock = flock(fd, LOCK_EX) == 0) && errno == EINTR) {
            }
        }
    }
    ~ShareGate()
    {
        if (m_exclusive || m_shared)
            LockByte(m_fd, kSerialise, F_UNLCK);
        if (m_flock)
            flock(m_fd, LOCK_UN);
    }

private:
    int m_fd;
    bool m_exclusive = false;
    bool m_shared = false;
    bool m_flock = false;
};

// One range granted by LockFileEx. The kernel merges and splits a descriptor's locks, so this
// record is what lets UnlockFileEx insist on an exact match and restore overlapping locks.
struct LockedRange
{
    off_t offset;
    off_t length;
    bool exclusive;
};

// The state behind a file or folder handle. It owns the descriptor, and with it the share marks
// and byte locks, which the kernel drops when the descriptor is closed.
struct FileObject : platform::KernelObject
{
    ~FileObject() override
    {
        // The name goes before the descriptor is closed, so the share marks are still held while
        // the file is being removed.
        if (deleteOnClose)
            unlink(path.c_str());
        if (fd >= 0)
            close(fd);
    }

    int fd = -1;
    // The resolved path used at the open. It stays empty for handles from MakeFileHandle; for
    // those NameOf gives an empty name and CreationTime falls back to the modification time.
    std::string path;
    // The access the caller asked for, not what the descriptor can do: CreateFileA opens
    // read-write where it can, and ReadFile and WriteFile check these flags instead.
    bool canRead = false;
    bool canWrite = false;
    // Set by FILE_FLAG_DELETE_ON_CLOSE, and by CopyWithProgress to get rid of the target of a
    // failed copy.
    bool deleteOnClose = false;
    bool writeThrough = false;
    // Ranges this handle holds now, in the order they were granted. Two equal shared locks are two
    // entries and need two unlocks.
    std::vector<LockedRange> locks;
};

// A search in progress. The names are collected and sorted once by FindFirstFileA, so files
// created later do not appear; next is the index of the first name not tried yet. The folder is
// either empty, meaning the current one, or ends with a slash, so a name can be appended directly.
struct FindObject : platform::KernelObject
{
    std::string folder;
    std::vector<std::string> names;
    size_t next = 0;
};

// Turns a handle into its FileObject, or returns null with ERROR_INVALID_HANDLE set, so callers
// need only return their own failure value. The object still belongs to the handle.
FileObject* File(HANDLE h)
{
    auto* file = platform::FromHandleAs<FileObject>(h);
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

} // namespace

// Wraps a descriptor that was opened elsewhere. The handle takes the descriptor over and closes it
// in the end. No share marks are set, so opens through CreateFileA do not see this one as a
// conflict.
HANDLE platform::internal::MakeFileHandle(int fd, bool canRead, bool canWrite)
{
    auto* file = new FileObject;
    file->fd = fd;
    file->canRead = canRead;
    file->canWrite = canWrite;
    return platform::MakeHandle(file);
}

// Lends out the descriptor of a handle, which keeps owning it; the caller must not close it. The
// result is -1, with the last error set, when the handle is not a file.
int platform::internal::FileDescriptorOf(HANDLE h)
{
    FileObject* file = File(h);
    return file ? file->fd : -1;
}

namespace {

// Converts Unix time to 100 ns ticks since 1601 and splits them into two 32-bit halves.
// Nanoseconds below 100 are cut off: 1 s and 250 ns after the start of 1970 becomes 10,000,002
// ticks past kEpochDifference.
FILETIME ToFileTime(const timespec& ts)
{
    const long long ticks =
        static_cast<long long>(ts.tv_sec) * 10000000LL + ts.tv_nsec / 100 + kEpochDifference;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
    ft.dwHighDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks) >> 32);
    return ft;
}

// Joins the two halves. The result is signed, so a time with the top bit of the high half set
// comes out negative; callers that accept such values have to allow for that.
long long Ticks(const FILETIME& ft)
{
    return static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32)
                                  | ft.dwLowDateTime);
}

// The reverse of ToFileTime, also for times before 1970. One tick before 1970 gives t = -1, which
// divides to 0 seconds and a rest of -1.
timespec ToTimespec(const FILETIME& ft)
{
    const long long t = Ticks(ft) - kEpochDifference;
    timespec ts;
    ts.tv_sec = static_cast<time_t>(t / 10000000LL);
    long long rest = t % 10000000LL;
    // C++ division rounds towards zero, but tv_nsec must not be negative, so a second is borrowed.
    // A rest of -1 becomes 9,999,999 and the result is -1 s plus 999,999,900 ns.
    if (rest < 0) {
        rest += 10000000LL;
        --ts.tv_sec;
    }
    ts.tv_nsec = static_cast<long>(rest * 100);
    return ts;
}

// The last component of a path, ignoring trailing slashes: "/a/b/" gives "b" and a path without a
// slash gives itself. The root gives an empty name.
std::string NameOf(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Derives Windows attributes from the mode and the name. Read-only means that nobody has write
// permission, so 0444 is read-only and 0644 is not. What is neither a folder nor a regular file is
// marked as a device.
DWORD Attributes(const struct stat& st, const std::string& name)
{
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if ((st.st_mode & 0222) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (platform::internal::IsHiddenFileName(name))
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DEVICE;
    // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it stands in when no other attribute
    // applies.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// struct stat has no creation time, so statx is asked for it by path; st serves as the fallback,
// with the modification time.
FILETIME CreationTime(const std::string& path, const struct stat& st)
{
    struct statx sx;
    // The call can succeed on a file system that keeps no creation time, so the returned mask has
    // to be checked as well.
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
        timespec ts;
        ts.tv_sec = sx.stx_btime.tv_sec;
        ts.tv_nsec = sx.stx_btime.tv_nsec;
        return ToFileTime(ts);
    }
    return ToFileTime(st.st_mtim);
}

// Windows' copy rules for a text result: the length without NUL when it fits, else the size
// needed with the NUL and nothing copied.
DWORD CopyOut(const std::string& text, DWORD size, LPSTR buffer)
{
    // A size equal to the text length is too small, since the NUL needs a place. For "abc" a size
    // of 3 returns 4 and copies nothing, while a size of 4 copies and returns 3. Passing a null
    // buffer is how a caller asks for the size.
    if (!buffer || size <= text.size())
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

// "*" and "?" as Windows matches them, ignoring case for ASCII letters.
bool WildMatch(const char* pattern, const char* name)
{
    // star is the last "*" met and resume the place in the name where its match currently ends.
    // Going back to the last star is enough, since an earlier one has already found a place that
    // works.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        // The star first matches nothing; it takes in more characters only when the rest of the
        // pattern fails.
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?'
                   || std::tolower(static_cast<unsigned char>(*pattern))
                          == std::tolower(static_cast<unsigned char>(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            // On a mismatch the star takes in one more character and the rest of the pattern
            // starts afresh. With "*.txt" and "a.b.txt" the first dot leads to a mismatch at "b",
            // and the search goes on to the second dot.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, which match nothing.
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

// WildMatch plus the Windows rules about dots, which apply only to names without one. "readme.*"
// matches "README", and "read*." matches "README" but not "readme.txt".
bool MatchSpec(const std::string& pattern, const std::string& name)
{
    // "*.*" means every name on Windows, even one without a dot, which WildMatch alone would
    // refuse.
    if (pattern == "*" || pattern == "*.*")
        return true;
    if (WildMatch(pattern.c_str(), name.c_str()))
        return true;
    // "name.*" and "name." also match a name without an extension, as on Windows.
    const bool noDot = name.find('.') == std::string::npos;
    if (noDot && pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0)
        return WildMatch(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
    if (noDot && !pattern.empty() && pattern.back() == '.')
        return WildMatch(pattern.substr(0, pattern.size() - 1).c_str(), name.c_str());
    return false;
}

// Fills the caller's record for one name; folder must be empty or end with a slash. False means
// that the name has vanished since it was listed, and both search functions then move on to the
// next one.
bool FillFindData(const std::string& folder, const std::string& name, WIN32_FIND_DATAA* data)
{
    const std::string full = folder + name;
    struct stat st;
    // stat describes the target of a symbolic link. When the target is missing, lstat describes
    // the link itself, so a dangling link is still listed.
    if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0)
        return false;
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = Attributes(st, name);
    data->ftCreationTime = CreationTime(full, st);
    data->ftLastAccessTime = ToFileTime(st.st_atim);
    data->ftLastWriteTime = ToFileTime(st.st_mtim);
    // Folders keep the size of 0 from the memset, whatever size Linux gives for them.
    if (!S_ISDIR(st.st_mode)) {
        const auto size = static_cast<unsigned long long>(st.st_size);
        data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
    }
    // snprintf cuts a name that is too long for the field and still ends it with a NUL.
    std::snprintf(data->cFileName, sizeof data->cFileName, "%s", name.c_str());
    return true;
}

// A file opened without FILE_SHARE_DELETE cannot be deleted or renamed, as on Windows.
bool DeleteDenied(const std::string& path)
{
    // A fresh open has its own file description, so it sees the marks of other opens, those of
    // this process included. O_NONBLOCK keeps a named pipe from blocking here. A file that cannot
    // be opened counts as not denied, and the later operation reports its own error.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool denied = ByteTaken(fd, kDenyDelete);
    close(fd);
    return denied;
}

// Follows symbolic links; a missing path is not a folder.
bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes a path absolute by text alone, without asking whether anything exists, so ".." after a
// symbolic link removes the link's name and does not follow it. "/a/./b//../c/" becomes "/a/c/".
// When the current folder cannot be read, the path comes back unchanged.
std::string Absolute(const std::string& path)
{
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            return full;
        full = std::string(cwd) + "/" + full;
    }
    // Lexical clean-up: "." and ".." and doubled separators go, as GetFullPathName does.
    std::vector<std::string> parts;
    size_t pos = 0;
    // The comparison includes the end so that the last part is handled too; after it, pos is one
    // past the size and the loop stops.
    while (pos <= full.size()) {
        size_t end = full.find('/', pos);
        if (end == std::string::npos)
            end = full.size();
        const std::string part = full.substr(pos, end - pos);
        if (part == "..") {
            // There is nothing above the root, so "/../x" becomes "/x".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = end + 1;
    }
    std::string result;
    for (const auto& part : parts) {
        result += '/';
        result += part;
    }
    if (result.empty())
        result.push_back('/');
    // The parts do not record a trailing slash, so it is put back here, except for the root, which
    // is one already.
    if (full.size() > 1 && full.back() == '/' && result != "/")
        result += '/';
    return result;
}

} // namespace

namespace platform::internal {

// CopyFile, MoveFile and ReplaceFile share this: the destination gets the data, the mode and
// the modification time of the source; a failed copy leaves no partial destination behind.
BOOL CopyWithProgress(const char* from, const char* to, bool failIfExists,
                      LPPROGRESS_ROUTINE progress, LPVOID data, LPBOOL cancel)
{
    // Sharing only reading keeps others from opening the source for writing during the copy. The
    // target is opened with no sharing at all.
    HANDLE source =
        CreateFileA(from, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (source == INVALID_HANDLE_VALUE)
        return FALSE;
    HANDLE target = CreateFileA(to, GENERIC_WRITE, 0, nullptr,
                                failIfExists ? CREATE_NEW : CREATE_ALWAYS, 0, nullptr);
    if (target == INVALID_HANDLE_VALUE) {
        // Saved first, because closing the source may change the last error.
        const DWORD err = GetLastError();
        CloseHandle(source);
        SetLastError(err == ERROR_ALREADY_EXISTS ? ERROR_FILE_EXISTS : err);
        return FALSE;
    }
    FileObject* in = File(source);
    FileObject* out = File(target);
    struct stat st;
    fstat(in->fd, &st);
    LARGE_INTEGER total, done, zero;
    total.QuadPart = st.st_size;
    done.QuadPart = 0;
    zero.QuadPart = 0;
    DWORD err = ERROR_SUCCESS;
    std::vector<char> buffer(1 << 16);
    bool quiet = false;
    for (;;) {
        // Looked at before each chunk, so the progress routine or another thread can stop the copy
        // between chunks.
        if (cancel && *cancel) {
            err = ERROR_REQUEST_ABORTED;
            break;
        }
        const ssize_t n = read(in->fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = ErrnoToError(errno);
            break;
        }
        if (n == 0)
            break;
        DWORD written = 0;
        if (!WriteFile(target, buffer.data(), static_cast<DWORD>(n), &written, nullptr)) {
            err = GetLastError();
            break;
        }
        done.QuadPart += n;
        if (progress && !quiet) {
            // The file counts as a single stream, so file and stream sizes are the same pair. A
            // source of 150,000 bytes is reported at 65,536, 131,072 and 150,000; an empty one is
            // not reported at all.
            const DWORD answer = progress(total, done, total, done, 1, CALLBACK_CHUNK_FINISHED,
                                          source, target, data);
            // Both answers end the copy and remove the target. PROGRESS_QUIET below lets the copy
            // go on without further calls.
            if (answer == PROGRESS_CANCEL || answer == PROGRESS_STOP) {
                err = ERROR_REQUEST_ABORTED;
                break;
            }
            if (answer == PROGRESS_QUIET)
                quiet = true;
        }
    }
    (void)zero;
    if (err == ERROR_SUCCESS) {
        // The owner's write permission is kept for now and taken away at the end if the source has
        // no write permission: 0444 becomes 0644 first and then 0444.
        fchmod(out->fd, (st.st_mode & 07777) | S_IWUSR);
        // Set after the last write, since a write would move the modification time again.
        const timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(out->fd, times);
        if ((st.st_mode & 0222) == 0)
            fchmod(out->fd, st.st_mode & 07777);
    } else {
        // Closing the target handle then unlinks the partial file.
        out->deleteOnClose = true;
    }
    CloseHandle(source);
    CloseHandle(target);
    // Set last, so that closing the handles cannot hide the reason for a failure.
    SetLastError(err);
    return err == ERROR_SUCCESS;
}

} // namespace platform::internal

// Opens or creates a file in a fixed order: validate, open, check and mark the share mode,
// truncate, then make the handle. The security attributes and the template handle are ignored.
// Success sets the last error too: ERROR_ALREADY_EXISTS tells a caller using CREATE_ALWAYS or
// OPEN_ALWAYS that the file was already there.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                   HANDLE)
{
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string path = platform::ResolvePath(lpFileName);
    if (dwDesiredAccess & GENERIC_ALL)
        dwDesiredAccess |= GENERIC_READ | GENERIC_WRITE;
    // Only the generic bits are looked at. With neither of them the handle serves for attributes
    // and times, and ReadFile and WriteFile refuse it.
    const bool wantRead = dwDesiredAccess & GENERIC_READ;
    const bool wantWrite = dwDesiredAccess & GENERIC_WRITE;
    if (dwCreationDisposition == TRUNCATE_EXISTING && !wantWrite) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }

    // Taken before the open, because afterwards a new file and an old one look alike. It decides
    // about truncation, the index update and the final ERROR_ALREADY_EXISTS.
    struct stat st;
    const bool existed = stat(path.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode)) {
        // Folders open only for their times and attributes, as with FILE_FLAG_BACKUP_SEMANTICS.
        if (!(dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS)
            || dwCreationDisposition == CREATE_NEW || dwCreationDisposition == CREATE_ALWAYS
            || dwCreationDisposition == TRUNCATE_EXISTING) {
            SetLastError(dwCreationDisposition == CREATE_NEW ? ERROR_FILE_EXISTS
                                                             : ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            SetLastError(ErrnoToError(errno));
            return INVALID_HANDLE_VALUE;
        }
        // canRead and canWrite stay false, so reading from or writing to a folder handle is
        // denied. No share marks are set for folders.
        auto* file = new FileObject;
        file->fd = fd;
        file->path = path;
        SetLastError(dwCreationDisposition == OPEN_ALWAYS ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
        return platform::MakeHandle(file);
    }

    int create = 0;
    switch (dwCreationDisposition) {
    case CREATE_NEW:
        // O_EXCL leaves the decision to the kernel, so a file that appears after the stat above
        // still makes CREATE_NEW fail.
        create = O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
        create = O_CREAT;
        break;
    // OPEN_EXISTING and TRUNCATE_EXISTING do not create, so a missing file makes open fail.
    default:
        break;
    }
    // The mode matters only for a new file and is reduced by the umask. With 0444 the creating
    // open still gets a writable descriptor, and later opens find the file read-only.
    const mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    const int common =
        O_CLOEXEC | create | ((dwFlagsAndAttributes & FILE_FLAG_WRITE_THROUGH) ? O_DSYNC : 0);
    // Asked before the open, since creating the file changes the folder that the index describes.
    const bool indexCurrent =
        !existed && create != 0 && FolderNameIndex::Shared().IsCurrentFor(path);
    // Opened read-write where possible, so byte locks of both kinds work whatever the access;
    // the access asked for is enforced by ReadFile and WriteFile.
    int fd = open(path.c_str(), O_RDWR | common, mode);
    // The file, its file system or a running program rules out writing. That is no obstacle for a
    // caller who did not ask to write, so a read-only descriptor will do.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == ETXTBSY) && !wantWrite)
        fd = open(path.c_str(), O_RDONLY | common, mode);
    // A file may allow writing but not reading; a caller who wants only to write can still have
    // it.
    if (fd < 0 && errno == EACCES && wantWrite && !wantRead)
        fd = open(path.c_str(), O_WRONLY | common, mode);
    if (fd < 0) {
        const int err = errno;
        if (err == EEXIST && dwCreationDisposition == CREATE_NEW)
            SetLastError(ERROR_FILE_EXISTS);
        else if (err == EISDIR)
            SetLastError(ERROR_ACCESS_DENIED);
        else
            SetLastError(MissingPathError(err, path));
        return INVALID_HANDLE_VALUE;
    }
    const bool createdNow = !existed && (create & O_CREAT);
    if (createdNow)
        FolderNameIndex::Shared().NoteAdded(path, indexCurrent);

    // An open for neither reading nor writing (attributes, times) takes no part in sharing.
    if (wantRead || wantWrite || (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE)) {
        // Check and marks form one step under the gate. Without it two processes could both find
        // no conflict and then both mark.
        ShareGate gate(fd);
        // Compares both ways: the access wanted here against what others deny, and what this open
        // denies against the access others have. Its own marks are not set yet and would not count
        // anyway.
        const bool conflict =
            (wantRead && ByteTaken(fd, kDenyRead)) || (wantWrite && ByteTaken(fd, kDenyWrite))
            || (!(dwShareMode & FILE_SHARE_READ) && ByteTaken(fd, kOpenRead))
            || (!(dwShareMode & FILE_SHARE_WRITE) && ByteTaken(fd, kOpenWrite))
            || ((dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) && ByteTaken(fd, kDenyDelete));
        if (conflict) {
            close(fd);
            if (createdNow)
                unlink(path.c_str());
            SetLastError(ERROR_SHARING_VIOLATION);
            return INVALID_HANDLE_VALUE;
        }
        // The marks are shared locks, so many opens can hold the same one at once. They stay until
        // the descriptor is closed.
        if (wantRead)
            LockByte(fd, kOpenRead, F_RDLCK);
        if (wantWrite)
            LockByte(fd, kOpenWrite, F_RDLCK);
        if (!(dwShareMode & FILE_SHARE_READ))
            LockByte(fd, kDenyRead, F_RDLCK);
        if (!(dwShareMode & FILE_SHARE_WRITE))
            LockByte(fd, kDenyWrite, F_RDLCK);
        if (!(dwShareMode & FILE_SHARE_DELETE))
            LockByte(fd, kDenyDelete, F_RDLCK);
    }

    // Truncation comes after the share check, so a refused open leaves the file as it was.
    if (existed
        && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING)
        && ftruncate(fd, 0) != 0) {
        // Saved before close, which may change errno.
        const int err = errno;
        close(fd);
        SetLastError(ErrnoToError(err));
        return INVALID_HANDLE_VALUE;
    }

    auto* file = new FileObject;
    file->fd = fd;
    file->path = path;
    // The access asked for is recorded, since the descriptor may allow more.
    file->canRead = wantRead;
    file->canWrite = wantWrite;
    file->deleteOnClose = dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE;
    file->writeThrough = dwFlagsAndAttributes & FILE_FLAG_WRITE_THROUGH;
    HANDLE h = platform::MakeHandle(file);
    SetLastError(
        existed && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS)
            ? ERROR_ALREADY_EXISTS
            : ERROR_SUCCESS);
    return h;
}

// Reads until the count is reached or the file ends. At the end of the file the call succeeds with
// fewer bytes, or with 0. With an OVERLAPPED it reads at the given offset and leaves the file
// pointer alone, but it still finishes before returning.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
              LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped)
{
    // Cleared first, so that the early failures below report 0 bytes.
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = 0;
    FileObject* file = File(hFile);
    if (!file)
        return FALSE;
    if (!file->canRead) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!lpBuffer && nNumberOfBytesToRead) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Needed for the lock check as well as for pread. On a descriptor that cannot seek, lseek
    // gives -1, fcntl refuses that range, and RangeTaken treats it as free.
    off_t offset =
        lpOverlapped
            ? static_cast<off_t>((static_cast<unsigned long long>(lpOverlapped->OffsetHigh) << 32)
                                 | lpOverlapped->Offset)
            : lseek(file->fd, 0, SEEK_CUR);
    // Byte locks are mandatory on Windows: another handle's exclusive lock stops the read.
    if (RangeTaken(file->fd, offset, nNumberOfBytesToRead, F_RDLCK)) {
        SetLastError(ERROR_LOCK_VIOLATION);
        return FALSE;
    }
    DWORD total = 0;
    auto* p = static_cast<char*>(lpBuffer);
    while (total < nNumberOfBytesToRead) {
        const ssize_t n =
            lpOverlapped ? pread(file->fd, p + total, nNumberOfBytesToRead - total, offset + total)
                         : read(file->fd, p + total, nNumberOfBytesToRead - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // The bytes that arrived before the error are still reported, so the caller can tell
            // how far the read got.
            SetLastError(ErrnoToError(errno));
            if (lpNumberOfBytesRead)
                *lpNumberOfBytesRead = total;
            return FALSE;
        }
        // End of file, which is a success and not an error.
        if (n == 0)
            break;
        total += static_cast<DWORD>(n);
    }
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = total;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// The counterpart of ReadFile: it goes on after short writes until all bytes are written or an
// error occurs, and after an error it reports how many were written. An OVERLAPPED gives the
// offset and leaves the file pointer alone.
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped)
{
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = 0;
    FileObject* file = File(hFile);
    if (!file)
        return FALSE;
    if (!file->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!lpBuffer && nNumberOfBytesToWrite) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    off_t offset =
        lpOverlapped
            ? static_cast<off_t>((static_cast<unsigned long long>(lpOverlapped->OffsetHigh) << 32)
                                 | lpOverlapped->Offset)
            : lseek(file->fd, 0, SEEK_CUR);
    // Asking with F_WRLCK means that another handle's shared lock stops a write as well, whereas a
    // read is stopped only by an exclusive one.
    if (RangeTaken(file->fd, offset, nNumberOfBytesToWrite, F_WRLCK)) {
        SetLastError(ERROR_LOCK_VIOLATION);
        return FALSE;
    }
    DWORD total = 0;
    const auto* p = static_cast<const char*>(lpBuffer);
    while (total < nNumberOfBytesToWrite) {
        const ssize_t n = lpOverlapped ? pwrite(file->fd, p + total, nNumberOfBytesToWrite - total,
                                                offset + total)
                                       : write(file->fd, p + total, nNumberOfBytesToWrite - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetLastError(ErrnoToError(errno));
            if (lpNumberOfBytesWritten)
                *lpNumberOfBytesWritten = total;
            return FALSE;
        }
        total += static_cast<DWORD>(n);
    }
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = total;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Works out the new position as base plus distance, then sets it. With FILE_END and a distance of
// -10 a file of 100 bytes ends up at 90. A position past the end is allowed and does not make the
// file grow. The caller's result is written only on success and may be null.
BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod)
{
    FileObject* file = File(hFile);
    if (!file)
        return FALSE;
    off_t base = 0;
    if (dwMoveMethod == FILE_CURRENT) {
        base = lseek(file->fd, 0, SEEK_CUR);
    } else if (dwMoveMethod == FILE_END) {
        struct stat st;
        fstat(file->fd, &st);
        base = st.st_size;
    } else if (dwMoveMethod != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const long long target = static_cast<long long>(base) + liDistanceToMove.QuadPart;
    // Caught before lseek, so that this case gets its own error code and the pointer stays where
    // it was.
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return FALSE;
    }
    if (lseek(file->fd, static_cast<off_t>(target), SEEK_SET) < 0) {
        SetLastError(ErrnoToError(errno));
        return FALSE;
    }
    if (lpNewFilePointer)
        lpNewFilePointer->QuadPart = target;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// The older form with the distance in two 32-bit halves. Without a high half the low one is a
// signed number. With it, both halves are joined as raw bits: a high half of -1 and a low half of
// -10 make a distance of -10.
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                     DWORD dwMoveMethod)
{
    LARGE_INTEGER distance;
    if (lpDistanceToMoveHigh)
        distance.QuadPart = static_cast<long long>(
            (static_cast<unsigned long long>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32)
            | static_cast<DWORD>(lDistanceToMove));
    else
        distance.QuadPart = lDistanceToMove;
    LARGE_INTEGER result;
    // INVALID_SET_FILE_POINTER can also be the low half of a real position. SetFilePointerEx sets
    // ERROR_SUCCESS when it succeeds, so a caller can tell the two apart by GetLastError.
    if (!SetFilePointerEx(hFile, distance, &result, dwMoveMethod))
        return INVALID_SET_FILE_POINTER;
    if (lpDistanceToMoveHigh)
        *lpDistanceToMoveHigh = result.HighPart;
    return result.LowPart;
}

BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize)
{
    FileObject* file = File(hFile);
    if (!file)
        return FALSE;
    struct stat st;
    if (fstat(file->fd, &st) != 0) {
        SetLastError(ErrnoToError(errno));
        return FALSE;
    }
    // A folder reports 0, as it does in the search results.
    if (lpFileSize)
        lpFileSize->QuadPart = S_ISDIR(st.st_mode) ? 0 : st.st_size;
    // GetFileSize depends on this: its INVALID_FILE_SIZE may also be the low half of a real size,
    // and then the last error decides.
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(hFile, &size))
        return INVALID_FILE_SIZE;
    if (lpFileSizeHigh)
        *lpFileSizeHigh = static_cast<DWORD>(size.HighPart);
    return size.LowPart;
}

// Makes the file end at the current file pointer. With the pointer at 10 a file of 100 bytes is
// cut to 10; with the pointer at 200 it grows, and the new part reads as zeros. Reads and writes
// with an OVERLAPPED do not move that pointer.
BOOL SetEndOfFile(HANDLE hFile)
{
    FileObject* file = File(hFile);
    if (!file)
        return FALSE;
    if (!file->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (ftruncate(file->fd, lseek(file->fd, 0, SEEK_CUR)) != 0) {
        SetLastError(ErrnoToError(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile)
{
    FileObject* file = File(hFile);
    if (!file)
        return FALSE;
    // fsync gives EINVAL for things that cannot be synchronised, such as pipes; there is nothing
    // to flush then, so it counts as success.
    if (fsync(file->fd) != 0 && errno != EINVAL) {
        SetLastError(ErrnoToError(errno));
        return FALSE;
    }
    return TRUE;
}

// Sorts by the descriptor's mode. Character devices and pipes or sockets have their own types; the
// rest, folders included, counts as disk. FILE_TYPE_UNKNOWN is returned only on failure.
DWORD GetFileType(HANDLE hFile)
{
    FileObject* file = File(hFile);
    if (!file)
        return FILE_TYPE_UNKNOWN;
    struct stat st;
    if (fstat(file->fd, &st) != 0)
        return FILE_TYPE_UNKNOWN;
    SetLastError(ERROR_SUCCESS);
    if (S_ISCHR(st.st_mode))
        return FILE_TYPE_CHAR;
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
        return FILE_TYPE_PIPE;
    return FILE_TYPE_DISK;
}

BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION info)
{
    FileObject* file = File(hFile);
    if (!file)
        return FALSE;
    struct stat st;
    if (!info || fstat(file->fd, &st) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::memset(info, 0, sizeof *info);
    // Whether a file is hidden depends on its name, and the descriptor does not know that, so the
    // path from the open is used. A rename after the open is not noticed.
    info->dwFileAttributes = Attributes(st, NameOf(file->path));
    info->ftCreationTime = CreationTime(file->path, st);
    info->ftLastAccessTime = ToFileTime(st.st_atim);
    info->ftLastWriteTime = ToFileTime(st.st_mtim);
    info->dwVolumeSerialNumber = static_cast<DWORD>(st.st_dev);
    const auto size = static_cast<unsigned long long>(st.st_size);
    info->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    info->nFileSizeLow = static_cast<DWORD>(size);
    info->nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
    // The inode number split in two. Together with the device number above, it lets a caller see
    // whether two handles refer to the same file.
    info->nFileIndexHigh = static_cast<DWORD>(static_cast<unsigned long long>(st.st_ino) >> 32);
    info->nFileIndexLow = static_cast<DWORD>(st.st_ino);
    return TRUE;
}

// Locks a range in two steps: a check against this handle's own records, then a kernel lock that
// settles conflicts with other handles. Without LOCKFILE_FAIL_IMMEDIATELY it waits until the range
// is free. The offset comes from the OVERLAPPED, which is therefore required.
BOOL LockFileEx(HANDLE hFile, DWORD dwFlags, DWORD, DWORD nNumberOfBytesToLockLow,
                DWORD nNumberOfBytesToLockHigh, LPOVERLAPPED lpOverlapped)
{
    FileObject* file = File(hFile);
    if (!file)
        return FALSE;
    if (!lpOverlapped) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto offset = static_cast<off_t>(
        (static_cast<unsigned long long>(lpOverlapped->OffsetHigh) << 32) | lpOverlapped->Offset);
    const auto length =
        static_cast<off_t>((static_cast<unsigned long long>(nNumberOfBytesToLockHigh) << 32)
                           | nNumberOfBytesToLockLow);
    // Keeps callers away from the share bytes at kShareBase and above. The last test subtracts
    // because offset + length could overflow. A length of 0 is refused, since fcntl would lock to
    // the end of the file.
    if (offset < 0 || length <= 0 || offset >= kShareBase || length > kShareBase - offset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool exclusive = dwFlags & LOCKFILE_EXCLUSIVE_LOCK;
    // One handle's locks never merge on Windows: an overlap with an exclusive lock of its own
    // fails as well.
    for (const LockedRange& held : file->locks) {
        // The ranges do not include their end, so neighbours do not overlap: with 0 to 10 held, a
        // request at 10 gives 10 < 10, which is false.
        const bool overlap = held.offset < offset + length && offset < held.offset + held.length;
        // Two shared locks may overlap. The kernel would silently convert a lock of the same
        // descriptor, so an exclusive overlap has to be refused here.
        if (overlap && (exclusive || held.exclusive)) {
            SetLastError(ERROR_LOCK_VIOLATION);
            return FALSE;
        }
    }
    struct flock fl = {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    const int command = (dwFlags & LOCKFILE_FAIL_IMMEDIATELY) ? F_OFD_SETLK : F_OFD_SETLKW;
    while (fcntl(file->fd, command, &fl) != 0) {
        if (errno == EINTR)
            continue;
        // fcntl reports a conflicting lock with either of these two codes.
        SetLastError(errno == EAGAIN || errno == EACCES ? ERROR_LOCK_VIOLATION
                                                        : ErrnoToError(errno));
        return FALSE;
    }
    // Recorded only once the kernel has granted the lock, so the list holds nothing that is not
    // locked.
    file->locks.push_back({offset, length, exclusive});
    return TRUE;
}

// The older form: always exclusive and never waiting. The offset is packed into an OVERLAPPED for
// LockFileEx.
BOOL LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh,
              DWORD nNumberOfBytesToLockLow, DWORD nNumberOfBytesToLockHigh)
{
    OVERLAPPED overlapped = {};
    overlapped.Offset = dwFileOffsetLow;
    overlapped.OffsetHigh = dwFileOffsetHigh;
    return LockFileEx(hFile, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                      nNumberOfBytesToLockLow, nNumberOfBytesToLockHigh, &overlapped);
}

// Releases one lock taken by LockFileEx. The record is found and erased first, then the kernel
// range is freed, and then the locks that overlapped it are set again.
BOOL UnlockFileEx(HANDLE hFile, DWORD, DWORD nNumberOfBytesToUnlockLow,
                  DWORD nNumberOfBytesToUnlockHigh, LPOVERLAPPED lpOverlapped)
{
    FileObject* file = File(hFile);
    if (!file)
        return FALSE;
    if (!lpOverlapped) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto offset = static_cast<off_t>(
        (static_cast<unsigned long long>(lpOverlapped->OffsetHigh) << 32) | lpOverlapped->Offset);
    const auto length =
        static_cast<off_t>((static_cast<unsigned long long>(nNumberOfBytesToUnlockHigh) << 32)
                           | nNumberOfBytesToUnlockLow);
    // Only a range locked exactly so can be unlocked.
    auto it = std::find_if(file->locks.begin(), file->locks.end(), [&](const LockedRange& r) {
        return r.offset == offset && r.length == length;
    });
    if (it == file->locks.end()) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    // Erased before the restoring loop, which would otherwise lock this range again. One record
    // goes per call, so a range locked shared twice stays locked after the first unlock.
    file->locks.erase(it);
    struct flock fl = {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    fcntl(file->fd, F_OFD_SETLK, &fl);
    // Unlocking released every lock of this handle in the range; put back those that remain.
    for (const LockedRange& r : file->locks) {
        // With shared locks on 0 to 100 and on 50 to 150, unlocking the first also frees 50 to
        // 100, so the second is locked again in full.
        if (r.offset < offset + length && offset < r.offset + r.length) {
            struct flock again = {};
            again.l_type = r.exclusive ? F_WRLCK : F_RDLCK;
            again.l_whence = SEEK_SET;
            again.l_start = r.offset;
            again.l_len = r.length;
            fcntl(file->fd, F_OFD_SETLK, &again);
        }
    }
    return TRUE;
}

BOOL UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh,
                DWORD nNumberOfBytesToUnlockLow, DWORD nNumberOfBytesToUnlockHigh)
{
    OVERLAPPED overlapped = {};
    overlapped.Offset = dwFileOffsetLow;
    overlapped.OffsetHigh = dwFileOffsetHigh;
    return UnlockFileEx(hFile, 0, nNumberOfBytesToUnlockLow, nNumberOfBytesToUnlockHigh,
                        &overlapped);
}

// Each output may be null and is then skipped. The creation time is looked up by the path from the
// open, the other two come from the descriptor.
BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                 LPFILETIME lpLastWriteTime)
{
    FileObject* file = File(hFile);
    if (!file)
        return FALSE;
    struct stat st;
    if (fstat(file->fd, &st) != 0) {
        SetLastError(ErrnoToError(errno));
        return FALSE;
    }
    if (lpCreationTime)
        *lpCreationTime = CreationTime(file->path, st);
    if (lpLastAccessTime)
        *lpLastAccessTime = ToFileTime(st.st_atim);
    if (lpLastWriteTime)
        *lpLastWriteTime = ToFileTime(st.st_mtim);
    return TRUE;
}

// Sets the access and modification times; a null pointer leaves that time as it is. The creation
// time is ignored, because Linux has no call to set it.
BOOL SetFileTime(HANDLE hFile, const FILETIME*, const FILETIME* lpLastAccessTime,
                 const FILETIME* lpLastWriteTime)
{
    FileObject* file = File(hFile);
    if (!file)
        return FALSE;
    timespec times[2];
    // UTIME_OMIT makes futimens skip the entry and ignore its seconds, which is why tv_sec need
    // not be set here.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    if (lpLastAccessTime)
        times[0] = ToTimespec(*lpLastAccessTime);
    if (lpLastWriteTime)
        times[1] = ToTimespec(*lpLastWriteTime);
    if (futimens(file->fd, times) != 0) {
        SetLastError(ErrnoToError(errno));
        return FALSE;
    }
    return TRUE;
}

// Splits the argument into folder and pattern, collects the matching names, sorts them and returns
// the first one that can still be examined. The rest wait in the FindObject for FindNextFileA. A
// missing folder gives ERROR_PATH_NOT_FOUND, a folder without a match ERROR_FILE_NOT_FOUND.
HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData)
{
    if (!lpFileName || !lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string spec = platform::ToSlashes(lpFileName);
    const auto slash = spec.rfind('/');
    std::string folder = slash == std::string::npos ? "" : spec.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? spec : spec.substr(slash + 1);
    // The argument ended with a slash, so it names a folder and nothing to look for in it.
    if (pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // An empty folder stays empty and stands for the current one; the calls below then use ".".
    if (!folder.empty())
        folder = platform::ResolvePath(folder.c_str());
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    std::vector<std::string> names;
    // A pattern ending in a dot has no wildcard but still needs MatchSpec, because "name." also
    // matches "name"; it therefore takes the listing branch.
    if (pattern.find_first_of("*?") == std::string::npos && pattern.back() != '.') {
        // One name, as a caller asking whether a file exists gives: looked up in the folder's
        // name index, since listing the folder for each of n files a folder receives is n².
        struct stat st;
        if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0) {
            SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                             : ErrnoToError(errno));
            return INVALID_HANDLE_VALUE;
        }
        if (!S_ISDIR(st.st_mode)) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        // The exact spelling is tried first, at the price of one lstat. Otherwise the index
        // supplies the name as it is really spelled, and that is what the caller sees.
        const std::string name =
            lstat((folder + pattern).c_str(), &st) == 0
                ? pattern
                : platform::internal::FolderNameIndex::Shared().FindNoCase(folder, pattern);
        if (!name.empty())
            names.push_back(name);
    } else {
        DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
        if (!dir) {
            SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                             : ErrnoToError(errno));
            return INVALID_HANDLE_VALUE;
        }
        // readdir also delivers "." and "..", so a pattern of "*" lists them, as on Windows.
        while (const dirent* entry = readdir(dir)) {
            if (MatchSpec(pattern, entry->d_name))
                names.emplace_back(entry->d_name);
        }
        closedir(dir);
    }
    // "." and ".." first, then by name ignoring case, as NTFS lists a folder.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int rankA = a == "." ? 0 : a == ".." ? 1 : 2;
        const int rankB = b == "." ? 0 : b == ".." ? 1 : 2;
        if (rankA != rankB)
            return rankA < rankB;
        const int c = platform::internal::CompareNoCase(a, b);
        // Names that differ only in case can sit side by side here; the plain comparison gives
        // them a fixed order.
        return c != 0 ? c < 0 : a < b;
    });
    auto find = std::make_unique<FindObject>();
    find->folder = folder;
    find->names = std::move(names);
    // Names that vanished since the listing are passed over. next ends up behind the name
    // returned, which is where FindNextFileA goes on.
    while (find->next < find->names.size()) {
        if (FillFindData(find->folder, find->names[find->next++], lpFindFileData)) {
            // From here on the handle owns the object. If no name is left, the unique_ptr frees it
            // instead.
            HANDLE h = platform::MakeHandle(find.release());
            SetLastError(ERROR_SUCCESS);
            return h;
        }
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

// Continues at the stored index and skips names that have vanished. The end of the list is a
// failure with ERROR_NO_MORE_FILES, which callers use to tell it from a real error.
BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData)
{
    auto* find = platform::FromHandleAs<FindObject>(hFindFile);
    if (!find || !lpFindFileData) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    while (find->next < find->names.size()) {
        if (FillFindData(find->folder, find->names[find->next++], lpFindFileData))
            return TRUE;
    }
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
}

BOOL FindClose(HANDLE hFindFile)
{
    // The type is checked first, so a file handle passed by mistake is refused and stays open.
    if (!platform::FromHandleAs<FindObject>(hFindFile)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(hFindFile);
}

// Passes the work to GetFileAttributesExA, which also leaves the last error. Callers often use it
// to ask whether a file exists.
DWORD GetFileAttributesA(LPCSTR lpFileName)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(lpFileName, GetFileExInfoStandard, &data))
        return INVALID_FILE_ATTRIBUTES;
    return data.dwFileAttributes;
}

BOOL GetFileAttributesExA(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId,
                          LPVOID lpFileInformation)
{
    if (!lpFileName || !lpFileInformation || fInfoLevelId != GetFileExInfoStandard) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string path = platform::ResolvePath(lpFileName);
    struct stat st;
    // An empty path is tested first, and then errno is not looked at, since no system call has set
    // it. stat follows symbolic links, so a link reports its target.
    if (path.empty() || stat(path.c_str(), &st) != 0) {
        SetLastError(path.empty() ? ERROR_PATH_NOT_FOUND : MissingPathError(errno, path));
        return FALSE;
    }
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation);
    data->dwFileAttributes = Attributes(st, NameOf(path));
    data->ftCreationTime = CreationTime(path, st);
    data->ftLastAccessTime = ToFileTime(st.st_atim);
    data->ftLastWriteTime = ToFileTime(st.st_mtim);
    const auto size = S_ISDIR(st.st_mode) ? 0ULL : static_cast<unsigned long long>(st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    return TRUE;
}

// Only the read-only attribute has an effect, as write permission in the mode; the other bits are
// accepted and ignored.
BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes)
{
    const std::string path = platform::ResolvePath(lpFileName);
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) {
        SetLastError(path.empty() ? ERROR_PATH_NOT_FOUND : MissingPathError(errno, path));
        return FALSE;
    }
    mode_t mode = st.st_mode & 07777;
    if (dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        // Read-only takes write permission from everyone: 0644 becomes 0444.
        mode &= ~static_cast<mode_t>(0222);
    } else if ((mode & 0222) == 0) {
        // The umask can be read only by setting it, so it is set and put back at once. With a
        // umask of 022, a mode of 0444 becomes 0644: the umask leaves just the owner's write bit,
        // which is added in any case.
        const mode_t mask = umask(0);
        umask(mask);
        mode |= (0222 & ~mask) | S_IWUSR;
    }
    // chmod is skipped when nothing changes, so a caller who does not own the file can still set
    // the attributes it already has.
    if (mode != (st.st_mode & 07777) && chmod(path.c_str(), mode) != 0) {
        SetLastError(ErrnoToError(errno));
        return FALSE;
    }
    return TRUE;
}

// Of the copy flags only COPY_FILE_FAIL_IF_EXISTS is looked at; without it an existing target is
// overwritten.
BOOL CopyFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName,
                 LPPROGRESS_ROUTINE lpProgressRoutine, LPVOID lpData, LPBOOL pbCancel,
                 DWORD dwCopyFlags)
{
    return platform::internal::CopyWithProgress(lpExistingFileName, lpNewFileName,
                                                dwCopyFlags & COPY_FILE_FAIL_IF_EXISTS,
                                                lpProgressRoutine, lpData, pbCancel);
}

BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists)
{
    return platform::internal::CopyWithProgress(lpExistingFileName, lpNewFileName, bFailIfExists,
                                                nullptr, nullptr, nullptr);
}

// Checks the share marks and the target, then renames. Between file systems it falls back to copy
// and unlink when that is allowed. A symbolic link is moved itself, since the checks use lstat.
BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags)
{
    if (!lpExistingFileName || !lpNewFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string from = platform::ResolvePath(lpExistingFileName);
    const std::string to = platform::ResolvePath(lpNewFileName);
    struct stat st;
    if (lstat(from.c_str(), &st) != 0) {
        SetLastError(MissingPathError(errno, from));
        return FALSE;
    }
    // Folders are left out because CreateFileA sets no share marks on them.
    if (!S_ISDIR(st.st_mode) && DeleteDenied(from)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    struct stat target;
    const bool targetExists = lstat(to.c_str(), &target) == 0;
    // The same inode on the same device means that both paths lead to one file, so the target is
    // no obstacle to the move.
    const bool sameFile = targetExists && target.st_ino == st.st_ino && target.st_dev == st.st_dev;
    if (targetExists && !sameFile) {
        // An existing folder is not replaced, even with MOVEFILE_REPLACE_EXISTING.
        if (!(dwFlags & MOVEFILE_REPLACE_EXISTING) || S_ISDIR(target.st_mode)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (DeleteDenied(to)) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
    }
    // Another spelling of the same name: the new spelling is what the caller asked for.
    std::string renamed = to;
    if (sameFile) {
        const std::string written = platform::ToSlashes(lpNewFileName);
        const auto slash = to.rfind('/');
        // The folder part comes from the resolved path, the last name from what the caller wrote.
        // If "/d/README" was written and resolved to "/d/Readme", the file is renamed to
        // "/d/README".
        renamed = (slash == std::string::npos ? "" : to.substr(0, slash + 1)) + NameOf(written);
    }
    FolderNameIndex& index = FolderNameIndex::Shared();
    // Both answers are needed before the rename, which changes the two folders.
    const bool fromIndexed = index.IsCurrentFor(from);
    const bool toIndexed = index.IsCurrentFor(renamed);
    int rc;
    // RENAME_NOREPLACE in the other branch lets the kernel refuse a target that appeared after the
    // check above; a plain rename would overwrite it.
    if (sameFile || (dwFlags & MOVEFILE_REPLACE_EXISTING))
        rc = rename(from.c_str(), renamed.c_str());
    else
        rc = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (rc == 0) {
        index.NoteRemoved(from, fromIndexed);
        index.NoteAdded(renamed, toIndexed);
        if (dwFlags & MOVEFILE_WRITE_THROUGH)
            sync();
        return TRUE;
    }
    const int err = errno;
    // rename cannot cross file systems. Only regular files are copied instead, so moving a folder
    // there fails.
    if (err == EXDEV && (dwFlags & MOVEFILE_COPY_ALLOWED) && S_ISREG(st.st_mode)) {
        if (!platform::internal::CopyWithProgress(from.c_str(), to.c_str(),
                                                  !(dwFlags & MOVEFILE_REPLACE_EXISTING), nullptr,
                                                  nullptr, nullptr))
            return FALSE;
        // The copy is complete by now. If the source cannot be removed, both files remain and the
        // call reports failure.
        if (unlink(from.c_str()) != 0) {
            SetLastError(ErrnoToError(errno));
            return FALSE;
        }
        return TRUE;
    }
    // The source was found by lstat above, so ENOENT most likely concerns the target's folder, and
    // the target path is used to choose the code.
    SetLastError(err == EEXIST ? ERROR_ALREADY_EXISTS
                               : MissingPathError(err, err == ENOENT ? to : from));
    return FALSE;
}

BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName)
{
    // MoveFile moves files between volumes too; only folders are bound to one.
    return MoveFileExA(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

// Puts the replacement under the name of the replaced file, in this order: check both files, make
// the backup, copy the mode, rename. The error code tells which of the two files caused the
// failure.
BOOL ReplaceFileA(LPCSTR lpReplacedFileName, LPCSTR lpReplacementFileName, LPCSTR lpBackupFileName,
                  DWORD dwReplaceFlags, LPVOID, LPVOID)
{
    if (!lpReplacedFileName || !lpReplacementFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string replaced = platform::ResolvePath(lpReplacedFileName);
    const std::string replacement = platform::ResolvePath(lpReplacementFileName);
    struct stat old, fresh;
    if (stat(replaced.c_str(), &old) != 0) {
        SetLastError(MissingPathError(errno, replaced));
        return FALSE;
    }
    if (stat(replacement.c_str(), &fresh) != 0) {
        SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
        return FALSE;
    }
    if (DeleteDenied(replaced)) {
        SetLastError(ERROR_UNABLE_TO_REMOVE_REPLACED);
        return FALSE;
    }
    if (DeleteDenied(replacement)) {
        SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
        return FALSE;
    }
    if (lpBackupFileName) {
        // The backup is a second name of the old file, so the old content stays reachable at
        // every moment.
        const std::string backup = platform::ResolvePath(lpBackupFileName);
        // link refuses an existing name, so an older backup goes first. Usually there is none, so
        // the result is not checked.
        unlink(backup.c_str());
        // Where a hard link cannot be made, for instance on a file system without them, the backup
        // becomes a real copy.
        if (link(replaced.c_str(), backup.c_str()) != 0
            && !platform::internal::CopyWithProgress(replaced.c_str(), backup.c_str(), false,
                                                     nullptr, nullptr, nullptr)) {
            SetLastError(ERROR_UNABLE_TO_REMOVE_REPLACED);
            return FALSE;
        }
    }
    // The new file takes over the old one's permissions before the rename, so it does not appear
    // under the final name with others.
    chmod(replacement.c_str(), old.st_mode & 07777);
    // rename swaps the name in one step, so another program opening the file gets either the old
    // content or the new. Only across file systems is the content copied instead.
    if (rename(replacement.c_str(), replaced.c_str()) != 0) {
        const int err = errno;
        if (err == EXDEV
            && platform::internal::CopyWithProgress(replacement.c_str(), replaced.c_str(), false,
                                                    nullptr, nullptr, nullptr)) {
            unlink(replacement.c_str());
            return TRUE;
        }
        SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
        return FALSE;
    }
    if (dwReplaceFlags & REPLACEFILE_WRITE_THROUGH)
        sync();
    return TRUE;
}

// Deletes a file or a symbolic link; lstat makes sure that a link is judged and removed itself,
// not its target.
BOOL DeleteFileA(LPCSTR lpFileName)
{
    const std::string path = platform::ResolvePath(lpFileName);
    struct stat st;
    if (path.empty() || lstat(path.c_str(), &st) != 0) {
        SetLastError(path.empty() ? ERROR_PATH_NOT_FOUND : MissingPathError(errno, path));
        return FALSE;
    }
    // Windows refuses folders and read-only files; Linux would unlink the latter.
    if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Only regular files are opened to look for share marks.
    if (S_ISREG(st.st_mode) && DeleteDenied(path)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    // Asked before the unlink, which changes the folder the index describes.
    const bool indexCurrent = FolderNameIndex::Shared().IsCurrentFor(path);
    if (unlink(path.c_str()) != 0) {
        SetLastError(ErrnoToError(errno));
        return FALSE;
    }
    FolderNameIndex::Shared().NoteRemoved(path, indexCurrent);
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES)
{
    std::string path = platform::ResolvePath(lpPathName);
    // Trailing slashes go, so that the index is told the folder's own name: "/a/b/" becomes
    // "/a/b".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    const bool indexCurrent = FolderNameIndex::Shared().IsCurrentFor(path);
    if (mkdir(path.c_str(), 0777) != 0) {
        const int err = errno;
        // For mkdir, ENOENT and ENOTDIR concern the parent, so they become ERROR_PATH_NOT_FOUND.
        SetLastError(err == EEXIST                     ? ERROR_ALREADY_EXISTS
                     : err == ENOENT || err == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                       : ErrnoToError(err));
        return FALSE;
    }
    FolderNameIndex::Shared().NoteAdded(path, indexCurrent);
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR lpPathName)
{
    std::string path = platform::ResolvePath(lpPathName);
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // The index needs the name without trailing slashes; the root keeps its single one.
    std::string named = path;
    while (named.size() > 1 && named.back() == '/')
        named.pop_back();
    const bool indexCurrent = FolderNameIndex::Shared().IsCurrentFor(named);
    // rmdir removes only empty folders. A path that is a file gives ENOTDIR, reported as
    // ERROR_DIRECTORY.
    if (rmdir(path.c_str()) != 0) {
        const int err = errno;
        SetLastError(err == ENOTDIR ? ERROR_DIRECTORY : MissingPathError(err, path));
        return FALSE;
    }
    FolderNameIndex::Shared().NoteRemoved(named, indexCurrent);
    return TRUE;
}

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer)
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) {
        SetLastError(ErrnoToError(errno));
        return 0;
    }
    return CopyOut(cwd, nBufferLength, lpBuffer);
}

// The current folder belongs to the whole process, so the change affects relative paths in all
// threads.
BOOL SetCurrentDirectoryA(LPCSTR lpPathName)
{
    const std::string path = platform::ResolvePath(lpPathName);
    if (path.empty() || chdir(path.c_str()) != 0) {
        SetLastError(path.empty()       ? ERROR_PATH_NOT_FOUND
                     : errno == ENOTDIR ? ERROR_DIRECTORY
                                        : MissingPathError(errno, path));
        return FALSE;
    }
    return TRUE;
}

// Takes TMPDIR, or "/tmp" when it is unset or empty, and makes sure of the trailing slash that
// callers append a file name to. Whether the folder exists is not checked.
DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer)
{
    const char* tmp = getenv("TMPDIR");
    std::string path = tmp && *tmp ? tmp : "/tmp";
    if (path.back() != '/')
        path += '/';
    return CopyOut(path, nBufferLength, lpBuffer);
}

// Builds a name from the folder, up to three characters of prefix, a hexadecimal number and
// ".tmp". A nonzero uUnique only composes the name; with 0 a free number is searched for and an
// empty file is created to reserve it.
UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName)
{
    if (!lpPathName || !lpTempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string folder = platform::ResolvePath(lpPathName);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::string prefix = std::string(lpPrefixString ? lpPrefixString : "").substr(0, 3);
    auto nameFor = [&](UINT number) {
        char digits[16];
        // Only 16 bits are used, without leading zeros. In "/tmp/" with the prefix "abcd" and the
        // number 0x1A2B the name is "/tmp/abc1A2B.tmp".
        std::snprintf(digits, sizeof digits, "%X", number & 0xFFFF);
        return folder + prefix + digits + ".tmp";
    };
    if (uUnique != 0) {
        const std::string name = nameFor(uUnique);
        // The caller's buffer must have room for MAX_PATH characters; a name of that length would
        // leave no place for the NUL.
        if (name.size() >= MAX_PATH) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
        return uUnique & 0xFFFF;
    }
    if (!IsFolder(folder.empty() ? "." : folder)) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    // Spreads the starting points of different processes so that they seldom try the same names.
    // It need not be unique, since O_EXCL below settles who gets a name.
    UINT start = (static_cast<UINT>(getpid()) * 2654435761u ^ static_cast<UINT>(time(nullptr))
                  ^ static_cast<UINT>(clock()))
                 & 0xFFFF;
    for (UINT i = 0; i < 0x10000; ++i) {
        UINT number = (start + i) & 0xFFFF;
        // 0 is the failure result, so it cannot serve as a number.
        if (number == 0)
            continue;
        const std::string name = nameFor(number);
        if (name.size() >= MAX_PATH) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        // O_EXCL makes the creation fail if the name is taken, so two callers cannot get the same
        // file.
        const int fd = open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
            return number;
        }
        // Only a taken name is worth another try; an error such as a missing permission would come
        // back for each number.
        if (errno != EEXIST) {
            SetLastError(ErrnoToError(errno));
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

// Works on the text alone, so the path need not exist. The result follows CopyOut: the length when
// it fits, else the size needed.
DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart)
{
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    const std::string written = platform::ToSlashes(lpFileName);
    // A path with a drive letter is already absolute, only elsewhere.
    const bool drive = written.size() >= 2 && std::isalpha(static_cast<unsigned char>(written[0]))
                       && written[1] == ':';
    // The part after the drive is cleaned with a slash in front, so it is not joined to the
    // current folder. "C:/a/../b" becomes "C:" plus "/b".
    const std::string full =
        drive ? written.substr(0, 2) + Absolute("/" + written.substr(2)) : Absolute(written);
    const DWORD result = CopyOut(full, nBufferLength, lpBuffer);
    // The pointer refers into the caller's buffer, so it is set only if the text was copied there.
    // It becomes null when the path ends with a slash and so has no file part.
    if (lpFilePart && lpBuffer && nBufferLength > full.size()) {
        const auto slash = full.rfind('/');
        *lpFilePart = slash + 1 < full.size() ? lpBuffer + slash + 1 : nullptr;
    }
    return result;
}

// There are no separate short names here, so the path comes back as written, with slashes. The
// resolved form serves only to check that the file exists.
DWORD GetLongPathNameA(LPCSTR lpszShortPath, LPSTR lpszLongPath, DWORD cchBuffer)
{
    if (!lpszShortPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string path = platform::ToSlashes(lpszShortPath);
    struct stat st;
    const std::string resolved = platform::ResolvePath(lpszShortPath);
    if (stat(resolved.c_str(), &st) != 0) {
        SetLastError(MissingPathError(errno, resolved));
        return 0;
    }
    return CopyOut(path, cchBuffer, lpszLongPath);
}

DWORD GetShortPathNameA(LPCSTR lpszLongPath, LPSTR lpszShortPath, DWORD cchBuffer)
{
    return GetLongPathNameA(lpszLongPath, lpszShortPath, cchBuffer);
}

// Each output may be null. A null directory means the current one.
BOOL GetDiskFreeSpaceExA(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                         PULARGE_INTEGER lpTotalNumberOfBytes,
                         PULARGE_INTEGER lpTotalNumberOfFreeBytes)
{
    const std::string path = lpDirectoryName ? platform::ResolvePath(lpDirectoryName) : ".";
    struct statvfs vfs;
    if (statvfs(path.empty() ? "." : path.c_str(), &vfs) != 0) {
        SetLastError(MissingPathError(errno, path));
        return FALSE;
    }
    // f_bavail leaves out blocks reserved for the administrator, while f_bfree below counts them.
    // The widening comes before the multiplication, so large disks do not overflow: 1,000 blocks
    // of 4,096 bytes give 4,096,000.
    if (lpFreeBytesAvailableToCaller)
        lpFreeBytesAvailableToCaller->QuadPart =
            static_cast<ULONGLONG>(vfs.f_bavail) * vfs.f_frsize;
    if (lpTotalNumberOfBytes)
        lpTotalNumberOfBytes->QuadPart = static_cast<ULONGLONG>(vfs.f_blocks) * vfs.f_frsize;
    if (lpTotalNumberOfFreeBytes)
        lpTotalNumberOfFreeBytes->QuadPart = static_cast<ULONGLONG>(vfs.f_bfree) * vfs.f_frsize;
    return TRUE;
}

// An existing folder counts as a fixed disk and anything else as a missing root.
UINT GetDriveTypeA(LPCSTR lpRootPathName)
{
    if (!lpRootPathName)
        return DRIVE_FIXED;
    return IsFolder(platform::ResolvePath(lpRootPathName)) ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

DWORD GetLogicalDrives()
{
    // A mask with one bit per drive. Bit 0 alone reports a single drive, since there is a single
    // root.
    return 1;
}

// Splits the ticks into whole days and the rest of the day, takes the time from the rest and the
// date from the days. Values with the top bit set are refused, so the arithmetic below is never
// negative.
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime)
{
    if (!lpFileTime || !lpSystemTime || (lpFileTime->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const long long ticks = Ticks(*lpFileTime);
    // A day has 86,400 seconds of 10,000,000 ticks each.
    long long days = ticks / 864000000000LL;
    long long rest = ticks % 864000000000LL;
    lpSystemTime->wMilliseconds = static_cast<WORD>((rest / 10000) % 1000);
    rest /= 10000000;
    lpSystemTime->wSecond = static_cast<WORD>(rest % 60);
    lpSystemTime->wMinute = static_cast<WORD>((rest / 60) % 60);
    lpSystemTime->wHour = static_cast<WORD>(rest / 3600);
    // Sunday is 0, so day 0 gives 1, Monday.
    lpSystemTime->wDayOfWeek = static_cast<WORD>((days + 1) % 7); // 1601-01-01 was a Monday
    // Civil date from a day count, shifted to days since 0000-03-01.
    long long z = days + 584694;
    // The calendar repeats every 400 years, which are 146,097 days. For 1601-01-01, z is 584,694,
    // which gives four full cycles and leaves day 306 of the next.
    const long long era = z / 146097;
    const long long doe = z - era * 146097;
    // The year within the cycle, 0 to 399. The corrections take out the leap days so that dividing
    // by 365 comes out even.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    // The day of a year that starts on 1 March. The leap day is then the last day and does not
    // shift the months before it.
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // The month counted from March as 0. The months from March on repeat a pattern of 153 days in
    // five months, which this formula and the next follow. Day 306 gives 1532 / 153 = 10, January,
    // and the next line gives 306 - 306 + 1 = 1.
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the year that began the March before, so they get one more:
    // 1600 becomes 1601.
    const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    lpSystemTime->wYear = static_cast<WORD>(y);
    lpSystemTime->wMonth = static_cast<WORD>(m);
    lpSystemTime->wDay = static_cast<WORD>(d);
    return TRUE;
}

// The reverse of FileTimeToSystemTime. All fields are checked first except the day of the week,
// which is ignored.
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime)
{
    if (!lpSystemTime || !lpFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const SYSTEMTIME& t = *lpSystemTime;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (t.wYear % 4 == 0 && t.wYear % 100 != 0) || t.wYear % 400 == 0;
    // The month is checked before it is used as an index into kDays. 29 February is accepted for
    // 2000 and refused for 1900. The upper year limit keeps the ticks within a signed 64-bit
    // number.
    if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1
        || t.wDay > kDays[t.wMonth - 1] + (t.wMonth == 2 && leap ? 1 : 0) || t.wHour > 23
        || t.wMinute > 59 || t.wSecond > 59 || t.wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    long long y = t.wYear;
    const long long m = t.wMonth;
    // January and February are counted with the year before, so that the leap day comes last.
    y -= m <= 2 ? 1 : 0;
    const long long era = y / 400;
    const long long yoe = y - era * 400;
    // Days since 1 March. For 1601-01-01 this is (153 * 10 + 2) / 5 + 1 - 1 = 306, and four cycles
    // of 146,097 plus 306 minus 584,694 make day 0.
    const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + t.wDay - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = era * 146097 + doe - 584694;
    const long long ticks =
        ((days * 86400LL + t.wHour * 3600LL + t.wMinute * 60LL + t.wSecond) * 1000LL
         + t.wMilliseconds)
        * 10000LL;
    lpFileTime->dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
    lpFileTime->dwHighDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks) >> 32);
    return TRUE;
}

namespace {

// Windows converts with the current bias, not the one in force at the given time.
long long LocalBiasTicks()
{
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // tm_gmtoff is the number of seconds east of UTC, so the value is added to get local time. One
    // hour east gives 36,000,000,000 ticks.
    return static_cast<long long>(local.tm_gmtoff) * 10000000LL;
}

// Adds delta to a time. The sum is complete before the output is written, so both pointers may
// refer to the same FILETIME.
BOOL ShiftFileTime(const FILETIME* from, LPFILETIME to, long long delta)
{
    if (!from || !to) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const long long ticks = Ticks(*from) + delta;
    // A negative result would lie before 1601, which a FILETIME cannot express. Inputs with the
    // top bit set also end up here when the sum stays negative.
    if (ticks < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    to->dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
    to->dwHighDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks) >> 32);
    return TRUE;
}

} // namespace

BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime)
{
    return ShiftFileTime(lpFileTime, lpLocalFileTime, LocalBiasTicks());
}

BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime)
{
    return ShiftFileTime(lpLocalFileTime, lpFileTime, -LocalBiasTicks());
}

// Returns -1, 0 or 1. Ticks is signed, so the values are compared as unsigned; otherwise a time
// with the top bit set would sort before all others. Neither pointer may be null.
LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2)
{
    const auto a = static_cast<unsigned long long>(Ticks(*lpFileTime1));
    const auto b = static_cast<unsigned long long>(Ticks(*lpFileTime2));
    return a < b ? -1 : (a > b ? 1 : 0);
}
