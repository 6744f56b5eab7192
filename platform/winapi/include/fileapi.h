/*
 * Declares the Windows file calls and the constants and structures they exchange, so that code
 * written against them can work on POSIX files. A handle from CreateFile passes through reads,
 * writes, seeks, locks and size queries until CloseHandle ends it. A folder search has its own
 * handle, which runs through FindFirstFile, FindNextFile and FindClose. The calls from
 * GetFileAttributes onwards mostly work by path instead. Names without a final A are inline
 * forwarders that pass the same arguments on, so both spellings behave alike.
 */
#pragma once

#pragma GCC visibility push(default)

// Files and folders on POSIX. A file HANDLE names a layer object (platform/KernelObject.h);
// paths use "/" and stored paths with "\\" are accepted wherever a path is opened.

#include "minwindef.h"
#include "winerror.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u

// Bits naming what other opens of the file may do at the same time; 0 shares nothing.
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

// Alternatives, not bits: a call passes exactly one. Combining them gives another meaning, as
// CREATE_NEW | CREATE_ALWAYS is 3, which is OPEN_EXISTING.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_DEVICE 0x00000040
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400
#define FILE_ATTRIBUTE_COMPRESSED 0x00000800
#define FILE_ATTRIBUTE_OFFLINE 0x00001000
#define FILE_ATTRIBUTE_NOT_CONTENT_INDEXED 0x00002000
#define FILE_ATTRIBUTE_ENCRYPTED 0x00004000
// Has every bit set, so a test such as attributes & FILE_ATTRIBUTE_DIRECTORY succeeds on it.
// Compare with this value before testing single bits.
#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(-1))

// These share the dwFlagsAndAttributes argument with the attributes above. They use the top bits
// and the attributes the low ones, so both can be combined in one value.
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000
#define FILE_FLAG_NO_BUFFERING 0x20000000
#define FILE_FLAG_RANDOM_ACCESS 0x10000000
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
// Also the low half of a real position, such as 4294967295. Under the Windows contract a caller
// who gets it must look at GetLastError to tell failure from success.
#define INVALID_SET_FILE_POINTER (static_cast<DWORD>(-1))
// Ambiguous in the same way for a file whose size has a low half of 0xFFFFFFFF; GetFileSizeEx
// reports failure separately.
#define INVALID_FILE_SIZE (static_cast<DWORD>(0xFFFFFFFF))

#define FILE_TYPE_UNKNOWN 0x0000
#define FILE_TYPE_DISK 0x0001
#define FILE_TYPE_CHAR 0x0002
#define FILE_TYPE_PIPE 0x0003

#define LOCKFILE_FAIL_IMMEDIATELY 0x00000001
#define LOCKFILE_EXCLUSIVE_LOCK 0x00000002

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x00000004
#define MOVEFILE_WRITE_THROUGH 0x00000008

#define REPLACEFILE_WRITE_THROUGH 0x00000001
#define REPLACEFILE_IGNORE_MERGE_ERRORS 0x00000002
#define ERROR_UNABLE_TO_REMOVE_REPLACED 1175L
#define ERROR_UNABLE_TO_MOVE_REPLACEMENT 1176L
#define ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 1177L

#ifndef ERROR_BUFFER_OVERFLOW
// Defined only when the included headers have not done so, which avoids a conflicting
// redefinition; the two guards below work alike.
#define ERROR_BUFFER_OVERFLOW 111L
#endif
#ifndef ERROR_NEGATIVE_SEEK
#define ERROR_NEGATIVE_SEEK 131L
#endif
#ifndef ERROR_NOT_LOCKED
#define ERROR_NOT_LOCKED 158L
#endif

#define COPY_FILE_FAIL_IF_EXISTS 0x00000001

#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6

// The casts wrap the negative numbers into DWORD: -10 becomes 0xFFFFFFF6. Compare them as DWORD,
// not as small negative integers.
#define STD_INPUT_HANDLE (static_cast<DWORD>(-10))
#define STD_OUTPUT_HANDLE (static_cast<DWORD>(-11))
#define STD_ERROR_HANDLE (static_cast<DWORD>(-12))

