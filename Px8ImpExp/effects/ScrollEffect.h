#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// The new page slides in from an edge, pushing the old one ahead or bouncing at the end.
class PX8IMPEXP_EXPORT CScrollEffect : public CEffectBase
{
public:
    CScrollEffect() = default;

    static const char* _GetType() { return "ScrollEffect"; }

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
    /// The object leaves towards the edge it came from.
    int EffectHideObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override;
    bool Bounce() const { return m_mode == 2; }
    unsigned short GetDirection() const { return m_direction; }

private:
    /// How far the new picture has come, at least 1 pixel.
    int Travel(int size, double progress, bool bObject) const;

    unsigned short m_direction = 8;
    int m_mode = 0;
    RECT m_last = {};
};
