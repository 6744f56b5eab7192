#pragma once

#pragma GCC visibility push(default)

// The user's names in the forms the security libraries give them ("Secur32.dll").

#include "minwindef.h"

typedef enum {
    NameUnknown = 0,
    NameFullyQualifiedDN = 1,
    NameSamCompatible = 2,
    NameDisplay = 3,
    NameUniqueId = 6,
    NameCanonical = 7,
    NameUserPrincipal = 8,
    NameCanonicalEx = 9,
    NameServicePrincipal = 10,
    NameDnsDomain = 12,
} EXTENDED_NAME_FORMAT;

typedef BOOLEAN(WINAPI* PFN_GetUserNameExA)(EXTENDED_NAME_FORMAT, LPSTR, PULONG);

extern "C" {
/// Only NameDisplay is known here: the full name of the user's entry in the password database
/// (its comment field up to the first comma). Another format, or an entry without a full name,
/// fails with ERROR_NONE_MAPPED. *nSize: in, the buffer's characters; out, the characters
/// written without the zero, or the size needed with it when the buffer is too small
/// (ERROR_MORE_DATA).
BOOLEAN WINAPI GetUserNameExA(EXTENDED_NAME_FORMAT NameFormat, LPSTR lpNameBuffer, PULONG nSize);
}

#pragma GCC visibility pop
