/*
 * Supplies the generic-text names as thin inline wrappers over char strings. Most string calls go
 * straight to the C library or to an underscore helper, while the short number conversions funnel
 * through _tcstol and _tcstod, so they share those functions' range and decimal-point rules.
 * Character tests and case changes are plain range checks on an int, and the wider tests are built
 * from the narrower ones. The formatting templates pass their arguments on by reference, and the
 * va_list variants stay separate functions.
 */
#pragma once

#pragma GCC visibility push(default)

// The generic-text names: TCHAR is char, so each forwards to the 8-bit C function (or the
// run-time extra of wincrt.h).

#include "minwindef.h"
#include "wincrt.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

typedef int _TINT;
// Plain char, not unsigned char: where char is signed, byte 0xE9 reaches an int parameter as -23.
// The class tests below answer 0 for such negative values.
typedef char _TUCHAR;
typedef char _TSCHAR;
typedef char _TXCHAR;
#define _TEOF EOF

inline std::size_t _tcslen(const char* str)
{
    return std::strlen(str);
}
inline char* _tcscpy(char* dest, const char* src)
{
    return std::strcpy(dest, src);
}
// Writes no terminating zero when src has count or more characters ("abc" with count 3), and pads
// with zeros up to count when it is shorter.
inline char* _tcsncpy(char* dest, const char* src, std::size_t count)
{
    return std::strncpy(dest, src, count);
}
inline char* _tcscat(char* dest, const char* src)
{
    return std::strcat(dest, src);
}
// count limits what is taken from src, not the size of dest, which needs room for its present
// text, up to count characters and the zero.
inline char* _tcsncat(char* dest, const char* src, std::size_t count)
{
    return std::strncat(dest, src, count);
}
inline int _tcscmp(const char* string1, const char* string2)
{
    return std::strcmp(string1, string2);
}
inline int _tcsicmp(const char* string1, const char* string2)
{
    return _stricmp(string1, string2);
}
inline int _tcsncmp(const char* string1, const char* string2, std::size_t count)
{
    return std::strncmp(string1, string2, count);
}
inline int _tcsnicmp(const char* string1, const char* string2, std::size_t count)
{
    return _strnicmp(string1, string2, count);
}
// Compares bytes, so the order ignores the C locale: "Z" (0x5A) sorts before "a" (0x61).
inline int _tcscoll(const char* string1, const char* string2)
{
    return std::strcmp(string1, string2);
}
inline int _tcsicoll(const char* string1, const char* string2)
{
    return _stricoll(string1, string2);
}
inline const char* _tcschr(const char* str, int c)
{
    return std::strchr(str, c);
}
inline char* _tcschr(char* str, int c)
{
    return std::strchr(str, c);
}
inline const char* _tcsrchr(const char* str, int c)
{
    return std::strrchr(str, c);
}
inline char* _tcsrchr(char* str, int c)
{
    return std::strrchr(str, c);
}
inline const char* _tcsstr(const char* str, const char* strSearch)
{
    return std::strstr(str, strSearch);
}
inline char* _tcsstr(char* str, const char* strSearch)
{
    return std::strstr(str, strSearch);
}
inline const char* _tcspbrk(const char* str, const char* strCharSet)
{
    return std::strpbrk(str, strCharSet);
}
inline char* _tcspbrk(char* str, const char* strCharSet)
{
    return std::strpbrk(str, strCharSet);
}
inline std::size_t _tcsspn(const char* str, const char* strCharSet)
{
    return std::strspn(str, strCharSet);
}
inline std::size_t _tcscspn(const char* str, const char* strCharSet)
{
    return std::strcspn(str, strCharSet);
}
/// Keeps its position per thread, as the Microsoft run-time's strtok does.
char* _tcstok(char* strToken, const char* strDelimit);
inline char* _tcsdup(const char* str)
{
    return _strdup(str);
}
inline char* _tcslwr(char* str)
{
    return _strlwr(str);
}
inline char* _tcsupr(char* str)
{
    return _strupr(str);
}
inline char* _tcsrev(char* str)
{
    return _strrev(str);
}
// Steps one byte, not one UTF-8 character, and does not check for the terminating zero, so the
// caller must stop there.
inline char* _tcsinc(const char* current)
{
    return const_cast<char*>(current + 1);
}
/// Null when current is at or before start.
inline char* _tcsdec(const char* start, const char* current)
{
    return current > start ? const_cast<char*>(current - 1) : nullptr;
}

