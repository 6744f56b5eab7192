/*
 * Declares the three-phase card flip; Init fixes the timing and card size for a run, and
 * EffectShowPage keeps m_last current between calls.
 */
#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// The page being left shrinks, flips over like a card to the new page, which grows.
class PX8IMPEXP_EXPORT CZoomFlipEffect : public CEffectBase
{
public:
    CZoomFlipEffect() = default;

    static const char* _GetType() { return "ZoomFlipEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int SetEffectType(DWORD category, DWORD subType) override;
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;
    int Init(CAdvSurface& target, CAdvSurface& source, DWORD mode) override;
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;

private:
    void ParallelFastBlt(CAdvSurface& target, POINT topLeft, int topRight, POINT bottomLeft,
                         int bottomRight, CAdvSurface& card, const RECT& source);

    // 1 makes the card 0.7 of the page size, other values 0.3. The record keeps only the low byte.
    DWORD m_variant = 0;
    double m_base = 0.3;
    double m_scale = 0.3;
    // Sideways shift of the card's corners at mid-flip, as a share of the card's width.
    double m_skew = 0.2;
    double m_end1 = 0.35;
    double m_end2 = 0.65;
    // Area drawn so far that a shrinking or flipping frame has to clear.
    RECT m_last = {};
};
