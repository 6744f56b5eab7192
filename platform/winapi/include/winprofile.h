#pragma once

#pragma GCC visibility push(default)

// Initialisation files. A file name without a folder lives in $XDG_CONFIG_HOME/Nodara/ (where
// Windows would use its own folder). Sections and keys compare ignoring case; files that are not
// UTF-8 are read as Windows-1252, and UTF-16 files with a byte-order mark are accepted and kept
// in UTF-16. Every write replaces the file in one step.

#include "minwindef.h"

/// With a null section, the section names; with a null key, the keys of the section (both as
/// NUL-separated lists ending in two NULs, truncated to fit: then nSize - 2 is returned).
/// Otherwise the value (quotes around it removed) or the default with its trailing blanks
/// removed; a value cut to fit returns nSize - 1.
DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                               LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
inline DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                     LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName)
{
    return GetPrivateProfileStringA(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize,
                                    lpFileName);
}
/// The leading decimal number of the value (0 when it has none), or nDefault when it is missing.
UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
inline UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault,
                                 LPCSTR lpFileName)
{
    return GetPrivateProfileIntA(lpAppName, lpKeyName, nDefault, lpFileName);
}
/// The "key=value" lines of a section as a NUL-separated list ending in two NULs.
DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize,
                                LPCSTR lpFileName);
inline DWORD GetPrivateProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize,
                                      LPCSTR lpFileName)
{
    return GetPrivateProfileSectionA(lpAppName, lpReturnedString, nSize, lpFileName);
}
DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName);
inline DWORD GetPrivateProfileSectionNames(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName)
{
    return GetPrivateProfileSectionNamesA(lpszReturnBuffer, nSize, lpFileName);
}
/// uSizeStruct bytes stored as hexadecimal followed by a checksum byte; FALSE when the value is
/// missing, of another size or fails its checksum.
BOOL GetPrivateProfileStructA(LPCSTR lpszSection, LPCSTR lpszKey, LPVOID lpStruct, UINT uSizeStruct,
                              LPCSTR szFile);
inline BOOL GetPrivateProfileStruct(LPCSTR lpszSection, LPCSTR lpszKey, LPVOID lpStruct,
                                    UINT uSizeStruct, LPCSTR szFile)
{
    return GetPrivateProfileStructA(lpszSection, lpszKey, lpStruct, uSizeStruct, szFile);
}
BOOL WritePrivateProfileStructA(LPCSTR lpszSection, LPCSTR lpszKey, LPCVOID lpStruct,
                                UINT uSizeStruct, LPCSTR szFile);
inline BOOL WritePrivateProfileStruct(LPCSTR lpszSection, LPCSTR lpszKey, LPCVOID lpStruct,
                                      UINT uSizeStruct, LPCSTR szFile)
{
    return WritePrivateProfileStructA(lpszSection, lpszKey, lpStruct, uSizeStruct, szFile);
}
/// A null value deletes the key, a null key the whole section; the file is created when missing.
BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                LPCSTR lpFileName);
inline BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                      LPCSTR lpFileName)
{
    return WritePrivateProfileStringA(lpAppName, lpKeyName, lpString, lpFileName);
}
/// Replaces the section's lines by lpString ("key=value" NUL-separated, ending in two NULs);
/// a null lpString deletes the section.
BOOL WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName);
inline BOOL WritePrivateProfileSection(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName)
{
    return WritePrivateProfileSectionA(lpAppName, lpString, lpFileName);
}

// The same on "win.ini".
DWORD GetProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                        LPSTR lpReturnedString, DWORD nSize);
inline DWORD GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                              LPSTR lpReturnedString, DWORD nSize)
{
    return GetProfileStringA(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize);
}
UINT GetProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault);
inline UINT GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault)
{
    return GetProfileIntA(lpAppName, lpKeyName, nDefault);
}
BOOL WriteProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString);
inline BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString)
{
    return WriteProfileStringA(lpAppName, lpKeyName, lpString);
}

#pragma GCC visibility pop