// Carries the 64-bit file offset for calls that take a position as an argument. Offset 5 GiB
// (0x140000000) is stored as Offset 0x40000000 and OffsetHigh 1. Clear the whole structure before
// filling it, so that no field is left indeterminate.
typedef struct _OVERLAPPED
{
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    // Pointer overlays the two offset halves, so writing one form overwrites the other.
    union {
        struct
        {
            DWORD Offset;
            DWORD OffsetHigh;
        };
        PVOID Pointer;
    };
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

// One search result, filled by FindFirstFile and again by each successful FindNextFile. Copy what
// must outlast the next call, because reusing the structure overwrites the name.
typedef struct _WIN32_FIND_DATAA
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    // The size is split: 6000000000 bytes is nFileSizeHigh 1 and nFileSizeLow 1705032704. Widen
    // the high half to 64 bits before shifting it, since shifting a 32-bit DWORD by 32 is
    // undefined.
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    // A fixed array that includes the terminating NUL, so a name here has at most MAX_PATH - 1
    // bytes.
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *PWIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;
typedef WIN32_FIND_DATAA WIN32_FIND_DATA;
typedef PWIN32_FIND_DATAA PWIN32_FIND_DATA;
typedef LPWIN32_FIND_DATAA LPWIN32_FIND_DATA;

typedef enum _GET_FILEEX_INFO_LEVELS {
    GetFileExInfoStandard,
    // Marks the end of the valid levels and is not a level to request.
    GetFileExMaxInfoLevel
} GET_FILEEX_INFO_LEVELS;

// The result layout for GetFileExInfoStandard: the same leading fields as WIN32_FIND_DATAA,
// without the names.
typedef struct _WIN32_FILE_ATTRIBUTE_DATA
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
} WIN32_FILE_ATTRIBUTE_DATA, *LPWIN32_FILE_ATTRIBUTE_DATA;

// Under the Windows contract, the volume serial number together with both index halves identifies
// a file. Two open handles name the same file when all three values match, even if their paths
// differ.
typedef struct _BY_HANDLE_FILE_INFORMATION
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
} BY_HANDLE_FILE_INFORMATION, *LPBY_HANDLE_FILE_INFORMATION;

// Only a forward declaration, which is enough for pointers and references. Code that creates one
// or reads its fields needs the full definition.
typedef struct _TIME_ZONE_INFORMATION TIME_ZONE_INFORMATION;

/// Closes any kernel handle of the layer (files, find handles, events, threads …).
BOOL CloseHandle(HANDLE hObject);

/// Share modes hold across processes: a conflicting open fails with ERROR_SHARING_VIOLATION.
/// On success over an existing file, CREATE_ALWAYS and OPEN_ALWAYS set ERROR_ALREADY_EXISTS.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
// A failed open gives INVALID_HANDLE_VALUE in the Windows interface, not null, so a plain null
// test misses it. Being a function and not a macro, this name leaves class members called
// CreateFile untouched; the other forwarders share that property.
inline HANDLE CreateFile(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                         LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                         DWORD dwFlagsAndAttributes, HANDLE hTemplateFile)
{
    return CreateFileA(lpFileName, dwDesiredAccess, dwShareMode, lpSecurityAttributes,
                       dwCreationDisposition, dwFlagsAndAttributes, hTemplateFile);
}

// In the Windows contract, reading at the end of a file succeeds with a count of 0. A read loop
// must therefore test both the result and the count.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
              LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
// The distance is signed. With lpDistanceToMoveHigh null it is the 32-bit low part alone;
// otherwise the pointer supplies the high half and receives the high half of the new position.
// Moving 5 GiB forward takes low 0x40000000 and high 1.
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                     DWORD dwMoveMethod);
// Takes the distance as one 64-bit value and reports failure through the result, which avoids the
// ambiguous return of SetFilePointer.
BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod);
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize);
// Cuts or extends the file at the current position, so seek to the wanted length first.
BOOL SetEndOfFile(HANDLE hFile);
BOOL FlushFileBuffers(HANDLE hFile);
DWORD GetFileType(HANDLE hFile);
BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation);
// Both the start and the length are 64-bit numbers split into halves, with the two low and high
// parts adjacent. Unlocking must name the same range that was locked, not a part of it.
BOOL LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh,
              DWORD nNumberOfBytesToLockLow, DWORD nNumberOfBytesToLockHigh);
BOOL UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh,
                DWORD nNumberOfBytesToUnlockLow, DWORD nNumberOfBytesToUnlockHigh);
/// Synchronous only: lpOverlapped gives the offset and must not be null.
BOOL LockFileEx(HANDLE hFile, DWORD dwFlags, DWORD dwReserved, DWORD nNumberOfBytesToLockLow,
                DWORD nNumberOfBytesToLockHigh, LPOVERLAPPED lpOverlapped);
BOOL UnlockFileEx(HANDLE hFile, DWORD dwReserved, DWORD nNumberOfBytesToUnlockLow,
                  DWORD nNumberOfBytesToUnlockHigh, LPOVERLAPPED lpOverlapped);
BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                 LPFILETIME lpLastWriteTime);
// In the Windows contract a null time pointer leaves that time as it is, so one time can be
// changed alone.
BOOL SetFileTime(HANDLE hFile, const FILETIME* lpCreationTime, const FILETIME* lpLastAccessTime,
                 const FILETIME* lpLastWriteTime);

/// "*" and "?" match case-insensitively; "." and ".." are listed for folders.
HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData);
inline HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData)
{
    return FindFirstFileA(lpFileName, lpFindFileData);
}
// A FALSE result ends the search in the ordinary case too: ERROR_NO_MORE_FILES from GetLastError
// tells the normal end from a real failure.
BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData);
inline BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData)
{
    return FindNextFileA(hFindFile, lpFindFileData);
}
// Ends the search begun by FindFirstFile. Close the handle once only, here or through CloseHandle,
// which accepts find handles as well.
BOOL FindClose(HANDLE hFindFile);

DWORD GetFileAttributesA(LPCSTR lpFileName);
inline DWORD GetFileAttributes(LPCSTR lpFileName)
{
    return GetFileAttributesA(lpFileName);
}
// The output pointer is untyped, so the compiler cannot check it: for GetFileExInfoStandard it
// must point to a WIN32_FILE_ATTRIBUTE_DATA.
BOOL GetFileAttributesExA(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId,
                          LPVOID lpFileInformation);
inline BOOL GetFileAttributesEx(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId,
                                LPVOID lpFileInformation)
{
    return GetFileAttributesExA(lpFileName, fInfoLevelId, lpFileInformation);
}
/// Only FILE_ATTRIBUTE_READONLY has an effect: it clears or restores the write bits.
BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes);
inline BOOL SetFileAttributes(LPCSTR lpFileName, DWORD dwFileAttributes)
{
    return SetFileAttributesA(lpFileName, dwFileAttributes);
}

// With bFailIfExists TRUE an existing target makes the call fail; with FALSE it is overwritten.
BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
inline BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists)
{
    return CopyFileA(lpExistingFileName, lpNewFileName, bFailIfExists);
}
// The callback returns one of the PROGRESS_ values below to steer the copy. lpData is the pointer
// given to CopyFileEx, so it must stay valid until that call returns.
typedef DWORD(CALLBACK* LPPROGRESS_ROUTINE)(
    LARGE_INTEGER TotalFileSize, LARGE_INTEGER TotalBytesTransferred, LARGE_INTEGER StreamSize,
    LARGE_INTEGER StreamBytesTransferred, DWORD dwStreamNumber, DWORD dwCallbackReason,
    HANDLE hSourceFile, HANDLE hDestinationFile, LPVOID lpData);
#define PROGRESS_CONTINUE 0
#define PROGRESS_CANCEL 1
// Unlike PROGRESS_CANCEL, stopping keeps the partial copy in the Windows contract, and
// PROGRESS_QUIET continues without further callbacks.
#define PROGRESS_STOP 2
#define PROGRESS_QUIET 3
#define CALLBACK_CHUNK_FINISHED 0x00000000
#define CALLBACK_STREAM_SWITCH 0x00000001
#define ERROR_REQUEST_ABORTED 1235L
/// Calls lpProgressRoutine after each chunk; PROGRESS_CANCEL deletes the partial copy.
BOOL CopyFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName,
                 LPPROGRESS_ROUTINE lpProgressRoutine, LPVOID lpData, LPBOOL pbCancel,
                 DWORD dwCopyFlags);
inline BOOL CopyFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName,
                       LPPROGRESS_ROUTINE lpProgressRoutine, LPVOID lpData, LPBOOL pbCancel,
                       DWORD dwCopyFlags)
{
    return CopyFileExA(lpExistingFileName, lpNewFileName, lpProgressRoutine, lpData, pbCancel,
                       dwCopyFlags);
}
BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
inline BOOL MoveFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName)
{
    return MoveFileA(lpExistingFileName, lpNewFileName);
}
// The MOVEFILE_ bits select the behaviour. Replacing an existing target needs
// MOVEFILE_REPLACE_EXISTING, which MoveFile has no argument to request.
BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);
inline BOOL MoveFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags)
{
    return MoveFileExA(lpExistingFileName, lpNewFileName, dwFlags);
}
/// Replaces lpReplacedFileName by lpReplacementFileName in one rename; the old file is kept
/// as lpBackupFileName when that is given.
BOOL ReplaceFileA(LPCSTR lpReplacedFileName, LPCSTR lpReplacementFileName, LPCSTR lpBackupFileName,
                  DWORD dwReplaceFlags, LPVOID lpExclude, LPVOID lpReserved);
