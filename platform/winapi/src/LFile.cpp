/*
 * Provides the old integer file calls on top of CreateFileA, ReadFile, WriteFile and
 * SetFilePointer, plus two thin wrappers over POSIX access and unlink. _lopen and _lcreat store
 * the HANDLE through Remember and return its number; the other HFILE calls translate that number
 * back, and _lclose frees it for reuse. The table lock covers only the table, not the file
 * operations themselves.
 */
#include <errhandlingapi.h>
#include <fileapi.h>
#include <lfile.h>
#include <unistd.h>
#include <winerror.h>

#include <cerrno>
#include <mutex>
#include <vector>

namespace {

// HFILE is an int, a HANDLE a pointer: the numbers index this table of open handles.
std::mutex g_lock;
std::vector<HANDLE> g_handles;

// Returns the slot index plus one, so zero is never a valid HFILE. Slots emptied by _lclose are
// filled first: after closing file 2 of 3, the next open returns 2 again.
HFILE Remember(HANDLE handle)
{
    if (handle == INVALID_HANDLE_VALUE)
        return HFILE_ERROR;
    std::lock_guard guard(g_lock);
    for (std::size_t i = 0; i < g_handles.size(); ++i) {
        if (!g_handles[i]) {
            g_handles[i] = handle;
            return static_cast<HFILE>(i + 1);
        }
    }
    g_handles.push_back(handle);
    return static_cast<HFILE>(g_handles.size());
}

HANDLE Lookup(HFILE hFile)
{
    std::lock_guard guard(g_lock);
    if (hFile <= 0 || static_cast<std::size_t>(hFile) > g_handles.size())
        return INVALID_HANDLE_VALUE;
    HANDLE handle = g_handles[hFile - 1];
    return handle ? handle : INVALID_HANDLE_VALUE;
}

// The deny modes name what others may not do, while the result names what they may: denying writes
// leaves FILE_SHARE_READ.
DWORD ShareOf(int flags)
{
    switch (flags & 0x70) {
    case OF_SHARE_EXCLUSIVE:
        return 0;
    case OF_SHARE_DENY_WRITE:
        return FILE_SHARE_READ;
    case OF_SHARE_DENY_READ:
        return FILE_SHARE_WRITE;
    default: // compatibility mode and deny-none
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    }
}

} // namespace

HFILE _lopen(LPCSTR lpPathName, int iReadWrite)
{
    if (!lpPathName)
        return HFILE_ERROR;
    DWORD access = GENERIC_READ;
    if ((iReadWrite & 3) == OF_WRITE)
        access = GENERIC_WRITE;
    else if ((iReadWrite & 3) == OF_READWRITE)
        access = GENERIC_READ | GENERIC_WRITE;
    return Remember(CreateFileA(lpPathName, access, ShareOf(iReadWrite), nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
}

HFILE _lcreat(LPCSTR lpPathName, int)
{
    if (!lpPathName)
        return HFILE_ERROR;
    return Remember(CreateFileA(lpPathName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

UINT _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes)
{
    HANDLE handle = Lookup(hFile);
    DWORD done = 0;
    if (handle == INVALID_HANDLE_VALUE || !ReadFile(handle, lpBuffer, uBytes, &done, nullptr))
        return static_cast<UINT>(HFILE_ERROR);
    return done;
}

UINT _lwrite(HFILE hFile, LPCSTR lpBuffer, UINT uBytes)
{
    HANDLE handle = Lookup(hFile);
    if (handle == INVALID_HANDLE_VALUE)
        return static_cast<UINT>(HFILE_ERROR);
    // A write of zero bytes cuts or extends the file to the current position instead of doing
    // nothing.
    if (uBytes == 0)
        return SetEndOfFile(handle) ? 0 : static_cast<UINT>(HFILE_ERROR);
    DWORD done = 0;
    if (!WriteFile(handle, lpBuffer, uBytes, &done, nullptr))
        return static_cast<UINT>(HFILE_ERROR);
    return done;
}

LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin)
{
    HANDLE handle = Lookup(hFile);
    if (handle == INVALID_HANDLE_VALUE || iOrigin < FILE_BEGIN || iOrigin > FILE_END)
        return HFILE_ERROR;
    // Sign-extends the offset to 64 bits: -10 needs an upper half of -1, or it would mean a jump
    // of almost 4 GB forward. The call then returns the new position's upper half here.
    LONG high = lOffset < 0 ? -1 : 0;
    const DWORD low = SetFilePointer(handle, lOffset, &high, static_cast<DWORD>(iOrigin));
    // 0xFFFFFFFF can also be the low half of a real position, so only the error code tells a
    // failure.
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR)
        return HFILE_ERROR;
    if (high != 0 || low > 0x7FFFFFFF)
        return HFILE_ERROR; // beyond what the 32-bit answer can say
    return static_cast<LONG>(low);
}

HFILE _lclose(HFILE hFile)
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    {
        std::lock_guard guard(g_lock);
        if (hFile > 0 && static_cast<std::size_t>(hFile) <= g_handles.size()
            && g_handles[hFile - 1]) {
            handle = g_handles[hFile - 1];
            // Emptying the slot under the lock lets just one of two competing closers get the
            // handle.
            g_handles[hFile - 1] = nullptr;
        }
    }
    if (handle == INVALID_HANDLE_VALUE)
        return HFILE_ERROR;
    CloseHandle(handle);
    return 0;
}

int _access(const char* path, int mode)
{
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    // Mode 0 tests only that the path exists; 2 adds writing, 4 reading, and 6 both.
    int how = F_OK;
    if (mode & 2)
        how |= W_OK;
    if (mode & 4)
        how |= R_OK;
    return access(path, how) == 0 ? 0 : -1;
}

int _unlink(const char* path)
{
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    return unlink(path) == 0 ? 0 : -1;
}
