/*
 * Both show methods get their rectangle from one private helper, so pages and objects grow the
 * same way, and the edge is the only setting stored here.
 */
#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// The new picture stretched out from one edge.
class PX8IMPEXP_EXPORT CExpandEffect : public CEffectBase
{
public:
    CExpandEffect() = default;

    static const char* _GetType() { return "ExpandEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int SetEffectType(DWORD category, DWORD subType) override;
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;
    int EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override;

private:
    RECT Destination(double progress) const;

    // 1 is the bottom edge, 2 the left, 3 the right; the default 0 and any other value mean the
    // top.
    DWORD m_edge = 0;
};
