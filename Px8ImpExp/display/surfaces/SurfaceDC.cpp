/*
 * Holds a surface's DC from construction until Release or destruction, and flushes GDI's batch on
 * both sides, so that queued drawing does not mix with direct access to the pixels.
 */
#include "SurfaceDC.h"

#include "AdvSurface.h"

CSurfaceDC::CSurfaceDC(CAdvSurface* pSurface, const RECT* pClip)
    : m_pSurface(pSurface)
{
    if (pClip)
        m_clip = *pClip;
    Acquire();
}

CSurfaceDC::~CSurfaceDC()
{
    CSurfaceDC::Release();
}

void CSurfaceDC::Release()
{
    if (!m_hdc)
        return;
    m_pSurface->ReleaseDC(m_hdc);
    m_hdc = nullptr;
    GdiFlush();
}

HDC CSurfaceDC::Acquire()
{
    if (m_hdc || !m_pSurface)
        return m_hdc;
    GdiFlush();
    m_hdc = m_pSurface->GetDC();
    // An empty clip, which a null pClip leaves, narrows nothing.
    if (m_hdc && m_clip.right > m_clip.left && m_clip.bottom > m_clip.top)
        IntersectClipRect(m_hdc, m_clip.left, m_clip.top, m_clip.right, m_clip.bottom);
    return m_hdc;
}
