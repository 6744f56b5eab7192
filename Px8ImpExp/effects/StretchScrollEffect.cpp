/*
 * Stretches an ever smaller top part of the old page over the page and, in the last two fifths of
 * the progress, uncovers the new page from the top. The old page is drawn only below b, where the
 * new one ends, so the two do not overlap.
 */
#include "StretchScrollEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

#include <cmath>

namespace {

// {786C9E83-EFF7-11D1-A88D-080009AB962E}
const GUID kStretchScrollEffectClassId = {
    0x786C9E83, 0xEFF7, 0x11D1, {0xA8, 0x8D, 0x08, 0x00, 0x09, 0xAB, 0x96, 0x2E}};

} // namespace

GUID CStretchScrollEffect::GetClassID()
{
    return kStretchScrollEffectClassId;
}

void CStretchScrollEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 3;
    subType = 0;
}

int CStretchScrollEffect::EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                                         RECT* pChanged)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    // The sine is about 1 at progress 0.6 and 0 at progress 1, so b grows from 0 to h without a
    // jump. With h 400 and progress 0.75, b is 67 and the top 100 old rows fill rows 67 to 399.
    const int b =
        progress > 0.6 ? static_cast<int>((1 - std::sin(3.925 - 3.925 * progress)) * h) : 0;
    RECT shrinking{0, 0, w, static_cast<int>((1 - progress) * h)};
    RECT dest{0, b, w, h};
    if (!IsRectEmpty(&shrinking) && !IsRectEmpty(&dest))
        target.StretchBlt(&dest, &from, &shrinking, nullptr);
    if (b != 0 && m_pSource) {
        RECT entering{0, 0, w, b};
        target.CopyBlt(0, 0, m_pSource, &entering);
    }
    *pChanged = RECT{0, 0, w, h};
    return 1;
}
