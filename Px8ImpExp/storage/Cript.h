#pragma once

#include <px8impexp_export.h>
#include <windows.h>

// The byte scrambler of the header password and of script files. Its state is shared by the
// whole process: uses must not interleave.

/// The seed every stored password and script file is scrambled from.
inline constexpr DWORD PX8_CRIPT_SEED = 0x2F6B4A91;

PX8IMPEXP_EXPORT void ResetCript(DWORD seed);
PX8IMPEXP_EXPORT void Cript(BYTE* pBuffer, int length);
PX8IMPEXP_EXPORT void UnCript(BYTE* pBuffer, int length);
