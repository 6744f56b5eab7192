#pragma once

#pragma GCC visibility push(default)

// Finding the program that opens a document.

#include "minwindef.h"
#include "shellapi.h"

/// The program that opens lpFile (relative to lpDirectory when given), copied into lpResult
/// (MAX_PATH characters): the file itself when executable, else the program of its extension's
/// open command in HKEY_CLASSES_ROOT, which for an extension nobody registered is the desktop's
/// opener. Returns a value greater than 32, or SE_ERR_FNF when the file does not exist and
/// SE_ERR_NOASSOC when no program is found.
HINSTANCE WINAPI FindExecutableA(LPCSTR lpFile, LPCSTR lpDirectory, LPSTR lpResult);
inline HINSTANCE FindExecutable(LPCSTR lpFile, LPCSTR lpDirectory, LPSTR lpResult)
{
    return FindExecutableA(lpFile, lpDirectory, lpResult);
}

#pragma GCC visibility pop
