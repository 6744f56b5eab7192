/*
 * Wraps DirectDraw for the process and makes the surfaces the library draws on. SetWindow stores
 * the window and runs Initialize, which creates the DirectDraw object and fills the mode list that
 * IsModeAvailable searches. While m_pDraw is null, mode queries and switches fail and
 * CreateSurface turns to DIB surfaces. The profile methods keep numbers in the registry under a
 * key named after the current display mode.
 */
#include "DisplayManager.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/DibAlphaChannel.h>
#include <Px8ImpExp/DibSurface.h>
#include <Px8ImpExp/DxSurface.h>
#include <Px8ImpExp/PrimarySurface.h>
#include <Px8ImpExp/SystemHelpers.h>

#include <ddraw.h>
#include <objbase.h>
#include <winuser_display.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::atomic<CDisplayManager*> g_displayManager{nullptr};

// Turns the result of a surface's Create into a return value: the surface, whose reference passes
// to the caller, or null after releasing the failed one.
template <class T> T* DisplayManagerMade(T* pSurface, BOOL bCreated)
{
    if (bCreated)
        return pSurface;
    pSurface->Release();
    return nullptr;
}

constexpr const char* kDisplayProfileRoot = "Software/Tarnvale/Display Profiles/";

struct DisplayMode
{
    DWORD width, height, bits;
    bool operator==(const DisplayMode&) const = default;
};

// The modes DirectDraw listed, for the whole process.
std::vector<DisplayMode>& DisplayModes()
{
    static std::vector<DisplayMode> modes;
    return modes;
}

HRESULT CALLBACK DisplayManagerMode(LPDDSURFACEDESC pDesc, LPVOID)
{
    if (pDesc)
        DisplayModes().push_back(
            {pDesc->dwWidth, pDesc->dwHeight, pDesc->ddpfPixelFormat.dwRGBBitCount});
    return DDENUMRET_OK;
}

} // namespace

CDisplayManager::CDisplayManager()
{
    CDisplayManager* expected = nullptr;
    // One manager at a time: the exchange succeeds only while the pointer is null. A second
    // constructor throws before Register, and since its destructor then doesn't run, the first
    // manager stays in place.
    if (!g_displayManager.compare_exchange_strong(expected, this))
        throw 1;
    Register(this);
}

CDisplayManager::~CDisplayManager()
{
    CDisplayManager::Shutdown();
    Register(nullptr);
    g_displayManager = nullptr;
}

CDisplayManager* CDisplayManager::GetDisplayManager()
{
    return g_displayManager;
}

int CDisplayManager::Initialize()
{
    // Also succeeds when DirectDraw isn't wanted or already runs, so repeated SetWindow calls keep
    // the existing object and mode list.
    if (!m_bUseDirectDraw || m_pDraw)
        return 1;
    platform::RegisterDirectDrawClass();
    IDirectDraw2* pDraw = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DirectDraw, nullptr,
                                CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IDirectDraw2,
                                reinterpret_cast<void**>(&pDraw)))
        || !pDraw)
        return 0;
    // An object made through CoCreateInstance must be initialized before its other methods work;
    // null selects the active display driver.
    if (FAILED(pDraw->Initialize(nullptr))) {
        pDraw->Release();
        return 0;
    }
    m_pDraw = pDraw;
    const HRESULT level = m_pDraw->SetCooperativeLevel(m_hWnd, DDSCL_NORMAL);
    // Emptied first because the callback only appends.
    DisplayModes().clear();
    m_pDraw->EnumDisplayModes(0, nullptr, nullptr, &DisplayManagerMode);
    return SUCCEEDED(level) ? 1 : 0;
}

int CDisplayManager::Shutdown()
{
    if (m_pDraw) {
        m_pDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
        m_pDraw->Release();
        m_pDraw = nullptr;
    }
    DisplayModes().clear();
    return 1;
}

void CDisplayManager::RestoreCooperativeLevel()
{
    if (m_pDraw)
        m_pDraw->SetCooperativeLevel(m_hWnd, DDSCL_NORMAL);
}

void CDisplayManager::WaitForVerticalBlank()
{
    if (m_pDraw)
        m_pDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
}

int CDisplayManager::SetWindow(HWND hWnd)
{
    m_hWnd = hWnd;
    Initialize();
    return 1;
}

bool CDisplayManager::SetDisplayMode(int nWidth, int nHeight, int nBits)
{
    if (!m_pDraw)
        return false;
    // The exclusive full-screen level must be granted first; if it is refused, the mode is left
    // alone.
    return SUCCEEDED(m_pDraw->SetCooperativeLevel(m_hWnd, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT
                                                              | DDSCL_EXCLUSIVE))
           && SUCCEEDED(m_pDraw->SetDisplayMode(static_cast<DWORD>(nWidth),
                                                static_cast<DWORD>(nHeight),
                                                static_cast<DWORD>(nBits), 0, 0));
}

