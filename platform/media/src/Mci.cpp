/*
 * Answers each MCI command string with an invalid device error and an emptied return buffer, after
 * passing the text to an optional hook kept in an atomic.
 */
#include <mciapi.h>

#include <atomic>

namespace {

std::atomic<platform::media::MciCommandHook> g_mciCommandHook{nullptr};

} // namespace

void platform::media::SetMciCommandHook(MciCommandHook hook)
{
    g_mciCommandHook = hook;
}

MCIERROR mciSendStringA(LPCSTR lpstrCommand, LPSTR lpstrReturnString, UINT uReturnLength, HWND)
{
    if (lpstrReturnString && uReturnLength)
        lpstrReturnString[0] = '\0';
    if (const auto hook = g_mciCommandHook.load())
        hook(lpstrCommand ? lpstrCommand : "");
    return MCIERR_INVALID_DEVICE_NAME;
}
