#pragma once

#include "AlphaChannel.h"

#include <Px8ImpExp/DibSection.h>

/// An alpha channel backed by an 8-bit top-down DIB section with a grey colour table.
class PX8IMPEXP_EXPORT CDibAlphaChannel : public CAlphaChannel
{
public:
    ~CDibAlphaChannel() override;

    HDC GetDC() override;
    void ReleaseDC(HDC hdc) override;
    BYTE* Lock() override;
    void Unlock() override;
    BOOL Create(int nWidth, int nHeight) override;
    void Free() override;

private:
    pravex::CDibSection m_dib;
};
