#include "DibSection.h"

#include <cstdlib>
#include <cstring>

namespace pravex {

CDibSection::~CDibSection()
{
    CDibSection::Destroy();
}

bool CDibSection::Create(int nWidth, int nHeight, int nBitCount)
{
    return Create(nWidth, nHeight, nBitCount, nullptr);
}

bool CDibSection::Create(int nWidth, int nHeight, int nBitCount, const RGBQUAD* pColors)
{
    if (m_hSection && m_pHeader && m_pHeader->bmiHeader.biWidth == nWidth
        && m_pHeader->bmiHeader.biHeight == nHeight && m_pHeader->bmiHeader.biBitCount == nBitCount)
        return true;
    Destroy();
    // The heap image gives the header and its checks; its rows give way to the section's.
    if (!CDib::Create(nWidth, nHeight, nBitCount))
        return false;
    std::free(m_pBits);
    m_pBits = nullptr;
    if (pColors && ColorsOf(nBitCount) > 0)
        std::memcpy(m_pHeader->bmiColors, pColors, sizeof(RGBQUAD) * ColorsOf(nBitCount));
    HDC hdc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    void* pBits = nullptr;
    m_hSection = CreateDIBSection(hdc, m_pHeader, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hdc)
        DeleteDC(hdc);
    if (!m_hSection || !pBits) {
        Destroy();
        return false;
    }
    m_pBits = static_cast<BYTE*>(pBits);
    return true;
}

void CDibSection::Destroy()
{
    if (m_hSection) {
        DeleteObject(m_hSection);
        m_hSection = nullptr;
        m_pBits = nullptr; // they went with the section
    }
    CDib::Destroy();
}

} // namespace pravex
