#pragma once

#pragma GCC visibility push(default)

// Memory shared between processes: named mappings backed by POSIX shared memory. Include it
// beside <windows.h>.

#include "minwindef.h"
#include "winerror.h"

#ifndef ERROR_INVALID_ADDRESS
#define ERROR_INVALID_ADDRESS 487L
#endif
#ifndef ERROR_MAPPED_ALIGNMENT
#define ERROR_MAPPED_ALIGNMENT 1132L
#endif

#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define PAGE_WRITECOPY 0x08

#define FILE_MAP_COPY 0x0001
#define FILE_MAP_WRITE 0x0002
#define FILE_MAP_READ 0x0004
#define FILE_MAP_ALL_ACCESS 0x000F001F

extern "C" {
/// A mapping of dwMaximumSizeHigh:Low bytes of memory (hFile must be INVALID_HANDLE_VALUE:
/// mappings of files are not offered, ERROR_CALL_NOT_IMPLEMENTED). A name another process (or
/// this one) has open gives that mapping with ERROR_ALREADY_EXISTS and its own size. The memory
/// starts zeroed and lives until the last process closes its handle; one whose processes all
/// ended is gone, even when they crashed.
HANDLE CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES lpAttributes, DWORD flProtect,
                          DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCSTR lpName);
/// Null with ERROR_FILE_NOT_FOUND unless some process has the named mapping open.
HANDLE OpenFileMappingA(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName);
/// dwNumberOfBytesToMap 0 maps from the offset to the end; the offset must be a multiple of the
/// page size. Null on failure. The view stays valid after the handle is closed.
LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap);
BOOL UnmapViewOfFile(LPCVOID lpBaseAddress);
BOOL FlushViewOfFile(LPCVOID lpBaseAddress, SIZE_T dwNumberOfBytesToFlush);
}

inline HANDLE CreateFileMapping(HANDLE hFile, LPSECURITY_ATTRIBUTES lpAttributes, DWORD flProtect,
                                DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCSTR lpName)
{
    return CreateFileMappingA(hFile, lpAttributes, flProtect, dwMaximumSizeHigh, dwMaximumSizeLow,
                              lpName);
}
inline HANDLE OpenFileMapping(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName)
{
    return OpenFileMappingA(dwDesiredAccess, bInheritHandle, lpName);
}

#pragma GCC visibility pop
