#include "DibSurface.h"

CDibSurface::~CDibSurface()
{
    CDibSurface::Free();
}

HDC CDibSurface::GetDC()
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_hdc || !m_dib.GetHandle())
        return nullptr;
    HDC screen = ::GetDC(nullptr);
    m_hdc = CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    if (m_hdc)
        m_hOldBitmap = SelectObject(m_hdc, m_dib.GetHandle());
    return m_hdc;
}

void CDibSurface::ReleaseDC(HDC hdc)
{
    CSingleLock lock(&m_lock, TRUE);
    if (!m_hdc || hdc != m_hdc)
        return;
    SelectObject(m_hdc, m_hOldBitmap);
    DeleteDC(m_hdc);
    m_hdc = nullptr;
    m_hOldBitmap = nullptr;
}

BYTE* CDibSurface::Lock()
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_bLocked || !m_dib.GetBits())
        return nullptr;
    m_bLocked = true;
    GdiFlush();
    return m_dib.GetBits();
}

void CDibSurface::Unlock()
{
    CSingleLock lock(&m_lock, TRUE);
    m_bLocked = false;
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
    if (m_hdc)
        ReleaseDC(m_hdc);
    if (m_dib.GetHandle())
        CountPixelMemory(-std::int64_t{m_nWidth} * m_nHeight * 4);
    m_dib.Destroy();
    m_nWidth = m_nHeight = m_nPitch = 0;
    m_bLocked = false;
}
