#pragma once

#pragma GCC visibility push(default)

// The registry, kept in text files: HKEY_CURRENT_USER in $XDG_CONFIG_HOME/Nodara/registry/
// user.reg; HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT in the install's etc/registry/machine.reg
// and classes.reg (read-only) overlaid by the same names in the user's registry folder, where
// their changes go. Key paths take "\\" or "/" between names; names compare ignoring case.

#include "minwindef.h"
#include "winerror.h"

typedef ACCESS_MASK REGSAM;
typedef LONG LSTATUS;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11
#define REG_QWORD_LITTLE_ENDIAN 11

#define DELETE 0x00010000L
#define READ_CONTROL 0x00020000L
#define SYNCHRONIZE 0x00100000L
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define STANDARD_RIGHTS_ALL 0x001F0000L

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE 0x20019
#define KEY_ALL_ACCESS 0xF003F

#define REG_OPTION_RESERVED 0x00000000L
#define REG_OPTION_NON_VOLATILE 0x00000000L
#define REG_OPTION_VOLATILE 0x00000001L

#define REG_CREATED_NEW_KEY 0x00000001L
#define REG_OPENED_EXISTING_KEY 0x00000002L

/// Each returns ERROR_SUCCESS or a Windows error code, as their Windows namesakes do.
LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                      PHKEY phkResult);
inline LSTATUS RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                            PHKEY phkResult)
{
    return RegOpenKeyExA(hKey, lpSubKey, ulOptions, samDesired, phkResult);
}
LSTATUS RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
inline LSTATUS RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult)
{
    return RegOpenKeyA(hKey, lpSubKey, phkResult);
}
LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                        REGSAM samDesired, const LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                        PHKEY phkResult, LPDWORD lpdwDisposition);
inline LSTATUS RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass,
                              DWORD dwOptions, REGSAM samDesired,
                              const LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                              LPDWORD lpdwDisposition)
{
    return RegCreateKeyExA(hKey, lpSubKey, Reserved, lpClass, dwOptions, samDesired,
                           lpSecurityAttributes, phkResult, lpdwDisposition);
}
LSTATUS RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
inline LSTATUS RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult)
{
    return RegCreateKeyA(hKey, lpSubKey, phkResult);
}
LSTATUS RegCloseKey(HKEY hKey);
/// Changes are on disk when each call returns; this only checks the handle.
LSTATUS RegFlushKey(HKEY hKey);

/// A null lpData with a non-null lpcbData asks for the size; a short buffer gives
/// ERROR_MORE_DATA with the size needed in *lpcbData.
LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                         LPBYTE lpData, LPDWORD lpcbData);
inline LSTATUS RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                               LPBYTE lpData, LPDWORD lpcbData)
{
    return RegQueryValueExA(hKey, lpValueName, lpReserved, lpType, lpData, lpcbData);
}
LSTATUS RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData);
inline LSTATUS RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData)
{
    return RegQueryValueA(hKey, lpSubKey, lpData, lpcbData);
}
LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                       const BYTE* lpData, DWORD cbData);
inline LSTATUS RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                             const BYTE* lpData, DWORD cbData)
{
    return RegSetValueExA(hKey, lpValueName, Reserved, dwType, lpData, cbData);
}
LSTATUS RegSetValueA(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData);
inline LSTATUS RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData)
{
    return RegSetValueA(hKey, lpSubKey, dwType, lpData, cbData);
}
/// Subkeys are listed in name order ignoring case; *lpcchName is in characters.
LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                      LPSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);
inline LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName,
                            LPDWORD lpReserved, LPSTR lpClass, LPDWORD lpcchClass,
                            PFILETIME lpftLastWriteTime)
{
    return RegEnumKeyExA(hKey, dwIndex, lpName, lpcchName, lpReserved, lpClass, lpcchClass,
                         lpftLastWriteTime);
}
LSTATUS RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName);
inline LSTATUS RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName)
{
    return RegEnumKeyA(hKey, dwIndex, lpName, cchName);
}
/// Values are listed in the order they were first written.
LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                      LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
inline LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                            LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    return RegEnumValueA(hKey, dwIndex, lpValueName, lpcchValueName, lpReserved, lpType, lpData,
                         lpcbData);
}
LSTATUS RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                         LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                         LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                         LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime);
inline LSTATUS RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                               LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen,
                               LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                               LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                               LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime)
{
    return RegQueryInfoKeyA(hKey, lpClass, lpcchClass, lpReserved, lpcSubKeys, lpcbMaxSubKeyLen,
                            lpcbMaxClassLen, lpcValues, lpcbMaxValueNameLen, lpcbMaxValueLen,
                            lpcbSecurityDescriptor, lpftLastWriteTime);
}
LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);
inline LSTATUS RegDeleteValue(HKEY hKey, LPCSTR lpValueName)
{
    return RegDeleteValueA(hKey, lpValueName);
}
/// Fails with ERROR_ACCESS_DENIED when the key has subkeys.
LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);
inline LSTATUS RegDeleteKey(HKEY hKey, LPCSTR lpSubKey)
{
    return RegDeleteKeyA(hKey, lpSubKey);
}
/// With a null lpSubKey, empties hKey and keeps it; otherwise removes the subkey and all below.
LSTATUS RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey);
inline LSTATUS RegDeleteTree(HKEY hKey, LPCSTR lpSubKey)
{
    return RegDeleteTreeA(hKey, lpSubKey);
}

// The shell's registry helpers (shlwapi).
LSTATUS SHDeleteKeyA(HKEY hKey, LPCSTR pszSubKey);
inline LSTATUS SHDeleteKey(HKEY hKey, LPCSTR pszSubKey)
{
    return SHDeleteKeyA(hKey, pszSubKey);
}
LSTATUS SHDeleteValueA(HKEY hKey, LPCSTR pszSubKey, LPCSTR pszValue);
inline LSTATUS SHDeleteValue(HKEY hKey, LPCSTR pszSubKey, LPCSTR pszValue)
{
    return SHDeleteValueA(hKey, pszSubKey, pszValue);
}
LSTATUS SHGetValueA(HKEY hKey, LPCSTR pszSubKey, LPCSTR pszValue, DWORD* pdwType, void* pvData,
                    DWORD* pcbData);
inline LSTATUS SHGetValue(HKEY hKey, LPCSTR pszSubKey, LPCSTR pszValue, DWORD* pdwType,
                          void* pvData, DWORD* pcbData)
{
    return SHGetValueA(hKey, pszSubKey, pszValue, pdwType, pvData, pcbData);
}
/// Creates the subkey when it is missing.
LSTATUS SHSetValueA(HKEY hKey, LPCSTR pszSubKey, LPCSTR pszValue, DWORD dwType, LPCVOID pvData,
                    DWORD cbData);
inline LSTATUS SHSetValue(HKEY hKey, LPCSTR pszSubKey, LPCSTR pszValue, DWORD dwType,
                          LPCVOID pvData, DWORD cbData)
{
    return SHSetValueA(hKey, pszSubKey, pszValue, dwType, pvData, cbData);
}

namespace platform {
/// Forgets every registry file read so far, so the next call reads them again from the
/// folders the environment names now. Open keys stay valid.
void ResetRegistryForTests();
} // namespace platform

#pragma GCC visibility pop
