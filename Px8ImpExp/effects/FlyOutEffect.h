#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// The page being left is thrown towards the bottom right, growing and turning; the new page
/// arrives the same way from the top left.
class PX8IMPEXP_EXPORT CFlyOutEffect : public CEffectBase
{
public:
    CFlyOutEffect() = default;

    static const char* _GetType() { return "FlytOutEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;
    /// The object upright in its place, whatever the progress.
    int EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override;
};
