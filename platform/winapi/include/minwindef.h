/*
 * Gives the other headers their common vocabulary: fixed-size integers, text and handle types,
 * packing macros and a few plain structs. The macros are built on the typedefs, so their casts fix
 * both the width and the sign of a result. The calling-convention and direction words expand to
 * nothing, so declarations that carry them compile unchanged. Handles made with DECLARE_HANDLE are
 * pointers to unrelated structs, which lets the compiler reject one kind where another is
 * expected. Changing a width here changes struct layouts and function signatures wherever these
 * types appear.
 */
#pragma once

#pragma GCC visibility push(default)

// Windows' base types with Windows' sizes on this 64-bit system: LONG, DWORD, UINT and BOOL
// are 32 bits, WCHAR is UTF-16, WPARAM/LPARAM/LRESULT are pointer-sized. TCHAR is char: all
// text is 8-bit in the UTF-8 code page.

#include <cstddef>
#include <cstdint>

#define WINAPI
#define APIENTRY
#define CALLBACK
#define STDMETHODCALLTYPE
#define STDAPICALLTYPE
#define PASCAL
#define CDECL
#define __cdecl
#define __stdcall
#define FAR
#define NEAR
#define CONST const
#define VOID void
#define IN
#define OUT
#define OPTIONAL
#define UNALIGNED

#ifndef NULL
#define NULL 0
#endif

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

#define DECLSPEC_IMPORT
// Keeps a symbol exported even when the library is built with hidden visibility as its default.
#define DECLSPEC_EXPORT __attribute__((visibility("default")))
#define DECLSPEC_NOVTABLE
// Weak linkage lets several source files define the same variable; the linker keeps one instead of
// reporting duplicates.
#define DECLSPEC_SELECTANY __attribute__((weak))
// Erases the whole attribute with its argument, so __declspec(dllexport) exports nothing by
// itself; DECLSPEC_EXPORT is the form that has an effect.
#define __declspec(x)

// Any nonzero value counts as true, so test against FALSE or zero rather than comparing with TRUE,
// which matches only 1.
typedef int BOOL;
typedef BOOL* PBOOL;
typedef BOOL* LPBOOL;
typedef unsigned char BYTE;
typedef BYTE* PBYTE;
typedef BYTE* LPBYTE;
typedef unsigned char UCHAR;
typedef UCHAR* PUCHAR;
typedef unsigned char BOOLEAN;
typedef unsigned short WORD;
typedef WORD* PWORD;
typedef WORD* LPWORD;
typedef unsigned short USHORT;
typedef USHORT* PUSHORT;
typedef short SHORT;
typedef SHORT* PSHORT;
// Not unsigned long, which is 64 bits wide here. DWORD, ULONG and UINT name one type, so overloads
// that differ only in these collide.
typedef std::uint32_t DWORD;
typedef DWORD* PDWORD;
typedef DWORD* LPDWORD;
typedef std::int32_t LONG;
typedef LONG* PLONG;
typedef LONG* LPLONG;
typedef std::uint32_t ULONG;
typedef ULONG* PULONG;
typedef int INT;
typedef INT* PINT;
typedef INT* LPINT;
typedef unsigned int UINT;
typedef UINT* PUINT;
typedef float FLOAT;
typedef double DOUBLE;
typedef std::int8_t INT8;
typedef std::uint8_t UINT8;
typedef std::int16_t INT16;
typedef std::uint16_t UINT16;
typedef std::int32_t INT32;
typedef std::uint32_t UINT32;
typedef std::int64_t INT64;
typedef std::uint64_t UINT64;
typedef std::int32_t LONG32;
typedef std::uint32_t ULONG32;
typedef std::uint32_t DWORD32;
typedef std::int64_t LONG64;
typedef std::uint64_t ULONG64;
typedef std::uint64_t DWORD64;
typedef std::int64_t LONGLONG;
typedef std::uint64_t ULONGLONG;
typedef std::uint64_t DWORDLONG;
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef std::uintptr_t DWORD_PTR;
typedef ULONG_PTR SIZE_T;
typedef LONG_PTR SSIZE_T;
typedef INT_PTR* PINT_PTR;
typedef ULONG_PTR* PULONG_PTR;
typedef DWORD_PTR* PDWORD_PTR;
typedef SIZE_T* PSIZE_T;

typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;

typedef char CHAR;
typedef CHAR* PCHAR;
typedef CHAR* LPCH;
typedef CHAR* PSTR;
typedef CHAR* LPSTR;
typedef const CHAR* PCSTR;
typedef const CHAR* LPCSTR;
// A different type from wchar_t, which is 4 bytes on Linux: literals need u"..." rather than
// L"...", and the wcs functions do not accept it.
typedef char16_t WCHAR;
typedef WCHAR* PWCHAR;
typedef WCHAR* LPWCH;
typedef WCHAR* PWSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* PCWSTR;
typedef const WCHAR* LPCWSTR;
typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef char TCHAR;
typedef TCHAR* PTSTR;
typedef TCHAR* LPTSTR;
typedef const TCHAR* PCTSTR;
typedef const TCHAR* LPCTSTR;
typedef unsigned char TBYTE;
typedef CHAR* PTCHAR;

#define _T(x) x
#define TEXT(x) x
#define __T(x) x
#define _TEXT(x) x

typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
// Signed, so codes with the top bit set, such as 0x80030001, are negative, and a test for less
// than zero detects failure.
typedef LONG HRESULT;
typedef DWORD LCID;
typedef WORD LANGID;
typedef DWORD COLORREF;
typedef DWORD* LPCOLORREF;
typedef WORD ATOM;
typedef DWORD ACCESS_MASK;
typedef LONG NTSTATUS;

// Handles are distinct pointer types, as with STRICT.
#define DECLARE_HANDLE(name)                                                                       \
    struct name##__                                                                                \
    {                                                                                              \
        int unused;                                                                                \
    };                                                                                             \
    typedef struct name##__* name

// As a void pointer it accepts any of the handles below without a cast, while the way back needs
// one.
typedef void* HANDLE;
typedef HANDLE* PHANDLE;
typedef HANDLE* LPHANDLE;
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HINSTANCE);
typedef HINSTANCE HMODULE;
DECLARE_HANDLE(HKEY);
typedef HKEY* PHKEY;
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HGLRC);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HICON);
typedef HICON HCURSOR;
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HPALETTE);
DECLARE_HANDLE(HACCEL);
DECLARE_HANDLE(HRSRC);
DECLARE_HANDLE(HMONITOR);
DECLARE_HANDLE(HHOOK);
DECLARE_HANDLE(HENHMETAFILE);
DECLARE_HANDLE(HMETAFILE);
DECLARE_HANDLE(HDROP);
DECLARE_HANDLE(HIMAGELIST);
typedef void* HGDIOBJ;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HANDLE GLOBALHANDLE;
typedef HANDLE LOCALHANDLE;
typedef HANDLE HDWP;
typedef int HFILE;

// In C++ the empty list means no parameters, so cast the pointer to the function's real signature
// before calling it with arguments.
typedef INT_PTR(WINAPI* FARPROC)();
typedef INT_PTR(WINAPI* NEARPROC)();
typedef INT_PTR(WINAPI* PROC)();

// All 64 bits are set, so a null check does not catch it; the cast through LONG_PTR widens -1 to
// pointer size first.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))
#define HFILE_ERROR (static_cast<HFILE>(-1))

#define MAX_PATH 260

#define MAKEWORD(a, b)                                                                             \
    (static_cast<WORD>((static_cast<BYTE>((DWORD_PTR)(a)&0xff))                                    \
                       | (static_cast<WORD>(static_cast<BYTE>((DWORD_PTR)(b)&0xff))) << 8))
// The low half comes first: MAKELONG(0x5678, 0x1234) is 0x12345678. The high half becomes a DWORD
// before the shift, so bit 15 never moves into the sign bit of an int.
#define MAKELONG(a, b)                                                                             \
    (static_cast<LONG>((static_cast<WORD>((DWORD_PTR)(a)&0xffff))                                  \
                       | (static_cast<DWORD>(static_cast<WORD>((DWORD_PTR)(b)&0xffff))) << 16))
