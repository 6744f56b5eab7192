#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// Inverted outlines that grow from a corner or the centre, then erase themselves.
class PX8IMPEXP_EXPORT CZoomLinesEffect : public CEffectBase
{
public:
    CZoomLinesEffect() = default;

    static const char* _GetType() { return "ZoomLinesEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int SetEffectType(DWORD category, DWORD subType) override;
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

    int Init(CAdvSurface& target, CAdvSurface& source, DWORD mode) override;
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;
    int EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override;
    /// The outline of a step from 0 to 20; steps above 10 repeat those below.
    RECT StepRect(int step) const;

private:
    /// False without a device context.
    bool DrawOutline(CAdvSurface& target, const RECT& rect);

    DWORD m_corner = 0;
    int m_lastStep = -1;
};
