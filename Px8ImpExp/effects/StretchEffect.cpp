/*
 * Covers a growing band of the page with a single row of the old page, stretched over the height
 * of the band. Progress sets the row, and the stored flag decides whether the band grows from the
 * top or from the bottom. The frames draw over what the target already holds and do not use the
 * new page.
 */
#include "StretchEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

namespace {

// {786C9E83-EFF7-11D1-A88D-080009AB962E}
const GUID kStretchEffectClassId = {
    0x786C9E83, 0xEFF7, 0x11D1, {0xA8, 0x8D, 0x08, 0x00, 0x09, 0xAB, 0x96, 0x2E}};

} // namespace

GUID CStretchEffect::GetClassID()
{
    return kStretchEffectClassId;
}

void CStretchEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 6;
    subType = m_bDownward;
}

int CStretchEffect::SetEffectType(DWORD, DWORD subType)
{
    m_bDownward = subType;
    return 1;
}

int CStretchEffect::LoadM7(CJInStream* pStream, WORD)
{
    return EffectStreamCall([&] {
        unsigned char flag = 0;
        // Cleared before the read, so that a read that throws leaves 0.
        m_bDownward = 0;
        CJInStreamWrapper(pStream) >> flag;
        m_bDownward = flag;
    });
}

int CStretchEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall(
        [&] { CJOutStreamWrapper(pStream) << static_cast<unsigned char>(m_bDownward); });
}

int CStretchEffect::EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                                   RECT* pChanged)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const int t = static_cast<int>(h * progress);
    if (m_bDownward == 1) {
        RECT row{0, t, w, t + 1};
        RECT dest{0, 0, w, t};
        // At t 0 the band is empty, and at t equal to h the row would lie below the page. With h
        // 480 and progress 0.25, row 120 fills rows 0 to 119.
        if (t > 0 && t < h)
            target.StretchBlt(&dest, &from, &row, nullptr);
    } else {
        const int u = h - t;
        RECT row{0, u, w, u + 1};
        RECT dest{0, u, w, h};
        // Here the same numbers give u 360, and row 360 fills rows 360 to 479.
        if (u >= 0 && u < h)
            target.StretchBlt(&dest, &from, &row, nullptr);
    }
    *pChanged = RECT{0, 0, w, h};
    return 1;
}
