#pragma once

#pragma GCC visibility push(default)

// The shell's path and string helpers. Input paths may use "\\" or "/"; paths the functions
// build use "/". Buffers are MAX_PATH characters unless a size is given.

#include "minwindef.h"
#include "winreg.h"

#ifndef _MAX_PATH
#define _MAX_PATH 260
#endif
#ifndef _MAX_DRIVE
#define _MAX_DRIVE 3
#endif
#ifndef _MAX_DIR
#define _MAX_DIR 256
#endif
#ifndef _MAX_FNAME
#define _MAX_FNAME 256
#endif
#ifndef _MAX_EXT
#define _MAX_EXT 256
#endif

typedef int errno_t;

#define URL_SCHEME_INVALID (-1)

BOOL PathFileExistsA(LPCSTR pszPath);
inline BOOL PathFileExists(LPCSTR pszPath)
{
    return PathFileExistsA(pszPath);
}
/// FILE_ATTRIBUTE_DIRECTORY for a folder, FALSE otherwise.
BOOL PathIsDirectoryA(LPCSTR pszPath);
inline BOOL PathIsDirectory(LPCSTR pszPath)
{
    return PathIsDirectoryA(pszPath);
}
/// Appends pszMore (its leading separators dropped) and removes "." and ".." parts.
BOOL PathAppendA(LPSTR pszPath, LPCSTR pszMore);
inline BOOL PathAppend(LPSTR pszPath, LPCSTR pszMore)
{
    return PathAppendA(pszPath, pszMore);
}
/// pszDest may be one of the inputs; null when the result would not fit MAX_PATH.
LPSTR PathCombineA(LPSTR pszDest, LPCSTR pszDir, LPCSTR pszFile);
inline LPSTR PathCombine(LPSTR pszDest, LPCSTR pszDir, LPCSTR pszFile)
{
    return PathCombineA(pszDest, pszDir, pszFile);
}
BOOL PathCanonicalizeA(LPSTR pszBuf, LPCSTR pszPath);
inline BOOL PathCanonicalize(LPSTR pszBuf, LPCSTR pszPath)
{
    return PathCanonicalizeA(pszBuf, pszPath);
}
BOOL PathRemoveFileSpecA(LPSTR pszPath);
inline BOOL PathRemoveFileSpec(LPSTR pszPath)
{
    return PathRemoveFileSpecA(pszPath);
}
/// Points into pszPath.
LPSTR PathFindFileNameA(LPCSTR pszPath);
inline LPSTR PathFindFileName(LPCSTR pszPath)
{
    return PathFindFileNameA(pszPath);
}
/// Points at the extension's "." in pszPath, or at its terminating NUL.
LPSTR PathFindExtensionA(LPCSTR pszPath);
inline LPSTR PathFindExtension(LPCSTR pszPath)
{
    return PathFindExtensionA(pszPath);
}
void PathRemoveExtensionA(LPSTR pszPath);
inline void PathRemoveExtension(LPSTR pszPath)
{
    PathRemoveExtensionA(pszPath);
}
BOOL PathRenameExtensionA(LPSTR pszPath, LPCSTR pszExt);
inline BOOL PathRenameExtension(LPSTR pszPath, LPCSTR pszExt)
{
    return PathRenameExtensionA(pszPath, pszExt);
}
/// Adds pszExt (".exe" when null) unless the path has an extension already.
BOOL PathAddExtensionA(LPSTR pszPath, LPCSTR pszExt);
inline BOOL PathAddExtension(LPSTR pszPath, LPCSTR pszExt)
{
    return PathAddExtensionA(pszPath, pszExt);
}
/// Adds "/" unless the path ends in a separator; returns the terminating NUL, or null when the
/// path would not fit MAX_PATH.
LPSTR PathAddBackslashA(LPSTR pszPath);
inline LPSTR PathAddBackslash(LPSTR pszPath)
{
    return PathAddBackslashA(pszPath);
}
/// Removes a trailing separator unless the path is a root.
LPSTR PathRemoveBackslashA(LPSTR pszPath);
inline LPSTR PathRemoveBackslash(LPSTR pszPath)
{
    return PathRemoveBackslashA(pszPath);
}
BOOL PathIsRelativeA(LPCSTR pszPath);
inline BOOL PathIsRelative(LPCSTR pszPath)
{
    return PathIsRelativeA(pszPath);
}
BOOL PathIsRootA(LPCSTR pszPath);
inline BOOL PathIsRoot(LPCSTR pszPath)
{
    return PathIsRootA(pszPath);
}
void PathStripPathA(LPSTR pszPath);
inline void PathStripPath(LPSTR pszPath)
{
    PathStripPathA(pszPath);
}
BOOL PathStripToRootA(LPSTR pszPath);
inline BOOL PathStripToRoot(LPSTR pszPath)
{
    return PathStripToRootA(pszPath);
}
/// pszPath receives MAX_PATH characters at most: "./name" or "../…" from pszFrom to pszTo.
/// FALSE when the two have no root in common.
BOOL PathRelativePathToA(LPSTR pszPath, LPCSTR pszFrom, DWORD dwAttrFrom, LPCSTR pszTo,
                         DWORD dwAttrTo);
