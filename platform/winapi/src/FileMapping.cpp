// Named shared memory: a POSIX shared-memory object per name, with a presence lock file so a
// mapping whose processes all ended (or crashed) is not found again.

#include "internal/NamedObjectFile.h"
#include "memoryapi.h"
#include "platform/KernelObject.h"
#include "windows.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

using platform::internal::NamedObjectFile;

// Builds the shared-memory name from the user id, a hash of the object folder and the escaped
// object name. CreateFileMappingA and OpenFileMappingA must both get it here, or they would look
// for different objects.
std::string SharedMemoryName(const char* name)
{
    // Memory of the same name in another session is another object.
    const size_t folder = std::hash<std::string>{}(platform::internal::ObjectFolder(name));
    char tag[24];
    std::snprintf(tag, sizeof tag, "%016zx", folder);
    std::string shm = "/nodara-" + std::to_string(::getuid()) + "-" + tag + "-"
                      + platform::internal::EscapedObjectName(name);
    // Linux allows 255 characters in such a name and shm_open fails on a longer one. The cut takes
    // from the end, so the user id and folder hash stay whole.
    if (shm.size() > 250)
        shm.resize(250);
    return shm;
}

// State behind one mapping handle. It owns the descriptor and, for a named mapping, the presence
// file that tells other processes the name is in use.
struct FileMappingObject : platform::KernelObject
{
    // Runs on early returns too, since the creating functions hold the object in a unique_ptr. The
    // presence file is still open while the body asks about others, because members are destroyed
    // after it.
    ~FileMappingObject() override
    {
        if (fd >= 0)
            ::close(fd);
        // The last process to close it removes the memory, as Windows frees a mapping.
        if (presence && !presence->OthersPresent())
            ::shm_unlink(shmName.c_str());
    }

    int fd = -1;
    // The size fstat reports, not the one asked for; MapViewOfFile checks its ranges against it.
    size_t size = 0;
    bool writable = true;
    std::string shmName;
    std::unique_ptr<NamedObjectFile> presence;
};

// Guards Views(); hold it for each lookup, insertion or removal there.
std::mutex& ViewsMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Maps the base address of each live view to its length. UnmapViewOfFile is given only the
// address, but munmap needs the length as well.
std::map<const void*, size_t>& Views()
{
    // Never deleted, so views can still be unmapped while static destructors run at exit.
    static auto* views = new std::map<const void*, size_t>;
    return *views;
}

// Reads errno, so call it straight after the failing call. In "return Fail(LastErrno())" it runs
// before the local object's destructor can change errno through close.
DWORD LastErrno()
{
    switch (errno) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOMEM:
    case ENOSPC:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

HANDLE Fail(DWORD error)
{
    SetLastError(error);
    return nullptr;
}

} // namespace

