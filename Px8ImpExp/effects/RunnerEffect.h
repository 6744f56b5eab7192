#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

#include <vector>

/// Two-pixel columns of the new page that fall like drops, each at its own speed.
class PX8IMPEXP_EXPORT CRunnerEffect : public CEffectBase
{
public:
    CRunnerEffect() = default;

    static const char* _GetType() { return "RunnerEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;

    /// A random speed per column, from rand().
    int Init(CAdvSurface& target, CAdvSurface& source, DWORD mode) override;
    void DestroyEffect() override;
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;

private:
    std::vector<double> m_speeds;
    std::vector<int> m_depths;
};
