#pragma once

#pragma GCC visibility push(default)

// The command-string interface of the media control devices. This system has no CD device, so
// every command answers that the device is unknown.

#include <windows.h>

typedef DWORD MCIERROR;

#define MCIERR_BASE 256
#define MCIERR_INVALID_DEVICE_NAME (MCIERR_BASE + 7)

extern "C" {
/// Sends one command; the return text, when a buffer is given, is left empty.
MCIERROR mciSendStringA(LPCSTR lpstrCommand, LPSTR lpstrReturnString, UINT uReturnLength,
                        HWND hwndCallback);
}

namespace platform::media {

/// Told every command string sent, in order, while set; null stops it.
using MciCommandHook = void (*)(const char* command);
void SetMciCommandHook(MciCommandHook hook);

} // namespace platform::media

#pragma GCC visibility pop
