#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// The plain change without a transition, and the effect an action has until one is chosen.
class PX8IMPEXP_EXPORT CNormalEffect : public CEffectBase
{
public:
    CNormalEffect() = default;

    static const char* _GetType() { return "NormalEffect"; }

    GUID GetClassID() override;
    /// A 16-bit value of its own, kept for files.
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

    /// The whole new page at once; the changed rectangle is left as it was.
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;
    /// Objects appear and vanish without drawing here.
    int EffectShowObject(CAdvSurface&, POINT*, double, RECT*) override { return 1; }
    int EffectHideObject(CAdvSurface&, POINT*, double, RECT*) override { return 1; }

private:
    unsigned short m_value = 1;
};
