#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// The page being left stretches its shrinking top over the page while the new one pushes in from
/// the top.
class PX8IMPEXP_EXPORT CStretchScrollEffect : public CEffectBase
{
public:
    CStretchScrollEffect() = default;

    static const char* _GetType() { return "StretchScrollEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;

private:
};