extern "C" {

HANDLE CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect,
                          DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCSTR lpName)
{
    if (hFile != INVALID_HANDLE_VALUE)
        return Fail(ERROR_CALL_NOT_IMPLEMENTED);
    // The two halves form one 64-bit size: high 1 and low 0 give 4 GiB.
    const size_t size = (static_cast<size_t>(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
    auto object = std::make_unique<FileMappingObject>();
    object->writable = (flProtect & (PAGE_READWRITE | PAGE_WRITECOPY)) != 0;
    bool existed = false;
    if (lpName && *lpName) {
        object->presence = std::make_unique<NamedObjectFile>("mapping", lpName);
        if (!object->presence->Valid())
            return Fail(ERROR_ACCESS_DENIED);
        object->shmName = SharedMemoryName(lpName);
        existed = object->presence->ExistedElsewhere();
        if (existed) {
            object->fd = ::shm_open(object->shmName.c_str(), O_RDWR | O_CLOEXEC, 0600);
            if (object->fd < 0)
                existed = false; // its last process went meanwhile
        }
        if (!existed) {
            // Zero is accepted only when joining an existing mapping, which already has a size.
            if (size == 0)
                return Fail(ERROR_INVALID_PARAMETER);
            // Left behind by processes that ended without closing it: start afresh.
            ::shm_unlink(object->shmName.c_str());
            // O_EXCL makes the call fail, rather than share memory, if another process creates the
            // name just after the unlink.
            object->fd =
                ::shm_open(object->shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        }
    } else {
        if (size == 0)
            return Fail(ERROR_INVALID_PARAMETER);
        object->fd = ::memfd_create("nodara-mapping", MFD_CLOEXEC);
    }
    if (object->fd < 0)
        return Fail(LastErrno());
    // A new object starts with length 0, and touching a page past the end would raise SIGBUS. An
    // existing one keeps its creator's size.
    if (!existed && ::ftruncate(object->fd, static_cast<off_t>(size)) != 0)
        return Fail(LastErrno());
    struct stat st
    {
    };
    ::fstat(object->fd, &st);
    object->size = static_cast<size_t>(st.st_size);
    HANDLE handle = platform::MakeHandle(object.release());
    // A joined mapping still returns a valid handle; ERROR_ALREADY_EXISTS is how the caller learns
    // that it was not created here.
    if (handle)
        SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

HANDLE OpenFileMappingA(DWORD dwDesiredAccess, BOOL, LPCSTR lpName)
{
    if (!lpName || !*lpName)
        return Fail(ERROR_INVALID_PARAMETER);
    // Asked before this call sets up its own presence file below, so the answer concerns earlier
    // holders only.
    if (!NamedObjectFile::PresentElsewhere("mapping", lpName))
        return Fail(ERROR_FILE_NOT_FOUND);
    auto object = std::make_unique<FileMappingObject>();
    object->presence = std::make_unique<NamedObjectFile>("mapping", lpName);
    object->shmName = SharedMemoryName(lpName);
    object->writable = (dwDesiredAccess & FILE_MAP_WRITE) != 0;
    object->fd = ::shm_open(object->shmName.c_str(),
                            (object->writable ? O_RDWR : O_RDONLY) | O_CLOEXEC, 0600);
    if (object->fd < 0)
        return Fail(LastErrno());
    struct stat st
    {
    };
    ::fstat(object->fd, &st);
    object->size = static_cast<size_t>(st.st_size);
    HANDLE handle = platform::MakeHandle(object.release());
    if (handle)
        SetLastError(ERROR_SUCCESS);
    return handle;
}

LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap)
{
    auto* object = platform::FromHandleAs<FileMappingObject>(hFileMappingObject);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const size_t offset = (static_cast<size_t>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
    // mmap needs a page-aligned offset: with 4096-byte pages 8192 passes and 100 fails. Refusing
    // offsets past the end also keeps the subtractions below from wrapping.
    if (offset % static_cast<size_t>(::sysconf(_SC_PAGESIZE)) != 0 || offset > object->size) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    // Zero asks for the rest of the mapping: size 65536 with offset 4096 gives 61440.
    const size_t length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : object->size - offset;
    if (length == 0 || length > object->size - offset) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const bool write = (dwDesiredAccess & (FILE_MAP_WRITE | FILE_MAP_COPY)) != 0;
    // A copy view is allowed on a read-only mapping, because its writes go to private pages and
    // never reach the shared memory.
    if (write && !object->writable && !(dwDesiredAccess & FILE_MAP_COPY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const int prot = PROT_READ | (write ? PROT_WRITE : 0);
    const int flags = (dwDesiredAccess & FILE_MAP_COPY) ? MAP_PRIVATE : MAP_SHARED;
    void* p = ::mmap(nullptr, length, prot, flags, object->fd, static_cast<off_t>(offset));
    if (p == MAP_FAILED) {
        SetLastError(LastErrno());
        return nullptr;
    }
    std::lock_guard lock(ViewsMutex());
    Views()[p] = length;
    return p;
}

BOOL UnmapViewOfFile(LPCVOID lpBaseAddress)
{
    size_t length = 0;
    {
        std::lock_guard lock(ViewsMutex());
        auto it = Views().find(lpBaseAddress);
        if (it == Views().end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        length = it->second;
        // Erased before munmap: once the range is free, another thread could map the same address,
        // and its new entry would be the one removed.
        Views().erase(it);
    }
    return ::munmap(const_cast<void*>(lpBaseAddress), length) == 0;
}

BOOL FlushViewOfFile(LPCVOID lpBaseAddress, SIZE_T dwNumberOfBytesToFlush)
{
    size_t length = dwNumberOfBytesToFlush;
    if (length == 0) {
        std::lock_guard lock(ViewsMutex());
        auto it = Views().find(lpBaseAddress);
        // An address with no recorded view gets length 1, which msync rounds up to one page.
        length = it == Views().end() ? 1 : it->second;
    }
    return ::msync(const_cast<void*>(lpBaseAddress), length, MS_ASYNC) == 0;
}
}
