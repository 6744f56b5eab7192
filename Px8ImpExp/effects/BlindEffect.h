#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// Bands that open together, each revealing the new page from its top.
class PX8IMPEXP_EXPORT CBlindEffect : public CEffectBase
{
public:
    CBlindEffect() = default;

    static const char* _GetType() { return "BlindEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int SetEffectType(DWORD category, DWORD subType) override;
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;
    int EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override;
    /// Above 0 a band height, below 0 minus the number of bands.
    short GetBand() const { return m_band; }

private:
    /// The height of a band for a picture of that many rows: at least 1.
    int BandHeight(int height) const;

    short m_band = 10;
};
