/*
 * Settles the display mode of a view and owns the four surfaces it draws with. SetMode only
 * records the window, size and depth; Create then switches the display for full screen and makes
 * the surfaces from those fields, so SetMode has to come first. The effect buffer waits until
 * GetEffectBuffer asks for it.
 */
#include "BackBufferManager.h"

#include "DisplayManager.h"
#include "PrimarySurface.h"

#include <Px8ImpExp/AdvSurface.h>

#include <algorithm>

namespace {

template <class T> void BackBufferDrop(T*& pSurface)
{
    if (pSurface)
        pSurface->Release();
    pSurface = nullptr;
}

} // namespace

CBackBufferManager::~CBackBufferManager()
{
    CBackBufferManager::Destroy();
}

int CBackBufferManager::SetMode(HWND hWnd, int bFullScreen, int nWidth, int nHeight, int nBits)
{
    m_hWnd = hWnd;
    m_bFullScreen = bFullScreen;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    if (!bFullScreen)
        return 1;
    CDisplayManager* pManager = CDisplayManager::GetDisplayManager();
    if (!pManager)
        return 0;
    m_nBits = nBits;
    // Depth 0 means choose one: the first candidate the display lists wins, and the loop further
    // down then accepts it at once.
    if (nBits == 0) {
        // The desktop's own depth first; a 256-colour desktop asks for 16 bits instead.
        int desktop = pManager->GetDesktopBits();
        if (desktop == 8)
            desktop = 16;
        m_nBits = 0;
        for (const int bits : {desktop, 24, 32, 16, 8}) {
            if (pManager->IsModeAvailable(nWidth, nHeight, bits)) {
                m_nBits = bits;
                break;
            }
        }
        if (m_nBits == 0)
            return 0;
    }
    // A requested depth falls back along 24, 32, 16, 8. Asking for 24 where only 16 and 8 are
    // listed ends with m_nBits at 16.
    while (!pManager->IsModeAvailable(nWidth, nHeight, m_nBits)) {
        switch (m_nBits) {
        case 24:
            m_nBits = 32;
            break;
        case 32:
            m_nBits = 16;
            break;
        case 16:
            m_nBits = 8;
            break;
        default:
            return 0; // 8 refused, or a depth the chain does not know
        }
    }
    return 1;
}

int CBackBufferManager::Create()
{
    // Frees the surfaces of an earlier call and goes back to the normal cooperative level before a
    // new mode is set.
    Destroy();
    CDisplayManager* pManager = CDisplayManager::GetDisplayManager();
    if (!pManager)
        return 0;
    if (m_bFullScreen && !pManager->SetDisplayMode(m_nWidth, m_nHeight, m_nBits))
        return 0;
    m_pPrimary = pManager->CreatePrimarySurface();
    if (!m_pPrimary)
        return 0;
    m_pPrimary->SetWindow(m_hWnd);
    m_pBack = pManager->CreateAdvSurface(m_nWidth, m_nHeight, false);
    m_pAnimation = pManager->CreateAdvSurface(m_nWidth, m_nHeight, false);
    return m_pBack && m_pAnimation ? 1 : 0;
}

void CBackBufferManager::Destroy()
{
    if (CDisplayManager* pManager = CDisplayManager::GetDisplayManager())
        pManager->RestoreCooperativeLevel();
    BackBufferDrop(m_pBack);
    BackBufferDrop(m_pAnimation);
    BackBufferDrop(m_pEffect);
    BackBufferDrop(m_pPrimary);
}

CAdvSurface* CBackBufferManager::GetEffectBuffer(int nWidth, int nHeight)
{
    nWidth = std::max(nWidth, m_nWidth);
    nHeight = std::max(nHeight, m_nHeight);
    // Too small in either direction means a new buffer: with 640x480 held, a request for 800x100
    // becomes 800x480 and replaces it. The old surface is released here, so don't keep the
    // returned pointer across calls.
    if (m_pEffect && (m_pEffect->GetWidth() < nWidth || m_pEffect->GetHeight() < nHeight))
        BackBufferDrop(m_pEffect);
    if (!m_pEffect) {
        CDisplayManager* pManager = CDisplayManager::GetDisplayManager();
        m_pEffect = pManager ? pManager->CreateAdvSurface(nWidth, nHeight, false) : nullptr;
    }
    return m_pEffect;
}
