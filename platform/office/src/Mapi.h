#pragma once

// The messaging interface behind "mapi32.dll": the entry points its ordinals answer.

#include <mapix.h>

#pragma GCC visibility push(default)

namespace platform::office {

HRESULT MapiInitialize(LPVOID lpMapiInit);
void MapiUninitialize();
HRESULT MapiLogonEx(ULONG_PTR ulUIParam, LPTSTR lpszProfileName, LPTSTR lpszPassword, ULONG ulFlags,
                    LPMAPISESSION* lppSession);

} // namespace platform::office

#pragma GCC visibility pop
