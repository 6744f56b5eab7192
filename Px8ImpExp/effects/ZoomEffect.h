/*
 * Declares a single-box zoom whose geometry is all in Destination, which both show methods ask for
 * the box of the current progress.
 */
#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// A box growing from an anchor, showing the page shrunk into it or uncovered in place.
class PX8IMPEXP_EXPORT CZoomEffect : public CEffectBase
{
public:
    CZoomEffect() = default;

    static const char* _GetType() { return "ZoomEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int SetEffectType(DWORD category, DWORD subType) override;
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;
    int EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override;
    // The box in source coordinates, before an object's position is added; empty at progress 0.
    RECT Destination(double progress) const;

private:
    DWORD m_bScale = 1;
    // 5, 6, 9 and 10 pick a corner; other values grow from the centre.
    unsigned short m_anchor = 0;
};
