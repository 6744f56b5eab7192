#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// The page being left dissolves into ever larger blocks, then the new page sharpens out of
/// them.
class PX8IMPEXP_EXPORT CPixelizeEffect : public CEffectBase
{
public:
    CPixelizeEffect() = default;

    static const char* _GetType() { return "PixelizeEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    /// Blocks sample their centre column, or the row's last column where the last block is
    /// cut short by the page's edge.
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;
};
