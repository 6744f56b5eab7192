#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// The revealed part grows from one edge and its edge row is smeared over the rest.
class PX8IMPEXP_EXPORT CWarpLineEffect : public CEffectBase
{
public:
    CWarpLineEffect() = default;

    static const char* _GetType() { return "WarpLineEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int SetEffectType(DWORD category, DWORD subType) override;
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;
    int EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override;

private:
    DWORD m_bFromBottom = 0;
};
