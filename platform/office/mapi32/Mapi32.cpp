// "mapi32.dll": the messaging interface's entry points, exported by their ordinals.

#include "../src/Mapi.h"

// Forwards three C entry points, named by ordinal, to functions in platform::office; a logon
// succeeds only while a successful Ordinal21 call has not yet been balanced by Ordinal23.
#define MAPI32_EXPORT extern "C" __attribute__((visibility("default")))

MAPI32_EXPORT HRESULT Ordinal21(LPVOID lpMapiInit)
{
    return platform::office::MapiInitialize(lpMapiInit);
}

MAPI32_EXPORT void Ordinal23()
{
    platform::office::MapiUninitialize();
}

MAPI32_EXPORT HRESULT Ordinal11(ULONG_PTR ulUIParam, LPTSTR lpszProfileName, LPTSTR lpszPassword,
                                ULONG ulFlags, LPMAPISESSION* lppSession)
{
    return platform::office::MapiLogonEx(ulUIParam, lpszProfileName, lpszPassword, ulFlags,
                                         lppSession);
}
