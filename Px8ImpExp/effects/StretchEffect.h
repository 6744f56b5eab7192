#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// The page being left smears one of its rows over the page; it has no object frames.
class PX8IMPEXP_EXPORT CStretchEffect : public CEffectBase
{
public:
    CStretchEffect() = default;

    static const char* _GetType() { return "StretchEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int SetEffectType(DWORD category, DWORD subType) override;
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;

private:
    DWORD m_bDownward = 0;
};
