/*
 * Keeps a 32-bit colour surface in a DIB section, with m_lock held around each section call and
 * the size fields set only once the section exists, so a failed Create leaves the surface empty.
 */
#include "DibSurface.h"

CDibSurface::~CDibSurface()
{
    CDibSurface::Free();
}

HDC CDibSurface::GetDC()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_dib.GetDC();
}

void CDibSurface::ReleaseDC(HDC hdc)
{
    CSingleLock lock(&m_lock, TRUE);
    m_dib.ReleaseDC(hdc);
}

BYTE* CDibSurface::Lock()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_dib.Lock();
}

void CDibSurface::Unlock()
{
    CSingleLock lock(&m_lock, TRUE);
    m_dib.Unlock();
}

BOOL CDibSurface::Create(int nWidth, int nHeight)
{
    CSingleLock lock(&m_lock, TRUE);
    Free();
    if (nWidth <= 0 || nHeight <= 0 || !m_dib.Create(nWidth, -nHeight, 32))
        return FALSE;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nPitch = m_dib.GetStride();
    CountPixelMemory(std::int64_t{nWidth} * nHeight * 4);
    return TRUE;
}

void CDibSurface::Free()
{
    CSingleLock lock(&m_lock, TRUE);
    // Must come before the sizes are cleared: it subtracts exactly what Create added, four bytes a
    // pixel.
    if (m_dib.GetHandle())
        CountPixelMemory(-std::int64_t{m_nWidth} * m_nHeight * 4);
    m_dib.Destroy();
    m_nWidth = m_nHeight = m_nPitch = 0;
}
