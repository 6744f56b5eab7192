#pragma once

#include "Dib.h"

namespace pravex {

/// A bitmap whose rows belong to a GDI DIB section, so that a device context can draw on them.
class PX8IMPEXP_EXPORT CDibSection : public CDib
{
public:
    CDibSection() = default;
    CDibSection(const CDibSection&) = delete;
    CDibSection& operator=(const CDibSection&) = delete;
    ~CDibSection() override;

    /// The checks and header of CDib; the colour table is zeroed and handed to the section.
    bool Create(int nWidth, int nHeight, int nBitCount) override;
    /// With the colour table the section starts with (2^bits entries, up to 8 bits).
    bool Create(int nWidth, int nHeight, int nBitCount, const RGBQUAD* pColors);
    void Destroy() override;
    HBITMAP GetHandle() const { return m_hSection; }

    /// A memory device context with the section selected, one at a time; null while one is
    /// out or without a section.
    HDC GetDC();
    /// Ends the context GetDC gave; any other is ignored.
    void ReleaseDC(HDC hdc);
    /// The rows, after GDI has finished drawing on them, one lock at a time; null while locked
    /// or without rows.
    BYTE* Lock();
    void Unlock() { m_bLocked = false; }

private:
    HBITMAP m_hSection = nullptr;
    HDC m_hdc = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    bool m_bLocked = false;
};

} // namespace pravex
