#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// The new page unrolls downwards from the top under a band of mirrored, shaded rows.
class PX8IMPEXP_EXPORT CRollEffect : public CEffectBase
{
public:
    CRollEffect() = default;

    static const char* _GetType() { return "RollEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int Init(CAdvSurface& target, CAdvSurface& source, DWORD mode) override;
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;
    int EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override;

private:
    /// The band of n rows at row y. Bands under 2 rows are drawn without shading.
    int DrawRoll(CAdvSurface& target, int n, int y);
    int UncoveredBottom(int y, int n) const;

    double m_previous = 0;
};