inline BOOL PathRelativePathTo(LPSTR pszPath, LPCSTR pszFrom, DWORD dwAttrFrom, LPCSTR pszTo,
                               DWORD dwAttrTo)
{
    return PathRelativePathToA(pszPath, pszFrom, dwAttrFrom, pszTo, dwAttrTo);
}
/// Shortens pszPath in place to about dx pixels with "..." in the middle.
BOOL PathCompactPathA(HDC hDC, LPSTR pszPath, UINT dx);
inline BOOL PathCompactPath(HDC hDC, LPSTR pszPath, UINT dx)
{
    return PathCompactPathA(hDC, pszPath, dx);
}
/// At most cchMax characters with the NUL: the start of the path, "...", and the file name.
BOOL PathCompactPathExA(LPSTR pszOut, LPCSTR pszSrc, UINT cchMax, DWORD dwFlags);
inline BOOL PathCompactPathEx(LPSTR pszOut, LPCSTR pszSrc, UINT cchMax, DWORD dwFlags)
{
    return PathCompactPathExA(pszOut, pszSrc, cchMax, dwFlags);
}
BOOL PathQuoteSpacesA(LPSTR lpsz);
inline BOOL PathQuoteSpaces(LPSTR lpsz)
{
    return PathQuoteSpacesA(lpsz);
}
BOOL PathUnquoteSpacesA(LPSTR lpsz);
inline BOOL PathUnquoteSpaces(LPSTR lpsz)
{
    return PathUnquoteSpacesA(lpsz);
}
BOOL PathIsURLA(LPCSTR pszPath);
inline BOOL PathIsURL(LPCSTR pszPath)
{
    return PathIsURLA(pszPath);
}
/// pszSpec may hold several patterns separated by ";"; matching ignores case.
BOOL PathMatchSpecA(LPCSTR pszFile, LPCSTR pszSpec);
inline BOOL PathMatchSpec(LPCSTR pszFile, LPCSTR pszSpec)
{
    return PathMatchSpecA(pszFile, pszSpec);
}
/// The length of the common leading folders; achPath (may be null) receives them.
int PathCommonPrefixA(LPCSTR pszFile1, LPCSTR pszFile2, LPSTR achPath);
inline int PathCommonPrefix(LPCSTR pszFile1, LPCSTR pszFile2, LPSTR achPath)
{
    return PathCommonPrefixA(pszFile1, pszFile2, achPath);
}
BOOL PathIsSameRootA(LPCSTR pszPath1, LPCSTR pszPath2);
inline BOOL PathIsSameRoot(LPCSTR pszPath1, LPCSTR pszPath2)
{
    return PathIsSameRootA(pszPath1, pszPath2);
}
/// Points past the root in pszPath; null for a relative path.
LPSTR PathSkipRootA(LPCSTR pszPath);
inline LPSTR PathSkipRoot(LPCSTR pszPath)
{
    return PathSkipRootA(pszPath);
}
/// Points at the arguments after a command's program (outside quotes), or at the NUL.
LPSTR PathGetArgsA(LPCSTR pszPath);
inline LPSTR PathGetArgs(LPCSTR pszPath)
{
    return PathGetArgsA(pszPath);
}
void PathRemoveArgsA(LPSTR pszPath);
inline void PathRemoveArgs(LPSTR pszPath)
{
    PathRemoveArgsA(pszPath);
}
void PathRemoveBlanksA(LPSTR pszPath);
inline void PathRemoveBlanks(LPSTR pszPath)
{
    PathRemoveBlanksA(pszPath);
}
/// Lower-cases a path written all in capitals.
BOOL PathMakePrettyA(LPSTR pszPath);
inline BOOL PathMakePretty(LPSTR pszPath)
{
    return PathMakePrettyA(pszPath);
}
/// pszUniqueName receives pszPath/pszLongPlate, or "name (n).ext" for the first free n >= 2.
BOOL PathYetAnotherMakeUniqueName(LPSTR pszUniqueName, LPCSTR pszPath, LPCSTR pszShort,
                                  LPCSTR pszFileSpec);

