/*
 * Draws the new picture scaled into a rectangle that circles the centre while it grows, or shrinks
 * when an object hides. SpiralRect turns progress into that rectangle for the three frame methods.
 * Page and hide frames also keep it in m_last, so that the next frame can repaint or report the
 * area just left; Init empties it for a new run.
 */
#include "SpiralZoomEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

#include <algorithm>
#include <cmath>

namespace {

// {0CEBAFB0-A5F8-11D1-B76F-58BB04C10000}
const GUID kSpiralZoomEffectClassId = {
    0x0CEBAFB0, 0xA5F8, 0x11D1, {0xB7, 0x6F, 0x58, 0xBB, 0x04, 0xC1, 0x00, 0x00}};

} // namespace

GUID CSpiralZoomEffect::GetClassID()
{
    return kSpiralZoomEffectClassId;
}

void CSpiralZoomEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 4;
    subType = 0;
}

int CSpiralZoomEffect::Init(CAdvSurface& target, CAdvSurface& source, DWORD mode)
{
    CEffectBase::Init(target, source, mode);
    SetRectEmpty(&m_last);
    return 1;
}

RECT CSpiralZoomEffect::SpiralRect(double sizeProgress, double angleProgress) const
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    // At least one pixel each way keeps the result from being empty, since an empty m_last stands
    // for no frame yet.
    const int bw = std::max(1, static_cast<int>(sizeProgress * w));
    const int bh = std::max(1, static_cast<int>(sizeProgress * h));
    const double theta = (1 - angleProgress) * m_turns * 6.24;
    // m_radius counts 200ths of the free room, so 60 moves the rectangle by up to 0.3 of that room
    // from its centred place and keeps it on the page. For 640 by 480 at progress 0.5, theta is
    // 6.24, left is 60 * -13 / 200 + 160 = 157 and top is 60 * 239 / 200 + 120 = 191.
    const int left = m_radius * static_cast<int>(std::sin(theta) * (w - bw)) / 200 + (w - bw) / 2;
    const int top = m_radius * static_cast<int>(std::cos(theta) * (h - bh)) / 200 + (h - bh) / 2;
    return RECT{left, top, left + bw, top + bh};
}

int CSpiralZoomEffect::EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                                      RECT* pChanged)
{
    if (!m_pSource)
        return 0;
    const RECT r = SpiralRect(progress, progress);
    RECT parts[4];
    // Old page pixels go back before the new picture is drawn, since the previous rectangle can
    // reach outside the current one.
    SubRects(m_last, r, parts);
    for (const RECT& part : parts)
        if (!IsRectEmpty(&part))
            target.CopyBlt(part.left, part.top, &from, &part);
    RECT whole{0, 0, m_sourceWidth, m_sourceHeight};
    target.StretchBlt(&r, m_pSource, &whole, nullptr);
    if (IsRectEmpty(&m_last))
        *pChanged = r;
    else
        UnionRect(pChanged, &r, &m_last);
    m_last = r;
    return 1;
}

int CSpiralZoomEffect::EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                                        RECT* pChanged)
{
    if (!m_pSource)
        return 0;
    RECT r = SpiralRect(progress, progress);
    OffsetRect(&r, pPosition->x, pPosition->y);
    RECT whole{0, 0, m_sourceWidth, m_sourceHeight};
    target.StretchBlt(&r, m_pSource, &whole, nullptr);
    *pChanged = r;
    return 1;
}

int CSpiralZoomEffect::EffectHideObject(CAdvSurface& target, POINT* pPosition, double progress,
                                        RECT* pChanged)
{
    if (!m_pSource)
        return 1;
    // The size runs backwards while the angle runs forwards: at progress 0.25 the object has 0.75
    // of its size.
    RECT r = SpiralRect(1 - progress, progress);
    OffsetRect(&r, pPosition->x, pPosition->y);
    RECT whole{0, 0, m_sourceWidth, m_sourceHeight};
    target.StretchBlt(&r, m_pSource, &whole, nullptr);
    // Before the first hide frame the object stands in full, so its whole rectangle counts as the
    // area left.
    if (IsRectEmpty(&m_last))
        m_last = RECT{pPosition->x, pPosition->y, pPosition->x + m_sourceWidth,
                      pPosition->y + m_sourceHeight};
    UnionRect(pChanged, &r, &m_last);
    m_last = r;
    return 1;
}
