/*
 * Keeps a 32-bit colour surface in DirectDraw system memory and hands it out either as a device
 * context or as a locked pointer, not both at once. m_hdc and m_bLocked record which is out; GetDC
 * and Lock refuse while either is set, and Free ends it before releasing the surface. Fills and
 * keyed copies use DirectDraw blits when the surfaces and the desktop allow it and otherwise fall
 * back to the CSurface versions. CopyDD has no such fallback and fails for other sources.
 */
#include "DxSurface.h"

#include <Px8ImpExp/DisplayManager.h>

#include <ddraw.h>

CDxSurface::CDxSurface(IDirectDraw2* pDraw)
    : m_pDraw(pDraw)
{
    if (m_pDraw)
        m_pDraw->AddRef();
}

CDxSurface::~CDxSurface()
{
    CDxSurface::Free();
    if (m_pDraw)
        m_pDraw->Release();
}

BOOL CDxSurface::Create(int nWidth, int nHeight)
{
    CSingleLock lock(&m_lock, TRUE);
    Free();
    if (nWidth <= 0 || nHeight <= 0 || !m_pDraw)
        return FALSE;
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.dwWidth = static_cast<DWORD>(nWidth);
    desc.dwHeight = static_cast<DWORD>(nHeight);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
    desc.ddpfPixelFormat.dwRGBBitCount = 32;
    desc.ddpfPixelFormat.dwRBitMask = 0x00FF0000;
    desc.ddpfPixelFormat.dwGBitMask = 0x0000FF00;
    desc.ddpfPixelFormat.dwBBitMask = 0x000000FF;
    IDirectDrawSurface* pSurface = nullptr;
    if (FAILED(m_pDraw->CreateSurface(&desc, &pSurface, nullptr)) || !pSurface)
        return FALSE;
    // CreateSurface yields the first interface, while the class works with version 2; the query
    // takes its own reference, so the first is released whether or not it succeeds.
    const HRESULT hr =
        pSurface->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(&m_pSurface));
    pSurface->Release();
    if (FAILED(hr) || !m_pSurface) {
        m_pSurface = nullptr;
        return FALSE;
    }
    // The pitch is DirectDraw's choice and may exceed width times 4, so it is read back from the
    // surface.
    desc = {};
    desc.dwSize = sizeof(desc);
    m_pSurface->GetSurfaceDesc(&desc);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nPitch = static_cast<int>(desc.lPitch);
    CountPixelMemory(std::int64_t{nWidth} * nHeight * 4);
    return TRUE;
}

void CDxSurface::Free()
{
    CSingleLock lock(&m_lock, TRUE);
    if (!m_pSurface)
        return;
    // A device context or lock still out must end while the surface is alive.
    if (m_hdc)
        m_pSurface->ReleaseDC(m_hdc);
    if (m_bLocked)
        m_pSurface->Unlock(nullptr);
    m_hdc = nullptr;
    m_bLocked = false;
    m_pSurface->Release();
    m_pSurface = nullptr;
    CountPixelMemory(-std::int64_t{m_nWidth} * m_nHeight * 4);
    m_nWidth = m_nHeight = m_nPitch = 0;
}

HDC CDxSurface::GetDC()
{
    CSingleLock lock(&m_lock, TRUE);
    if (!m_pSurface || m_hdc || m_bLocked)
        return nullptr;
    HDC hdc = nullptr;
    // A lost surface is restored and tried once more, without its former pixels.
    if (m_pSurface->GetDC(&hdc) == DDERR_SURFACELOST && SUCCEEDED(m_pSurface->Restore()))
        m_pSurface->GetDC(&hdc);
    m_hdc = hdc;
    return hdc;
}

void CDxSurface::ReleaseDC(HDC hdc)
{
    CSingleLock lock(&m_lock, TRUE);
    // Only the context given out by GetDC is taken back; a foreign or repeated one is ignored.
    if (!m_pSurface || !hdc || hdc != m_hdc)
        return;
    m_pSurface->ReleaseDC(hdc);
    m_hdc = nullptr;
}

