#pragma once

// Dialogs, message boxes and the resources they are built from.

#include "minwindef.h"

#ifndef MAKEINTRESOURCEA
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(r) (((static_cast<ULONG_PTR>(reinterpret_cast<ULONG_PTR>(r))) >> 16) == 0)
#endif

// Resource types
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_DLGINCLUDE MAKEINTRESOURCE(17)
#define RT_PLUGPLAY MAKEINTRESOURCE(19)
#define RT_VXD MAKEINTRESOURCE(20)
#define RT_ANICURSOR MAKEINTRESOURCE(21)
#define RT_ANIICON MAKEINTRESOURCE(22)
#define RT_HTML MAKEINTRESOURCE(23)
#define RT_MANIFEST MAKEINTRESOURCE(24)
#define RT_DLGINIT MAKEINTRESOURCE(240)
#define RT_TOOLBAR MAKEINTRESOURCE(241)

typedef BOOL(CALLBACK* ENUMRESTYPEPROCA)(HMODULE hModule, LPSTR lpType, LONG_PTR lParam);
typedef BOOL(CALLBACK* ENUMRESNAMEPROCA)(HMODULE hModule, LPCSTR lpType, LPSTR lpName,
                                         LONG_PTR lParam);
typedef BOOL(CALLBACK* ENUMRESLANGPROCA)(HMODULE hModule, LPCSTR lpType, LPCSTR lpName,
                                         WORD wLanguage, LONG_PTR lParam);
typedef ENUMRESTYPEPROCA ENUMRESTYPEPROC;
typedef ENUMRESNAMEPROCA ENUMRESNAMEPROC;
typedef ENUMRESLANGPROCA ENUMRESLANGPROC;

/// A module's resources are those its nodara-rc table holds; a null module is the program.
/// Names and types are ordinals (MAKEINTRESOURCE), names compared without case, or "#123".
/// Without a language the neutral one, the user's, one of the user's primary language, then any
/// is taken. NULL with ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND.
HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
HRSRC FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage);
inline HRSRC FindResource(HMODULE m, LPCSTR n, LPCSTR t)
{
    return FindResourceA(m, n, t);
}
inline HRSRC FindResourceEx(HMODULE m, LPCSTR t, LPCSTR n, WORD l)
{
    return FindResourceExA(m, t, n, l);
}
/// The bytes stay valid while the module is loaded; they are read-only and never freed.
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
BOOL FreeResource(HGLOBAL hResData);

BOOL EnumResourceTypesA(HMODULE hModule, ENUMRESTYPEPROCA lpEnumFunc, LONG_PTR lParam);
BOOL EnumResourceNamesA(HMODULE hModule, LPCSTR lpType, ENUMRESNAMEPROCA lpEnumFunc,
                        LONG_PTR lParam);
BOOL EnumResourceLanguagesA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName,
                            ENUMRESLANGPROCA lpEnumFunc, LONG_PTR lParam);
inline BOOL EnumResourceTypes(HMODULE m, ENUMRESTYPEPROCA f, LONG_PTR l)
{
    return EnumResourceTypesA(m, f, l);
}
inline BOOL EnumResourceNames(HMODULE m, LPCSTR t, ENUMRESNAMEPROCA f, LONG_PTR l)
{
    return EnumResourceNamesA(m, t, f, l);
}
inline BOOL EnumResourceLanguages(HMODULE m, LPCSTR t, LPCSTR n, ENUMRESLANGPROCA f, LONG_PTR l)
{
    return EnumResourceLanguagesA(m, t, n, f, l);
}

/// Copies the string (UTF-8, cut before a character that does not fit) and returns its length
/// in bytes; 0 when the string is missing or empty.
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
/// With cchBufferMax 0, lpBuffer receives a pointer to the read-only string in the resource,
/// which is not zero-terminated, and the length is returned.
int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);
inline int LoadString(HINSTANCE h, UINT id, LPSTR s, int n)
{
    return LoadStringA(h, id, s, n);
}

// Accelerator tables
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

typedef struct tagACCEL
{
    BYTE fVirt;
    WORD key;
    WORD cmd;
} ACCEL, *LPACCEL;

/// A table loaded from a module is the same handle on every load and lives as long as the
/// layer; DestroyAcceleratorTable frees only tables made by CreateAcceleratorTable.
HACCEL LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName);
inline HACCEL LoadAccelerators(HINSTANCE h, LPCSTR n)
{
    return LoadAcceleratorsA(h, n);
}
HACCEL CreateAcceleratorTableA(LPACCEL paccel, int cAccel);
inline HACCEL CreateAcceleratorTable(LPACCEL p, int n)
{
    return CreateAcceleratorTableA(p, n);
}
BOOL DestroyAcceleratorTable(HACCEL hAccel);
/// With a null buffer, returns the number of entries.
int CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
inline int CopyAcceleratorTable(HACCEL h, LPACCEL p, int n)
{
    return CopyAcceleratorTableA(h, p, n);
}
