#pragma once

#pragma GCC visibility push(default)

// Code pages and the string functions of the Windows API. The ANSI code page is UTF-8;
// CP_ACP input that is not valid UTF-8 is decoded as Windows-1252 (text written on Windows).

#include "minwindef.h"

#include <platform/Format.h>

#include <cstdarg>

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_SYMBOL 42
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400

/// Supported code pages: CP_ACP, CP_OEMCP, CP_THREAD_ACP and CP_UTF8 (all UTF-8), 1252, 28591
/// (Latin-1) and 20127 (ASCII). A length of -1 means NUL-terminated, the NUL counted; an output
/// size of 0 asks for the size needed. Failure answers 0 with ERROR_INVALID_PARAMETER,
/// ERROR_INSUFFICIENT_BUFFER or ERROR_NO_UNICODE_TRANSLATION.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar);
/// 65001: the system code page is UTF-8.
UINT GetACP();
UINT GetOEMCP();
BOOL IsValidCodePage(UINT CodePage);

int lstrlenA(LPCSTR lpString);
int lstrlenW(LPCWSTR lpString);
LPSTR lstrcpyA(LPSTR lpString1, LPCSTR lpString2);
LPWSTR lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2);
/// Copies at most iMaxLength - 1 characters and always terminates.
LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
LPWSTR lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength);
LPSTR lstrcatA(LPSTR lpString1, LPCSTR lpString2);
LPWSTR lstrcatW(LPWSTR lpString1, LPCWSTR lpString2);
/// Word order: case-insensitive first, a lower-case letter before its upper case on ties.
int lstrcmpA(LPCSTR lpString1, LPCSTR lpString2);
int lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2);
int lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2);
int lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2);

inline int lstrlen(LPCSTR lpString)
{
    return lstrlenA(lpString);
}
inline int lstrlen(LPCWSTR lpString)
{
    return lstrlenW(lpString);
}
inline LPSTR lstrcpy(LPSTR lpString1, LPCSTR lpString2)
{
    return lstrcpyA(lpString1, lpString2);
}
inline LPWSTR lstrcpy(LPWSTR lpString1, LPCWSTR lpString2)
{
    return lstrcpyW(lpString1, lpString2);
}
inline LPSTR lstrcpyn(LPSTR lpString1, LPCSTR lpString2, int iMaxLength)
{
    return lstrcpynA(lpString1, lpString2, iMaxLength);
}
inline LPWSTR lstrcpyn(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength)
{
    return lstrcpynW(lpString1, lpString2, iMaxLength);
}
inline LPSTR lstrcat(LPSTR lpString1, LPCSTR lpString2)
{
    return lstrcatA(lpString1, lpString2);
}
inline LPWSTR lstrcat(LPWSTR lpString1, LPCWSTR lpString2)
{
    return lstrcatW(lpString1, lpString2);
}
inline int lstrcmp(LPCSTR lpString1, LPCSTR lpString2)
{
    return lstrcmpA(lpString1, lpString2);
}
inline int lstrcmp(LPCWSTR lpString1, LPCWSTR lpString2)
{
    return lstrcmpW(lpString1, lpString2);
}
inline int lstrcmpi(LPCSTR lpString1, LPCSTR lpString2)
{
    return lstrcmpiA(lpString1, lpString2);
}
inline int lstrcmpi(LPCWSTR lpString1, LPCWSTR lpString2)
{
    return lstrcmpiW(lpString1, lpString2);
}

/// A pointer whose high bits are zero is a single character: the converted character comes
/// back in the low word (a byte above 0x7F, part of a UTF-8 character, unchanged). Otherwise the
/// string is converted in place and returned.
LPSTR CharUpperA(LPSTR lpsz);
LPWSTR CharUpperW(LPWSTR lpsz);
LPSTR CharLowerA(LPSTR lpsz);
LPWSTR CharLowerW(LPWSTR lpsz);
/// A count ending inside a UTF-8 character leaves that character as it is.
DWORD CharUpperBuffA(LPSTR lpsz, DWORD cchLength);
DWORD CharUpperBuffW(LPWSTR lpsz, DWORD cchLength);
DWORD CharLowerBuffA(LPSTR lpsz, DWORD cchLength);
DWORD CharLowerBuffW(LPWSTR lpsz, DWORD cchLength);
/// Steps over one character (a whole UTF-8 sequence or surrogate pair); stays on the NUL.
LPSTR CharNextA(LPCSTR lpsz);
LPWSTR CharNextW(LPCWSTR lpsz);
/// Never steps before lpszStart.
LPSTR CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent);
LPWSTR CharPrevW(LPCWSTR lpszStart, LPCWSTR lpszCurrent);
/// A single 8-bit character above 0x7F is a byte of a UTF-8 character: it counts as a letter,
/// neither upper nor lower case.
BOOL IsCharAlphaA(CHAR ch);
BOOL IsCharAlphaW(WCHAR ch);
BOOL IsCharAlphaNumericA(CHAR ch);
BOOL IsCharAlphaNumericW(WCHAR ch);
BOOL IsCharUpperA(CHAR ch);
BOOL IsCharUpperW(WCHAR ch);
BOOL IsCharLowerA(CHAR ch);
BOOL IsCharLowerW(WCHAR ch);

