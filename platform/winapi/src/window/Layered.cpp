// Layered windows: the attributes live in a window property, packed into its value, so they
// die with the window; the host applies them when it shows the back buffer, which keeps the
// window's own painting unchanged.

#include "Layered.h"

#include "HostWidget.h"

#include <errhandlingapi.h>
#include <winuser_layered.h>

#include <cstdint>

namespace platform::internal {
namespace {

const char kLayeredProp[] = "platform.layered";
constexpr std::uint64_t kPresent = std::uint64_t{1} << 40;

} // namespace

bool GetLayered(HWND hwnd, LayeredAttributes* attributes)
{
    const auto value = reinterpret_cast<std::uintptr_t>(GetPropA(hwnd, kLayeredProp));
    if (!(value & kPresent))
        return false;
    attributes->key = static_cast<COLORREF>(value & 0xFFFFFF);
    attributes->alpha = static_cast<BYTE>((value >> 24) & 0xFF);
    attributes->flags = static_cast<DWORD>((value >> 32) & 0xFF);
    return true;
}

} // namespace platform::internal

using namespace platform::internal;

namespace {

bool IsLayered(HWND hwnd)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (!(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

} // namespace

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags)
{
    if (!IsLayered(hwnd))
        return FALSE;
    if (dwFlags & ~DWORD{LWA_COLORKEY | LWA_ALPHA}) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::uint64_t value = kPresent | (std::uint64_t{dwFlags} << 32)
                                | (std::uint64_t{bAlpha} << 24) | (crKey & 0xFFFFFF);
    SetPropA(hwnd, kLayeredProp, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(value)));
    if (HostWidget* host = HostOf(hwnd)) {
        // A top-level host needs an alpha channel for what it leaves out to show the desktop.
        if (host->isWindow())
            host->setAttribute(Qt::WA_TranslucentBackground, dwFlags != 0);
        host->update();
    }
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* pcrKey, BYTE* pbAlpha, DWORD* pdwFlags)
{
    if (!IsLayered(hwnd))
        return FALSE;
    LayeredAttributes attributes;
    GetLayered(hwnd, &attributes);
    if (pcrKey)
        *pcrKey = attributes.key;
    if (pbAlpha)
        *pbAlpha = attributes.alpha;
    if (pdwFlags)
        *pdwFlags = attributes.flags;
    return TRUE;
}
