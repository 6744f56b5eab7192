#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// An object that shrinks towards one edge as it goes; it has no page or show frames.
class PX8IMPEXP_EXPORT CCollapseEffect : public CEffectBase
{
public:
    CCollapseEffect() = default;

    static const char* _GetType() { return "CollapseEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int SetEffectType(DWORD category, DWORD subType) override;
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

    int EffectHideObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override;

private:
    DWORD m_edge = 0;
};
