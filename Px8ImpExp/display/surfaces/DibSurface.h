#pragma once

#include "Surface.h"

#include <Px8ImpExp/DibSection.h>

/// A colour surface backed by a 32-bit top-down DIB section.
class PX8IMPEXP_EXPORT CDibSurface : public CSurface
{
public:
    ~CDibSurface() override;

    HDC GetDC() override;
    void ReleaseDC(HDC hdc) override;
    BYTE* Lock() override;
    void Unlock() override;
    BOOL Create(int nWidth, int nHeight) override;
    void Free() override;

private:
    pravex::CDibSection m_dib;
};
