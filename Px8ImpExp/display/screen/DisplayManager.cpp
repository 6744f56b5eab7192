#include "DisplayManager.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/DibAlphaChannel.h>
#include <Px8ImpExp/DibSurface.h>
#include <Px8ImpExp/PrimarySurface.h>
#include <Px8ImpExp/SystemHelpers.h>

#include <winuser_display.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<CDisplayManager*> g_displayManager{nullptr};

template <class T> T* DisplayManagerMade(T* pSurface, BOOL bCreated)
{
    if (bCreated)
        return pSurface;
    pSurface->Release();
    return nullptr;
}

constexpr const char* kDisplayProfileRoot = "Software/Tarnvale/Display Profiles/";

} // namespace

CDisplayManager::CDisplayManager()
{
    CDisplayManager* expected = nullptr;
    if (!g_displayManager.compare_exchange_strong(expected, this))
        throw 1;
    Register(this);
}

CDisplayManager::~CDisplayManager()
{
    Register(nullptr);
    g_displayManager = nullptr;
}

CDisplayManager* CDisplayManager::GetDisplayManager()
{
    return g_displayManager;
}

int CDisplayManager::Initialize()
{
    return m_bUseDirectDraw ? 0 : 1;
}

int CDisplayManager::SetWindow(HWND hWnd)
{
    m_hWnd = hWnd;
    Initialize();
    return 1;
}

bool CDisplayManager::SetDisplayMode(int, int, int)
{
    return false;
}

bool CDisplayManager::IsModeAvailable(int, int, int)
{
    return false;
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
    auto* surface = new CDibSurface;
    return DisplayManagerMade<CSurface>(surface, surface->Create(nWidth, nHeight));
}

CAlphaChannel* CDisplayManager::CreateAlphaChannel(int nWidth, int nHeight)
{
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
    if (m_nDesktopBits == 0) {
        HDC hdc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
        if (hdc) {
            m_nDesktopBits = GetDeviceCaps(hdc, PLANES) * GetDeviceCaps(hdc, BITSPIXEL);
            DeleteDC(hdc);
        }
    }
    return m_nDesktopBits;
}
