#include "DibAlphaChannel.h"

namespace {

void DibAlphaChannelGreys(RGBQUAD* pTable)
{
    for (int i = 0; i < 256; ++i) {
        pTable[i].rgbRed = pTable[i].rgbGreen = pTable[i].rgbBlue = static_cast<BYTE>(i);
        pTable[i].rgbReserved = 0;
    }
}

} // namespace

CDibAlphaChannel::~CDibAlphaChannel()
{
    CDibAlphaChannel::Free();
}

HDC CDibAlphaChannel::GetDC()
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_hdc || !m_dib.GetHandle())
        return nullptr;
    HDC screen = ::GetDC(nullptr);
    m_hdc = CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    if (!m_hdc)
        return nullptr;
    m_hOldBitmap = SelectObject(m_hdc, m_dib.GetHandle());
    return m_hdc;
}

void CDibAlphaChannel::ReleaseDC(HDC hdc)
{
    CSingleLock lock(&m_lock, TRUE);
    if (!m_hdc || hdc != m_hdc)
        return;
    SelectObject(m_hdc, m_hOldBitmap);
    DeleteDC(m_hdc);
    m_hdc = nullptr;
    m_hOldBitmap = nullptr;
}

BYTE* CDibAlphaChannel::Lock()
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_bLocked || !m_dib.GetBits())
        return nullptr;
    m_bLocked = true;
    GdiFlush();
    return m_dib.GetBits();
}

void CDibAlphaChannel::Unlock()
{
    CSingleLock lock(&m_lock, TRUE);
    m_bLocked = false;
}

BOOL CDibAlphaChannel::Create(int nWidth, int nHeight)
{
    CSingleLock lock(&m_lock, TRUE);
    Free();
    // The section is grey from the start: GDI maps what it draws to the nearest grey, so the
    // bytes stay alpha values.
    RGBQUAD greys[256];
    DibAlphaChannelGreys(greys);
    if (nWidth <= 0 || nHeight <= 0 || !m_dib.Create(nWidth, -nHeight, 8, greys))
        return FALSE;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nPitch = m_dib.GetStride();
    CountPixelMemory(std::int64_t{nWidth} * nHeight);
    return TRUE;
}

void CDibAlphaChannel::Free()
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_hdc)
        ReleaseDC(m_hdc);
    if (m_dib.GetHandle())
        CountPixelMemory(-std::int64_t{m_nWidth} * m_nHeight);
    m_dib.Destroy();
    m_nWidth = m_nHeight = m_nPitch = 0;
    m_bLocked = false;
}
