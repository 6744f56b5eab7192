#pragma once

// The process-status functions: a process's modules by handle, name and path. They list what
// the tool-help snapshot lists, with the same module handles.

#pragma GCC visibility push(default)

#include "minwindef.h"

extern "C" {

/// Fills lphModule with up to cb / sizeof(HMODULE) module handles, the program first, and sets
/// *lpcbNeeded to the bytes all of them take, so a caller can tell that cb was too small.
/// hProcess is GetCurrentProcess() or a handle from OpenProcess.
BOOL WINAPI EnumProcessModules(HANDLE hProcess, HMODULE* lphModule, DWORD cb, LPDWORD lpcbNeeded);
/// The module's file name without its folder (hModule null: the program's); returns the
/// characters copied, cut to nSize - 1 with the terminator, 0 on failure.
DWORD WINAPI GetModuleBaseNameA(HANDLE hProcess, HMODULE hModule, LPSTR lpBaseName, DWORD nSize);
/// The module's full path, as GetModuleBaseNameA returns its name.
DWORD WINAPI GetModuleFileNameExA(HANDLE hProcess, HMODULE hModule, LPSTR lpFilename, DWORD nSize);
}

#pragma GCC visibility pop
