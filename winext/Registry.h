#pragma once

#include <winext_export.h>

// Registry access along key paths written with '/' between the key names, opened one level at
// a time below a key the caller holds (such as HKEY_CURRENT_USER).

#include <windows.h>

/// The open key of the last level (the caller closes it), or null when any level fails.
WINEXT_EXPORT HKEY GetRegistryKey(HKEY key, const char* path, REGSAM access);
/// Copies the value into buffer, or the default text cut to fit when a level or the value is
/// missing or the value does not fit with its terminating zero. Returns the length in buffer.
WINEXT_EXPORT int GetRegistryString(HKEY key, const char* path, const char* valueName,
                                    const char* defaultText, char* buffer, int bufferSize);
/// The value's first four bytes whatever its type; the default when a level or the value is
/// missing or longer than four bytes.
WINEXT_EXPORT DWORD GetRegistryInt(HKEY key, const char* path, const char* valueName,
                                   DWORD defaultValue);