/// Windows' long is 32 bits: results are clamped to its range with errno ERANGE.
long _tcstol(const char* str, char** endptr, int base);
unsigned long _tcstoul(const char* str, char** endptr, int base);
/// Reads '.' as the decimal point whatever the C locale says.
double _tcstod(const char* str, char** endptr);
inline INT64 _tcstoi64(const char* str, char** endptr, int base)
{
    return _strtoi64(str, endptr, base);
}
inline UINT64 _tcstoui64(const char* str, char** endptr, int base)
{
    return _strtoui64(str, endptr, base);
}
// The cast loses nothing because _tcstol has already clamped: "3000000000" gives 2147483647. With
// no end pointer, the caller cannot tell a real "0" from text without a number.
inline int _ttoi(const char* str)
{
    return static_cast<int>(_tcstol(str, nullptr, 10));
}
inline int _tstoi(const char* str)
{
    return _ttoi(str);
}
inline long _ttol(const char* str)
{
    return _tcstol(str, nullptr, 10);
}
inline long _tstol(const char* str)
{
    return _ttol(str);
}
inline INT64 _ttoi64(const char* str)
{
    return _atoi64(str);
}
// Going through _tcstod keeps "1.5" at 1.5 even in a locale whose decimal point is a comma.
inline double _tstof(const char* str)
{
    return _tcstod(str, nullptr);
}
inline double _ttof(const char* str)
{
    return _tcstod(str, nullptr);
}
// No buffer size is passed, so the caller must allow for the longest result: radix 2 can need 32
// digits and the zero, 33 characters.
inline char* _itot(int value, char* buffer, int radix)
{
    return _itoa(value, buffer, radix);
}
inline char* _ltot(LONG value, char* buffer, int radix)
{
    return _ltoa(value, buffer, radix);
}
inline char* _ultot(ULONG value, char* buffer, int radix)
{
    return _ultoa(value, buffer, radix);
}
inline char* _i64tot(INT64 value, char* buffer, int radix)
{
    return _i64toa(value, buffer, radix);
}

// Character classes of the C locale; bytes above 0x7F (parts of UTF-8 characters) are none.
inline int _istdigit(int c)
{
    return c >= '0' && c <= '9';
}
// The range from '\t' to '\r' covers 9 to 13: tab, line feed, vertical tab, form feed and carriage
// return.
inline int _istspace(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
inline int _istalpha(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline int _istalnum(int c)
{
    return _istalpha(c) || _istdigit(c);
}
inline int _istupper(int c)
{
    return c >= 'A' && c <= 'Z';
}
inline int _istlower(int c)
{
    return c >= 'a' && c <= 'z';
}
inline int _istxdigit(int c)
{
    return _istdigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline int _istpunct(int c)
{
    return c > ' ' && c < 0x7F && !_istalnum(c);
}
inline int _istprint(int c)
{
    return c >= ' ' && c < 0x7F;
}
// The c >= 0 test matters for signed chars: without it byte 0xC3, passed as -61, would count as a
// control character.
inline int _istcntrl(int c)
{
    return (c >= 0 && c < ' ') || c == 0x7F;
}
inline int _istascii(int c)
{
    return c >= 0 && c < 0x80;
}
// No byte is reported as a lead byte, so text is walked byte by byte, as _tcsinc does.
inline int _istlead(int)
{
    return 0;
}
inline int _totlower(int c)
{
    return _istupper(c) ? c + ('a' - 'A') : c;
}
inline int _totupper(int c)
{
    return _istlower(c) ? c - ('a' - 'A') : c;
}

// No size is known here, so buffer must have room for the whole text and its zero. A null format
// is treated as an empty one.
template <typename... Args> int _stprintf(char* buffer, const char* format, const Args&... args)
{
    return platform::internal::StoreUnbounded(buffer,
                                              platform::Format(format ? format : "", args...));
}
template <typename... Args>
int _stprintf_s(char* buffer, std::size_t size, const char* format, const Args&... args)
{
    return sprintf_s(buffer, size, format, args...);
}
// Takes the size from the array type; a plain pointer has no N and needs the overload with an
// explicit size.
template <std::size_t N, typename... Args>
int _stprintf_s(char (&buffer)[N], const char* format, const Args&... args)
{
    return sprintf_s(buffer, format, args...);
}
template <typename... Args>
int _sntprintf(char* buffer, std::size_t count, const char* format, const Args&... args)
{
    return _snprintf(buffer, count, format, args...);
}
template <typename... Args> int _sctprintf(const char* format, const Args&... args)
{
    return _scprintf(format, args...);
}
inline int _vsntprintf(char* buffer, std::size_t count, const char* format, va_list argptr)
{
    return _vsnprintf(buffer, count, format, argptr);
}
// Code that measures here and then formats with _vsntprintf should give each call its own va_copy,
// since a va_list may be used up by the first.
inline int _vsctprintf(const char* format, va_list argptr)
{
    return _vscprintf(format, argptr);
}
int _vstprintf(char* buffer, const char* format, va_list argptr);

// Returns 0 when the text and its zero do not fit in maxsize, and strDest then holds nothing
// usable.
inline std::size_t _tcsftime(char* strDest, std::size_t maxsize, const char* format,
                             const struct tm* timeptr)
{
    return std::strftime(strDest, maxsize, format, timeptr);
}
/// Paths are opened as written ('/' separated, case-sensitive); the text-mode 't' and an
/// encoding suffix (", ccs=UTF-8") of the mode are accepted and leave the stream 8-bit.
FILE* _tfopen(const char* filename, const char* mode);
inline int _tremove(const char* path)
{
    return std::remove(path);
}
// On POSIX systems an existing file at newname is replaced, where Windows' rename would fail.
inline int _trename(const char* oldname, const char* newname)
{
    return std::rename(oldname, newname);
}
/// mode: 0 exists, 2 writable, 4 readable, 6 both; 0 on success, -1 with errno otherwise.
int _taccess(const char* path, int mode);
// Null when the variable is not set. The text belongs to the environment: do not free it, and copy
// it if the variable may change later.
inline char* _tgetenv(const char* varname)
{
    return std::getenv(varname);
}

#pragma GCC visibility pop
