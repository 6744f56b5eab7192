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

private:
    HBITMAP m_hSection = nullptr;
};

} // namespace pravex
