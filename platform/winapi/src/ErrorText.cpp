// Readable texts for the error codes the layer's functions leave in GetLastError.

#include "winbase.h"
#include "windows.h"

#include <cstring>
#include <string>

namespace {

// One row of the lookup table: an error code and the text shown for it. The table is a constexpr
// array of these, so the texts are string literals that live as long as the program and are not
// freed by anyone.
struct ErrorTextEntry
{
    DWORD code;
    const char* text;
};

// Worded for a person reading a failure message; every code the layer sets has one.
constexpr ErrorTextEntry kErrorTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "The function is not valid here."},
    {ERROR_FILE_NOT_FOUND, "The file was not found."},
    {ERROR_PATH_NOT_FOUND, "The path was not found."},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many files are open."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is not valid."},
    {ERROR_NOT_ENOUGH_MEMORY, "There is not enough memory for this operation."},
    {ERROR_INVALID_DATA, "The data is not valid."},
    {ERROR_OUTOFMEMORY, "There is not enough memory to complete this operation."},
    {ERROR_INVALID_DRIVE, "The drive was not found."},
    {ERROR_CURRENT_DIRECTORY, "The current folder cannot be removed."},
    {ERROR_NOT_SAME_DEVICE, "The file cannot be moved to another disk this way."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_WRITE_PROTECT, "The medium is write-protected."},
    {ERROR_NOT_READY, "The device is not ready."},
    {ERROR_SEEK, "The position in the file cannot be reached."},
    {ERROR_WRITE_FAULT, "The device cannot be written to."},
    {ERROR_READ_FAULT, "The device cannot be read from."},
    {ERROR_GEN_FAILURE, "A device attached to the system is not working."},
    {ERROR_SHARING_VIOLATION, "The file is in use by another process."},
    {ERROR_LOCK_VIOLATION, "Part of the file is locked by another process."},
    {ERROR_HANDLE_EOF, "The end of the file has been reached."},
    {ERROR_HANDLE_DISK_FULL, "The disk is full."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_CANNOT_MAKE, "The folder or file cannot be created."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, "The pipe has been ended."},
    {ERROR_BUFFER_OVERFLOW, "The file name is too long."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_CALL_NOT_IMPLEMENTED, "This function is not supported on this system."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed is too small."},
    {ERROR_INVALID_NAME, "The file name, folder name or volume label is not valid."},
    {ERROR_MOD_NOT_FOUND, "The module was not found."},
    {ERROR_PROC_NOT_FOUND, "The procedure was not found."},
    {ERROR_DIR_NOT_EMPTY, "The folder is not empty."},
    {ERROR_NOT_LOCKED, "The segment is already unlocked."},
    {ERROR_BAD_PATHNAME, "The path is not valid."},
    {ERROR_BUSY, "The resource is in use."},
    {ERROR_ALREADY_EXISTS, "A file of that name already exists."},
    {ERROR_BAD_EXE_FORMAT, "The file is not a program this system can run."},
    {ERROR_ENVVAR_NOT_FOUND, "The environment variable was not found."},
    {ERROR_FILENAME_EXCED_RANGE, "The file name or extension is too long."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_NO_MORE_ITEMS, "There are no more items."},
    {ERROR_DIRECTORY, "The folder name is not valid."},
    {ERROR_NOT_OWNER, "The caller does not own the object."},
    {ERROR_TOO_MANY_POSTS, "Too many posts were made to a semaphore."},
    {ERROR_MR_MID_NOT_FOUND, "There is no text for this message number."},
    {ERROR_INVALID_FLAGS, "The flags are not valid."},
    {ERROR_BADDB, "The settings store is damaged."},
    {ERROR_BADKEY, "The settings key is not valid."},
    {ERROR_CANTOPEN, "The settings key cannot be opened."},
    {ERROR_CANTREAD, "The settings key cannot be read."},
    {ERROR_CANTWRITE, "The settings key cannot be written."},
    {ERROR_KEY_DELETED, "The settings key has been deleted."},
    {ERROR_NO_UNICODE_TRANSLATION, "The text cannot be converted to the target code page."},
    {ERROR_CANCELLED, "The operation was cancelled by the user."},
    {ERROR_PRIVILEGE_NOT_HELD, "A required privilege is not held by the client."},
    {ERROR_NONE_MAPPED, "No mapping between account names and security IDs was done."},
    {ERROR_INVALID_WINDOW_HANDLE, "The window handle is not valid."},
    {ERROR_TIMEOUT, "The operation timed out."},
};

// Scans the table from the top and returns the first row whose code matches. The pointer refers to
// a literal, so the caller must not free it. An unlisted code gives nullptr, which FormatMessageA
// turns into ERROR_MR_MID_NOT_FOUND.
const char* ErrorTextFor(DWORD code)
{
    for (const ErrorTextEntry& entry : kErrorTexts)
        if (entry.code == code)
            return entry.text;
    return nullptr;
}

} // namespace

// Looks the code up with ErrorTextFor, appends a line end and copies the result out. The return
// value is the length without the NUL, and 0 means failure. The source, language and argument
// parameters are ignored, since the table has one language and no text in it has an insert to
// fill. For ERROR_FILE_EXISTS the text has 16 characters, so the call returns 18 and needs a
// buffer of at least 19.
DWORD FormatMessageA(DWORD dwFlags, const void*, DWORD dwMessageId, DWORD, char* lpBuffer,
                     DWORD nSize, va_list*)
{
    // The table is the one source of texts here, so the system flag is required, and a request for
    // a string or module source is refused even when it is combined with the system flag.
    if (!(dwFlags & FORMAT_MESSAGE_FROM_SYSTEM)
        || (dwFlags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)) || !lpBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* found = ErrorTextFor(dwMessageId);
    if (!found) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    // Windows ends its system messages with a carriage return and line feed, and callers that trim
    // or print these texts expect them.
    const std::string text = std::string(found) + "\r\n";
    const DWORD length = static_cast<DWORD>(text.size());
    char* target = lpBuffer;
    // With this flag lpBuffer is not a text buffer but the address of a char pointer in disguise,
    // which receives the new block.
    if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // In this mode nSize is a minimum, not a limit. For a length of 18, an nSize of 0
        // allocates 19 bytes and an nSize of 256 allocates 256.
        const DWORD size = length + 1 > nSize ? length + 1 : nSize;
        // LMEM_FIXED makes the returned handle the address itself, so it can be written to
        // directly. The block belongs to the caller, who releases it with LocalFree.
        target = static_cast<char*>(LocalAlloc(LMEM_FIXED, size));
        if (!target) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        *reinterpret_cast<char**>(lpBuffer) = target;
    } else if (nSize < length + 1) {
        // A text that does not fit is refused whole; nothing is cut short and the caller's buffer
        // stays as it was.
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The extra byte copies the terminating NUL, which both size checks above have made room for.
    std::memcpy(target, text.c_str(), length + 1);
    return length;
}
