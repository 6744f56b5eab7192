#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// The page being left turns away to nothing about the centre and the new page turns in;
/// objects grow from their centre while turning back upright.
class PX8IMPEXP_EXPORT CRotateEffect : public CEffectBase
{
public:
    CRotateEffect() = default;

    static const char* _GetType() { return "RotateEffect"; }

    GUID GetClassID() override;
    /// The spin in the high 16 bits, the angle in degrees in the low.
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int SetEffectType(DWORD category, DWORD subType) override;
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;
    int EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override;

private:
    double Radians() const { return m_angle * 0.017444444444444446; }

    RECT m_lastBounds = {};
    DWORD m_spin = 0;
    DWORD m_angle = 0;
};
