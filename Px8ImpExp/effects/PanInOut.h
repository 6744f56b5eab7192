#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// The page being left shrinks and leaves to the right while the new one enters at half size and
/// grows.
class PX8IMPEXP_EXPORT CPanInOut : public CEffectBase
{
public:
    CPanInOut() = default;

    static const char* _GetType() { return "PanInOutEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int Init(CAdvSurface& target, CAdvSurface& source, DWORD mode) override;
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;

private:
    RECT m_lastLeft = {};
    /// Starts empty: its strip is filled from its left, or from 0 when that is negative.
    RECT m_lastEntering = {};
};
