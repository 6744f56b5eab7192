/*
 * Plays a transition in overlapping stages chosen by the progress. The old page shrinks to half
 * size at the right edge, the new page slides in at half size from the left, then the old one
 * moves out to the right while the new one grows to full size. Each stage stretches a page into a
 * rectangle and fills what the last rectangle leaves bare, so the remembered rectangles tie each
 * call to the one before.
 */
#include "PanInOut.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

#include <algorithm>
#include <cmath>

namespace {

// {1F58A888-380D-11D2-A399-080009AB3411}
const GUID kPanInOutClassId = {
    0x1F58A888, 0x380D, 0x11D2, {0xA3, 0x99, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CPanInOut::GetClassID()
{
    return kPanInOutClassId;
}

void CPanInOut::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 6;
    subType = 0;
}

int CPanInOut::Init(CAdvSurface& target, CAdvSurface& source, DWORD mode)
{
    CEffectBase::Init(target, source, mode);
    // The first fills must cover the whole page, since the old page starts at full size.
    m_lastLeft = RECT{0, 0, m_sourceWidth, m_sourceHeight};
    return 1;
}

int CPanInOut::EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                              RECT* pChanged)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const double x = progress;
    RECT whole{0, 0, w, h};
    // A reference, so each assignment to it is remembered for the next call.
    RECT& a = m_lastLeft;
    // Strips with no width or height, or with their edges crossed, count as empty and are skipped.
    auto fill = [&target](RECT r) {
        if (!IsRectEmpty(&r))
            target.Fill(&r, 0, nullptr);
    };
    if (x < 0.3333) {
        const double c = std::pow(x * 3.0003000300030003, 1.3);
        const double s = 2 - c;
        const int aw = static_cast<int>(s * (w / 2));
        const int fh = static_cast<int>(s * (h / 2));
        RECT r{w - aw, (h - fh) / 2, w, (h - fh) / 2 + fh};
        target.StretchBlt(&r, &from, &whole, nullptr);
        fill(RECT{a.left, a.top, a.right, r.top});
        fill(RECT{a.left, r.bottom, a.right, a.bottom});
        fill(RECT{a.left, r.top, r.left, r.bottom});
        a = r;
    }
    if (x >= 0.5 && x < 1) {
        // For a width of 800, progress 0.75 puts the left edge at 600, so half of the shrunken
        // page is already outside.
        const int e = static_cast<int>(w - (2 - 2 * x) * (w / 2));
        RECT r{e, h / 4, e + w / 2, h * 3 / 4};
        target.StretchBlt(&r, &from, &whole, nullptr);
        fill(RECT{a.left, r.top - 1, r.left, r.bottom + 1});
        fill(RECT{a.left, a.top, a.right, r.top});
        fill(RECT{a.left, r.bottom, a.right, a.bottom});
        a = r;
    }
    if (x >= 0.2333 && x < 0.5 && m_pSource) {
        const double d = std::pow((x - 0.2333) * 3.749531308586426, 1.3);
        const int f = static_cast<int>(d * (w / 2) - w / 2);
        RECT r{f, h / 4, w / 2 + f, h * 3 / 4};
        target.StretchBlt(&r, m_pSource, &whole, nullptr);
        fill(RECT{std::max<LONG>(m_lastEntering.left, 0), r.top, r.left, r.bottom});
        m_lastEntering = r;
    }
    if (x >= 0.55 && x < 1 && m_pSource) {
        const double c = (x - 0.55) * 2.2222222222222223 + 1;
        const int d = static_cast<int>(c * (h / 2));
        RECT r{0, (h - d) / 2, static_cast<int>(c * (w / 2)), (h - d) / 2 + d};
        target.StretchBlt(&r, m_pSource, &whole, nullptr);
        a = r;
    }
    *pChanged = RECT{0, 0, m_targetWidth, m_targetHeight};
    return 1;
}