int StrCmpIA(LPCSTR psz1, LPCSTR psz2);
inline int StrCmpI(LPCSTR psz1, LPCSTR psz2)
{
    return StrCmpIA(psz1, psz2);
}
int StrCmpNIA(LPCSTR psz1, LPCSTR psz2, int nChar);
inline int StrCmpNI(LPCSTR psz1, LPCSTR psz2, int nChar)
{
    return StrCmpNIA(psz1, psz2, nChar);
}
LPSTR StrStrIA(LPCSTR pszFirst, LPCSTR pszSrch);
inline LPSTR StrStrI(LPCSTR pszFirst, LPCSTR pszSrch)
{
    return StrStrIA(pszFirst, pszSrch);
}
LPSTR StrChrA(LPCSTR pszStart, WORD wMatch);
inline LPSTR StrChr(LPCSTR pszStart, WORD wMatch)
{
    return StrChrA(pszStart, wMatch);
}
/// The last wMatch before pszEnd (the whole string when pszEnd is null).
LPSTR StrRChrA(LPCSTR pszStart, LPCSTR pszEnd, WORD wMatch);
inline LPSTR StrRChr(LPCSTR pszStart, LPCSTR pszEnd, WORD wMatch)
{
    return StrRChrA(pszStart, pszEnd, wMatch);
}
/// A copy made with LocalAlloc; the caller frees it with LocalFree. Null when out of memory.
LPSTR StrDupA(LPCSTR pszSrch);
inline LPSTR StrDup(LPCSTR pszSrch)
{
    return StrDupA(pszSrch);
}
int StrToIntA(LPCSTR pszSrc);
inline int StrToInt(LPCSTR pszSrc)
{
    return StrToIntA(pszSrc);
}
/// Removes the characters of pszTrimChars from both ends; TRUE when any was removed.
BOOL StrTrimA(LPSTR psz, LPCSTR pszTrimChars);
inline BOOL StrTrim(LPSTR psz, LPCSTR pszTrimChars)
{
    return StrTrimA(psz, pszTrimChars);
}
/// "532 bytes", "1.51 KB", "24.3 MB": three significant digits, cut rather than rounded.
LPSTR StrFormatByteSize64A(LONGLONG qdw, LPSTR pszBuf, UINT cchBuf);
LPSTR StrFormatByteSizeA(DWORD dw, LPSTR pszBuf, UINT cchBuf);
inline LPSTR StrFormatByteSize(DWORD dw, LPSTR pszBuf, UINT cchBuf)
{
    return StrFormatByteSizeA(dw, pszBuf, cchBuf);
}

/// MSVC's path splitter: the drive is empty unless the path starts with one ("C:"); the folder
/// keeps its trailing separator and uses "/". Any output may be null.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
errno_t _splitpath_s(const char* path, char* drive, size_t driveSize, char* dir, size_t dirSize,
                     char* fname, size_t fnameSize, char* ext, size_t extSize);
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);
errno_t _makepath_s(char* path, size_t sizeInCharacters, const char* drive, const char* dir,
                    const char* fname, const char* ext);

#pragma GCC visibility pop
