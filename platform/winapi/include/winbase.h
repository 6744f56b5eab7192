#pragma once

#pragma GCC visibility push(default)

#include "minwindef.h"
#include "winerror.h"

#include <cstdarg>

#define ERROR_MR_MID_NOT_FOUND 317L

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF

/// Only FORMAT_MESSAGE_FROM_SYSTEM: a readable text, ending in "\r\n", for an error code that
/// GetLastError gives. With FORMAT_MESSAGE_ALLOCATE_BUFFER, lpBuffer is an LPSTR* that receives
/// a block of the caller's (LocalFree). Returns the length without the terminating zero; 0 with
/// ERROR_MR_MID_NOT_FOUND for an unknown code, ERROR_INSUFFICIENT_BUFFER when nSize is too small
/// and ERROR_INVALID_PARAMETER for any other source. Inserts are never expanded.
DWORD FormatMessageA(DWORD dwFlags, const void* lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                     char* lpBuffer, DWORD nSize, va_list* Arguments);
inline DWORD FormatMessage(DWORD dwFlags, const void* lpSource, DWORD dwMessageId,
                           DWORD dwLanguageId, char* lpBuffer, DWORD nSize, va_list* Arguments)
{
    return FormatMessageA(dwFlags, lpSource, dwMessageId, dwLanguageId, lpBuffer, nSize, Arguments);
}

#pragma GCC visibility pop
