/*
 * Swaps pages in two mirrored halves: the old page leaves during the first, the new one comes in
 * during the second. Each frame depends on the progress alone, and the class stores nothing of its
 * own between frames.
 */
#include "FlyOutEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/Geometry.h>

namespace {

// {716024A4-5AD0-11D3-A9DE-00C0268E5C48}
const GUID kFlyOutEffectClassId = {
    0x716024A4, 0x5AD0, 0x11D3, {0xA9, 0xDE, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}};

} // namespace

GUID CFlyOutEffect::GetClassID()
{
    return kFlyOutEffectClassId;
}

void CFlyOutEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 6;
    subType = 360;
}

int CFlyOutEffect::EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                                  RECT* pChanged)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const RECT page{0, 0, w, h};
    // A turned or shifted quad does not cover the whole page, so what the target held before must
    // be cleared first.
    target.Fill(nullptr, 0, nullptr);
    if (progress <= 0.5) {
        // Squaring makes the page start slowly. At progress 0.25 d is 0.25, which moves the centre
        // by a quarter of the page and scales by 1.25.
        const double d = (2 * progress) * (2 * progress);
        const POINT centre{w / 2 + static_cast<int>(w * d), h / 2 + static_cast<int>(h * d)};
        const QUAD quad = RotateRectCorners(page, centre, d, d + 1);
        target.DrawQuad(quad.pt, &from, nullptr, nullptr);
    } else {
        // d now falls from 1 to 0, so the new page slows down and ends upright at its own size.
        const double d = (2 - 2 * progress) * (2 - 2 * progress);
        const POINT centre{w / 2 - static_cast<int>(w * d), h / 2 - static_cast<int>(h * d)};
        const QUAD quad = RotateRectCorners(page, centre, d, d + 1);
        if (m_pSource)
            target.DrawQuad(quad.pt, m_pSource, nullptr, nullptr);
    }
    *pChanged = page;
    return 1;
}

int CFlyOutEffect::EffectShowObject(CAdvSurface& target, POINT* pPosition, double, RECT* pChanged)
{
    const int px = pPosition->x;
    const int py = pPosition->y;
    const RECT r{px, py, px + m_sourceWidth, py + m_sourceHeight};
    const QUAD quad =
        RotateRectCorners(r, POINT{px + m_sourceWidth / 2, py + m_sourceHeight / 2}, 0, 1);
    if (m_pSource)
        target.DrawQuad(quad.pt, m_pSource, nullptr, nullptr);
    // One spare pixel on each side, then clipped so that the changed area stays inside the target.
    RECT bounds = GetQuadBounds(quad);
    InflateRect(&bounds, 1, 1);
    const RECT whole{0, 0, m_targetWidth, m_targetHeight};
    IntersectRect(pChanged, &bounds, &whole);
    return 1;
}