#define LOWORD(l) (static_cast<WORD>((DWORD_PTR)(l)&0xffff))
// Takes bits 16 to 31, not the top of a 64-bit value: 0x12345678 gives 0x1234.
#define HIWORD(l) (static_cast<WORD>(((DWORD_PTR)(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>((DWORD_PTR)(w)&0xff))
#define HIBYTE(w) (static_cast<BYTE>(((DWORD_PTR)(w) >> 8) & 0xff))
// The step through DWORD prevents sign extension: MAKEWPARAM(0, 0x8000) is 0x80000000, where
// widening the negative LONG directly would give 0xFFFFFFFF80000000.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))
// The cast to short restores the sign: a low word of 0xFFFF gives -1, where LOWORD alone gives
// 65535.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))

// Red is the lowest byte: RGB(0x11, 0x22, 0x33) is 0x00332211. Each argument is cut to 8 bits, so
// 256 becomes 0.
#define RGB(r, g, b)                                                                               \
    (static_cast<COLORREF>((static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8)) \
                           | ((static_cast<DWORD>(static_cast<BYTE>(b))) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE((static_cast<WORD>(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
#define PALETTEINDEX(i)                                                                            \
    (static_cast<COLORREF>(0x01000000 | static_cast<DWORD>(static_cast<WORD>(i))))
// CLR_INVALID and CLR_NONE have the same value, so a COLORREF cannot tell an error from "no
// colour".
#define CLR_INVALID 0xFFFFFFFF
#define CLR_NONE 0xFFFFFFFFL
#define CLR_DEFAULT 0xFF000000L

typedef struct tagPOINT
{
    LONG x;
    LONG y;
} POINT, *PPOINT, *LPPOINT;

// Same layout as POINT but a separate type, so the two do not convert implicitly; SIZEL and RECTL,
// by contrast, are mere aliases.
typedef struct _POINTL
{
    LONG x;
    LONG y;
} POINTL, *PPOINTL;

typedef struct tagPOINTS
{
    SHORT x;
    SHORT y;
} POINTS, *PPOINTS, *LPPOINTS;

typedef struct tagSIZE
{
    LONG cx;
    LONG cy;
} SIZE, *PSIZE, *LPSIZE;
typedef SIZE SIZEL;
typedef SIZE* PSIZEL;
typedef SIZE* LPSIZEL;

typedef struct tagRECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;
typedef RECT RECTL;
typedef RECT* PRECTL;
typedef RECT* LPRECTL;
typedef const RECT* LPCRECTL;

// Two DWORDs need only 4-byte alignment, so build the 64-bit value through ULARGE_INTEGER rather
// than by casting the pointer. High 1 with low 0 is 4294967296.
typedef struct _FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

typedef struct _SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    // Stands between month and day, so a positional initialiser must supply it.
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

// The halves overlay QuadPart, low half first as little-endian order requires. Set both before
// reading QuadPart; -1 has LowPart 0xFFFFFFFF and HighPart -1.
typedef union _LARGE_INTEGER {
    struct
    {
        DWORD LowPart;
        LONG HighPart;
    } u;
    struct
    {
        DWORD LowPart;
        LONG HighPart;
    };
    LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;

typedef union _ULARGE_INTEGER {
    struct
    {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    struct
    {
        DWORD LowPart;
        DWORD HighPart;
    };
    ULONGLONG QuadPart;
} ULARGE_INTEGER, *PULARGE_INTEGER;

typedef struct _SECURITY_ATTRIBUTES
{
    // Four padding bytes follow so that the pointer is aligned, which makes the struct 24 bytes.
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

#define UNREFERENCED_PARAMETER(p) ((void)(p))
// Works on real arrays only. Given a char pointer it still compiles and yields 8, the pointer size
// divided by one.
#define _countof(a) (sizeof(a) / sizeof((a)[0]))
#define ARRAYSIZE(a) _countof(a)
#define FIELD_OFFSET(type, field) offsetof(type, field)

#pragma GCC visibility pop
