#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// Two curtains: opening from the centre line or closing in from both edges.
class PX8IMPEXP_EXPORT CCurtainEffect : public CEffectBase
{
public:
    CCurtainEffect() = default;

    static const char* _GetType() { return "CurtainEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int SetEffectType(DWORD category, DWORD subType) override;
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;
    int EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override;
    /// The show frame backwards with the other curtain.
    int EffectHideObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override;

private:
    void Draw(CAdvSurface& target, int x, int y, double progress);

    unsigned char m_bFromCentre = 0;
};