bool CDisplayManager::IsModeAvailable(int nWidth, int nHeight, int nBits)
{
    // Negative values are turned away before the casts below would make them huge unsigned
    // numbers.
    if (!m_pDraw || nWidth < 0 || nHeight < 0 || nBits < 0)
        return false;
    const DisplayMode wanted = {static_cast<DWORD>(nWidth), static_cast<DWORD>(nHeight),
                                static_cast<DWORD>(nBits)};
    const std::vector<DisplayMode>& modes = DisplayModes();
    return std::find(modes.begin(), modes.end(), wanted) != modes.end();
}

CPrimarySurface* CDisplayManager::CreatePrimarySurface()
{
    auto* pPrimary = new CPrimarySurface;
    if (pPrimary->Create(this))
        return pPrimary;
    pPrimary->Release();
    return nullptr;
}

std::string CDisplayManager::GetModeName()
{
    DEVMODEA mode = {};
    mode.dmSize = sizeof(mode);
    if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode))
        return std::string();
    char name[128];
    std::snprintf(name, sizeof(name), "%s %ix%i %i bits (%i Hz)",
                  reinterpret_cast<const char*>(mode.dmDeviceName),
                  static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight),
                  static_cast<int>(mode.dmBitsPerPel), static_cast<int>(mode.dmDisplayFrequency));
    return name;
}

// The mode name is part of the path, for example one ending in "1024x768 16 bits (60 Hz)", so each
// size, depth and refresh rate has its own values. A missing key is created, even for a read. The
// caller closes the handle.
HKEY CDisplayManager::OpenProfileKey()
{
    const std::string path = kDisplayProfileRoot + GetModeName();
    HKEY hKey = pravex::GetRegistryKey(HKEY_CURRENT_USER, path.c_str(), KEY_ALL_ACCESS);
    return hKey ? hKey : pravex::CreateRegistryKey(HKEY_CURRENT_USER, path.c_str(), KEY_ALL_ACCESS);
}

std::int64_t CDisplayManager::ReadProfileValue(const char* pszName)
{
    HKEY hKey = OpenProfileKey();
    if (!hKey)
        return -1;
    // One byte more than the query may fill, so the text stays zero-terminated even if the stored
    // string is not. Longer data makes the query fail and gives -1, the same answer as a missing
    // value.
    char text[33] = {};
    DWORD nBytes = 32;
    DWORD nType = 0;
    const LONG result =
        RegQueryValueExA(hKey, pszName, nullptr, &nType, reinterpret_cast<BYTE*>(text), &nBytes);
    RegCloseKey(hKey);
    if (result != ERROR_SUCCESS)
        return -1;
    return _atoi64(text);
}

void CDisplayManager::WriteProfileValue(const char* pszName, std::int64_t nValue)
{
    HKEY hKey = OpenProfileKey();
    if (!hKey)
        return;
    // Enough for the longest 64-bit decimal, 20 characters with its sign, plus the terminator,
    // which is counted in the size stored.
    char text[32] = {};
    _i64toa(nValue, text, 10);
    RegSetValueExA(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(hKey);
}

CSurface* CDisplayManager::CreateSurface(int nWidth, int nHeight)
{
    if (nWidth == 0 || nHeight == 0)
        return nullptr;
    if (m_pDraw) {
        auto* surface = new CDxSurface(m_pDraw);
        return DisplayManagerMade<CSurface>(surface, surface->Create(nWidth, nHeight));
    }
    auto* surface = new CDibSurface;
    return DisplayManagerMade<CSurface>(surface, surface->Create(nWidth, nHeight));
}

CAlphaChannel* CDisplayManager::CreateAlphaChannel(int nWidth, int nHeight)
{
    // Alpha channels are DIBs even when DirectDraw is running.
    auto* alpha = new CDibAlphaChannel;
    return DisplayManagerMade<CAlphaChannel>(alpha, alpha->Create(nWidth, nHeight));
}

CAdvSurface* CDisplayManager::CreateAdvSurface(int nWidth, int nHeight, bool bAlpha)
{
    if (nWidth == 0 || nHeight == 0)
        return nullptr;
    auto* surface = new CAdvSurface;
    return DisplayManagerMade(surface, surface->Create(nWidth, nHeight, bAlpha));
}

int CDisplayManager::GetDesktopBits()
{
    // Zero means not yet known. A successful query is kept from then on, while a failed one
    // returns 0 and is tried again next time. Depth is planes times bits per plane: 1 x 32 gives
    // 32, 4 x 1 gives 4.
    if (m_nDesktopBits == 0) {
        HDC hdc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
        if (hdc) {
            m_nDesktopBits = GetDeviceCaps(hdc, PLANES) * GetDeviceCaps(hdc, BITSPIXEL);
            DeleteDC(hdc);
        }
    }
    return m_nDesktopBits;
}
