#pragma once

#pragma GCC visibility push(default)

// Shared libraries under their Windows names: "X.dll" is libX.so (or X.so) in the program's
// folder, "Lan<language>/L<module>.dll" the language library in that folder below it, other
// names ("*.pc2", "libz.so.1") are loaded as named. An HMODULE is the loader's handle.

#include "minwindef.h"

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_IGNORE_CODE_AUTHZ_LEVEL 0x00000010
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040

extern "C" {
/// NULL with ERROR_MOD_NOT_FOUND when the name maps to no file, ERROR_BAD_EXE_FORMAT when the
/// file is no loadable library. Each successful load is matched by one FreeLibrary.
HMODULE LoadLibraryA(LPCSTR lpLibFileName);
HMODULE LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
BOOL FreeLibrary(HMODULE hLibModule);
/// An exported extern "C" function or variable; an ordinal (a "name" below 0x10000) looks up
/// the symbol "Ordinal<N>", which a library exports for each ordinal it offers.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
/// NULL names the program. A name finds an already loaded library without loading it or
/// counting a reference.
HMODULE GetModuleHandleA(LPCSTR lpModuleName);
/// The module's file (the program's for NULL); returns the length without the zero. A short
/// buffer gets the truncated path with its zero, nSize is returned and the error is
/// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
BOOL DisableThreadLibraryCalls(HMODULE hLibModule);
}

inline HMODULE LoadLibrary(LPCSTR lpLibFileName)
{
    return LoadLibraryA(lpLibFileName);
}
inline HMODULE LoadLibraryEx(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags)
{
    return LoadLibraryExA(lpLibFileName, hFile, dwFlags);
}
inline HMODULE GetModuleHandle(LPCSTR lpModuleName)
{
    return GetModuleHandleA(lpModuleName);
}
inline DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    return GetModuleFileNameA(hModule, lpFilename, nSize);
}

#pragma GCC visibility pop
