#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// The page turns about its vertical axis, row by row at a twisting angle.
class PX8IMPEXP_EXPORT CTwistEffect : public CEffectBase
{
public:
    CTwistEffect() = default;

    static const char* _GetType() { return "TwistEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;

private:
};
