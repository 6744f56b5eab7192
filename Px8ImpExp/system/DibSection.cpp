/*
 * Puts the pixel rows in a GDI DIB section while CDib keeps the header and colour table on the
 * heap. Create borrows CDib's checks and header, frees the heap rows and points m_pBits at the
 * section's memory. Drawing goes through GetDC and ReleaseDC, direct access through Lock and
 * Unlock, and Destroy ends both.
 */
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
    // Must come before CreateDIBSection, which takes the section's colours from this header.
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
    // A section is never deleted while a context holds it.
    if (m_hdc)
        ReleaseDC(m_hdc);
    m_bLocked = false;
    if (m_hSection) {
        DeleteObject(m_hSection);
        m_hSection = nullptr;
        m_pBits = nullptr; // they went with the section
    }
    // Frees the header. If a section held the rows, m_pBits is null by now, so free does not touch
    // GDI memory.
    CDib::Destroy();
}

HDC CDibSection::GetDC()
{
    if (m_hdc || !m_hSection)
        return nullptr;
    HDC screen = ::GetDC(nullptr);
    m_hdc = CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    if (m_hdc)
        m_hOldBitmap = SelectObject(m_hdc, m_hSection);
    return m_hdc;
}

void CDibSection::ReleaseDC(HDC hdc)
{
    if (!m_hdc || hdc != m_hdc)
        return;
    // GDI does not delete a bitmap still selected into a context, so the old one goes back first.
    SelectObject(m_hdc, m_hOldBitmap);
    DeleteDC(m_hdc);
    m_hdc = nullptr;
    m_hOldBitmap = nullptr;
}

BYTE* CDibSection::Lock()
{
    if (m_bLocked || !m_pBits)
        return nullptr;
    m_bLocked = true;
    // GDI batches drawing calls; the flush completes them before the caller touches the rows.
    GdiFlush();
    return m_pBits;
}

} // namespace pravex
