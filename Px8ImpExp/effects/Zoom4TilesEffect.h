/*
 * Declares an effect whose page and object forms share one private Draw, the object form adding
 * only its position.
 */
#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// Four boxes growing from the corners.
class PX8IMPEXP_EXPORT CZoom4TilesEffect : public CEffectBase
{
public:
    CZoom4TilesEffect() = default;

    static const char* _GetType() { return "Zoom4TilesEffect"; }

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
    void Draw(CAdvSurface& target, int x, int y, double progress);

    // Nonzero shrinks a quarter of the source into each box; 0 uncovers the pixels in place.
    // SetEffectType stores any nonzero sub-type as 1.
    unsigned char m_bScale = 0;
};