inline BOOL ReplaceFile(LPCSTR lpReplacedFileName, LPCSTR lpReplacementFileName,
                        LPCSTR lpBackupFileName, DWORD dwReplaceFlags, LPVOID lpExclude,
                        LPVOID lpReserved)
{
    return ReplaceFileA(lpReplacedFileName, lpReplacementFileName, lpBackupFileName, dwReplaceFlags,
                        lpExclude, lpReserved);
}
BOOL DeleteFileA(LPCSTR lpFileName);
inline BOOL DeleteFile(LPCSTR lpFileName)
{
    return DeleteFileA(lpFileName);
}
BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
inline BOOL CreateDirectory(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes)
{
    return CreateDirectoryA(lpPathName, lpSecurityAttributes);
}
// Removes an empty folder only; its contents must be deleted first.
BOOL RemoveDirectoryA(LPCSTR lpPathName);
inline BOOL RemoveDirectory(LPCSTR lpPathName)
{
    return RemoveDirectoryA(lpPathName);
}

/// The length copied without the NUL, or the size needed with the NUL when the buffer is short.
DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
inline DWORD GetCurrentDirectory(DWORD nBufferLength, LPSTR lpBuffer)
{
    return GetCurrentDirectoryA(nBufferLength, lpBuffer);
}
// The current folder belongs to the whole process, so a change affects relative paths used by
// other threads too.
BOOL SetCurrentDirectoryA(LPCSTR lpPathName);
inline BOOL SetCurrentDirectory(LPCSTR lpPathName)
{
    return SetCurrentDirectoryA(lpPathName);
}
/// $TMPDIR or /tmp, ending in "/".
DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);
inline DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer)
{
    return GetTempPathA(nBufferLength, lpBuffer);
}
/// lpTempFileName needs MAX_PATH bytes. With uUnique 0 the file is created and its number
/// returned; otherwise only the name is formed.
UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName);
inline UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique,
                            LPSTR lpTempFileName)
{
    return GetTempFileNameA(lpPathName, lpPrefixString, uUnique, lpTempFileName);
}
// On success lpFilePart points into lpBuffer at the last path component, so it becomes invalid
// together with that buffer.
DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart);
inline DWORD GetFullPathName(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer,
                             LPSTR* lpFilePart)
{
    return GetFullPathNameA(lpFileName, nBufferLength, lpBuffer, lpFilePart);
}
DWORD GetLongPathNameA(LPCSTR lpszShortPath, LPSTR lpszLongPath, DWORD cchBuffer);
inline DWORD GetLongPathName(LPCSTR lpszShortPath, LPSTR lpszLongPath, DWORD cchBuffer)
{
    return GetLongPathNameA(lpszShortPath, lpszLongPath, cchBuffer);
}
DWORD GetShortPathNameA(LPCSTR lpszLongPath, LPSTR lpszShortPath, DWORD cchBuffer);
inline DWORD GetShortPathName(LPCSTR lpszLongPath, LPSTR lpszShortPath, DWORD cchBuffer)
{
    return GetShortPathNameA(lpszLongPath, lpszShortPath, cchBuffer);
}
// The first result is what the caller may use, which can be less than the total free space when
// quotas or reserved blocks apply.
BOOL GetDiskFreeSpaceExA(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                         PULARGE_INTEGER lpTotalNumberOfBytes,
                         PULARGE_INTEGER lpTotalNumberOfFreeBytes);
inline BOOL GetDiskFreeSpaceEx(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                               PULARGE_INTEGER lpTotalNumberOfBytes,
                               PULARGE_INTEGER lpTotalNumberOfFreeBytes)
{
    return GetDiskFreeSpaceExA(lpDirectoryName, lpFreeBytesAvailableToCaller, lpTotalNumberOfBytes,
                               lpTotalNumberOfFreeBytes);
}
/// DRIVE_FIXED for an existing folder, DRIVE_NO_ROOT_DIR otherwise.
UINT GetDriveTypeA(LPCSTR lpRootPathName);
inline UINT GetDriveType(LPCSTR lpRootPathName)
{
    return GetDriveTypeA(lpRootPathName);
}
/// One drive, the root "/": bit 0.
DWORD GetLogicalDrives();

// A FILETIME counts 100-nanosecond steps since 1 January 1601 UTC, in two 32-bit halves. The start
// of 1970 is 116444736000000000, which is 11644473600 seconds times 10000000.
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
// The local result has the same type as a UTC time, so nothing stops the two being mixed; convert
// back before comparing with file times.
BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
// Gives -1, 0 or 1 for earlier, equal or later, in the manner of strcmp.
LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);

#pragma GCC visibility pop
