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
/// False when the short form cannot be had; true when the file's name differs from its short
/// form's, in any letter case.
PX8IMPEXP_EXPORT bool HasLongFileName(LPCSTR pszPath);
/// The target of the link file in its short form, into pszPath (MAX_PATH characters); the text
/// is emptied first, and stays empty on failure.
PX8IMPEXP_EXPORT HRESULT ResolveShortcut(HWND hWnd, LPCSTR pszLink, LPSTR pszPath);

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

PX8IMPEXP_EXPORT bool IsWindows9x();
PX8IMPEXP_EXPORT bool IsWindows98OrLater();
PX8IMPEXP_EXPORT bool IsWindowsMeOrLater();
PX8IMPEXP_EXPORT bool IsWindowsNT4OrEarlier();
PX8IMPEXP_EXPORT bool IsWindows2000();
PX8IMPEXP_EXPORT bool IsWindowsXP();
PX8IMPEXP_EXPORT bool IsWindows2003();

/// The shell's answer; true when the shell cannot be asked.
PX8IMPEXP_EXPORT bool IsUserAdmin();
/// The user's display name, else the login name; *pnSize as GetUserNameA takes it. Nothing
/// when the security library is missing.
PX8IMPEXP_EXPORT void GetCurrentUserName(LPSTR pszBuffer, LPDWORD pnSize);
/// Whether the processor has the MMX instructions.
PX8IMPEXP_EXPORT bool HasMMX();

/// A Windows metafile from its file, with or without the placeable header; the header's
/// bounding box into *pRect when given (emptied first). Null on any failure.
PX8IMPEXP_EXPORT HMETAFILE LoadMetafileFile(LPCSTR pszPath, RECT* pRect);
/// A copy whose pen, brush, text and background colours are palette-relative.
PX8IMPEXP_EXPORT HMETAFILE MakePaletteRelativeMetafile(HMETAFILE hMetafile);

} // namespace pravex
