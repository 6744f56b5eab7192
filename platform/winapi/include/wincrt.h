#pragma once

#pragma GCC visibility push(default)

// The Microsoft C run-time extras our modules call, over the C library. Formatting functions
// are type-safe templates over the layer's printf (Windows' %I64d, %ld with 32-bit longs, a
// CString passed to %s); the va_list ones read arguments with Windows' sizes.

#include "minwindef.h"

#include <platform/Format.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

typedef int errno_t;

#ifndef _TRUNCATE
#define _TRUNCATE (static_cast<std::size_t>(-1))
#endif
#ifndef STRUNCATE
#define STRUNCATE 80
#endif

/// ASCII case-insensitive, as in the C locale: answers the difference of the first differing
/// lower-cased characters.
int _stricmp(const char* string1, const char* string2);
int _strnicmp(const char* string1, const char* string2, std::size_t count);
int _stricoll(const char* string1, const char* string2);
int _wcsicmp(const WCHAR* string1, const WCHAR* string2);
int _wcsicmp(const wchar_t* string1, const wchar_t* string2);
int _wcsnicmp(const WCHAR* string1, const WCHAR* string2, std::size_t count);
inline int _strcmpi(const char* string1, const char* string2)
{
    return _stricmp(string1, string2);
}
inline int _strncmpi(const char* string1, const char* string2, std::size_t count)
{
    return _strnicmp(string1, string2, count);
}

/// Signed output only for radix 10; other radixes print the two's complement. radix must be
/// 2..36, else the buffer receives empty text.
char* _itoa(int value, char* buffer, int radix);
char* _ltoa(LONG value, char* buffer, int radix);
char* _ultoa(ULONG value, char* buffer, int radix);
char* _i64toa(INT64 value, char* buffer, int radix);
char* _ui64toa(UINT64 value, char* buffer, int radix);
errno_t _itoa_s(int value, char* buffer, std::size_t size, int radix);
errno_t _i64toa_s(INT64 value, char* buffer, std::size_t size, int radix);
INT64 _atoi64(const char* str);
INT64 _strtoi64(const char* str, char** endptr, int base);
UINT64 _strtoui64(const char* str, char** endptr, int base);

/// In place; UTF-8 letters are cased too (Windows-1252 ones when the text is not UTF-8).
char* _strlwr(char* str);
char* _strupr(char* str);
/// malloc'ed copy for free(); null for a null argument.
char* _strdup(const char* str);
/// Reverses characters (whole UTF-8 sequences) in place.
char* _strrev(char* str);

/// The secure copies: on overflow the destination becomes empty and ERANGE comes back (no
/// abort); strncpy_s with _TRUNCATE copies what fits and answers STRUNCATE.
errno_t strcpy_s(char* dest, std::size_t size, const char* src);
errno_t strcat_s(char* dest, std::size_t size, const char* src);
errno_t strncpy_s(char* dest, std::size_t size, const char* src, std::size_t count);
errno_t strncat_s(char* dest, std::size_t size, const char* src, std::size_t count);

template <std::size_t N> errno_t strcpy_s(char (&dest)[N], const char* src)
{
    return strcpy_s(dest, N, src);
}
template <std::size_t N> errno_t strcat_s(char (&dest)[N], const char* src)
{
    return strcat_s(dest, N, src);
}
template <std::size_t N> errno_t strncpy_s(char (&dest)[N], const char* src, std::size_t count)
{
    return strncpy_s(dest, N, src, count);
}

namespace platform::internal {
// Windows' _snprintf: count characters at most, NUL only if there is room, -1 when truncated.
int StoreSnprintf(char* buffer, std::size_t count, const std::string& text);
// sprintf_s: the whole text and its NUL must fit, else empty text and -1.
int StoreSprintfS(char* buffer, std::size_t size, const std::string& text);
// _snprintf_s: count limits the characters; _TRUNCATE truncates to the buffer.
int StoreSnprintfS(char* buffer, std::size_t size, std::size_t count, const std::string& text);
// sprintf: the caller promised room.
int StoreUnbounded(char* buffer, const std::string& text);
} // namespace platform::internal

int _vsnprintf(char* buffer, std::size_t count, const char* format, va_list argptr);
int _vscprintf(const char* format, va_list argptr);
int vsprintf_s(char* buffer, std::size_t size, const char* format, va_list argptr);
int _vsnprintf_s(char* buffer, std::size_t size, std::size_t count, const char* format,
                 va_list argptr);

template <typename... Args>
int _snprintf(char* buffer, std::size_t count, const char* format, const Args&... args)
{
    return platform::internal::StoreSnprintf(buffer, count,
                                             platform::Format(format ? format : "", args...));
}

template <typename... Args> int _scprintf(const char* format, const Args&... args)
{
    return static_cast<int>(platform::Format(format ? format : "", args...).size());
}

template <typename... Args>
int sprintf_s(char* buffer, std::size_t size, const char* format, const Args&... args)
{
    return platform::internal::StoreSprintfS(buffer, size,
                                             platform::Format(format ? format : "", args...));
}

template <std::size_t N, typename... Args>
int sprintf_s(char (&buffer)[N], const char* format, const Args&... args)
{
    return sprintf_s(static_cast<char*>(buffer), N, format, args...);
}

template <typename... Args>
int _snprintf_s(char* buffer, std::size_t size, std::size_t count, const char* format,
                const Args&... args)
{
    return platform::internal::StoreSnprintfS(buffer, size, count,
                                              platform::Format(format ? format : "", args...));
}

template <std::size_t N, typename... Args>
int _snprintf_s(char (&buffer)[N], std::size_t count, const char* format, const Args&... args)
{
    return _snprintf_s(static_cast<char*>(buffer), N, count, format, args...);
}

#pragma GCC visibility pop
