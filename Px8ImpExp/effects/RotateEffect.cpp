/*
 * Turns and scales a picture about its centre. A page change runs in two halves: the old page
 * shrinks away while turning, then the new page grows while turning back to upright. Objects have
 * just the growing part, spread over the whole run. The angle and the spin flag are packed into
 * one subtype value, and m_lastBounds remembers the area of the last drawn quad so that the next
 * page frame can black it out.
 */
#include "RotateEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/Geometry.h>

#include <cmath>

namespace {

// {8CC97883-593C-11D3-8551-00C0268E607F}
const GUID kRotateEffectClassId = {
    0x8CC97883, 0x593C, 0x11D3, {0x85, 0x51, 0x00, 0xC0, 0x26, 0x8E, 0x60, 0x7F}};

} // namespace

GUID CRotateEffect::GetClassID()
{
    return kRotateEffectClassId;
}

void CRotateEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 6;
    subType = m_spin | m_angle;
}

int CRotateEffect::SetEffectType(DWORD, DWORD subType)
{
    // The spin keeps its place in the high bits, so GetEffectType can join both parts with a plain
    // OR.
    m_spin = subType & 0xFFFF0000;
    m_angle = subType & 0xFFFF;
    return 1;
}

int CRotateEffect::LoadM7(CJInStream* pStream, WORD)
{
    // Angle first, then spin, the order in which SaveM7 writes them.
    return EffectStreamCall([&] { CJInStreamWrapper(pStream) >> m_angle >> m_spin; });
}

int CRotateEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall([&] { CJOutStreamWrapper(pStream) << m_angle << m_spin; });
}

int CRotateEffect::EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                                  RECT* pChanged)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const RECT page{0, 0, w, h};
    const POINT centre{w / 2, h / 2};
    const double g = Radians();
    // Blacks out the previous quad before drawing, as the new one may not cover it.
    RECT blackout;
    if (IntersectRect(&blackout, &m_lastBounds, &page))
        target.Fill(&blackout, 0, nullptr);
    QUAD quad;
    if (progress > 0.5) {
        const double t = 2 * (progress - 0.5);
        quad = RotateRectCorners(page, centre, g * (1 - t), t);
        if (m_pSource)
            target.DrawQuad(quad.pt, m_pSource, nullptr, nullptr);
    } else {
        const double u = 2 * progress;
        if (m_spin) {
            // With spin, the size k / s follows a sine over 2.355 radians, about 135 degrees. It
            // starts at 1, swells to about 1.41 at u = 0.33 while the angle swings slightly the
            // other way, and then falls to 0.
            const double s = std::sin(2.355);
            const double k = std::sin((1 - u) * 2.355);
            quad = RotateRectCorners(page, centre, g * (s - k), k / s);
        } else {
            quad = RotateRectCorners(page, centre, g * u, 1 - u);
        }
        target.DrawQuad(quad.pt, &from, nullptr, nullptr);
    }
    m_lastBounds = GetQuadBounds(quad);
    // The right and bottom of a RECT are exclusive, so the bounds are widened by one pixel.
    ++m_lastBounds.right;
    ++m_lastBounds.bottom;
    *pChanged = page;
    return 1;
}

int CRotateEffect::EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                                    RECT* pChanged)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const int px = pPosition->x;
    const int py = pPosition->y;
    const double g = Radians();
    double a = g * (1 - progress);
    double c = 1 - progress;
    if (m_spin) {
        const double l = std::sin(progress * 2.355);
        const double s = std::sin(2.355);
        a = g * (s - l);
        c = 1 - l / s;
    }
    RECT r{px, py, px + w, py + h};
    // A positive c shrinks the rectangle: a width of 200 with c 0.5 loses 50 on both sides and
    // leaves 100. With spin, c turns negative late in the run, and the object overshoots its size
    // before settling.
    InflateRect(&r, static_cast<int>(-c * (w / 2)), static_cast<int>(-c * (h / 2)));
    const POINT centre{px + w / 2, py + h / 2};
    // Size 1, because r has already been scaled.
    const QUAD quad = RotateRectCorners(r, centre, a, 1);
    if (m_pSource && !IsRectEmpty(&r))
        target.DrawRotated(&r, a, centre, m_pSource, nullptr, nullptr);
    RECT bounds = GetQuadBounds(quad);
    ++bounds.right;
    ++bounds.bottom;
    const RECT whole{0, 0, m_targetWidth, m_targetHeight};
    IntersectRect(&m_lastBounds, &bounds, &whole);
    *pChanged = m_lastBounds;
    return 1;
}
