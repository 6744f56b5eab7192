#pragma once

#include <px8impexp_export.h>
#include <windows.h>

// File, folder, text and registry helpers of the presentation library. In the library's own
// namespace: the program has helpers of the same names.
namespace pravex {

/// False for a null or empty path and for a folder.
PX8IMPEXP_EXPORT bool FileExists(LPCSTR pszPath);
/// False for a null or empty path, a lone separator and paths of 260 characters or more.
PX8IMPEXP_EXPORT bool DirectoryExists(LPCSTR pszPath);
/// Whether every folder of the path exists or can be made; the folders made to find out are
/// removed again, deepest first, whatever the result.
PX8IMPEXP_EXPORT bool CanCreateDirectoryPath(LPCSTR pszPath);
/// Longer than "http:" and beginning with it, in any letter case.
PX8IMPEXP_EXPORT bool IsHttpUrl(LPCSTR pszText);
/// 0 when the file cannot be opened.
PX8IMPEXP_EXPORT DWORD GetFileSizeByName(LPCSTR pszPath);
/// True also for a null or empty path and a folder that cannot be listed.
PX8IMPEXP_EXPORT bool IsDirectoryEmpty(LPCSTR pszPath);

/// The key at the "/"-separated path below hRoot, null when a part is missing; the caller
/// closes it.
PX8IMPEXP_EXPORT HKEY GetRegistryKey(HKEY hRoot, LPCSTR pszPath, REGSAM access);
/// As GetRegistryKey, making missing parts.
PX8IMPEXP_EXPORT HKEY CreateRegistryKey(HKEY hRoot, LPCSTR pszPath, REGSAM access);
/// The value, or the default (cut to the buffer) when a key or the value is missing; the
/// length of the text in the buffer.
PX8IMPEXP_EXPORT int GetRegistryString(HKEY hRoot, LPCSTR pszPath, LPCSTR pszName,
                                       LPCSTR pszDefault, LPSTR pszBuffer, DWORD nSize);
/// Stores the text, making missing keys; its length, 0 on failure.
PX8IMPEXP_EXPORT int SetRegistryString(HKEY hRoot, LPCSTR pszPath, LPCSTR pszName, LPCSTR pszText);
PX8IMPEXP_EXPORT DWORD GetRegistryInt(HKEY hRoot, LPCSTR pszPath, LPCSTR pszName, DWORD nDefault);
/// Missing keys are not made: false then.
PX8IMPEXP_EXPORT bool SetRegistryInt(HKEY hRoot, LPCSTR pszPath, LPCSTR pszName, DWORD nValue);

} // namespace pravex