inline LPSTR CharUpper(LPSTR lpsz)
{
    return CharUpperA(lpsz);
}
inline LPWSTR CharUpper(LPWSTR lpsz)
{
    return CharUpperW(lpsz);
}
inline LPSTR CharLower(LPSTR lpsz)
{
    return CharLowerA(lpsz);
}
inline LPWSTR CharLower(LPWSTR lpsz)
{
    return CharLowerW(lpsz);
}
inline DWORD CharUpperBuff(LPSTR lpsz, DWORD cchLength)
{
    return CharUpperBuffA(lpsz, cchLength);
}
inline DWORD CharUpperBuff(LPWSTR lpsz, DWORD cchLength)
{
    return CharUpperBuffW(lpsz, cchLength);
}
inline DWORD CharLowerBuff(LPSTR lpsz, DWORD cchLength)
{
    return CharLowerBuffA(lpsz, cchLength);
}
inline DWORD CharLowerBuff(LPWSTR lpsz, DWORD cchLength)
{
    return CharLowerBuffW(lpsz, cchLength);
}
inline LPSTR CharNext(LPCSTR lpsz)
{
    return CharNextA(lpsz);
}
inline LPWSTR CharNext(LPCWSTR lpsz)
{
    return CharNextW(lpsz);
}
inline LPSTR CharPrev(LPCSTR lpszStart, LPCSTR lpszCurrent)
{
    return CharPrevA(lpszStart, lpszCurrent);
}
inline LPWSTR CharPrev(LPCWSTR lpszStart, LPCWSTR lpszCurrent)
{
    return CharPrevW(lpszStart, lpszCurrent);
}
inline BOOL IsCharAlpha(CHAR ch)
{
    return IsCharAlphaA(ch);
}
inline BOOL IsCharAlphaNumeric(CHAR ch)
{
    return IsCharAlphaNumericA(ch);
}
inline BOOL IsCharUpper(CHAR ch)
{
    return IsCharUpperA(ch);
}
inline BOOL IsCharLower(CHAR ch)
{
    return IsCharLowerA(ch);
}

/// At most 1024 characters including the NUL, as Windows limits it; answers the characters
/// written without the NUL.
int wvsprintfA(LPSTR lpOutput, LPCSTR lpFmt, va_list arglist);
int wvsprintfW(LPWSTR lpOutput, LPCWSTR lpFmt, va_list arglist);

inline int wvsprintf(LPSTR lpOutput, LPCSTR lpFmt, va_list arglist)
{
    return wvsprintfA(lpOutput, lpFmt, arglist);
}

namespace platform::internal {
constexpr std::size_t kWsprintfLimit = 1024;
int CopyWsprintfW(LPWSTR lpOutput, const std::u16string& text);
} // namespace platform::internal

template <typename... Args> int wsprintfA(LPSTR lpOutput, LPCSTR lpFmt, const Args&... args)
{
    return static_cast<int>(platform::CopyTruncated(lpOutput, platform::internal::kWsprintfLimit,
                                                    platform::Format(lpFmt ? lpFmt : "", args...)));
}

template <typename... Args> int wsprintfW(LPWSTR lpOutput, LPCWSTR lpFmt, const Args&... args)
{
    return platform::internal::CopyWsprintfW(lpOutput,
                                             platform::Format(lpFmt ? lpFmt : u"", args...));
}

template <typename... Args> int wsprintf(LPSTR lpOutput, LPCSTR lpFmt, const Args&... args)
{
    return wsprintfA(lpOutput, lpFmt, args...);
}

#pragma GCC visibility pop
