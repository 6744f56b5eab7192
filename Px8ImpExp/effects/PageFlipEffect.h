/*
 * Declares a page turn that keeps its edges as one column per row, so Init must size them before a
 * frame is drawn.
 */
#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

#include <vector>

/// The bottom-right corner of the page being left peels up and over along a 45-degree fold.
class PX8IMPEXP_EXPORT CPageFlipEffect : public CEffectBase
{
public:
    CPageFlipEffect() = default;

    static const char* _GetType() { return "PageFlipEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int Init(CAdvSurface& target, CAdvSurface& source, DWORD mode) override;
    void DestroyEffect() override;
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;

private:
    int DrawFlap(CAdvSurface& target, CAdvSurface& from, int cx, int cy, RECT* pChanged);

    // First column right of the flap, where the new page begins.
    std::vector<int> m_fold;
    std::vector<int> m_flap;
    std::vector<int> m_shadow;
    // The fold of the last frame, up to which the new page is copied.
    std::vector<int> m_previousFold;
    std::vector<DWORD> m_shade;
};
