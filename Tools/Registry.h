#pragma once

#include <tools_export.h>

// Registry values along key paths written with '/' between the key names, below a key the
// caller holds (such as HKEY_CURRENT_USER), and the program registered for a file type. The
// three readers are the same operations the framework extensions offer under these names.

#include <afxstr.h>
#include <windows.h>

/// The open key of the last level (the caller closes it), or null when any level fails.
TOOLS_EXPORT HKEY GetRegistryKey(HKEY key, const char* path, REGSAM access);
/// Creates or opens every level; the last one (the caller closes it) or null.
TOOLS_EXPORT HKEY CreateRegistryKey(HKEY key, const char* path, REGSAM access);
/// Copies the value into buffer, or the default text cut to fit when a level or the value is
/// missing or the value does not fit with its terminating zero. Returns the length in buffer.
TOOLS_EXPORT int GetRegistryString(HKEY key, const char* path, const char* valueName,
                                   const char* defaultText, char* buffer, int bufferSize);
/// Writes a string value, creating the levels that are missing; the text's length, or 0 when
/// a level or the write fails.
TOOLS_EXPORT int SetRegistryString(HKEY key, const char* path, const char* valueName, char* text);
/// The value's four bytes whatever its type; the default when a level or the value is missing
/// or longer than four bytes.
TOOLS_EXPORT DWORD GetRegistryInt(HKEY key, const char* path, const char* valueName,
                                  DWORD defaultValue);
/// Writes a DWORD value below existing keys only; 1, or 0 when a level or the write fails.
TOOLS_EXPORT int SetRegistryInt(HKEY key, const char* path, const char* valueName, DWORD value);

/// The program file that opens files of the extension (with its dot): the longest leading part
/// of the registered open command that is an existing file; empty when there is none.
TOOLS_EXPORT CString LookupExeFromExtention(CString extension);
