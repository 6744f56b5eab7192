/*
 * Squeezes the rows of the page by the cosine of an angle and centres them, so that the page seems
 * to turn. The old page shows while the cosine is positive and the new one when it is not. The
 * angle falls from row to row, so the top turns ahead of the bottom.
 */
#include "TwistEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

#include <cmath>
#include <cstdlib>

namespace {

// {B5BCABE3-C671-11D1-B76F-58BB04C10000}
const GUID kTwistEffectClassId = {
    0xB5BCABE3, 0xC671, 0x11D1, {0xB7, 0x6F, 0x58, 0xBB, 0x04, 0xC1, 0x00, 0x00}};

} // namespace

GUID CTwistEffect::GetClassID()
{
    return kTwistEffectClassId;
}

void CTwistEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 6;
    subType = 0;
}

int CTwistEffect::EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                                 RECT* pChanged)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    if (!m_pSource)
        return 1;
    // Narrowed rows leave their sides bare, so the target is filled first.
    target.Fill(nullptr, 0, nullptr);
    CAdvSurface* pCard = progress < 0.5 ? &from : m_pSource;
    const double delta = h > 0 ? 3.14 / h * 0.5 : 0;
    double c = progress * 6.28;
    for (int n = 0; n < h; ++n) {
        int d = w;
        // Rows outside this range have yet to turn or have finished, and keep the full width. At
        // progress 0.25 with w 640 and h 400, row 200 has angle 0.785, which gives d 452 and e 94.
        if (c >= 0 && c <= 3.14) {
            const double width = std::cos(c) * w;
            d = std::abs(static_cast<int>(width));
            if (d < 1)
                d = 1;
            pCard = width > 0 ? &from : m_pSource;
        }
        const int e = (w - d) / 2;
        RECT row{0, n, w, n + 1};
        RECT dest{e, n, e + d, n + 1};
        target.StretchBlt(&dest, pCard, &row, nullptr);
        c -= delta;
    }
    *pChanged = RECT{0, 0, w, h};
    return 1;
}
