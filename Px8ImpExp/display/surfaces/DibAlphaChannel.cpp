/*
 * Keeps an alpha mask in a DIB section shared by GDI drawing and direct byte access, where Create
 * first empties the channel through Free and so takes m_lock twice, which needs a re-entrant lock.
 */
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
    return m_dib.GetDC();
}

void CDibAlphaChannel::ReleaseDC(HDC hdc)
{
    CSingleLock lock(&m_lock, TRUE);
    m_dib.ReleaseDC(hdc);
}

BYTE* CDibAlphaChannel::Lock()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_dib.Lock();
}

void CDibAlphaChannel::Unlock()
{
    CSingleLock lock(&m_lock, TRUE);
    m_dib.Unlock();
}

BOOL CDibAlphaChannel::Create(int nWidth, int nHeight)
{
    CSingleLock lock(&m_lock, TRUE);
    Free();
    // The section is grey from the start: GDI maps what it draws to the nearest grey, so the
    // bytes stay alpha values.
    RGBQUAD greys[256];
    DibAlphaChannelGreys(greys);
    // The negative height asks for a top-down section, so row 0 comes first in memory.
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
    // Counted before the sizes are zeroed below; without a section nothing was added, so nothing
    // is subtracted.
    if (m_dib.GetHandle())
        CountPixelMemory(-std::int64_t{m_nWidth} * m_nHeight);
    m_dib.Destroy();
    m_nWidth = m_nHeight = m_nPitch = 0;
}
