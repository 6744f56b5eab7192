#pragma once

#include "EffectBase.h"
#include "Fader.h"

#include <px8impexp_export.h>

#include <vector>

/// A cross-fade while both pages ripple under a travelling sine wave: sideways, also up and
/// down, or twisted in both directions.
class PX8IMPEXP_EXPORT CWaveEffect : public CEffectBase
{
public:
    CWaveEffect() = default;

    static const char* _GetType() { return "WaveEffect"; }

    GUID GetClassID() override;
    WORD GetVersion() override { return 2; }
    /// A ripple of kind 0 reports sub-type 0: its period is not told.
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int SetEffectType(DWORD category, DWORD subType) override;
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

    int Init(CAdvSurface& target, CAdvSurface& source, DWORD mode) override;
    void DestroyEffect() override;
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;

    short GetKind() const { return m_kind; }
    /// A stored period of 0 or less is taken as 30.
    short GetPeriod() const { return m_period > 0 ? m_period : 30; }
    const CFader& GetFader() const { return m_fader; }

private:
    int EffectShowPageTwist(CAdvSurface& target, CAdvSurface& from, double progress,
                            RECT* pChanged);

    short m_kind = 0;
    short m_period = 30;
    CFader m_fader;
    // Sized for each run's page rather than fixed for the process.
    std::vector<DWORD> m_newRow;
    std::vector<DWORD> m_oldRow;
    std::vector<int> m_table;
};