BYTE* CDxSurface::Lock()
{
    CSingleLock lock(&m_lock, TRUE);
    if (!m_pSurface || m_bLocked || m_hdc)
        return nullptr;
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    HRESULT hr = m_pSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    if (hr == DDERR_SURFACELOST && SUCCEEDED(m_pSurface->Restore()))
        hr = m_pSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    if (FAILED(hr))
        return nullptr;
    m_bLocked = true;
    return static_cast<BYTE*>(desc.lpSurface);
}

void CDxSurface::Unlock()
{
    CSingleLock lock(&m_lock, TRUE);
    if (!m_pSurface || !m_bLocked)
        return;
    m_pSurface->Unlock(nullptr);
    m_bLocked = false;
}

bool CDxSurface::DeepDesktop()
{
    CDisplayManager* pManager = CDisplayManager::GetDisplayManager();
    // Without a display manager the answer is false, which also sends callers to the generic
    // forms.
    return pManager && pManager->GetDesktopBits() >= 24;
}

BOOL CDxSurface::FillColor(const RECT* pRect, COLORREF color)
{
    if (!m_pSurface || !DeepDesktop())
        return CSurface::FillColor(pRect, color);
    RECT rect = pRect ? *pRect : RECT{0, 0, m_nWidth, m_nHeight};
    // An empty rectangle counts as done, not as a failure.
    if (IsRectEmpty(&rect))
        return TRUE;
    DDBLTFX fx = {};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = pixels::ToPixel(color);
    HRESULT hr = m_pSurface->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    if (hr == DDERR_SURFACELOST && SUCCEEDED(m_pSurface->Restore()))
        hr = m_pSurface->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    return SUCCEEDED(hr);
}

BOOL CDxSurface::CopyKeyed(int x, int y, CSurface* pSource, COLORREF key, const RECT* pSrcRect)
{
    auto* pFrom = dynamic_cast<CDxSurface*>(pSource);
    if (!m_pSurface || !pFrom || !pFrom->m_pSurface || !DeepDesktop())
        return CSurface::CopyKeyed(x, y, pSource, key, pSrcRect);
    CRect to, from;
    // Nothing left after clipping counts as success, and the blit is not called with an empty
    // rectangle.
    if (!ClipRects(to, from, x, y, pSource, pSrcRect, nullptr) || from.IsRectEmpty())
        return TRUE;
    RECT dest = to;
    RECT src = from;
    DDBLTFX fx = {};
    fx.dwSize = sizeof(fx);
    // Low and high are the same, so exactly one colour is left out; DDBLT_KEYSRCOVERRIDE takes it
    // from fx instead of a key stored on the source surface.
    fx.ddckSrcColorkey.dwColorSpaceLowValue = fx.ddckSrcColorkey.dwColorSpaceHighValue =
        pixels::ToPixel(key);
    return SUCCEEDED(
        m_pSurface->Blt(&dest, pFrom->m_pSurface, &src, DDBLT_KEYSRCOVERRIDE | DDBLT_WAIT, &fx));
}

BOOL CDxSurface::CopyDD(int x, int y, CSurface* pSource, const RECT* r)
{
    auto* pFrom = dynamic_cast<CDxSurface*>(pSource);
    if (!m_pSurface || !pFrom || !pFrom->m_pSurface)
        return FALSE;
    CRect to, from;
    if (!ClipRects(to, from, x, y, pSource, r, nullptr) || from.IsRectEmpty())
        return TRUE;
    // Restoring both first lets the blit run, but a restored surface has its memory back and not
    // its old pixels.
    if (m_pSurface->IsLost() == DDERR_SURFACELOST)
        m_pSurface->Restore();
    if (pFrom->m_pSurface->IsLost() == DDERR_SURFACELOST)
        pFrom->m_pSurface->Restore();
    RECT dest = to;
    RECT src = from;
    return SUCCEEDED(m_pSurface->Blt(&dest, pFrom->m_pSurface, &src, DDBLT_WAIT, nullptr));
}
