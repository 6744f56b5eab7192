#include "DisplayManager.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/DibAlphaChannel.h>
#include <Px8ImpExp/DibSurface.h>

#include <atomic>

namespace {

std::atomic<CDisplayManager*> g_displayManager{nullptr};

template <class T> T* DisplayManagerMade(T* pSurface, BOOL bCreated)
{
    if (bCreated)
        return pSurface;
    pSurface->Release();
    return nullptr;
}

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
