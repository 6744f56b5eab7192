#pragma once

#include <px8impexp_export.h>
#include <windows.h>

class CAdvSurface;
class CPrimarySurface;

/// A view's screen and buffers: the primary surface, the back buffer the frame is composed
/// in, the animation buffer holding the clean background, and an effect buffer made on demand.
class PX8IMPEXP_EXPORT CBackBufferManager
{
public:
    CBackBufferManager() = default;
    CBackBufferManager(const CBackBufferManager&) = delete;
    CBackBufferManager& operator=(const CBackBufferManager&) = delete;
    virtual ~CBackBufferManager();

    /// Windowed always succeeds; full screen settles on a depth the display accepts, 0 when none.
    virtual int SetMode(HWND hWnd, int bFullScreen, int nWidth, int nHeight, int nBits);
    /// 1 when both buffers exist.
    virtual int Create();
    virtual void Destroy();
    /// At least the buffers' size and the request; a smaller request keeps a larger buffer.
    virtual CAdvSurface* GetEffectBuffer(int nWidth, int nHeight);

    CPrimarySurface* GetPrimarySurface() const { return m_pPrimary; }
    CAdvSurface* GetBackBuffer1() const { return m_pBack; }
    CAdvSurface* GetBackBuffer2() const { return m_pAnimation; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetBits() const { return m_nBits; }

private:
    CPrimarySurface* m_pPrimary = nullptr;
    CAdvSurface* m_pBack = nullptr;
    CAdvSurface* m_pAnimation = nullptr;
    CAdvSurface* m_pEffect = nullptr;
    HWND m_hWnd = nullptr;
    int m_bFullScreen = 0;
    int m_nWidth = 640;
    int m_nHeight = 480;
    int m_nBits = 8;
};
